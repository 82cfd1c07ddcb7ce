/*
 * Runs the standard editing commands against whichever document is active. The constructor binds
 * command names to methods, and each method looks up the active window when it runs, so nothing
 * here caches a document. Clipboard, undo and select-all calls pass through one dispatcher that
 * picks the source editor or the page. The view switches write the shared preference first and
 * then push it to the active editor. Printing, preview and page setup share one printer, created
 * on first need.
 */
#include "commands/StandardCommands.h"

#include "commands/CommandSet.h"
#include "components/EditCommand.h"
#include "components/HtmlEditor.h"
#include "components/SourceEditor.h"
#include "core/Settings.h"
#include "documents/Document.h"
#include "documents/DocumentHost.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"
#include "documents/EditorPreferences.h"
#include "documents/ViewMode.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace tesmyr {

namespace C = EditCommand;

StandardCommands::StandardCommands(DocumentHost *host, DocumentRegistry *registry,
                                   CommandSet *commands, QObject *parent)
    : QObject(parent), m_host(host), m_registry(registry), m_commands(commands)
{
    const QList<QPair<const char *, void (StandardCommands::*)()>> handlers = {
        {"Undo", &StandardCommands::undo},
        {"Redo", &StandardCommands::redo},
        {"Cut", &StandardCommands::cut},
        {"Copy", &StandardCommands::copy},
        {"Paste", &StandardCommands::paste},
        {"mnuSelectAll", &StandardCommands::selectAll},
        {"mnuFileCloseAll", &StandardCommands::closeAll},
        {"mnuFilePageSetup", &StandardCommands::pageSetup},
        {"Print", &StandardCommands::print},
        {"mnuFilePrintPreview", &StandardCommands::printPreview},
        {"ShowBorders", &StandardCommands::switchShowBorders},
        {"ShowAll", &StandardCommands::switchShowAll},
        {"SnapToGrid", &StandardCommands::switchSnapToGrid},
        {"Refresh", &StandardCommands::refresh},
        {"Stop", &StandardCommands::stop},
    };
    // The init capture copies the member pointer, since a structured binding cannot be captured by
    // name before C++20. The handlers hold a bare `this`, so this object must outlive any use of
    // them.
    for (const auto &[id, method] : handlers)
        commands->setHandler(QString::fromLatin1(id), [this, method = method] { (this->*method)(); });
}

// Defined here because the header only forward-declares QPrinter, and destroying the unique_ptr
// needs the complete type.
StandardCommands::~StandardCommands() = default;

HtmlEditor *StandardCommands::activeEditor() const
{
    DocumentWindow *window = m_host->activeDocument();
    return window ? window->htmlEditor() : nullptr;
}

bool StandardCommands::inSourceView() const
{
    // A window without a number has no mode to look up, so it counts as not being in the source
    // view. A true result therefore also guarantees an active window.
    const DocumentWindow *window = m_host->activeDocument();
    return window && window->number() && m_registry->mode(*window->number()) == ViewMode::Html;
}

void StandardCommands::execOnActive(int code)
{
    if (HtmlEditor *editor = activeEditor())
        editor->execCommand(code, C::DoDefault);
}

void StandardCommands::configDhtmlEditBehaviour(HtmlEditor *editor)
{
    if (!editor)
        return;
    editor->pageExecCommand(QStringLiteral("LiveResize"), false, true);
    editor->pageExecCommand(QStringLiteral("MultipleSelection"), false, true);
}

// The preference changes for the program and the active editor; other open windows keep
// their editor's own setting until they load again. The buttons follow the preference.
void StandardCommands::switchShowAll()
{
    // The preference flips even with no document open; the editor is then given the stored value
    // rather than toggling its own, so an editor that was out of step falls into line.
    EditorPreferences &p = EditorPreferences::current();
    p.setShowDetails(!p.showDetails());
    if (HtmlEditor *editor = activeEditor())
        editor->setShowDetails(p.showDetails());
}

void StandardCommands::switchShowBorders()
{
    EditorPreferences &p = EditorPreferences::current();
    p.setShowBorders(!p.showBorders());
    if (HtmlEditor *editor = activeEditor())
        editor->setShowBorders(p.showBorders());
}

void StandardCommands::switchSnapToGrid()
{
    EditorPreferences &p = EditorPreferences::current();
    p.setSnapToGrid(!p.snapToGrid());
    if (HtmlEditor *editor = activeEditor())
        editor->setSnapToGrid(p.snapToGrid());
}

// Edit commands act on the source editor while the HTML view is shown, else on the page.
void StandardCommands::editAction(void (SourceEditor::*sourceAction)(), int code)
{
    // The active window is used without a null check because inSourceView() is true only when
    // there is one.
    if (inSourceView())
        (m_host->activeDocument()->sourceEditor()->*sourceAction)();
    else
        execOnActive(code);
}

void StandardCommands::undo() { editAction(&SourceEditor::undo, C::Undo); }
void StandardCommands::redo() { editAction(&SourceEditor::redo, C::Redo); }
void StandardCommands::cut() { editAction(&SourceEditor::cut, C::Cut); }
void StandardCommands::copy() { editAction(&SourceEditor::copy, C::Copy); }
void StandardCommands::paste() { editAction(&SourceEditor::paste, C::Paste); }
void StandardCommands::selectAll() { editAction(&SourceEditor::selectAll, C::SelectAll); }

// Goes to the page's editor in either view, unlike the commands above, which choose between the
// two.
void StandardCommands::find() { execOnActive(C::FindText); }

void StandardCommands::print()
{
    HtmlEditor *editor = activeEditor();
    if (!editor)
        return;
    // Kept for the life of this object, so choices made in page setup still hold for later prints
    // and previews.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    editor->printDocument(m_printer.get());
}

void StandardCommands::printPreview()
{
    HtmlEditor *editor = activeEditor();
    if (!editor)
        return;
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(m_printer.get(), m_host->documentArea()->window());
    dialog.setObjectName(QStringLiteral("PrintPreview"));
    // The dialog asks for its pages through this signal, and again whenever its settings change.
    // The connection ends with the dialog, which lives only until exec() returns.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, editor, &HtmlEditor::printTo);
    dialog.exec();
}

void StandardCommands::pageSetup()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPageSetupDialog dialog(m_printer.get(), m_host->documentArea()->window());
    dialog.exec();
}

void StandardCommands::closeAll()
{
    // Each window receives a close event and may refuse it, so some can still be open afterwards.
    m_host->documentArea()->closeAllSubWindows();
}

void StandardCommands::stop()
{
    if (HtmlEditor *editor = activeEditor())
        editor->stop();
}

void StandardCommands::refresh()
{
    if (inSourceView())
        return;
    HtmlEditor *editor = activeEditor();
    if (!editor)
        return;
    // A page from an address is fetched again only while there is nothing of the user's in
    // it to lose: no change and no step to undo or redo.
    const Document *document = m_registry->current();
    // With no current document this is false, which leads to the plain refresh below. An Undo
    // status of Disabled (1) keeps it true, while Enabled (3) makes it false.
    const bool untouched = document && !document->isModified()
                           && !C::isEnabled(editor->queryStatus(C::Undo))
                           && !C::isEnabled(editor->queryStatus(C::Redo));
    if (editor->isFromAddress() && untouched)
        editor->reloadFromAddress();
    else
        editor->refresh();
}

} // namespace tesmyr
