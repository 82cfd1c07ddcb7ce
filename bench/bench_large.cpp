// Scale: opening a 50 MB article as a document until it can be edited, against a bare web view
// loading the same file, once each; and whether it is editable when the document's open
// returns.
#include "BenchPage.h"
#include "BenchReport.h"
#include "BenchTools.h"
#include "app/FileCommands.h"
#include "app/MainWindow.h"
#include "components/HtmlEditor.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>

using namespace tesmyr;
using namespace tesmyr::bench;

namespace {

// How long the benchmark waits for the page beyond the open's own wait.
constexpr int boundMs = 300000;

} // namespace

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    Report report;
    const Figure open = report.ratio(QStringLiteral("open 50 MB page until editable (ms)"));
    const Figure inTime = report.check(QStringLiteral("a 50 MB page is editable when its open returns"));

    const int size = setting("BENCH_BYTES", 50 * 1024 * 1024);
    const ArticleFile article(size, QStringLiteral("large.html"));
    const QString &path = article.path;

    double bareMs = 0;
    {
        const auto bare = newBareView();
        bareMs = loadBare(*bare, QUrl::fromLocalFile(path), boundMs);
    }
    if (bareMs < 0) {
        open.failed(QStringLiteral("the bare view did not load the page within %1 s").arg(boundMs / 1000));
        return report.exitCode();
    }

    const auto window = test::startedMainWindow();
    QElapsedTimer timer;
    timer.start();
    // A page given up tells the user so in a message box, and the other pages come back with
    // another: answered here, as a user would, so the run goes on to its report.
    DocumentWindow *document = nullptr;
    const QStringList messages = test::answerMessages(
        [&] { document = window->fileCommands()->documents()->loadDocumentFile(path); }, QMessageBox::Ok, 2000);
    for (const QString &message : messages)
        std::printf("message: %s\n", qPrintable(message));
    if (!document) {
        open.failed(QStringLiteral("the page was not opened"));
        return report.exitCode();
    }
    HtmlEditor *editor = document->htmlEditor();
    // The open waits for the page for as long as a page of its size may take, and hands the
    // page over editable; one it gave up is shown in the HTML view instead.
    inTime.verdict(editor->isReady() && !editor->loadFailed(),
                   editor->pageTooLarge()
                       ? QStringLiteral("the page outgrew the renderer's memory bound (%1 MB)")
                             .arg(HtmlEditor::rendererMemoryLimit() / (1024 * 1024))
                       : QStringLiteral("the open gave up waiting after %1 s").arg(editor->loadWaitMs() / 1000));
    const bool ready = editor->waitUntilReady(std::max(0, boundMs - int(timer.elapsed()))) && !editor->loadFailed();
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("open 50 MB page: %s %.0f ms, bare web view %.0f ms\n",
                ready ? "editable after" : "not editable within", ms, bareMs);
    if (ready)
        open.measured(ms, bareMs);
    else
        open.beyond(ms, bareMs);
    return report.exitCode();
}
