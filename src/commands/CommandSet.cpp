/*
 * Runs commands and keeps their enabled and pressed states equal in the actions bound to them. A
 * triggered action leads through run() to runRow(), where the row's run column picks a registered
 * handler, an editor command or a page command. Separately, the row's status column decides which
 * state methods may change it: the document methods set the coarse state, refresh() follows the
 * editors and showPreferences() the shared preferences. They end in setEnabled() and setPressed(),
 * which walk the actions recorded by bind(), so an action has to be bound before a state is shown
 * on it.
 */
#include "commands/CommandSet.h"

#include "components/EditCommand.h"
#include "components/HtmlEditor.h"
#include "components/SourceEditor.h"
#include "documents/DocumentHost.h"
#include "documents/DocumentWindow.h"
#include "documents/EditorPreferences.h"
#include "documents/ViewMode.h"

#include <QAction>

namespace tesmyr {

namespace C = EditCommand;
using S = CommandStatus;

CommandSet::CommandSet(DocumentHost *host, QObject *parent) : QObject(parent), m_host(host)
{
    // Preferences reach the buttons on a change or through showDocumentOpen(); nothing is shown
    // here, as no action is bound yet.
    connect(&EditorPreferences::current(), &EditorPreferences::changed, this,
            &CommandSet::showPreferences);
}

void CommandSet::showPreferences()
{
    const EditorPreferences &preferences = EditorPreferences::current();
    for (const CommandRow &row : CommandTable::rows()) {
        const QString id = QString::fromLatin1(row.id);
        if (row.status == S::ShowBorders)
            setPressed(id, preferences.showBorders());
        else if (row.status == S::ShowDetails)
            setPressed(id, preferences.showDetails());
        else if (row.status == S::SnapToGrid)
            setPressed(id, preferences.snapToGrid());
        else if (row.status == S::SpellCheck)
            setPressed(id, preferences.spellCheck());
    }
}

void CommandSet::bind(const QString &id, QAction *action)
{
    // An id without a table row is dropped, so a key in m_places has a row behind it. The lambda
    // below keeps the id and looks the row up at each trigger.
    if (!action || !CommandTable::find(id))
        return;
    m_places[id].append(action);
    connect(action, &QAction::triggered, this, [this, id] { run(id); });
}

void CommandSet::setHandler(const QString &id, std::function<void()> handler)
{
    m_handlers.insert(id, std::move(handler));
}

void CommandSet::run(const QString &id)
{
    if (const CommandRow *row = CommandTable::find(id))
        runRow(*row);
}

HtmlEditor *CommandSet::activeEditor() const
{
    DocumentWindow *window = m_host->activeDocument();
    return window ? window->htmlEditor() : nullptr;
}

void CommandSet::runRow(const CommandRow &row)
{
    const QString id = QString::fromLatin1(row.id);
    HtmlEditor *editor = activeEditor();
    // The page takes an editing command only with the keyboard, and typing goes on there after
    // it; a handler decides for itself where the keyboard goes.
    if (row.run != CommandRun::Handler)
        giveKeyboardToPage();
    switch (row.run) {
    case CommandRun::Handler:
        // A command without a registered handler yields an empty function and does nothing. The
        // call uses a copy, so a handler may replace its own entry while it runs.
        if (const auto handler = m_handlers.value(id))
            handler();
        return;
    case CommandRun::Code:
        // The status is read again at the click: a command that became unavailable since
        // the last refresh is not sent.
        if (editor && C::isEnabled(editor->queryStatus(row.code)))
            editor->execCommand(row.code, C::DoDefault);
        break;
    case CommandRun::Toggle:
        if (!editor)
            return;
        editor->execCommand(row.code, C::DontPromptUser);
        // A click flips a checkable action by itself, so the state is read back from the editor
        // and set on all places, including the one clicked.
        setPressed(id, editor->queryStatus(row.code) == C::Latched);
        break;
    case CommandRun::PageCommand: {
        if (!editor)
            return;
        editor->pageExecCommand(QString::fromLatin1(row.pageCommand));
        showPageCommand(row, editor);
        break;
    }
    }
}

void CommandSet::giveKeyboardToPage()
{
    // Typing after a command goes on in the page, not into the button or box that ran it.
    DocumentWindow *window = m_host->activeDocument();
    if (!window)
        return;
    if (window->sourceEditor()->isVisible())
        window->sourceEditor()->view()->setFocus();
    else
        window->htmlEditor()->view()->setFocus();
}

void CommandSet::showPageCommand(const CommandRow &row, HtmlEditor *editor)
{
    const QString id = QString::fromLatin1(row.id);
    const QString command = QString::fromLatin1(row.pageCommand);
    // Without an editor both states go off, unlike the other editor rows in refresh(), which then
    // stay as they are.
    setEnabled(id, editor && editor->queryCommandEnabled(command));
    setPressed(id, editor && editor->queryCommandValue(command).toBool());
}

void CommandSet::setEnabled(const QString &id, bool enabled)
{
    for (QAction *action : m_places.value(id))
        action->setEnabled(enabled);
}

void CommandSet::setPressed(const QString &id, bool pressed)
{
    for (QAction *action : m_places.value(id)) {
        // Only a checkable action can show as pressed. setChecked() emits toggled() and not
        // triggered(), so showing a state does not run the command.
        action->setCheckable(true);
        action->setChecked(pressed);
    }
}

bool CommandSet::isEnabled(const QString &id) const
{
    // The first place speaks for all, since they are set together; a command with no place counts
    // as off.
    const QList<QAction *> places = m_places.value(id);
    return !places.isEmpty() && places.constFirst()->isEnabled();
}

bool CommandSet::isPressed(const QString &id) const
{
    const QList<QAction *> places = m_places.value(id);
    return !places.isEmpty() && places.constFirst()->isChecked();
}

void CommandSet::showNoDocument()
{
    // Pressed marks stay as they are; only availability changes here.
    for (const CommandRow &row : CommandTable::rows())
        setEnabled(QString::fromLatin1(row.id), row.status == S::Always);
}

void CommandSet::showDocumentOpen()
{
    for (const CommandRow &row : CommandTable::rows()) {
        switch (row.status) {
        case S::WithDocument:
        case S::View:
        case S::ShowBorders:
        case S::ShowDetails:
        case S::SnapToGrid:
        case S::SpellCheck:
            setEnabled(QString::fromLatin1(row.id), true);
            break;
        // Editor and page commands wait for refresh(), which asks the editor itself.
        default:
            break;
        }
    }
    showPreferences();
    showViewMode(ViewMode::Normal);
}

void CommandSet::showViewMode(ViewMode mode)
{
    // The code column of a View row holds a view mode's number, so one comparison presses the
    // matching button and releases the others.
    for (const CommandRow &row : CommandTable::rows())
        if (row.status == S::View)
            setPressed(QString::fromLatin1(row.id), row.code == int(mode));
}

// Reads a state that showNoDocument() or showDocumentOpen() has set, so it has to be called after
// them. With the HTML button disabled the other views go off even when `available` is true.
void CommandSet::setVisualViewsAvailable(bool available)
{
    // The visual views follow the source view's button, which the no-document state covers.
    const bool sourceAvailable = isEnabled(QStringLiteral("HTML"));
    for (const CommandRow &row : CommandTable::rows())
        if (row.status == S::View && QLatin1String(row.id) != QLatin1String("HTML"))
            setEnabled(QString::fromLatin1(row.id), available && sourceAvailable);
}

namespace {

// What an editing command can do in the source editor; nothing for the visual editor's own.
bool availableInSource(int code, const SourceEditor *source)
{
    switch (code) {
    case C::Undo:
        return source->isUndoAvailable();
    case C::Redo:
        return source->isRedoAvailable();
    case C::Cut:
    case C::Copy:
        return source->hasSelectedText();
    case C::Paste:
        return source->canPaste();
    default:
        return false;
    }
}

} // namespace

void CommandSet::refresh(HtmlEditor *active, HtmlEditor *raising, SourceEditor *source)
{
    const bool anyDocument = m_host->activeDocument() != nullptr;
    for (const CommandRow &row : CommandTable::rows()) {
        const QString id = QString::fromLatin1(row.id);
        switch (row.status) {
        case S::Editor:
        case S::EditorLatched:
        case S::PageCommand:
            // A source editor takes precedence over the visual one: Undo, Redo, Cut, Copy and
            // Paste follow it, while others such as Find reach the default case and go off.
            // Commands that can latch also lose a pressed mark left from the visual view.
            if (source) {
                setEnabled(id, availableInSource(row.code, source));
                if (row.status != S::Editor)
                    setPressed(id, false);
                break;
            }
            if (row.status == S::PageCommand) {
                showPageCommand(row, active);
            } else if (active) {
                const int status = active->queryStatus(row.code);
                setEnabled(id, C::isEnabled(status));
                if (row.status == S::EditorLatched)
                    setPressed(id, status == C::Latched);
            }
            break;
        case S::WithDocument:
            setEnabled(id, anyDocument);
            break;
        case S::ShowBorders:
            if (raising)
                setPressed(id, raising->showBorders());
            break;
        case S::ShowDetails:
            if (raising)
                setPressed(id, raising->showDetails());
            break;
        case S::Always:
        case S::View:
        case S::SnapToGrid:
        case S::SpellCheck:
            break;
        }
    }
}

} // namespace tesmyr
