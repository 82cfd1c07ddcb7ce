/*
 * Qt Test suite that drives a real main window and checks how its documents are numbered, shown,
 * switched between views and closed. Cases typically start a window over an emptied settings
 * store, act on it through its registry, toolbars or tabs, and compare the registry, the widgets
 * and the stored settings with one another. The view tests load markup into the page, record the
 * same text as the document's markup, and then follow the caret and the edits through the source
 * and preview views. Activation, closing and page work finish in the event loop, so many results
 * are polled with the QTRY macros instead of being read once.
 */
#include "app/CaretStatus.h"
#include "app/CommandToolbar.h"
#include "app/FileCommands.h"
#include "app/MainWindow.h"
#include "app/StatusBar.h"
#include "core/Settings.h"
#include "components/EditCommand.h"
#include "components/HtmlEditor.h"
#include "components/SourceEditor.h"
#include "documents/Document.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentRegistry.h"
#include "documents/RecoveryKeeper.h"
#include "documents/DocumentWindow.h"
#include "documents/FilesBar.h"
#include "documents/ViewMode.h"
#include "documents/ViewSwitcher.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"
#include "tools_panel/ToolsPanel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QLabel>
#include <QMdiArea>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

using namespace tesmyr;
using namespace tesmyr::test;
namespace C = tesmyr::EditCommand;

namespace {

// Flattens the tab bar into "key=text" strings in display order, for example "F1=New_Page_1.html",
// so that one comparison covers the order, the stored key and the caption together.
QStringList tabKeys(const MainWindow &window)
{
    QStringList keys;
    const QTabBar *tabs = window.filesTabs();
    for (int i = 0; i < tabs->count(); ++i)
        keys << tabs->tabData(i).toString() + "=" + tabs->tabText(i);
    return keys;
}

} // namespace

// Qt Test runs the private slots as test functions, except that init and cleanup run around each
// test function and data row, and a slot ending in _data supplies the rows for the slot of the
// same name. Helpers therefore belong in the plain private section, where they are not taken for
// tests.
class TestDocuments : public QObject
{
    Q_OBJECT
private:
    // Owns the window of the running test. The raw pointers that the tests take from it, to
    // documents, editors and toolbars, are good only until cleanup resets it.
    std::unique_ptr<MainWindow> m_window;

    // Creates the window late, on request, so that a test can first write the settings that the
    // window is to find. It already holds document 1 when it returns, and the tests rely on that.
    MainWindow *start()
    {
        m_window = startedMainWindow();
        return m_window.get();
    }

    // Cuts out what stands between the body tags and trims it. The search is for the exact text
    // "<body>", so the page's body must carry no attributes. The 6 is the length of that tag: in
    // "<body><p>a</p></body>" the tags stand at 0 and 14, so 14 - 0 - 6 = 8 characters are taken,
    // which is "<p>a</p>".
    static QString body(HtmlEditor *editor)
    {
        const QString html = editor->documentHtml();
        const int open = html.indexOf("<body>");
        return html.mid(open + 6, html.indexOf("</body>") - open - 6).trimmed();
    }

private slots:
    // Empties the settings before the window exists, so that no test inherits what an earlier one
    // stored, such as a window state or a bar position.
    void init()
    {
        settingsStore().clear();
        settingsStore().sync();
    }

    // Runs after a failed test too, so the old window is gone before the next init clears the
    // store and cannot write into the settings of the following test.
    void cleanup() { m_window.reset(); }

    // Splitting at CRLF gives 15 entries counted from 0: the body tag is entry 11, with an empty
    // line on either side. The text ends at the closing html tag without a final line break,
    // otherwise the split would give a sixteenth, empty entry.
    void templateText()
    {
        const QString text = DocumentWindow::buildNewPageTemplate();
        const QStringList lines = text.split("\r\n");
        QCOMPARE(lines.size(), 15);
        QCOMPARE(lines.at(0), QString("<html>"));
        QCOMPARE(lines.at(2), QString("<title> new document </title>"));
        QCOMPARE(lines.at(3), QString("<meta name=\"generator\" content=\"Vostrel Tesmyr 0.5\">"));
        QCOMPARE(lines.at(4), QString("<meta name=\"ProgID\" content=\"Vostrel.Tesmyr\">"));
        QCOMPARE(lines.at(8), QString("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"));
        QVERIFY(lines.at(10).isEmpty());
        QVERIFY(lines.at(12).isEmpty());
        QCOMPARE(lines.at(11), QString("<body>"));
        QVERIFY(text.endsWith("</body>\r\n</html>"));
        // Finds a line feed that has some character other than a carriage return before it, so a
        // single bare LF among the CRLF breaks fails the test.
        QVERIFY(!text.contains(QRegularExpression("[^\r]\n")));
    }

    // Two counters run side by side. The document counter gives the number and the tab key and
    // rises for opened files as well; the page counter gives the New_Page name and rises for new
    // pages only. After one opened file, document 4 is therefore New_Page_3.html.
    void numbersAndNames()
    {
        MainWindow *w = start();
        DocumentRegistry *r = w->registry();
        QCOMPARE(r->documentCounter(), 1);
        QCOMPARE(r->file(1), QString("New_Page_1.html"));
        QCOMPARE(r->window(1)->windowTitle(), QString("New_Page_1.html"));
        w->loadNewDoc();
        r->loadOpenDoc("/tmp/some/page.html");
        QCOMPARE(r->newPageCounter(), 2);
        QCOMPARE(r->file(3), QString("/tmp/some/page.html"));
        w->loadNewDoc();
        QCOMPARE(r->file(4), QString("New_Page_3.html"));
        QCOMPARE(r->currentDocument(), 4);
        QCOMPARE(tabKeys(*w), (QStringList{"F1=New_Page_1.html", "F2=New_Page_2.html", "F3=/tmp/some/page.html",
                                           "F4=New_Page_3.html"}));
        QCOMPARE(w->filesTabs()->currentIndex(), 3);
        for (int n = 1; n <= 4; ++n) {
            QCOMPARE(r->mode(n), ViewMode::Normal);
            QCOMPARE(r->window(n)->number().value_or(-1), n);
        }

        // Closing a middle document leaves a gap; numbers are never reused.
        r->window(2)->close();
        // Closing takes effect through the event loop, so the test waits until the registry has
        // dropped the number before it looks at the tabs.
        QTRY_VERIFY(!r->contains(2));
        QCOMPARE(tabKeys(*w), (QStringList{"F1=New_Page_1.html", "F3=/tmp/some/page.html", "F4=New_Page_3.html"}));
        // For a number that is gone the registry answers with an empty file name and no mode, so
        // callers can ask about a closed document without checking first.
        QVERIFY(r->file(2).isEmpty() && !r->mode(2));
        w->loadNewDoc();
        QCOMPARE(r->documentCounter(), 5);
        QCOMPARE(r->file(5), QString("New_Page_4.html"));
    }

    // The downloaded document gets a tab, but the selection stays on index 0, the tab of document
    // 1. Its editor must be in editing mode, not in browse mode.
    void downloadedDocumentTabIsNotSelected()
    {
        MainWindow *w = start();
        DocumentWindow *window = w->registry()->loadDownloadedDoc();
        QVERIFY(window);
        QCOMPARE(w->filesTabs()->count(), 2);
        QCOMPARE(w->filesTabs()->currentIndex(), 0);
        QVERIFY(!window->htmlEditor()->browseMode());
    }

    void closingDocumentsResetsTheToolbarsAfterTheLast()
    {
        MainWindow *w = start();
        w->loadNewDoc();
        QAbstractItemModel *tree = w->toolsPanel()->domTree()->model();
        QCOMPARE(tree->rowCount(), 1); // the new page's root element
        // The list owns the item through the parent passed here. The row and the two fields below
        // are filled by hand so that the later checks for emptiness have something to see cleared.
        new QTreeWidgetItem(w->toolsPanel()->propertiesList(), QStringList{"id", "x", "1"});
        w->toolsPanel()->propertyName()->setText("id");
        w->toolsPanel()->propertyText()->setPlainText("x");

        // Document 1 is not the current one here, since document 2 was loaded after it. That shows
        // the clearing does not depend on which document closes.
        w->registry()->window(1)->close();
        QTRY_COMPARE(w->registry()->count(), 1);
        // Any close clears the tree and the attribute list ...
        QCOMPARE(tree->rowCount(), 0);
        QCOMPARE(w->toolsPanel()->propertiesList()->topLevelItemCount(), 0);
        QVERIFY(w->toolsPanel()->propertyName()->text().isEmpty());
        QVERIFY(w->toolsPanel()->propertyText()->toPlainText().isEmpty());
        // ... but only the last one resets the toolbars (a reset would disable the view buttons).
        QVERIFY(w->toolbar3()->button("Normal")->isEnabled());

        w->registry()->window(2)->close();
        QTRY_COMPARE(w->registry()->count(), 0);
        QCOMPARE(w->filesTabs()->count(), 0);
        // These are the commands that still make sense with no document open. The loop below
        // expects them enabled on the second toolbar alone and every other checked button
        // disabled, so a name from this list on another bar must be off too.
        const QStringList enabled = {"New", "Open", "Save", "SaveAs", "Download"};
        // The combos' holder is left alone; the combos themselves are checked below. Separators
        // are no commands.
        for (const CommandToolbar *bar : {w->toolbar1(), w->toolbar2(), w->toolbar3()})
            for (QAction *button : bar->buttons())
                if (!bar->placeholder(button->objectName()) && !button->isSeparator())
                    QVERIFY2(button->isEnabled() == (bar == w->toolbar2() && enabled.contains(button->objectName())), qPrintable(button->objectName()));
        for (QComboBox *combo : {w->styleCombo(), w->fontCombo(), w->fontSizeCombo()}) {
            QVERIFY(!combo->isEnabled());
            QVERIFY(combo->currentText().isEmpty());
        }
    }

    // Selection has to travel both ways between the tab bar and the MDI area, with the registry's
    // current document following in either direction.
    void tabsAndWindowsActivateEachOther()
    {
        MainWindow *w = start();
        w->loadNewDoc();
        DocumentRegistry *r = w->registry();
        r->activateTab(r->tabIndex(1));
        // The cast gives both sides of the comparison the same pointer type, which QCOMPARE needs.
        QTRY_COMPARE(w->mdiArea()->activeSubWindow(), static_cast<QMdiSubWindow *>(r->window(1)));
        QCOMPARE(r->currentDocument(), 1);
        w->mdiArea()->setActiveSubWindow(r->window(2));
        QTRY_COMPARE(w->filesTabs()->currentIndex(), r->tabIndex(2));
        QCOMPARE(r->currentDocument(), 2);
        // A tab chosen by the keys or the wheel activates its window as a click does.
        w->filesTabs()->setCurrentIndex(r->tabIndex(1));
        QTRY_COMPARE(w->mdiArea()->activeSubWindow(), static_cast<QMdiSubWindow *>(r->window(1)));
        QCOMPARE(r->currentDocument(), 1);
    }

    void filesBarButtonMovesTheBar()
    {
        // Stored before start() because the window takes the bar's position from the settings as
        // it comes up. The button then flips between 1 and 2, and the store must follow at each
        // press.
        settingsStore().setValue("Settings/FilesBarAlign", "1");
        MainWindow *w = start();
        QCOMPARE(w->filesBarAlign(), 1);
        w->filesBar()->upDownButton()->trigger();
        QCOMPARE(w->filesBarAlign(), 2);
        QCOMPARE(settingsStore().value("Settings/FilesBarAlign").toString(), QString("2"));
        w->filesBar()->upDownButton()->trigger();
        QCOMPARE(w->filesBarAlign(), 1);
        QCOMPARE(settingsStore().value("Settings/FilesBarAlign").toString(), QString("1"));
    }

    // In the store "0" stands for a normal window and "1" for a minimized one. With an empty store
    // the first document comes up maximized, which is the starting point of this test.
    void windowStateIsRemembered()
    {
        MainWindow *w = start();
        DocumentWindow *first = w->registry()->window(1);
        QVERIFY(first->isMaximized());
        first->showNormal();
        QTRY_COMPARE(settingsStore().value("Settings/WindowState").toString(), QString("0"));
        first->showMinimized();
        QTRY_COMPARE(settingsStore().value("Settings/WindowState").toString(), QString("1"));
        // A stored minimized state opens the next document normal, not as an icon.
        DocumentWindow *second = w->registry()->loadNewDoc();
        QVERIFY(!second->isMinimized() && !second->isMaximized());

        // A resize writes the window's state, whatever another window wrote meanwhile.
        first->showNormal();
        QTRY_COMPARE(settingsStore().value("Settings/WindowState").toString(), QString("0"));
        second->showMinimized();
        QTRY_COMPARE(settingsStore().value("Settings/WindowState").toString(), QString("1"));
        // At this moment the store holds "1" from the second window while the first is in the
        // normal state. Resizing the first must bring back "0", which shows that the window writes
        // its own state even when that state has not changed.
        first->resize(first->size() + QSize(10, 10));
        QTRY_COMPARE(settingsStore().value("Settings/WindowState").toString(), QString("0"));

        // Nothing is written while the main window is minimized.
        second->showNormal();
        // Puts a known "0" into the store first, so that the maximizing below would show up as a
        // different value if it were written.
        QTRY_COMPARE(settingsStore().value("Settings/WindowState").toString(), QString("0"));
        w->showMinimized();
        QTRY_VERIFY(w->isMinimized());
        second->showMaximized();
        QCOMPARE(settingsStore().value("Settings/WindowState").toString(), QString("0"));
    }

    // A stored value that does not convert counts as its default: the page loads and takes
    // typing, and the store keeps what the user (or another program) wrote there.
    void badSettingStillLoadsAWorkingDocument_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // The control row: it takes the same path with a value that converts, so a failure here
        // points to the test's own steps and not to the handling of bad values.
        QTest::newRow("valid value") << "DhtmlShowBorders" << "True";
        QTest::newRow("borders not a boolean") << "DhtmlShowBorders" << "banana";
        QTest::newRow("details empty") << "DhtmlShowAll" << "";
        QTest::newRow("snap not a boolean") << "DhtmlSnapToGrid" << "maybe";
        QTest::newRow("grid step not a number") << "DhtmlSnapToGridX" << "five";
        QTest::newRow("grid step too large") << "DhtmlSnapToGridY" << "1e300";
        QTest::newRow("window state not a number") << "WindowState" << "abc";
    }

    void badSettingStillLoadsAWorkingDocument()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        settingsStore().setValue("Settings/" + key, value);
        settingsStore().sync();
        MainWindow *w = nullptr;
        // The window is started inside the helper so that a message raised during loading would be
        // caught and returned. The text must come back empty: a bad setting is not reported to the
        // user.
        const QString message = answerMessage([&] { w = start(); });
        QCOMPARE(message, QString());
        DocumentWindow *document = w->registry()->window(1);
        QVERIFY(document);
        // The window writes its own state as it shows; every other key keeps the bad text.
        if (key == "WindowState")
            QVERIFY(document->isMaximized());
        else
            QCOMPARE(settingsStore().value("Settings/" + key).toString(), value);
        HtmlEditor *html = document->htmlEditor();
        // As a user would: a click into the page, then keys.
        QWidget *target = html->view()->focusProxy();
        // Web Engine takes mouse and key events in an inner widget, which the view exposes as its
        // focus proxy. Events sent to the view itself would not reach the page.
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(40, 20));
        QTest::keyClicks(target, "typed");
        QTRY_VERIFY(html->documentHtml().contains("typed"));
        // The error number is shown without its sign: -5 goes in and 5 comes out.
        QCOMPARE(DocumentWindow::errorText(-5, "x"), QString("Error loading the dhtml editor. Error number: 5. x"));
    }

    // A window can be closed while loadNewDoc is still waiting for its page. The load must then
    // return null and leave no entry or tab behind, so callers have to check the result.
    void windowClosedBeforeItIsRegistered()
    {
        MainWindow *w = start();
        // Close the new window from inside its own load's wait.
        QTimer::singleShot(0, w, [w] {
            // A window without a number is one that the registry has not taken in yet, which
            // singles out the new window and spares document 1. The list is a copy, so closing
            // while walking through it does not disturb the loop.
            for (QMdiSubWindow *sub : w->mdiArea()->subWindowList())
                if (!qobject_cast<DocumentWindow *>(sub)->number())
                    sub->close();
        });
        QCOMPARE(w->registry()->loadNewDoc(), nullptr);
        QCOMPARE(w->registry()->count(), 1);
        QCOMPARE(w->filesTabs()->count(), 1);
        w->loadNewDoc();
        // The abandoned load has used up both document number 2 and the name New_Page_2.html, so
        // the next page is 3 in both counts.
        QCOMPARE(w->registry()->file(3), QString("New_Page_3.html"));
    }

    void visualToSourceAndBack()
    {
        MainWindow *w = start();
        DocumentWindow *doc = w->registry()->window(1);
        HtmlEditor *html = doc->htmlEditor();
        const QString page = "<html><head></head><body><p>One two. Three four five. Six.</p></body></html>";
        html->setDocumentHtml(page);
        QVERIFY(html->waitUntilReady());
        // The page is the document's markup now, as an open would make it.
        w->registry()->document(1)->setMarkup(page);
        // Equal start and end make a plain caret instead of a selection. Offsets count characters
        // of the page's text, so 4 is just after "One " and before "two".
        html->selectText(4, 4);

        w->toolbar3()->button("HTML")->trigger();
        QCOMPARE(w->registry()->mode(1), ViewMode::Html);
        QVERIFY(doc->sourceEditor()->isVisible());
        QVERIFY(!html->isVisible());
        QVERIFY(w->toolbar3()->button("HTML")->isChecked());
        // The same character: before "two".
        QCOMPARE(doc->sourceEditor()->curPosition(), int(page.indexOf("two. Three")));
        // Typing goes on in the source at once.
        QCOMPARE(w->focusWidget(), doc->sourceEditor()->view());
        QString source = doc->sourceEditor()->text();
        QVERIFY(source.contains("Three four five."));
        source.replace("Three four five.", "Seven eight nine.");
        doc->sourceEditor()->setText(source);
        // The caret is placed after setText, because a position set earlier would belong to the
        // replaced text.
        doc->sourceEditor()->setCurPosition(int(source.indexOf("eight")));

        w->toolbar3()->button("Normal")->trigger();
        QCOMPARE(w->registry()->mode(1), ViewMode::Normal);
        QVERIFY(html->isVisible());
        QVERIFY(!doc->sourceEditor()->isVisible());
        QVERIFY(w->toolbar3()->button("Normal")->isChecked());
        QVERIFY(body(html).contains("Seven eight nine."));
        // The caret is back at the same character of the page, before "eight".
        QCOMPARE(html->caretOffset(), 15);
        QCOMPARE(html->selectedText(), QString());
    }

    // A page too busy to list its changes in time gives no markup, and is not asked for the
    // whole of itself on top: that would only queue a long serialization behind the typing.
    // Once the page is free again, the markup comes, with the change. The recovery copy,
    // which tries again by itself, says nothing of such a wait; a save does.
    void busyPageIsNotAskedForTheWholePage()
    {
        MainWindow *w = start();
        HtmlEditor *html = w->registry()->window(1)->htmlEditor();
        Document *document = w->registry()->document(1);
        const QString page = "<html><head></head><body><p>One two.</p></body></html>";
        html->setDocumentHtml(page);
        QVERIFY(html->waitUntilReady());
        document->setMarkup(page);
        // Makes a change that the page has yet to hand over. Without it there would be nothing new
        // to look for once the page is free again.
        QVERIFY(html->pasteHtml("<b>new</b>"));
        QStringList failed;
        // Collects the names of failed operations. The list is compared as a whole below, so a
        // second request made after the first one timed out would fail the test.
        connect(html, &HtmlEditor::operationFailed, this, [&](const QString &operation) { failed << operation; });
        auto *view = qobject_cast<QWebEngineView *>(html->view());
        QVERIFY(view);
        const auto holdThePage = [view](int ms) {
            // The call only queues the script and returns, so the test goes on while the page
            // spins. The outer braces in the script give the constant a scope of its own; declared
            // at the top level, it would clash with itself when the script runs a second time.
            view->page()->runJavaScript(
                QString("{ const until = Date.now() + %1; while (Date.now() < until); }").arg(ms),
                QWebEngineScript::ApplicationWorld);
        };
        holdThePage(3000);
        // The page is held for 3000 ms and the wait allows 500, so the request must run out of
        // time and give an empty text.
        QCOMPARE(document->currentMarkup(500), QString());
        QCOMPARE(failed, QStringList{"changedRegions"});
        // The macro evaluates its expression again and again, so the markup is requested anew on
        // each pass, with up to 1000 ms a time, until the page has finished spinning.
        QTRY_VERIFY_WITH_TIMEOUT(document->currentMarkup(1000).contains("<b>new</b>"), 20000);

        // The polling above may have added further failures while the page was still busy; they
        // must not count against the recovery copy.
        failed.clear();
        RecoveryKeeper *keeper = w->fileCommands()->documents()->recoveryKeeper();
        // Held 2000 ms longer than the keeper's own page timeout, so that its attempt is sure to
        // run out of time whatever that constant is set to.
        holdThePage(RecoveryKeeper::pageTimeoutMs + 2000);
        QVERIFY(!keeper->writeCopy(1));
        QCOMPARE(failed, QStringList());
        QTRY_VERIFY_WITH_TIMEOUT(keeper->writeCopy(1), 20000);
    }

    // Back from the source view without a change there, the page is the one that was left:
    // its edits can still be undone. A change in the source loads the page afresh.
    void unchangedSourceKeepsThePage()
    {
        MainWindow *w = start();
        DocumentWindow *doc = w->registry()->window(1);
        HtmlEditor *html = doc->htmlEditor();
        const QString page = "<html><head></head><body><p>One two three.</p></body></html>";
        html->setDocumentHtml(page);
        QVERIFY(html->waitUntilReady());
        w->registry()->document(1)->setMarkup(page);
        // The page number serves as the identity of the loaded page: the same number later means
        // the page was kept, another one means that it was loaded afresh and its undo steps are
        // gone.
        const qint64 shown = html->pageNumber();

        w->views()->choose(ViewMode::Html);
        // Moving the caret in the source is not a change of its text. The page is kept, yet its
        // caret has to follow: "One two " is 8 characters long, hence the 8 below.
        doc->sourceEditor()->setCurPosition(int(doc->sourceEditor()->text().indexOf("three")));
        w->views()->choose(ViewMode::Normal);
        QCOMPARE(html->pageNumber(), shown);
        QCOMPARE(html->caretOffset(), 8);

        // An edited page is loaded afresh from the markup the source view showed: the page may
        // hold a tree that markup does not parse into.
        QVERIFY(html->selectText(4, 7));
        html->execCommand(C::Bold);
        w->views()->choose(ViewMode::Html);
        QVERIFY(doc->sourceEditor()->text().contains("<b>two</b>"));
        w->views()->choose(ViewMode::Normal);
        // The source was not touched on this trip. The edit made in the page before it is enough
        // to cause the fresh load.
        QVERIFY(html->pageNumber() != shown);
        QCOMPARE(body(html), QString("<p>One <b>two</b> three.</p>"));

        // Another text is a change too.
        const qint64 edited = html->pageNumber();
        w->views()->choose(ViewMode::Html);
        QString source = doc->sourceEditor()->text();
        source.replace("three", "four");
        doc->sourceEditor()->setText(source);
        w->views()->choose(ViewMode::Normal);
        QVERIFY(html->pageNumber() != edited);
        QCOMPARE(body(html), QString("<p>One <b>two</b> four.</p>"));
    }

    // The caret keeps its character across the views, whatever markup stands around it.
    void caretCrossesViewsExactly_data()
    {
        QTest::addColumn<QString>("markup");
        QTest::addColumn<QString>("word");
        // False for text that the page does not display, such as the title. Such a position has no
        // offset in the page, so only the source positions are compared.
        QTest::addColumn<bool>("visible");
        const QString head = "<!DOCTYPE html>\n<html>\n<head>\n<title>The title words</title>\n</head>\n<body>\n";
        const QString tail = "\n</body>\n</html>\n";
        QTest::newRow("plain text") << head + "<p>First paragraph.</p>\n<p>Second target here.</p>" + tail
                                    << "target" << true;
        // A reference is longer in the source than in the page: "&eacute;" takes eight characters
        // for a single letter. Carrying over a plain character count would miss the word here.
        QTest::newRow("after references") << head + "<p>Caf&eacute; &amp; b&#228;r &#x1F600; target</p>" + tail
                                          << "target" << true;
        QTest::newRow("nested inline") << head + "<p>One <b>two <i>three <u>target</u></i></b> end</p>" + tail
                                       << "target" << true;
        QTest::newRow("table cell") << head + "<table>\n<tr><td>a</td><td>b target</td></tr>\n</table>" + tail
                                    << "target" << true;
        // The paragraphs are in upper case and never closed. The expected position is counted in
        // this very text, so the source view has to show it as it was given and not as the page
        // would serialize it.
        QTest::newRow("upper case, no end tags") << head + "<P>One\n<P>Two target\n<P>Three" + tail
                                                 << "target" << true;
        QTest::newRow("title in the head") << head + "<p>Body text.</p>" + tail << "words" << false;
    }

    void caretCrossesViewsExactly()
    {
        QFETCH(QString, markup);
        QFETCH(QString, word);
        QFETCH(bool, visible);
        MainWindow *w = start();
        DocumentWindow *doc = w->registry()->window(1);
        HtmlEditor *html = doc->htmlEditor();
        html->setDocumentHtml(markup);
        QVERIFY(html->waitUntilReady());
        w->registry()->document(1)->setMarkup(markup);
        // Position of the first occurrence, so the word in a row must not occur earlier in its
        // markup, tags and title included.
        const int inSource = int(markup.indexOf(word));
        int inPage = -1;
        if (visible) {
            // Visual to source: the caret before the word lands before it in the source.
            QVERIFY(html->findText(word, true, true, false));
            inPage = html->caretOffset();
            w->views()->choose(ViewMode::Html);
            QCOMPARE(doc->sourceEditor()->curPosition(), inSource);
            w->views()->choose(ViewMode::Normal);
            QCOMPARE(html->caretOffset(), inPage);
        }
        // Source to visual and back: the same character, two into the word.
        w->views()->choose(ViewMode::Html);
        // Two characters into the word rather than at its start, so that a caret merely snapped to
        // the beginning of a word or a text run would be noticed.
        doc->sourceEditor()->setCurPosition(inSource + 2);
        w->views()->choose(ViewMode::Normal);
        if (visible)
            QCOMPARE(html->caretOffset(), inPage + 2);
        w->views()->choose(ViewMode::Html);
        QCOMPARE(doc->sourceEditor()->curPosition(), inSource + 2);
        // A caret inside a tag goes to the start of its element.
        const int inTag = int(markup.lastIndexOf('<', inSource)) + 1;
        doc->sourceEditor()->setCurPosition(inTag);
        w->views()->choose(ViewMode::Normal);
        w->views()->choose(ViewMode::Html);
        // The result must lie behind the spot inside the tag, but no further than the word. For
        // "<p>Second target" with the bracket at k, the caret is put at k + 1 and may come back
        // anywhere from k + 2 to k + 10, where "target" starts.
        const int back = doc->sourceEditor()->curPosition();
        QVERIFY2(back > inTag && back <= inSource, qPrintable(QString("%1 in %2..%3").arg(back).arg(inTag).arg(inSource)));
    }

    // The preview is entered straight from the source view, without passing through the normal
    // one, so the edited source itself has to be loaded into the page. The source editor must keep
    // the edit as well.
    void sourceEditsReachThePreview()
    {
        MainWindow *w = start();
        DocumentWindow *doc = w->registry()->window(1);
        w->toolbar3()->button("HTML")->trigger();
        QString source = doc->sourceEditor()->text();
        source.replace("<body>", "<body><p>previewed</p>");
        doc->sourceEditor()->setText(source);
        w->toolbar3()->button("Preview")->trigger();
        QCOMPARE(w->registry()->mode(1), ViewMode::Preview);
        HtmlEditor *html = doc->htmlEditor();
        QVERIFY(html->isVisible());
        QVERIFY(html->browseMode());
        QVERIFY(body(html).contains("<p>previewed</p>"));
        QVERIFY(doc->sourceEditor()->text().contains("<p>previewed</p>"));
        // Read-only: commands are off and nothing can be pasted.
        html->selectText(0, 3);
        QCOMPARE(html->queryStatus(C::Bold), int(C::Disabled));
        QVERIFY(!html->pasteHtml("<b>x</b>"));

        // Back to editing ends browse mode first.
        w->toolbar3()->button("Normal")->trigger();
        QVERIFY(!html->browseMode());
    }

    // The typed text has not been carried to the page yet. Treating the second press as a fresh
    // change of view would fill the source from older markup and lose it. The button must also
    // stay pressed, although it has been triggered twice.
    void choosingTheShownViewLosesNothing()
    {
        MainWindow *w = start();
        DocumentWindow *doc = w->registry()->window(1);
        w->toolbar3()->button("HTML")->trigger();
        doc->sourceEditor()->setText("<html><body><p>typed in the source</p></body></html>");
        w->toolbar3()->button("HTML")->trigger();
        QCOMPARE(doc->sourceEditor()->text(), QString("<html><body><p>typed in the source</p></body></html>"));
        QVERIFY(w->toolbar3()->button("HTML")->isChecked());
    }

    // The windows share one toolbar, so its pressed button has to follow whichever document
    // becomes active, while each document keeps its own mode in the registry.
    void windowsKeepTheirOwnModes()
    {
        MainWindow *w = start();
        w->loadNewDoc();
        DocumentRegistry *r = w->registry();
        w->mdiArea()->setActiveSubWindow(r->window(1));
        QTRY_COMPARE(r->currentDocument(), 1);
        w->toolbar3()->button("HTML")->trigger();
        w->mdiArea()->setActiveSubWindow(r->window(2));
        QTRY_COMPARE(r->currentDocument(), 2);
        QVERIFY(w->toolbar3()->button("Normal")->isChecked());
        QVERIFY(r->window(2)->htmlEditor()->isVisible());
        w->mdiArea()->setActiveSubWindow(r->window(1));
        QTRY_VERIFY(w->toolbar3()->button("HTML")->isChecked());
        QVERIFY(r->window(1)->sourceEditor()->isVisible());
    }

    void newWindowShowsNormalPressed()
    {
        MainWindow *w = start();
        w->toolbar3()->button("HTML")->trigger();
        w->loadNewDoc();
        QVERIFY(w->toolbar3()->button("Normal")->isChecked());
        QVERIFY(!w->toolbar3()->button("HTML")->isChecked());
    }

    void statusBarTexts()
    {
        MainWindow *w = start();
        DocumentWindow *doc = w->registry()->window(1);
        HtmlEditor *html = doc->htmlEditor();
        // The paragraph holds a line break so that the panel text can show it removed. The zero
        // margin and the block display put the image at the left edge, so the click at x = 20
        // further down falls in the middle of its 40 pixels.
        html->setDocumentHtml("<html><head></head><body style=\"margin:0\"><p>0123456789\nabc</p>"
                              "<img src=\"x.png\" width=\"40\" height=\"40\" style=\"display:block\"></body></html>");
        QVERIFY(html->waitUntilReady());
        StatusBar *bar = w->statusBarPanels();

        // Panels 2 and 3 serve two purposes: they show the mouse position over the page here, and
        // the line and column of the caret in the source view at the end of this test.
        w->caretStatus()->showMousePosition(12, 34);
        QCOMPARE(bar->panelText(2), QString("X 12 "));
        QCOMPARE(bar->panelText(3), QString("Y 34 "));

        // Offset 10 is the end of the ten digits, right at the line break.
        html->selectText(10, 10);
        w->caretStatus()->showClick(doc, 5, 6);
        QCOMPARE(bar->panelText(4), QString("Char 10"));
        QCOMPARE(bar->panelText(1), QString("<p>0123456789abc</p>"));

        // A big element shows as a bounded preview of its start.
        QString big;
        // The 5000 pieces come to 83,890 characters, well over the 50,000 that the unbounded call
        // must exceed below, so a preview that was not cut short could not go unnoticed.
        for (int i = 0; i < 5000; ++i)
            big += QString("<b>word %1</b> ").arg(i);
        QVERIFY(html->pasteHtml("<div id=\"big\">text " + big + "</div>"));
        QVERIFY(html->selectText(12, 12));
        w->caretStatus()->showClick(doc, 5, 6);
        QVERIFY2(bar->panelText(1).startsWith("<div id=\"big\">text <b>word 0</b>"), qPrintable(bar->panelText(1).left(80)));
        QVERIFY(bar->panelText(1).endsWith("..."));
        // The limit is not exact: the result may run up to 40 characters over previewLength, which
        // leaves room for what is added around the cut.
        QVERIFY(html->caretElementHtml(CaretStatus::previewLength).size() <= CaretStatus::previewLength + 40);
        QVERIFY(html->caretElementHtml().size() > 50000);
        // Takes the long block out again, so that the image is back at the place where the click
        // expects it.
        html->execCommand(C::Undo);
        html->selectText(10, 10);

        // A real click on the image selects it: the offset is 0 and panel 1 shows the image.
        QWidget *target = html->view()->focusProxy();
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(20, 50));
        QTRY_COMPARE(bar->panelText(4), QString("Char 0"));
        QVERIFY2(bar->panelText(1).startsWith("<img"), qPrintable(bar->panelText(1)));
        QCOMPARE(w->getDocCartLocation(), 0);

        // A document closing clears the element shown: it may have been that one's.
        DocumentWindow *other = w->registry()->loadNewDoc();
        other->close();
        QTRY_COMPARE(bar->panelText(1), QString());

        // Source editor caret.
        w->toolbar3()->button("HTML")->trigger();
        SourceEditor *source = doc->sourceEditor();
        source->setText("<html>\n<body>\n</body>\n</html>");
        // "<html>" and its line feed fill positions 0 to 6, so 7 is the first character of the
        // second line. Line and column count from 1, while the character position counts from 0.
        source->setCurPosition(7);
        QCOMPARE(bar->panelText(2), QString("Line 2 "));
        QCOMPARE(bar->panelText(3), QString("Column 1 "));
        QCOMPARE(bar->panelText(1), QString());
        QCOMPARE(bar->panelText(4), QString(" Char 7 "));
    }

    void lineBreaksAreRemoved_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("crlf") << "a\r\nb" << "ab";
        QTest::newRow("lf") << "a\nb" << "ab";
        QTest::newRow("cr") << "a\rb" << "ab";
        // The reversed pair is covered too: both characters go, in either order, and nothing is
        // put in their place. The last row shows that ordinary spaces stay.
        QTest::newRow("lf cr") << "a\n\rb" << "ab";
        QTest::newRow("none") << "a b" << "a b";
    }

    void lineBreaksAreRemoved()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(CaretStatus::removeLineBreaks(text), expected);
    }
};

// The test class is declared in a source file, so the code that moc generates for it has to be
// included here, after the class definition.
TESMYR_TEST_MAIN(TestDocuments)
#include "tst_documents.moc"
