// Long editing runs: many large documents open together, and a long text typed at full speed
// into a big page. Every typed character must be in the saved file, and every byte the typing
// did not touch must be as it was.
//
// The suite runs them at a size that fits its time (six 256 KB documents; 200 characters into a
// 256 KB page opened alone, never clicked: the selection Find made is all it has); `make fuzz` runs the full sizes (twenty 1 MB documents, 5,000 characters into a 5 MB page)
// with TESMYR_LONG_RUN=1.

#include "app/FileCommands.h"
#include "app/MainWindow.h"
#include "commands/CommandSet.h"
#include "components/HtmlEditor.h"
#include "documents/Document.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QSettings>
#include <QTemporaryDir>

using namespace tesmyr;
using namespace tesmyr::test;

namespace {

bool longRun() { return qEnvironmentVariableIntValue("TESMYR_LONG_RUN") > 0; }

// A test function may take longer than Qt Test's five minutes; ctest's timeout, or the long
// run's own waits, bound it instead.
[[maybe_unused]] const bool unlimited = [] {
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", "10800000");
    return true;
}();

// A page of about `bytes` bytes: paragraphs with inline markup, the marker word `marker` in
// one of them about `markerAt` (0..1) of the way in.
QByteArray bigPage(int number, qint64 bytes, const QByteArray &marker, double markerAt)
{
    QByteArray page = "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Document " +
                      QByteArray::number(number) + "</title>\n</head>\n<body>\n";
    const qint64 markerPlace = qint64(double(bytes) * markerAt);
    bool placed = false;
    for (int i = 0; page.size() < bytes; ++i) {
        if (!placed && page.size() >= markerPlace) {
            page += "<p class=\"here\">Before " + marker + " after.</p>\n";
            placed = true;
        }
        page += "<p>Paragraph " + QByteArray::number(i) + " of document " + QByteArray::number(number) +
                ": some text with <b>bold</b>, <i>italic</i> and <a href=\"page" + QByteArray::number(i % 7) +
                ".html\">a link</a>&nbsp;&amp; an entity.</p>\n";
    }
    if (!placed)
        page += "<p class=\"here\">Before " + marker + " after.</p>\n";
    return page + "</body>\n</html>\n";
}

// Text as typed: letters, digits and single spaces, never a space at either end, so the
// page holds it as typed (no non-breaking spaces in its place).
QString typedText(int length, int seed)
{
    static const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    QString text;
    text.reserve(length);
    quint32 state = quint32(seed) * 2654435761u + 1;
    while (text.size() < length) {
        state = state * 1103515245u + 12345u;
        const bool space = text.size() > 0 && text.size() < length - 1 && !text.endsWith(QLatin1Char(' ')) &&
                           (state >> 16) % 6 == 0;
        text += space ? QLatin1Char(' ') : letters.at(int((state >> 16) % letters.size()));
    }
    return text;
}

// How much of `text` the paragraph's markup holds in place of the marker, from its start.
int typedPrefix(QString html, const QString &text)
{
    html.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    const int start = html.indexOf(QStringLiteral("Before "));
    if (start < 0)
        return 0;
    const QStringView typed = QStringView(html).mid(start + 7);
    int n = 0;
    while (n < text.size() && n < typed.size() && typed.at(n) == text.at(n))
        ++n;
    return n;
}

} // namespace

class TestLongEditing : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> m_window;
    QTemporaryDir m_dir;

    HtmlEditor *editor() const { return m_window->activeDocument()->htmlEditor(); }

    void start()
    {
        settingsStore().clear();
        m_window = startedMainWindow();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_window->registry()->window(1)->close();
        QTRY_COMPARE(m_window->registry()->count(), 0);
    }

    DocumentWindow *open(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        if (!writeFile(path, bytes))
            return nullptr;
        DocumentWindow *window = m_window->fileCommands()->documents()->loadDocumentFile(path);
        if (window && !window->htmlEditor()->waitUntilReady(120000))
            return nullptr;
        return window;
    }

    void activate(DocumentWindow *window)
    {
        m_window->mdiArea()->setActiveSubWindow(window);
        QTRY_COMPARE(m_window->activeDocument(), window);
    }

    // Selects the marker word as the Find command does and types `text` over it, key by key,
    // without waiting between the keys; then waits until the page holds all of it.
    void typeOverMarker(const QString &marker, const QString &text, int timeoutMs)
    {
        HtmlEditor *page = editor();
        page->selectText(0, 0);
        QVERIFY2(page->findText(marker, true, true, false), qPrintable(marker));
        page->view()->setFocus();
        // The first key, and the page showing it, before the rest at full speed: keys that come
        // before the page takes the keyboard would go nowhere.
        QTest::keyClicks(page->view()->focusProxy(), text.left(1));
        QTRY_VERIFY_WITH_TIMEOUT(page->caretElementHtml().contains(QStringLiteral("Before ") + text.left(1)), 60000);
        QTest::keyClicks(page->view()->focusProxy(), text.mid(1));
        // The paragraph around the caret holds all of it once the page has taken every key.
        QDeadlineTimer deadline(timeoutMs);
        QElapsedTimer clock;
        clock.start();
        qint64 reported = 0;
        bool arrived = false;
        while (!arrived && !deadline.hasExpired()) {
            QTest::qWait(200);
            const QString html = page->caretElementHtml();
            arrived = html.contains(text);
            // A long run says how far the page got now and then, to tell a slow page from a
            // stuck one.
            if (longRun() && clock.elapsed() - reported >= 60000) {
                reported = clock.elapsed();
                qInfo("%lld s: %lld of %lld characters in the page", reported / 1000,
                      qint64(typedPrefix(html, text)), qint64(text.size()));
            }
        }
        QVERIFY2(arrived, qPrintable(QStringLiteral("the typed text did not reach the page (%1 of %2 characters)")
                                         .arg(typedPrefix(page->caretElementHtml(), text))
                                         .arg(text.size())));
    }

private slots:
    void cleanup() { m_window.reset(); }

    // Many big documents open at once; typing into each, then Save All: every file holds its own
    // text, and nothing else changed in any of them.
    void manyBigDocumentsKeepEveryCharacter()
    {
        const int documents = longRun() ? 20 : 6;
        const qint64 size = longRun() ? 1024 * 1024 : 256 * 1024;
        const int length = longRun() ? 80 : 40;
        start();
        QList<DocumentWindow *> windows;
        QList<QByteArray> pages;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < documents; ++i) {
            const QByteArray marker = "MARKER" + QByteArray::number(i) + "X";
            pages << bigPage(i, size, marker, double(i % 5) / 4);
            DocumentWindow *window = open(QStringLiteral("doc%1.html").arg(i), pages.last());
            QVERIFY2(window, qPrintable(QString::number(i)));
            windows << window;
        }
        qInfo("%d documents of %lld bytes opened in %lld ms", documents, size, clock.restart());
        // Round the documents twice, a piece of text into each at a time, so each is edited while
        // the others hold their own edits.
        QList<QString> typed(documents);
        for (int i = 0; i < documents; ++i) {
            activate(windows.at(i));
            typed[i] = typedText(length, i);
            typeOverMarker(QStringLiteral("MARKER%1X").arg(i), typed.at(i), longRun() ? 1800000 : 120000);
        }
        qInfo("typed into %d documents in %lld ms", documents, clock.restart());
        m_window->commands()->run(QStringLiteral("mnuFileSaveAll"));
        qInfo("saved in %lld ms", clock.restart());
        for (int i = 0; i < documents; ++i) {
            QByteArray expected = pages.at(i);
            expected.replace("MARKER" + QByteArray::number(i) + "X", typed.at(i).toUtf8());
            const QByteArray saved = readFile(m_dir.filePath(QStringLiteral("doc%1.html").arg(i)));
            QVERIFY2(saved == expected,
                     qPrintable(QStringLiteral("document %1: %2 bytes saved, %3 expected; typed text %4")
                                    .arg(i)
                                    .arg(saved.size())
                                    .arg(expected.size())
                                    .arg(saved.contains(typed.at(i).toUtf8()) ? "kept" : "lost")));
        }
    }

    // A long text typed at full speed into a big page: all of it reaches the file, in order.
    void longTypingIntoABigPage()
    {
        const qint64 size = longRun() ? 5 * 1024 * 1024 : 256 * 1024;
        const int length = longRun() ? 5000 : 200;
        start();
        const QByteArray page = bigPage(0, size, "TYPEHERE", 0.5);
        DocumentWindow *window = open(QStringLiteral("big.html"), page);
        QVERIFY(window);
        activate(window);
        const QString text = typedText(length, 77);
        QElapsedTimer clock;
        clock.start();
        // The engine takes a key in a 5 MB page in about half a second: the whole text needs
        // most of an hour on an idle machine.
        typeOverMarker(QStringLiteral("TYPEHERE"), text, longRun() ? 7200000 : 150000);
        qInfo("%d characters typed into %lld bytes in %lld ms", length, size, clock.restart());
        m_window->commands()->run(QStringLiteral("Save"));
        qInfo("saved in %lld ms", clock.elapsed());
        QByteArray expected = page;
        expected.replace("TYPEHERE", text.toUtf8());
        const QByteArray saved = readFile(m_dir.filePath(QStringLiteral("big.html")));
        if (saved != expected) {
            const int at = saved.indexOf("Before ", int(size / 2) - 4096);
            QFAIL(qPrintable(QStringLiteral("%1 bytes saved, %2 expected; around the typing: %3")
                                 .arg(saved.size())
                                 .arg(expected.size())
                                 .arg(QString::fromUtf8(saved.mid(at, 300)))));
        }
    }
};

TESMYR_TEST_MAIN(TestLongEditing)
#include "tst_longediting.moc"
