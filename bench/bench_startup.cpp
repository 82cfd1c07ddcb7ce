// Start-up: from starting the program until its first document is ready for typing, against a
// program that only shows a bare web view with the same new-page template. Each start is a
// process of its own (this program, started again with --ours or --bare), timed from the
// outside until it says it is ready.
#include "BenchReport.h"
#include "BenchTools.h"
#include "app/MainWindow.h"
#include "components/HtmlEditor.h"
#include "documents/DocumentWindow.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QWebEngineView>
#include <cstdio>

using namespace tesmyr;
using namespace tesmyr::bench;

namespace {

const QByteArray readyLine = "ready for typing";

int runOurs()
{
    const auto window = test::startedMainWindow();
    DocumentWindow *document = window ? window->activeDocument() : nullptr;
    if (!document || !document->htmlEditor()->waitUntilReady(60000) || !QTest::qWaitForWindowExposed(window.get()))
        return 1;
    std::printf("%s\n", readyLine.constData());
    std::fflush(stdout);
    return 0;
}

int runBare()
{
    bool loaded = false;
    const auto view = newBareView();
    QObject::connect(view.get(), &QWebEngineView::loadFinished, [&](bool ok) { loaded = ok; });
    view->setHtml(DocumentWindow::buildNewPageTemplate());
    if (!waitUntil([&] { return loaded; }, 60000))
        return 1;
    std::printf("%s\n", readyLine.constData());
    std::fflush(stdout);
    return 0;
}

// Milliseconds from starting the program with `mode` until it says it is ready; negative when
// it never does.
double startMs(const QString &mode)
{
    QElapsedTimer timer;
    bool ready = false;
    double ms = -1;
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(&process, &QProcess::readyReadStandardOutput, [&] {
        while (process.canReadLine())
            if (process.readLine().trimmed() == readyLine && !ready) {
                ready = true;
                ms = timer.nsecsElapsed() / 1e6;
            }
    });
    timer.start();
    process.start(QCoreApplication::applicationFilePath(), {mode});
    waitUntil([&] { return ready || process.state() == QProcess::NotRunning; }, 90000);
    if (!process.waitForFinished(20000))
        process.kill();
    process.waitForFinished(5000);
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("--ours"))
        return runOurs();
    if (mode == QLatin1String("--bare"))
        return runBare();

    Report report;
    const Figure startup = report.ratio(QStringLiteral("start-up to a first document ready for typing (ms)"), 1.5);
    const int runs = setting("BENCH_RUNS", 5);
    QList<double> ours, bare;
    for (int i = 0; i < runs; ++i) {
        // Alternating, so a busy spell of the machine falls on both alike.
        const double bareMs = startMs(QStringLiteral("--bare"));
        const double oursMs = startMs(QStringLiteral("--ours"));
        if (bareMs < 0 || oursMs < 0) {
            startup.failed(oursMs < 0 ? QStringLiteral("the program never got ready")
                                      : QStringLiteral("the bare view never got ready"));
            return report.exitCode();
        }
        bare << bareMs;
        ours << oursMs;
    }
    std::printf("start-up to a first document ready for typing: %.0f ms, bare web view with the template %.0f ms "
                "(medians of %d)\n",
                median(ours), median(bare), runs);
    startup.measured(median(ours), median(bare));
    return report.exitCode();
}
