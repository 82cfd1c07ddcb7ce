/*
 * Drives real BrowserWindow objects against a local HTTP server and checks caption, address list,
 * toolbar, history and layout. A test opens a window, acts on it by Enter in the address box or by
 * a toolbar action, and then calls waitUntilIdle before it looks at the result, because loads
 * finish in the event loop. The controls are found by object name, so those names are part of what
 * is tested. The server is shared by the tests and its request counts keep growing, while the
 * windows are deleted after each test.
 */
#include "browser/BrowserLayout.h"
#include "browser/BrowserWindow.h"
#include "core/Twips.h"

#include "support/LocalHttpServer.h"
#include "support/TestMain.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>
#include <QWebEngineView>

using tesmyr::BrowserWindow;
using tesmyr::Twips;
using tesmyr::test::LocalHttpServer;

namespace {

// The first load also starts the web engine, which takes a while on a loaded machine.
constexpr int loadTimeout = 30000;
// Has to leave time to see the window at work before the answer comes. stopDuringSlowLoad derives
// its final wait from this value, so the two change together.
constexpr int slowPageDelay = 2500;

// The title becomes the window's caption once the page has loaded. Each page needs a title of its
// own, or waitUntilIdle could not tell one from another.
QByteArray page(const char *title)
{
    return QByteArray("<!DOCTYPE html><html><head><title>") + title + "</title></head><body><p>" +
           title + "</p></body></html>";
}

// Reads the entries from the top down, so an expected list in a test also fixes the order, with
// the latest visit first.
QStringList items(const QComboBox *box)
{
    QStringList result;
    for (int i = 0; i < box->count(); ++i)
        result.append(box->itemText(i));
    return result;
}

} // namespace

class TestBrowserWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void controls();
    void startingAddress_data();
    void startingAddress();
    void workingWhileSlowPageLoads();
    void enterNavigates_data();
    void enterNavigates();
    void choosingEarlierAddressReturnsToIt();
    void backWithoutHistoryDoesNothing_data();
    void backWithoutHistoryDoesNothing();
    void toolBarNavigates();
    void stopDuringSlowLoad();
    void windowsAreIndependent();
    void layoutFollowsResize();

private:
    BrowserWindow *openWindow(const QString &startingAddress);
    static void waitUntilIdle(BrowserWindow *window, const QString &caption);
    static void navigateByEnter(BrowserWindow *window, const QString &address);
    static void click(BrowserWindow *window, const char *key);

    static QComboBox *addressBox(BrowserWindow *window)
    {
        return window->findChild<QComboBox *>(QStringLiteral("cboAddress"));
    }
    static QWebEngineView *view(BrowserWindow *window)
    {
        return window->findChild<QWebEngineView *>(QStringLiteral("brwWebBrowser"));
    }
    static QTimer *timer(BrowserWindow *window)
    {
        return window->findChild<QTimer *>(QStringLiteral("timTimer"));
    }
    QString address(const char *path) const { return m_server.url(QLatin1String(path)).toString(); }

    // One server for the whole run. Its counts include requests from earlier tests, so a test
    // takes the count before it acts and compares with that.
    LocalHttpServer m_server;
    // A window that is closed deletes itself, and its QPointer then turns null. cleanup() can
    // therefore delete what is left here without deleting a window twice.
    QList<QPointer<BrowserWindow>> m_windows;
};

void TestBrowserWindow::initTestCase()
{
    QVERIFY(m_server.isListening());
    m_server.addPage(QStringLiteral("/a.html"), page("Page A"));
    m_server.addPage(QStringLiteral("/b.html"), page("Page B"));
    m_server.addPage(QStringLiteral("/home.html"), page("Home Page"));
    m_server.addPage(QStringLiteral("/search.html"), page("Search Page"));
    m_server.addSlowPage(QStringLiteral("/slow.html"), page("Slow Page"), slowPageDelay);
}

void TestBrowserWindow::cleanup()
{
    for (const QPointer<BrowserWindow> &window : std::as_const(m_windows))
        delete window.data();
    m_windows.clear();
}

// Creates and shows a window that cleanup() will delete. The addresses are set before show(),
// because showing the window is what starts loading the starting address; an empty one loads
// nothing.
BrowserWindow *TestBrowserWindow::openWindow(const QString &startingAddress)
{
    auto *window = new BrowserWindow;
    m_windows.append(window);
    window->setStartingAddress(startingAddress);
    window->setHomeAddress(m_server.url(QStringLiteral("/home.html")));
    window->setSearchAddress(m_server.url(QStringLiteral("/search.html")));
    window->show();
    return window;
}

// Waits for the caption first, because the timer is also inactive when no load has begun and would
// prove nothing by itself. Once the timer has stopped, the caption is compared again, in case it
// changed while the timer was still running.
void TestBrowserWindow::waitUntilIdle(BrowserWindow *window, const QString &caption)
{
    QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), caption, loadTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(!timer(window)->isActive(), loadTimeout);
    QCOMPARE(window->windowTitle(), caption);
}

void TestBrowserWindow::navigateByEnter(BrowserWindow *window, const QString &address)
{
    QComboBox *box = addressBox(window);
    box->setEditText(address);
    QTest::keyClick(box, Qt::Key_Return);
}

void TestBrowserWindow::click(BrowserWindow *window, const char *key)
{
    auto *action = window->findChild<QAction *>(QLatin1String(key));
    // On a missing action QVERIFY2 returns from this function, so trigger() is not reached with a
    // null pointer.
    QVERIFY2(action, key);
    action->trigger();
}

void TestBrowserWindow::controls()
{
    // Held in a QPointer because the end of the test closes the window and waits for the pointer
    // to turn null, which shows that the window was deleted.
    QPointer<BrowserWindow> window = openWindow(QString());
    QVERIFY(window->isWindow());
    QCOMPARE(window->objectName(), QStringLiteral("frmBrowser"));
    QVERIFY(window->windowTitle().isEmpty());

    auto *toolBar = window->findChild<QToolBar *>(QStringLiteral("tbToolBar"));
    QVERIFY(toolBar);
    QStringList keys;
    for (const QAction *action : toolBar->actions()) {
        keys.append(action->objectName());
        QCOMPARE(action->toolTip(), action->objectName());
        // A missing image would still leave an icon object, so the test asks for a pixmap in the
        // size the toolbar uses.
        QVERIFY2(!action->icon().pixmap(toolBar->iconSize()).isNull(),
                 qPrintable(action->objectName()));
    }
    QCOMPARE(keys, (QStringList{"Back", "Forward", "Stop", "Refresh", "Home", "Search"}));
    QCOMPARE(toolBar->iconSize(), QSize(24, 24));

    auto *label = window->findChild<QLabel *>(QStringLiteral("lblAddress"));
    QVERIFY(label);
    QCOMPARE(label->buddy(), addressBox(window));
    QVERIFY(window->findChild<QWidget *>(QStringLiteral("picAddress"))->isAncestorOf(label));

    // Without a starting address nothing loads and the box holds no design-time text.
    QVERIFY(addressBox(window)->currentText().isEmpty());
    QCOMPARE(addressBox(window)->count(), 0);
    QVERIFY(view(window)->url().isEmpty());
    QVERIFY(!timer(window)->isActive());
    QCOMPARE(timer(window)->interval(), 5);

    window->close();
    QTRY_VERIFY(window.isNull());
}

void TestBrowserWindow::startingAddress_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("keptAsTyped");

    QTest::newRow("full address") << address("/a.html") << false;
    // The box offers the address as typed too, after the one the page really has.
    QTest::newRow("without scheme")
        << QStringLiteral("127.0.0.1:%1/a.html").arg(m_server.port()) << true;
}

void TestBrowserWindow::startingAddress()
{
    QFETCH(QString, typed);
    QFETCH(bool, keptAsTyped);

    const int requestsBefore = m_server.requestCount(QStringLiteral("/a.html"));
    // Built by hand and not with openWindow, which would show the window at once and leave no
    // moment to check that nothing is requested before that.
    auto *window = new BrowserWindow;
    m_windows.append(window);
    window->setStartingAddress(typed);
    QCOMPARE(window->startingAddress(), typed);
    // Opening waits for the window to be shown.
    QTest::qWait(100);
    QVERIFY(view(window)->url().isEmpty());
    QCOMPARE(m_server.requestCount(QStringLiteral("/a.html")), requestsBefore);
    window->show();

    waitUntilIdle(window, QStringLiteral("Page A"));
    QCOMPARE(view(window)->url().toString(), address("/a.html"));
    QCOMPARE(addressBox(window)->currentText(), address("/a.html"));
    // A full address gives one entry. An address typed without a scheme gives two: the page's real
    // URL on top and the typed text under it.
    QStringList expected{address("/a.html")};
    if (keptAsTyped)
        expected.append(typed);
    QCOMPARE(items(addressBox(window)), expected);
}

void TestBrowserWindow::workingWhileSlowPageLoads()
{
    BrowserWindow *window = openWindow(address("/slow.html"));
    QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Working..."), loadTimeout);
    QVERIFY(timer(window)->isActive());
    waitUntilIdle(window, QStringLiteral("Slow Page"));
}

void TestBrowserWindow::enterNavigates_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("onLineEdit");

    QTest::newRow("full address") << address("/b.html") << false;
    QTest::newRow("without scheme")
        << QStringLiteral("127.0.0.1:%1/b.html").arg(m_server.port()) << false;
    QTest::newRow("key sent to the line edit") << address("/b.html") << true;
}

void TestBrowserWindow::enterNavigates()
{
    QFETCH(QString, typed);
    QFETCH(bool, onLineEdit);

    BrowserWindow *window = openWindow(address("/a.html"));
    waitUntilIdle(window, QStringLiteral("Page A"));
    QComboBox *box = addressBox(window);
    // Created after the first page is done, so it counts just the loads that Enter causes. The
    // count of 1 at the end shows that one key press does not navigate twice, whether the box or
    // its line edit receives it.
    QSignalSpy starts(view(window), &QWebEngineView::loadStarted);

    box->setEditText(typed);
    QTest::keyClick(onLineEdit ? static_cast<QWidget *>(box->lineEdit()) : box, Qt::Key_Return);
    // Typing alone does not add to the list; the visit does once it completes.
    QCOMPARE(items(box), QStringList{address("/a.html")});

    waitUntilIdle(window, QStringLiteral("Page B"));
    QCOMPARE(items(box), (QStringList{address("/b.html"), address("/a.html")}));
    QCOMPARE(box->currentText(), address("/b.html"));
    QCOMPARE(starts.count(), 1);
}

void TestBrowserWindow::choosingEarlierAddressReturnsToIt()
{
    BrowserWindow *window = openWindow(address("/a.html"));
    waitUntilIdle(window, QStringLiteral("Page A"));
    navigateByEnter(window, address("/b.html"));
    waitUntilIdle(window, QStringLiteral("Page B"));

    // Pick the second entry from the open list, as a user would.
    QComboBox *box = addressBox(window);
    box->setFocus();
    box->showPopup();
    // The keys go to the list's own view, so it has to be visible first. The list holds /b.html
    // and then /a.html, and one Down moves from the top entry to /a.html.
    QTRY_VERIFY(box->view()->isVisible());
    QTest::keyClick(box->view(), Qt::Key_Down);
    QTest::keyClick(box->view(), Qt::Key_Return);

    waitUntilIdle(window, QStringLiteral("Page A"));
    QCOMPARE(view(window)->url().toString(), address("/a.html"));
    // The revisited address moves to the top and is not entered a second time.
    QCOMPARE(items(box), (QStringList{address("/a.html"), address("/b.html")}));
    QCOMPARE(box->currentText(), address("/a.html"));
}

void TestBrowserWindow::backWithoutHistoryDoesNothing_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("caption");

    QTest::newRow("one page open") << address("/a.html") << QStringLiteral("Page A");
    QTest::newRow("nothing open") << QString() << QString();
}

void TestBrowserWindow::backWithoutHistoryDoesNothing()
{
    QFETCH(QString, start);
    QFETCH(QString, caption);

    BrowserWindow *window = openWindow(start);
    if (!start.isEmpty())
        waitUntilIdle(window, caption);
    const QStringList listBefore = items(addressBox(window));
    const QUrl urlBefore = view(window)->url();
    QSignalSpy starts(view(window), &QWebEngineView::loadStarted);

    click(window, "Back");
    QTRY_VERIFY(!timer(window)->isActive());
    // The test is about something that must not happen, so it gives a late load time to show up in
    // the spy before counting.
    QTest::qWait(300);
    QCOMPARE(starts.count(), 0);
    QCOMPARE(window->windowTitle(), caption);
    QCOMPARE(view(window)->url(), urlBefore);
    QCOMPARE(items(addressBox(window)), listBefore);
}

void TestBrowserWindow::toolBarNavigates()
{
    BrowserWindow *window = openWindow(address("/a.html"));
    waitUntilIdle(window, QStringLiteral("Page A"));
    navigateByEnter(window, address("/b.html"));
    waitUntilIdle(window, QStringLiteral("Page B"));

    click(window, "Back");
    waitUntilIdle(window, QStringLiteral("Page A"));
    QCOMPARE(addressBox(window)->currentText(), address("/a.html"));
    click(window, "Forward");
    waitUntilIdle(window, QStringLiteral("Page B"));
    click(window, "Home");
    waitUntilIdle(window, QStringLiteral("Home Page"));
    click(window, "Search");
    waitUntilIdle(window, QStringLiteral("Search Page"));

    const int searchRequests = m_server.requestCount(QStringLiteral("/search.html"));
    // The caption is "Search Page" before and after a refresh, so waitUntilIdle alone could return
    // before the reload has even begun. The spy is set up before the click, and its loadFinished
    // marks the end of the reload.
    QSignalSpy finished(view(window), &QWebEngineView::loadFinished);
    click(window, "Refresh");
    QVERIFY(finished.wait(loadTimeout));
    waitUntilIdle(window, QStringLiteral("Search Page"));
    QCOMPARE(m_server.requestCount(QStringLiteral("/search.html")), searchRequests + 1);

    // /a.html and /b.html were each visited twice, by Enter and by Back or Forward, yet each
    // stands in the list once.
    QCOMPARE(items(addressBox(window)), (QStringList{address("/search.html"), address("/home.html"),
                                                     address("/b.html"), address("/a.html")}));
}

void TestBrowserWindow::stopDuringSlowLoad()
{
    BrowserWindow *window = openWindow(address("/a.html"));
    waitUntilIdle(window, QStringLiteral("Page A"));
    QSignalSpy finished(view(window), &QWebEngineView::loadFinished);
    const int slowRequests = m_server.requestCount(QStringLiteral("/slow.html"));

    navigateByEnter(window, address("/slow.html"));
    // The caption shows that the window is loading, not that the server has been asked. The
    // request count is awaited as well, so that Stop falls into the time in which the answer is
    // held back.
    QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QStringLiteral("Working..."), loadTimeout);
    // Stop while the server is holding the answer back.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.requestCount(QStringLiteral("/slow.html")), slowRequests + 1,
                              loadTimeout);
    click(window, "Stop");
    // Checked without waiting: the timer must be off and the old caption back by the time the Stop
    // action returns.
    QVERIFY(!timer(window)->isActive());
    QCOMPARE(window->windowTitle(), QStringLiteral("Page A"));

    // The stopped load ends without a page; the answer that would have come later never shows.
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, loadTimeout);
    QCOMPARE(finished.first().first().toBool(), false);
    // Outlasts the server's delay, 2500 + 500 = 3000 ms, so an answer that still got through would
    // have changed the caption, the URL or the list by now.
    QTest::qWait(slowPageDelay + 500);
    QCOMPARE(window->windowTitle(), QStringLiteral("Page A"));
    QCOMPARE(view(window)->url().toString(), address("/a.html"));
    QCOMPARE(items(addressBox(window)), QStringList{address("/a.html")});
}

void TestBrowserWindow::windowsAreIndependent()
{
    BrowserWindow *first = openWindow(address("/a.html"));
    BrowserWindow *second = openWindow(address("/b.html"));
    waitUntilIdle(first, QStringLiteral("Page A"));
    waitUntilIdle(second, QStringLiteral("Page B"));

    navigateByEnter(first, address("/home.html"));
    waitUntilIdle(first, QStringLiteral("Home Page"));
    QCOMPARE(items(addressBox(first)), (QStringList{address("/home.html"), address("/a.html")}));
    QCOMPARE(items(addressBox(second)), QStringList{address("/b.html")});
    QCOMPARE(second->windowTitle(), QStringLiteral("Page B"));

    // History is per window too: the second one has nowhere to go back to.
    QSignalSpy secondStarts(view(second), &QWebEngineView::loadStarted);
    // The second window is clicked first. Waiting for the first one's page then gives a wrong load
    // in the second time to reach its spy.
    click(second, "Back");
    click(first, "Back");
    waitUntilIdle(first, QStringLiteral("Page A"));
    QTRY_VERIFY(!timer(second)->isActive());
    QCOMPARE(secondStarts.count(), 0);
    QCOMPARE(second->windowTitle(), QStringLiteral("Page B"));

    // Closing one leaves the other working.
    QPointer<BrowserWindow> closed = first;
    first->close();
    QTRY_VERIFY(closed.isNull());
    navigateByEnter(second, address("/search.html"));
    waitUntilIdle(second, QStringLiteral("Search Page"));
}

void TestBrowserWindow::layoutFollowsResize()
{
    BrowserWindow *window = openWindow(QString());
    QComboBox *box = addressBox(window);
    // The window places the view's frame; the page fills it.
    QWidget *browser = view(window)->parentWidget();
    QCOMPARE(view(window)->size(), browser->size());
    auto *strip = window->findChild<QWidget *>(QStringLiteral("picAddress"));
    // Expected positions are written in twips and converted for this window, so the test does not
    // depend on one screen resolution.
    const auto pxX = [window](int twips) { return Twips::toPixelsX(twips, window); };
    const auto pxY = [window](int twips) { return Twips::toPixelsY(twips, window); };
    const auto twX = [window](int pixels) { return Twips::fromPixelsX(pixels, window); };
    const auto twY = [window](int pixels) { return Twips::fromPixelsY(pixels, window); };

    // Opens at the design size, the address box under its label.
    QCOMPARE(window->size(), QSize(pxX(8685), pxY(6240)));
    QCOMPARE(box->pos(), QPoint(pxX(50), pxY(60 + 255 + 15)));
    QCOMPARE(box->height(), pxY(315));

    window->resize(640, 480);
    QTRY_COMPARE(window->size(), QSize(640, 480));
    // Margins are taken off in twips and the result is converted once, as 100 twips need not be a
    // whole number of pixels. At 96 pixels per inch a pixel is 15 twips: 640 pixels are 9600
    // twips, and 9500 remain for the width.
    const int stripBottom = twY(strip->y()) + 675;
    const QSize fitted(pxX(twX(640) - 100), pxY(twY(480) - stripBottom - 100));
    QCOMPARE(box->width(), fitted.width());
    QCOMPARE(browser->geometry(), QRect(QPoint(pxX(50), pxY(1215)), fitted));

    // Too small for the margins: sizes stay as they were, nothing moves.
    window->resize(4, 4);
    // At 96 pixels per inch 4 pixels are 60 twips, less than the 100 the margins take, so neither
    // a width nor a height is applied.
    QTRY_COMPARE(window->size(), QSize(4, 4));
    QCOMPARE(box->width(), fitted.width());
    QCOMPARE(browser->geometry(), QRect(QPoint(pxX(50), pxY(1215)), fitted));

    // Wide but too short: the widths follow, the height stays.
    window->resize(800, 40);
    // Here 40 pixels are 600 twips at 96 pixels per inch, too few for the bars above the page,
    // while 800 pixels give 12000 - 100 = 11900 twips of width.
    QTRY_COMPARE(window->size(), QSize(800, 40));
    QCOMPARE(box->width(), pxX(twX(800) - 100));
    QCOMPARE(browser->size(), QSize(pxX(twX(800) - 100), fitted.height()));
}

TESMYR_TEST_MAIN(TestBrowserWindow)
#include "tst_browserwindow.moc"
