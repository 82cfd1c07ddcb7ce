// Pages bigger than the engine can hold, or shaped to hurt it: very deep nesting, a million
// paragraphs, tens of megabytes. Each opens without running anything and without taking the
// editor down: in the visual view when the engine holds it, else in the HTML view with a
// message. Either way the document answers, saving it writes the file's bytes unchanged, and
// the other documents, whose pages shared the process given up with it, come back with their
// work.
//
// The suite gives up the pages at small bounds (memory, wait) so no process has to grow to
// gigabytes; TESMYR_LONG_RUN=1 (`make fuzz`) opens them against the real bounds.

#include "app/FileCommands.h"
#include "app/MainWindow.h"
#include "commands/CommandSet.h"
#include "components/HtmlEditor.h"
#include "components/SourceEditor.h"
#include "documents/Document.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"
#include "documents/RecoveryStore.h"
#include "documents/ViewMode.h"
#include "documents/ViewSwitcher.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

using namespace tesmyr;
using namespace tesmyr::test;

namespace {

bool longRun() { return qEnvironmentVariableIntValue("TESMYR_LONG_RUN") > 0; }

[[maybe_unused]] const bool settings = [] {
    // The long run waits for the engine as long as a user would.
    if (longRun() && !qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "3600000");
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

enum class Kind { Paragraphs, Nested, Article, Small };

QByteArray pageOf(Kind kind)
{
    switch (kind) {
    case Kind::Paragraphs:
        return paragraphs(1000000);
    case Kind::Nested:
        return nested(100000);
    case Kind::Article:
        return article(60 * 1024 * 1024);
    case Kind::Small:
        break;
    }
    return paragraphs(2000);
}

// Answers every message box with OK for as long as it lives, keeping their texts: a message
// that comes late (a page shown again after its process was ended) is answered too.
class MessageAnswerer
{
public:
    MessageAnswerer()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            texts << box->text();
            if (QAbstractButton *ok = box->button(QMessageBox::Ok))
                ok->click();
            else
                box->accept();
        });
        m_timer.start(20);
    }
    QStringList texts;

private:
    QTimer m_timer;
};

} // namespace

Q_DECLARE_METATYPE(Kind)

class TestHugePages : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> m_window;
    // Until the window is gone: a page shown again late tells of it late.
    std::unique_ptr<MessageAnswerer> m_answerer;
    QTemporaryDir m_dir;

    DocumentFiles *files() const { return m_window->fileCommands()->documents(); }

private slots:
    void cleanup()
    {
        m_window.reset();
        m_answerer.reset();
        HtmlEditor::setRendererMemoryLimit(0);
        HtmlEditor::setLoadWaitLimit(0);
    }

    void opensAndSavesIntact_data()
    {
        QTest::addColumn<Kind>("kind");
        // The bounds the suite gives the page up at; the long run has the real ones.
        QTest::addColumn<int>("memoryLimitMb");
        QTest::addColumn<int>("waitLimitMs");
        // Whether the engine gives the page up at those bounds; in the long run it may hold it.
        QTest::addColumn<bool>("givenUp");
        QTest::addColumn<bool>("tooLarge");
        // Not handed to the engine at all: nothing else is lost with it.
        QTest::addColumn<bool>("tooDeep");
        const bool real = longRun();
        // A million paragraphs take the process past 4 GB; the suite gives them up at 400 MB,
        // which they pass within seconds.
        QTest::newRow("a million paragraphs") << Kind::Paragraphs << (real ? 0 : 400) << 0 << true << true << false;
        // The engine's layout of deep nesting takes hours, at the memory of a small page.
        QTest::newRow("100,000 nested div") << Kind::Nested << 0 << 0 << true << false << true;
        QTest::newRow("60 MB page") << Kind::Article << (real ? 0 : 400) << 0 << !real << true << false;
        QTest::newRow("a page the engine holds") << Kind::Small << 0 << 0 << false << false << false;
    }

    // Opened next to a document with unsaved work in it (its page shares the process that a
    // page given up takes along): the huge page ends up in the HTML view with a message, or
    // editable in the visual view; it saves intact and takes edits; the other document comes
    // back with its work; the editor opens and edits more.
    void opensAndSavesIntact()
    {
        QFETCH(Kind, kind);
        QFETCH(int, memoryLimitMb);
        QFETCH(int, waitLimitMs);
        QFETCH(bool, givenUp);
        QFETCH(bool, tooLarge);
        QFETCH(bool, tooDeep);
        const QByteArray page = pageOf(kind);
        HtmlEditor::setRendererMemoryLimit(qint64(memoryLimitMb) * 1024 * 1024);
        HtmlEditor::setLoadWaitLimit(waitLimitMs);
        settingsStore().clear();
        m_window = startedMainWindow();
        m_answerer = std::make_unique<MessageAnswerer>();
        MessageAnswerer &answerer = *m_answerer;
        const QString lost = QStringLiteral("stopped working: it was ended to give up");

        DocumentWindow *first = m_window->activeDocument();
        QVERIFY(first && first->htmlEditor()->waitUntilReady());
        QVERIFY(first->htmlEditor()->pasteHtml(QStringLiteral("<p>other work</p>")));
        QTRY_COMPARE_WITH_TIMEOUT(files()->recoveryStore()->entries().size(), 1, 20000);

        const QString path = m_dir.filePath(QStringLiteral("huge.html"));
        QVERIFY(writeFile(path, page));
        // Which documents the user is put in from the open on: only the opened one, whatever
        // messages come and go and whichever pages are shown again.
        QList<int> activated;
        const auto watch = connect(m_window->registry(), &DocumentRegistry::documentActivated, this,
                                   [&activated](int number) { activated << number; });
        QElapsedTimer clock;
        clock.start();
        DocumentWindow *window = files()->loadDocumentFile(path);
        qInfo("%lld bytes opened in %lld ms", qint64(page.size()), clock.elapsed());
        QVERIFY(window);
        Document *document = m_window->registry()->documentOf(window);
        QVERIFY(document);
        HtmlEditor *html = window->htmlEditor();
        const bool shownAsSource = document->view() == ViewMode::Html;
        if (givenUp || shownAsSource) {
            QVERIFY2(givenUp || longRun(), "a page the engine holds was given up");
            QCOMPARE(document->view(), ViewMode::Html);
            QVERIFY(html->loadGivenUp());
            if (!longRun())
                QCOMPARE(html->pageTooLarge(), tooLarge);
            QCOMPARE(html->pageTooDeep(), tooDeep);
            const QString told = DocumentFiles::givenUpText(document->name(), *html);
            QTRY_VERIFY_WITH_TIMEOUT(answerer.texts.contains(told), 5000);
            QVERIFY2(told.contains(QLatin1String("HTML view")) && told.contains(QLatin1String("not changed")),
                     qPrintable(told));
            QVERIFY(window->sourceEditor()->isVisible());
            QVERIFY(!html->isVisible());
            QVERIFY(window->sourceEditor()->text().toUtf8() == page);
            QVERIFY(!document->isModified());
            if (tooDeep) {
                // The engine never had it: the other document's page is as it was.
                QTest::qWait(500);
                QVERIFY2(answerer.texts.filter(lost).isEmpty(), qPrintable(answerer.texts.join(QLatin1Char('\n'))));
            } else {
                // The page took its process along, and with it the first document's, which is
                // shown again from its recovery copy and says why.
                QTRY_VERIFY_WITH_TIMEOUT(!answerer.texts.filter(lost).isEmpty(), 30000);
                QVERIFY2(answerer.texts.filter(lost).size() == 1 &&
                             answerer.texts.filter(lost).first().contains(m_window->registry()->documentOf(first)->name()),
                         qPrintable(answerer.texts.join(QLatin1Char('\n'))));
                // The page given up is what took the others: the user hears of it first.
                QVERIFY2(answerer.texts.indexOf(told) < answerer.texts.indexOf(answerer.texts.filter(lost).first()),
                         qPrintable(answerer.texts.join(QLatin1Char('\n'))));
            }
            QVERIFY(first->htmlEditor()->waitUntilReady());
            QVERIFY(bodyOf(first->htmlEditor()->documentHtml()).contains(QLatin1String("other work")));
            QTest::qWait(200);
            activated.removeAll(document->number());
            QVERIFY2(activated.isEmpty(), "another document was activated");
            QCOMPARE(m_window->activeDocument(), window);
            // Where the keyboard goes whenever the window is active again.
            QVERIFY(window->isAncestorOf(m_window->focusWidget()));
        } else {
            // Held by the engine: editable when the open returned, and no message.
            QVERIFY2(html->isReady(), "the open returned before the page could be edited");
            QVERIFY2(answerer.texts.isEmpty(), qPrintable(answerer.texts.join(QLatin1Char('\n'))));
            QVERIFY(html->selectText(0, 4));
            QCOMPARE(html->selectedText().size(), 4);
        }

        // The editor keeps working: another document opens and is edited in the visual view.
        files()->createNewDoc();
        DocumentWindow *other = m_window->activeDocument();
        QVERIFY(other && other != window);
        QVERIFY(other->htmlEditor()->isReady());
        QVERIFY(other->htmlEditor()->pasteHtml(QStringLiteral("<b>still working</b>")));
        QVERIFY(other->htmlEditor()->documentHtml().contains(QLatin1String("<b>still working</b>")));

        m_window->mdiArea()->setActiveSubWindow(window);
        QTRY_COMPARE(m_window->activeDocument(), window);
        activated.clear();
        if (document->view() == ViewMode::Html) {
            // Asking for the visual view again gives the page up again, and the document stays
            // where it can be edited.
            QTRY_COMPARE_WITH_TIMEOUT(files()->recoveryStore()->entries().size(), 2, 20000);
            const int before = answerer.texts.size();
            m_window->commands()->run(QStringLiteral("Normal"));
            QCOMPARE(document->view(), ViewMode::Html);
            QVERIFY(window->sourceEditor()->isVisible());
            QTRY_VERIFY_WITH_TIMEOUT(answerer.texts.size() > before, 5000);
            QVERIFY2(answerer.texts.at(before).contains(QLatin1String("HTML view")),
                     qPrintable(answerer.texts.at(before)));
            // Ending the process again took the other pages along once more; they come back.
            if (!tooDeep) {
                QTRY_COMPARE_WITH_TIMEOUT(answerer.texts.filter(lost).size(), 2, 60000);
                QVERIFY2(answerer.texts.filter(lost).last().count(lost) == 2,
                         qPrintable(answerer.texts.filter(lost).last()));
            }
            QVERIFY(first->htmlEditor()->waitUntilReady() && other->htmlEditor()->waitUntilReady());
            QVERIFY(bodyOf(other->htmlEditor()->documentHtml()).contains(QLatin1String("still working")));
        }

        // Pages shown again in other documents leave the user where they were.
        QTest::qWait(200);
        disconnect(watch);
        activated.removeAll(document->number());
        QVERIFY2(activated.isEmpty(), "another document was activated");
        QCOMPARE(m_window->activeDocument(), window);
        clock.restart();
        m_window->commands()->run(QStringLiteral("Save"));
        qInfo("saved in %lld ms", clock.elapsed());
        QVERIFY(readFile(path) == page);
        if (document->view() == ViewMode::Html) {
            // An edit in the source view is saved with every other byte as it was.
            SourceEditor *source = window->sourceEditor();
            source->setCurPosition(int(source->text().size()));
            source->replaceSelection(QStringLiteral("<!-- edited -->"));
            QVERIFY(document->isModified());
            m_window->commands()->run(QStringLiteral("Save"));
            QVERIFY(readFile(path) == page + "<!-- edited -->");
        }
    }
};

TESMYR_TEST_MAIN(TestHugePages)
#include "tst_hugepages.moc"
