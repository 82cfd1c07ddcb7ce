// Opening and reading back a 5 MB page in the visual editor, against the same page in a bare
// web view; and the cost of one full state refresh on that page, against a refresh at a caret.
#include "BenchPage.h"
#include "components/HtmlEditor.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>

namespace {

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

double bareViewMs(QWebEngineView &view, const QUrl &url)
{
    QElapsedTimer timer;
    timer.start();
    QEventLoop loop;
    QObject::connect(&view, &QWebEngineView::loadFinished, &loop, &QEventLoop::quit);
    view.load(url);
    loop.exec();
    QString html;
    view.page()->toHtml([&](const QString &result) {
        html = result;
        loop.quit();
    });
    loop.exec();
    if (html.size() < 1000)
        std::printf("bare view read back too little\n");
    return timer.nsecsElapsed() / 1e6;
}

double editorMs(tesmyr::HtmlEditor &editor, const QString &html)
{
    QElapsedTimer timer;
    timer.start();
    editor.setDocumentHtml(html);
    editor.waitUntilReady(120000);
    const QString back = editor.documentHtml(120000);
    const double ms = timer.nsecsElapsed() / 1e6;
    if (back != html)
        std::printf("editor read back a different page (%lld vs %lld characters)\n",
                    static_cast<long long>(back.size()), static_cast<long long>(html.size()));
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    tesmyr::test::prepareTestEnvironment();
    QApplication app(argc, argv);
    tesmyr::test::isolateSettings();
    const int runs = qEnvironmentVariableIntValue("BENCH_RUNS") > 0 ? qEnvironmentVariableIntValue("BENCH_RUNS") : 5;
    const int size = qEnvironmentVariableIntValue("BENCH_BYTES") > 0 ? qEnvironmentVariableIntValue("BENCH_BYTES")
                                                                      : 5 * 1024 * 1024;
    const QString html = generatedPage(size);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("big.html")));
    file.open(QIODevice::WriteOnly);
    file.write(html.toUtf8());
    file.close();

    QWebEngineView bare;
    bare.resize(1000, 800);
    bare.show();
    tesmyr::HtmlEditor editor;
    editor.resize(1000, 800);
    editor.show();

    QList<double> bareTimes, editorTimes;
    for (int i = 0; i < runs; ++i) {
        bareTimes << bareViewMs(bare, QUrl::fromLocalFile(file.fileName()));
        editorTimes << editorMs(editor, html);
    }
    const double bareMs = median(bareTimes);
    const double editMs = median(editorTimes);
    std::printf("open + read back 5 MB page: editor %.0f ms, bare web view %.0f ms, ratio %.2f\n", editMs,
                bareMs, editMs / bareMs);

    QList<double> caretTimes, fullTimes;
    const int pageText = size;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        editor.selectText(100, 100);
        caretTimes << timer.nsecsElapsed() / 1e6;
        timer.restart();
        editor.selectText(0, pageText);
        fullTimes << timer.nsecsElapsed() / 1e6;
    }
    std::printf("state refresh: whole page selected %.1f ms, caret %.1f ms, ratio %.2f\n", median(fullTimes),
                median(caretTimes), median(fullTimes) / median(caretTimes));
    return 0;
}
