// Opening a 5 MB article as a document until it can be edited, against a bare web view loading
// the same file; reading the page back from each; and selecting the whole page against placing
// a caret, each with the state the page works out for it.
#include "BenchPage.h"
#include "BenchReport.h"
#include "BenchTools.h"
#include "app/MainWindow.h"
#include "components/HtmlEditor.h"
#include "documents/DocumentWindow.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>

using namespace tesmyr;
using namespace tesmyr::bench;

// Each run loads the page in a bare view and reads it back, then does the same with the editor;
// the medians become the figures. The last document stays open for the selection timings. A failed
// load ends the program at once with exit code 1, leaving the other figures with only their expect
// lines.
int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    // Comes after the application, whose file name it takes, and before the figures, which point
    // to it.
    Report report;
    const Figure open = report.ratio(QStringLiteral("open 5 MB page until editable (ms)"), 1.25);
    const Figure readBack = report.ratio(QStringLiteral("read the opened 5 MB page back (ms)"));
    const Figure wholePage = report.ratio(QStringLiteral("select the whole 5 MB page, against a caret (ms)"));

    // At least 1 whatever the environment holds, so the loop below runs, `document` is set after
    // it and no median is taken of an empty list.
    const int runs = setting("BENCH_RUNS", 3);
    const int size = articleBytes();
    const ArticleFile article(size);
    const QString &path = article.path;
    const QString original = QString::fromUtf8(article.bytes);
    const auto window = test::startedMainWindow();

    QList<double> bareOpens, bareReads, opens, reads;
    DocumentWindow *document = nullptr;
    for (int i = 0; i < runs; ++i) {
        {
            // Lives only in this block, so it is gone before the editor is timed.
            const auto bare = newBareView();
            const double ms = loadBare(*bare, QUrl::fromLocalFile(path));
            if (ms < 0) {
                open.failed(QStringLiteral("the bare view did not load the page"));
                return report.exitCode();
            }
            bareOpens << ms;
            QElapsedTimer timer;
            timer.start();
            const QString html = runScript(bare->page(), QStringLiteral("document.documentElement.outerHTML")).toString();
            bareReads << timer.nsecsElapsed() / 1e6;
            // A short read is only told on the console; its time counts all the same.
            if (html.size() < size / 2)
                std::printf("the bare view read back only %lld characters\n", static_cast<long long>(html.size()));
        }
        // The close and the events pending after it are handled before the timer starts, so they
        // are not charged to the next open.
        if (document)
            document->close();
        QCoreApplication::processEvents();

        QElapsedTimer timer;
        timer.start();
        document = openEditable(*window, path);
        const double ms = timer.nsecsElapsed() / 1e6;
        if (!document) {
            open.failed(QStringLiteral("the page did not become editable"));
            return report.exitCode();
        }
        opens << ms;
        timer.restart();
        const QString back = document->htmlEditor()->documentHtml(120000);
        reads << timer.nsecsElapsed() / 1e6;
        if (back.size() < size / 2)
            std::printf("the editor read back only %lld characters\n", static_cast<long long>(back.size()));
        else if (back != original)
            std::printf("the editor read back a different page (%lld vs %lld characters)\n",
                        static_cast<long long>(back.size()), static_cast<long long>(original.size()));
    }
    std::printf("open 5 MB page until editable: document %.0f ms, bare web view %.0f ms; read back: %.0f ms, "
                "bare %.0f ms (medians of %d)\n",
                median(opens), median(bareOpens), median(reads), median(bareReads), runs);
    open.measured(median(opens), median(bareOpens));
    readBack.measured(median(reads), median(bareReads));

    // Every selection change makes the page work out the state the toolbars show; the whole
    // page is the largest selection there is.
    HtmlEditor *editor = document->htmlEditor();
    QList<double> caret, whole;
    // An odd number, 7 for 3 runs, so each median is the one middle value.
    for (int i = 0; i < 2 * runs + 1; ++i) {
        QElapsedTimer timer;
        timer.start();
        // Equal ends make a caret, and it moves on by one each turn, so no two turns ask for the
        // same place.
        editor->selectText(100 + i, 100 + i);
        caret << timer.nsecsElapsed() / 1e6;
        timer.restart();
        // The end is the length of the file's source, tags included, which is more than the text
        // on the page alone.
        editor->selectText(0, int(original.size()));
        whole << timer.nsecsElapsed() / 1e6;
    }
    std::printf("select with state: whole page %.1f ms, caret %.1f ms\n", median(whole), median(caret));
    // The caret is the baseline here: 50 ms against 5 ms would give a ratio of 10.
    wholePage.measured(median(whole), median(caret));
    return report.exitCode();
}
