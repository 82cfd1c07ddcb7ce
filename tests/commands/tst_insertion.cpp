/*
 * Tests insertion at the selection of an open page: form fields, a horizontal line and the markup
 * typed into the Insert HTML dialog. Most tests place a caret or selection by text offsets, run a
 * command by its id through the command set, then compare the page's serialized body with the
 * expected markup. The snippet texts are checked directly, without going through the page. Each
 * test gets a freshly started window whose first document holds one known paragraph, so the
 * offsets in the tests count characters of "one two three".
 */
#include "app/InsertHtmlDialog.h"
#include "app/MainWindow.h"
#include "commands/CommandSet.h"
#include "commands/InsertionCommands.h"
#include "components/HtmlEditor.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"
#include "documents/ViewMode.h"
#include "documents/ViewSwitcher.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

using namespace tesmyr;
using namespace tesmyr::test;

class TestInsertion : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> m_window;

    // Window numbers start at 1. The window must still be open, since the result is dereferenced
    // at once.
    HtmlEditor *editor(int number = 1) const { return m_window->registry()->window(number)->htmlEditor(); }
    QString body(int number = 1) const { return bodyOf(editor(number)->documentHtml()); }

    void open(HtmlEditor *e, const QString &body)
    {
        e->setDocumentHtml(pageHtml(body));
        QVERIFY(e->waitUntilReady());
    }

    // The Insert HTML dialog as the menu opens it, filled with `text` and closed by `button`.
    void insertHtml(const QString &text, bool ok)
    {
        // The timer is set before the command runs because run() returns only once the modal
        // dialog has closed; the lambda fires inside the dialog's own event loop. That also keeps
        // the captured references to `text` and `ok` alive while it works.
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<InsertHtmlDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // The box must open empty on every call, since typing adds to whatever is already
            // there.
            QVERIFY(dialog->textBox()->text().isEmpty());
            QTest::keyClicks(dialog->textBox(), text);
            if (ok)
                QTest::keyClick(dialog->textBox(), Qt::Key_Return);
            else
                QTest::keyClick(dialog->textBox(), Qt::Key_Escape);
        });
        m_window->commands()->run(QStringLiteral("mnuInsertHTML"));
        QVERIFY(!QApplication::activeModalWidget());
    }

private slots:
    void init()
    {
        // Cleared before the window starts, so that it cannot pick up settings an earlier test
        // left behind.
        settingsStore().clear();
        m_window = startedMainWindow();
        open(editor(), QStringLiteral("<p>one two three</p>"));
    }
    void cleanup() { m_window.reset(); }

    void snippets_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("twelfth");
        const auto row = [](const char *id, const QString &pattern) {
            // replace() changes the string in place, so each column works on its own copy of the
            // pattern. It fills every {n}: the OptionButton row gives V1 and R1 in one column, V12
            // and R12 in the other.
            QTest::newRow(id) << QString::fromLatin1(id) << QString(pattern).replace("{n}", "1")
                              << QString(pattern).replace("{n}", "12");
        };
        row("Textbox", "<input type=\"text\" name=\"T{n}\" value=\"\" size=\"20\">");
        row("Textarea", "<textarea rows=\"2\" name=\"S{n}\" cols=\"20\"></textarea>");
        row("Checkbox", "<input type=\"checkbox\" name=\"C{n}\" value=\"ON\">");
        row("OptionButton", "<input type=\"radio\" value=\"V{n}\" name=\"R{n}\" checked>");
        row("ListBox", "<select size=\"3\" name=\"L{n}\"><option value=\"Option 1 Key\">Option 1 Value</option>"
                       "<option value=\"Option 2 Key\">Option 2 Value</option><option value=\"Option 3 Key\">"
                       "Option 3 Value</option></select>");
        // The comparison is exact, so the two spaces before name are part of the expected text.
        row("DropDownBox", "<select size=\"1\"  name=\"D{n}\"><option value=\"Option 1 Key\">Option 1 Value</option></select>");
        row("PushButton", "<input type=\"button\" value=\"Button\" name=\"Button{n}\">");
        row("HiddenData", "<input type=\"hidden\" name=\"H{n}\" value=\"\">");
        row("Password", "<input type=\"password\" name=\"P{n}\" value=\"\">");
        row("SubmitButton", "<input type=\"submit\" value=\"Submit\" name=\"SB{n}\">");
        row("ResetButton", "<input type=\"reset\" value=\"Reset\" name=\"RB{n}\">");
        row("ImageButton", "<input type=\"image\" border=\"0\" src=\"\" name=\"I{n}\" width=\"20\" height=\"20\">");
        row("FileUpload", "<input type=\"file\" name=\"F{n}\">");
        // Only the form's own name carries the number; the buttons inside stay B1 and B2 whatever
        // the count.
        row("Form", "<form name=\"from{n}\" method=\"POST\" action=\"http://\">\r\n   <br><br>\r\n"
                    "   <input type=\"submit\" value=\"Submit\" name=\"B1\">&nbsp;&nbsp;\r\n"
                    "   <input type=\"reset\" value=\"Reset\" name=\"B2\">\r\n</form>");
    }

    void snippets()
    {
        QFETCH(QString, id);
        QFETCH(QString, first);
        QFETCH(QString, twelfth);
        QCOMPARE(InsertionCommands::snippet(id, 1), first);
        QCOMPARE(InsertionCommands::snippet(id, 12), twelfth);
    }

    // Each kind counts on its own, across documents; a number is used up even when the page
    // refuses the field.
    void countersAreSharedAndIndependent()
    {
        // The counts so far serve as the baseline, as other tests may already have inserted
        // fields. With Textbox at 4, the first field is T5, the refused one uses up 6, and the
        // next is T7.
        const int text = InsertionCommands::counter("Textbox");
        const int check = InsertionCommands::counter("Checkbox");
        QVERIFY(editor()->selectText(3, 3));
        m_window->commands()->run("Textbox");
        QVERIFY(body().contains(QString("name=\"T%1\"").arg(text + 1)));

        m_window->loadNewDoc();
        HtmlEditor *second = editor(2);
        open(second, "<p><img src=\"none.png\" width=\"40\" height=\"40\" style=\"display:block\"></p><p>x</p>");
        QTRY_COMPARE(m_window->activeDocument()->htmlEditor(), second);
        // The point falls inside the 40 by 40 image at the top of the page, so the click selects
        // the image as a control instead of placing a caret.
        QTest::mouseClick(second->view()->focusProxy(), Qt::LeftButton, {}, QPoint(20, 20));
        QTRY_COMPARE(second->selectionType(), QStringLiteral("Control"));
        const QString refused = body(2);
        m_window->commands()->run("Textbox");
        QCOMPARE(body(2), refused);
        QCOMPARE(InsertionCommands::counter("Textbox"), text + 2);

        QVERIFY(second->selectText(0, 0));
        m_window->commands()->run("Textbox");
        m_window->commands()->run("Checkbox");
        QVERIFY(body(2).contains(QString("name=\"T%1\"").arg(text + 3)));
        // Three Textbox runs have left the Checkbox count alone, so its first field is just one
        // above its baseline.
        QVERIFY(body(2).contains(QString("name=\"C%1\"").arg(check + 1)));
    }

    void fieldReplacesTheSelectedText()
    {
        QVERIFY(editor()->selectText(4, 7));
        m_window->commands()->run("Password");
        const QString html = body();
        // The check stops before the field's number, which depends on how many were inserted
        // earlier; the next one picks up after it.
        QVERIFY2(html.startsWith("<p>one <input type=\"password\" name=\"P"), qPrintable(html));
        QVERIFY(html.endsWith("value=\"\"> three</p>"));
    }

    void sourceViewInsertsIntoThePage()
    {
        // The caret is set while the page is showing, before the switch to the source view. The
        // result is read only after switching back, and polled because the page may take it over
        // later.
        QVERIFY(editor()->selectText(3, 3));
        m_window->views()->choose(ViewMode::Html);
        m_window->commands()->run("SubmitButton");
        m_window->views()->choose(ViewMode::Normal);
        QTRY_VERIFY(body().contains("type=\"submit\""));
    }

    void insertHtmlReplacesTheSelection()
    {
        // Offsets 4 to 7 cover "two"; the spaces on both sides must survive.
        QVERIFY(editor()->selectText(4, 7));
        insertHtml("<b>bold</b>", true);
        QCOMPARE(body(), QStringLiteral("<p>one <b>bold</b> three</p>"));
        // An empty box takes the selection away; Escape changes nothing.
        QVERIFY(editor()->selectText(0, 4));
        insertHtml("", true);
        QCOMPARE(body(), QStringLiteral("<p><b>bold</b> three</p>"));
        // The text now reads "bold three", so this selects the bold word, which Escape must leave
        // in place.
        QVERIFY(editor()->selectText(0, 4));
        insertHtml("<i>x</i>", false);
        QCOMPARE(body(), QStringLiteral("<p><b>bold</b> three</p>"));
        // The keyboard goes back to the page after Escape.
        QWidget *focused = m_window->focusWidget();
        // The view may pass its focus on to a proxy widget, so either one counts as the page.
        QVERIFY(focused == editor()->view() || focused == editor()->view()->focusProxy());
    }

    void insertHtmlWithoutADocument()
    {
        m_window->registry()->window(1)->close();
        // Closing takes effect through the event loop, hence the wait. From here on editor() and
        // body() have no window to read.
        QTRY_COMPARE(m_window->registry()->count(), 0);
        insertHtml("<b>x</b>", true);
        insertHtml("<b>x</b>", false);
        // And every field without a document: nothing, no message.
        QCOMPARE(answerMessage([&] { m_window->commands()->run("Form"); }), QString());
    }

    // Block content splits the paragraph it lands in, so the page stays valid markup; inline
    // fields stay in the text.
    void blocksSplitTheParagraph_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        const QString form = InsertionCommands::snippet("Form", 1);
        QTest::newRow("form") << "Form" << "<p>one t</p>\n<form";
        // Offset 5 lies between the "t" and the "wo" of "two", so the paragraph must part exactly
        // there.
        QTest::newRow("line") << "mnuHorizontalLine" << "<p>one t</p>\n<hr>\n<p>wo three</p>";
        QTest::newRow("inline field") << "Checkbox" << "<p>one t<input type=\"checkbox\"";
    }

    void blocksSplitTheParagraph()
    {
        QFETCH(QString, id);
        QFETCH(QString, expected);
        QVERIFY(editor()->selectText(5, 5));
        m_window->commands()->run(id);
        const QString html = body();
        QVERIFY2(html.startsWith(expected), qPrintable(html));
        // What the page holds is what its markup reads back as.
        const QString saved = editor()->documentHtml();
        // Loading the markup again sends it through the parser. A block left inside a paragraph
        // would be moved out of it there, and the second serialization would differ from the
        // first.
        open(editor(), bodyOf(saved));
        QCOMPARE(editor()->documentHtml(), saved);
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// after it.
TESMYR_TEST_MAIN(TestInsertion)
#include "tst_insertion.moc"
