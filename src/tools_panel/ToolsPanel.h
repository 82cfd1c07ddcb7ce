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

class PanelTitleBar;

// The docked tools panel: a title bar with "Tools", the side-switch and close buttons, and
// the three tabs (files, tag properties, HTML tree) with their controls.
class ToolsPanel : public QDockWidget
{
    Q_OBJECT
public:
    enum Tab { FilesTab = 0, PropertiesTab = 1, TreeTab = 2 };
    // Docking edges as the settings store numbers them.
    enum Edge { LeftEdge = 3, RightEdge = 4 };

    explicit ToolsPanel(QWidget *parent = nullptr);

    QTabWidget *tabs() const { return m_tabs; }
    PanelTitleBar *titleBar() const { return m_title; }
    QCheckBox *expandAllBox() const { return m_expandAll; }
    QCheckBox *attributesBox() const { return m_attributes; }
    QComboBox *filesFilter() const { return m_filesFilter; }
    QTreeWidget *propertiesList() const { return m_properties; }
    QTreeView *domTree() const { return m_domTree; }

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

signals:
    void closeClicked();
    void sideSwitchClicked();
    void refreshTreeClicked();
    void expandAllClicked();
    void attributesClicked();

private:
    QWidget *buildFilesTab();
    QWidget *buildPropertiesTab();
    QWidget *buildTreeTab();

    PanelTitleBar *m_title = nullptr;
    QTabWidget *m_tabs = nullptr;
    QComboBox *m_filesFilter = nullptr;
    QTreeWidget *m_properties = nullptr;
    QLabel *m_propertyName = nullptr;
    QPlainTextEdit *m_propertyText = nullptr;
    QTreeView *m_domTree = nullptr;
    QPushButton *m_refreshTree = nullptr;
    QCheckBox *m_expandAll = nullptr;
    QCheckBox *m_attributes = nullptr;
};

} // namespace tesmyr
