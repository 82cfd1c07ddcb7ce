/*
 * Drives one HtmlEditor widget through its public calls and compares the markup, selection,
 * command states and undo history it reports with what each case expects. A test usually loads a
 * small page with load(), selects by text offsets, runs a command or a paste, and reads the page
 * back with documentHtml(). The editor is created once and shared, so a test that changes a mode
 * or the document file puts it back before the next one runs. Loading starts a fresh page with an
 * empty undo history, which the undo counts and the exact markup comparisons depend on. Cases with
 * real mouse or key input poll for the result, because the page handles input some time after the
 * event is sent.
 */
#include "components/DetailsOverlay.h"
#include "components/EditCommand.h"
#include "components/HtmlEditor.h"
#include "documents/MarkupSplice.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QImage>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace tesmyr;
using namespace tesmyr::test;
namespace C = tesmyr::EditCommand;

// Qt Test runs the private slots in the order they are declared. A slot named x_data fills a table
// first, and x then runs once per row, fetching columns by name, so a column name and its QFETCH
// variable must match and the values after newRow must follow the column order.
class TestHtmlEditor : public QObject
{
    Q_OBJECT
private:
    // Owned by this object: made in initTestCase() and deleted in cleanupTestCase(). The slots
    // that use it share this one editor, so its modes carry over from one test to the next.
    HtmlEditor *m_editor = nullptr;

    // Replaces the shared editor's page and returns once it is ready. A failed check leaves this
    // helper but not the slot that called it, so the slot goes on after the failure has been
    // recorded.
    void load(const QString &html)
    {
        // The spy has to exist before the load starts, or a completion signal sent early would be
        // missed and the count below would be wrong.
        QSignalSpy complete(m_editor, &HtmlEditor::documentComplete);
        m_editor->setDocumentHtml(html);
        // Setting the text only starts the load: the editor must report busy straight away, and
        // the wait below sees it through to the end.
        QVERIFY(m_editor->isBusy());
        // The 5 MB page takes seconds on a quiet machine and far longer on a loaded one.
        QVERIFY(m_editor->waitUntilReady(120000));
        // Exactly one completion per load; a second one would mean that the page was loaded or
        // announced twice.
        QCOMPARE(complete.count(), 1);
    }

    // The toolbar's buttons: the first three by command code, the others by page command.
    void toggle(const QString &format)
    {
        // Strike-through, superscript and subscript reach the last branch, where the name itself
        // is the page command and the return value tells whether it was carried out.
        if (format == QLatin1String("Bold"))
            m_editor->execCommand(C::Bold);
        else if (format == QLatin1String("Italic"))
            m_editor->execCommand(C::Italic);
        else if (format == QLatin1String("Underline"))
            m_editor->execCommand(C::Underline);
        else
            QVERIFY(m_editor->pageExecCommand(format));
    }

private slots:
    void initTestCase()
    {
        // The widget has to be shown, as later tests click into it, type into it and check that
        // child widgets are visible.
        m_editor = newShownEditor();
        QVERIFY(m_editor);
    }

    void cleanupTestCase() { delete m_editor; }

    void writeAndReadBack()
    {
        load(pageHtml(QStringLiteral("<p>hello world</p>")));
        QCOMPARE(bodyOf(m_editor->documentHtml()), QStringLiteral("<p>hello world</p>"));
    }

    // Start and end count characters of the page's text, not of its markup: in "hello world" the
    // range 6 to 11 is "world", and 0 to 0 is a caret before the "h".
    void commands_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("code");
        QTest::addColumn<QVariant>("argument");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("status"); // after the command, -1: not checked

        const QString p = QStringLiteral("<p>hello world</p>");
        QTest::newRow("bold") << p << 6 << 11 << int(C::Bold) << QVariant() << "<p>hello <b>world</b></p>" << int(C::Latched);
        QTest::newRow("italic") << p << 6 << 11 << int(C::Italic) << QVariant() << "<p>hello <i>world</i></p>" << int(C::Latched);
        QTest::newRow("underline") << p << 6 << 11 << int(C::Underline) << QVariant() << "<p>hello <u>world</u></p>" << int(C::Latched);
        // The same range as the bold row, but already bold: the command works as a toggle, takes
        // the element away, and the state drops from Latched back to Enabled.
        QTest::newRow("bold off") << QStringLiteral("<p>hello <b>world</b></p>") << 6 << 11 << int(C::Bold) << QVariant()
                                  << "<p>hello world</p>" << int(C::Enabled);
        // A caret is enough for the block commands: with nothing selected, the list, the indent
        // and the alignment take the whole paragraph around it. The line breaks in the expected
        // list are part of the markup the editor writes.
        QTest::newRow("ordered list") << p << 0 << 0 << int(C::OrderList) << QVariant() << "<ol>\n<li>hello world</li>\n</ol>" << int(C::Latched);
        QTest::newRow("unordered list") << p << 0 << 0 << int(C::UnorderList) << QVariant() << "<ul>\n<li>hello world</li>\n</ul>" << int(C::Latched);
        QTest::newRow("indent") << p << 0 << 0 << int(C::Indent) << QVariant()
                                << "<blockquote style=\"margin: 0 0 0 40px; border: none; padding: 0px;\"><p>hello world</p></blockquote>" << -1;
        QTest::newRow("center") << p << 0 << 0 << int(C::JustifyCenter) << QVariant() << "<p style=\"text-align: center;\">hello world</p>" << int(C::Latched);
        // The colour goes in as upper-case hex and stands in the markup in lower case. Reading it
        // back through GetForeColor gives upper case again, see getCommands().
        QTest::newRow("fore colour") << p << 6 << 11 << int(C::SetForeColor) << QVariant("#FF0000")
                                     << "<p>hello <font color=\"#ff0000\">world</font></p>" << -1;
        QTest::newRow("font name") << p << 6 << 11 << int(C::SetFontName) << QVariant("Courier New")
                                   << "<p>hello <font face=\"Courier New\">world</font></p>" << -1;
        // The size is passed as an integer and becomes the font element's size attribute.
        QTest::newRow("font size") << p << 6 << 11 << int(C::SetFontSize) << QVariant(5)
                                   << "<p>hello <font size=\"5\">world</font></p>" << -1;
        // The block format is named as the user sees it, "Heading 1", and the editor turns that
        // into an h1 element. GetBlockFmtNames returns names of this kind.
        QTest::newRow("heading") << p << 2 << 2 << int(C::SetBlockFmt) << QVariant("Heading 1") << "<h1>hello world</h1>" << -1;
    }

    // Loads the row's body, selects, runs the command once and compares the body markup. The state
    // is read last, over the selection the command left behind, so a command that lost the
    // selection could show here as a wrong state.
    void commands()
    {
        QFETCH(QString, body);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, code);
        QFETCH(QVariant, argument);
        QFETCH(QString, expected);
        QFETCH(int, status);
        load(pageHtml(body));
        QVERIFY(m_editor->selectText(start, end));
        // The argument is the third parameter, so the prompt option has to be given too. Rows
        // without an argument pass an empty QVariant.
        m_editor->execCommand(code, C::DontPromptUser, argument);
        QCOMPARE(bodyOf(m_editor->documentHtml()), expected);
        if (status >= 0)
            QCOMPARE(m_editor->queryStatus(code), status);
    }

    // Enabled means the command can be used and is off, Latched that it is on for the whole
    // selection, Ninched that it is on for a part of it, and Disabled that it cannot be used now.
    void statuses_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("status");
        // The bold text takes up offsets 0 to 5 and the plain " world" 5 to 11, so a caret at 2 is
        // in bold, one at 8 is in plain text, and 0 to 11 covers both.
        const QString mixed = QStringLiteral("<p><b>hello</b> world</p>");
        QTest::newRow("caret in bold") << mixed << 2 << 2 << int(C::Bold) << int(C::Latched);
        QTest::newRow("caret in plain") << mixed << 8 << 8 << int(C::Bold) << int(C::Enabled);
        QTest::newRow("all bold") << mixed << 0 << 5 << int(C::Bold) << int(C::Latched);
        QTest::newRow("partly bold") << mixed << 0 << 11 << int(C::Bold) << int(C::Ninched);
        QTest::newRow("nothing bold") << mixed << 6 << 11 << int(C::Bold) << int(C::Enabled);
        // The text is "abc" with "a" and "b" underlined. The range 0 to 3 takes in the plain "c"
        // and is mixed; 0 to 2 in the next row leaves it out and is fully underlined.
        QTest::newRow("partly underlined by an ancestor")
            << QStringLiteral("<p><u>a<span>b</span></u>c</p>") << 0 << 3 << int(C::Underline) << int(C::Ninched);
        // The "b" sits in a span with no underline of its own, so the state has to be worked out
        // through the ancestors and not from the parent element alone.
        QTest::newRow("underlined through an ancestor")
            << QStringLiteral("<p><u>a<span>b</span></u>c</p>") << 0 << 2 << int(C::Underline) << int(C::Latched);
        // For a command that reads a value, Ninched says the selection holds more than one value.
        // With a single font the state is Enabled, not Latched, since there is nothing to switch
        // on.
        QTest::newRow("mixed fonts") << QStringLiteral("<p><font face=\"Arial\">a</font><font face=\"Courier New\">b</font></p>")
                                     << 0 << 2 << int(C::GetFontName) << int(C::Ninched);
        QTest::newRow("one font") << QStringLiteral("<p><font face=\"Arial\">ab</font></p>") << 0 << 2
                                  << int(C::GetFontName) << int(C::Enabled);
        // Relies on load() leaving an empty history: edits made by earlier tests must not be open
        // to undo here.
        QTest::newRow("undo with nothing done") << mixed << 0 << 0 << int(C::Undo) << int(C::Disabled);
        // Cut follows the selection: a caret at 2 has nothing to cut, while 0 to 2 in the next row
        // selects "he".
        QTest::newRow("cut needs a selection") << mixed << 2 << 2 << int(C::Cut) << int(C::Disabled);
        QTest::newRow("cut with a selection") << mixed << 0 << 2 << int(C::Cut) << int(C::Enabled);
        QTest::newRow("row commands outside a table") << mixed << 0 << 0 << int(C::InsertRow) << int(C::Disabled);
    }

    void statuses()
    {
        QFETCH(QString, body);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, code);
        QFETCH(int, status);
        load(pageHtml(body));
        QVERIFY(m_editor->selectText(start, end));
        QCOMPARE(m_editor->queryStatus(code), status);
    }

    void selectAllOverBoldAndPlain_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");
        // So many bold paragraphs that reading them all takes a while: a state worked out from
        // only the start of the selection would show Bold on.
        QString paragraphs;
        // The paragraphs themselves are plain; the rows below make them bold either through a
        // style on an enclosing div or through a b element in each one.
        for (int i = 0; i < 20000; ++i)
            paragraphs += QStringLiteral("<p>Paragraph %1 of the bold part.</p>").arg(i);
        // Bold comes from one ancestor's style here, so none of the paragraphs carries any bold
        // markup of its own.
        const QString bold = QStringLiteral("<div style=\"font-weight: bold\">") + paragraphs + QStringLiteral("</div>");
        const QString plain = QStringLiteral("<p>The one plain paragraph.</p>");
        // The one plain paragraph is placed last, first and between two bold parts in turn, so
        // that a reading which stops early, or looks at the two ends alone, gives a wrong state in
        // at least one row.
        QTest::newRow("plain paragraph last") << bold + plain << int(C::Ninched);
        QTest::newRow("plain paragraph first") << plain + bold << int(C::Ninched);
        QTest::newRow("plain paragraph between") << bold + plain + bold << int(C::Ninched);
        // The reverse case: thousands of plain paragraphs with a single bold word at the very end.
        // QString::replace changes the string in place, hence the copy of paragraphs, which later
        // rows still need.
        QTest::newRow("bold word in the last paragraph")
            << QString(paragraphs).replace(QStringLiteral("<p>"), QStringLiteral("<p class=\"x\">"))
                   + QStringLiteral("<p>plain <b>bold</b></p>")
            << int(C::Ninched);
        QTest::newRow("all bold") << bold << int(C::Latched);
        // Bold is off throughout, so a large selection alone must not turn the state to Ninched.
        QTest::newRow("nothing bold") << paragraphs << int(C::Enabled);
        // As Bold over the whole page leaves it: each paragraph's text in a <b> of its own,
        // the paragraphs and the body around them plain.
        const QString wrapped = QString(paragraphs).replace(QStringLiteral("<p>"), QStringLiteral("<p><b>"))
                                    .replace(QStringLiteral("</p>"), QStringLiteral("</b></p>"));
        QTest::newRow("each paragraph in its own bold") << wrapped << int(C::Latched);
        // The plain word lies under ul, li, span and u, after a bold word in the same item, so a
        // search that stops at the item or at its first text would miss it.
        QTest::newRow("plain word deep in the last paragraph")
            << wrapped + QStringLiteral("<ul><li><b>bold</b> <span><u>plain</u></span></li></ul>") << int(C::Ninched);
        QTest::newRow("plain word in the middle, inside a list")
            << wrapped + QStringLiteral("<ol><li><span>plain</span></li></ol>") + wrapped << int(C::Ninched);
        // The text is inside a b element and is plain all the same, because the span sets the
        // weight back to normal. The state has to follow the resulting weight and not the mere
        // presence of a b ancestor.
        QTest::newRow("weight taken back inside the last bold")
            << wrapped + QStringLiteral("<p><b>bold <span style=\"font-weight: normal\">plain</span></b></p>")
            << int(C::Ninched);
    }

    // Select All gives the widest selection there is, and the state asked for right after it must
    // already be worked out from the whole page.
    void selectAllOverBoldAndPlain()
    {
        QFETCH(QString, body);
        QFETCH(int, status);
        load(pageHtml(body));
        m_editor->execCommand(C::SelectAll);
        QCOMPARE(m_editor->queryStatus(C::Bold), status);
        // None of the rows contains italic text, so Italic must be plainly off over the same
        // selection in which Bold varies.
        QCOMPARE(m_editor->queryStatus(C::Italic), int(C::Enabled));
    }

    // A format just given to the whole selection is shown on without reading it back; the
    // states after every later change are read from the page again.
    void formatJustAppliedThenChanged()
    {
        // Each paragraph has an italic number and a bold word among plain text, so both formats
        // start out mixed over the whole page.
        QString body;
        for (int i = 0; i < 300; ++i)
            body += QStringLiteral("<p>Paragraph <i>%1</i> with <b>bold</b> words.</p>").arg(i);
        load(pageHtml(body + QStringLiteral("<p id=\"last\">plain end</p>")));
        m_editor->execCommand(C::SelectAll);
        QCOMPARE(m_editor->queryStatus(C::Bold), int(C::Ninched));
        m_editor->execCommand(C::Bold);
        QCOMPARE(m_editor->queryStatus(C::Bold), int(C::Latched));
        // Bold has just been applied and is known to be on; Italic was not touched and must still
        // be read from the page as mixed.
        QCOMPARE(m_editor->queryStatus(C::Italic), int(C::Ninched));
        // Undo brings the mixed text back while the selection still covers the page. A state
        // remembered from the command would wrongly go on showing Bold as on.
        m_editor->execCommand(C::Undo);
        QCOMPARE(m_editor->queryStatus(C::Bold), int(C::Ninched));
        m_editor->execCommand(C::Redo);
        QCOMPARE(m_editor->queryStatus(C::Bold), int(C::Latched));
        // Another edit over the same selection: Bold is read again, and still holds.
        m_editor->execCommand(C::Italic);
        QCOMPARE(m_editor->queryStatus(C::Italic), int(C::Latched));
        QCOMPARE(m_editor->queryStatus(C::Bold), int(C::Latched));
        // Part of the text made plain again: the whole page is mixed.
        QVERIFY(m_editor->selectText(0, 4));
        // The range 0 to 4 is "Para" in the first paragraph, bold since the redo. The next Bold
        // therefore switches it off for those four characters alone.
        QCOMPARE(m_editor->queryStatus(C::Bold), int(C::Latched));
        m_editor->execCommand(C::Bold);
        QCOMPARE(m_editor->queryStatus(C::Bold), int(C::Enabled));
        // With four characters plain and the rest bold, a new Select All must give a mixed state.
        m_editor->execCommand(C::SelectAll);
        QCOMPARE(m_editor->queryStatus(C::Bold), int(C::Ninched));
    }

    // Covers the buttons that work by page command name: the command must be enabled, its value
    // false before and true after, and the markup must have changed to match.
    void pageCommandsForFormatButtons()
    {
        load(pageHtml(QStringLiteral("<p>hello world</p>")));
        m_editor->selectText(6, 11);
        QVERIFY(m_editor->queryCommandEnabled(QStringLiteral("Superscript")));
        QCOMPARE(m_editor->queryCommandValue(QStringLiteral("Superscript")).toBool(), false);
        QVERIFY(m_editor->pageExecCommand(QStringLiteral("Superscript")));
        QCOMPARE(m_editor->queryCommandValue(QStringLiteral("Superscript")).toBool(), true);
        // The markup is compared here, before strike-through and justification are added on top;
        // after those two, only their values are checked.
        QCOMPARE(bodyOf(m_editor->documentHtml()), QStringLiteral("<p>hello <sup>world</sup></p>"));
        QVERIFY(m_editor->pageExecCommand(QStringLiteral("StrikeThrough")));
        QCOMPARE(m_editor->queryCommandValue(QStringLiteral("StrikeThrough")).toBool(), true);
        QVERIFY(m_editor->pageExecCommand(QStringLiteral("JustifyFull")));
        QCOMPARE(m_editor->queryCommandValue(QStringLiteral("JustifyFull")).toBool(), true);
    }

    // The Get commands return their answer from execCommand() and change nothing. A caret at 0
    // stands inside both the font element and the heading, so each value can be found from the one
    // place.
    void getCommands()
    {
        // The three colour channels, 0b, 0a and 00, differ from each other and each needs its
        // leading zero, so channels swapped round or written with one digit would show up in the
        // colour check.
        load(pageHtml(QStringLiteral("<h2><font face=\"Courier New\" size=\"5\" color=\"#0b0a00\">x</font></h2>")));
        m_editor->selectText(0, 0);
        QCOMPARE(m_editor->execCommand(C::GetFontName).toString(), QStringLiteral("Courier New"));
        QCOMPARE(m_editor->execCommand(C::GetFontSize).toInt(), 5);
        QCOMPARE(m_editor->execCommand(C::GetBlockFmt).toString(), QStringLiteral("Heading 2"));
        QCOMPARE(m_editor->execCommand(C::GetForeColor).toString(), QStringLiteral("#0B0A00"));
        // These are the names that SetBlockFmt is given elsewhere in this class, such as "Heading
        // 1" and "Formatted", so they have to stay in step with the command.
        const QStringList names = m_editor->execCommand(C::GetBlockFmtNames).toStringList();
        QVERIFY(names.contains(QStringLiteral("Normal")));
        QVERIFY(names.contains(QStringLiteral("Heading 1")));
        QVERIFY(names.contains(QStringLiteral("Formatted")));
    }

    // caretOffset() reports where the selection starts: a caret at 10 gives 10, while a selection
    // from 0 to 10 gives 0.
    void caretOffset_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("offset");
        QTest::newRow("page start") << 0 << 0 << 0;
        QTest::newRow("ten characters in") << 10 << 10 << 10;
        QTest::newRow("ten characters selected") << 0 << 10 << 0;
        // The first paragraph holds 10 characters, and "abc" in the second makes 13. The step from
        // one paragraph to the next adds nothing to the count, and 13 falls just before the bold
        // "def".
        QTest::newRow("across elements") << 13 << 13 << 13;
    }

    void caretOffset()
    {
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, offset);
        load(pageHtml(QStringLiteral("<p>0123456789</p><p>abc<b>def</b></p>")));
        m_editor->selectText(start, end);
        QCOMPARE(m_editor->caretOffset(), offset);
    }

    // In "One two. Three four five. Six." the first sentence takes offsets 0 to 7 and the space is
    // 8, so offset 9 is the "T" of "Three".
    void sentenceSelection()
    {
        load(pageHtml(QStringLiteral("<p>One two. Three four five. Six.</p>")));
        QVERIFY(m_editor->selectSentenceAt(9));
        // Trimmed because the selection may take in the space after the full stop; what matters is
        // that neither neighbouring sentence is in it.
        QCOMPARE(m_editor->selectedText().trimmed(), QStringLiteral("Three four five."));
        QCOMPARE(m_editor->caretOffset(), 9);
    }

    // "world" is selected at 6 to 11. The pasted em takes its place, and the space before it
    // stays.
    void pasteReplacesSelection()
    {
        load(pageHtml(QStringLiteral("<p>hello world</p>")));
        m_editor->selectText(6, 11);
        QVERIFY(m_editor->pasteHtml(QStringLiteral("<em>there</em>")));
        QCOMPARE(bodyOf(m_editor->documentHtml()), QStringLiteral("<p>hello <em>there</em></p>"));
    }

    // The click positions are in pixels and count on the body having no margin, which
    // controlSelection() sees to by building its own page.
    void controlSelection_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QPoint>("click");
        QTest::addColumn<QString>("tag");
        // The image fills 60 by 40 pixels from the page's corner, so the click at 30, 20 lands in
        // its middle. The size attributes give it that area even when no picture arrives.
        QTest::newRow("image") << QStringLiteral("<img src=\"none.png\" width=\"60\" height=\"40\" style=\"display:block\">")
                               << QPoint(30, 20) << QStringLiteral("IMG");
        QTest::newRow("form field") << QStringLiteral("<input type=\"text\" name=\"q\" style=\"width:100px;height:30px\">")
                                    << QPoint(40, 15) << QStringLiteral("INPUT");
        // The block covers 20 to 120 across and 20 to 80 down. The click is one pixel inside its
        // left edge and halfway down, below the line of text, and must select the block instead of
        // placing a caret in the text.
        QTest::newRow("positioned block")
            << QStringLiteral("<div style=\"position:absolute;left:20px;top:20px;width:100px;height:60px\">text</div>")
            << QPoint(21, 50) << QStringLiteral("DIV");
    }

    // Clicks an element and expects it to be selected as a whole, as a "Control", with its tag
    // name, its markup and the frame around it all reporting the same element.
    void controlSelection()
    {
        QFETCH(QString, body);
        QFETCH(QPoint, click);
        QFETCH(QString, tag);
        // The margin is set to 0 so that widget coordinates and page coordinates agree; with a
        // default body margin the clicks in the table would be off.
        load(QStringLiteral("<html><head></head><body style=\"margin:0\">") + body + QStringLiteral("</body></html>"));
        // The view hands its keyboard and mouse input to its focus proxy, so events have to be
        // sent to that child widget. It is checked first, as mouseClick needs a real widget.
        QWidget *target = m_editor->view()->focusProxy();
        QVERIFY(target);
        QTest::mouseClick(target, Qt::LeftButton, {}, click);
        // The click is handled in the page after mouseClick returns, so the selection type is
        // polled. The checks that follow rely on it having settled.
        QTRY_COMPARE(m_editor->selectionType(), QStringLiteral("Control"));
        QCOMPARE(m_editor->elementAtSelection().value(QStringLiteral("tagName")).toString(), tag);
        QCOMPARE(m_editor->caretOffset(), 0);
        QVERIFY(m_editor->caretElementHtml().startsWith(QLatin1Char('<') + tag.toLower()));
        // The frame is looked up by its object name, so changing that name in the editor breaks
        // this lookup and nothing at compile time will tell.
        QWidget *frame = m_editor->findChild<QWidget *>(QStringLiteral("SelectionFrame"));
        QVERIFY(frame && frame->isVisible());
        // Pasting over a selected control is refused and changes nothing.
        const QString before = m_editor->documentHtml();
        QVERIFY(!m_editor->pasteHtml(QStringLiteral("<b>x</b>")));
        QCOMPARE(m_editor->documentHtml(), before);
    }

    // The doctype, the comments before, inside and after the root element, and the head's own
    // elements must all come back in the text that is read out.
    void doctypeAndCommentsSurvive()
    {
        const QString html = QStringLiteral(
            "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">\n"
            "<!-- before the root -->\n"
            "<html><head><!-- in the head --><title>t</title><meta name=\"author\" content=\"me\">"
            "<style>p { color: red; }</style></head><body><p>x</p></body></html><!-- after the root -->");
        load(html);
        // Nodes around the root element stand on lines of their own.
        QCOMPARE(m_editor->documentHtml(), QString(html).replace(QStringLiteral("</html><!--"), QStringLiteral("</html>\n<!--")));
    }

    // The editor started on the new-page template before the main window is built: its first
    // owner's request for the same text (after the stop a window's load makes) keeps that page
    // instead of loading it again; any other text is loaded afresh.
    void preparedEditorKeepsItsPage_data()
    {
        QTest::addColumn<bool>("sameText");
        QTest::addColumn<bool>("readyFirst");
        QTest::newRow("same text, asked for while it loads") << true << false;
        QTest::newRow("same text, asked for once it is ready") << true << true;
        QTest::newRow("other text") << false << true;
    }

    // Uses an editor of its own instead of the shared one, and so waits for its signals itself
    // instead of calling load().
    void preparedEditorKeepsItsPage()
    {
        QFETCH(bool, sameText);
        QFETCH(bool, readyFirst);
        const QString prepared = pageHtml(QStringLiteral("<p>prepared</p>"));
        const QString asked = sameText ? prepared : pageHtml(QStringLiteral("<p>asked for</p>"));
        // prepare() starts the load with no owner yet; takePrepared() hands that editor over and
        // makes the given widget its parent, so it is deleted together with the local owner.
        HtmlEditor::prepare(prepared);
        QWidget owner;
        HtmlEditor *editor = HtmlEditor::takePrepared(&owner);
        QVERIFY(editor);
        QCOMPARE(editor->parentWidget(), &owner);
        // A prepared editor is handed out once. The second call finds none and returns null.
        QVERIFY(!HtmlEditor::takePrepared(&owner));
        qint64 pageBefore = 0;
        // With readyFirst the page has finished loading before it is asked for, and its number is
        // noted. Otherwise the request below arrives in the middle of the load and there is no
        // number to compare.
        if (readyFirst) {
            QVERIFY(editor->waitUntilReady(60000));
            pageBefore = editor->pageNumber();
        }
        // Created after the wait above, so a completion of the prepared page that has already been
        // announced is not counted.
        QSignalSpy complete(editor, &HtmlEditor::documentComplete);
        editor->stop();
        editor->setDocumentHtml(asked);
        // The new owner gets its one completion signal in all three cases, even when the page is
        // kept and nothing is loaded again.
        QTRY_COMPARE_WITH_TIMEOUT(complete.count(), 1, 60000);
        QVERIFY(editor->isReady());
        QCOMPARE(editor->documentHtml(), asked);
        // An unchanged page number means the page was kept, a new one that it was loaded afresh.
        // The line asks for the first exactly when the texts are equal.
        if (readyFirst)
            QCOMPARE(editor->pageNumber() == pageBefore, sameText);
        // A kept page is not loaded a second time behind the first.
        QTest::qWait(300);
        QCOMPARE(complete.count(), 1);
    }

    // Reads back a page of more than 5 M characters and compares it in full, which would show text
    // lost or cut short on the way in or out.
    void bigPageRoundTrip()
    {
        QString body;
        // The loop stops only after passing the limit, so the last paragraph goes over it. The 200
        // spare characters leave room for that without another allocation of the whole string.
        body.reserve(5 * 1024 * 1024 + 200);
        // arg() fills both places marked %1, the id and the text, so each paragraph is different
        // and one missing or repeated would show. The letters outside ASCII check the encoding
        // along the way.
        for (int i = 0; body.size() < 5 * 1024 * 1024; ++i)
            body += QStringLiteral("<p id=\"p%1\">Paragraph %1 with some text, <b>bold</b> and é ünïcödé.</p>").arg(i);
        const QString html = pageHtml(body);
        load(html);
        QCOMPARE(m_editor->documentHtml(60000), html);
    }

    // Four ways for a page to run script are tried: a script in the head, an onload handler,
    // document.write and an image's onerror handler. Each would leave a mark that the checks below
    // look for.
    void pageScriptsNeverRun()
    {
        load(QStringLiteral("<html><head><title>t</title><script>document.title = 'ran';</script></head>"
                            "<body onload=\"document.body.setAttribute('data-ran', '1')\">"
                            "<script>document.write('<p id=\\'ran\\'>ran</p>');</script>"
                            "<img src=\"missing.png\" onerror=\"document.body.setAttribute('data-err', '1')\"></body></html>"));
        // Something that must not happen cannot be polled for, so the test waits a while to give
        // the handlers time to fire, the failed image load included.
        QTest::qWait(300);
        const QString html = m_editor->documentHtml();
        // The equals sign matters: the handler's own source, kept in the page, contains data-ran
        // in quotes followed by a comma. Only an attribute that was really set reads data-ran= in
        // the markup.
        QVERIFY(!html.contains(QStringLiteral("data-ran=")));
        QVERIFY(!html.contains(QStringLiteral("data-err=")));
        // The script's source has the id in single quotes with backslashes, so this form with
        // double quotes can come only from a paragraph that document.write has made.
        QVERIFY(!html.contains(QStringLiteral("<p id=\"ran\">")));
        QVERIFY(html.contains(QStringLiteral("<title>t</title>")));
        QCOMPARE(m_editor->view()->window()->windowTitle().contains(QStringLiteral("ran")), false);
    }

    // Passes text full of characters with a meaning in script or markup through attribute, paste
    // and search calls. It must arrive unchanged, so it may not be pasted raw into any script text
    // on the way.
    void awkwardTextTravelsAsData()
    {
        // Holds both kinds of quote, a backslash, a closing script tag, a comment opening, the
        // line separator U+2028, a backtick and a template placeholder, each of which can end or
        // change a script literal.
        const QString awkward = QStringLiteral("a\"b'c\\d</script><!--e") + QChar(0x2028) + QStringLiteral("f`${g}");
        load(pageHtml(QStringLiteral("<p id=\"target\">x</p>")));
        const ElementHandle target = ElementHandle::of(findElement(m_editor->elementTree(), {}, QStringLiteral("target")));
        QVERIFY(!target.isNull());
        QVERIFY(m_editor->setElementAttribute(target, QStringLiteral("title"), awkward));
        QCOMPARE(m_editor->elementAttribute(target, QStringLiteral("title")).toString(), awkward);

        m_editor->selectText(0, 1);
        // pasteHtml() takes markup, so the text is escaped first; once parsed it is the same
        // characters again, now standing in place of the "x".
        QVERIFY(m_editor->pasteHtml(awkward.toHtmlEscaped()));
        // The caret goes back to the start of the page, so that the search runs over the pasted
        // text instead of starting behind it.
        m_editor->selectText(0, 0);
        QVERIFY(m_editor->findText(QStringLiteral("f`${g}"), true, false, false));
        QCOMPARE(m_editor->selectedText(), QStringLiteral("f`${g}"));
        // In text the angle brackets are written as entities and the quote stays bare. The copy in
        // the title attribute has its quote written as an entity, so this match is the pasted text
        // and not the attribute.
        QVERIFY(m_editor->documentHtml().contains(QStringLiteral("a\"b'c\\d&lt;/script&gt;&lt;!--e")));
    }

    // A block change moves the content into new elements: undone and redone, the content is
    // back where the change put it.
    void redoRestoresBlockChanges_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("command");
        // The range 13 to 15 lies inside the second paragraph, so the first must stay a paragraph
        // when the heading is made and when it is redone.
        QTest::newRow("paragraph to heading") << "<p>first line</p>\n<p>last line</p>" << 13 << 15 << "Heading 3";
        // Offset 4 is inside "two", the middle item. Taking it out splits the list in two, with
        // "one" before it and "three" after.
        QTest::newRow("items out of their list") << "<ul><li>one</li><li>two</li><li>three</li></ul>" << 4 << 4
                                                 << "outdent";
        // "top" takes offsets 0 to 3 and the range 3 to 4 is the nested item "a"; "b" and "c"
        // follow it and must not be lost when it moves out.
        QTest::newRow("nested items out, items after them kept")
            << "<ul><li>top<ul><li>a</li><li>b</li><li>c</li></ul></li></ul>" << 3 << 4 << "outdent";
        // Offset 7 is the middle of "bold", five characters into the paragraph plus two. A
        // paragraph cannot hold another one, so the paste has to split both the b element and the
        // paragraph around it.
        QTest::newRow("a block pasted into a paragraph") << "<p>left <b>bold</b> right</p>" << 7 << 7 << "paste";
        // The split's copy of the element around the caret is filled out of the page, where no
        // mutation record sees the nodes moving into it.
        QTest::newRow("a block pasted into a format inside a paragraph")
            << "<p><font color=\"red\">left <b>bold</b> <i>right</i></font> end</p>" << 2 << 2 << "paste";
        QTest::newRow("a block pasted at a heading's start, before a field")
            << "<h2><font face=\"\">Tes long <select name=\"L1\"><option>one</option></select></font></h2>" << 0 << 0
            << "paste";
    }

    // Makes one block change, then checks that undo gives the loaded page and redo the changed
    // page, both to the character.
    void redoRestoresBlockChanges()
    {
        QFETCH(QString, body);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, command);
        load(pageHtml(body));
        QVERIFY(m_editor->selectText(start, end));
        // The words "outdent" and "paste" pick an action; anything else is taken as the name of a
        // block format, such as "Heading 3".
        if (command == "outdent")
            m_editor->execCommand(C::Outdent);
        else if (command == "paste")
            QVERIFY(m_editor->pasteHtml(QStringLiteral("<p>pasted</p>")));
        else
            m_editor->execCommand(C::SetBlockFmt, C::DontPromptUser, command);
        const QString changed = m_editor->documentHtml();
        // Without this check a command that did nothing would pass the undo and redo comparisons
        // as well.
        QVERIFY(changed != pageHtml(body));
        m_editor->execCommand(C::Undo);
        QCOMPARE(m_editor->documentHtml(), pageHtml(body));
        m_editor->execCommand(C::Redo);
        QCOMPARE(m_editor->documentHtml(), changed);
    }

    // A file field is markup being edited: selecting it (as the HTML tree does) or clicking it
    // opens no file dialog, which would stop the editor until answered.
    void fileFieldOpensNoDialog()
    {
        load(pageHtml(QStringLiteral("<p>before <input type=\"file\" id=\"f\" name=\"F1\"> after</p>")));
        // Stays empty as long as no dialog appears. If one does, it receives the dialog's class
        // name, which the final comparison then prints.
        QString dialog;
        QTimer closer;
        closer.setInterval(20);
        // A modal dialog runs an event loop of its own and would hold the test up until it was
        // closed. The timer still fires inside that loop, so it can note the dialog and close it.
        connect(&closer, &QTimer::timeout, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                dialog = modal->metaObject()->className();
                modal->close();
            }
        });
        closer.start();
        const ElementHandle field = ElementHandle::of(findElement(m_editor->elementTree(), {}, QStringLiteral("f")));
        QVERIFY(m_editor->selectElement(field));
        // A dialog might open a moment after the selection, so the event loop runs on for a while
        // before the result is checked.
        QTest::qWait(300);
        QCOMPARE(dialog, QString());
    }

    // A handle stands for the element itself and not for its position: it must still reach the
    // same element when others are put in before it, and after the edits are undone and redone.
    void handlesFollowTheirElementThroughEdits()
    {
        load(pageHtml(QStringLiteral("<p id=\"first\">first</p><p id=\"target\">target</p>")));
        const QJsonObject before = findElement(m_editor->elementTree(), {}, QStringLiteral("target"));
        const ElementHandle target = ElementHandle::of(before);
        QVERIFY(!target.isNull());
        // The element's position in document order when the page is loaded; the later checks are
        // made relative to it, so the number itself does not matter.
        const int index = before.value(QStringLiteral("sourceIndex")).toInt();
        // Where the element is now in document order, and whether the handle still reaches it.
        const auto place = [this, target] {
            // Gives the current source index, -1 when the element can no longer be selected, or -2
            // when something else ended up selected. Real indexes are not negative, so a failure
            // cannot pass for a position.
            if (!m_editor->selectElement(target))
                return -1;
            const QJsonObject selected = m_editor->elementAtSelection();
            return ElementHandle::of(selected) == target ? selected.value(QStringLiteral("sourceIndex")).toInt() : -2;
        };

        m_editor->selectText(0, 0);
        QVERIFY(m_editor->pasteHtml(QStringLiteral("<p>one</p><p>two</p>")));
        // Two paragraphs were pasted in before it, so the target stands two places later in
        // document order.
        QCOMPARE(place(), index + 2);
        QVERIFY(m_editor->setElementAttribute(target, QStringLiteral("class"), QStringLiteral("seen")));
        QVERIFY(m_editor->documentHtml().contains(QStringLiteral("<p id=\"target\" class=\"seen\">target</p>")));
        // The first undo takes off the class and the second takes out the pasted paragraphs.
        // Selecting through place() in between has added no step of its own, or two would not be
        // enough.
        m_editor->execCommand(C::Undo);
        m_editor->execCommand(C::Undo);
        QCOMPARE(place(), index);
        // An attribute that is absent reads as an invalid QVariant, which differs from one that is
        // present with no text.
        QCOMPARE(m_editor->elementAttribute(target, QStringLiteral("class")), QVariant());
        m_editor->execCommand(C::Redo);
        m_editor->execCommand(C::Redo);
        QCOMPARE(place(), index + 2);
        QCOMPARE(m_editor->elementAttribute(target, QStringLiteral("class")).toString(), QStringLiteral("seen"));
    }

    // A handle comes with an element's description, or with the outline of many elements,
    // which makes it reach its element only once it is used.
    void handlesOfRemovedElementsFail_data()
    {
        QTest::addColumn<bool>("outlined");
        QTest::newRow("described") << false;
        QTest::newRow("outlined") << true;
    }

    // Takes a handle to the b element, removes the element by switching Bold off, and checks that
    // using the handle fails cleanly, works again after undo, and fails once more on a newly
    // loaded page.
    void handlesOfRemovedElementsFail()
    {
        QFETCH(bool, outlined);
        load(pageHtml(QStringLiteral("<p>hello <b>world</b></p>")));
        ElementHandle bold;
        if (outlined) {
            const std::optional<ElementOutline> outline = m_editor->elementOutline();
            // The outline is optional, so it is checked before it is used; the loop then keeps the
            // handle of the b element it finds.
            QVERIFY(outline);
            for (const ElementOutline::Node &node : outline->nodes)
                if (outline->tagName(node) == QLatin1String("B"))
                    bold = node.handle;
        } else {
            bold = ElementHandle::of(findElement(m_editor->elementTree(), QStringLiteral("B")));
        }
        QVERIFY(!bold.isNull());
        QVERIFY(m_editor->selectText(6, 11));
        // The selected word is already bold, so the command takes the b element out of the page
        // and leaves the handle without an element to reach.
        m_editor->execCommand(C::Bold);
        const QString unbolded = m_editor->documentHtml();
        QCOMPARE(bodyOf(unbolded), QStringLiteral("<p>hello world</p>"));

        // This spy stays in use to the end of the slot: one failure is expected here and a second
        // after the page has been loaded again, so the calls that succeed in between must add
        // none.
        QSignalSpy failed(m_editor, &HtmlEditor::operationFailed);
        const QRegularExpression warning(QStringLiteral("setAttribute failed: element \\d+ is not in the page"));
        // Announces the warning before the call that causes it. Qt Test also fails the slot if the
        // message never comes, so this checks the wording as well as keeping the log quiet.
        QTest::ignoreMessage(QtWarningMsg, warning);
        QVERIFY(!m_editor->setElementAttribute(bold, QStringLiteral("title"), QStringLiteral("x")));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.first().at(0).toString(), QStringLiteral("setAttribute"));
        // A refused operation must leave the page exactly as it was.
        QCOMPARE(m_editor->documentHtml(), unbolded);

        // Undo puts the very element back, and its handle reaches it again.
        m_editor->execCommand(C::Undo);
        QVERIFY(m_editor->setElementAttribute(bold, QStringLiteral("title"), QStringLiteral("x")));
        QCOMPARE(bodyOf(m_editor->documentHtml()), QStringLiteral("<p>hello <b title=\"x\">world</b></p>"));

        // The same page loaded again is another page: the old handle reaches nothing in it.
        load(pageHtml(QStringLiteral("<p>hello <b>world</b></p>")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("getAttribute failed: ")));
        QCOMPARE(m_editor->elementAttribute(bold, QStringLiteral("id")), QVariant());
        QCOMPARE(failed.count(), 2);
    }

    // The outline of given elements: each one's subtree in document order, with the names and
    // values of the attributes as they are written, and an empty node for one that has gone.
    void outlineOfGivenElements()
    {
        load(pageHtml(QStringLiteral("<p id=\"a\" data-x=\"1 &amp; 2\">one <i>two</i></p><ul><li>x</li></ul>"
                                     "<p>hello <b>world</b></p>")));
        const QJsonObject tree = m_editor->elementTree();
        const ElementHandle list = ElementHandle::of(findElement(tree, QStringLiteral("UL")));
        const ElementHandle bold = ElementHandle::of(findElement(tree, QStringLiteral("B")));
        const ElementHandle paragraph = ElementHandle::of(findElement(tree, {}, QStringLiteral("a")));
        // The search leaves "world" selected, so the Bold command after it removes the very
        // element the handle bold was taken from.
        QVERIFY(m_editor->findText(QStringLiteral("world"), true, false, false));
        m_editor->execCommand(C::Bold);
        QVERIFY(!bodyOf(m_editor->documentHtml()).contains(QStringLiteral("<b>")));

        // The handles are deliberately not in document order: the list is asked for before the
        // paragraph that stands ahead of it, and the answer must follow the order of the request.
        const std::optional<ElementOutline> outline = m_editor->elementOutline({list, bold, paragraph}, true);
        QVERIFY(outline);
        QStringList nodes;
        // Puts each node into one short string, its tag, the number of child elements and the
        // attribute names and values in turn, so that a mismatch can be read at a glance.
        for (const ElementOutline::Node &node : outline->nodes)
            nodes << QStringLiteral("%1/%2[%3]").arg(outline->tagName(node)).arg(node.childCount)
                         .arg(outline->attributePairs(node).join(QLatin1Char(',')));
        // UL brings its LI along and P its I. Text does not count as a child, so LI has 0. The
        // entry with no name is the removed b element, keeping its place so that the answers still
        // line up with the handles.
        QCOMPARE(nodes, (QStringList{"UL/1[]", "LI/0[]", "/0[]", "P/1[id,a,data-x,1 & 2]", "I/0[]"}));
        QCOMPARE(outline->nodes.at(0).handle, list);
        QVERIFY(outline->nodes.at(2).handle.isNull());
        QCOMPARE(outline->nodes.at(3).handle, paragraph);
    }

    // Block commands leave valid markup: a block format or a list applies to each paragraph,
    // lists nest inside their items, and a new paragraph takes no id from its neighbour.
    void blockCommandsKeepMarkupValid_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("expected");
        // "one" and "two" make 6 characters, as the step between paragraphs counts for nothing. An
        // end of 7 lies past the last one and takes in the rest of the page.
        QTest::newRow("heading over two paragraphs") << "<p>one</p><p>two</p>" << 0 << 7 << "Heading 1"
                                                     << "<h1>one</h1><h1>two</h1>";
        // The range 1 to 5 runs from inside "one" to inside "two". Both become headings in the
        // places where they stand, while the div and the paragraph "three" are left alone.
        QTest::newRow("heading from inside one block into a nested one") << "<p>one</p><div><p>two</p><p>three</p></div>"
                                                                         << 1 << 5 << "Heading 2"
                                                                         << "<h2>one</h2><div><h2>two</h2><p>three</p></div>";
        QTest::newRow("formatted over two paragraphs") << "<p>one</p><p>two</p>" << 0 << 7 << "Formatted"
                                                       << "<pre>one</pre><pre>two</pre>";
        QTest::newRow("list switched off") << "<ul><li>one</li><li>two</li></ul>" << 0 << 7 << "bullets"
                                           << "<p>one</p>\n<p>two</p>";
        // The comment is no item and has no paragraph to go into, yet it must not be dropped; it
        // ends up ahead of the paragraphs.
        QTest::newRow("list switched off keeps a comment between its items")
            << "<ul><li>one</li><!--note--><li>two</li></ul>" << 0 << 7 << "bullets"
            << "<!--note--><p>one</p>\n<p>two</p>";
        // The caret at 2 is inside "item". That item leaves the list as a paragraph, while the
        // rest of the list, with the bare text "Tesmyr" that belongs to no item, stays a list
        // after it.
        QTest::newRow("outdent of a first item keeps the list's loose text")
            << "<pre><ul> <li>item</li> <li>next</li>Tesmyr</ul></pre>" << 2 << 2 << "outdent"
            << "<pre> <p>item</p>\n<ul> <li>next</li>Tesmyr</ul></pre>";
        QTest::newRow("numbered list from two paragraphs") << "<p>one</p><p>two</p>" << 0 << 7 << "numbers"
                                                           << "<ol>\n<li>one</li>\n<li>two</li>\n</ol>";
        // Offset 5 is inside "two". The new inner list goes into the item "one" and not beside it,
        // since a list may not be the direct child of another list.
        QTest::newRow("indent in a list") << "<ul><li>one</li><li>two</li></ul>" << 5 << 5 << "indent"
                                          << "<ul><li>one<ul><li>two</li></ul></li></ul>";
        QTest::newRow("outdent in a nested list") << "<ul><li>one<ul><li>two</li></ul></li></ul>" << 5 << 5
                                                  << "outdent" << "<ul><li>one</li><li>two</li></ul>";
        // The comment stood in the inner list after "two". With that list gone it stays in the
        // item "one", and "two" becomes an item of the outer list.
        QTest::newRow("outdent in a nested list keeps a comment after the item")
            << "<ul><li>one<ul><li>two</li><!--note--></ul></li></ul>" << 5 << 5 << "outdent"
            << "<ul><li>one<!--note--></li><li>two</li></ul>";
        // Offset 3 is between "one" and "two". Splitting the paragraph there must not copy the id,
        // or two elements on the page would share it.
        QTest::newRow("Enter after an element with an id") << "<p id=\"a\">onetwo</p>" << 3 << 3 << "enter"
                                                           << "<p id=\"a\">one</p>\n<p>two</p>";
        QTest::newRow("typing into an empty page") << "" << 0 << 0 << "type" << "<p>x</p>";
    }

    void blockCommandsKeepMarkupValid()
    {
        QFETCH(QString, body);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, command);
        QFETCH(QString, expected);
        load(pageHtml(body));
        QVERIFY(m_editor->selectText(start, end));
        // The command words pick an editor command or a key press. Whatever is not listed falls
        // through to the last branch and is used as a block format name.
        if (command == "bullets") {
            m_editor->execCommand(C::UnorderList);
        } else if (command == "numbers") {
            m_editor->execCommand(C::OrderList);
        } else if (command == "indent") {
            m_editor->execCommand(C::Indent);
        } else if (command == "outdent") {
            m_editor->execCommand(C::Outdent);
        } else if (command == "enter" || command == "type") {
            // Key events reach the page only with the view focused, and they go to its focus proxy
            // as mouse clicks do.
            m_editor->view()->setFocus();
            if (command == "enter")
                QTest::keyClick(m_editor->view()->focusProxy(), Qt::Key_Return);
            else
                QTest::keyClicks(m_editor->view()->focusProxy(), "x");
            // Key presses take effect after the call returns, so the test waits until the page
            // differs from what was loaded before it reads the result.
            QTRY_VERIFY(m_editor->documentHtml() != pageHtml(body));
        } else {
            m_editor->execCommand(C::SetBlockFmt, C::DontPromptUser, command);
        }
        QString result = bodyOf(m_editor->documentHtml());
        // Drops a br that stands directly before a closing tag, so that "<p>x<br></p>" compares
        // equal to "<p>x</p>". The lookahead leaves the closing tag itself in place.
        result.remove(QRegularExpression("<br>(?=</)"));
        QCOMPARE(result, expected);
    }

    // Keeps a copy of the page after the load and after each of five different edits, then walks
    // back and forward through the six copies one undo step at a time.
    void undoRedoRestoreExactPages()
    {
        load(pageHtml(QStringLiteral("<p id=\"a\">hello world</p><p>second line</p>")));
        QStringList pages{m_editor->documentHtml()};
        m_editor->selectText(6, 11);
        m_editor->execCommand(C::Bold);
        pages << m_editor->documentHtml();
        // "hello world" takes 11 characters, so 12 to 18 is "econd " in the second paragraph,
        // which the pasted markup replaces.
        m_editor->selectText(12, 18);
        QVERIFY(m_editor->pasteHtml(QStringLiteral("<i>pasted</i> text")));
        pages << m_editor->documentHtml();
        const ElementHandle first = ElementHandle::of(findElement(m_editor->elementTree(), {}, QStringLiteral("a")));
        QVERIFY(m_editor->setElementAttribute(first, QStringLiteral("class"), QStringLiteral("note")));
        pages << m_editor->documentHtml();
        m_editor->selectText(2, 2);
        m_editor->execCommand(C::OrderList);
        pages << m_editor->documentHtml();
        m_editor->selectText(0, 0);
        m_editor->view()->setFocus();
        // The six key presses have to make one undo step, because the loop below allows a single
        // undo for each stored page.
        QTest::keyClicks(m_editor->view()->focusProxy(), QStringLiteral("typed "));
        QTRY_VERIFY(m_editor->documentHtml().contains(QStringLiteral("typed ")));
        pages << m_editor->documentHtml();
        // Makes sure that neighbouring pages differ; if two were equal, a step that changed
        // nothing could not be told from a proper one.
        for (int i = 0; i + 1 < pages.size(); ++i)
            QVERIFY(pages.at(i + 1) != pages.at(i));

        // Starts at the last page but one, index 4 of 0 to 5, as the editor is showing page 5.
        // After five undos the loaded page is back and Undo must be disabled.
        for (int i = pages.size() - 2; i >= 0; --i) {
            QCOMPARE(m_editor->queryStatus(C::Undo), int(C::Enabled));
            m_editor->execCommand(C::Undo);
            QCOMPARE(m_editor->documentHtml(), pages.at(i));
        }
        QCOMPARE(m_editor->queryStatus(C::Undo), int(C::Disabled));
        for (int i = 1; i < pages.size(); ++i) {
            m_editor->execCommand(C::Redo);
            QCOMPARE(m_editor->documentHtml(), pages.at(i));
        }
        QCOMPARE(m_editor->queryStatus(C::Redo), int(C::Disabled));
    }

    // An attribute taken out of an element and given back by undo stands where it stood: a
    // start tag with its attributes in another order is not the markup the user had.
    void undoPutsRemovedAttributesBackInPlace_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("change");
        // The text "one two three" is 13 characters long, so 0 to 13 covers it and the new font
        // replaces the inner one. The inner element loses its face attribute, which stood before
        // size and color.
        QTest::newRow("font face taken off an inner font by the engine's command")
            << "<p>one <font face=\"Serif\" size=\"1\" color=\"red\">two</font> three</p>" << "font";
        QTest::newRow("attribute removed from the tag's properties")
            << "<p id=\"a\" class=\"x\" title=\"t\">one</p>" << "remove class";
        // The second removal takes place on a tag whose attributes have already moved up by one,
        // so undoing both has to put each back at its own place: id first, then class before
        // title.
        QTest::newRow("first of three removed, then the next")
            << "<p id=\"a\" class=\"x\" title=\"t\">one</p>" << "remove id, remove class";
    }

    void undoPutsRemovedAttributesBackInPlace()
    {
        QFETCH(QString, body);
        QFETCH(QString, change);
        load(pageHtml(body));
        const QString before = m_editor->documentHtml();
        const ElementHandle paragraph = ElementHandle::of(findElement(m_editor->elementTree(), QStringLiteral("P")));
        // A change is a list of steps parted by a comma and a space; "remove id, remove class"
        // gives two removals, one after the other.
        for (const QString &part : change.split(QStringLiteral(", "))) {
            if (part == QLatin1String("font")) {
                QVERIFY(m_editor->selectText(0, 13));
                m_editor->execCommand(C::SetFontName, C::DontPromptUser, QStringLiteral("Sans"));
            } else {
                // section() with 1 leaves out the first word, so "remove class" gives the name
                // "class".
                QVERIFY(m_editor->removeElementAttribute(paragraph, part.section(QLatin1Char(' '), 1)));
            }
        }
        const QString after = m_editor->documentHtml();
        QVERIFY(after != before);
        // The rows take different numbers of steps, so undo runs until it is no longer enabled.
        // That ends at the loaded page, as the history began empty with it.
        while (m_editor->queryStatus(C::Undo) == int(C::Enabled))
            m_editor->execCommand(C::Undo);
        QCOMPARE(m_editor->documentHtml(), before);
        while (m_editor->queryStatus(C::Redo) == int(C::Enabled))
            m_editor->execCommand(C::Redo);
        QCOMPARE(m_editor->documentHtml(), after);
    }

    // The markup a save writes from the changed regions is the page: for edits recorded by the
    // mutation observer and by the formatting walk itself, for undo and redo across a save,
    // and for text left split or emptied by editing.
    void savedRegionsRebuildThePage_data()
    {
        QTest::addColumn<QString>("body");
        // Each step: an edit, a save ("save") or undo / redo; an edit is a format toggled
        // over a range ("Bold 3 8") or markup pasted over one ("paste 3 8 <i>x</i>").
        QTest::addColumn<QStringList>("steps");
        const QString blocks = QStringLiteral("<h1>Title</h1>\n<p>one <b>two</b> three</p>\n"
                                              "<ul><li>four</li><li>five <i>six</i></li></ul>\n<p>seven eight</p>");
        // The offsets in the steps refer to the page as it stands when that step runs, so a paste
        // earlier in a row moves the text that the later ranges cover.
        QTest::newRow("bold inside one text") << blocks << QStringList{"Bold 1 3"};
        QTest::newRow("bold across blocks") << blocks << QStringList{"Bold 7 22"};
        QTest::newRow("bold off in part of a bold element") << blocks << QStringList{"Bold 9 10"};
        QTest::newRow("italic, then undone") << blocks << QStringList{"Italic 2 20", "Undo"};
        QTest::newRow("italic, undone and redone") << blocks << QStringList{"Italic 2 20", "Undo", "Redo"};
        // The bold runs over freshly pasted nodes, so changes recorded in two different ways have
        // to add up to one correct set of regions.
        QTest::newRow("paste, then bold over it") << blocks << QStringList{"paste 6 8 <em>new</em> words", "Bold 0 30"};
        QTest::newRow("bold, saved, then more") << blocks << QStringList{"Bold 7 22", "save", "Italic 0 12"};
        // The undo goes back behind the saved state, so the changes are then measured against
        // markup newer than the page's own, and the page counts as changed again.
        QTest::newRow("saved, then undone past the save")
            << blocks << QStringList{"Bold 7 22", "save", "Undo"};
        QTest::newRow("saved twice, undone twice, redone")
            << blocks << QStringList{"Underline 3 9", "save", "paste 10 12 zz", "save", "Undo", "Undo", "Redo"};
        // The step "paste 2 4 " ends in a space, so its markup is the empty text after it: "cd" is
        // replaced by nothing, and the plain "ab" and "ef" come to stand near each other before
        // the bold.
        QTest::newRow("text emptied next to text")
            << QStringLiteral("<p>ab<b>cd</b>ef</p><p>gh</p>") << QStringList{"paste 2 4 ", "Bold 0 3"};
        QTest::newRow("a block pasted into a format, undone and redone")
            << QStringLiteral("<p><font color=\"red\">left <b>bold</b> <i>right</i></font> end</p>")
            << QStringList{"paste 2 2 <p>new</p>", "Undo", "Redo", "save", "Undo", "Redo"};
        // The parser takes "<odd<name>" as an element named "odd<name", which no element can
        // be made with: its changed text is written without making one.
        QTest::newRow("text changed in an element of an odd name")
            << QStringLiteral("<p>one <odd<name>two</odd<name> three</p>") << QStringList{"paste 5 6 zz"};
        // Text of 8 characters, partly bold: the first toggle makes it all bold, the second makes
        // it all plain, and after the save a part of it is made bold again.
        QTest::newRow("bold off everywhere")
            << QStringLiteral("<p><b>ab</b>cd<b>ef</b></p><p><strong>gh</strong></p>")
            << QStringList{"Bold 0 8", "Bold 0 8", "save", "Bold 1 7"};
    }

    // Keeps a copy of the markup from the load or the last save, carries out the steps, then puts
    // the regions the editor reports into that copy. The result must be the page as it is read out
    // directly.
    void savedRegionsRebuildThePage()
    {
        QFETCH(QString, body);
        QFETCH(QStringList, steps);
        load(pageHtml(body));
        QString markup = m_editor->documentHtml();
        for (const QString &step : steps) {
            const QStringList words = step.split(QLatin1Char(' '));
            if (step == QLatin1String("save")) {
                markup = m_editor->documentHtml();
                // Tells the editor that later changes count from the markup just read. The two
                // calls belong together with no edit between them, or the regions would refer to a
                // text that markup does not hold.
                m_editor->markupTaken();
            } else if (step == QLatin1String("Undo")) {
                m_editor->execCommand(C::Undo);
            } else if (step == QLatin1String("Redo")) {
                m_editor->execCommand(C::Redo);
            } else {
                QVERIFY(m_editor->selectText(words.at(1).toInt(), words.at(2).toInt()));
                if (words.at(0) == QLatin1String("paste"))
                    QVERIFY(m_editor->pasteHtml(words.mid(3).join(QLatin1Char(' '))));
                else
                    toggle(words.at(0));
            }
        }
        const EditorReply reply = m_editor->changedRegions();
        QVERIFY(reply.isAnswered());
        const QJsonObject changes = reply.value.toObject();
        // An answer marked "whole" asks for the entire page to be written, which would bypass the
        // splicing tested here, so none of the rows may lead to it.
        QVERIFY2(!changes.contains(QStringLiteral("whole")), "the page would be written afresh");
        const QString page = m_editor->documentHtml();
        // Nothing differs from the copy, as after italic and its undo: there are no regions to
        // apply, and the page must equal the copy itself.
        if (changes.value(QStringLiteral("pristine")).toBool()) {
            QCOMPARE(page, markup);
            return;
        }
        // apply() returns no value when the regions do not fit the markup. That becomes an empty
        // string, which cannot equal the page and so fails the comparison.
        QCOMPARE(MarkupSplice::apply(markup, changes.value(QStringLiteral("regions")).toArray()).value_or(QString()),
                 page);
    }

    // The engine's list command never comes back over a list inside <pre> with spaces between
    // its items, over a list with a line break outside its items and more after it, or over a
    // selection reaching into a list with text of its own before an item: the list buttons
    // are not offered there, and the page keeps answering.
    void listCommandsLeftOutWhereTheEngineStalls_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("offered");
        QTest::addColumn<bool>("caret"); // a caret in the list's first item, else the whole block
        const QString inPre = QStringLiteral("<pre><ul> <li>item</li> <li>next</li>Tesmyr</ul></pre>");
        const QString inDiv = QStringLiteral("<div><ul> <li>item</li> <li>next</li>Tesmyr</ul></div>");
        // The rows come in pairs with the same list, once in pre and once in a div, to show that
        // it is the kept white space and not the list's shape that takes the command away.
        QTest::newRow("spaces between the items of a list in pre") << inPre << false << false;
        QTest::newRow("the same list outside pre") << inDiv << true << false;
        QTest::newRow("a caret in the list in pre") << inPre << false << true;
        QTest::newRow("a caret in the list outside pre") << inDiv << true << true;
        // White space kept as it stands by a style rather than by <pre>.
        QTest::newRow("white space kept by a style attribute")
            << "<div style=\"white-space: pre\"><ul> <li>item</li> <li>next</li>Tesmyr</ul></div>" << false << false;
        QTest::newRow("white space kept by a style sheet")
            << "<div><style>ul { white-space: pre }</style><ul> <li>item</li> <li>next</li>Tesmyr</ul></div>" << false
            << false;
        const QString looseBreak = QStringLiteral("<div><ol>one<br>two</ol><p>after</p></div>");
        QTest::newRow("a line break between a list's own text") << looseBreak << false << false;
        QTest::newRow("a caret in that list") << looseBreak << false << true;
        // Nothing follows the break inside this list, and here the command stays on offer.
        // Together with the rows above, this marks where the rule ends.
        QTest::newRow("a line break last in a list's own text")
            << "<div><ol>one<br></ol><p>after</p></div>" << true << false;
        const QString looseBeforeItem = QStringLiteral("<div><ul>one<li>two</li></ul><p>after</p></div>");
        QTest::newRow("a selection over a list with its own text before an item") << looseBeforeItem << false << false;
        // The same list as in the row before, but with a caret instead of a selection reaching
        // over it, so the command is offered.
        QTest::newRow("a caret in that text") << looseBeforeItem << true << true;
    }

    void listCommandsLeftOutWhereTheEngineStalls()
    {
        QFETCH(QString, body);
        QFETCH(bool, offered);
        QFETCH(bool, caret);
        load(pageHtml(body));
        // Names the outer element of the row, so that without a caret the selection covers the
        // whole block, list and surroundings included.
        const QString tag = body.startsWith(QLatin1String("<pre")) ? QStringLiteral("PRE") : QStringLiteral("DIV");
        if (caret)
            QVERIFY(m_editor->selectText(3, 3));
        else
            QVERIFY(m_editor->selectElement(ElementHandle::of(findElement(m_editor->elementTree(), tag))));
        const QString before = m_editor->documentHtml();
        // Compares with Enabled as a lower bound, since an offered button may also be Latched or
        // Ninched. This relies on Disabled having a smaller value than those states.
        for (const int code : {int(C::OrderList), int(C::UnorderList)})
            QCOMPARE(m_editor->queryStatus(code) >= int(C::Enabled), offered);
        QSignalSpy failed(m_editor, &HtmlEditor::operationFailed);
        // The command is sent even where it is not offered. It must then do nothing at all,
        // neither report a failure nor change the page, while an offered one has to change it.
        m_editor->execCommand(C::OrderList);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(m_editor->documentHtml() != before, offered);
    }

    // The parser takes attribute names that no script could set ("value<" in `<p value<="1">`):
    // such an attribute still takes a new value, goes, and comes back with undo and redo.
    void attributeOfAnOddName()
    {
        load(pageHtml(QStringLiteral("<p id=\"p\" value<=\"1\">text</p>")));
        const QString name = QStringLiteral("value<");
        const QString original = m_editor->documentHtml();
        const ElementHandle p = ElementHandle::of(findElement(m_editor->elementTree(), {}, QStringLiteral("p")));
        QVERIFY(m_editor->setElementAttribute(p, name, QStringLiteral("2")));
        QCOMPARE(m_editor->elementAttribute(p, name).toString(), QStringLiteral("2"));
        QVERIFY(m_editor->removeElementAttribute(p, name));
        const QString removed = m_editor->documentHtml();
        QVERIFY(!removed.contains(name));
        // Two undos for two steps: the first gives the attribute back with the value 2, the second
        // gives it its first value again. The page must then match the loaded one exactly, odd
        // name included.
        m_editor->execCommand(C::Undo);
        m_editor->execCommand(C::Undo);
        QCOMPARE(m_editor->documentHtml(), original);
        // Redo goes the same way forward, one step at a time: first the value 2, then the removal.
        m_editor->execCommand(C::Redo);
        QCOMPARE(m_editor->elementAttribute(p, name).toString(), QStringLiteral("2"));
        m_editor->execCommand(C::Redo);
        QCOMPARE(m_editor->documentHtml(), removed);
        m_editor->execCommand(C::Undo);
        QCOMPARE(m_editor->elementAttribute(p, name).toString(), QStringLiteral("2"));
    }

    // A view switch puts the caret back by its place in the markup; one standing at a comment
    // comes back before the comment, not inside its text, where nothing can be inserted.
    void insertionAtACommentsPlace()
    {
        load(pageHtml(QStringLiteral("<p>one</p><!-- note --><p>two</p>")));
        // The path is read from the root element down: child 1 is the body, after the head, and
        // child 1 of the body is the comment, after the first paragraph. The paste must land
        // between the two.
        QVERIFY(m_editor->setCaretPlace(QJsonObject{{QStringLiteral("path"), QJsonArray{1, 1}},
                                                    {QStringLiteral("offset"), -1}}));
        QVERIFY(m_editor->pasteHtml(QStringLiteral("<b>x</b>")));
        QCOMPARE(bodyOf(m_editor->documentHtml()), QStringLiteral("<p>one</p><b>x</b><!-- note --><p>two</p>"));
    }

    // Typing into a long text keeps what the keys changed, not copies of the text: a copy per
    // step would hold about the text's length with every word.
    void typingIntoLongTextKeepsSmallExactHistory()
    {
        QString text;
        // Each line carries its number, so the text does not repeat itself and a piece put back in
        // the wrong place would show in the comparison.
        for (int line = 0; text.size() < 100 * 1024; ++line)
            text += QStringLiteral("line %1: the quick brown fox jumps over the lazy dog\n").arg(line);
        load(pageHtml(QStringLiteral("<pre>") + text + QStringLiteral("</pre>")));
        const QString before = m_editor->documentHtml();
        // The caret goes to the middle, so there is much unchanged text both before and behind
        // what is typed.
        QVERIFY(m_editor->selectText(text.size() / 2, text.size() / 2));
        m_editor->view()->setFocus();
        // 32 characters repeated 4 times make 128 key presses, with plenty of spaces between
        // words.
        const QString typed = QStringLiteral("some words typed here and there ").repeated(4);
        QTest::keyClicks(m_editor->view()->focusProxy(), typed);
        QTRY_VERIFY_WITH_TIMEOUT(m_editor->documentHtml().contains(typed), 30000);
        const QString after = m_editor->documentHtml();
        // The editor's state follows the page with some delay, so the test waits until the typing
        // shows up in it before the history size is read.
        QTRY_VERIFY(m_editor->state().canUndo);
        // The text alone is more than 100 K characters, so a history holding even one copy of it
        // could not stay under 64 KB.
        QVERIFY2(m_editor->state().historyBytes < 64 * 1024,
                 qPrintable(QString::number(m_editor->state().historyBytes)));

        int undos = 0;
        // The limit of 1000 keeps the loop from running for ever if Undo stayed enabled; 128 key
        // presses cannot need that many steps.
        while (m_editor->queryStatus(C::Undo) == int(C::Enabled) && undos < 1000) {
            m_editor->execCommand(C::Undo);
            ++undos;
        }
        // The typing must come apart into more than one step, so that one undo does not take back
        // everything that was typed.
        QVERIFY(undos > 1);
        QCOMPARE(m_editor->documentHtml(), before);
        // The same number of redos has to bring back the typed page exactly, which shows that undo
        // and redo divide the typing at the same places.
        for (int i = 0; i < undos; ++i)
            m_editor->execCommand(C::Redo);
        QCOMPARE(m_editor->documentHtml(), after);
    }

    // Past its limit the history forgets its oldest steps, and the page can then no longer be
    // undone back to its loaded markup: it stays changed.
    void historyForgetsItsOldestStepsPastItsLimit()
    {
        load(pageHtml(QStringLiteral("<p id=\"a\">text</p>")));
        const ElementHandle p = ElementHandle::of(findElement(m_editor->elementTree(), {}, QStringLiteral("a")));
        // Every value replaces one of 2 M characters, which the step that replaced it keeps.
        const int values = 24;
        // The title becomes 2 M times "a", then "b", and so on up to "x". A different letter for
        // each step shows later which step the undo has stopped at.
        for (int i = 0; i < values; ++i)
            QVERIFY(m_editor->setElementAttribute(p, QStringLiteral("title"),
                                                  QString(2 * 1024 * 1024, QChar(u'a' + i))));
        QTRY_VERIFY(m_editor->state().historyBytes > 0);
        // 24 values of 2 M characters come to 96 MB at two bytes a character, well past the limit
        // of 64 MB, so some steps must have been dropped by now.
        QVERIFY2(m_editor->state().historyBytes <= 64 * 1024 * 1024,
                 qPrintable(QString::number(m_editor->state().historyBytes)));
        int undos = 0;
        while (m_editor->queryStatus(C::Undo) == int(C::Enabled) && undos < values) {
            m_editor->execCommand(C::Undo);
            ++undos;
        }
        // Some steps can still be undone, but not all 24: the oldest ones are gone.
        QVERIFY2(undos > 1 && undos < values, qPrintable(QString::number(undos)));
        const QString title = m_editor->elementAttribute(p, QStringLiteral("title")).toString();
        // No undo leaves the last letter, number 23, and each one goes back by one. After 10
        // undos, for example, it is 24 - 1 - 10 = 13, the letter "n".
        QCOMPARE(title, QString(2 * 1024 * 1024, QChar(u'a' + values - 1 - undos)));
        // With the oldest steps forgotten, the loaded markup can no longer be reached, so an
        // exhausted undo must not make the page count as unchanged.
        QVERIFY(!m_editor->state().pristine);
    }

    void detailsShowCommentsAndBreaksWithoutTouchingTheMarkup()
    {
        // Holds exactly three things that do not show on the page by themselves, a comment, a line
        // break and a hidden field, which gives the three markers expected below.
        const QString html =
            pageHtml(QStringLiteral("<p>one<!-- note -->two<br>three<input type=\"hidden\" name=\"h\"></p>"));
        load(html);
        auto *overlay = m_editor->findChild<DetailsOverlay *>(QStringLiteral("DetailsOverlay"));
        QVERIFY(overlay);
        QCOMPARE(overlay->markerCount(), 0);
        m_editor->setShowDetails(true);
        // The markers are worked out after the switch, so their number is polled, both here and
        // when they go away.
        QTRY_COMPARE(overlay->markerCount(), 3);
        QVERIFY(overlay->isVisible());
        // The marks are drawn by a widget of their own and nothing is added to the page, so the
        // markup must be the same to the character while they show.
        QCOMPARE(m_editor->documentHtml(), html);
        m_editor->setShowDetails(false);
        QTRY_COMPARE(overlay->markerCount(), 0);
        QVERIFY(!overlay->isVisible());
    }

    // In browse mode text can still be selected, but the command is disabled, running it anyway
    // has no effect, and a paste is refused.
    void browseModeIsReadOnly()
    {
        load(pageHtml(QStringLiteral("<p>hello world</p>")));
        m_editor->setBrowseMode(true);
        m_editor->selectText(0, 5);
        QCOMPARE(m_editor->queryStatus(C::Bold), int(C::Disabled));
        m_editor->execCommand(C::Bold);
        QVERIFY(!m_editor->pasteHtml(QStringLiteral("x")));
        QCOMPARE(bodyOf(m_editor->documentHtml()), QStringLiteral("<p>hello world</p>"));
        // Also needed for the tests that follow, as they use the same editor and could not change
        // anything while it was in browse mode.
        m_editor->setBrowseMode(false);
        m_editor->selectText(0, 5);
        QCOMPARE(m_editor->queryStatus(C::Bold), int(C::Enabled));
    }

    // {folder} and {path} stand for the temporary folder's name and its full path, which are not
    // known until the test has created it.
    void relativeAddressesResolveAgainstTheFileFolder_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("source");
        QTest::newRow("below the page") << "page.html" << "img/dot.png";
        QTest::newRow("up and back down") << "page.html" << "../{folder}/img/dot.png";
        QTest::newRow("from the root") << "page.html" << "{path}/img/dot.png";
        QTest::newRow("page kept as .xhtml") << "page.xhtml" << "img/dot.png";
        QTest::newRow("page without extension") << "page" << "./img/dot.png";
    }

    void relativeAddressesResolveAgainstTheFileFolder()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, source);
        QTemporaryDir dir;
        // The unusual size of 7 by 5 serves as a mark: finding it on the page proves that this
        // very file was loaded.
        QImage image(7, 5, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("img")));
        QVERIFY(image.save(dir.filePath(QStringLiteral("img/dot.png"))));
        // Turns "../{folder}/img/dot.png" into a path that leaves the page's folder and comes back
        // into it by name.
        source.replace(QStringLiteral("{folder}"), QFileInfo(dir.path()).fileName());
        source.replace(QStringLiteral("{path}"), dir.path());
        // Set before the load, because the page's relative addresses are resolved against this
        // file's folder. The page file itself is never written; its name alone is enough.
        m_editor->setDocumentFile(dir.filePath(fileName));
        // Markup an XML parser would refuse: the page is HTML whatever its file is called.
        load(QStringLiteral("<html><head></head><body style=\"margin:0\"><img src=\"%1\"><br></body></html>").arg(source));
        // Cleared for the tests that follow on the same editor, whose pages belong to no file.
        m_editor->setDocumentFile(QString());
        // Only a loaded image has its own size; a missing one would be drawn as a broken icon.
        // Until it has arrived there may be nothing to click, so the click is repeated.
        const auto clickImage = [this] {
            // With no body margin the image covers 0 to 7 across and 0 to 5 down, so the point 3,
            // 2 is inside it.
            QTest::mouseClick(m_editor->view()->focusProxy(), Qt::LeftButton, {}, QPoint(3, 2));
            QTest::qWait(50);
            return m_editor->selectionType() == QLatin1String("Control");
        };
        QTRY_VERIFY_WITH_TIMEOUT(clickImage(), 10000);
        // The rectangle is there only while a control is selected, so it is checked before its
        // size is read.
        QVERIFY(m_editor->state().controlRect);
        QCOMPARE(m_editor->state().controlRect->size(), QSize(7, 5));
    }

    // The editor is handed the text already decoded from the file's encoding; whatever charset
    // the markup declares, the page shows that text.
    void declaredCharsetDoesNotDecodeAgain_data()
    {
        QTest::addColumn<QString>("head");
        QTest::newRow("meta charset") << "<meta charset=\"iso-8859-1\">";
        QTest::newRow("http-equiv") << "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">";
        QTest::newRow("none") << "";
    }

    void declaredCharsetDoesNotDecodeAgain()
    {
        QFETCH(QString, head);
        // Holds an accented letter, a check mark and two Japanese characters. Neither of the
        // charsets declared in the rows can express all of them, so decoding by the declaration
        // would garble the text.
        const QString body = QStringLiteral("<p>caf\u00e9 \u2713 \u65e5\u672c</p>");
        load(QStringLiteral("<html><head>%1</head><body>%2</body></html>").arg(head, body));
        QCOMPARE(bodyOf(m_editor->documentHtml()), body);
        // The page's own text is read as well as its markup; offsets 0 to 3 stop just before the
        // first character outside ASCII.
        QVERIFY(m_editor->selectText(0, 3));
        QCOMPARE(m_editor->selectedText(), QStringLiteral("caf"));
    }

    // Bold and the other character formats the toolbar toggles: the markup they leave, the
    // selection afterwards, and one undo step that undoes and redoes exactly.
    void inlineFormats_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("selected"); // the selected text afterwards

        // Offsets 3 to 8 of "hello world" are "lo wo", from the middle of one word to the middle
        // of the next, so the one text is cut into three parts.
        QTest::newRow("inside one text node")
            << "<p>hello world</p>" << 3 << 8 << "Bold" << "<p>hel<b>lo wo</b>rld</p>" << "lo wo";
        // The range 1 to 5 runs from "ne" to "tw". Each paragraph gets a b of its own, since an
        // inline element may not enclose parts of two blocks.
        QTest::newRow("across blocks") << "<p>one</p><p>two</p>" << 1 << 5 << "Bold"
                                       << "<p>o<b>ne</b></p><p><b>tw</b>o</p>" << "netw";
        QTest::newRow("table cells")
            << "<table><tbody><tr><td>a</td><td>b</td></tr></tbody></table>" << 0 << 2 << "Italic"
            << "<table><tbody><tr><td><i>a</i></td><td><i>b</i></td></tr></tbody></table>" << "ab";
        QTest::newRow("list items") << "<ul><li>a</li><li>b</li></ul>" << 0 << 2 << "Underline"
                                    << "<ul><li><u>a</u></li><li><u>b</u></li></ul>" << "ab";
        // Mixed text turns bold as a whole. The strong element would then mean the same as the b
        // around it, so it is dissolved; in the next row, where Italic is applied, it has to stay.
        QTest::newRow("mixed: all of it bold, <strong> folded in")
            << "<p>a <strong>b</strong> c</p>" << 0 << 5 << "Bold" << "<p><b>a b c</b></p>" << "a b c";
        QTest::newRow("another format keeps <strong>") << "<p>a <strong>b</strong> c</p>" << 0 << 5 << "Italic"
                                                       << "<p><i>a <strong>b</strong> c</i></p>" << "a b c";
        // Only "cd" is selected, but the result is a single b: the new one joins with the bold on
        // either side instead of leaving three in a row.
        QTest::newRow("merges with the bold on both sides")
            << "<p><b>ab</b>cd<b>ef</b></p>" << 2 << 4 << "Bold" << "<p><b>abcdef</b></p>" << "cd";
        // The space at offset 2 is not selected and stays plain, so here the two bold parts must
        // not be joined.
        QTest::newRow("does not reach over unselected text")
            << "<p><b>ab</b> cd</p>" << 3 << 5 << "Bold" << "<p><b>ab</b> <b>cd</b></p>" << "cd";
        // The link, the span and the break are taken in whole under one b. The break adds no
        // character to the count, so "x link yz" ends at 9.
        QTest::newRow("whole runs of inline content")
            << "<p>x <a href=\"l\">link</a> <span class=\"q\">y</span><br>z</p>" << 0 << 9 << "Bold"
            << "<p><b>x <a href=\"l\">link</a> <span class=\"q\">y</span><br>z</b></p>" << "x link yz";
        QTest::newRow("inside a link selected whole") << "<p><a href=\"q\">link text</a></p>" << 0 << 9 << "Bold"
                                                      << "<p><a href=\"q\"><b>link text</b></a></p>" << "link text";
        // The heading's text is bold without any markup, so wrapping it would add an element with
        // no effect; the paragraph alone gets one.
        QTest::newRow("text already bold by its heading stays as it is")
            << "<h1>Title</h1><p>text</p>" << 0 << 9 << "Bold" << "<h1>Title</h1><p><b>text</b></p>" << "Titletext";
        QTest::newRow("off in part of a bold element")
            << "<p><b>hello world</b></p>" << 6 << 11 << "Bold" << "<p><b>hello </b>world</p>" << "world";
        // In "a bc d" the range 3 to 6 is "c d". The b has to end after the "b", in the middle of
        // the i element, so the i is divided in two and both parts stay italic.
        QTest::newRow("off across a nested element")
            << "<p><b>a <i>bc</i> d</b></p>" << 3 << 6 << "Bold" << "<p><b>a <i>b</i></b><i>c</i> d</p>" << "c d";
        QTest::newRow("off for <strong>") << "<p>a <strong>b</strong> c</p>" << 2 << 3 << "Bold" << "<p>a b c</p>" << "b";
        // The element cannot simply be dissolved, as its class would be lost with it, so it turns
        // into a span. In the next row the span has nothing left besides its bold style and goes
        // away entirely.
        QTest::newRow("off keeps the element's other attributes")
            << "<p><b class=\"k\">hello</b></p>" << 0 << 5 << "Bold" << "<p><span class=\"k\">hello</span></p>" << "hello";
        QTest::newRow("off for bold from a style attribute")
            << "<p><span style=\"font-weight: bold\">hello</span> x</p>" << 0 << 5 << "Bold" << "<p>hello x</p>"
            << "hello";
        // The bold comes from the paragraph, and "a" and "c" have to keep it. The style therefore
        // stays, and a span around "b" alone sets the weight back to normal.
        QTest::newRow("off for bold from a parent's style, in part of it")
            << "<p style=\"font-weight: bold\">abc</p>" << 1 << 2 << "Bold"
            << "<p style=\"font-weight: bold\">a<span style=\"font-weight: normal;\">b</span>c</p>" << "b";
        QTest::newRow("off for italic from <em>") << "<p><em>hello</em> w</p>" << 0 << 5 << "Italic" << "<p>hello w</p>"
                                                  << "hello";
        QTest::newRow("strike-through") << "<p>hello world</p>" << 6 << 11 << "StrikeThrough"
                                        << "<p>hello <strike>world</strike></p>" << "world";
        QTest::newRow("strike-through off for <s>")
            << "<p><s>hello</s> w</p>" << 0 << 5 << "StrikeThrough" << "<p>hello w</p>" << "hello";
        // Text cannot be raised and lowered at once, so the sub element is replaced and not
        // wrapped.
        QTest::newRow("superscript takes the place of subscript")
            << "<p>hello <sub>world</sub></p>" << 6 << 11 << "Superscript" << "<p>hello <sup>world</sup></p>" << "world";
        QTest::newRow("subscript off") << "<p><sub>abc</sub></p>" << 0 << 3 << "Subscript" << "<p>abc</p>" << "abc";
    }

    void inlineFormats()
    {
        QFETCH(QString, body);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QFETCH(QString, selected);
        load(pageHtml(body));
        const QString before = m_editor->documentHtml();
        QVERIFY(m_editor->selectText(start, end));
        toggle(format);
        QCOMPARE(bodyOf(m_editor->documentHtml()), expected);
        // The selection has to stay on the same characters although the nodes around them were
        // split or joined, so that the next toggle works on the same text.
        QCOMPARE(m_editor->selectedText(), selected);
        const QString after = m_editor->documentHtml();
        m_editor->execCommand(C::Undo);
        QCOMPARE(m_editor->documentHtml(), before);
        // One undo has brought the loaded page back and none is left, so however many elements the
        // format touched, it made a single step.
        QCOMPARE(m_editor->queryStatus(C::Undo), int(C::Disabled));
        m_editor->execCommand(C::Redo);
        QCOMPARE(m_editor->documentHtml(), after);
    }

    // Applied and then taken off again, the format leaves the page as it was.
    void inlineFormatToggledTwice_data()
    {
        QTest::addColumn<QString>("format");
        // The format's name serves both as the row's name and as its value.
        for (const char *format : {"Bold", "Italic", "Underline", "StrikeThrough", "Superscript", "Subscript"})
            QTest::newRow(format) << QString::fromLatin1(format);
    }

    void inlineFormatToggledTwice()
    {
        QFETCH(QString, format);
        const QString body = QStringLiteral("<p>one two</p><ul><li>three</li></ul><p>four five</p>");
        load(pageHtml(body));
        // Offsets 4 to 16 are "two", "three" and "four", from the middle of one paragraph through
        // a list item into the next paragraph, so the format is set in three blocks.
        QVERIFY(m_editor->selectText(4, 16));
        toggle(format);
        QVERIFY(bodyOf(m_editor->documentHtml()) != body);
        QCOMPARE(m_editor->selectedText(), QStringLiteral("twothreefour"));
        // Toggles again without a new selection, and so relies on the first toggle having left the
        // same text selected. Any wrapper that stayed behind would show in the comparison with the
        // loaded body.
        toggle(format);
        QCOMPARE(bodyOf(m_editor->documentHtml()), body);
    }

    // Select All over thousands of paragraphs, some bold already, with a heading, a table and
    // lists: every text ends bold, each block's content in one <b>, and one undo step takes
    // it all back.
    void boldOverALargeSelectAll()
    {
        // Builds the page and the expected result side by side, so each addition to one needs its
        // match in the other.
        QString body, bold;
        // The same in both, because the heading is bold already and must not get a b element.
        body += QStringLiteral("<h2>Heading</h2>");
        bold += QStringLiteral("<h2>Heading</h2>");
        for (int i = 0; i < 2500; ++i) {
            // Happens for 7, 57, 107 and so on, 50 paragraphs in all. Their text is bold
            // throughout, so they must come out untouched, strong element included.
            if (i % 50 == 7) {
                const QString p = QStringLiteral("<p><strong>all strong %1</strong></p>").arg(i);
                body += p;
                bold += p;
            } else {
                body += QStringLiteral("<p>Paragraph %1 with <b>bold</b>, <i>italic</i> and <a href=\"#p%1\">a link</a>.</p>")
                            .arg(i);
                // The inner b around "bold" is gone and one b holds the paragraph's whole content,
                // with the italic word and the link kept inside it.
                bold += QStringLiteral("<p><b>Paragraph %1 with bold, <i>italic</i> and <a href=\"#p%1\">a link</a>.</b></p>")
                            .arg(i);
            }
            // True for 500 and 1500, so the page has two tables and two lists among the
            // paragraphs. Each cell and each list item gets its own b, except the one that has it
            // already.
            if (i % 1000 == 500) {
                body += QStringLiteral("<table><tbody><tr><td>one</td><td><b>two</b></td></tr></tbody></table>"
                                       "<ol><li>first</li><li>second <u>item</u></li></ol>");
                bold += QStringLiteral("<table><tbody><tr><td><b>one</b></td><td><b>two</b></td></tr></tbody></table>"
                                       "<ol><li><b>first</b></li><li><b>second <u>item</u></b></li></ol>");
            }
        }
        load(pageHtml(body));
        const QString before = m_editor->documentHtml();
        m_editor->execCommand(C::SelectAll);
        const QString selected = m_editor->selectedText();
        QCOMPARE(m_editor->queryStatus(C::Bold), int(C::Ninched));

        m_editor->execCommand(C::Bold);
        const QString after = m_editor->documentHtml();
        QCOMPARE(bodyOf(after), bold);
        // The selected text is compared as a whole, which shows that the selection still spans the
        // page after thousands of nodes have been changed.
        QCOMPARE(m_editor->selectedText(), selected);
        QCOMPARE(m_editor->queryStatus(C::Bold), int(C::Latched));

        m_editor->execCommand(C::Undo);
        QCOMPARE(m_editor->documentHtml(), before);
        // The whole page was changed in one step: a single undo restores it and leaves nothing
        // more to undo.
        QCOMPARE(m_editor->queryStatus(C::Undo), int(C::Disabled));
        m_editor->execCommand(C::Redo);
        QCOMPARE(m_editor->documentHtml(), after);
    }
};

// Supplies the program's main function for this class. The .moc file included after it is needed
// because the Q_OBJECT class is defined in a .cpp file and not in a header.
TESMYR_TEST_MAIN(TestHtmlEditor)
#include "tst_htmleditor.moc"
