/*
 * Checks how a web address becomes an open document: the address rule and the dialog placement as
 * pure functions over data rows, and the dialog itself through a real main window and a local HTTP
 * server. A window test calls start() first, then reaches the dialog through dialog() or the
 * toolbar, types an address and presses a button. It then reads the outcome from the document
 * registry, the tab bar, the dialog's result and the server's request counts. The window lives for
 * one test only, while the server with its pages and counts is shared by the whole run.
 */
#include "app/CommandToolbar.h"
#include "app/FileCommands.h"
#include "app/MainMenu.h"
#include "app/MainWindow.h"
#include "app/OpenUrlDialog.h"
#include "components/EditCommand.h"
#include "documents/Document.h"
#include "components/HtmlEditor.h"
#include "core/Settings.h"
#include "documents/AddressRule.h"
#include "documents/DialogPlacement.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"
#include "support/LocalHttpServer.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTcpServer>
#include <QTimer>
#include <utility>

using namespace tesmyr;
using namespace tesmyr::test;

// QTest carries column values in a QVariant, so the optional position in centeredPosition_data()
// needs a registered metatype. The macro has to stand outside any namespace and ahead of the first
// use.
Q_DECLARE_METATYPE(std::optional<QPoint>)

namespace {

// A port on this machine where nothing listens.
quint16 closedPort()
{
    QTcpServer probe;
    // Port 0 lets the system choose a free port, so no fixed number can clash with a running
    // service.
    probe.listen(QHostAddress::LocalHost, 0);
    // Read before close(), because a server that no longer listens reports port 0.
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and a slot named with _data feeds
// rows to its partner. start() and dialog() stay outside the slots section so that they are not
// run as tests.
class TestOpenUrl : public QObject
{
    Q_OBJECT
private:
    // Null until start() is called and again after cleanup(), so the purely computational tests
    // run without a window.
    std::unique_ptr<MainWindow> m_window;
    // Created once in initTestCase() and never reset, so pages added by one test and the requests
    // it made are still there in the next.
    std::unique_ptr<test::LocalHttpServer> m_server;

    // Puts up a fresh main window that holds one document after load(). The document counts and
    // numbers in the tests build on that: the next document is number 2. The returned pointer is
    // borrowed and dies in cleanup().
    MainWindow *start()
    {
        m_window = std::make_unique<MainWindow>();
        m_window->resize(900, 700);
        m_window->load();
        m_window->show();
        return m_window.get();
    }

    // Needs start() first, since it dereferences m_window. It uses show() rather than a modal
    // exec(), so the test keeps control and can press the buttons itself. The caller owns the
    // dialog, and as a local variable it is gone before cleanup() destroys the window it points
    // to.
    std::unique_ptr<OpenUrlDialog> dialog()
    {
        auto dialog =
            std::make_unique<OpenUrlDialog>(m_window->registry(), m_window.get(), m_window.get());
        dialog->show();
        return dialog;
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<test::LocalHttpServer>();
        QVERIFY(m_server->isListening());
        m_server->addPage(
            "/page.html",
            "<html><head><title>Served</title></head><body><p>Served words</p></body></html>");
    }

    // Runs after each test and each data row, also when a check failed, because a failing QVERIFY
    // merely returns from the test function. The null test covers the tests that never called
    // start().
    void cleanup()
    {
        if (m_window)
            m_window->close();
        m_window.reset();
    }

    void normalizeAddress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("address");
        QTest::newRow("bare host") << "example.org"
                                   << "http://example.org";
        // Spaces are trimmed at the ends only; the one inside the path stays as typed.
        QTest::newRow("bare host and path") << "  example.org/a b  "
                                            << "http://example.org/a b";
        QTest::newRow("http") << "http://example.org"
                              << "http://example.org";
        // The scheme is recognised whatever its case, but the text is handed back unchanged apart
        // from the trimming.
        QTest::newRow("https in capitals, case kept") << "  HTTPS://Example.ORG/X  "
                                                      << "HTTPS://Example.ORG/X";
        QTest::newRow("ftp") << "ftp://host/file"
                             << "ftp://host/file";
        QTest::newRow("file") << "File:///tmp/a.html"
                              << "File:///tmp/a.html";
        QTest::newRow("gopher") << "gopher://hole"
                                << "gopher://hole";
        // For wais, telnet, mailto and news the colon is enough, with no slashes after it.
        QTest::newRow("wais") << "wais:db"
                              << "wais:db";
        QTest::newRow("telnet") << " telnet:host "
                                << "telnet:host";
        QTest::newRow("mailto") << "MailTo:someone@example.org"
                                << "MailTo:someone@example.org";
        QTest::newRow("news") << "news:comp.lang"
                              << "news:comp.lang";
        QTest::newRow("scheme later in the text") << "example.org/?u=http://x"
                                                  << "http://example.org/?u=http://x";
        // "C:" is not among the known schemes, so a Windows path is treated like a bare host.
        QTest::newRow("drive letter") << "C:\\pages\\a.html"
                                      << "http://C:\\pages\\a.html";
        QTest::newRow("unknown scheme") << "javascript:alert(1)"
                                        << "http://javascript:alert(1)";
        // Unlike "news:", "http:" without its slashes is not taken as a scheme, and the prefix is
        // added in front of it.
        QTest::newRow("scheme without slashes") << "http:example.org"
                                                << "http://http:example.org";
        QTest::newRow("blank") << "   "
                               << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void normalizeAddress()
    {
        QFETCH(QString, typed);
        QFETCH(QString, address);
        QCOMPARE(AddressRule::normalizeAddress(typed), address);
    }

    void centeredPosition_data()
    {
        QTest::addColumn<QPoint>("parent");
        QTest::addColumn<QSize>("inner");
        QTest::addColumn<QSize>("form");
        QTest::addColumn<std::optional<QPoint>>("position");
        // Half the spare room is added to the parent's corner: (9000 - 7875) / 2 = 562 gives x =
        // 1562, and (6000 - 2475) / 2 = 1762 gives y = 2262.
        QTest::newRow("centred") << QPoint(1000, 500) << QSize(9000, 6000) << QSize(7875, 2475)
                                 << std::optional<QPoint>(QPoint(1562, 2262));
        // The halving truncates toward zero, also for a form larger than the parent.
        QTest::newRow("form larger than the parent")
            << QPoint(1000, 1000) << QSize(3000, 2001) << QSize(3005, 2010)
            << std::optional<QPoint>(QPoint(998, 996));
        // A negative coordinate is a valid result: -5000 + 150 = -4850.
        QTest::newRow("left of the screen")
            << QPoint(-5000, 300) << QSize(600, 600) << QSize(300, 300)
            << std::optional<QPoint>(QPoint(-4850, 450));
        // -150 + (600 - 300) / 2 is exactly 0, and a 0 in either coordinate yields no position at
        // all, even though the other one is 250 here.
        QTest::newRow("top comes out 0")
            << QPoint(100, -150) << QSize(600, 600) << QSize(300, 300) << std::optional<QPoint>();
        QTest::newRow("left comes out 0")
            << QPoint(-150, 100) << QSize(600, 600) << QSize(300, 300) << std::optional<QPoint>();
        // 32000 + 1350 = 33350 lies above 32767, the largest signed 16-bit value, so no position
        // is returned.
        QTest::newRow("beyond 16 bits")
            << QPoint(32000, 100) << QSize(3000, 600) << QSize(300, 300) << std::optional<QPoint>();
    }

    void centeredPosition()
    {
        QFETCH(QPoint, parent);
        QFETCH(QSize, inner);
        QFETCH(QSize, form);
        QFETCH(std::optional<QPoint>, position);
        QCOMPARE(DialogPlacement::centeredPosition(parent, inner, form), position);
    }

    // Two screens side by side, 1600 x 1000 and 1280 x 1024; title bars are 30 pixels.
    void reachablePlacement_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("placed");
        QTest::newRow("on the first screen") << QRect(100, 100, 800, 600) << QRect(100, 100, 800, 600);
        QTest::newRow("across both screens") << QRect(1400, 100, 800, 600) << QRect(1400, 100, 800, 600);
        // The frame spans x from -700 to 100, so 100 pixels of its title bar can still be grabbed
        // and it is left alone.
        QTest::newRow("mostly off, title reachable") << QRect(-700, 900, 800, 600) << QRect(-700, 900, 800, 600);
        QTest::newRow("far left and up") << QRect(-6667, -6667, 800, 600) << QRect(0, 0, 800, 600);
        // Moved just far enough to fit the second screen's lower right corner: 1600 + 1280 - 800 =
        // 2080 and 1024 - 600 = 424.
        QTest::newRow("far right and down") << QRect(6667, 6667, 800, 600) << QRect(2080, 424, 800, 600);
        QTest::newRow("title above the top") << QRect(300, -40, 800, 600) << QRect(300, 0, 800, 600);
        // Only 10 pixels show, from x = 0 to 10, which is too little to grab, so the frame moves
        // right while its y stays 200.
        QTest::newRow("just a corner shows") << QRect(-790, 200, 800, 600) << QRect(0, 200, 800, 600);
        // A frame that fits nowhere is also shrunk, here to the full size of the first screen.
        QTest::newRow("larger than any screen") << QRect(-50000, 100, 40000, 30000) << QRect(0, 0, 1600, 1000);
    }

    void reachablePlacement()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, placed);
        const QList<QRect> screens = {QRect(0, 0, 1600, 1000), QRect(1600, 0, 1280, 1024)};
        QCOMPARE(DialogPlacement::reachable(frame, screens, 30), placed);
    }

    // The toolbar button shows the dialog centred over the document area, modal; Cancel
    // opens nothing.
    void downloadButtonShowsTheDialogOverTheMainWindow()
    {
        MainWindow *w = start();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->resize(1000, 700);
        // The document area settles once the docks and toolbars have their sizes.
        QTRY_COMPARE(w->width(), 1000);
        QSize settled;
        // Each retry compares the previous reading with the current one, so two equal readings in
        // a row end the wait. The first cannot match, because a default QSize is -1 by -1.
        QTRY_VERIFY(std::exchange(settled, w->centralWidget()->size()) ==
                    w->centralWidget()->size());
        QString seen;
        QRect dialogFrame, mainFrame;
        QSize inner;
        QTimer timer;
        timer.setInterval(20);
        // The dialog is modal and trigger() does not return until it closes, so the timer has to
        // do the looking and the clicking from inside the dialog's event loop. Geometry is copied
        // out here, while the dialog is still on screen. Once seen is filled, later ticks do
        // nothing.
        connect(&timer, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<OpenUrlDialog *>(QApplication::activeModalWidget());
            if (!dialog || !seen.isEmpty())
                return;
            seen = dialog->objectName() + "|" + dialog->windowTitle() + "|" +
                   dialog->addressBox()->currentText();
            dialogFrame = dialog->frameGeometry();
            mainFrame = w->frameGeometry();
            inner = w->centralWidget()->size();
            dialog->cancelButton()->click();
        });
        timer.start();
        w->toolbar2()->button("Download")->trigger();
        // Nothing follows the last bar because the address box starts out empty.
        QCOMPARE(seen, QString("frmOpenURL|Open URL|"));
        QCOMPARE(w->registry()->count(), 1);
        // Twips round to whole pixels on the way, so a pixel either side is the same place.
        QVERIFY2(qAbs(dialogFrame.x() -
                      (mainFrame.x() + (inner.width() - dialogFrame.width()) / 2)) <= 2,
                 qPrintable(QString("%1 in %2, inner %3")
                                .arg(dialogFrame.x())
                                .arg(mainFrame.x())
                                .arg(inner.width())));
        QVERIFY(qAbs(dialogFrame.y() -
                     (mainFrame.y() + (inner.height() - dialogFrame.height()) / 2)) <= 2);
    }

    void opensAServedPage()
    {
        MainWindow *w = start();
        auto d = dialog();
        const QUrl url = m_server->url("/page.html");
        // A bare address gets "http://".
        d->addressBox()->setEditText(" " + url.authority() + url.path() + " ");
        // click() returns only when the load has ended, which is why the checks below need no
        // waiting.
        d->openButton()->click();
        QVERIFY(!d->isVisible());
        QCOMPARE(d->result(), int(QDialog::Accepted));
        // Null means that any busy cursor set during the load has been taken off again.
        QVERIFY(!QApplication::overrideCursor());
        DocumentRegistry *r = w->registry();
        QCOMPARE(r->count(), 2);
        QCOMPARE(r->file(2), QString("New_Page_2.html"));
        QCOMPARE(r->currentDocument(), 2);
        QCOMPARE(w->filesTabs()->currentIndex(), r->tabIndex(2));
        QVERIFY(r->window(2)->htmlEditor()->documentHtml().contains("Served words"));
        QVERIFY(!r->window(2)->htmlEditor()->browseMode());
        // An absolute count on a shared server: this holds because no earlier test fetches the
        // page. A test that does so must come after this one or count relative to a starting
        // value, as enterOpensOnce() does.
        QCOMPARE(m_server->requestCount("/page.html"), 1);
    }

    void refusedAddressKeepsTheDialogOpen()
    {
        MainWindow *w = start();
        auto d = dialog();
        // A widget reports focus only in the active window, and the hasFocus() check below depends
        // on that.
        d->activateWindow();
        const QString address = QString("http://127.0.0.1:%1/nothing.html").arg(closedPort());
        d->addressBox()->setEditText(address);
        // The message box blocks inside click(), so the click runs within answerMessage(), which
        // answers the box and returns its title and text joined by a bar.
        const QString message = answerMessage([&] { d->openButton()->click(); });
        QCOMPARE(message, Settings::applicationTitle() + "|" + OpenUrlDialog::errorText());
        QVERIFY(d->isVisible());
        QVERIFY(!QApplication::overrideCursor());
        QTRY_VERIFY(d->addressBox()->hasFocus());
        QCOMPARE(d->addressBox()->currentText(), address);
        // The window made before the failure stays.
        QCOMPARE(w->registry()->count(), 2);

        // The user corrects the address and the same dialog opens it.
        d->addressBox()->setEditText(m_server->url("/page.html").toString());
        d->openButton()->click();
        QVERIFY(!d->isVisible());
        // One document from the start, one left by the failed attempt and one for the corrected
        // address.
        QCOMPARE(w->registry()->count(), 3);
        QVERIFY(w->registry()->window(3)->htmlEditor()->documentHtml().contains("Served words"));
    }

    // Refresh never costs work: an edited page from an address keeps its edits and its undo
    // history and is not fetched again; an untouched one is fetched again.
    void refreshKeepsWork()
    {
        MainWindow *w = start();
        auto d = dialog();
        m_server->addPage("/refresh.html", "<html><body><p>alpha beta</p></body></html>");
        d->addressBox()->setEditText(m_server->url("/refresh.html").toString());
        d->openButton()->click();
        HtmlEditor *editor = w->registry()->window(2)->htmlEditor();
        QVERIFY(editor->documentHtml().contains("alpha beta"));
        QAction *refresh = w->toolbarButton("Toolbar3", "Refresh");
        QVERIFY(refresh->isEnabled());

        refresh->trigger();
        // Opening the page was the first request and this refresh is the second.
        QTRY_COMPARE(m_server->requestCount("/refresh.html"), 2);
        // A counted request does not mean the page has arrived; selecting text before the editor
        // is ready could act on content about to be replaced.
        QVERIFY(editor->waitUntilReady());

        // Characters 0 to 5 of "alpha beta" are the word "alpha".
        QVERIFY(editor->selectText(0, 5));
        editor->execCommand(EditCommand::Bold);
        QTRY_VERIFY(editor->documentHtml().contains("<b>alpha</b>"));
        refresh->trigger();
        w->mainMenu()->item("mnuViewRefresh")->trigger();
        // A request that must not happen cannot be waited for, so time is allowed to pass before
        // the count is checked. Both the toolbar button and the menu item are covered.
        QTest::qWait(300);
        QCOMPARE(m_server->requestCount("/refresh.html"), 2);
        QVERIFY(editor->documentHtml().contains("<b>alpha</b>"));
        QVERIFY(w->registry()->current()->isModified());
        editor->execCommand(EditCommand::Undo);
        QTRY_VERIFY(!editor->documentHtml().contains("<b>"));
        // Undone to the start, there is still a step to redo: still not fetched again.
        refresh->trigger();
        QTest::qWait(300);
        QCOMPARE(m_server->requestCount("/refresh.html"), 2);
        editor->execCommand(EditCommand::Redo);
        QTRY_VERIFY(editor->documentHtml().contains("<b>alpha</b>"));

        // A page of the editor's own (a new page, a file) keeps its history too.
        w->registry()->activateTab(w->registry()->tabIndex(1));
        HtmlEditor *own = w->registry()->window(1)->htmlEditor();
        own->pasteHtml("<p>gamma</p>");
        QTRY_VERIFY(own->documentHtml().contains("gamma"));
        refresh->trigger();
        QTest::qWait(300);
        QVERIFY(own->documentHtml().contains("gamma"));
        QVERIFY(EditCommand::isEnabled(own->queryStatus(EditCommand::Undo)));
        own->execCommand(EditCommand::Undo);
        QTRY_VERIFY(!own->documentHtml().contains("gamma"));
    }

    void blankAddressOpensNothing()
    {
        MainWindow *w = start();
        w->loadNewDoc();
        // Going back to document 1 gives the last check its meaning; otherwise the newest tab
        // would already be selected.
        w->registry()->activateTab(0);
        QTRY_COMPARE(w->registry()->currentDocument(), 1);
        auto d = dialog();
        d->addressBox()->setEditText("    ");
        d->openButton()->click();
        QVERIFY(!d->isVisible());
        QCOMPARE(w->registry()->count(), 2);
        // The newest document's tab is selected all the same.
        QCOMPARE(w->filesTabs()->currentIndex(), w->registry()->tabIndex(2));
    }

    // With the newest document closed there is no tab to select, and still nothing failed.
    void blankAddressAfterTheNewestClosed()
    {
        MainWindow *w = start();
        w->loadNewDoc();
        w->registry()->window(2)->close();
        QTRY_COMPARE(w->registry()->count(), 1);
        auto d = dialog();
        d->addressBox()->setEditText("");
        const QString message = answerMessage([&] { d->openButton()->click(); }, QMessageBox::Ok, 300);
        // An empty string means that no message box appeared.
        QCOMPARE(message, QString());
        QVERIFY(!d->isVisible());
        QCOMPARE(d->result(), int(QDialog::Accepted));
    }

    // Cancel, Escape or the close box while the page is on its way: the load stops, the new
    // document goes again, no message, and the page's late answer opens nothing.
    void cancelWhileLoading_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("close box") << "close";
    }

    void cancelWhileLoading()
    {
        QFETCH(QString, how);
        MainWindow *w = start();
        m_server->addSlowPage("/slow.html", "<p>Late words</p>", 1500);
        auto d = dialog();
        d->show();
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        d->addressBox()->setEditText(m_server->url("/slow.html").toString());
        // The user gives up once the new document is there and its page is on its way.
        QTimer poll;
        poll.setInterval(50);
        // openButton()->click() is busy loading until the user gives up, so giving up has to come
        // from a timer. A second document in the registry is the sign that loading has begun. The
        // timer stops itself first, so the dialog is dismissed only once.
        connect(&poll, &QTimer::timeout, d.get(), [&] {
            if (w->registry()->count() < 2)
                return;
            poll.stop();
            if (how == "cancel")
                d->cancelButton()->click();
            else if (how == "escape")
                QTest::keyClick(d->addressBox()->lineEdit(), Qt::Key_Escape);
            else
                d->close();
        });
        poll.start();
        const QString message = answerMessage([&] { d->openButton()->click(); }, QMessageBox::Ok, 300);
        QCOMPARE(message, QString());
        QVERIFY(!d->isVisible());
        QCOMPARE(d->result(), int(QDialog::Rejected));
        QTRY_COMPARE(w->registry()->count(), 1);
        QVERIFY(!QApplication::overrideCursor());
        // Outlasts the 1500 given to the slow page, so the late answer falls within the wait and
        // would show up as an extra document.
        QTest::qWait(1800);
        QCOMPARE(w->registry()->count(), 1);
    }

    void enterOpensOnce()
    {
        MainWindow *w = start();
        auto d = dialog();
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d.get()));
        d->addressBox()->setFocus();
        // Earlier tests have already fetched this page, so the count is taken relative to this
        // value.
        const int before = m_server->requestCount("/page.html");
        QTest::keyClicks(d->addressBox()->lineEdit(), m_server->url("/page.html").toString());
        // In an editable combo box Return can act on the box as well as on the dialog's default
        // button, which is how one key press could open a page twice.
        QTest::keyClick(d->addressBox()->lineEdit(), Qt::Key_Return);
        QTRY_VERIFY(!d->isVisible());
        // Leaves time for an unwanted second opening to show itself before counting.
        QTest::qWait(200);
        QCOMPARE(w->registry()->count(), 2);
        QCOMPARE(m_server->requestCount("/page.html"), before + 1);
        // Nothing typed went into the list.
        QCOMPARE(d->addressBox()->count(), 0);
    }

    void cancelOpensNothing()
    {
        MainWindow *w = start();
        auto d = dialog();
        // A valid, served address, so that Cancel alone accounts for nothing being opened.
        d->addressBox()->setEditText(m_server->url("/page.html").toString());
        d->cancelButton()->click();
        QVERIFY(!d->isVisible());
        QCOMPARE(d->result(), int(QDialog::Rejected));
        QCOMPARE(w->registry()->count(), 1);
    }
};

TESMYR_TEST_MAIN(TestOpenUrl)
#include "tst_openurl.moc"
