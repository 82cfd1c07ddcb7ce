// A long page in the visual editor: the blocks out of sight are skipped by the editor's own
// sheet, which must never show in what the page is made of, and must not stand in the way of
// finding, typing or positioned content.
#include "components/EditCommand.h"
#include "components/HtmlEditor.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

using namespace tesmyr;
using namespace tesmyr::test;

namespace {

constexpr int paragraphs = 3500;

// Long enough for the skipping, with `extra` at its end.
QString longPage(const QString &extra = QString(), const QString &head = QString())
{
    QString body;
    for (int i = 0; i < paragraphs; ++i)
        body += QStringLiteral("<p id=\"p%1\">Paragraph %1 text</p>\n").arg(i);
    body += QStringLiteral("<div><h2 id=\"wrapped\">In a wrapper</h2></div>\n") + extra;
    QString page = pageHtml(body);
    return head.isEmpty() ? page : page.replace(QStringLiteral("</head>"), head + QStringLiteral("</head>"));
}

bool hasTree(const QJsonObject &node, const QString &text)
{
    for (const QJsonValue &attribute : node.value(QStringLiteral("attributes")).toArray())
        if (attribute[QStringLiteral("value")].toString().contains(text))
            return true;
    for (const QJsonValue &child : node.value(QStringLiteral("children")).toArray())
        if (hasTree(child.toObject(), text))
            return true;
    return false;
}

} // namespace

class TestLongPages : public QObject
{
    Q_OBJECT
private:
    HtmlEditor *m_editor = nullptr;

    void load(const QString &html)
    {
        m_editor->setDocumentHtml(html);
        QVERIFY(m_editor->waitUntilReady(60000));
    }

    // What the engine made of the element's style, asked in the editor's own world.
    QString contentVisibility(const QString &id)
    {
        auto *view = qobject_cast<QWebEngineView *>(m_editor->view());
        QString answer = QStringLiteral("no answer");
        bool done = false;
        view->page()->runJavaScript(
            QStringLiteral("getComputedStyle(document.getElementById('%1')).contentVisibility").arg(id),
            QWebEngineScript::ApplicationWorld, [&](const QVariant &value) {
                answer = value.toString();
                done = true;
            });
        if (!QTest::qWaitFor([&] { return done; }, 10000))
            return QStringLiteral("no answer");
        return answer;
    }

private slots:
    void initTestCase()
    {
        m_editor = newShownEditor();
        QVERIFY(m_editor);
    }

    void cleanupTestCase() { delete m_editor; }

    // Only where skipping cannot change the look: what is positioned or floated inside a block
    // would be clipped or held in by it.
    void skipsOnlyWhereTheLookStays_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        QTest::newRow("paragraph far down") << longPage() << "p3400" << "auto";
        QTest::newRow("heading in a wrapper") << longPage() << "wrapped" << "auto";
        QTest::newRow("a positioned box") << longPage("<p>a <span style=\"position: absolute\">box</span></p>")
                                          << "p3400" << "visible";
        QTest::newRow("a floated picture") << longPage("<p>b <img align=\"left\" width=\"10\" height=\"10\"></p>")
                                           << "p3400" << "visible";
        QTest::newRow("the page's sheet floats") << longPage(QString(), "<style>img { float: right }</style>")
                                                 << "p3400" << "visible";
        QTest::newRow("short page") << pageHtml("<p id=\"p0\">one</p><p id=\"p1\">two</p>") << "p1" << "visible";
    }

    void skipsOnlyWhereTheLookStays()
    {
        QFETCH(QString, page);
        QFETCH(QString, id);
        QFETCH(QString, expected);
        load(page);
        QCOMPARE(contentVisibility(id), expected);
    }

    // A block made positioned while editing ends the skipping; taking it back starts it again.
    void positionedWhileEditing()
    {
        load(longPage());
        QCOMPARE(contentVisibility(QStringLiteral("p3400")), QStringLiteral("auto"));
        QVERIFY(m_editor->findText(QStringLiteral("Paragraph 3499 text"), true, false, false));
        const ElementHandle last = ElementHandle::of(m_editor->elementAtSelection());
        QVERIFY(m_editor->setElementAttribute(last, QStringLiteral("style"), QStringLiteral("position: absolute")));
        QTRY_COMPARE(contentVisibility(QStringLiteral("p3400")), QStringLiteral("visible"));
        QVERIFY(m_editor->removeElementAttribute(last, QStringLiteral("style")));
        QTRY_COMPARE(contentVisibility(QStringLiteral("p3400")), QStringLiteral("auto"));
    }

    // The rule is the editor's: the markup, the element tree and the attributes never hold it.
    void theRuleStaysOutOfThePage()
    {
        load(longPage());
        QCOMPARE(contentVisibility(QStringLiteral("p3400")), QStringLiteral("auto"));
        QVERIFY(m_editor->pasteHtml(QStringLiteral("<p>pasted</p>")));
        const QString html = m_editor->documentHtml();
        QVERIFY(html.contains(QStringLiteral("<p id=\"p3400\">Paragraph 3400 text</p>")));
        QVERIFY(!html.contains(QStringLiteral("content-visibility")));
        QVERIFY(!html.contains(QStringLiteral("contain-intrinsic")));
        QVERIFY(!hasTree(m_editor->elementTree(), QStringLiteral("content-visibility")));
    }

    // Text out of sight is found, and keys typed there without waiting all arrive in order.
    void findAndTypeOutOfSight()
    {
        load(longPage());
        QVERIFY(m_editor->findText(QStringLiteral("Paragraph 3400 text"), true, false, false));
        QCOMPARE(m_editor->selectedText(), QStringLiteral("Paragraph 3400 text"));
        m_editor->view()->setFocus();
        QWidget *input = m_editor->view()->focusProxy();
        QVERIFY(input);
        QTest::keyClick(input, Qt::Key_End);
        const QString typed = QStringLiteral("thequickbrownfoxjumpsoverthelazydog");
        for (const QChar c : typed)
            QTest::keyClick(input, c.toLatin1());
        QTRY_VERIFY_WITH_TIMEOUT(m_editor->documentHtml().contains(QStringLiteral("Paragraph 3400 text") + typed), 30000);
        // The state came along: the typing can be undone.
        QTRY_VERIFY(m_editor->queryStatus(EditCommand::Undo) >= EditCommand::Enabled);
    }
};

TESMYR_TEST_MAIN(TestLongPages)
#include "tst_longpages.moc"
