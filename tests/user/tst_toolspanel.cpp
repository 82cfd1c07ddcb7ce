#include "app/MainWindow.h"
#include "core/Twips.h"
#include "documents/DocumentRegistry.h"
#include "support/RealInput.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"
#include "tools_panel/FileBrowser.h"
#include "tools_panel/FileList.h"
#include "tools_panel/PanelSplitter.h"
#include "tools_panel/ToolsPanel.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QSettings>
#include <QTemporaryDir>

using namespace tesmyr;
using namespace tesmyr::test;

// The tools panel under a user's mouse, in a real window.
class TestToolsPanelByHand : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> m_window;

    ToolsPanel *panel() const { return m_window->toolsPanel(); }
    // A point at `x` pixels into the panel from its left edge, half way down, in the main
    // window's coordinates (which stay put while the panel's edge moves).
    QPoint intoPanel(int x) const
    {
        return panel()->mapTo(m_window.get(), QPoint(x, panel()->height() / 2));
    }

private slots:
    void initTestCase()
    {
        const QString reason = RealInput::unavailableReason();
        if (!reason.isEmpty())
            QSKIP(qPrintable(reason));
    }

    void init()
    {
        m_window = startedWindowOnScreen(QRect(40, 40, 1200, 800));
        QVERIFY(m_window);
    }

    void cleanup() { m_window.reset(); }

    // Only the strip along the inner edge takes the mouse; dragging it widens the panel by
    // as much, and closing stores the new width.
    void dragTheInnerEdge()
    {
        QWidget *grip = panel()->splitter()->grip();
        const int before = panel()->width();
        // Between the document area and the panel nothing sizes the panel.
        const QPoint gap = intoPanel(-2);
        QVERIFY(RealInput::moveTo(m_window.get(), gap));
        QCOMPARE(QApplication::widgetAt(QCursor::pos()), m_window.get());
        QCOMPARE(m_window->cursor().shape(), Qt::ArrowCursor);
        QVERIFY(RealInput::drag(m_window.get(), gap, gap - QPoint(50, 0)));
        QCOMPARE(panel()->width(), before);

        QVERIFY(RealInput::moveTo(m_window.get(), intoPanel(1)));
        QTRY_COMPARE(QApplication::widgetAt(QCursor::pos()), grip);
        QCOMPARE(grip->cursor().shape(), Qt::SizeHorCursor);

        QVERIFY(RealInput::drag(m_window.get(), intoPanel(1), intoPanel(1) - QPoint(80, 0)));
        QTRY_COMPARE(panel()->width(), before + 80);

        // Just past the strip the mouse is the tab control's.
        const QPoint inside = intoPanel(PanelSplitter::splitSize + 2);
        QVERIFY(RealInput::moveTo(m_window.get(), inside));
        QVERIFY(QApplication::widgetAt(QCursor::pos()) != grip);
        QVERIFY(RealInput::drag(m_window.get(), inside, inside + QPoint(60, 0)));
        QCOMPARE(panel()->width(), before + 80);

        m_window->close();
        QCOMPARE(settingsStore().value("Settings/RightPanWidth").toString(),
                 QString::number(Twips::fromPixelsX(before + 80, panel())));
    }

    // A double-click on a listed file opens it.
    void doubleClickAFile()
    {
        QTemporaryDir dir;
        QVERIFY(
            writeFile(dir.filePath("clicked.html"), "<html><body><p>By hand</p></body></html>"));
        FileBrowser *browser = panel()->fileBrowser();
        QVERIFY(browser->setFolder(dir.path()));
        FileList *list = browser->files();
        QCOMPARE(list->count(), 1);
        const QPoint at = list->visualItemRect(list->item(0)).center();
        QVERIFY(RealInput::doubleClick(list->viewport(), at));
        QTRY_COMPARE(m_window->registry()->count(), 2);
        QCOMPARE(m_window->registry()->file(2), dir.filePath("clicked.html"));
    }
};

TESMYR_TEST_MAIN(TestToolsPanelByHand)
#include "tst_toolspanel.moc"
