// Bold and the other character formats the toolbar toggles, over small and large selections:
// the markup they leave, the selection afterwards, and one undo step that undoes and redoes
// exactly.
#include "components/EditCommand.h"
#include "components/HtmlEditor.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QSignalSpy>

using namespace tesmyr;
using namespace tesmyr::test;
namespace C = tesmyr::EditCommand;

// Each test loads a page of its own into the one shown editor, so none builds on the markup
// another left. Results are compared as exact strings: an element nested the other way round fails
// a row even if it would look the same.
class TestInlineFormat : public QObject
{
    Q_OBJECT
private:
    HtmlEditor *m_editor = nullptr;

    // The spy is set up before the page is handed over, so a signal sent early still counts. One
    // load has to report exactly one documentComplete; a second would fail the comparison.
    void load(const QString &html)
    {
        QSignalSpy complete(m_editor, &HtmlEditor::documentComplete);
        m_editor->setDocumentHtml(html);
        QVERIFY(m_editor->waitUntilReady(30000));
        QCOMPARE(complete.count(), 1);
    }

    // The toolbar's buttons: the first three by command code, the others by page command.
    void toggle(const QString &format)
    {
        // A name other than these three goes to the page as it stands, so a new row has to spell
        // its format the way the page command does, such as "StrikeThrough". A refused command
        // fails the check.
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
        m_editor = newShownEditor();
        QVERIFY(m_editor);
    }

    void cleanupTestCase() { delete m_editor; }

    // The range counts characters of the page's text run together, with nothing for a block
    // boundary or a line break: over the paragraphs "one" and "two", 1 to 5 is "netw". Where the
    // whole range has the format already the command takes it off, otherwise it puts it on.
    void markup_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("selected"); // the selected text afterwards

        QTest::newRow("inside one text node")
            << "<p>hello world</p>" << 3 << 8 << "Bold" << "<p>hel<b>lo wo</b>rld</p>" << "lo wo";
        QTest::newRow("across blocks") << "<p>one</p><p>two</p>" << 1 << 5 << "Bold"
                                       << "<p>o<b>ne</b></p><p><b>tw</b>o</p>" << "netw";
        // An inline element cannot surround table cells, so each cell's text gets an i of its own.
        // The list items below follow the same rule.
        QTest::newRow("table cells")
            << "<table><tbody><tr><td>a</td><td>b</td></tr></tbody></table>" << 0 << 2 << "Italic"
            << "<table><tbody><tr><td><i>a</i></td><td><i>b</i></td></tr></tbody></table>" << "ab";
        QTest::newRow("list items") << "<ul><li>a</li><li>b</li></ul>" << 0 << 2 << "Underline"
                                    << "<ul><li><u>a</u></li><li><u>b</u></li></ul>" << "ab";
        // The range is only partly bold, so the command turns bold on, and the strong element
        // becomes part of the one b instead of staying nested in it.
        QTest::newRow("mixed: all of it bold, <strong> folded in")
            << "<p>a <strong>b</strong> c</p>" << 0 << 5 << "Bold" << "<p><b>a b c</b></p>" << "a b c";
        QTest::newRow("another format keeps <strong>") << "<p>a <strong>b</strong> c</p>" << 0 << 5 << "Italic"
                                                       << "<p><i>a <strong>b</strong> c</i></p>" << "a b c";
        QTest::newRow("merges with the bold on both sides")
            << "<p><b>ab</b>cd<b>ef</b></p>" << 2 << 4 << "Bold" << "<p><b>abcdef</b></p>" << "cd";
        // The space at offset 2 is neither bold nor selected. It keeps the two b elements apart,
        // since joining them would make it bold.
        QTest::newRow("does not reach over unselected text")
            << "<p><b>ab</b> cd</p>" << 3 << 5 << "Bold" << "<p><b>ab</b> <b>cd</b></p>" << "cd";
        QTest::newRow("whole runs of inline content")
            << "<p>x <a href=\"l\">link</a> <span class=\"q\">y</span><br>z</p>" << 0 << 9 << "Bold"
            << "<p><b>x <a href=\"l\">link</a> <span class=\"q\">y</span><br>z</b></p>" << "x link yz";
        // Here the link holds the whole selection and b goes inside it. In the row above, the link
        // is one piece of a longer run and b goes around it.
        QTest::newRow("inside a link selected whole") << "<p><a href=\"q\">link text</a></p>" << 0 << 9 << "Bold"
                                                      << "<p><a href=\"q\"><b>link text</b></a></p>" << "link text";
        // The heading's five letters are bold already and the paragraph's four are not, so bold
        // goes on, and a b is added only where it changes something.
        QTest::newRow("text already bold by its heading stays as it is")
            << "<h1>Title</h1><p>text</p>" << 0 << 9 << "Bold" << "<h1>Title</h1><p><b>text</b></p>" << "Titletext";
        QTest::newRow("off in part of a bold element")
            << "<p><b>hello world</b></p>" << 6 << 11 << "Bold" << "<p><b>hello </b>world</p>" << "world";
        // The text is "a bc d", so 3 to 6 is "c d" and starts in the middle of the i. The b ends
        // there, and the i is split in two so that both letters stay italic.
        QTest::newRow("off across a nested element")
            << "<p><b>a <i>bc</i> d</b></p>" << 3 << 6 << "Bold" << "<p><b>a <i>b</i></b><i>c</i> d</p>" << "c d";
        QTest::newRow("off for <strong>") << "<p>a <strong>b</strong> c</p>" << 2 << 3 << "Bold" << "<p>a b c</p>" << "b";
        // The class needs an element to sit on once the b is gone, so a span takes its place. In
        // the next row the style held nothing but the weight, and the span goes altogether.
        QTest::newRow("off keeps the element's other attributes")
            << "<p><b class=\"k\">hello</b></p>" << 0 << 5 << "Bold" << "<p><span class=\"k\">hello</span></p>" << "hello";
        QTest::newRow("off for bold from a style attribute")
            << "<p><span style=\"font-weight: bold\">hello</span> x</p>" << 0 << 5 << "Bold" << "<p>hello x</p>"
            << "hello";
        // Dropping the paragraph's own style would change "a" and "c" too, so the letter between
        // them gets a span that sets the weight back to normal.
        QTest::newRow("off for bold from a parent's style, in part of it")
            << "<p style=\"font-weight: bold\">abc</p>" << 1 << 2 << "Bold"
            << "<p style=\"font-weight: bold\">a<span style=\"font-weight: normal;\">b</span>c</p>" << "b";
        QTest::newRow("off for italic from <em>") << "<p><em>hello</em> w</p>" << 0 << 5 << "Italic" << "<p>hello w</p>"
                                                  << "hello";
        QTest::newRow("strike-through") << "<p>hello world</p>" << 6 << 11 << "StrikeThrough"
                                        << "<p>hello <strike>world</strike></p>" << "world";
        QTest::newRow("strike-through off for <s>")
            << "<p><s>hello</s> w</p>" << 0 << 5 << "StrikeThrough" << "<p>hello w</p>" << "hello";
        QTest::newRow("superscript takes the place of subscript")
            << "<p>hello <sub>world</sub></p>" << 6 << 11 << "Superscript" << "<p>hello <sup>world</sup></p>" << "world";
        QTest::newRow("subscript off") << "<p><sub>abc</sub></p>" << 0 << 3 << "Subscript" << "<p>abc</p>" << "abc";
    }

    void markup()
    {
        QFETCH(QString, body);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QFETCH(QString, selected);
        load(pageHtml(body));
        // Read back from the editor and not taken from the row, so undo is measured against the
        // editor's own output for the untouched page.
        const QString before = m_editor->documentHtml();
        QVERIFY(m_editor->selectText(start, end));
        toggle(format);
        QCOMPARE(bodyOf(m_editor->documentHtml()), expected);
        QCOMPARE(m_editor->selectedText(), selected);
        const QString after = m_editor->documentHtml();
        m_editor->execCommand(C::Undo);
        QCOMPARE(m_editor->documentHtml(), before);
        // Undo being disabled after one step shows that the toggle left no second one.
        QCOMPARE(m_editor->queryStatus(C::Undo), int(C::Disabled));
        m_editor->execCommand(C::Redo);
        QCOMPARE(m_editor->documentHtml(), after);
    }

    // Applied and then taken off again, the format leaves the page as it was.
    void toggledTwice_data()
    {
        QTest::addColumn<QString>("format");
        for (const char *format : {"Bold", "Italic", "Underline", "StrikeThrough", "Superscript", "Subscript"})
            QTest::newRow(format) << QString::fromLatin1(format);
    }

    void toggledTwice()
    {
        QFETCH(QString, format);
        const QString body = QStringLiteral("<p>one two</p><ul><li>three</li></ul><p>four five</p>");
        load(pageHtml(body));
        // The text runs together as "one twothreefour five", so 4 to 16 takes the end of one
        // paragraph, the whole list item and the start of the last paragraph.
        QVERIFY(m_editor->selectText(4, 16));
        toggle(format);
        // Without this, a toggle that did nothing would pass the final comparison.
        QVERIFY(bodyOf(m_editor->documentHtml()) != body);
        QCOMPARE(m_editor->selectedText(), QStringLiteral("twothreefour"));
        toggle(format);
        QCOMPARE(bodyOf(m_editor->documentHtml()), body);
    }

    // Select All over thousands of paragraphs, some bold already, with a heading, a table and
    // lists: every text ends bold, each block's content in one <b>, and one undo step takes
    // it all back.
    void boldOverALargeSelectAll()
    {
        QString body, bold;
        body += QStringLiteral("<h2>Heading</h2>");
        bold += QStringLiteral("<h2>Heading</h2>");
        for (int i = 0; i < 4000; ++i) {
            // True for 7, 57, 107 and so on, 80 of the 4000. These paragraphs are bold throughout,
            // so they keep their strong element and go unchanged into the expected string.
            if (i % 50 == 7) {
                const QString p = QStringLiteral("<p><strong>all strong %1</strong></p>").arg(i);
                body += p;
                bold += p;
            } else {
                body += QStringLiteral("<p>Paragraph %1 with <b>bold</b>, <i>italic</i> and <a href=\"#p%1\">a link</a>.</p>")
                            .arg(i);
                bold += QStringLiteral("<p><b>Paragraph %1 with bold, <i>italic</i> and <a href=\"#p%1\">a link</a>.</b></p>")
                            .arg(i);
            }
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
        // Ninched is the mixed state: the heading and some words are bold, the rest is not. After
        // the command the same selection has to read Latched.
        QCOMPARE(m_editor->queryStatus(C::Bold), int(C::Ninched));

        m_editor->execCommand(C::Bold);
        const QString after = m_editor->documentHtml();
        QCOMPARE(bodyOf(after), bold);
        QCOMPARE(m_editor->selectedText(), selected);
        QCOMPARE(m_editor->queryStatus(C::Bold), int(C::Latched));

        m_editor->execCommand(C::Undo);
        QCOMPARE(m_editor->documentHtml(), before);
        QCOMPARE(m_editor->queryStatus(C::Undo), int(C::Disabled));
        m_editor->execCommand(C::Redo);
        QCOMPARE(m_editor->documentHtml(), after);
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so moc's output has
// to be included after it.
TESMYR_TEST_MAIN(TestInlineFormat)
#include "tst_inlineformat.moc"
