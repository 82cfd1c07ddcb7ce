#include "tools_panel/ToolsPanel.h"
#include "core/Icons.h"

#include "core/Settings.h"
#include "core/Twips.h"
#include "tools_panel/FileBrowser.h"
#include "tools_panel/FileList.h"
#include "tools_panel/PanelLayout.h"
#include "tools_panel/PanelSplitter.h"
#include "tools_panel/PanelTitleBar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QMainWindow>
#include <QTreeView>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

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
    setAllowedAreas(Qt::AllDockWidgetAreas);
    // The dock puts the title bar across the panel's top, as the layout pass would, and the
    // surface that carries the tabs below it.
    m_title = new PanelTitleBar(this);
    setTitleBarWidget(m_title);
    m_surface = new QWidget(this);
    setWidget(m_surface);
    connect(m_title->closeButton(), &QPushButton::clicked, this, &ToolsPanel::closeClicked);
    connect(m_title->sideSwitchButton(), &QPushButton::clicked, this, &ToolsPanel::switchSide);

    m_tabs = new QTabWidget(m_surface);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    m_tabs->addTab(pageFor(buildFilesTab()), Icons::icon(QStringLiteral("TabFiles")),
                   QStringLiteral(" "));
    m_tabs->addTab(pageFor(buildPropertiesTab()), Icons::icon(QStringLiteral("TabProperties")),
                   QStringLiteral(" "));
    m_tabs->addTab(pageFor(buildTreeTab()), Icons::icon(QStringLiteral("TabTree")),
                   QStringLiteral(" "));
    m_tabs->setTabToolTip(FilesTab, QStringLiteral("Files List"));
    m_tabs->setTabToolTip(PropertiesTab, QStringLiteral("Tag Properties"));
    m_tabs->setTabToolTip(TreeTab, QStringLiteral("HTML Tree"));
    // The tabs show pictures only; a screen reader says what their tool tips say.
    for (int tab = 0; tab < m_tabs->count(); ++tab)
        m_tabs->tabBar()->setAccessibleTabName(tab, m_tabs->tabToolTip(tab));
    for (int tab = 0; tab < m_frames.size(); ++tab)
        m_frames[tab]->setVisible(tab == m_tabs->currentIndex());
    connect(m_tabs, &QTabWidget::currentChanged, this, &ToolsPanel::tabChanged);

    // The pass runs when the panel changes size, and when a page changes size after it (the
    // tab control lays out its pages late while it is hidden).
    m_surface->installEventFilter(this);
    applyExtent();
}

ToolsPanel::~ToolsPanel()
{
    // The splitter lets go of the panel while the panel is still whole.
    delete m_splitter;
}

QWidget *ToolsPanel::pageFor(QWidget *frame)
{
    auto *page = new QWidget;
    frame->setParent(page);
    page->installEventFilter(this);
    m_frames.append(frame);
    return page;
}

QWidget *ToolsPanel::tabFrame(int tab) const { return m_frames.value(tab); }

QComboBox *ToolsPanel::filesFilter() const { return m_files->filter(); }

QWidget *ToolsPanel::buildFilesTab()
{
    m_files = new FileBrowser(this);
    return m_files;
}

QWidget *ToolsPanel::buildPropertiesTab()
{
    // Placed by the layout pass: the label, the value box under it, the list filling the rest.
    QGroupBox *box = frame(QStringLiteral("FrameProperties"), QStringLiteral("Tag Properties"), this);
    // Its design caption shows until an attribute is first chosen.
    m_propertyName = new QLabel(QStringLiteral("lbProperty"), box);
    m_propertyName->setObjectName(QStringLiteral("lbProperty"));
    Twips::place(m_propertyName, 60, 300, 3000, 255);
    m_propertyText = new QPlainTextEdit(box);
    m_propertyText->setObjectName(QStringLiteral("txtProperty"));
    m_propertyText->setAccessibleName(QStringLiteral("Property Value"));
    Twips::place(m_propertyText, 60, 565, 3000, PanelLayout::valueBoxHeight);
    m_properties = new QTreeWidget(box);
    m_properties->setObjectName(QStringLiteral("lvProperties"));
    m_properties->setAccessibleName(QStringLiteral("Tag Properties"));
    m_properties->setRootIsDecorated(false);
    m_properties->setColumnCount(0);
    m_properties->header()->setVisible(true);
    Twips::place(m_properties, 60, 1575, 3000, 2000);
    return box;
}

QWidget *ToolsPanel::buildTreeTab()
{
    // The buttons keep their design places; the layout pass puts the tree below them.
    QGroupBox *box = frame(QStringLiteral("frameTree"), QStringLiteral("HTML Tree"), this);
    m_refreshTree = new QPushButton(QStringLiteral("Refresh Tree"), box);
    m_refreshTree->setObjectName(QStringLiteral("cmdTreeRefresh"));
    Twips::place(m_refreshTree, 60, 300, 1095, 255);
    m_expandAll = new QCheckBox(QStringLiteral("+/-"), box);
    m_expandAll->setObjectName(QStringLiteral("chkExpandAll"));
    m_expandAll->setAccessibleName(QStringLiteral("Expand All"));
    Twips::place(m_expandAll, 1260, 300, 615, 255);
    m_attributes = new QCheckBox(QStringLiteral("Attributes"), box);
    m_attributes->setObjectName(QStringLiteral("chkAttributes"));
    Twips::place(m_attributes, 1920, 300, 1035, 255);
    m_domTree = new QTreeView(box);
    m_domTree->setObjectName(QStringLiteral("tvDomTree"));
    m_domTree->setAccessibleName(QStringLiteral("HTML Tree"));
    m_domTree->setHeaderHidden(true);
    Twips::place(m_domTree, 60, 665, 3000, 3000);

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

void ToolsPanel::addFilterPatterns(const QStringList &patterns) { m_files->addFilterPatterns(patterns); }

void ToolsPanel::addPropertyColumns(const QStringList &headers)
{
    m_properties->setColumnCount(headers.size());
    m_properties->setHeaderLabels(headers);
}

bool ToolsPanel::restoreTab(int tab)
{
    if (tab < 0 || tab >= m_tabs->count())
        return false;
    m_restoringTab = true;
    m_tabs->setCurrentIndex(tab);
    m_restoringTab = false;
    return true;
}

void ToolsPanel::tabChanged(int tab)
{
    if (tab >= 0 && tab < m_frames.size())
        for (int i = 0; i < m_frames.size(); ++i)
            m_frames[i]->setVisible(i == tab);
    layOut();
    if (!m_restoringTab && tab >= 0)
        Setting::RightPanTab.write(tab);
}

bool ToolsPanel::setEdge(int edge)
{
    static const Qt::DockWidgetArea areas[] = {Qt::NoDockWidgetArea, Qt::TopDockWidgetArea,
                                               Qt::BottomDockWidgetArea, Qt::LeftDockWidgetArea,
                                               Qt::RightDockWidgetArea};
    if (edge < TopEdge || edge > RightEdge)
        return false;
    m_edge = edge;
    if (auto *window = qobject_cast<QMainWindow *>(parentWidget())) {
        const bool hidden = isHidden();
        window->addDockWidget(areas[edge], this);
        setHidden(hidden);
    }
    applyExtent();
    return true;
}

void ToolsPanel::switchSide()
{
    if (m_splitter)
        m_splitter->detach();
    setEdge(m_edge >= RightEdge ? LeftEdge : m_edge + 1);
    update();
    attachSplitter();
    Setting::RightPanAlign.write(m_edge);
}

bool ToolsPanel::setWidthTwips(int twips)
{
    if (twips < 0)
        return false;
    m_widthTwips = twips;
    applyExtent();
    return true;
}

void ToolsPanel::setExtentByUser(int pixels)
{
    if (m_edge == TopEdge || m_edge == BottomEdge)
        m_heightTwips = Twips::fromPixelsY(pixels, this);
    else
        m_widthTwips = Twips::fromPixelsX(pixels, this);
    applyExtent();
}

void ToolsPanel::applyExtent()
{
    // The panel holds its extent across its edge whatever the main window does, so only the
    // user's dragging changes it; it fits inside the main window, leaving the document area
    // the splitter's strip.
    const auto *window = qobject_cast<QMainWindow *>(parentWidget());
    const bool across = m_edge == TopEdge || m_edge == BottomEdge;
    int pixels = across ? Twips::toPixelsY(m_heightTwips, this) : Twips::toPixelsX(m_widthTwips, this);
    int largest = PanelSplitter::maxSize;
    if (window)
        largest = (across ? window->height() : window->width()) - PanelSplitter::splitSize;
    pixels = std::max(PanelSplitter::minSize, std::min(pixels, largest));
    if (across) {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
        setFixedHeight(pixels);
    } else {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        setFixedWidth(pixels);
    }
}

void ToolsPanel::attachSplitter()
{
    if (!m_splitter)
        m_splitter = new PanelSplitter(this);
    m_splitter->attach(this);
}

bool ToolsPanel::eventFilter(QObject *watched, QEvent *event)
{
    const bool surfaceChanged =
        watched == m_surface && (event->type() == QEvent::Resize || event->type() == QEvent::Show);
    if (surfaceChanged || (event->type() == QEvent::Resize && watched == m_tabs->currentWidget()))
        layOut();
    return QDockWidget::eventFilter(watched, event);
}

namespace {

QRect twipsOf(const QRect &pixels, const QWidget *on)
{
    return QRect(Twips::fromPixelsX(pixels.x(), on), Twips::fromPixelsY(pixels.y(), on),
                 Twips::fromPixelsX(pixels.width(), on), Twips::fromPixelsY(pixels.height(), on));
}

QRect pixelsOf(const QRect &twips, const QWidget *on)
{
    return QRect(Twips::toPixelsX(twips.x(), on), Twips::toPixelsY(twips.y(), on),
                 Twips::toPixelsX(twips.width(), on), Twips::toPixelsY(twips.height(), on));
}

} // namespace

void ToolsPanel::layOut()
{
    // Moving the controls resizes the tab control's pages, which asks for another pass; it runs
    // once this one is done.
    if (m_layingOut) {
        m_layOutAgain = true;
        return;
    }
    m_layingOut = true;
    for (int pass = 0; pass < 3; ++pass) {
        m_layOutAgain = false;
        const int tab = m_tabs->currentIndex();
        QWidget *frame = m_frames.value(tab);
        // The tabs are placed in the panel's coordinates and lie on the surface below the
        // title; the frame is placed in the tab control's coordinates and lies in its page.
        const QPoint surfaceOffset = m_surface->mapTo(this, QPoint(0, 0));
        const QPoint pageOffset = frame ? frame->parentWidget()->mapTo(m_tabs, QPoint(0, 0)) : QPoint();
        PanelLayout::Places before;
        before.title = twipsOf(m_title->geometry(), this);
        before.closeButton = twipsOf(m_title->closeButton()->geometry(), this);
        before.sideButton = twipsOf(m_title->sideSwitchButton()->geometry(), this);
        before.tabs = twipsOf(m_tabs->geometry().translated(surfaceOffset), this);
        if (frame)
            before.frame = twipsOf(frame->geometry().translated(pageOffset), this);
        before.drives = twipsOf(m_files->drives()->geometry(), this);
        before.folders = twipsOf(m_files->folders()->geometry(), this);
        before.filter = twipsOf(m_files->filter()->geometry(), this);
        before.files = twipsOf(m_files->files()->geometry(), this);
        before.propertyLabel = twipsOf(m_propertyName->geometry(), this);
        before.propertyText = twipsOf(m_propertyText->geometry(), this);
        before.propertyList = twipsOf(m_properties->geometry(), this);
        before.treeRefresh = twipsOf(m_refreshTree->geometry(), this);
        before.tree = twipsOf(m_domTree->geometry(), this);

        const QSize panel(Twips::fromPixelsX(width(), this), Twips::fromPixelsY(height(), this));
        const PanelLayout::Places after = PanelLayout::place(panel, tab, before);
        const auto put = [this](QWidget *widget, const QRect &from, const QRect &to,
                                const QPoint &offset = QPoint()) {
            if (to != from)
                widget->setGeometry(pixelsOf(to, this).translated(-offset));
        };
        // The title bar itself is where the dock keeps it: across the top, at its own height.
        put(m_title->closeButton(), before.closeButton, after.closeButton);
        put(m_title->sideSwitchButton(), before.sideButton, after.sideButton);
        put(m_tabs, before.tabs, after.tabs, surfaceOffset);
        if (frame)
            put(frame, before.frame, after.frame, pageOffset);
        put(m_files->drives(), before.drives, after.drives);
        put(m_files->folders(), before.folders, after.folders);
        put(m_files->filter(), before.filter, after.filter);
        put(m_files->files(), before.files, after.files);
        put(m_propertyName, before.propertyLabel, after.propertyLabel);
        put(m_propertyText, before.propertyText, after.propertyText);
        put(m_properties, before.propertyList, after.propertyList);
        put(m_domTree, before.tree, after.tree);
        if (!m_layOutAgain)
            break;
    }
    m_layingOut = false;
    m_title->update();
}

} // namespace tesmyr
