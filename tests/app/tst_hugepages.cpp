// Pages bigger than the engine can hold, or shaped to hurt it: very deep nesting, a million
// paragraphs, tens of megabytes. Each opens without running anything and without taking the
// editor down: in the visual view when the engine holds it, else in the HTML view with a
// message. Either way the document answers, and saving it writes the file's bytes unchanged.
//
// The suite opens the deep nesting at full depth and a paragraph page past a lowered memory
// bound; `make fuzz` (TESMYR_LONG_RUN=1) opens a million paragraphs and a 60 MB page against
// the real bound.

#include "app/FileCommands.h"
#include "app/MainWindow.h"
#include "commands/CommandSet.h"
#include "components/HtmlEditor.h"
#include "components/SourceEditor.h"
#include "documents/Document.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"
#include "documents/ViewMode.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QMdiArea>
#include <QTemporaryDir>

using namespace tesmyr;
using namespace tesmyr::test;

namespace {

bool longRun() { return qEnvironmentVariableIntValue("TESMYR_LONG_RUN") > 0; }

[[maybe_unused]] const bool settings = [] {
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "3600000");
    // The suite reaches the bound with a page it can afford to build; the long run meets the
    // engine's own.
    if (!longRun() && !qEnvironmentVariableIsSet("TESMYR_RENDERER_LIMIT_MB"))
        qputenv("TESMYR_RENDERER_LIMIT_MB", "700");
    return true;
}();

QByteArray head() { return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Huge</title></head><body>\n"; }
QByteArray tail() { return "</body></html>\n"; }

QByteArray paragraphs(int count)
{
    QByteArray page = head();
    page.reserve(count * 20 + 200);
    for (int i = 0; i < count; ++i)
        page += "<p>Line " + QByteArray::number(i) + "</p>\n";
    return page + tail();
}

QByteArray nested(int depth)
{
    return head() + QByteArray("<div>").repeated(depth) + "deep" + QByteArray("</div>").repeated(depth) + "\n" +
           tail();
}

// About `bytes` of mixed content: headings, paragraphs with inline markup, lists and tables.
QByteArray article(qint64 bytes)
{
    QByteArray page = head();
    page.reserve(bytes + 4096);
    for (int section = 0; page.size() < bytes; ++section) {
        const QByteArray n = QByteArray::number(section);
        page += "<h2 id=\"s" + n + "\">Section " + n + "</h2>\n";
        for (int k = 0; k < 6; ++k)
            page += "<p>Paragraph " + QByteArray::number(k) + " of section " + n +
                    " with <b>bold</b>, <i>italic</i> and <a href=\"s" + n + ".html\">a link</a>; some more words "
                    "to make it a paragraph of a usual length.</p>\n";
        if (section % 3 == 0)
            page += "<ul><li>one " + n + "</li><li>two</li><li>three</li></ul>\n";
        if (section % 4 == 1)
            page += "<table border=\"1\"><tr><td>a " + n + "</td><td>b</td></tr><tr><td>c</td><td>d</td></tr></table>\n";
    }
    return page + tail();
}

} // namespace

class TestHugePages : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> m_window;
    QTemporaryDir m_dir;

private slots:
    void cleanup() { m_window.reset(); }

    void opensAndSavesIntact_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<bool>("visualMayRefuse");
        QTest::newRow("100,000 nested div") << nested(100000) << true;
        if (longRun()) {
            QTest::newRow("a million paragraphs") << paragraphs(1000000) << true;
            QTest::newRow("60 MB article") << article(60 * 1024 * 1024) << true;
        } else {
            // Past the suite's lowered bound, as a million paragraphs are past the engine's.
            QTest::newRow("paragraphs past the memory bound") << paragraphs(600000) << true;
        }
        QTest::newRow("a page the engine holds") << paragraphs(2000) << false;
    }

    void opensAndSavesIntact()
    {
        QFETCH(QByteArray, page);
        QFETCH(bool, visualMayRefuse);
        settingsStore().clear();
        m_window = startedMainWindow();
        const QString path = m_dir.filePath(QStringLiteral("huge.html"));
        QVERIFY(writeFile(path, page));
        DocumentWindow *window = nullptr;
        QElapsedTimer clock;
        clock.start();
        const QStringList messages = answerMessages([&] {
            window = m_window->fileCommands()->documents()->loadDocumentFile(path);
        }, QMessageBox::Ok, 20000);
        qInfo("%lld bytes opened in %lld ms", qint64(page.size()), clock.elapsed());
        QVERIFY(window);
        Document *document = m_window->registry()->documentOf(window);
        QVERIFY(document);
        HtmlEditor *html = window->htmlEditor();
        if (document->view() == ViewMode::Normal) {
            // Held by the engine: editable when the open returned, and the page answers.
            QVERIFY2(html->isReady(), "the open returned before the page could be edited");
            QVERIFY(messages.isEmpty());
            QVERIFY(html->selectText(0, 4));
            QCOMPARE(html->selectedText().size(), 4);
        } else {
            QVERIFY2(visualMayRefuse, qPrintable(messages.join(QLatin1Char('\n'))));
            QCOMPARE(document->view(), ViewMode::Html);
            // The page given up took its process along, and with it the pages of the other
            // documents (here the first, blank one), which are shown again and said so.
            const QStringList own = messages.filter(QStringLiteral("huge.html"));
            QVERIFY2(own.size() == 1, qPrintable(messages.join(QLatin1Char('\n'))));
            QVERIFY2(own.first().contains(QLatin1String("HTML view")) &&
                         own.first().contains(QLatin1String("the file was not changed")),
                     qPrintable(own.first()));
            QVERIFY(window->sourceEditor()->isVisible());
            QCOMPARE(window->sourceEditor()->text().toUtf8(), page);
        }
        // The editor keeps working: another document opens and is edited in the visual view.
        m_window->fileCommands()->documents()->createNewDoc();
        DocumentWindow *other = m_window->activeDocument();
        QVERIFY(other && other != window);
        QVERIFY(other->htmlEditor()->isReady());
        QVERIFY(other->htmlEditor()->pasteHtml(QStringLiteral("<b>still working</b>")));
        QVERIFY(other->htmlEditor()->documentHtml().contains(QLatin1String("<b>still working</b>")));
        m_window->mdiArea()->setActiveSubWindow(window);
        QTRY_COMPARE(m_window->activeDocument(), window);
        clock.restart();
        m_window->commands()->run(QStringLiteral("Save"));
        qInfo("saved in %lld ms", clock.elapsed());
        QCOMPARE(readFile(path).size(), page.size());
        QVERIFY(readFile(path) == page);
    }
};

TESMYR_TEST_MAIN(TestHugePages)
#include "tst_hugepages.moc"
