// Memory of ten open documents, each a different 1 MB article: our process together with the
// web engine's processes it started (renderers and the rest), against a program that shows
// the same ten pages in ten bare web views. Proportional set sizes, so pages two processes
// share count once. Each side is a process of its own: this program started again with
// --ours or --bare and the folder of the pages.
#include "BenchPage.h"
#include "BenchReport.h"
#include "BenchTools.h"
#include "app/MainWindow.h"
#include "components/HtmlEditor.h"
#include "documents/DocumentWindow.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tesmyr;
using namespace tesmyr::bench;

namespace {

constexpr int documents = 10;
constexpr int pageBytes = 1024 * 1024;

QString pagePath(const QString &folder, int i)
{
    return QDir(folder).filePath(QStringLiteral("article%1.html").arg(i));
}

// What a side measured, once its pages are all shown and it has settled.
void tell(double total, double renderers)
{
    std::printf("memory %.3f %.3f\n", total, renderers);
    std::fflush(stdout);
}

void settle() { QTest::qWait(3000); }

int runOurs(const QString &folder)
{
    const auto window = test::startedMainWindow();
    // The untitled page every start opens is not one of the ten.
    if (DocumentWindow *untitled = window->activeDocument())
        untitled->close();
    for (int i = 0; i < documents; ++i) {
        if (!openEditable(*window, pagePath(folder, i)))
            return 1;
    }
    settle();
    const qint64 pid = QCoreApplication::applicationPid();
    tell(processTreeMegabytes(pid), rendererMegabytes(pid));
    return 0;
}

int runBare(const QString &folder)
{
    std::vector<std::unique_ptr<QWebEngineView>> views;
    for (int i = 0; i < documents; ++i) {
        views.push_back(newBareView());
        if (loadBare(*views.back(), QUrl::fromLocalFile(pagePath(folder, i))) < 0)
            return 1;
    }
    settle();
    const qint64 pid = QCoreApplication::applicationPid();
    tell(processTreeMegabytes(pid), rendererMegabytes(pid));
    return 0;
}

struct Measured {
    double total = -1;
    double renderers = -1;
};

Measured measure(const QString &mode, const QString &folder)
{
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QCoreApplication::applicationFilePath(), {mode, folder});
    process.waitForFinished(300000);
    Measured measured;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n'))
        if (line.startsWith("memory ")) {
            const QList<QByteArray> values = line.split(' ');
            measured.total = values.value(1).toDouble();
            measured.renderers = values.value(2).toDouble();
        }
    return measured;
}

} // namespace

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (mode == QLatin1String("--ours"))
        return runOurs(folder);
    if (mode == QLatin1String("--bare"))
        return runBare(folder);

    Report report;
    const Figure memory = report.ratio(QStringLiteral("ten open 1 MB documents, memory with renderers (MB)"), 1.3);
    const int runs = setting("BENCH_RUNS", 2);
    QTemporaryDir dir;
    for (int i = 0; i < documents; ++i)
        writeArticle(dir.path(), QFileInfo(pagePath(dir.path(), i)).fileName(), pageBytes, i);

    // The least of each side: memory only grows with what the machine does meanwhile.
    Measured ours{1e12, 1e12}, bare{1e12, 1e12};
    for (int i = 0; i < runs; ++i) {
        const Measured b = measure(QStringLiteral("--bare"), dir.path());
        const Measured o = measure(QStringLiteral("--ours"), dir.path());
        if (b.total < 0 || o.total < 0) {
            memory.failed(o.total < 0 ? QStringLiteral("the program did not open the ten pages")
                                      : QStringLiteral("the bare views did not load the ten pages"));
            return report.exitCode();
        }
        ours = {std::min(ours.total, o.total), std::min(ours.renderers, o.renderers)};
        bare = {std::min(bare.total, b.total), std::min(bare.renderers, b.renderers)};
    }
    std::printf("ten open 1 MB documents: %.0f MB (renderers %.0f MB), ten bare views %.0f MB (renderers %.0f MB); "
                "least of %d\n",
                ours.total, ours.renderers, bare.total, bare.renderers, runs);
    memory.measured(ours.total, bare.total);
    return report.exitCode();
}
