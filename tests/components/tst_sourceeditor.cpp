/*
 * Tests SourceEditor from the outside: each test builds its own editor, drives it through setters
 * and key events sent to view(), and compares text, caret, margins and style formats with expected
 * values. Positions count QString units, so a CRLF takes two and an emoji takes two. Lexer tests
 * write XML files into two writable data folders, let the editor find them by bare name, and
 * compare the outcome with an editor given no file. Those files outlive a single test, so they are
 * removed before and after each one. Rendered pixels are examined where the question is whether
 * text is really shown styled.
 */
#include "support/TestMain.h"

#include "components/LexerDefinition.h"
#include "components/SourceEditor.h"

#include <QDir>
#include <QFile>
#include <QPalette>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>

using tesmyr::LexerDefinition;
using tesmyr::SourceEditor;

namespace {

// Has no folder part, so setLexerFile() has to search for it: the tests expect the two data
// folders to be tried and then the built-in resource.
const QString lexerFileName = QStringLiteral("lexer.xml");

// This folder depends on the application's name. The one in genericDataLexerPath() is common to
// all of the user's programs, so the path there needs a tesmyr folder to keep the file apart.
QString appDataLexerPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/') +
           lexerFileName;
}

QString genericDataLexerPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/tesmyr/") + lexerFileName;
}

// Missing folders are made first, because QFile::open() does not create them, and Truncate drops
// former content. A failed check returns from this helper alone: the test is recorded as failed,
// but its caller runs on.
void writeFile(const QString &path, const QByteArray &content)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// A user's lexer file with a tag colour no built-in default uses.
const QByteArray customLexerFile = R"(<?xml version="1.0"?>
<lexers>
  <lexer name="HTML" base="html">
    <style name="NoSuchStyle" fore="#ff0000"/>
    <style name="Tag" fore="#123456" bold="false"/>
    <future-element/>
  </lexer>
  <lexer name="Markup" base="html">
    <style name="Tag" fore="#654321"/>
  </lexer>
</lexers>
)";

// One character, but four UTF-8 bytes and two QChars (a surrogate pair). The three counts differ,
// so a position converted with the wrong unit shows up in any text that has it before the caret.
QString emoji()
{
    return QString::fromUtf8("\xF0\x9F\x98\x80");
}

// The reference for comparisons: a fresh editor on which setLexerFile() was not called. The format
// is returned by value and so outlives the editor.
QTextCharFormat defaultHtmlStyle(const QString &styleName)
{
    SourceEditor editor;
    editor.setLexerName(QStringLiteral("HTML"));
    return editor.styleFormat(styleName);
}

} // namespace

// Qt Test runs the private slots in the order declared. A slot named like a test plus _data
// supplies the rows, and the test then runs once per row. Q_OBJECT in a source file also needs the
// generated .moc file included after the class, as at the very end.
class TestSourceEditor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void textRoundTrip_data();
    void textRoundTrip();
    void largeTextRoundTrip();
    void setTextStartsAFreshHistory();
    void editingHistory();
    void readOnlyStillAcceptsSetText();

    void curPosition_data();
    void curPosition();
    void caretLineAndColumn_data();
    void caretLineAndColumn();
    void caretMovedSignal();

    void lexerFileFoundByBareName_data();
    void lexerFileFoundByBareName();
    void lexerFileFallsBackToResource();
    void malformedLexerFileKeepsDefaults_data();
    void malformedLexerFileKeepsDefaults();
    void lexerName_data();
    void lexerName();

    void designDefaults();
    void coloursReachEveryStyle();
    void settingsSurviveLexerChange();
    void lineNumberMarginFitsLineCount();
    void autoIndent_data();
    void autoIndent();
    void lexerHeldOffTextItWouldStopOn_data();
    void lexerHeldOffTextItWouldStopOn();
};

// Qt Test calls this before each row, not just once per test. A lexer file left by an earlier row
// would be found ahead of the resource and change the styles under test. remove() merely returns
// false when there is no file, so the result is ignored.
void TestSourceEditor::init()
{
    QFile::remove(appDataLexerPath());
    QFile::remove(genericDataLexerPath());
}

// Qt Test calls this after failed rows too, so the last lexer test leaves no file behind either.
void TestSourceEditor::cleanup()
{
    init();
}

// The rows cover what a byte-based store could lose: line ends that might be made uniform,
// characters of several bytes, and a NUL that would end a C string early. With the NUL, all three
// units must come back, not just the "a".
void TestSourceEditor::textRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("ascii") << QStringLiteral("<p>Hello</p>\n");
    QTest::newRow("crlf") << QStringLiteral("<html>\r\n<body>\r\n</body>\r\n</html>\r\n");
    QTest::newRow("mixed line ends") << QStringLiteral("a\r\nb\nc\rd\r\n\r\n");
    QTest::newRow("non-ascii") << QStringLiteral("<p>café 中文 ") + emoji() +
                                      QStringLiteral("</p>\r\n");
    QTest::newRow("embedded nul") << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
}

void TestSourceEditor::textRoundTrip()
{
    QFETCH(QString, text);
    SourceEditor editor;
    editor.setText(text);
    QCOMPARE(editor.text(), text);
}

void TestSourceEditor::largeTextRoundTrip()
{
    QString page = QStringLiteral("<html>\r\n<body>\r\n");
    const QString row = QStringLiteral("<p class=\"x\">Zeile mit Umlauten äöü, 中文 und ") +
                        emoji() + QStringLiteral(" &amp; mehr</p>\r\n");
    // Whole rows are added, so the page ends up at 5,242,880 units or slightly more, and the last
    // row is complete.
    while (page.size() < 5 * 1024 * 1024)
        page += row;
    page += QStringLiteral("</body>\r\n</html>");

    SourceEditor editor;
    editor.setLexerName(QStringLiteral("HTML"));
    editor.setText(page);
    QCOMPARE(editor.text(), page);

    // Positions deep in a large document still convert exactly.
    editor.setCurPosition(int(page.size()));
    QCOMPARE(editor.curPosition(), int(page.size()));
    QCOMPARE(editor.caretLine(), int(page.count(QLatin1Char('\n'))) + 1);
    // The page is header, rows and closing tags, so taking one row and the closing tags off its
    // size gives the start of the last row. Unit 40 of that row comes after its umlauts and
    // Chinese characters, where byte and QChar columns already differ.
    const int lastRowStart =
        int(page.size() - row.size() - QStringLiteral("</body>\r\n</html>").size());
    editor.setCurPosition(lastRowStart + 40);
    QCOMPARE(editor.curPosition(), lastRowStart + 40);
    QCOMPARE(editor.caretColumn(), 40);
}

void TestSourceEditor::setTextStartsAFreshHistory()
{
    SourceEditor editor;
    editor.setText(QStringLiteral("first"));
    // Puts the caret after the five letters, so the typed "!" gives "first!" and the history holds
    // an edit that setText() has to drop.
    editor.setCurPosition(5);
    QTest::keyClicks(editor.view(), QStringLiteral("!"));
    QVERIFY(editor.isModified());

    // Created after the typing, so the single signal counted below is the change back to
    // unmodified made by setText().
    QSignalSpy modification(&editor, &SourceEditor::modificationChanged);
    editor.setText(QStringLiteral("second"));
    QVERIFY(!editor.isModified());
    QCOMPARE(modification.count(), 1);
    QCOMPARE(modification.last().at(0).toBool(), false);
    QCOMPARE(editor.curPosition(), 0);
    QVERIFY(!editor.isUndoAvailable());
    // With no history left, undo must do nothing: neither "first!" nor an empty document may come
    // back.
    editor.undo();
    QCOMPARE(editor.text(), QStringLiteral("second"));
}

void TestSourceEditor::editingHistory()
{
    SourceEditor editor;
    editor.setText(QStringLiteral("<p></p>"));
    QSignalSpy modification(&editor, &SourceEditor::modificationChanged);
    QSignalSpy changes(&editor, &SourceEditor::textChanged);

    editor.setCurPosition(3);
    QTest::keyClicks(editor.view(), QStringLiteral("hi"));
    QCOMPARE(editor.text(), QStringLiteral("<p>hi</p>"));
    QVERIFY(editor.isModified());
    // Two letters were typed but one signal is expected, because the flag changes with the first
    // letter and stays set for the second.
    QCOMPARE(modification.count(), 1);
    QVERIFY(changes.count() >= 1);

    // One undo takes back both letters, as typing without a pause in position forms a single step.
    // The text is then as setText() left it, so the flag clears and the second signal comes.
    editor.undo();
    QCOMPARE(editor.text(), QStringLiteral("<p></p>"));
    QVERIFY(!editor.isModified());
    QCOMPARE(modification.count(), 2);
    editor.redo();
    QCOMPARE(editor.text(), QStringLiteral("<p>hi</p>"));

    // Marking as saved and then as modified again works without any edit in between.
    editor.setModified(false);
    QVERIFY(!editor.isModified());
    editor.setModified(true);
    QVERIFY(editor.isModified());
    QCOMPARE(modification.last().at(0).toBool(), true);
    // The undo removes "hi", while the state last marked as saved contained it. The document
    // therefore has to count as modified still, on top of the flag having been set by hand.
    editor.undo();
    QVERIFY(editor.isModified());
}

void TestSourceEditor::readOnlyStillAcceptsSetText()
{
    SourceEditor editor;
    // Set before the text, to show that read-only holds back the user's keys but not the program's
    // own setText(), and that setText() does not switch it off.
    editor.setReadOnly(true);
    editor.setText(QStringLiteral("<p>x</p>"));
    QCOMPARE(editor.text(), QStringLiteral("<p>x</p>"));
    QVERIFY(editor.isReadOnly());
    editor.setCurPosition(3);
    QTest::keyClicks(editor.view(), QStringLiteral("typed"));
    QCOMPARE(editor.text(), QStringLiteral("<p>x</p>"));
}

void TestSourceEditor::curPosition_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("expected");

    // Units: a is 0, é 1, 中 2, the emoji 3 and 4, b 5, the line feed 6, x 7, and the size is 10.
    // Position 4 falls between the emoji's two halves, so the caret goes back to 3.
    const QString mixed = QStringLiteral("aé中") + emoji() + QStringLiteral("b\nxyz");
    QTest::newRow("start") << mixed << 0 << 0;
    QTest::newRow("after ascii") << mixed << 1 << 1;
    QTest::newRow("after é") << mixed << 2 << 2;
    QTest::newRow("after 中") << mixed << 3 << 3;
    QTest::newRow("after emoji") << mixed << 5 << 5;
    QTest::newRow("inside emoji goes before it") << mixed << 4 << 3;
    QTest::newRow("line start after non-ascii line") << mixed << 7 << 7;
    QTest::newRow("end") << mixed << int(mixed.size()) << int(mixed.size());
    QTest::newRow("past end clamps") << mixed << 1000 << int(mixed.size());
    QTest::newRow("negative clamps") << mixed << -5 << 0;

    // Both CR and LF count: é is 0, the first line end 1 and 2, 中 3, the second line end 4 and 5,
    // the emoji 6 and 7, and x 8.
    const QString crlf = QStringLiteral("é\r\n中\r\n") + emoji() + QStringLiteral("x");
    QTest::newRow("crlf second line start") << crlf << 3 << 3;
    QTest::newRow("crlf third line start") << crlf << 6 << 6;
    QTest::newRow("crlf after emoji") << crlf << 8 << 8;
    QTest::newRow("crlf end") << crlf << int(crlf.size()) << int(crlf.size());
}

// Setter and getter could share the same mistake and still agree, so a typed character checks them
// against the text itself. For position 5 in the mixed text, the bar must land between the emoji
// and "b", and the caret must then be at 6.
void TestSourceEditor::curPosition()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, expected);
    SourceEditor editor;
    editor.setText(text);
    editor.setCurPosition(position);
    QCOMPARE(editor.curPosition(), expected);
    QCOMPARE(editor.caretPosition(), expected);

    // Typing shows where the caret really is: right before text().at(expected).
    QTest::keyClicks(editor.view(), QStringLiteral("|"));
    QString typed = text;
    typed.insert(expected, QLatin1Char('|'));
    QCOMPARE(editor.text(), typed);
    QCOMPARE(editor.curPosition(), expected + 1);
}

void TestSourceEditor::caretLineAndColumn_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");

    // Lines count from 1 and columns from 0, in QString units. The second line starts at 4 and
    // holds two spaces, é, 中, the two emoji units and x, so position 10, just before x, is column
    // 6.
    const QString text = QStringLiteral("<p>\n  é中") + emoji() + QStringLiteral("x\n\nend");
    QTest::newRow("first character") << text << 0 << 1 << 0;
    QTest::newRow("end of first line") << text << 3 << 1 << 3;
    QTest::newRow("second line start") << text << 4 << 2 << 0;
    QTest::newRow("after non-ascii") << text << 10 << 2 << 6;
    QTest::newRow("empty line") << text << 12 << 3 << 0;
    QTest::newRow("document end") << text << int(text.size()) << 4 << 3;

    // The first line end takes units 2 and 3, so 中 is at 4 and position 5 is column 1. The closing
    // CRLF opens an empty third line, where the end of the text lies.
    const QString crlf = QStringLiteral("ab\r\n中x\r\n");
    QTest::newRow("crlf second line") << crlf << 5 << 2 << 1;
    QTest::newRow("crlf last empty line") << crlf << int(crlf.size()) << 3 << 0;
}

void TestSourceEditor::caretLineAndColumn()
{
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(int, line);
    QFETCH(int, column);
    SourceEditor editor;
    editor.setText(text);
    editor.setCurPosition(position);
    QCOMPARE(editor.caretLine(), line);
    QCOMPARE(editor.caretColumn(), column);
}

void TestSourceEditor::caretMovedSignal()
{
    SourceEditor editor;
    editor.setText(QStringLiteral("<p>one</p>\n<p>two</p>"));
    // The spy is cleared before each later step, so a signal from an earlier step cannot satisfy
    // the next check. The checks ask for at least one signal, leaving open how many a single step
    // sends.
    QSignalSpy moved(&editor, &SourceEditor::caretMoved);

    editor.setCurPosition(3);
    QVERIFY(moved.count() >= 1);

    // The view is not shown, so nothing is painted: the signal must not wait for a paint.
    moved.clear();
    QTest::keyClicks(editor.view(), QStringLiteral("x"));
    QVERIFY(moved.count() >= 1);
    QCOMPARE(editor.curPosition(), 4);

    moved.clear();
    QTest::keyClick(editor.view(), Qt::Key_Down);
    QVERIFY(moved.count() >= 1);
    QCOMPARE(editor.caretLine(), 2);

    moved.clear();
    editor.undo();
    QVERIFY(moved.count() >= 1);
    QCOMPARE(editor.curPosition(), 3);
}

void TestSourceEditor::lexerFileFoundByBareName_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("application data") << appDataLexerPath();
    QTest::newRow("generic data, tesmyr folder") << genericDataLexerPath();
}

void TestSourceEditor::lexerFileFoundByBareName()
{
    QFETCH(QString, path);
    writeFile(path, customLexerFile);

    SourceEditor editor;
    // The lexer is chosen before the file is set, so setLexerFile() has to restyle a lexer already
    // in use. The resource test below makes the two calls the other way round.
    editor.setLexerName(QStringLiteral("HTML"));
    editor.setLexerFile(lexerFileName);
    // Canonical paths are compared because the same file may be reached through symbolic links or
    // a differently written path.
    QCOMPARE(QFileInfo(editor.lexerFilePath()).canonicalFilePath(),
             QFileInfo(path).canonicalFilePath());
    // These values also show that the unknown style and the unknown element in the file are passed
    // over without the rest being rejected. The file's bold="false" must give normal weight.
    const QTextCharFormat tag = editor.styleFormat(QStringLiteral("Tag"));
    QCOMPARE(tag.foreground().color(), QColor(0x12, 0x34, 0x56));
    QCOMPARE(tag.fontWeight(), int(QFont::Normal));
    // Styles the file leaves out keep their defaults.
    QCOMPARE(editor.styleFormat(QStringLiteral("Attribute")).foreground().color(),
             defaultHtmlStyle(QStringLiteral("Attribute")).foreground().color());

    // Lexers are picked by their name in the file, whatever it is.
    editor.setLexerName(QStringLiteral("Markup"));
    QVERIFY(editor.hasLexer());
    QCOMPARE(editor.styleFormat(QStringLiteral("Tag")).foreground().color(),
             QColor(0x65, 0x43, 0x21));
}

// init() has removed both files from the data folders, so the search finds nothing on disk and
// must end at the resource.
void TestSourceEditor::lexerFileFallsBackToResource()
{
    SourceEditor editor;
    editor.setLexerFile(lexerFileName);
    editor.setLexerName(QStringLiteral("HTML"));
    QCOMPARE(editor.lexerFilePath(), QStringLiteral(":/lexer.xml"));

    QString error;
    const QList<LexerDefinition> lexers = LexerDefinition::readFile(editor.lexerFilePath(), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const LexerDefinition *html = LexerDefinition::find(lexers, QStringLiteral("HTML"));
    QVERIFY(html);
    QVERIFY(!html->styles().isEmpty());
    // Every style the built-in file names reaches the editor, so no name there is misspelt.
    for (const LexerDefinition::Style &style : html->styles()) {
        const QTextCharFormat format = editor.styleFormat(style.name);
        QVERIFY2(format.hasProperty(QTextFormat::ForegroundBrush), qPrintable(style.name));
        // Colour, bold and italic may each be absent from a style in the file. An absent one is
        // not compared, as the editor's own default then applies.
        if (style.foreground.isValid())
            QCOMPARE(format.foreground().color(), style.foreground);
        if (style.bold)
            QVERIFY2((format.fontWeight() == QFont::Bold) == *style.bold, qPrintable(style.name));
        if (style.italic)
            QCOMPARE(format.fontItalic(), *style.italic);
    }
}

// Each XML row carries the colour #123456 for Tag. In the truncated row and the one with garbage
// after the root, it comes before the error, so a reader applying styles as it goes would be
// caught. The wrong-root row is well-formed XML and must be refused for its root name.
void TestSourceEditor::malformedLexerFileKeepsDefaults_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not xml") << QByteArray("this is { not xml");
    QTest::newRow("truncated") << QByteArray(
        "<lexers><lexer name=\"HTML\" base=\"html\"><style name=\"Tag\" fore=\"#123456\"/>");
    QTest::newRow("garbage after root")
        << QByteArray("<lexers><lexer name=\"HTML\" base=\"html\">"
                      "<style name=\"Tag\" fore=\"#123456\"/></lexer></lexers><oops>");
    QTest::newRow("wrong root") << QByteArray(
        "<colours><lexer name=\"HTML\" base=\"html\"><style name=\"Tag\" fore=\"#123456\"/>"
        "</lexer></colours>");
}

void TestSourceEditor::malformedLexerFileKeepsDefaults()
{
    QFETCH(QByteArray, content);
    writeFile(appDataLexerPath(), content);

    SourceEditor editor;
    editor.setLexerName(QStringLiteral("HTML"));
    // Has to come before the call that warns. It also makes the warning compulsory: Qt Test fails
    // the test if the announced message does not arrive.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Lexer file .* not used")));
    editor.setLexerFile(lexerFileName);
    QVERIFY(editor.hasLexer());
    const QTextCharFormat tag = editor.styleFormat(QStringLiteral("Tag"));
    const QTextCharFormat expected = defaultHtmlStyle(QStringLiteral("Tag"));
    QVERIFY(tag.foreground().color() != QColor(0x12, 0x34, 0x56));
    QCOMPARE(tag.foreground().color(), expected.foreground().color());
    QCOMPARE(tag.fontWeight(), expected.fontWeight());
}

void TestSourceEditor::lexerName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("coloured");
    QTest::newRow("HTML") << QStringLiteral("HTML") << true;
    QTest::newRow("any case") << QStringLiteral("html") << true;
    QTest::newRow("unknown") << QStringLiteral("Pascal") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestSourceEditor::lexerName()
{
    QFETCH(QString, name);
    QFETCH(bool, coloured);
    SourceEditor editor;
    editor.setLexerFile(lexerFileName);
    editor.setText(QStringLiteral("<div>\n<p>x</p>\n</div>\n"));
    // HTML is set first in each row, so the unknown and empty names have to take away a lexer that
    // was active, not merely fail to add one.
    editor.setLexerName(QStringLiteral("HTML"));
    editor.setLexerName(name);

    QCOMPARE(editor.hasLexer(), coloured);
    QCOMPARE(editor.styleFormat(QStringLiteral("Tag")).isEmpty(), !coloured);
    QCOMPARE(editor.foldMarginWidth() > 0, coloured);
    // Holds in all rows: with or without a lexer, the Default style shows the editor's own text
    // and background colours.
    QCOMPARE(editor.styleFormat(QStringLiteral("Default")).foreground().color(),
             editor.textColor());
    QCOMPARE(editor.styleFormat(QStringLiteral("Default")).background().color(),
             editor.backgroundColor());
    QCOMPARE(editor.text(), QStringLiteral("<div>\n<p>x</p>\n</div>\n"));
}

void TestSourceEditor::designDefaults()
{
    SourceEditor editor;
    // Compared with the editor's own palette rather than fixed values, so the check holds under
    // any desktop theme.
    QCOMPARE(editor.backgroundColor(), editor.palette().color(QPalette::Button));
    QCOMPARE(editor.textColor(), editor.palette().color(QPalette::ButtonText));
    QCOMPARE(editor.callTipBackgroundColor(), QColor(Qt::black));
    QVERIFY(editor.lineNumbersShown());
    QVERIFY(editor.lineNumberMarginWidth() > 0);
    QVERIFY(editor.braceMatching());
    QVERIFY(editor.horizontalScrollBarShown());
    QVERIFY(editor.indentationGuidesShown());
    QVERIFY(editor.autoIndent());
    QVERIFY(editor.folding());
    QVERIFY(editor.highlightCurrentLine());

    editor.setLineNumbersShown(false);
    QCOMPARE(editor.lineNumberMarginWidth(), 0);
    editor.setBraceMatching(false);
    QVERIFY(!editor.braceMatching());
    editor.setHorizontalScrollBarShown(false);
    QVERIFY(!editor.horizontalScrollBarShown());
    editor.setIndentationGuidesShown(false);
    QVERIFY(!editor.indentationGuidesShown());
}

void TestSourceEditor::coloursReachEveryStyle()
{
    SourceEditor editor;
    editor.setLexerFile(lexerFileName);
    editor.setLexerName(QStringLiteral("HTML"));
    const QColor background(0x20, 0x20, 0x28);
    const QColor text(0xe0, 0xe0, 0xd0);
    editor.setBackgroundColor(background);
    editor.setTextColor(text);

    // The background must reach each of these styles, or text would stand on patches of another
    // colour. The text colour is checked for Default alone, since the other styles have
    // foregrounds of their own.
    for (const QString &style : {QStringLiteral("Default"), QStringLiteral("Tag"),
                                 QStringLiteral("Comment"), QStringLiteral("ScriptKeyword")})
        QCOMPARE(editor.styleFormat(style).background().color(), background);
    QCOMPARE(editor.styleFormat(QStringLiteral("Default")).foreground().color(), text);

    // Taking the lexer away must not bring back the palette's colours in place of the ones set
    // above.
    editor.setLexerName(QString());
    QCOMPARE(editor.styleFormat(QStringLiteral("Default")).background().color(), background);
    QCOMPARE(editor.styleFormat(QStringLiteral("Default")).foreground().color(), text);
}

void TestSourceEditor::settingsSurviveLexerChange()
{
    SourceEditor editor;
    // Everything is switched off before there is a lexer, so setLexerName() must carry the
    // settings over instead of starting from defaults, which are all on.
    editor.setLineNumbersShown(false);
    editor.setFolding(false);
    editor.setBraceMatching(false);
    editor.setAutoIndent(false);
    editor.setLexerName(QStringLiteral("HTML"));
    QCOMPARE(editor.lineNumberMarginWidth(), 0);
    QCOMPARE(editor.foldMarginWidth(), 0);
    QVERIFY(!editor.braceMatching());
    QVERIFY(!editor.autoIndent());

    editor.setFolding(true);
    QVERIFY(editor.foldMarginWidth() > 0);
    editor.setLineNumbersShown(true);
    QVERIFY(editor.lineNumberMarginWidth() > 0);
    // An unknown name leaves no lexer, and then the fold margin is closed even though folding is
    // still on. The line number margin does not depend on a lexer and stays.
    editor.setLexerName(QStringLiteral("Pascal"));
    QCOMPARE(editor.foldMarginWidth(), 0);
    QVERIFY(editor.lineNumberMarginWidth() > 0);
}

void TestSourceEditor::lineNumberMarginFitsLineCount()
{
    SourceEditor editor;
    editor.setText(QStringLiteral("one line"));
    const int narrow = editor.lineNumberMarginWidth();
    // 100,000 line feeds make 100,001 lines, so the margin must hold six digits instead of one.
    // The short text afterwards checks that it shrinks again.
    editor.setText(QString(100000, QLatin1Char('\n')));
    const int wide = editor.lineNumberMarginWidth();
    QVERIFY2(wide > narrow, qPrintable(QStringLiteral("%1 vs %2").arg(wide).arg(narrow)));
    editor.setText(QStringLiteral("short again"));
    QCOMPARE(editor.lineNumberMarginWidth(), narrow);
}

void TestSourceEditor::autoIndent_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("expected");
    QTest::newRow("on") << true << QStringLiteral("    <p>\n    x");
    QTest::newRow("off") << false << QStringLiteral("    <p>\nx");
}

void TestSourceEditor::autoIndent()
{
    QFETCH(bool, on);
    QFETCH(QString, expected);
    SourceEditor editor;
    editor.setLexerName(QStringLiteral("HTML"));
    editor.setAutoIndent(on);
    editor.setText(QStringLiteral("    <p>"));
    // Four spaces and the three units of the tag make 7, the end of the line. With auto-indent on,
    // Return copies the four spaces, so the "x" lands below the tag; with it off, "x" starts the
    // line.
    editor.setCurPosition(7);
    QTest::keyClick(editor.view(), Qt::Key_Return);
    QTest::keyClicks(editor.view(), QStringLiteral("x"));
    QCOMPARE(editor.text(), expected);
}

namespace {

// Whether text in the colour's hue shows: glyphs are smoothed, so few pixels, if any, have the
// colour itself.
bool showsColour(SourceEditor &editor, const QColor &colour)
{
    // grab() renders the widget into a pixmap, so the result reflects how the text is drawn now,
    // not what styleFormat() reports.
    const QImage shot = editor.view()->grab().toImage();
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            // The saturation test drops greys, black and white, whose hue says nothing. Hues are
            // in degrees: for a colour of hue 120, a pixel of 130 counts and one of 136 does not.
            if (pixel.hsvSaturation() > 80 && std::abs(pixel.hsvHue() - colour.hsvHue()) < 15)
                return true;
        }
    return false;
}

} // namespace

void TestSourceEditor::lexerHeldOffTextItWouldStopOn_data()
{
    // In each row a '&', alone or with a name or '#', runs straight into "<!". A space at the
    // given position breaks that run: in the second row, unit 7 lies between "AT&T" and the
    // comment, while in the third, unit 4 is right after the '&'.
    QTest::addColumn<QString>("text");
    // Where a character put after the '&' makes the text safe again.
    QTest::addColumn<int>("apart");
    // Each ends in a line of text, where the caret is when the view is looked at: next to a
    // bracket, the bracket would be shown matched, in colour.
    QTest::newRow("typed before a doctype") << QStringLiteral("&<!DOCTYPE html>\n<p>x</p>\nend") << 1;
    QTest::newRow("a name before a comment") << QStringLiteral("<p>AT&T<!-- note --></p>\nend") << 7;
    QTest::newRow("a reference without its ';'") << QStringLiteral("<p>&nbsp<![CDATA[x]]></p>\nend") << 4;
    QTest::newRow("a number sign") << QStringLiteral("<b>&#<!x></b>\nend") << 4;
}

// The HTML lexer of the system's editing component stops the program (an assertion of its
// own) on some text; such text is shown unstyled, and styled again once it is safe.
void TestSourceEditor::lexerHeldOffTextItWouldStopOn()
{
    QFETCH(QString, text);
    QFETCH(int, apart);
    const QColor tag = defaultHtmlStyle(QStringLiteral("Tag")).foreground().color();
    SourceEditor editor;
    editor.setLexerName(QStringLiteral("HTML"));
    editor.resize(600, 200);
    editor.show();
    editor.setText(QStringLiteral("<p>safe</p>\nend"));
    editor.setCurPosition(int(editor.text().size()));
    // Shows first that the tag colour can be detected in this editor at all. Without this, the
    // checks below that expect no colour would pass even if nothing were ever drawn.
    QVERIFY(showsColour(editor, tag));

    editor.setText(text);
    editor.setCurPosition(int(text.size()));
    // Lets pending events run before looking, so styling that arrives late would still be caught.
    QCoreApplication::processEvents();
    QVERIFY(!showsColour(editor, tag));
    editor.setCurPosition(apart);
    // Nothing is selected, so this inserts a space at the caret. The colour must return through
    // this edit alone, without a new setText() or setLexerName().
    editor.replaceSelection(QStringLiteral(" "));
    editor.setCurPosition(int(editor.text().size()));
    QVERIFY(showsColour(editor, tag));

    // Typed back in: held off again.
    editor.setCurPosition(apart);
    editor.view()->setFocus();
    // The caret stands just before the inserted space, so Delete removes it and restores the row's
    // text, which the next line confirms. The hold must thus work for a key edit as well as for
    // setText().
    QTest::keyClick(editor.view(), Qt::Key_Delete);
    QCOMPARE(editor.text(), text);
    editor.setCurPosition(int(text.size()));
    QCoreApplication::processEvents();
    QVERIFY(!showsColour(editor, tag));
    // The lexer made again (other settings) is held off as well.
    editor.setLexerName(QStringLiteral("HTML"));
    QCoreApplication::processEvents();
    QVERIFY(!showsColour(editor, tag));
}

TESMYR_TEST_MAIN(TestSourceEditor)

#include "tst_sourceeditor.moc"
