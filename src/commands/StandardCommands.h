#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QPrinter;

namespace tesmyr {

class DocumentHost;
class DocumentRegistry;
class DocumentWindow;
class HtmlEditor;
class SourceEditor;

// The standard toolbar's editing commands (clipboard, undo, find, insertion dialogs, print,
// the two view switches) and the Edit, File and View menu items that do the same.
class StandardCommands : public QObject
{
    Q_OBJECT
public:
    StandardCommands(DocumentHost *host, DocumentRegistry *registry, QObject *parent = nullptr);
    ~StandardCommands() override;

    void onButton(const QString &key);

    void switchShowAll();
    void switchShowBorders();
    // Turns on live resizing and multiple selection in a visual editor.
    static void configDhtmlEditBehaviour(HtmlEditor *editor);

    // Edit commands follow the view in use: the source editor in the HTML view, else the page.
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();
    void selectAll();
    void find();
    void print();
    void pageSetup();
    void closeAll();
    // Reloads the visual editor; the source view keeps its text as it is.
    void refresh();

    // Filled by the table and form insertion commands.
    void setInsertTable(std::function<void()> command) { m_insertTable = std::move(command); }
    void setInsertForm(std::function<void()> command) { m_insertForm = std::move(command); }

private:
    HtmlEditor *activeEditor() const;
    bool inSourceView() const;
    void execOnActive(int code);
    void editAction(void (SourceEditor::*sourceAction)(), int code);

    DocumentHost *m_host;
    DocumentRegistry *m_registry;
    std::unique_ptr<QPrinter> m_printer;
    std::function<void()> m_insertTable;
    std::function<void()> m_insertForm;
};

} // namespace tesmyr
