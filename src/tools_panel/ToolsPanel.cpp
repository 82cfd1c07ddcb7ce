#include "tools_panel/ToolsPanel.h"

#include "core/Twips.h"
#include "tools_panel/PanelTitleBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace tesmyr {

namespace {

QGroupBox *frame(const QString &name, const QString &caption, QWidget *parent)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    return box;
}

} // namespace

ToolsPanel::ToolsPanel(QWidget *parent) : QDockWidget(parent)
{
    setObjectName(QStringLiteral("picRight"));
    setWindowTitle(QStringLiteral("Tools"));
    setFeatures(QDockWidget::NoDockWidgetFeatures);
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);

    m_title = new PanelTitleBar(this);
    setTitleBarWidget(m_title);
    connect(m_title->closeButton(), &QPushButton::clicked, this, &ToolsPanel::closeClicked);
    connect(m_title->sideSwitchButton(), &QPushButton::clicked, this, &ToolsPanel::sideSwitchClicked);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    m_tabs->addTab(buildFilesTab(), QIcon(QStringLiteral(":/icons/TabFiles.svg")), QStringLiteral(" "));
    m_tabs->addTab(buildPropertiesTab(), QIcon(QStringLiteral(":/icons/TabProperties.svg")),
                   QStringLiteral(" "));
    m_tabs->addTab(buildTreeTab(), QIcon(QStringLiteral(":/icons/TabTree.svg")), QStringLiteral(" "));
    m_tabs->setTabToolTip(FilesTab, QStringLiteral("Files List"));
    m_tabs->setTabToolTip(PropertiesTab, QStringLiteral("Tag Properties"));
    m_tabs->setTabToolTip(TreeTab, QStringLiteral("HTML Tree"));
    setWidget(m_tabs);
}

QWidget *ToolsPanel::buildFilesTab()
{
    QGroupBox *box = frame(QStringLiteral("FrameFiles"), QStringLiteral("Files List"), this);
    auto *layout = new QVBoxLayout(box);
    m_filesFilter = new QComboBox(box);
    m_filesFilter->setObjectName(QStringLiteral("cboFilesFilter"));
    layout->addStretch(1);
    layout->addWidget(m_filesFilter);
    return box;
}

QWidget *ToolsPanel::buildPropertiesTab()
{
    QGroupBox *box = frame(QStringLiteral("FrameProperties"), QStringLiteral("Tag Properties"), this);
    auto *layout = new QVBoxLayout(box);
    m_properties = new QTreeWidget(box);
    m_properties->setObjectName(QStringLiteral("lvProperties"));
    m_properties->setRootIsDecorated(false);
    m_properties->setColumnCount(0);
    m_properties->header()->setVisible(true);
    m_propertyName = new QLabel(QStringLiteral("lbProperty"), box);
    m_propertyName->setObjectName(QStringLiteral("lbProperty"));
    m_propertyText = new QPlainTextEdit(box);
    m_propertyText->setObjectName(QStringLiteral("txtProperty"));
    m_propertyText->setMaximumHeight(Twips::toPixelsY(900, this));
    layout->addWidget(m_properties, 1);
    layout->addWidget(m_propertyName);
    layout->addWidget(m_propertyText);
    return box;
}

QWidget *ToolsPanel::buildTreeTab()
{
    QGroupBox *box = frame(QStringLiteral("frameTree"), QStringLiteral("HTML Tree"), this);
    auto *layout = new QVBoxLayout(box);
    auto *row = new QHBoxLayout;
    m_refreshTree = new QPushButton(QStringLiteral("Refresh Tree"), box);
    m_refreshTree->setObjectName(QStringLiteral("cmdTreeRefresh"));
    m_expandAll = new QCheckBox(QStringLiteral("+/-"), box);
    m_expandAll->setObjectName(QStringLiteral("chkExpandAll"));
    m_attributes = new QCheckBox(QStringLiteral("Attributes"), box);
    m_attributes->setObjectName(QStringLiteral("chkAttributes"));
    row->addWidget(m_refreshTree);
    row->addWidget(m_expandAll);
    row->addWidget(m_attributes);
    row->addStretch(1);
    m_domTree = new QTreeView(box);
    m_domTree->setObjectName(QStringLiteral("tvDomTree"));
    m_domTree->setHeaderHidden(true);
    layout->addLayout(row);
    layout->addWidget(m_domTree, 1);

    connect(m_refreshTree, &QPushButton::clicked, this, &ToolsPanel::refreshTreeClicked);
    // A click is any change of value, by the user or by code, as the load relies on.
    connect(m_expandAll, &QCheckBox::stateChanged, this, &ToolsPanel::expandAllClicked);
    connect(m_attributes, &QCheckBox::stateChanged, this, &ToolsPanel::attributesClicked);
    return box;
}

bool ToolsPanel::setCheckValue(QCheckBox *box, int value)
{
    static const Qt::CheckState states[] = {Qt::Unchecked, Qt::Checked, Qt::PartiallyChecked};
    if (value < 0 || value > 2)
        return false;
    box->setCheckState(states[value]);
    return true;
}

int ToolsPanel::checkValue(const QCheckBox *box)
{
    switch (box->checkState()) {
    case Qt::Unchecked:
        return 0;
    case Qt::Checked:
        return 1;
    default:
        return 2;
    }
}

void ToolsPanel::clearDocumentViews()
{
    m_properties->clear();
    m_propertyName->setText(QString());
    m_propertyText->setPlainText(QString());
    // The edit box's tag names the attribute being edited.
    m_propertyText->setProperty("tag", QString());
}

void ToolsPanel::addFilterPatterns(const QStringList &patterns)
{
    m_filesFilter->addItems(patterns);
    m_filesFilter->setCurrentIndex(0);
}

void ToolsPanel::addPropertyColumns(const QStringList &headers)
{
    m_properties->setColumnCount(headers.size());
    m_properties->setHeaderLabels(headers);
}

} // namespace tesmyr
