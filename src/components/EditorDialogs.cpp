/*
 * Serves the editor commands that need a modal dialog. A command code picks a runner, which reads
 * the page's present state into a plain struct, shows the dialog on it and passes the answer to an
 * apply function that calls the editor. An open dialog runs its own event loop, so the editor may
 * be gone when it closes, and the runners test m_editor again before applying. Find is the
 * exception: its searches run from a callback while the dialog is still open. The reading and
 * applying functions are static and keep no state, so they work without a dialog too.
 */
#include "components/EditorDialogs.h"

#include "components/FileAddress.h"

#include "components/EditCommand.h"
#include "components/HtmlEditor.h"

#include <QJsonArray>
#include <QVariantMap>

#include <optional>

namespace tesmyr {

namespace {

// Runs a dialog built on the heap, as its owner window may close while it is open, and reads
// its answer before it goes. No answer when it was cancelled or destroyed.
template <typename Dialog, typename Answer>
std::optional<Answer> ask(Dialog *dialog, Answer (Dialog::*read)() const)
{
    // Becomes null by itself when the owner window deletes the dialog, its child, during exec().
    QPointer<Dialog> guard(dialog);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // The owner has already deleted the dialog, so it may be neither read nor deleted again.
    if (!guard)
        return std::nullopt;
    std::optional<Answer> answer;
    // The answer is copied out while the dialog still exists; the delete below comes after it for
    // that reason.
    if (accepted)
        answer = (dialog->*read)();
    delete dialog;
    return answer;
}

// Turns a command's status into on, off or undecided. Ninched gives no value, so the font's field
// stays empty instead of claiming on or off.
std::optional<bool> styleOf(const HtmlEditor *editor, int code)
{
    switch (editor->queryStatus(code)) {
    case EditCommand::Latched:
        return true;
    case EditCommand::Ninched:
        return std::nullopt;
    // Disabled and unsupported styles count as off, just like Enabled ones.
    default:
        return false;
    }
}

} // namespace

QVariant EditorDialogs::run(int code)
{
    // Lets the runners use m_editor unchecked up to the moment their dialog opens.
    if (!m_editor)
        return false;
    switch (code) {
    case EditCommand::FindText:
        return runFind();
    case EditCommand::Hyperlink:
        return runLink();
    case EditCommand::Image:
        return runImage();
    case EditCommand::Properties:
        return runProperties();
    case EditCommand::Font:
        return runFont();
    default:
        return false;
    }
}

QWidget *EditorDialogs::owner() const
{
    // Uses m_editor unchecked, so call it only before a dialog has run. The parent is the
    // top-level window, not the editor widget itself.
    return m_editor->window();
}

// --- Reading --------------------------------------------------------------------------------

FindOptions EditorDialogs::currentFind(HtmlEditor *editor)
{
    // A selected "cat" becomes the search text; "cat" and "dog" on two lines leave the text as
    // FindOptions starts it.
    FindOptions options;
    const QString selected = editor->selectedText();
    // Several lines are a passage, not something to search for.
    if (!selected.contains(QLatin1Char('\n')) && !selected.contains(QLatin1Char('\r')))
        options.text = selected;
    return options;
}

LinkData EditorDialogs::currentLink(HtmlEditor *editor)
{
    // Keys missing from the answer read as empty strings, so with no link the href is empty, which
    // is what runLink() tests.
    const QJsonObject found = editor->linkAtSelection();
    LinkData link;
    link.href = found.value(QStringLiteral("href")).toString();
    link.target = found.value(QStringLiteral("target")).toString();
    link.title = found.value(QStringLiteral("title")).toString();
    return link;
}

ImageData EditorDialogs::currentImage(HtmlEditor *editor)
{
    ImageData image;
    // A caret or a text range does not count as a selected image, even when it touches one.
    if (editor->selectionType() != QLatin1String("Control"))
        return image;
    const QJsonObject element = editor->elementAtSelection();
    // The selected control may be another kind of element. Case is ignored because tag names come
    // in upper case from HTML and in lower case from XHTML.
    if (element.value(QStringLiteral("tagName"))
            .toString()
            .compare(QLatin1String("IMG"), Qt::CaseInsensitive) != 0)
        return image;
    // Maps lower-case attribute names to the fields they fill. "SRC" is looked up as "src" and
    // writes image.src, while "class" finds a null pointer and is skipped.
    const QHash<QString, QString *> fields = {
        {QStringLiteral("src"), &image.src},       {QStringLiteral("alt"), &image.alt},
        {QStringLiteral("width"), &image.width},   {QStringLiteral("height"), &image.height},
        {QStringLiteral("border"), &image.border},
    };
    for (const QJsonValue &attribute : element.value(QStringLiteral("attributes")).toArray()) {
        const QJsonObject pair = attribute.toObject();
        if (QString *field = fields.value(pair.value(QStringLiteral("name")).toString().toLower()))
            *field = pair.value(QStringLiteral("value")).toString();
    }
    return image;
}

ElementData EditorDialogs::currentElement(HtmlEditor *editor)
{
    ElementData data;
    const QJsonObject element = editor->elementAtSelection();
    data.handle = ElementHandle::of(element);
    // The handle is the test for having an element; without one, sourceIndex stays -1 and
    // runProperties() opens no dialog.
    if (data.handle.isNull())
        return data;
    data.sourceIndex = element.value(QStringLiteral("sourceIndex")).toInt(-1);
    data.tagName = element.value(QStringLiteral("tagName")).toString();
    for (const QJsonValue &attribute : element.value(QStringLiteral("attributes")).toArray()) {
        const QJsonObject pair = attribute.toObject();
        // Names keep the page's spelling and order here; applyAttributes() does the folding of
        // case.
        data.attributes.append({pair.value(QStringLiteral("name")).toString(),
                                pair.value(QStringLiteral("value")).toString()});
    }
    return data;
}

FontData EditorDialogs::currentFont(HtmlEditor *editor)
{
    FontData font;
    // A face that differs within the selection is left unset, so applying the font later does not
    // force one face on all of it.
    if (editor->queryStatus(EditCommand::GetFontName) != EditCommand::Ninched) {
        const QString face = editor->execCommand(EditCommand::GetFontName).toString();
        if (!face.isEmpty())
            font.face = face;
    }
    if (editor->queryStatus(EditCommand::GetFontSize) != EditCommand::Ninched) {
        const int size = editor->execCommand(EditCommand::GetFontSize).toInt();
        // HTML font sizes run from 1 to 7. An answer that is no number converts to 0 and is
        // dropped here as well.
        if (size >= 1 && size <= 7)
            font.size = size;
    }
    // No status is asked for the colour: an answer that does not parse gives an invalid QColor,
    // and the field stays unset.
    const QColor color =
        QColor::fromString(editor->execCommand(EditCommand::GetForeColor).toString());
    if (color.isValid())
        font.color = color;
    font.bold = styleOf(editor, EditCommand::Bold);
    font.italic = styleOf(editor, EditCommand::Italic);
    font.underline = styleOf(editor, EditCommand::Underline);
    return font;
}

// --- Applying -------------------------------------------------------------------------------

bool EditorDialogs::findNext(HtmlEditor *editor, const FindOptions &options)
{
    if (options.text.isEmpty())
        return false;
    return editor->findText(options.text, options.matchCase, options.wholeWord, options.backwards);
}

bool EditorDialogs::applyLink(HtmlEditor *editor, const LinkData &link)
{
    QVariantMap argument{{QStringLiteral("href"), link.href},
                         {QStringLiteral("target"), link.target},
                         {QStringLiteral("title"), link.title}};
    // With no text the key is left out altogether, not sent as an empty string.
    if (!link.text.isEmpty())
        argument.insert(QStringLiteral("text"), link.text);
    return editor->execCommand(EditCommand::Hyperlink, EditCommand::DontPromptUser, argument)
        .toBool();
}

bool EditorDialogs::applyImage(HtmlEditor *editor, const ImageData &image)
{
    // Empty fields are sent too, because an empty value is how a cleared attribute gets removed.
    const QVariantMap argument{{QStringLiteral("src"), image.src},
                               {QStringLiteral("alt"), image.alt},
                               {QStringLiteral("width"), image.width},
                               {QStringLiteral("height"), image.height},
                               {QStringLiteral("border"), image.border}};
    return editor->execCommand(EditCommand::Image, EditCommand::DontPromptUser, argument).toBool();
}

// Names are compared without regard to case, values exactly. From src=a.gif, alt=x to SRC=a.gif,
// width=10, the removed list is alt and the set list is width=10; SRC counts as unchanged.
bool EditorDialogs::applyAttributes(HtmlEditor *editor, ElementHandle element,
                                    const ElementAttributes &before, const ElementAttributes &after)
{
    // If a name occurs twice in the old list, its last value is the one compared.
    QHash<QString, QString> old;
    for (const ElementAttribute &attribute : before)
        old.insert(attribute.name.toLower(), attribute.value);
    QSet<QString> kept;
    for (const ElementAttribute &attribute : after)
        kept.insert(attribute.name.toLower());

    QStringList removed;
    for (const ElementAttribute &attribute : before)
        if (!kept.contains(attribute.name.toLower()))
            removed << attribute.name;
    QList<QPair<QString, QString>> set;
    for (const ElementAttribute &attribute : after) {
        const auto was = old.constFind(attribute.name.toLower());
        if (was == old.constEnd() || *was != attribute.value)
            set.append({attribute.name, attribute.value});
    }
    // With no difference the editor is not called at all, and false says that nothing was applied.
    if (removed.isEmpty() && set.isEmpty())
        return false;
    // One step, so one undo takes back everything the dialog changed.
    return editor->updateElementAttributes(element, removed, set);
}

bool EditorDialogs::applyFont(HtmlEditor *editor, const FontData &font)
{
    // Holds just the parts that are present; an absent key means that part is not to be touched.
    QVariantMap argument;
    if (font.face)
        argument.insert(QStringLiteral("face"), *font.face);
    if (font.size)
        argument.insert(QStringLiteral("size"), *font.size);
    // Alpha is dropped: red 255, green 0, blue 16 is sent as "#FF0010".
    if (font.color)
        argument.insert(QStringLiteral("color"), font.color->name(QColor::HexRgb).toUpper());
    // Tests whether a value is present, not whether it is true: a stored false is sent as well and
    // turns bold off.
    if (font.bold)
        argument.insert(QStringLiteral("bold"), *font.bold);
    if (font.italic)
        argument.insert(QStringLiteral("italic"), *font.italic);
    if (font.underline)
        argument.insert(QStringLiteral("underline"), *font.underline);
    if (argument.isEmpty())
        return false;
    return editor->execCommand(EditCommand::Font, EditCommand::DontPromptUser, argument).toBool();
}

// --- Running --------------------------------------------------------------------------------

bool EditorDialogs::runFind()
{
    // The callback holds its own guarded pointer instead of this, so a search asked for after the
    // editor has gone simply finds nothing.
    QPointer<HtmlEditor> editor = m_editor;
    auto *dialog = new FindDialog(
        currentFind(editor),
        [editor](const FindOptions &options) { return editor && findNext(editor, options); },
        owner());
    // ask() does not fit here, since the result counts however the dialog was closed, cancelled or
    // not.
    QPointer<FindDialog> guard(dialog);
    dialog->exec();
    if (!guard)
        return false;
    const bool found = dialog->foundAny();
    delete dialog;
    return found;
}

bool EditorDialogs::runLink()
{
    const LinkData initial = currentLink(m_editor);
    // An existing link is edited as such. Without a link or a selection the dialog must ask for
    // text to show; with something selected neither option is set.
    HyperlinkDialog::Options options;
    if (!initial.href.isEmpty())
        options |= HyperlinkDialog::EditsExistingLink;
    else if (m_editor->selectionType() == QLatin1String("None"))
        options |= HyperlinkDialog::AsksForText;
    auto link = ask(new HyperlinkDialog(initial, options, owner()), &HyperlinkDialog::value);
    // Both can be missing after the dialog: the answer when it was cancelled, the editor when its
    // window closed.
    if (!link || !m_editor)
        return false;
    // A link to a file near the page is written as the page will find it once published.
    link->href = FileAddress::forAddress(link->href, m_editor->documentFile());
    return applyLink(m_editor, *link);
}

bool EditorDialogs::runImage()
{
    const auto image =
        ask(new ImageDialog(currentImage(m_editor), m_editor->documentFile(), owner()),
            &ImageDialog::value);
    // The order matters: the answer and the editor are tested before either is dereferenced.
    return image && m_editor && applyImage(m_editor, *image);
}

bool EditorDialogs::runProperties()
{
    // Read once, before the dialog. The same list fills the dialog and later serves as the old
    // state, so the difference holds what the user changed.
    const ElementData element = currentElement(m_editor);
    if (element.handle.isNull())
        return false;
    const auto attributes = ask(new PropertiesDialog(element.tagName, element.attributes, owner()),
                                &PropertiesDialog::value);
    return attributes && m_editor &&
           applyAttributes(m_editor, element.handle, element.attributes, *attributes);
}

bool EditorDialogs::runFont()
{
    const auto font = ask(new FontDialog(currentFont(m_editor), owner()), &FontDialog::changes);
    // Accepting without any part set still returns false, as applyFont() then has nothing to send.
    return font && m_editor && applyFont(m_editor, *font);
}

} // namespace tesmyr
