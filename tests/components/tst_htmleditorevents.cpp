/*
 * Drives one shared HtmlEditor with synthetic mouse, keyboard and clipboard input and with page
 * loads, then checks its signals, its document text and the requests a local HTTP server has
 * counted. Tests load their own page first and create most signal spies after that, so the load's
 * own signals stay out of the counts. Answers from the page can arrive late, so an expected change
 * is polled for with the QTRY macros, while the absence of one is checked only after a wait.
 * Because the editor outlives the single test, its modes are put back after each run, and counters
 * that keep growing are compared with a value taken beforehand.
 */
#include "components/EditCommand.h"
#include "components/HtmlEditor.h"
#include "support/LocalHttpServer.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QImage>
#include <QJsonObject>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

using namespace tesmyr;
using namespace tesmyr::test;

namespace {
// Pages here start at the view's corner, so points in the view are points in the page.
QString page(const QString &body) { return pageHtml(body, QStringLiteral("style=\"margin:0\"")); }
} // namespace
using tesmyr::test::LocalHttpServer;
namespace C = tesmyr::EditCommand;

namespace {

// The body with the non-breaking spaces the engine puts next to edits read as spaces.
QString visibleBody(const QString &html)
{
    // Either placement of the entity gives the same string: "hello&nbsp; world" and "hello
    // &nbsp;world" both become "hello  world", so a test need not know which of two spaces the
    // engine converted.
    return bodyOf(html).replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
}

// The clipboard's content; an empty stand-in when the platform has none at all.
const QMimeData &clipboardData()
{
    // Static, because the function returns a reference and a local object would be gone by the
    // time the caller reads it.
    static const QMimeData none;
    // Fetched anew on each call: the clipboard owns this object and may replace it when its
    // content changes. Callers therefore call again instead of keeping the reference, and each
    // retry of a QTRY macro sees the current content.
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    return data ? *data : none;
}

// Encodes a plain image in memory. Its size is what counts: loadUrlFromAServer serves it at 9 by 4
// and later expects a selected control of exactly that size.
QByteArray pngBytes(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so it is filled before it is encoded.
    image.fill(Qt::blue);
    QByteArray bytes;
    // The buffer writes straight into the byte array, so the array is declared first and outlives
    // it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and runs a test once for each row
// its function ending in _data adds. The helpers in the plain private section are not slots, so
// they are not taken for tests.
class TestHtmlEditorEvents : public QObject
{
    Q_OBJECT
private:
    // Made once in initTestCase and used by all tests, so whatever a test leaves set is still
    // there for the next one unless cleanup resets it.
    HtmlEditor *m_editor = nullptr;
    // Owned by this object through its QObject parent, so it needs no delete and is still there
    // when cleanupTestCase destroys the editor.
    LocalHttpServer *m_server = nullptr;

    // Synthetic events go to the widget that holds the keyboard focus on the view's behalf, not to
    // the view itself. It is looked up on each call, so a proxy that was exchanged in the meantime
    // is not used.
    QWidget *target() const { return m_editor->view()->focusProxy(); }

    // Sets the page and returns once the editor is ready. A failing check leaves this helper only:
    // the calling test runs on, already marked as failed.
    void load(const QString &html)
    {
        // The spy has to exist before the page is set, or a completion signalled early would be
        // missed and the count of exactly one would mean nothing.
        QSignalSpy complete(m_editor, &HtmlEditor::documentComplete);
        m_editor->setDocumentHtml(html);
        // The editor must count as busy as soon as the call returns; otherwise the wait below
        // could end at once, before the new page is there.
        QVERIFY(m_editor->isBusy());
        QVERIFY(m_editor->waitUntilReady(30000));
        QCOMPARE(complete.count(), 1);
    }

    // Lets the page and the channel deliver whatever is still under way.
    void settle()
    {
        // The text read here is dropped; both reads are made for the exchange with the page. The
        // wait between them runs the event loop, so signals queued in those 200 ms reach the spies
        // before a test looks at its counts.
        m_editor->documentHtml();
        QTest::qWait(200);
        m_editor->documentHtml();
    }

    // Calls `handle` with the popup menu as soon as one shows. Gives up after a while, so a
    // menu that never comes fails the test's own checks instead of hanging it.
    void whenMenuShows(const std::function<void(QMenu *)> &handle)
    {
        // A timer also fires inside a nested event loop, so the handler is reached even while
        // showing the menu keeps the code that caused it from returning.
        auto *poll = new QTimer(this);
        auto deadline = QDeadlineTimer(10000);
        // The captures are copies because this function returns long before the first tick.
        connect(poll, &QTimer::timeout, this, [poll, deadline, handle] {
            // The cast gives null both when no popup is open and when the open one is not a QMenu,
            // so polling goes on past other popups.
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu && !deadline.hasExpired())
                return;
            // Stopped before the handler runs: the handler sends key events, and a further tick
            // during them would call it a second time for the same menu.
            poll->stop();
            poll->deleteLater();
            // When the time ran out there is no menu and the handler is skipped, so the flags it
            // would have set keep their first values.
            if (menu)
                handle(menu);
        });
        poll->start(20);
    }

private slots:
    void initTestCase()
    {
        m_server = new LocalHttpServer(this);
        // A check that fails in this function keeps Qt Test from running the tests at all, so they
        // can rely on a listening server and an existing editor.
        QVERIFY(m_server->isListening());
        m_editor = newShownEditor();
        QVERIFY(m_editor);
    }

    // The pointer starts as null, so this does no harm when the set-up ended before the editor was
    // made.
    void cleanupTestCase() { delete m_editor; }

    // Runs after every test and every data row, also after a failed one. Without it, browse mode
    // left on by one row would change how the next page reacts to clicks and keys. The document
    // itself stays, since the next test sets its own.
    void cleanup()
    {
        m_editor->setBrowseMode(false);
        m_editor->setShowBorders(false);
        m_editor->setShowDetails(false);
    }

    // --- Hostile pages ----------------------------------------------------------------------

    // A page that names other documents to show inside it, or things to fetch ahead, gets
    // none of them fetched in the editor; its pictures and style sheets load as usual. The
    // markup stays as it was.
    void embeddedContentFetchesNothing()
    {
        // The served content is a dummy, even for the picture and the style sheet: this test looks
        // only at how often each path was asked for.
        for (const char *path : {"/frame.html", "/object.html", "/embed.swf", "/ahead.html", "/pic.png", "/style.css",
                                 "/media.mp4", "/ping"})
            m_server->addPage(QString::fromLatin1(path), "x", "text/plain");
        const auto at = [this](const char *path) { return m_server->url(QString::fromLatin1(path)).toString(); };
        // The link shares its address with the frame, so a request for /frame.html would show up
        // whichever of the two caused it. The ping address belongs to the link, which this test
        // does not click.
        const QString body = QStringLiteral("<iframe src=\"%1\"></iframe><object data=\"%2\"></object>"
                                            "<embed src=\"%3\"><img src=\"%4\"><video src=\"%5\"></video>"
                                            "<a href=\"%6\" ping=\"%7\">a</a>")
                                 .arg(at("/frame.html"), at("/object.html"), at("/embed.swf"), at("/pic.png"),
                                      at("/media.mp4"), at("/frame.html"), at("/ping"));
        // The form of arg with several arguments fills all places in one pass, so a percent sign
        // inside the inserted body is not mistaken for another place.
        const QString html = QStringLiteral("<html><head><link rel=\"prefetch\" href=\"%1\">"
                                            "<link rel=\"stylesheet\" href=\"%2\"></head><body>%3</body></html>")
                                 .arg(at("/ahead.html"), at("/style.css"), body);
        load(html);
        // The two allowed requests are awaited first. They show that the page is up and fetching,
        // without which the zero counts below would also hold for a page that never got that far.
        QTRY_COMPARE(m_server->requestCount(QStringLiteral("/pic.png")), 1);
        QTRY_COMPARE(m_server->requestCount(QStringLiteral("/style.css")), 1);
        // A request that must not happen gives nothing to wait for, so half a second is allowed
        // for a late one before counting.
        QTest::qWait(500);
        for (const char *path : {"/frame.html", "/object.html", "/embed.swf", "/ahead.html", "/media.mp4", "/ping"})
            QVERIFY2(m_server->requestCount(QString::fromLatin1(path)) == 0, path);
        QVERIFY(bodyOf(m_editor->documentHtml()).contains(QStringLiteral("<iframe src=")));
        // The page has no such word in it, so finding it would mean that styling from outside the
        // markup had got into the document's text.
        QVERIFY(!m_editor->documentHtml().contains(QStringLiteral("outline")));
    }

    // The click a picked element gets comes while the pick's request waits for its answer;
    // its handlers, which ask the page in turn, run once that request is done (asked inside
    // its wait, both could go without answers for seconds).
    void clickOfAPickedElementComesAfterThePick()
    {
        // Three thousand paragraphs give the page a lot to go through, which leaves room for the
        // click to arrive while the pick is still waiting.
        QString body;
        for (int i = 0; i < 3000; ++i)
            body += QStringLiteral("<p>paragraph %1 with <b>some</b> words</p>").arg(i);
        load(pageHtml(body + QStringLiteral("<p id=\"target\">picked</p>")));
        const ElementHandle target = ElementHandle::of(findElement(m_editor->elementTree(), {}, QStringLiteral("target")));
        bool picking = false;
        int during = 0, after = 0;
        QString preview;
        // The connection ends with this object. It is declared after the variables the lambda
        // refers to, so it is destroyed before them and no later click can reach them once the
        // test is over.
        QObject context;
        connect(m_editor, &HtmlEditor::clicked, &context, [&] {
            // The flag picks the counter: a click delivered before selectElement returns counts as
            // during, one from a later turn of the event loop as after.
            ++(picking ? during : after);
            // Asks the page from inside the handler, which is the case at stake: the answer is
            // compared below, so an empty or late one fails the test.
            preview = m_editor->caretElementHtml(100);
        });
        picking = true;
        QVERIFY(m_editor->selectElement(target));
        picking = false;
        // The click is delivered by the event loop after the pick has returned, so it has to be
        // waited for; the count during the pick is final by then.
        QTRY_COMPARE(after, 1);
        QCOMPARE(during, 0);
        QCOMPARE(preview, QStringLiteral("<p id=\"target\">picked</p>"));
    }

    // Keys typed after a frame was clicked or picked from the element tree go into the page,
    // not into the frame's own document, which nobody edits.
    void keysStayOnThePage_data()
    {
        QTest::addColumn<bool>("click");
        QTest::newRow("frame, clicked") << true;
        QTest::newRow("frame, picked") << false;
    }
    void keysStayOnThePage()
    {
        QFETCH(bool, click);
        // At the page's top left corner, so a click lands in it without asking where it is.
        load(pageHtml(QStringLiteral("<iframe src=\"\" width=\"300\" height=\"150\"></iframe><p>after</p>")));
        m_editor->view()->setFocus();
        settle();
        // The counter belongs to the shared editor and may have grown in earlier tests, so only
        // its change during this test is compared.
        const int stalls = m_editor->keyStalls();
        if (click) {
            // The point lies well inside the 300 by 150 frame, even with a small page margin
            // around it.
            QTest::mouseClick(target(), Qt::LeftButton, {}, QPoint(100, 60));
        } else {
            const QJsonObject picked = findElement(m_editor->elementTree(), QStringLiteral("IFRAME"));
            QVERIFY(!picked.isEmpty());
            QVERIFY(m_editor->selectElement(ElementHandle::of(picked)));
        }
        settle();
        // The selection moves on, as a request moves it; the focus stays where it was put.
        m_editor->execCommand(C::SelectAll);
        // The place of the word in the selected text serves as the offset for selectText. Adding 2
        // puts the caret between "af" and "ter", and equal start and end make it a caret instead
        // of a range.
        const qsizetype after = m_editor->selectedText().indexOf(QStringLiteral("after"));
        QVERIFY(after >= 0);
        QVERIFY(m_editor->selectText(int(after) + 2, int(after) + 2));
        settle();
        // Return splits the paragraph at the caret, and the letters then go in front of "ter".
        // Both kinds of key, the one that edits structure and those that insert text, have to
        // arrive in the page.
        QTest::keyClick(target(), Qt::Key_Return);
        QTest::keyClicks(target(), QStringLiteral("x y"));
        // Keys are handled in the page some time after they are sent, so the text is read again
        // until all three characters stand together.
        QTRY_VERIFY_WITH_TIMEOUT(bodyOf(m_editor->documentHtml()).contains(QStringLiteral("x y")), 10000);
        QCOMPARE(m_editor->keyStalls(), stalls);
    }

    // --- Events ---------------------------------------------------------------------------

    void documentCompleteOncePerPage()
    {
        // One spy covers all three pages, so a signal missing for one page or doubled for another
        // shows in the total.
        QSignalSpy complete(m_editor, &HtmlEditor::documentComplete);
        for (const QString &text : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}) {
            m_editor->setDocumentHtml(page(QStringLiteral("<p>%1</p>").arg(text)));
            QVERIFY(m_editor->isBusy());
            QVERIFY(m_editor->waitUntilReady(30000));
            QCOMPARE(bodyOf(m_editor->documentHtml()), QStringLiteral("<p>%1</p>").arg(text));
        }
        // Given time before counting, so a second signal for the last page would still be caught.
        settle();
        QCOMPARE(complete.count(), 3);
    }

    void replacingAPageStillLoadingShowsTheLastOne()
    {
        QSignalSpy complete(m_editor, &HtmlEditor::documentComplete);
        m_editor->setDocumentHtml(page(QStringLiteral("<p>first</p>")));
        // Set with no event handling by this test in between, while the first page is still on its
        // way. The wait below must then end with the second page, not with the first.
        m_editor->setDocumentHtml(page(QStringLiteral("<p>second</p>")));
        QVERIFY(m_editor->waitUntilReady(30000));
        QCOMPARE(bodyOf(m_editor->documentHtml()), QStringLiteral("<p>second</p>"));
        settle();
        QVERIFY(!m_editor->isBusy());
        // Two pages were set but only one is reported: the replaced page gets no signal of its
        // own.
        QCOMPARE(complete.count(), 1);
        // Read once more after settling, so a first page that arrives late and pushes out the
        // second would be noticed.
        QCOMPARE(bodyOf(m_editor->documentHtml()), QStringLiteral("<p>second</p>"));
    }

    void displayChangedIsCoalesced_data()
    {
        // The text selects the branch in the test. The values typing and keys share the last
        // branch, which prepares the caret and the focus for both.
        QTest::addColumn<QString>("change");
        QTest::newRow("selection") << QStringLiteral("selection");
        QTest::newRow("bold across many paragraphs") << QStringLiteral("bold");
        QTest::newRow("paste of many elements") << QStringLiteral("paste");
        QTest::newRow("select all") << QStringLiteral("select all");
        QTest::newRow("typing") << QStringLiteral("typing");
        QTest::newRow("selecting with keys") << QStringLiteral("keys");
    }

    void displayChangedIsCoalesced()
    {
        QFETCH(QString, change);
        QString body;
        // The paragraphs hold 11 to 13 characters each, 2490 together (10 times 11, 90 times 12,
        // 100 times 13), so there is enough text for the ranges selected below.
        for (int i = 0; i < 200; ++i)
            body += QStringLiteral("<p>paragraph <i>%1</i></p>").arg(i);
        load(page(body));
        settle();
        QSignalSpy changed(m_editor, &HtmlEditor::displayChanged);
        if (change == QLatin1String("selection")) {
            QVERIFY(m_editor->selectText(3, 40));
        } else if (change == QLatin1String("bold")) {
            // At 11 to 13 characters a paragraph, 2000 characters reach across well over a hundred
            // of them, so making them bold changes many elements in one command.
            QVERIFY(m_editor->selectText(0, 2000));
            // Selecting signals as well; clearing the spy keeps what has already arrived out of
            // the count for the command.
            changed.clear();
            m_editor->execCommand(C::Bold);
            QVERIFY(m_editor->documentHtml().contains(QStringLiteral("<b>")));
        } else if (change == QLatin1String("paste")) {
            QString many;
            for (int i = 0; i < 200; ++i)
                many += QStringLiteral("<span>%1</span>").arg(i);
            QVERIFY(m_editor->pasteHtml(many));
        } else if (change == QLatin1String("select all")) {
            m_editor->execCommand(C::SelectAll);
        } else {
            // The caret goes to the very start, so Shift and End has a line of text ahead of it to
            // select.
            QVERIFY(m_editor->selectText(0, 0));
            m_editor->view()->setFocus();
            settle();
            // Settled first and cleared after, so the signals for placing the caret and the focus
            // have arrived and are dropped before the key is sent.
            changed.clear();
            if (change == QLatin1String("typing"))
                QTest::keyClick(target(), Qt::Key_X);
            else
                QTest::keyClick(target(), Qt::Key_End, Qt::ShiftModifier);
        }
        // At least one signal must come. Together with the limit at the end this allows one to
        // three, where a signal for each of 200 elements would give hundreds.
        QTRY_VERIFY(changed.count() >= 1);
        // The pushed state is the one after the change.
        if (change == QLatin1String("typing"))
            QTRY_COMPARE(m_editor->queryStatus(C::Undo), int(C::Enabled));
        if (change == QLatin1String("keys"))
            QTRY_COMPARE(m_editor->selectionType(), QStringLiteral("Text"));
        settle();
        QVERIFY2(changed.count() <= 3, qPrintable(QString::number(changed.count())));
    }

    void mouseEvents_data()
    {
        QTest::addColumn<bool>("browse");
        QTest::newRow("editing") << false;
        QTest::newRow("browsing") << true;
    }

    void mouseEvents()
    {
        QFETCH(bool, browse);
        // Without a margin and 300 pixels high, the paragraph lies under all the points used
        // below, the lowest being at y 49.
        load(page(QStringLiteral("<p style=\"margin:0;height:300px\">some text to point at</p>")));
        m_editor->setBrowseMode(browse);
        settle();

        QSignalSpy moved(m_editor, &HtmlEditor::mouseMoved);
        QSignalSpy clicked(m_editor, &HtmlEditor::clicked);
        QSignalSpy released(m_editor, &HtmlEditor::mouseReleased);
        // The cursor may rest at the point from an earlier test, where moving there is no move.
        const QPoint at(123, 45);
        QTest::mouseMove(target(), at + QPoint(9, 4));
        QTest::mouseMove(target(), at);
        // Allows one pixel of difference on each axis. The signals compared with it carry x and y
        // as their first two arguments.
        const auto near = [](const QList<QVariant> &args, const QPoint &point) {
            return qAbs(args.at(0).toInt() - point.x()) <= 1 && qAbs(args.at(1).toInt() - point.y()) <= 1;
        };
        // Several moves may be reported, so the last one counts. The test for an empty list has to
        // come first, as there is no last entry to read in one.
        QTRY_VERIFY(!moved.isEmpty() && near(moved.last(), at));

        const QPoint click(40, 20);
        QTest::mouseClick(target(), Qt::LeftButton, {}, click);
        QTRY_COMPARE(clicked.count(), 1);
        QTRY_COMPARE(released.count(), 1);
        QVERIFY(near(clicked.first(), click));
    }

    // --- Context menu ---------------------------------------------------------------------

    void contextMenu_data()
    {
        QTest::addColumn<QString>("choose");
        // The number contextMenuAction is expected to carry; -1 stands for no signal at all.
        QTest::addColumn<int>("action");
        QTest::newRow("choose cut") << QStringLiteral("Cut") << 0;
        QTest::newRow("close without choosing") << QString() << -1;
    }

    void contextMenu()
    {
        QFETCH(QString, choose);
        QFETCH(int, action);
        load(page(QStringLiteral("<p style=\"margin:0;height:300px\">hello world</p>")));
        QSignalSpy asked(m_editor, &HtmlEditor::showContextMenu);
        QSignalSpy chosen(m_editor, &HtmlEditor::contextMenuAction);
        // Answers the request for a menu from within the signal. The checks below show how the two
        // lists are read: an empty text becomes a separator, state 0 leaves an entry enabled and
        // state 2 disables it.
        auto handler = connect(m_editor, &HtmlEditor::showContextMenu, this, [this] {
            m_editor->setContextMenu({QStringLiteral("Cut"), QString(), QStringLiteral("Copy")}, {0, 0, 2});
        });
        // The handler only records and the comparing happens later: a failed check inside the
        // lambda would leave just the lambda, and the menu may be gone by the time the test goes
        // on.
        QStringList texts;
        QList<bool> separators;
        QList<bool> enabled;
        bool shown = false;
        // Armed before the click, so the menu is dealt with even if the click does not return
        // while it is open.
        whenMenuShows([&](QMenu *menu) {
            shown = true;
            QAction *pick = nullptr;
            for (QAction *a : menu->actions()) {
                texts << a->text();
                separators << a->isSeparator();
                enabled << a->isEnabled();
                if (!choose.isEmpty() && a->text() == choose)
                    pick = a;
            }
            // Chosen with the keyboard, as a user would do it. If the wanted entry is missing,
            // Escape still closes the menu, and the test fails at its checks instead of waiting on
            // an open popup.
            if (pick) {
                menu->setActiveAction(pick);
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                QTest::keyClick(menu, Qt::Key_Escape);
            }
        });
        const QPoint at(60, 30);
        QTest::mouseClick(target(), Qt::RightButton, {}, at);
        QTRY_COMPARE(asked.count(), 1);
        // The flag is set at the handler's start, yet the lists are complete here: the handler
        // runs to its end before control comes back to this loop.
        QTRY_VERIFY(shown);
        // The connection is tied to the test object, which lives through all tests. Left in place,
        // it would supply entries in noContextMenuWithoutItems, which depends on nobody answering.
        disconnect(handler);
        QCOMPARE(asked.first().at(0).toInt(), at.x());
        QCOMPARE(asked.first().at(1).toInt(), at.y());
        QCOMPARE(texts, QStringList({QStringLiteral("Cut"), QString(), QStringLiteral("Copy")}));
        QCOMPARE(separators, QList<bool>({false, true, false}));
        QCOMPARE(enabled.at(0), true);
        QCOMPARE(enabled.at(2), false);
        settle();
        QTRY_VERIFY(!QApplication::activePopupWidget());
        if (action < 0) {
            QVERIFY(chosen.isEmpty());
        } else {
            QCOMPARE(chosen.count(), 1);
            // Cut stands first in the list handed over, and the number signalled for it is 0.
            QCOMPARE(chosen.first().at(0).toInt(), action);
        }
    }

    // Nobody answers the request here, so the editor asks but must show nothing. In a full run
    // contextMenu comes earlier on the same editor, so entries given for its clicks must not turn
    // up again either.
    void noContextMenuWithoutItems()
    {
        load(page(QStringLiteral("<p style=\"margin:0;height:300px\">hello world</p>")));
        QSignalSpy asked(m_editor, &HtmlEditor::showContextMenu);
        bool shown = false;
        whenMenuShows([&](QMenu *menu) {
            shown = true;
            menu->close();
        });
        QTest::mouseClick(target(), Qt::RightButton, {}, QPoint(60, 30));
        QTRY_COMPARE(asked.count(), 1);
        // The 200 ms wait in here leaves room for about ten ticks of the 20 ms menu poll, enough
        // to notice a menu that opens after the request.
        settle();
        QVERIFY(!shown);
        QVERIFY(!QApplication::activePopupWidget());
    }

    // --- Clipboard ------------------------------------------------------------------------

    void copyPutsHtmlOnTheClipboard()
    {
        load(page(QStringLiteral("<p>hello <b>world</b></p>")));
        // Emptied first, so the wait for HTML below cannot be satisfied by something an earlier
        // test copied.
        QGuiApplication::clipboard()->clear();
        // Offsets count characters of text, not of markup: "hello world" is 11 long, so this takes
        // in all of it across the bold element.
        QVERIFY(m_editor->selectText(0, 11));
        QCOMPARE(m_editor->queryStatus(C::Copy), int(C::Enabled));
        m_editor->execCommand(C::Copy);
        // The copied content may reach the clipboard after the command has returned, so it is
        // polled for.
        QTRY_VERIFY(clipboardData().hasHtml());
        // The engine writes the look of the text into the copied markup as style attributes.
        static const QRegularExpression bold(QStringLiteral("<b( [^>]*)?>world</b>"));
        QVERIFY2(bold.match(clipboardData().html()).hasMatch(), qPrintable(clipboardData().html()));
        QCOMPARE(clipboardData().text(), QStringLiteral("hello world"));
        QCOMPARE(bodyOf(m_editor->documentHtml()), QStringLiteral("<p>hello <b>world</b></p>"));
    }

    void cutMovesTheSelectionToTheClipboard()
    {
        load(page(QStringLiteral("<p>hello <b>bold</b> world</p>")));
        QGuiApplication::clipboard()->clear();
        // In "hello bold world" the bold word takes up characters 6 to 9, and the end offset 10 is
        // the one just past it.
        QVERIFY(m_editor->selectText(6, 10));
        QCOMPARE(m_editor->queryStatus(C::Cut), int(C::Enabled));
        m_editor->execCommand(C::Cut);
        // The engine keeps the two spaces apart with a non-breaking one.
        QCOMPARE(visibleBody(m_editor->documentHtml()), QStringLiteral("<p>hello  world</p>"));
        QTRY_VERIFY(clipboardData().hasHtml());
        // The optional group lets attributes follow the tag name, but needs a space before them,
        // so a longer tag name that starts with b does not match.
        static const QRegularExpression bold(QStringLiteral("<b( [^>]*)?>bold</b>"));
        QVERIFY2(bold.match(clipboardData().html()).hasMatch(), qPrintable(clipboardData().html()));
        QCOMPARE(clipboardData().text(), QStringLiteral("bold"));
        // One step takes the cut back.
        m_editor->execCommand(C::Undo);
        QCOMPARE(bodyOf(m_editor->documentHtml()), QStringLiteral("<p>hello <b>bold</b> world</p>"));
    }

    void pasteKeepsMarkup()
    {
        load(page(QStringLiteral("<p>hello world</p>")));
        // The clipboard takes ownership in setMimeData, so this is not deleted here.
        auto *data = new QMimeData;
        data->setHtml(QStringLiteral("<b>x</b>"));
        // Plain text is offered next to the HTML, as most programs do it. The bold tag in the
        // result shows which of the two was used.
        data->setText(QStringLiteral("x"));
        QGuiApplication::clipboard()->setMimeData(data);
        QVERIFY(m_editor->selectText(6, 11));
        QCOMPARE(m_editor->queryStatus(C::Paste), int(C::Enabled));
        m_editor->execCommand(C::Paste);
        QCOMPARE(visibleBody(m_editor->documentHtml()), QStringLiteral("<p>hello <b>x</b></p>"));
        m_editor->execCommand(C::Undo);
        QCOMPARE(bodyOf(m_editor->documentHtml()), QStringLiteral("<p>hello world</p>"));
    }

    void pasteChangesNothingWhereItMayNot_data()
    {
        // The row that does not browse clicks the image to get a control selection; the other
        // selects text and relies on browse mode alone to stop the paste.
        QTest::addColumn<bool>("browse");
        QTest::newRow("over a selected image") << false;
        QTest::newRow("browsing") << true;
    }

    void pasteChangesNothingWhereItMayNot()
    {
        QFETCH(bool, browse);
        // The fixed size gives the image its box whether or not the file can be loaded. As a block
        // in the corner it covers 60 by 40 pixels, and the click below hits its middle.
        load(page(QStringLiteral("<img src=\"none.png\" width=\"60\" height=\"40\" style=\"display:block\"><p>text</p>")));
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        if (browse) {
            m_editor->setBrowseMode(true);
            QVERIFY(m_editor->selectText(1, 3));
        } else {
            QTest::mouseClick(target(), Qt::LeftButton, {}, QPoint(30, 20));
            // The click takes effect in the page later on. Pasting before the image is selected
            // would test an ordinary caret instead.
            QTRY_COMPARE(m_editor->selectionType(), QStringLiteral("Control"));
        }
        // Read after the selection is made, so the comparison covers the paste alone.
        const QString before = m_editor->documentHtml();
        m_editor->execCommand(C::Paste);
        settle();
        QCOMPARE(m_editor->documentHtml(), before);
    }

    void pasteStatusFollowsTheClipboard()
    {
        load(page(QStringLiteral("<p>hello world</p>")));
        QVERIFY(m_editor->selectText(2, 2));
        QGuiApplication::clipboard()->clear();
        // Compared without waiting: the status has to follow a change of the clipboard on the very
        // next query, unlike the switch to browsing below.
        QCOMPARE(m_editor->queryStatus(C::Paste), int(C::Disabled));
        QGuiApplication::clipboard()->setText(QStringLiteral("x"));
        QCOMPARE(m_editor->queryStatus(C::Paste), int(C::Enabled));
        // The page reports what browsing allows with its next state push.
        m_editor->setBrowseMode(true);
        QTRY_COMPARE(m_editor->queryStatus(C::Paste), int(C::Disabled));
    }

    // --- Navigation -----------------------------------------------------------------------

    void nothingNavigatesAway_data()
    {
        QTest::addColumn<QString>("body");
        // Left empty in rows where no server could be asked, such as an address without a host;
        // those rows rest on the checks of the page alone.
        QTest::addColumn<QString>("away"); // what a navigation would fetch
        QTest::addColumn<bool>("browse");
        // A null point means that the row does not click, as with the refresh rows, which act by
        // themselves.
        QTest::addColumn<QPoint>("click");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("enter"); // presses Enter after the click

        // The link is a block of 200 by 40 pixels in the page's corner, so a click at 20, 20 lands
        // on it. The server's address can be used here because Qt Test calls this function after
        // initTestCase.
        const QString link = QStringLiteral("<a href=\"%1\" style=\"display:block;width:200px;height:40px\">go</a>")
                                 .arg(m_server->url(QStringLiteral("/nav/other.html")).toString());
        // The two controls are stacked blocks about 30 pixels high, so y 15 falls in the field and
        // y 45 on the button below it.
        const QString form = QStringLiteral("<form action=\"%1\"><input name=\"q\" value=\"v\" "
                                            "style=\"width:100px;height:30px;display:block\">"
                                            "<input type=\"submit\" style=\"width:100px;height:30px;display:block\">"
                                            "</form>")
                                 .arg(m_server->url(QStringLiteral("/nav/x")).toString());
        const QString other = QStringLiteral("/nav/other.html");
        const QString x = QStringLiteral("/nav/x");
        QTest::newRow("link") << link << other << false << QPoint(20, 20) << Qt::KeyboardModifiers() << false;
        QTest::newRow("link with ctrl") << link << other << false << QPoint(20, 20)
                                        << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
        QTest::newRow("link, browsing") << link << other << true << QPoint(20, 20) << Qt::KeyboardModifiers() << false;
        QTest::newRow("link with ctrl, browsing") << link << other << true << QPoint(20, 20)
                                                  << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
        // QString::replace works in place, so it is applied to a copy and the shared text stays as
        // it is.
        QTest::newRow("link to a new window, browsing")
            << QString(link).replace(QStringLiteral("<a "), QStringLiteral("<a target=\"_blank\" ")) << other << true
            << QPoint(20, 20) << Qt::KeyboardModifiers() << false;
        QTest::newRow("submit button") << form << x << false << QPoint(20, 45) << Qt::KeyboardModifiers() << false;
        QTest::newRow("submit button, browsing") << form << x << true << QPoint(20, 45) << Qt::KeyboardModifiers() << false;
        QTest::newRow("enter in a field, browsing") << form << x << true << QPoint(20, 15)
                                                    << Qt::KeyboardModifiers() << true;
        // An address that cannot be parsed is no navigation to ask about; it must not empty
        // the page either.
        QTest::newRow("link to an empty address")
            << QStringLiteral("<a href=\"http://\" style=\"display:block;width:200px;height:40px\">go</a>") << QString()
            << false << QPoint(20, 20) << Qt::KeyboardModifiers() << false;
        QTest::newRow("link to an empty address, browsing")
            << QStringLiteral("<a href=\"http://\" style=\"display:block;width:200px;height:40px\">go</a>") << QString()
            << true << QPoint(20, 20) << Qt::KeyboardModifiers() << false;
        QTest::newRow("submit button to an empty address")
            << QString(form).replace(m_server->url(x).toString(), QStringLiteral("http://")) << QString() << false
            << QPoint(20, 45) << Qt::KeyboardModifiers() << false;
        QTest::newRow("submit button to an empty address, browsing")
            << QString(form).replace(m_server->url(x).toString(), QStringLiteral("http://")) << QString() << true
            << QPoint(20, 45) << Qt::KeyboardModifiers() << false;
        QTest::newRow("refresh to another page")
            << QStringLiteral("<meta http-equiv=\"refresh\" content=\"0; url=%1\"><p>x</p>")
                   .arg(m_server->url(other).toString())
            << other << false << QPoint() << Qt::KeyboardModifiers() << false;
        // A reload of the same page asks for no other address, so there is nothing to count on the
        // server. It would show by a new completion signal or by the loss of the edit made in the
        // test.
        QTest::newRow("refresh of the page itself")
            << QStringLiteral("<meta http-equiv=\"refresh\" content=\"0\"><p>x</p>")
            << QString() << false << QPoint() << Qt::KeyboardModifiers() << false;
    }

    void nothingNavigatesAway()
    {
        QFETCH(QString, body);
        QFETCH(QString, away);
        QFETCH(bool, browse);
        QFETCH(QPoint, click);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, enter);
        // The targets really exist on the server, so a navigation that got through would be
        // counted and would bring in a different page.
        m_server->addPage(QStringLiteral("/nav/other.html"), "<html><body><p>elsewhere</p></body></html>");
        m_server->addPage(QStringLiteral("/nav/x"), "<html><body><p>submitted</p></body></html>");
        // Rows share the server and its paths, so requests are compared with the count before this
        // row instead of with zero.
        const int fetchedBefore = away.isEmpty() ? 0 : m_server->requestCount(away);

        load(page(body));
        m_editor->setBrowseMode(browse);
        const QUrl address = m_editor->view()->property("url").toUrl();
        // An edit shows whether the page was loaded afresh.
        QVERIFY(m_editor->setElementAttribute(ElementHandle::of(m_editor->elementTree()), QStringLiteral("lang"),
                                              QStringLiteral("en")));
        // Read after the edit, so this text holds the lang attribute. A page loaded again from its
        // source would lack it and differ, even with the same address and the same content.
        const QString before = m_editor->documentHtml();
        // Created after the page is loaded, so the expected count is 0: a single further
        // completion means that something navigated.
        QSignalSpy complete(m_editor, &HtmlEditor::documentComplete);
        QSignalSpy clicked(m_editor, &HtmlEditor::clicked);
        if (!click.isNull()) {
            QTest::mouseClick(target(), Qt::LeftButton, modifiers, click);
            // The click has to be reported even though it leads nowhere: links and buttons still
            // tell the editor where the user clicked.
            QTRY_COMPARE(clicked.count(), 1);
        }
        if (enter) {
            m_editor->view()->setFocus();
            // Goes to the field the click before has put the caret in; Enter in a text field is
            // what submits a form without its button.
            QTest::keyClick(target(), Qt::Key_Return);
        }
        // Leaves time for a navigation that starts late, a refresh with a delay of 0 among them,
        // before its absence is checked.
        QTest::qWait(500);
        settle();
        QCOMPARE(complete.count(), 0);
        if (!away.isEmpty())
            QCOMPARE(m_server->requestCount(away), fetchedBefore);
        QCOMPARE(m_editor->view()->property("url").toUrl(), address);
        QCOMPARE(m_editor->documentHtml(), before);
    }

    // Picking an element (from the HTML tree) clicks it for the page's own listeners, but a
    // form control does nothing of its own: a submit button submits nothing, even to an
    // address that cannot be fetched, and the page answers at once after it.
    void pickingAControlActivatesNothing_data()
    {
        // The form's target. The row with an empty address covers a submission that no request
        // count could show, because it would never reach the server.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("picked");
        const QString x = m_server->url(QStringLiteral("/nav/x")).toString();
        // The place is for the input's type, so the rows differ in nothing but the kind of
        // control. The id is how the test finds the element in the tree.
        const QString input = QStringLiteral("<input id=\"picked\" type=\"%1\" name=\"B1\" value=\"Go\">");
        QTest::newRow("submit, to a server") << x << input.arg("submit");
        QTest::newRow("submit, to an empty address") << "http://" << input.arg("submit");
        QTest::newRow("image button") << x << input.arg("image");
        QTest::newRow("reset") << x << input.arg("reset");
        QTest::newRow("checkbox") << x << input.arg("checkbox");
        // Elements of other namespaces have no click of their own.
        QTest::newRow("SVG drawing") << x << QStringLiteral("<svg id=\"picked\" width=\"9\" height=\"9\"><rect width=\"9\" height=\"9\"/></svg>");
        QTest::newRow("MathML formula") << x << QStringLiteral("<math id=\"picked\"><mi>x</mi></math>");
    }

    void pickingAControlActivatesNothing()
    {
        QFETCH(QString, action);
        QFETCH(QString, picked);
        m_server->addPage(QStringLiteral("/nav/x"), "<html><body><p>submitted</p></body></html>");
        const int fetchedBefore = m_server->requestCount(QStringLiteral("/nav/x"));
        load(page(QStringLiteral("<form method=\"POST\" action=\"%1\"><input name=\"q\" value=\"v\">%2</form><p>after</p>")
                      .arg(action, picked)));
        QSignalSpy complete(m_editor, &HtmlEditor::documentComplete);
        const QJsonObject chosen = findElement(m_editor->elementTree(), {}, QStringLiteral("picked"));
        QVERIFY(!chosen.isEmpty());
        // Read before the pick, so a change made by the pick itself, such as an attribute added to
        // mark the element, would be seen as a difference.
        const QString before = m_editor->documentHtml();
        QVERIFY(m_editor->selectElement(ElementHandle::of(chosen)));
        QTest::qWait(500);
        // Any offset from 0 up is an answer from the page, so this shows that it still responds
        // after the pick.
        QVERIFY(m_editor->caretOffset() >= 0);
        QCOMPARE(m_editor->documentHtml(), before);
        QCOMPARE(complete.count(), 0);
        QCOMPARE(m_server->requestCount(QStringLiteral("/nav/x")), fetchedBefore);
    }

    // --- View options ---------------------------------------------------------------------

    void viewOptionsAreNotMarkup_data()
    {
        QTest::addColumn<bool>("borders");
        QTest::addColumn<bool>("details");
        QTest::newRow("borders") << true << false;
        QTest::newRow("details") << false << true;
        QTest::newRow("both") << true << true;
    }

    void viewOptionsAreNotMarkup()
    {
        QFETCH(bool, borders);
        QFETCH(bool, details);
        // Holds elements for either option to act on: a table without borders and a division, and
        // also scripts, a hidden field and a named anchor, which show nothing by themselves.
        load(QStringLiteral("<!DOCTYPE html><html><head><title>t</title><script>var a = 1;</script></head>"
                            "<body><table><tr><td>cell</td></tr></table><form><input type=\"hidden\" name=\"h\" value=\"1\">"
                            "</form><a name=\"anchor\"></a><noscript>n</noscript><div>d</div></body></html>"));
        // The editor's own text is the reference, not the literal above, so the test does not
        // depend on how the editor writes out a page.
        const QString before = m_editor->documentHtml();
        m_editor->setShowBorders(borders);
        m_editor->setShowDetails(details);
        QCOMPARE(m_editor->documentHtml(), before);
        m_editor->setShowBorders(false);
        m_editor->setShowDetails(false);
        // Compared again after switching off, since taking a view option away could leave traces
        // in the markup as well as setting it.
        QCOMPARE(m_editor->documentHtml(), before);
        // Options set before a page loads apply to it and stay out of it as well.
        m_editor->setShowBorders(borders);
        m_editor->setShowDetails(details);
        // Feeds the editor's own output back in with the options already on, and the same text has
        // to come out again.
        load(before);
        QCOMPARE(m_editor->documentHtml(), before);
    }

    void viewOptionsShow_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("borders");
        // For the table the area is the cell itself: 20 pixels of margin, then 100 by 50. The
        // division is wider than its area, which takes only the first 100 pixels.
        QTest::addColumn<QRect>("area"); // blank without the option, drawn on with it
        QTest::newRow("borderless table")
            << QStringLiteral("<table cellspacing=\"0\" cellpadding=\"0\" style=\"margin:20px\"><tr>"
                              "<td style=\"width:100px;height:50px\"></td></tr></table>")
            << true << QRect(20, 20, 100, 50);
        QTest::newRow("division") << QStringLiteral("<div style=\"margin:20px;height:50px\"></div>") << true
                                  << QRect(20, 20, 100, 50);
        QTest::newRow("script") << QStringLiteral("<script>var a = 1;</script>") << false << QRect(0, 0, 40, 16);
        QTest::newRow("named anchor") << QStringLiteral("<a name=\"here\"></a>") << false << QRect(0, 0, 40, 16);
    }

    void viewOptionsShow()
    {
        QFETCH(QString, body);
        QFETCH(bool, borders);
        QFETCH(QRect, area);
        load(page(body));
        // Switches only the option the row is about; the other stays off as cleanup left it.
        const auto show = [this, borders](bool on) {
            if (borders)
                m_editor->setShowBorders(on);
            else
                m_editor->setShowDetails(on);
        };
        // Counts the pixels in the area that are not white, in a fresh picture of the view on each
        // call, so every retry of a QTRY macro looks again. QRect's bottom and right are the last
        // row and column inside, hence the inclusive loops: 20 to 69 and 20 to 119 give 5000
        // pixels for the table.
        const auto drawn = [this, area] {
            const QImage image = m_editor->view()->grab().toImage();
            int count = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    count += image.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
            return count;
        };
        // A new look reaches the view with a later frame.
        QTRY_COMPARE_WITH_TIMEOUT(drawn(), 0, 20000);
        show(true);
        // More than ten pixels are asked for, so a few stray ones do not pass for a drawn border
        // or mark.
        QTRY_VERIFY_WITH_TIMEOUT(drawn() > 10, 20000);
        show(false);
        // Back to an entirely blank area, which shows that the option removes what it drew and
        // that nothing else had caused it.
        QTRY_COMPARE_WITH_TIMEOUT(drawn(), 0, 20000);
    }

    // --- Loading from an address ----------------------------------------------------------

    // Steady typing is taken back a word at a time, not all at once.
    void undoTakesBackTypingWordByWord()
    {
        load(pageHtml(QStringLiteral("<p>x</p>")));
        QVERIFY(m_editor->selectText(1, 1));
        m_editor->view()->setFocus();
        settle();
        QTest::keyClicks(target(), QStringLiteral(" one two three"));
        // The last word has to be in the page before anything is undone, since the keys are still
        // being worked through after keyClicks returns.
        QTRY_VERIFY(bodyOf(m_editor->documentHtml()).contains(QStringLiteral("three")));
        // Takes back "three" only. The space typed before it stays, written as a non-breaking one
        // because it now ends the paragraph; the next undo takes "two" together with that space.
        m_editor->execCommand(C::Undo);
        QCOMPARE(bodyOf(m_editor->documentHtml()), QStringLiteral("<p>x one two&nbsp;</p>"));
        m_editor->execCommand(C::Undo);
        QCOMPARE(bodyOf(m_editor->documentHtml()), QStringLiteral("<p>x one&nbsp;</p>"));
    }

    void loadUrlFromAServer()
    {
        const QByteArray html = "<html><head><title>served</title></head><body style=\"margin:0\">"
                                "<img src=\"pic.png\"><p>text</p></body></html>";
        // The delayed answer opens a gap between the request and the page, in which the checks for
        // busy and for no completion below are made.
        m_server->addSlowPage(QStringLiteral("/site/index.html"), html, 1500);
        m_server->addPage(QStringLiteral("/site/pic.png"), pngBytes(9, 4), "image/png");
        QSignalSpy complete(m_editor, &HtmlEditor::documentComplete);
        // Starts as true, so the check at the end passes only if a handler ran and found the
        // editor no longer busy at the moment of the signal.
        bool busyAtComplete = true;
        auto watch = connect(m_editor, &HtmlEditor::documentComplete, this,
                             [this, &busyAtComplete] { busyAtComplete = m_editor->isBusy(); });
        m_editor->loadUrl(m_server->url(QStringLiteral("/site/index.html")));
        QVERIFY(m_editor->isBusy());
        QTRY_COMPARE(m_server->requestCount(QStringLiteral("/site/index.html")), 1);
        QVERIFY(m_editor->isBusy()); // asked for, not answered yet
        QVERIFY(complete.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(complete.count(), 1, 30000);
        // The lambda refers to a local variable while its connection is tied to the longer-lived
        // test object, so it is cut before the test ends.
        disconnect(watch);
        QVERIFY(!busyAtComplete);
        // The text has to match the served bytes exactly, with the picture's relative address left
        // as written.
        QCOMPARE(m_editor->documentHtml(), QString::fromUtf8(html));

        QTest::mouseClick(target(), Qt::LeftButton, {}, QPoint(3, 2));
        QTRY_COMPARE(m_editor->selectionType(), QStringLiteral("Control"));
        QVERIFY(m_editor->state().controlRect);
        // The image tag states no size, so 9 by 4 can only come from the picture itself. That
        // shows the relative address was resolved against the page's address and the file was
        // loaded.
        QCOMPARE(m_editor->state().controlRect->size(), QSize(9, 4));
    }

    void loadUrlFollowsTheServersRedirect()
    {
        const QByteArray html = "<html><head><title>moved</title></head><body><p>here now</p></body></html>";
        m_server->addPage(QStringLiteral("/moved/target.html"), html);
        const QByteArray location = m_server->url(QStringLiteral("/moved/target.html")).toEncoded();
        QTcpServer redirector;
        // Port 0 lets the system pick a free one, which is read back when the address is put
        // together.
        QVERIFY(redirector.listen(QHostAddress::LocalHost, 0));
        connect(&redirector, &QTcpServer::newConnection, this, [&redirector, location] {
            // One signal may stand for several connections, so all that are waiting are taken. The
            // sockets are children of the server and go away with it.
            while (QTcpSocket *socket = redirector.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket, location] {
                    socket->readAll();
                    // A request may arrive in several pieces and signal each of them. The property
                    // makes sure that a connection gets one answer only.
                    if (socket->property("answered").toBool())
                        return;
                    socket->setProperty("answered", true);
                    // The length of 0 and the announced close tell the client that no body
                    // follows, so it can go on to the new address at once.
                    socket->write("HTTP/1.1 302 Found\r\nLocation: " + location +
                                  "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
            }
        });
        QSignalSpy complete(m_editor, &HtmlEditor::documentComplete);
        m_editor->loadUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/old.html").arg(redirector.serverPort())));
        QVERIFY(m_editor->waitUntilReady(30000));
        QCOMPARE(m_editor->documentHtml(), QString::fromUtf8(html));
        settle();
        // Two addresses were fetched, but the redirect is one load to the editor and is reported
        // once.
        QCOMPARE(complete.count(), 1);
    }

    void refreshKeepsTheText_data()
    {
        QTest::addColumn<bool>("served");
        QTest::newRow("page set as text") << false;
        QTest::newRow("page from an address") << true;
    }

    void refreshKeepsTheText()
    {
        QFETCH(bool, served);
        const QString html = page(QStringLiteral("<p>hello world</p><p>second</p>"));
        if (served) {
            m_server->addPage(QStringLiteral("/refresh.html"), html.toUtf8());
            // Belongs to this block only; the spy further down is a new one and starts counting
            // after the page is in place.
            QSignalSpy complete(m_editor, &HtmlEditor::documentComplete);
            m_editor->loadUrl(m_server->url(QStringLiteral("/refresh.html")));
            QVERIFY(m_editor->waitUntilReady(30000));
            QCOMPARE(complete.count(), 1);
        } else {
            load(html);
            QVERIFY(m_editor->selectText(6, 11));
            // An edit gives the undo history something to keep. The served page is left unedited,
            // which is why the undo check below expects the opposite of served.
            m_editor->execCommand(C::Bold);
        }
        const QString before = m_editor->documentHtml();
        QVERIFY(!before.isEmpty());

        // Drawn again from what the editor holds: no new page, the history stays.
        QSignalSpy complete(m_editor, &HtmlEditor::documentComplete);
        m_editor->refresh();
        // Refreshing is done without a load, so the editor must not be busy even right after the
        // call.
        QVERIFY(!m_editor->isBusy());
        QCOMPARE(m_editor->documentHtml(), before);
        settle();
        QCOMPARE(complete.count(), 0);
        QCOMPARE(C::isEnabled(m_editor->queryStatus(C::Undo)), !served);
        QCOMPARE(m_editor->isFromAddress(), served);

        // Fetching the page again is its own step, for a page from an address only.
        m_editor->reloadFromAddress();
        // For a page set as text there is no address to fetch from, so the call must do nothing;
        // only the served page makes the editor busy.
        QCOMPARE(m_editor->isBusy(), served);
        QVERIFY(m_editor->waitUntilReady(30000));
        settle();
        QCOMPARE(complete.count(), served ? 1 : 0);
        // The server gives the same page again, so the text is unchanged there. In the other row
        // the bold edit has to survive, since nothing was loaded.
        QCOMPARE(m_editor->documentHtml(), before);
    }

    void failedLoadEnds()
    {
        quint16 closedPort = 0;
        {
            QTcpServer probe;
            // The system hands out a free port, and the probe gives it up again at the end of the
            // block. Nothing listens there afterwards, so the connection is refused.
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            closedPort = probe.serverPort();
        }
        QSignalSpy complete(m_editor, &HtmlEditor::documentComplete);
        m_editor->loadUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/page.html").arg(closedPort)));
        QVERIFY(m_editor->isBusy());
        // A failed load also ends with the completion signal, and with exactly one, so code
        // waiting for it goes on.
        QTRY_COMPARE_WITH_TIMEOUT(complete.count(), 1, 30000);
        QVERIFY(!m_editor->isBusy());
        // With nothing under way any more, the wait has to succeed well within its shorter time.
        QVERIFY(m_editor->waitUntilReady(1000));
        settle();
        QCOMPARE(complete.count(), 1);
        // A failed page is not left behind as something to refresh into a hang.
        m_editor->refresh();
        QTRY_VERIFY_WITH_TIMEOUT(!m_editor->isBusy(), 30000);
        // The editor still takes the next page.
        load(page(QStringLiteral("<p>after</p>")));
        QCOMPARE(bodyOf(m_editor->documentHtml()), QStringLiteral("<p>after</p>"));
    }
};

// The class with Q_OBJECT is declared in a source file and not in a header, so the code moc
// generates for it is included at the end, where the class is complete.
TESMYR_TEST_MAIN(TestHtmlEditorEvents)
#include "tst_htmleditorevents.moc"
