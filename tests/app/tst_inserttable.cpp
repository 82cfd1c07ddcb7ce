/*
 * Drives the insert-table dialog through the running main window and checks what reaches the
 * page's HTML. A fresh window with one short paragraph is set up before every test function and
 * data row, with the caret at the end of the text. The dialog tests go through one helper, which
 * queues the filling and closing of the dialog before it runs the command that opens it, because
 * that call returns when the dialog is closed. Results are then read back from the document's
 * body, while the parsing of counts is checked directly without using the dialog.
 */
#include "app/InsertTableDialog.h"
#include "app/MainWindow.h"
#include "commands/CommandSet.h"
#include "components/HtmlEditor.h"
#include "core/Settings.h"
#include "documents/Document.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QSettings>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

using namespace tesmyr;
using namespace tesmyr::test;

// Lets an optional count be a test data column: QFETCH and addColumn need the type known to the
// meta-type system.
Q_DECLARE_METATYPE(std::optional<int>)

class TestInsertTable : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> m_window;

    // Looks the document up by its number, 1, so it serves only while that first document is open.
    HtmlEditor *editor() const { return m_window->registry()->window(1)->htmlEditor(); }

    // Runs `fill` on the dialog as it opens through the Table button, then closes it with OK
    // (messages answered and collected in `messages`) or with Cancel.
    void runDialog(const std::function<void(InsertTableDialog *)> &fill, bool ok,
                   QStringList *messages = nullptr)
    {
        // Has to be queued before the command runs: the zero timer fires inside the dialog's own
        // event loop. Capturing by reference relies on the command not returning before the dialog
        // is closed, and callers read their results right after it.
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<InsertTableDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            fill(dialog);
            if (!ok) {
                dialog->cancelButton()->click();
                return;
            }
            // The click may bring up a message box that blocks in its turn, so it is made inside
            // answerMessage, which returns the text shown, or an empty string when there was none.
            const QString message = answerMessage([&] { dialog->okButton()->click(); });
            if (messages && !message.isEmpty())
                *messages << message;
            // A refused count leaves the dialog open after OK. Without this Cancel the command
            // would never return and the test would hang.
            if (dialog->isVisible())
                dialog->cancelButton()->click();
        });
        m_window->commands()->run(QStringLiteral("Table"));
    }

    QString body() const { return bodyOf(editor()->documentHtml()); }

private slots:
    // The text "before" has six characters, so the empty selection 6 to 6 is a caret behind the
    // last one: the table is added after the text and replaces nothing. The selection has to wait
    // until the new page is ready.
    void init()
    {
        settingsStore().clear();
        m_window = startedMainWindow();
        editor()->setDocumentHtml(pageHtml(QStringLiteral("<p>before</p>")));
        QVERIFY(editor()->waitUntilReady());
        QVERIFY(editor()->selectText(6, 6));
    }
    void cleanup() { m_window.reset(); }

    void counts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<int>>("count");
        QTest::newRow("whole") << "3" << std::optional<int>(3);
        QTest::newRow("blanks around") << " 7 " << std::optional<int>(7);
        QTest::newRow("half rounds to even, down") << "2.5" << std::optional<int>(2);
        QTest::newRow("half rounds to even, up") << "3.5" << std::optional<int>(4);
        QTest::newRow("small fraction passes and gives 0") << "0.4" << std::optional<int>(0);
        QTest::newRow("exponent") << "1e1" << std::optional<int>(10);
        QTest::newRow("plus sign") << "+2" << std::optional<int>(2);
        // The value kept is the second argument of countOf, which counts() passes as -5. No text
        // here parses to -5, so that result can only come from the fallback.
        QTest::newRow("too big for 32 bits keeps the object's value") << "99999999999" << std::optional<int>(-5);
        // From here on an empty optional means the text is refused. Zero itself is refused, while
        // 0.4 above passes and becomes 0, so the check for being positive applies before rounding.
        QTest::newRow("empty") << "" << std::optional<int>();
        QTest::newRow("zero") << "0" << std::optional<int>();
        QTest::newRow("negative") << "-3" << std::optional<int>();
        QTest::newRow("letters") << "abc" << std::optional<int>();
        QTest::newRow("number then letters") << "4x" << std::optional<int>();
    }

    void counts()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<int>, count);
        QCOMPARE(InsertTableDialog::countOf(text, -5), count);
    }

    void checksInOrder_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("cols");
        QTest::addColumn<QString>("message");
        QTest::newRow("rows 0") << "0" << "2" << InsertTableDialog::rowsMessage();
        QTest::newRow("rows -3") << "-3" << "2" << InsertTableDialog::rowsMessage();
        // Both boxes are bad here and only the rows message is expected, which pins down that rows
        // are checked first.
        QTest::newRow("rows abc") << "abc" << "x" << InsertTableDialog::rowsMessage();
        QTest::newRow("rows empty") << "" << "2" << InsertTableDialog::rowsMessage();
        QTest::newRow("columns bad") << "2" << "0" << InsertTableDialog::columnsMessage();
        QTest::newRow("columns empty") << "2" << "" << InsertTableDialog::columnsMessage();
    }

    // A bad count shows its message and leaves the dialog open with the boxes as typed.
    void checksInOrder()
    {
        QFETCH(QString, rows);
        QFETCH(QString, cols);
        QFETCH(QString, message);
        const QString before = body();
        QStringList messages;
        bool stayedOpen = false;
        QString rowsAfter;
        // Clicks OK itself, so that the dialog can be looked at after the refusal and before the
        // helper cancels it.
        runDialog([&](InsertTableDialog *dialog) {
            dialog->rowsBox()->setText(rows);
            dialog->columnsBox()->setText(cols);
            const QString shown = answerMessage([&] { dialog->okButton()->click(); });
            messages << shown;
            stayedOpen = dialog->isVisible();
            rowsAfter = dialog->rowsBox()->text();
        }, false);
        // A message comes back as title, a bar, then text.
        QCOMPARE(messages, QStringList{Settings::applicationTitle() + QLatin1Char('|') + message});
        QVERIFY(stayedOpen);
        QCOMPARE(rowsAfter, rows);
        QCOMPARE(body(), before);
    }

    // The first round types over two boxes and cancels; the second must show the defaults again,
    // so nothing typed may outlive the dialog. The last value seen is the OK button's default
    // flag, "1" for true.
    void everyOpeningStartsFromTheDefaults()
    {
        for (int opening = 0; opening < 2; ++opening) {
            QStringList seen;
            runDialog([&](InsertTableDialog *dialog) {
                seen << dialog->rowsBox()->text() << dialog->columnsBox()->text()
                     << dialog->tableAttributesBox()->text() << dialog->cellAttributesBox()->text()
                     << dialog->captionBox()->text() << QString::number(dialog->okButton()->isDefault());
                dialog->rowsBox()->setText(QStringLiteral("9"));
                dialog->tableAttributesBox()->setText(QStringLiteral("border=\"0\""));
            }, false);
            QCOMPARE(seen, (QStringList{"4", "4", InsertTableDialog::defaultTableAttributes(), "", "", "1"}));
        }
    }

    void insertsTheTableAsAsked_data()
    {
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("cols");
        QTest::addColumn<QString>("tableAttrs");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("expectedRows");
        QTest::addColumn<int>("expectedCells");
        QTest::addColumn<QString>("tableTag");
        QTest::newRow("defaults") << "4" << "4" << InsertTableDialog::defaultTableAttributes() << "" << 4 << 16
                                  << "<table " + InsertTableDialog::defaultTableAttributes() + ">";
        // 2.5 rounds to 2 rows and 3.5 to 4 columns, hence 2 * 4 = 8 cells.
        QTest::newRow("rounded counts") << "2.5" << "3.5" << "width=\"50%\"" << "Prices" << 2 << 8
                                        << "<table width=\"50%\">";
        QTest::newRow("empty attribute box keeps the editor's own") << "1" << "1" << "" << "" << 1 << 1
                                                                    << "<table border=\"1\">";
        // 0.4 passes the check and rounds to 0, so OK closes the dialog with no message and no
        // table. The empty tag skips the check for it.
        QTest::newRow("zero rows inserts nothing") << "0.4" << "2" << "" << "" << 0 << 0 << "";
    }

    void insertsTheTableAsAsked()
    {
        QFETCH(QString, rows);
        QFETCH(QString, cols);
        QFETCH(QString, tableAttrs);
        QFETCH(QString, caption);
        QFETCH(int, expectedRows);
        QFETCH(int, expectedCells);
        QFETCH(QString, tableTag);
        QStringList messages;
        runDialog([&](InsertTableDialog *dialog) {
            dialog->rowsBox()->setText(rows);
            dialog->columnsBox()->setText(cols);
            dialog->tableAttributesBox()->setText(tableAttrs);
            dialog->captionBox()->setText(caption);
        }, true, &messages);
        QCOMPARE(messages, QStringList());
        QVERIFY(!QApplication::activeModalWidget());
        const QString html = body();
        // Counts opening tags whatever their attributes; closing tags start with "</" and do not
        // match.
        QCOMPARE(html.count(QStringLiteral("<tr")), expectedRows);
        QCOMPARE(html.count(QStringLiteral("<td")), expectedCells);
        if (!tableTag.isEmpty())
            QVERIFY2(html.contains(tableTag), qPrintable(html));
        // With no caption given, this looks for an empty caption element and expects none.
        QCOMPARE(html.contains(QStringLiteral("<caption>") + caption + QStringLiteral("</caption>")),
                 !caption.isEmpty());
        QVERIFY(html.contains(QStringLiteral("before")));
        if (expectedRows)
            QVERIFY(m_window->registry()->current()->isModified());
    }

    void noDocumentNoDialog()
    {
        // The count is waited for, since the window may leave the registry only after close() has
        // returned.
        m_window->registry()->window(1)->close();
        QTRY_COMPARE(m_window->registry()->count(), 0);
        const QString shown = answerMessage([&] { m_window->insertTable(); });
        QCOMPARE(shown, Settings::applicationTitle() + QStringLiteral("|No open documents !"));
    }
};

TESMYR_TEST_MAIN(TestInsertTable)
#include "tst_inserttable.moc"
