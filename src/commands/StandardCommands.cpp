#include "commands/StandardCommands.h"

#include "components/EditCommand.h"
#include "components/HtmlEditor.h"
#include "components/SourceEditor.h"
#include "core/Settings.h"
#include "documents/DocumentHost.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"
#include "documents/EditorPreferences.h"
#include "documents/ViewMode.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSetupDialog>
#include <QPrinter>

namespace tesmyr {

namespace C = EditCommand;

StandardCommands::StandardCommands(DocumentHost *host, DocumentRegistry *registry, QObject *parent)
    : QObject(parent), m_host(host), m_registry(registry)
{
}

StandardCommands::~StandardCommands() = default;

HtmlEditor *StandardCommands::activeEditor() const
{
    DocumentWindow *window = m_host->activeDocument();
    return window ? window->htmlEditor() : nullptr;
}

bool StandardCommands::inSourceView() const
{
    const DocumentWindow *window = m_host->activeDocument();
    return window && window->number() && m_registry->mode(*window->number()) == ViewMode::Html;
}

void StandardCommands::execOnActive(int code)
{
    if (HtmlEditor *editor = activeEditor())
        editor->execCommand(code, C::DoDefault);
}

void StandardCommands::onButton(const QString &key)
{
    static const QHash<QString, int> editorCommands = {
        {QStringLiteral("Find"), C::FindText},   {QStringLiteral("Cut"), C::Cut},
        {QStringLiteral("Copy"), C::Copy},       {QStringLiteral("Paste"), C::Paste},
        {QStringLiteral("Undo"), C::Undo},       {QStringLiteral("Redo"), C::Redo},
        {QStringLiteral("Image"), C::Image},     {QStringLiteral("Hyperlink"), C::Hyperlink},
        {QStringLiteral("Properties"), C::Properties},
    };
    if (editorCommands.contains(key))
        execOnActive(editorCommands.value(key));
    else if (key == QLatin1String("Print"))
        print();
    else if (key == QLatin1String("ShowAll"))
        switchShowAll();
    else if (key == QLatin1String("ShowBorders"))
        switchShowBorders();
    else if (key == QLatin1String("Table") && m_insertTable)
        m_insertTable();
    else if (key == QLatin1String("Form") && m_insertForm)
        m_insertForm();
    // "View" and "SpellCheck" have nothing to run: no browser preview or spell checker yet.
}

void StandardCommands::configDhtmlEditBehaviour(HtmlEditor *editor)
{
    if (!editor)
        return;
    editor->pageExecCommand(QStringLiteral("LiveResize"), false, true);
    editor->pageExecCommand(QStringLiteral("MultipleSelection"), false, true);
}

void StandardCommands::switchShowAll()
{
    EditorPreferences &p = EditorPreferences::current();
    p.showDetails = !p.showDetails;
    if (HtmlEditor *editor = activeEditor())
        editor->setShowDetails(p.showDetails);
    if (QAction *button = m_host->toolbarButton(QStringLiteral("Toolbar2"), QStringLiteral("ShowAll"))) {
        button->setCheckable(true);
        button->setChecked(p.showDetails);
    }
    Settings::writeBoolean(QStringLiteral("DhtmlShowAll"), p.showDetails);
}

void StandardCommands::switchShowBorders()
{
    EditorPreferences &p = EditorPreferences::current();
    p.showBorders = !p.showBorders;
    if (HtmlEditor *editor = activeEditor())
        editor->setShowBorders(p.showBorders);
    if (QAction *button = m_host->toolbarButton(QStringLiteral("Toolbar2"), QStringLiteral("ShowBorders"))) {
        button->setCheckable(true);
        button->setChecked(p.showBorders);
    }
    Settings::writeBoolean(QStringLiteral("DhtmlShowBorders"), p.showBorders);
}

// Edit commands act on the source editor while the HTML view is shown, else on the page.
void StandardCommands::editAction(void (SourceEditor::*sourceAction)(), int code)
{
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

void StandardCommands::find() { execOnActive(C::FindText); }

void StandardCommands::print()
{
    HtmlEditor *editor = activeEditor();
    if (!editor)
        return;
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    editor->printDocument(m_printer.get());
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
    m_host->documentArea()->closeAllSubWindows();
}

void StandardCommands::refresh()
{
    if (inSourceView())
        return;
    if (HtmlEditor *editor = activeEditor())
        editor->refresh();
}

} // namespace tesmyr
