#include "app/MainMenu.h"
#include "app/MainWindow.h"
#include "core/Twips.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"
#include "tools_panel/FileBrowser.h"
#include "tools_panel/FileList.h"
#include "tools_panel/PanelLayout.h"
#include "tools_panel/PanelSplitter.h"
#include "tools_panel/PanelTitleBar.h"
#include "tools_panel/ToolsPanel.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QMdiArea>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>

using namespace tesmyr;
using namespace tesmyr::test;

using Places = PanelLayout::Places;
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(tesmyr::PanelLayout::Places)

namespace {

QString stored(const char *key) { return settingsStore().value(QStringLiteral("Settings/") + key).toString(); }

// Places as a design-size panel leaves them, the start of the tiny and short panels' passes.
Places designPlaces()
{
    Places p;
    p.title = QRect(0, 0, 3765, 375);
    p.closeButton = QRect(3435, 15, 255, 255);
    p.sideButton = QRect(3035, 15, 375, 255);
    p.tabs = QRect(50, 425, 3665, 5475);
    p.frame = QRect(50, 425, 3590, 5035);
    p.drives = QRect(55, 426, 3490, 330);
    p.folders = QRect(55, 776, 3490, 2500);
    p.filter = QRect(55, 3296, 3490, 330);
    p.files = QRect(55, 3646, 3490, 1359);
    return p;
}

// The rectangle of the panel, in global pixels.
QRect globalRect(const QWidget *widget) { return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()); }

} // namespace

class TestToolsPanel : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> m_window;

    ToolsPanel *panel() const { return m_window->toolsPanel(); }
    QAction *toolsWindowItem() const { return m_window->mainMenu()->item(QStringLiteral("mnuToolsWindow")); }

    // The main window as the program starts it, from the stored settings, on screen.
    void start(int width = 1000, int height = 700)
    {
        m_window = startedMainWindow();
        m_window->resize(width, height);
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    int px(int twips) const { return Twips::toPixelsX(twips, m_window.get()); }

private slots:
    void init()
    {
        settingsStore().clear();
        settingsStore().sync();
    }

    void cleanup() { m_window.reset(); }

    // The layout pass's arithmetic; a step whose size comes out negative leaves its control,
    // and the later steps go on from where it stays.
    void layoutPass_data()
    {
        QTest::addColumn<QSize>("panel");
        QTest::addColumn<int>("tab");
        QTest::addColumn<Places>("before");
        QTest::addColumn<Places>("expected");

        Places anywhere;
        anywhere.title = QRect(0, 0, 10, 375);
        anywhere.closeButton = QRect(1, 1, 255, 255);
        anywhere.sideButton = QRect(2, 2, 375, 255);
        anywhere.tabs = QRect(3, 3, 30, 30);
        anywhere.frame = QRect(4, 4, 40, 40);
        anywhere.drives = QRect(5, 5, 50, 330);
        anywhere.folders = QRect(6, 6, 60, 60);
        anywhere.filter = QRect(7, 7, 70, 330);
        anywhere.files = QRect(8, 8, 80, 80);
        anywhere.propertyLabel = QRect(9, 300, 100, 255);
        anywhere.propertyText = QRect(10, 10, 100, 100);
        anywhere.propertyList = QRect(11, 11, 110, 110);
        anywhere.treeRefresh = QRect(60, 300, 1095, 255);
        anywhere.tree = QRect(12, 12, 120, 120);
        Places design = designPlaces();
        design.propertyLabel = anywhere.propertyLabel;
        design.propertyText = anywhere.propertyText;
        design.propertyList = anywhere.propertyList;
        design.treeRefresh = anywhere.treeRefresh;
        design.tree = anywhere.tree;
        QTest::newRow("design width") << QSize(3765, 6000) << 0 << anywhere << design;

        // Too narrow for the drive list, folder list and filter box: they keep their places
        // and widths; the file list takes the width's absolute value.
        Places tiny = designPlaces();
        tiny.title.setWidth(240);
        tiny.closeButton.moveLeft(240 - 255 - 75);
        tiny.sideButton.moveLeft(240 - 375 - 255 - 100);
        tiny.tabs.setWidth(140);
        tiny.frame.setWidth(65);
        tiny.files.setWidth(35);
        QTest::newRow("16 pixels wide") << QSize(240, 6000) << 0 << designPlaces() << tiny;

        // The tab control is shorter than its frame's loss: the frame stays, and the controls
        // are placed in the frame as it stays.
        Places shortPanel = designPlaces();
        shortPanel.tabs.setHeight(275);
        QTest::newRow("short panel keeps the frame") << QSize(3765, 800) << 0 << designPlaces() << shortPanel;

        // Shorter than the title and margins: the tab control stays too.
        QTest::newRow("shorter than the title keeps the tabs")
            << QSize(3765, 400) << 0 << designPlaces() << designPlaces();

        // Another tab: its frame is placed, the files tab's controls are left alone.
        Places tree = anywhere;
        tree.title = QRect(0, 0, 3000, 375);
        tree.closeButton.moveTo(3000 - 255 - 75, 15);
        tree.sideButton.moveTo(3000 - 375 - 255 - 100, 15);
        tree.tabs = QRect(50, 425, 2900, 4475);
        tree.frame = QRect(50, 425, 2825, 4035);
        tree.tree = QRect(55, 565, 2775, 3420);
        QTest::newRow("tree tab") << QSize(3000, 5000) << 2 << anywhere << tree;

        // The tag properties tab: the label keeps its top, the value box and the list follow
        // it down the frame.
        Places properties = designPlaces();
        properties.drives = anywhere.drives;
        properties.folders = anywhere.folders;
        properties.filter = anywhere.filter;
        properties.files = anywhere.files;
        properties.treeRefresh = anywhere.treeRefresh;
        properties.tree = anywhere.tree;
        properties.propertyLabel = QRect(55, 300, 100, 255);
        properties.propertyText = QRect(55, 565, 3440, 1000);
        properties.propertyList = QRect(55, 1575, 3440, 3450);
        QTest::newRow("tag properties tab") << QSize(3765, 6000) << 1 << anywhere << properties;

        // Too narrow for them: the value box and the list stay; the label still moves.
        Places narrow = anywhere;
        narrow.title = QRect(0, 0, 240, 375);
        narrow.closeButton.moveTo(240 - 255 - 75, 15);
        narrow.sideButton.moveTo(240 - 375 - 255 - 100, 15);
        narrow.tabs = QRect(50, 425, 140, 5475);
        narrow.frame = QRect(50, 425, 65, 5035);
        narrow.propertyLabel.moveLeft(55);
        QTest::newRow("narrow tag properties tab") << QSize(240, 6000) << 1 << anywhere << narrow;
        Places narrowTree = narrow;
        narrowTree.propertyLabel = anywhere.propertyLabel;
        narrowTree.tree = QRect(55, 565, 15, 4420);
        QTest::newRow("narrow tree tab") << QSize(240, 6000) << 2 << anywhere << narrowTree;

        // The file list's height is an absolute value too.
        Places low = designPlaces();
        low.tabs.setHeight(3475);
        low.frame.setHeight(3035);
        low.files.setHeight(std::abs(3035 - 3646 - 30));
        QTest::newRow("file list below the frame's end") << QSize(3765, 4000) << 0 << designPlaces() << low;
    }

    void layoutPass()
    {
        QFETCH(QSize, panel);
        QFETCH(int, tab);
        QFETCH(Places, before);
        QFETCH(Places, expected);
        const Places p = PanelLayout::place(panel, tab, before);
        QCOMPARE(p.title, expected.title);
        QCOMPARE(p.closeButton, expected.closeButton);
        QCOMPARE(p.sideButton, expected.sideButton);
        QCOMPARE(p.tabs, expected.tabs);
        QCOMPARE(p.frame, expected.frame);
        QCOMPARE(p.drives, expected.drives);
        QCOMPARE(p.folders, expected.folders);
        QCOMPARE(p.filter, expected.filter);
        QCOMPARE(p.files, expected.files);
        QCOMPARE(p.propertyLabel, expected.propertyLabel);
        QCOMPARE(p.propertyText, expected.propertyText);
        QCOMPARE(p.propertyList, expected.propertyList);
        QCOMPARE(p.treeRefresh, expected.treeRefresh);
        QCOMPARE(p.tree, expected.tree);
    }

    // The same in the panel on screen: brought down to the splitter's least width, the panel
    // keeps the drive list, folder list and filter box where they were and still gives the
    // file list a width.
    void tinyPanelKeepsNegativeSizeControls()
    {
        start();
        FileBrowser *files = panel()->fileBrowser();
        QTRY_VERIFY(files->files()->width() > 100);
        const QRect drives = files->drives()->geometry();
        const QRect folders = files->folders()->geometry();
        const QRect filter = files->filter()->geometry();
        const QRect tabs = panel()->tabs()->geometry();

        panel()->setExtentByUser(PanelSplitter::minSize);
        QTRY_COMPARE(panel()->width(), PanelSplitter::minSize);
        QVERIFY(panel()->tabs()->width() < tabs.width());
        QCOMPARE(files->drives()->geometry(), drives);
        QCOMPARE(files->folders()->geometry(), folders);
        QCOMPARE(files->filter()->geometry(), filter);
        const int frameTwips = Twips::fromPixelsX(panel()->width(), panel()) - 2 * PanelLayout::tabsMargin
                               - PanelLayout::frameWidthLoss;
        QVERIFY(frameTwips < 100);
        QCOMPARE(files->files()->width(), px(100 - frameTwips));
        QCOMPARE(files->files()->x(), drives.x());
    }

    // The frame lies in the tab control where the rule puts it, below the tab row, and only
    // the chosen tab's frame shows; the choice is stored.
    void tabChangeShowsItsFrameAndIsStored_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("frame");
        QTest::newRow("tag properties") << 1 << "FrameProperties";
        QTest::newRow("HTML tree") << 2 << "frameTree";
        QTest::newRow("files") << 0 << "FrameFiles";
    }

    void tabChangeShowsItsFrameAndIsStored()
    {
        QFETCH(int, tab);
        QFETCH(QString, frame);
        // Start elsewhere, so that the click changes the tab.
        settingsStore().setValue("Settings/RightPanTab", QString::number((tab + 1) % 3));
        start();
        QTabWidget *tabs = panel()->tabs();
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(tab).center());
        QCOMPARE(tabs->currentIndex(), tab);
        QCOMPARE(stored("RightPanTab"), QString::number(tab));
        for (int other = 0; other < 3; ++other)
            QCOMPARE(panel()->tabFrame(other)->isVisible(), other == tab);
        QWidget *shown = panel()->tabFrame(tab);
        QCOMPARE(shown->objectName(), frame);
        // The tab control starts 50 twips below the title (375 twips) and keeps 50 twips on
        // either side and 100 below; the frame loses 75 of its width and 440 of its height.
        const int panelWidth = Twips::fromPixelsX(panel()->width(), panel());
        const int panelHeight = Twips::fromPixelsY(panel()->height(), panel());
        const QRect inTabs(shown->mapTo(tabs, QPoint(0, 0)), shown->size());
        QCOMPARE(inTabs, QRect(px(50), Twips::toPixelsY(425, tabs), px(panelWidth - 100 - 75),
                               Twips::toPixelsY(panelHeight - 425 - 100 - 440, tabs)));
    }

    // "<>" steps the docking edge: right and left take turns; top goes to bottom, then left.
    // Each step is stored, and the splitter's strip moves to the new inner edge.
    void sideSwitchSteps_data()
    {
        QTest::addColumn<QString>("storedEdge");
        QTest::addColumn<QList<int>>("steps");
        QTest::newRow("right, left, right") << "4" << QList<int>{3, 4};
        QTest::newRow("top, bottom, left") << "1" << QList<int>{2, 3};
    }

    void sideSwitchSteps()
    {
        QFETCH(QString, storedEdge);
        QFETCH(QList<int>, steps);
        settingsStore().setValue("Settings/RightPanAlign", storedEdge);
        settingsStore().setValue("Settings/RightPanWidth", "4500");
        start();
        QCOMPARE(panel()->edge(), storedEdge.toInt());
        const QHash<int, Qt::DockWidgetArea> areas = {{1, Qt::TopDockWidgetArea}, {2, Qt::BottomDockWidgetArea},
                                                      {3, Qt::LeftDockWidgetArea}, {4, Qt::RightDockWidgetArea}};
        for (int edge : steps) {
            QTest::mouseClick(panel()->titleBar()->sideSwitchButton(), Qt::LeftButton);
            QCOMPARE(panel()->edge(), edge);
            QCOMPARE(m_window->dockWidgetArea(panel()), areas.value(edge));
            QCOMPARE(stored("RightPanAlign"), QString::number(edge));
            QCOMPARE(panel()->splitter()->alignMode(), edge);
            QTRY_COMPARE(panel()->splitter()->grip()->geometry(), PanelSplitter::strip(edge, panel()->rect()));
            QVERIFY(panel()->isVisible());
        }
        // A side panel keeps its stored width through the switches.
        QTRY_COMPARE(panel()->width(), px(4500));
        QCOMPARE(panel()->widthTwips(), 4500);
        // The strip lies on the side of the document area.
        const QRect grip = globalRect(panel()->splitter()->grip());
        const QRect documents = globalRect(m_window->mdiArea());
        QVERIFY2(std::abs(grip.left() - documents.right()) < 12 || std::abs(grip.right() - documents.left()) < 12,
                 "the strip is not at the inner edge");
    }

    // "X" hides the panel and clears the check mark; the menu item shows it again; both store
    // the panel's visibility. A hidden panel leaves the whole width to the documents.
    void closeAndReopen()
    {
        start();
        QVERIFY(toolsWindowItem()->isChecked());
        QTest::mouseClick(panel()->titleBar()->closeButton(), Qt::LeftButton);
        QVERIFY(!panel()->isVisible());
        QVERIFY(!toolsWindowItem()->isChecked());
        QCOMPARE(stored("RightPan"), QString("False"));
        QTRY_COMPARE(m_window->mdiArea()->width(), m_window->width());

        toolsWindowItem()->trigger();
        QVERIFY(panel()->isVisible());
        QVERIFY(toolsWindowItem()->isChecked());
        QCOMPARE(stored("RightPan"), QString("True"));
        QTRY_VERIFY(m_window->mdiArea()->width() <= m_window->width() - panel()->width());
    }

    // The title runs from red 30, green 40, blue 0 at the left to blue 171 at the right, at
    // any width.
    void titleGradient_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("narrow") << 40;
        QTest::newRow("design") << 251;
        QTest::newRow("wider than the steps") << 1301;
    }

    void titleGradient()
    {
        QFETCH(int, width);
        PanelTitleBar title;
        title.resize(width, title.height());
        QImage image(title.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        title.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        const int row = title.height() - 1;
        QCOMPARE(QColor(image.pixel(0, row)), QColor(30, 40, 0));
        QCOMPARE(QColor(image.pixel(width - 1, row)), QColor(30, 40, 171));
        int blue = 0;
        for (int x = 0; x < width; ++x) {
            const QColor c(image.pixel(x, row));
            QCOMPARE(c.red(), 30);
            QCOMPARE(c.green(), 40);
            QVERIFY(c.blue() >= blue);
            blue = c.blue();
        }
        QCOMPARE(PanelTitleBar::gradientColor(600), QColor(30, 40, 103));
    }

    // The strip is the 4 pixels along the inner edge, left and top inclusive, right and
    // bottom exclusive.
    void hitTest_data()
    {
        QTest::addColumn<int>("edge");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("code");
        QTest::newRow("right: on the inner edge") << 4 << QPoint(0, 50) << int(PanelSplitter::HitLeft);
        QTest::newRow("right: last strip column") << 4 << QPoint(3, 50) << int(PanelSplitter::HitLeft);
        QTest::newRow("right: past the strip") << 4 << QPoint(4, 50) << 0;
        QTest::newRow("right: the outer edge") << 4 << QPoint(199, 50) << 0;
        QTest::newRow("left: first strip column") << 3 << QPoint(196, 50) << int(PanelSplitter::HitRight);
        QTest::newRow("left: last column") << 3 << QPoint(199, 50) << int(PanelSplitter::HitRight);
        QTest::newRow("left: before the strip") << 3 << QPoint(195, 50) << 0;
        QTest::newRow("left: the outer edge") << 3 << QPoint(0, 50) << 0;
        QTest::newRow("top: bottom rows") << 1 << QPoint(10, 296) << int(PanelSplitter::HitBottom);
        QTest::newRow("top: above the strip") << 1 << QPoint(10, 295) << 0;
        QTest::newRow("bottom: top rows") << 2 << QPoint(10, 3) << int(PanelSplitter::HitTop);
        QTest::newRow("bottom: below the strip") << 2 << QPoint(10, 4) << 0;
        QTest::newRow("no edge") << 0 << QPoint(0, 0) << 0;
        QTest::newRow("outside the panel") << 4 << QPoint(-1, 50) << 0;
    }

    void hitTest()
    {
        QFETCH(int, edge);
        QFETCH(QPoint, point);
        QFETCH(int, code);
        QCOMPARE(int(PanelSplitter::hitTest(edge, QRect(0, 0, 200, 300), point)), code);
    }

    // Proposed extents while the inner edge is dragged: never below 16 pixels, and never so
    // large that the document area keeps less than 4; the docked edge stays.
    void clampProposedSizes_data()
    {
        QTest::addColumn<int>("edge");
        QTest::addColumn<int>("proposed");
        QTest::addColumn<std::optional<int>>("documents");
        QTest::addColumn<int>("expected");
        const std::optional<int> none;
        // The panel now has 200 pixels; the document area beside it 100.
        for (int edge : {1, 2, 3, 4}) {
            const QByteArray name = QByteArray("edge ") + QByteArray::number(edge) + ": ";
            QTest::newRow(name + "wider") << edge << 250 << std::optional<int>(100) << 250;
            QTest::newRow(name + "narrower") << edge << 120 << std::optional<int>(100) << 120;
            QTest::newRow(name + "at the least") << edge << 16 << std::optional<int>(100) << 16;
            QTest::newRow(name + "below the least") << edge << 15 << std::optional<int>(100) << 16;
            QTest::newRow(name + "turned over") << edge << -30 << std::optional<int>(100) << 16;
            QTest::newRow(name + "documents keep 4") << edge << 296 << std::optional<int>(100) << 296;
            QTest::newRow(name + "documents would keep 3") << edge << 297 << std::optional<int>(100) << 200;
            QTest::newRow(name + "no document area") << edge << 900 << none << 900;
            QTest::newRow(name + "documents already squeezed, narrowing")
                << edge << 190 << std::optional<int>(2) << 190;
        }
        QTest::newRow("no edge: as proposed") << 0 << 5 << std::optional<int>(1) << 5;
    }

    void clampProposedSizes()
    {
        QFETCH(int, edge);
        QFETCH(int, proposed);
        QFETCH(std::optional<int>, documents);
        QFETCH(int, expected);
        // Screen rectangles of a panel docked at `edge`, its docked side fixed at 1000.
        const auto docked = [edge](int extent) {
            switch (edge) {
            case 1:
                return QRect(QPoint(0, 1000), QSize(500, extent));
            case 2:
                return QRect(QPoint(0, 1000 - extent), QSize(500, extent));
            case 3:
                return QRect(QPoint(1000, 0), QSize(extent, 500));
            default:
                return QRect(QPoint(1000 - extent, 0), QSize(extent, 500));
            }
        };
        const auto edges = [](const QRect &r) {
            return QList<int>{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
        };
        QRect proposedRect = docked(proposed);
        const QRect result = PanelSplitter::clamp(edge, proposedRect, docked(200), documents);
        QCOMPARE(edges(result), edges(edge == 0 ? proposedRect : docked(expected)));
    }

    // Dragging the strip on screen sizes the panel within the same rules, and what the user
    // set is what closing stores.
    void draggingTheInnerEdge()
    {
        start();
        QWidget *grip = panel()->splitter()->grip();
        QVERIFY(grip && grip->isVisible());
        QCOMPARE(grip->cursor().shape(), Qt::SizeHorCursor);
        QCOMPARE(panel()->childAt(1, panel()->height() / 2), grip);
        QVERIFY(panel()->childAt(PanelSplitter::splitSize, panel()->height() / 2) != grip);
        const int before = panel()->width();
        const QPoint at(1, grip->height() / 2);

        QTest::mousePress(grip, Qt::LeftButton, {}, at);
        QTest::mouseMove(grip, at - QPoint(60, 0));
        QTest::mouseRelease(grip, Qt::LeftButton, {}, at - QPoint(60, 0));
        QTRY_COMPARE(panel()->width(), before + 60);
        QCOMPARE(panel()->widthTwips(), Twips::fromPixelsX(before + 60, panel()));

        // Far past the window's left edge: the document area keeps at least the strip.
        QTest::mousePress(grip, Qt::LeftButton, {}, at);
        QTest::mouseMove(grip, at - QPoint(2000, 0));
        QTest::mouseRelease(grip, Qt::LeftButton, {}, at - QPoint(2000, 0));
        QTest::qWait(50);
        QVERIFY(m_window->mdiArea()->width() >= PanelSplitter::splitSize);
        QCOMPARE(panel()->width(), before + 60);

        // Far past the right edge: the panel keeps its least width.
        QTest::mousePress(grip, Qt::LeftButton, {}, at);
        QTest::mouseMove(grip, at + QPoint(2000, 0));
        QTest::mouseRelease(grip, Qt::LeftButton, {}, at + QPoint(2000, 0));
        QTRY_COMPARE(panel()->width(), PanelSplitter::minSize);
        const int twips = panel()->widthTwips();
        m_window->close();
        QCOMPARE(stored("RightPanWidth"), QString::number(twips));
    }

    // The stored width, edge and tab come back at start-up, and closing writes the width back
    // as it was stored when the user did not change it (whatever whole pixels it showed as).
    void storedPanelLayoutRoundTrips_data()
    {
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("edge");
        QTest::addColumn<QString>("tab");
        QTest::newRow("6000 twips on the right, tree") << "6000" << "4" << "2";
        QTest::newRow("3700 twips, between two pixels, left") << "3700" << "3" << "1";
        QTest::newRow("4321 twips, files") << "4321" << "4" << "0";
        // Texts that the program would not write itself: any write would show.
        QTest::newRow("edge and tab as written by hand") << "3700" << "03" << "01";
    }

    void storedPanelLayoutRoundTrips()
    {
        QFETCH(QString, width);
        QFETCH(QString, edge);
        QFETCH(QString, tab);
        QSettings &s = settingsStore();
        s.setValue("Settings/RightPanWidth", width);
        s.setValue("Settings/RightPanAlign", edge);
        s.setValue("Settings/RightPanTab", tab);
        start(1100, 700);
        QTRY_COMPARE(panel()->width(), px(width.toInt()));
        QCOMPARE(panel()->edge(), edge.toInt());
        QCOMPARE(panel()->tabs()->currentIndex(), tab.toInt());
        // Resizing the main window leaves the panel as it is.
        m_window->resize(900, 650);
        QTRY_COMPARE(m_window->width(), 900);
        QCOMPARE(panel()->width(), px(width.toInt()));
        m_window->close();
        QCOMPARE(stored("RightPanWidth"), width);
        QCOMPARE(stored("RightPanAlign"), edge);
        QCOMPARE(stored("RightPanTab"), tab);
    }

    // A stored width the panel cannot show leaves it where the user can still reach and drag
    // it, and stays stored as it was.
    void unshowableWidthsStayReachable_data()
    {
        QTest::addColumn<QString>("width");
        QTest::newRow("none") << "0";
        QTest::newRow("wider than any screen") << "900000";
    }

    void unshowableWidthsStayReachable()
    {
        QFETCH(QString, width);
        settingsStore().setValue("Settings/RightPanWidth", width);
        start(900, 650);
        // The main window does not grow for the panel.
        QTRY_COMPARE(m_window->width(), 900);
        QTRY_VERIFY(panel()->width() >= PanelSplitter::minSize);
        QVERIFY(panel()->width() <= m_window->width() - PanelSplitter::splitSize);
        QVERIFY(panel()->splitter()->grip()->isVisible());
        m_window->close();
        QCOMPARE(stored("RightPanWidth"), width);
    }
};

TESMYR_TEST_MAIN(TestToolsPanel)
#include "tst_toolspanel.moc"
