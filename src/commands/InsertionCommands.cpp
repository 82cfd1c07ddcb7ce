/*
 * Inserts numbered pieces of markup into the active document. The constructor registers a handler
 * for each entry of the kinds table, and each handler leads to insert(), which advances the kind's
 * counter, puts the number into the snippet and passes the result to insertHtmlCode(). There the
 * document's view mode decides between the source text and the page. The counters live in a
 * function's static variable rather than in the object, so they outlast it.
 */
#include "commands/InsertionCommands.h"

#include "commands/CommandSet.h"
#include "components/HtmlEditor.h"
#include "components/SourceEditor.h"
#include "documents/DocumentRegistry.h"
#include "documents/ViewMode.h"
#include "documents/DocumentHost.h"
#include "documents/DocumentWindow.h"

#include <limits>

namespace tesmyr {

namespace {

// Every kind of insertion and its markup, "%1" standing for the kind's running number.
struct Kind
{
    const char *id;
    const char *snippet;
};

// The id serves as command id, lookup key and counter key at once, so it must be unique in the
// table. Every "%1" of a snippet receives the same number: the third OptionButton has the value
// "V3" and the name "R3".
constexpr Kind kinds[] = {
    {"Form", "<form name=\"from%1\" method=\"POST\" action=\"http://\">\r\n"
             "   <br><br>\r\n"
             "   <input type=\"submit\" value=\"Submit\" name=\"B1\">&nbsp;&nbsp;\r\n"
             "   <input type=\"reset\" value=\"Reset\" name=\"B2\">\r\n"
             "</form>"},
    {"Textbox", "<input type=\"text\" name=\"T%1\" value=\"\" size=\"20\">"},
    {"Textarea", "<textarea rows=\"2\" name=\"S%1\" cols=\"20\"></textarea>"},
    {"Checkbox", "<input type=\"checkbox\" name=\"C%1\" value=\"ON\">"},
    {"OptionButton", "<input type=\"radio\" value=\"V%1\" name=\"R%1\" checked>"},
    {"ListBox", "<select size=\"3\" name=\"L%1\"><option value=\"Option 1 Key\">Option 1 Value</option>"
                "<option value=\"Option 2 Key\">Option 2 Value</option>"
                "<option value=\"Option 3 Key\">Option 3 Value</option></select>"},
    {"DropDownBox", "<select size=\"1\"  name=\"D%1\"><option value=\"Option 1 Key\">Option 1 Value</option></select>"},
    {"PushButton", "<input type=\"button\" value=\"Button\" name=\"Button%1\">"},
    {"HiddenData", "<input type=\"hidden\" name=\"H%1\" value=\"\">"},
    {"Password", "<input type=\"password\" name=\"P%1\" value=\"\">"},
    {"SubmitButton", "<input type=\"submit\" value=\"Submit\" name=\"SB%1\">"},
    {"ResetButton", "<input type=\"reset\" value=\"Reset\" name=\"RB%1\">"},
    {"ImageButton", "<input type=\"image\" border=\"0\" src=\"\" name=\"I%1\" width=\"20\" height=\"20\">"},
    {"FileUpload", "<input type=\"file\" name=\"F%1\">"},
    // A button that holds markup of its own, where the push button holds only a caption.
    {"AdvancedButton", "<button type=\"button\" name=\"AB%1\">Button</button>"},
    // The Insert menu's small pieces.
    {"mnuBreak", "<br>"},
    {"mnuHorizontalLine", "<hr>"},
    {"mnuInlineFrame", "<iframe name=\"frame%1\" src=\"\" width=\"300\" height=\"150\"></iframe>"},
    {"mnuComment", "<!-- comment %1 -->"},
    {"mnuBookmark", "<a name=\"bookmark%1\"></a>"},
};

// The match is case-sensitive. The result points into the constant table, so it stays valid and
// nobody has to free it; null means that the id is unknown.
const Kind *kindOf(const QString &id)
{
    for (const Kind &kind : kinds)
        if (id == QLatin1String(kind.id))
            return &kind;
    return nullptr;
}

// Created on the first call. Returning a reference lets insert() advance a number in place.
QHash<QString, int> &counters()
{
    static QHash<QString, int> values;
    return values;
}

} // namespace

InsertionCommands::InsertionCommands(DocumentHost *host, DocumentRegistry *registry, CommandSet *commands,
                                     QObject *parent)
    : QObject(parent), m_host(host), m_registry(registry)
{
    for (const Kind &kind : kinds) {
        const QString id = QString::fromLatin1(kind.id);
        // The id is captured by value, because the local string ends with each pass of the loop
        // while the handler lives on.
        commands->setHandler(id, [this, id] { insert(id); });
    }
}

QString InsertionCommands::snippet(const QString &id, int n)
{
    const Kind *kind = kindOf(id);
    if (!kind)
        return QString();
    // A piece without a number (a line break, a rule) is taken as it is.
    const QString markup = QString::fromLatin1(kind->snippet);
    // QString::arg() prints a warning when the text has no place marker, so "<br>" and "<hr>" go
    // round it.
    return markup.contains(QLatin1String("%1")) ? markup.arg(n) : markup;
}

// value() gives 0 for a missing key without adding it, so asking for a number leaves the table
// unchanged.
int InsertionCommands::counter(const QString &id) { return counters().value(id); }

void InsertionCommands::insert(const QString &id)
{
    // Tested before the counter is touched, since the lookup below would create an entry for an
    // unknown id.
    if (!kindOf(id))
        return;
    // A kind used for the first time gets an entry of 0 and is advanced to 1 before use, so the
    // first Textbox is named "T1" and the next "T2".
    int &n = counters()[id];
    // After the largest number the names start again from 1 rather than turn negative.
    n = n == std::numeric_limits<int>::max() ? 1 : n + 1;
    insertHtmlCode(snippet(id, n));
}

bool InsertionCommands::insertHtmlCode(const QString &html)
{
    DocumentWindow *window = m_host->activeDocument();
    if (!window)
        return false;
    // A window may have no number; that is tested before the number is read, and such a window
    // takes the path to the page.
    if (window->number() && m_registry->mode(*window->number()) == ViewMode::Html) {
        window->sourceEditor()->replaceSelection(html);
        return true;
    }
    return window->htmlEditor()->pasteHtml(html);
}

} // namespace tesmyr
