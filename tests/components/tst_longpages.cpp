// A long page in the visual editor: text far down is found, and keys typed there without
// waiting all arrive, in order, with the state following them.
#include "components/EditCommand.h"
#include "components/HtmlEditor.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QTest>

using namespace tesmyr;
using namespace tesmyr::test;

namespace {

constexpr int paragraphs = 3500;

// Long enough for the engine to take its time over each key.
QString longPage()
{
    QString body;
    for (int i = 0; i < paragraphs; ++i)
        body += QStringLiteral("<p id=\"p%1\">Paragraph %1 text</p>\n").arg(i);
    return pageHtml(body);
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

private slots:
    void initTestCase()
    {
        m_editor = newShownEditor();
        QVERIFY(m_editor);
    }

    void cleanupTestCase() { delete m_editor; }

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
