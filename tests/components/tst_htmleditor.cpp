#include "components/EditCommand.h"
#include "components/HtmlEditor.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace tesmyr;
namespace C = tesmyr::EditCommand;

namespace {

QString page(const QString &body)
{
    return QStringLiteral("<html><head><title>t</title></head><body>") + body + QStringLiteral("</body></html>");
}

// The body's markup as the editor serializes it.
QString bodyOf(const QString &html)
{
    static const QRegularExpression body(QStringLiteral("<body[^>]*>(.*)</body>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    return body.match(html).captured(1);
}

} // namespace

class TestHtmlEditor : public QObject
{
    Q_OBJECT
private:
    HtmlEditor *m_editor = nullptr;

    void load(const QString &html)
    {
        QSignalSpy complete(m_editor, &HtmlEditor::documentComplete);
        m_editor->setDocumentHtml(html);
        QVERIFY(m_editor->isBusy());
        QVERIFY(m_editor->waitUntilReady(30000));
        QCOMPARE(complete.count(), 1);
    }

private slots:
    void initTestCase()
    {
        m_editor = new HtmlEditor;
        m_editor->resize(800, 600);
        m_editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_editor));
    }

    void cleanupTestCase() { delete m_editor; }

    void writeAndReadBack()
    {
        load(page(QStringLiteral("<p>hello world</p>")));
        QCOMPARE(bodyOf(m_editor->documentHtml()), QStringLiteral("<p>hello world</p>"));
    }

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
        QTest::newRow("bold off") << QStringLiteral("<p>hello <b>world</b></p>") << 6 << 11 << int(C::Bold) << QVariant()
                                  << "<p>hello world</p>" << int(C::Enabled);
        QTest::newRow("ordered list") << p << 0 << 0 << int(C::OrderList) << QVariant() << "<ol><li>hello world</li></ol>" << int(C::Latched);
        QTest::newRow("unordered list") << p << 0 << 0 << int(C::UnorderList) << QVariant() << "<ul><li>hello world</li></ul>" << int(C::Latched);
        QTest::newRow("indent") << p << 0 << 0 << int(C::Indent) << QVariant()
                                << "<blockquote style=\"margin: 0 0 0 40px; border: none; padding: 0px;\"><p>hello world</p></blockquote>" << -1;
        QTest::newRow("center") << p << 0 << 0 << int(C::JustifyCenter) << QVariant() << "<p style=\"text-align: center;\">hello world</p>" << int(C::Latched);
        QTest::newRow("fore colour") << p << 6 << 11 << int(C::SetForeColor) << QVariant("#FF0000")
                                     << "<p>hello <font color=\"#ff0000\">world</font></p>" << -1;
        QTest::newRow("font name") << p << 6 << 11 << int(C::SetFontName) << QVariant("Courier New")
                                   << "<p>hello <font face=\"Courier New\">world</font></p>" << -1;
        QTest::newRow("font size") << p << 6 << 11 << int(C::SetFontSize) << QVariant(5)
                                   << "<p>hello <font size=\"5\">world</font></p>" << -1;
        QTest::newRow("heading") << p << 2 << 2 << int(C::SetBlockFmt) << QVariant("Heading 1") << "<h1>hello world</h1>" << -1;
    }

    void commands()
    {
        QFETCH(QString, body);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(int, code);
        QFETCH(QVariant, argument);
        QFETCH(QString, expected);
        QFETCH(int, status);
        load(page(body));
        QVERIFY(m_editor->selectText(start, end));
        m_editor->execCommand(code, C::DontPromptUser, argument);
        QCOMPARE(bodyOf(m_editor->documentHtml()), expected);
        if (status >= 0)
            QCOMPARE(m_editor->queryStatus(code), status);
    }
};

TESMYR_TEST_MAIN(TestHtmlEditor)
#include "tst_htmleditor.moc"
