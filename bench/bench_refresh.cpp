// One full toolbar refresh (every button and combo) on a 5 MB page, against the page's own
// work for the same selection: the editing layer computing the state it pushes.
#include "BenchPage.h"
#include "BenchReport.h"
#include "BenchTools.h"
#include "app/MainWindow.h"
#include "commands/StateSync.h"
#include "components/HtmlEditor.h"
#include "documents/DocumentWindow.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

using tesmyr::bench::median;

int main(int argc, char **argv)
{
    tesmyr::bench::BenchApplication app(argc, argv);
    tesmyr::bench::Report report;
    const tesmyr::bench::Figure refresh =
        report.budget(QStringLiteral("one full toolbar refresh, 5 MB page (ms)"), 2);
    const int size = tesmyr::bench::articleBytes();
    tesmyr::MainWindow window;
    window.resize(1200, 900);
    window.load();
    window.show();
    tesmyr::HtmlEditor *editor = window.activeDocument()->htmlEditor();
    editor->setDocumentHtml(tesmyr::bench::articlePage(size));
    if (!editor->waitUntilReady(120000)) {
        refresh.failed(QStringLiteral("the page did not load"));
        return report.exitCode();
    }

    QList<double> refreshes, pageWork;
    for (int i = 0; i < 21; ++i) {
        const int at = 1000 + i * 997;
        QElapsedTimer timer;
        timer.start();
        editor->selectText(at, at + 40); // the page computes and pushes its state
        pageWork << timer.nsecsElapsed() / 1e6;
        timer.restart();
        window.stateSync()->refresh(editor);
        refreshes << timer.nsecsElapsed() / 1e6;
    }
    std::printf("toolbar refresh on a 5 MB page: median %.3f ms per refresh, page's own state work %.3f ms, "
                "ratio %.3f\n",
                median(refreshes), median(pageWork), median(refreshes) / median(pageWork));
    refresh.measured(median(refreshes), median(pageWork));
    return report.exitCode();
}
