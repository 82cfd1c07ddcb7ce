#pragma once

#include <QDockWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeView;
class QTreeWidget;

namespace tesmyr {

class FileBrowser;
class PanelSplitter;
class PanelTitleBar;

// picRight, the docked tools panel: a title bar with "Tools", the side-switch and close buttons,
// and the three tabs (files, tag properties, HTML tree) with their controls. Its own layout
// pass places everything inside it whenever it changes size or tab; its width and docking
// edge are properties of its own, which the main window applies and stores.
class ToolsPanel : public QDockWidget
{
    Q_OBJECT
public:
    enum Tab { FilesTab = 0, PropertiesTab = 1, TreeTab = 2 };
    // Docking edges as the settings store numbers them.
    enum Edge { NoEdge = 0, TopEdge = 1, BottomEdge = 2, LeftEdge = 3, RightEdge = 4 };
    static constexpr int designWidthTwips = 3765;

    explicit ToolsPanel(QWidget *parent = nullptr);
    ~ToolsPanel() override;

    QTabWidget *tabs() const { return m_tabs; }
    PanelTitleBar *titleBar() const { return m_title; }
    QCheckBox *expandAllBox() const { return m_expandAll; }
    QCheckBox *attributesBox() const { return m_attributes; }
    QComboBox *filesFilter() const;
    FileBrowser *fileBrowser() const { return m_files; }
    QTreeWidget *propertiesList() const { return m_properties; }
    QTreeView *domTree() const { return m_domTree; }
    // The frame of a tab (FrameFiles, FrameProperties, frameTree).
    QWidget *tabFrame(int tab) const;

    // Sets a check box from a stored value (0 clear, 1 checked, 2 grey); any other value is
    // refused. A box whose value changes runs its click behaviour.
    static bool setCheckValue(QCheckBox *box, int value);
    static int checkValue(const QCheckBox *box);

    QLabel *propertyName() const { return m_propertyName; }
    QPlainTextEdit *propertyText() const { return m_propertyText; }
    // Empties the tag properties list, label and edit box (the HTML tree is its tab's).
    void clearDocumentViews();

    void addFilterPatterns(const QStringList &patterns);
    void addPropertyColumns(const QStringList &headers);

    // The docking edge (Edge). Setting it docks the panel in its main window there; edges
    // other than 1 to 4 are refused.
    int edge() const { return m_edge; }
    bool setEdge(int edge);
    // "<>": the next edge (right becomes left, left right; 0 to 2 step up by one), stored.
    void switchSide();

    // The panel's width in twips, as stored. The panel shows it in whole pixels and never
    // narrower than the splitter allows nor wider than its main window; the twips stay as
    // they are until the user drags the edge.
    int widthTwips() const { return m_widthTwips; }
    bool setWidthTwips(int twips);
    // The user dragged the inner edge: the panel takes this extent across its edge (pixels).
    void setExtentByUser(int pixels);

    // Selects a tab as the user's earlier choice, without storing it again; false for a tab
    // that does not exist.
    bool restoreTab(int tab);

    // The layout pass: places the title bar, its buttons, the tabs, the selected tab's frame
    // and the files tab's controls for the panel's present size, then repaints the title.
    void layOut();

    // The splitter that sizes the panel, made and attached on first use, again after each
    // side switch.
    void attachSplitter();
    PanelSplitter *splitter() const { return m_splitter; }

signals:
    void closeClicked();
    void refreshTreeClicked();
    void expandAllClicked();
    void attributesClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildFilesTab();
    QWidget *buildPropertiesTab();
    QWidget *buildTreeTab();
    // The tab's page, holding its frame where the layout pass puts it.
    QWidget *pageFor(QWidget *frame);
    void tabChanged(int tab);
    void applyExtent();

    QWidget *m_surface = nullptr;
    PanelTitleBar *m_title = nullptr;
    QTabWidget *m_tabs = nullptr;
    QList<QWidget *> m_frames;
    FileBrowser *m_files = nullptr;
    QTreeWidget *m_properties = nullptr;
    QLabel *m_propertyName = nullptr;
    QPlainTextEdit *m_propertyText = nullptr;
    QTreeView *m_domTree = nullptr;
    QPushButton *m_refreshTree = nullptr;
    QCheckBox *m_expandAll = nullptr;
    QCheckBox *m_attributes = nullptr;
    PanelSplitter *m_splitter = nullptr;

    int m_edge = RightEdge;
    int m_widthTwips = designWidthTwips;
    // Extent across the edge when docked at the top or bottom.
    int m_heightTwips = designWidthTwips;
    bool m_restoringTab = false;
    bool m_layingOut = false;
    bool m_layOutAgain = false;
};

} // namespace tesmyr
