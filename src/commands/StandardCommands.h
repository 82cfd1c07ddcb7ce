#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QPrinter;

namespace tesmyr {

class CommandSet;
class DocumentHost;
class DocumentRegistry;
class DocumentWindow;
class HtmlEditor;
class SourceEditor;

// The handlers of the standard editing commands (clipboard, undo, print, the shared view
// preferences, refresh and stop).
class StandardCommands : public QObject
{
    Q_OBJECT
public:
    StandardCommands(DocumentHost *host, DocumentRegistry *registry, CommandSet *commands,
                     QObject *parent = nullptr);
    ~StandardCommands() override;

    void switchShowAll();
    void switchShowBorders();
    void switchSnapToGrid();
    // Turns on live resizing and multiple selection in a visual editor.
    static void configDhtmlEditBehaviour(HtmlEditor *editor);

    // Edit commands follow the view in use: the source editor in the HTML view, else the page.
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    void selectAll();
    // A preview of the active page as it would print.
    void printPreview();
    void find();
    void print();
    void pageSetup();
    void closeAll();
    // Reloads the visual editor; the source view keeps its text as it is.
    void refresh();
    // Stops a page that is still loading.
    void stop();

private:
    HtmlEditor *activeEditor() const;
    bool inSourceView() const;
    void execOnActive(int code);
    void editAction(void (SourceEditor::*sourceAction)(), int code);

    DocumentHost *m_host;
    DocumentRegistry *m_registry;
    CommandSet *m_commands;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace tesmyr
