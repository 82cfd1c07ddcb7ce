/*
 * Triggers the main window's menu and toolbar commands and checks the document windows, browser
 * windows and dialogs that result. start() builds a shown main window with a given number of
 * documents, on settings that were cleared beforehand. Browser windows are top-level windows of
 * their own, so browsers() searches the application for them and cleanup() closes them before the
 * main window is dropped. Modal dialogs would hold up a test, so answerModal() closes them from a
 * timer.
 */
#include "app/MainMenu.h"
#include "app/FileCommands.h"
#include "app/MainWindow.h"
#include "app/ShellCommands.h"
#include "app/WindowArranger.h"
#include "components/HtmlEditor.h"
#include "components/SourceEditor.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"
#include "documents/ViewSwitcher.h"
#include "browser/BrowserWindow.h"
#include "support/LocalHttpServer.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QSettings>
#include <QTimer>

using namespace tesmyr;

namespace {

// Runs `action`, answering the first modal window it opens; gives back that window's name and
// text (for a message box) or its object name.
QString answerModal(const std::function<void()> &action)
{
    // Doubles as the flag that a window was answered. It stays empty when none appears in time,
    // which makes the caller's comparison fail.
    QString seen;
    QTimer timer;
    timer.setInterval(20);
    // A modal dialog may not return control to `action` until it is closed. The timer fires inside
    // the dialog's own event loop and can close it from there.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        // Once one window has been answered, later ones are left alone, so the result describes
        // the first.
        if (!modal || !seen.isEmpty())
            return;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            // The icon is appended as its enum number, so a caller can check the kind of message
            // too: an Information box ends in "|1".
            seen = box->windowTitle() + "|" + box->text() + "|" + QString::number(box->icon());
            box->accept();
        } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            seen = dialog->objectName() + "|" + dialog->windowTitle();
            dialog->reject();
        }
    });
    timer.start();
    action();
    // Covers commands that return before their window is up: the timer gets up to 10 seconds more
    // to find it.
    QDeadlineTimer deadline(10000);
    while (seen.isEmpty() && !deadline.hasExpired())
        QTest::qWait(20);
    return seen;
}

QList<BrowserWindow *> browsers()
{
    // A closed window can stay in the list until it is deleted. Counting only visible ones lets a
    // test wait for the number to fall to zero.
    QList<BrowserWindow *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *b = qobject_cast<BrowserWindow *>(w); b && b->isVisible())
            found << b;
    return found;
}

} // namespace

class TestWindowCommands : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> m_window;

    MainWindow *start(int documents)
    {
        m_window = std::make_unique<MainWindow>();
        m_window->resize(1000, 800);
        m_window->load();
        m_window->show();
        // load() already brings the first document, so the count starts at 1: start(3) adds two
        // more.
        for (int i = 1; i < documents; ++i)
            m_window->loadNewDoc();
        return m_window.get();
    }

    // Creation order keeps at(0) on the first document whichever window is active, so the tests
    // can index by age.
    QList<QMdiSubWindow *> documents() const { return m_window->mdiArea()->subWindowList(QMdiArea::CreationOrder); }

private slots:
    void init()
    {
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "Vostrel Tesmyr", "Vostrel Tesmyr").clear();
    }
    void cleanup()
    {
        // browsers() returns a list of its own, so closing windows while walking it is fine.
        for (BrowserWindow *browser : browsers())
            browser->close();
        m_window.reset();
    }

    void tileRects_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("how");
        QTest::addColumn<QList<QRect>>("expected");
        const QSize area(300, 200);
        Q_UNUSED(area);
        // 200 divided by 3 gives 66 for each window, and the last one takes the remainder: 200 -
        // 132 = 68, so no strip stays uncovered at the bottom.
        QTest::newRow("horizontal stacks full-width windows")
            << 3 << int(WindowArranger::TileHorizontal)
            << QList<QRect>{QRect(0, 0, 300, 66), QRect(0, 66, 300, 66), QRect(0, 132, 300, 68)};
        QTest::newRow("vertical puts full-height windows side by side")
            << 2 << int(WindowArranger::TileVertical) << QList<QRect>{QRect(0, 0, 150, 200), QRect(150, 0, 150, 200)};
        QTest::newRow("one window fills the area") << 1 << int(WindowArranger::TileVertical)
                                                   << QList<QRect>{QRect(0, 0, 300, 200)};
        // With no windows there is nothing to divide the area by, and the answer must be an empty
        // list.
        QTest::newRow("no windows") << 0 << int(WindowArranger::TileHorizontal) << QList<QRect>{};
    }

    void tileRects()
    {
        QFETCH(int, count);
        QFETCH(int, how);
        QFETCH(QList<QRect>, expected);
        QCOMPARE(WindowArranger::tileRects(count, QSize(300, 200), WindowArranger::Arrangement(how)), expected);
    }

    // Two icons of width 100 fit into 250 and a third does not, so it starts a new row above the
    // first: y goes from 200 - 20 = 180 to 160.
    void iconRowsWrapFromTheBottom()
    {
        const QList<QRect> rects = WindowArranger::iconRects({QSize(100, 20), QSize(100, 20), QSize(100, 20)}, QSize(250, 200));
        QCOMPARE(rects, (QList<QRect>{QRect(0, 180, 100, 20), QRect(100, 180, 100, 20), QRect(0, 160, 100, 20)}));
    }

    void windowMenuArrangesDocuments()
    {
        MainWindow *w = start(3);
        // The viewport is the space that the sub-windows are laid out in, so sizes are compared
        // with it and not with the outer area.
        const QSize area = w->mdiArea()->viewport()->size();
        w->mainMenu()->item("mnuWindowTileHorizontal")->trigger();
        for (QMdiSubWindow *sub : documents()) {
            QVERIFY(!sub->isMaximized());
            QCOMPARE(sub->width(), area.width());
        }
        QCOMPARE(documents().at(0)->y(), 0);
        // QRect::bottom() is y + height - 1, so a window placed directly below passes and one
        // overlapping by two or more pixels fails.
        QVERIFY(documents().at(1)->y() >= documents().at(0)->geometry().bottom());

        w->mainMenu()->item("mnuWindowTileVertical")->trigger();
        for (QMdiSubWindow *sub : documents())
            QCOMPARE(sub->height(), area.height());
        QVERIFY(documents().at(1)->x() >= documents().at(0)->geometry().right());

        w->mainMenu()->item("mnuWindowCascade")->trigger();
        QVERIFY(documents().at(1)->pos().x() > documents().at(0)->pos().x());
        QVERIFY(documents().at(1)->pos().y() > documents().at(0)->pos().y());
        // Maximized windows are cascaded too, each visible within the document area.
        documents().at(0)->showMaximized();
        w->mainMenu()->item("mnuWindowCascade")->trigger();
        for (QMdiSubWindow *sub : documents()) {
            QVERIFY(!sub->isMaximized());
            // The top-left corner has to lie inside the area; the rest of a cascaded window may
            // reach past the edge.
            QVERIFY(QRect(QPoint(), area).contains(sub->geometry().topLeft()));
        }
        QVERIFY(documents().at(1)->pos().y() > documents().at(0)->pos().y());

        documents().at(0)->showMinimized();
        // Moved away from the bottom-left corner first, so the checks below prove that the command
        // put it there. The last pixel row of the area is height - 1.
        documents().at(0)->move(300, 10);
        w->mainMenu()->item("mnuWindowArrangeIcons")->trigger();
        QCOMPARE(documents().at(0)->geometry().bottom(), area.height() - 1);
        QCOMPARE(documents().at(0)->x(), 0);
    }

    void newWindowOpensADocument()
    {
        MainWindow *w = start(1);
        w->mainMenu()->item("mnuWindowNewWindow")->trigger();
        QCOMPARE(documents().size(), 2);
    }

    // The menu lists every document window as it opens, the active one checked; a choice
    // activates its window, restoring a minimized one, and the list follows closes.
    void windowMenuListsTheDocuments()
    {
        MainWindow *w = start(3);
        QMenu *menu = w->mainMenu()->menu("mnuWindow");
        const auto listed = [&] {
            // The list is brought up to date when the menu is about to show. Emitting the signal
            // triggers that without opening a popup, which would need closing again.
            emit menu->aboutToShow();
            QStringList items;
            for (QAction *item : w->shellCommands()->windowListItems())
                if (!item->isSeparator())
                    items << item->text() + (item->isChecked() ? "*" : "");
            return items;
        };
        QCOMPARE(listed(), (QStringList{"&1 New_Page_1.html", "&2 New_Page_2.html", "&3 New_Page_3.html*"}));
        QVERIFY(menu->actions().contains(w->shellCommands()->windowListItems().last()));

        documents().at(0)->showMinimized();
        // Minimizing may hand activation to another window, so the active one is set explicitly
        // before the check mark is read.
        w->mdiArea()->setActiveSubWindow(documents().at(1));
        QCOMPARE(listed(), (QStringList{"&1 New_Page_1.html", "&2 New_Page_2.html*", "&3 New_Page_3.html"}));
        // Item 0 of the list is a separator, so index 1 is the first document, the one minimized
        // above.
        w->shellCommands()->windowListItems().at(1)->trigger();
        QCOMPARE(w->mdiArea()->activeSubWindow(), documents().at(0));
        QVERIFY(!documents().at(0)->isMinimized());
        // The registry numbers documents from 1, unlike the sub-window list, which starts at 0.
        QCOMPARE(w->registry()->currentDocument(), 1);

        documents().at(1)->close();
        QTRY_COMPARE(documents().size(), 2);
        // The accelerator numbers follow the position in the list, so New_Page_3.html moves from
        // &3 to &2 when the second document closes.
        QCOMPARE(listed(), (QStringList{"&1 New_Page_1.html*", "&2 New_Page_3.html"}));
        // The menu's own items stay as they were.
        QCOMPARE(menu->actions().size(), 6 + 3);
    }

    void webBrowserOpensOneMoreWindowEachTime()
    {
        test::LocalHttpServer server;
        server.addPage("/home", "<html><head><title>Home page</title></head><body>home</body></html>");
        // Stored before the main window is built, so the address is in place whenever the browser
        // command reads it.
        QSettings(QSettings::NativeFormat, QSettings::UserScope, "Vostrel Tesmyr", "Vostrel Tesmyr")
            .setValue("Settings/HomeAddress", server.url("/home").toString());
        MainWindow *w = start(1);
        w->mainMenu()->item("mnuViewWebBrowser")->trigger();
        w->mainMenu()->item("mnuViewWebBrowser")->trigger();
        QTRY_COMPARE(browsers().size(), 2);
        for (BrowserWindow *b : browsers())
            QTRY_COMPARE_WITH_TIMEOUT(b->windowTitle(), QString("Home page"), 20000);
        // Closing the main window closes them too.
        w->close();
        QTRY_COMPARE(browsers().size(), 0);
    }

    // View shows the document as it is now, not as its file was: an edit not yet saved, made in
    // the visual or in the source view, is in the browser's page. The page's script runs there
    // (it never does in the editor), and its relative image comes from the document's folder.
    void viewShowsThePageAsItIsNow_data()
    {
        QTest::addColumn<bool>("fromFile");
        QTest::addColumn<bool>("inSourceView");
        QTest::addColumn<bool>("big");
        QTest::newRow("saved page, edited") << true << false << false;
        QTest::newRow("saved page, edited in the source view") << true << true << false;
        QTest::newRow("new page never saved") << false << false << false;
        // Past what the engine takes as data in one piece.
        QTest::newRow("big saved page, edited") << true << false << true;
        QTest::newRow("big new page never saved") << false << false << true;
    }

    void viewShowsThePageAsItIsNow()
    {
        QFETCH(bool, fromFile);
        QFETCH(bool, inSourceView);
        QFETCH(bool, big);
        QTemporaryDir folder;
        // The width of 7 is the proof used later: the page's script puts naturalWidth into the
        // title, and an image that failed to load would give 0.
        QImage picture(7, 5, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(folder.filePath("pic.png")));
        // The script waits for the load event, which comes after the images. The filler line has
        // 35 characters, so a big page holds about 2.8 million of them, beyond the 2 MB that Qt
        // WebEngine accepts as direct content.
        const QString page = "<html><head><title>On disk</title>"
                             "<script>window.addEventListener('load', function () {"
                             " document.title = 'ran ' + document.images[0].naturalWidth; });</script>"
                             "</head><body><p id=\"words\">saved words</p><img src=\"pic.png\">" +
                             (big ? QString("<p>Filler text of a long page.</p>\n").repeated(80000) : QString()) +
                             "</body></html>";
        const QString file = folder.filePath("page.html");
        QVERIFY(test::writeFile(file, page.toUtf8()));

        MainWindow *w = start(1);
        // Window 1 is the document that start() opened. A page opened from a file becomes window
        // 2, and the edits below must go there instead.
        HtmlEditor *html = m_window->registry()->window(1)->htmlEditor();
        if (fromFile) {
            w->fileCommands()->openFile(file);
            QTRY_COMPARE(m_window->registry()->count(), 2);
            html = m_window->registry()->window(2)->htmlEditor();
        } else {
            // A page never saved has no folder; its images are given by their whole address.
            html->setDocumentHtml(QString(page).replace("pic.png", QUrl::fromLocalFile(folder.filePath("pic.png")).toString()));
        }
        QVERIFY(html->waitUntilReady());
        // Finding the word selects it and the paste replaces the selection, turning "saved words"
        // into "unsaved words" without touching the file.
        QVERIFY(html->findText("saved", true, true, false));
        QVERIFY(html->pasteHtml("unsaved"));
        if (inSourceView) {
            w->views()->choose(ViewMode::Html);
            DocumentWindow *window = m_window->registry()->window(2);
            QTRY_VERIFY(window->sourceEditor()->isVisible());
            // The replacement matches only if the source view already carries the edit made in the
            // visual view; otherwise the final text comparison fails.
            window->sourceEditor()->setText(window->sourceEditor()->text().replace("unsaved words", "unsaved source words"));
        }

        w->toolbarButton("Toolbar2", "View")->trigger();
        QTRY_COMPARE(browsers().size(), 1);
        BrowserWindow *browser = browsers().first();
        // One title proves two things: the script ran, and the image was found, since its width is
        // 7.
        QTRY_COMPARE_WITH_TIMEOUT(browser->windowTitle(), QString("ran 7"), 20000);
        QString text;
        // The script's answer arrives later through the callback, so the text is polled before it
        // is compared.
        browser->findChild<QWebEngineView *>("brwWebBrowser")
            ->page()
            ->runJavaScript("document.getElementById('words').textContent",
                            [&text](const QVariant &value) { text = value.toString(); });
        QTRY_VERIFY(!text.isEmpty());
        QCOMPARE(text, inSourceView ? QString("unsaved source words") : QString("unsaved words"));
        // The file is as it was; only the view shows the edit.
        if (fromFile)
            QCOMPARE(test::readFile(file), page.toUtf8());
        // The editor showed the same page without running its script.
        QVERIFY(!html->documentHtml().contains("ran 7"));
    }

    void helpAboutAndOptions()
    {
        MainWindow *w = start(1);
        QCOMPARE(answerModal([w] { w->mainMenu()->item("mnuHelpContents")->trigger(); }),
                 QString("Tesmyr|Unable to display Help Contents. There is no Help associated with this project.|%1")
                     .arg(int(QMessageBox::Information)));
        QCOMPARE(answerModal([w] { w->mainMenu()->item("mnuHelpAbout")->trigger(); }), QString("frmAbout|About Tesmyr"));
        // The Tools and View entries are separate menu items that must lead to the same dialog.
        QCOMPARE(answerModal([w] { w->mainMenu()->item("mnuToolsOptions")->trigger(); }), QString("frmOptions|Options"));
        QCOMPARE(answerModal([w] { w->mainMenu()->item("mnuViewOptions")->trigger(); }), QString("frmOptions|Options"));
        // A page never saved has no file to send yet.
        QCOMPARE(answerModal([w] { w->mainMenu()->item("mnuFileSend")->trigger(); }),
                 QString("Tesmyr|%1|%2").arg(FileCommands::sendUnsavedText()).arg(int(QMessageBox::NoIcon)));
    }

    void exitClosesTheMainWindow()
    {
        MainWindow *w = start(2);
        w->mainMenu()->item("mnuFileExit")->trigger();
        // The window object still exists after closing, since the test owns it, so its visibility
        // can be polled and its document area checked for leftovers.
        QTRY_VERIFY(!w->isVisible());
        QCOMPARE(documents().size(), 0);
    }
};

TESMYR_TEST_MAIN(TestWindowCommands)
#include "tst_windowcommands.moc"
