#pragma once

#include "documents/DocumentHost.h"

#include <QHash>
#include <QMainWindow>
#include <functional>
#include <array>
#include <optional>

class QComboBox;
class QMdiArea;
class QTimer;

namespace tesmyr {

class CaretStatus;
class CommandSet;
class CommandToolbar;
class KeyStates;
class DocumentRegistry;
class DocumentWindow;
class FilesBar;
class FileCommands;
class KeyboardAccess;
class FormattingCommands;
class SpellChecking;
class StandardCommands;
class EditorContextMenu;
class InsertionCommands;
class ShellCommands;
class StateSync;
class ViewSwitcher;
class MainMenu;
class StatusBar;
class ToolsPanel;
class HtmlTreeTab;
class TagPropertiesTab;

// frmMain: the one main window. It builds its menus, toolbars, files bar, tools panel and
// status bar from their tables, restores the layout in load(), lays out the files bar on
// resize and saves the layout when it closes. Commands live in the controllers it composes.
class MainWindow : public QMainWindow, public DocumentHost
{
    Q_OBJECT
public:
    static constexpr int designWidthTwips = 9690;
    static constexpr int designHeightTwips = 6690;
    enum FilesBarAlign { FilesBarTop = 1, FilesBarBottom = 2 };

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;
    MainWindow(const MainWindow &) = delete;
    MainWindow &operator=(const MainWindow &) = delete;

    // The start-up steps, each on its own: a step that fails leaves its control as built.
    void load();
    // Where the window opens at the first start, on a screen's available area; never smaller
    // than `least` unless the screen is.
    static QRect firstStartBounds(const QRect &available, QSize least);

    QMdiArea *mdiArea() const { return m_mdi; }
    MainMenu *mainMenu() const { return m_menu; }
    CommandToolbar *toolbar1() const { return m_toolbar1; }
    CommandToolbar *toolbar2() const { return m_toolbar2; }
    CommandToolbar *toolbar3() const { return m_toolbar3; }
    FilesBar *filesBar() const { return m_filesBar; }
    ToolsPanel *toolsPanel() const { return m_toolsPanel; }
    HtmlTreeTab *htmlTree() const { return m_htmlTree; }
    TagPropertiesTab *tagProperties() const { return m_tagProperties; }
    StatusBar *statusBarPanels() const { return m_statusBar; }
    QComboBox *styleCombo() const { return m_styleCombo; }
    QComboBox *fontCombo() const { return m_fontCombo; }
    QComboBox *fontSizeCombo() const { return m_fontSizeCombo; }
    QTimer *memoryTimer() const { return m_memoryTimer; }
    CaretStatus *caretStatus() const { return m_caretStatus; }
    StateSync *stateSync() const { return m_stateSync; }
    FormattingCommands *formatting() const { return m_formatting; }
    StandardCommands *standardCommands() const { return m_standard; }
    EditorContextMenu *contextMenu() const { return m_contextMenu; }
    SpellChecking *spellChecking() const { return m_spellChecking; }
    InsertionCommands *insertion() const { return m_insertion; }
    KeyStates *keyStates() const { return m_keyStates; }
    FileCommands *fileCommands() const { return m_fileCommands; }
    ShellCommands *shellCommands() const { return m_shellCommands; }
    KeyboardAccess *keyboardAccess() const { return m_keyboard; }

    int filesBarAlign() const;
    bool setFilesBarAlign(int align);
    int toolsPanelEdge() const;
    bool setToolsPanelEdge(int edge);
    void setToolsPanelShown(bool shown);

    DocumentRegistry *registry() const { return m_registry; }
    ViewSwitcher *views() const { return m_views; }
    DocumentWindow *activeDocument() const override;
    QComboBox *combo(const QString &name) const override;

    // Creates a new empty document window.
    void loadNewDoc();
    // The files bar's button: the bar moves to the other edge and the edge is stored.
    void toggleFilesBarAlign();
    // Opens the insert table dialog for the active document, or says there is none.
    void insertTable();
    // File > Properties: the page's title and the meta data of its head.
    void editPageProperties();
    // Characters of page text before the selection in the active visual editor; 0 if none.
    int getDocCartLocation() const;

    // DocumentHost
    QMdiArea *documentArea() const override { return m_mdi; }
    QTabBar *filesTabs() const override;
    bool isHostMinimized() const override { return isMinimized(); }
    void disableToolbar() override;
    void enableDocumentCommands() override;
    void showViewMode(ViewMode mode) override;
    void setVisualViewsAvailable(bool available) override;
    void refreshCommands() override;
    void clearToolsPanel() override;
    void showMessage(const QString &text) override;
    bool mayClose(DocumentWindow *window) override;
    void showNote(const QString &text) override;
    void showProgress(const QString &text, int percent) override;
    void endProgress() override;
    static QString editorFailureText(const QString &operation, const QString &reason);
    // Rebuilds the HTML tree of the active document.
    void refreshTree();

    // Every command of the command table, with its toolbar buttons and menu items.
    CommandSet *commands() const { return m_commands; }
    // A toolbar button by toolbar name ("Toolbar1" to "Toolbar3") and key; null if unknown.
    QAction *toolbarButton(const QString &toolbar, const QString &key) const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildToolbars();
    void buildStyleCombos();
    void bindCommands();
    void connectMenu();
    void connectCommands();
    void saveLayout();

    // Each of the four stored values that converts replaces the design value. With none
    // stored at all (the first start) the window takes most of the screen instead.
    void applyStoredGeometry();
    void fillFontList();
    void fillSizeList();

    QMdiArea *m_mdi = nullptr;
    MainMenu *m_menu = nullptr;
    CommandToolbar *m_toolbar1 = nullptr;
    CommandToolbar *m_toolbar2 = nullptr;
    CommandToolbar *m_toolbar3 = nullptr;
    FilesBar *m_filesBar = nullptr;
    ToolsPanel *m_toolsPanel = nullptr;
    HtmlTreeTab *m_htmlTree = nullptr;
    TagPropertiesTab *m_tagProperties = nullptr;
    StatusBar *m_statusBar = nullptr;
    // Progress shown now: the busy pointer is set once for it.
    bool m_inProgress = false;
    QComboBox *m_styleCombo = nullptr;
    QComboBox *m_fontCombo = nullptr;
    QComboBox *m_fontSizeCombo = nullptr;
    QTimer *m_memoryTimer = nullptr;
    DocumentRegistry *m_registry = nullptr;
    EditorContextMenu *m_contextMenu = nullptr;
    InsertionCommands *m_insertion = nullptr;
    ViewSwitcher *m_views = nullptr;
    CaretStatus *m_caretStatus = nullptr;
    KeyStates *m_keyStates = nullptr;
    CommandSet *m_commands = nullptr;
    StateSync *m_stateSync = nullptr;
    FormattingCommands *m_formatting = nullptr;
    StandardCommands *m_standard = nullptr;
    SpellChecking *m_spellChecking = nullptr;
    FileCommands *m_fileCommands = nullptr;
    ShellCommands *m_shellCommands = nullptr;
    KeyboardAccess *m_keyboard = nullptr;
    bool m_closing = false;
    // Where the window was put because its stored place was out of reach; until the user
    // moves it from there, closing keeps the stored place and size as they were.
    std::optional<QPoint> m_movedOnScreen;
    // The window's place as restored, in pixels and as the store's twips (left, top, width,
    // height), so unchanged values go back unchanged.
    struct RestoredGeometry {
        QRect pixels;
        std::array<int, 4> twips;
    };
    std::optional<RestoredGeometry> m_restoredGeometry;
};

} // namespace tesmyr
