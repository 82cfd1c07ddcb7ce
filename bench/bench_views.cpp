// Switching a 5 MB article from the visual view to HTML and back until it can be edited again,
// against what the switch cannot do without: one plain read of the file's text into a
// QScintilla view with the HTML lexer, and one load of the file into a bare web view.
#include "BenchPage.h"
#include "BenchReport.h"
#include "BenchTools.h"
#include "app/MainWindow.h"
#include "components/HtmlEditor.h"
#include "components/SourceEditor.h"
#include "documents/DocumentWindow.h"
#include "documents/ViewMode.h"
#include "documents/ViewSwitcher.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <Qsci/qscilexerhtml.h>
#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QWebEngineView>
#include <cstdio>

using namespace tesmyr;
using namespace tesmyr::bench;

namespace {

// Milliseconds for the baseline; negative when the view did not load the page.
double plainReadAndLoadMs(const QString &path)
{
    // The two views and the lexer are set up before the timer starts, so only reading, decoding,
    // filling the source view and loading the page are counted.
    QsciScintilla source;
    QsciLexerHTML lexer;
    source.setLexer(&lexer);
    source.resize(1000, 800);
    source.show();
    const auto view = newBareView();
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    source.setText(QString::fromUtf8(file.readAll()));
    if (loadBare(*view, QUrl::fromLocalFile(path)) < 0)
        return -1;
    const double ms = timer.nsecsElapsed() / 1e6;
    // Locals are destroyed in reverse order, so the lexer goes before the source view; detaching
    // it here leaves the view no pointer to it.
    source.setLexer(nullptr);
    return ms;
}

} // namespace

// Each round times the baseline and then the switch on one document that stays open throughout;
// the first failure ends the run before any ratio is measured.
int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    Report report;
    const Figure roundTrip = report.ratio(QStringLiteral("visual -> HTML -> visual, 5 MB page (ms)"), 1.5);
    const Figure textKept = report.check(QStringLiteral("the HTML view shows the file's own text"));

    const int runs = setting("BENCH_RUNS", 3);
    const int size = articleBytes();
    const ArticleFile article(size);
    const QString &path = article.path;
    const QString original = QString::fromUtf8(article.bytes);
    const auto window = test::startedMainWindow();
    DocumentWindow *document = openEditable(*window, path);
    if (!document) {
        roundTrip.failed(QStringLiteral("the page did not open"));
        return report.exitCode();
    }
    ViewSwitcher *views = window->views();

    QList<double> ours, baseline, toHtml;
    bool kept = true;
    for (int i = 0; i < runs; ++i) {
        // Taken anew in each round, right before the switch, so a slow spell of the machine tends
        // to reach both figures.
        const double plain = plainReadAndLoadMs(path);
        if (plain < 0) {
            roundTrip.failed(QStringLiteral("the bare view did not load the page"));
            return report.exitCode();
        }
        baseline << plain;

        // One timer spans both switches: if HTML is reached at 300 ms and the visual view at 900
        // ms, toHtml gets 300 and ours gets 900, not 600.
        QElapsedTimer timer;
        timer.start();
        views->choose(ViewMode::Html);
        toHtml << timer.nsecsElapsed() / 1e6;
        // Has to be read before switching back, since by the check below the visual view is meant
        // to be showing again.
        const bool shown = document->sourceEditor()->isVisible();
        // This comparison runs inside the timed span, so its cost is part of the round trip. Once
        // one round differs, kept stays false for the rest.
        kept = kept && document->sourceEditor()->text() == original;
        views->choose(ViewMode::Normal);
        const double ms = timer.nsecsElapsed() / 1e6;
        // Nothing waits here: an editor still busy when choose() returns fails the run, so an
        // unfinished switch is never recorded as a fast one.
        if (!shown || document->htmlEditor()->isBusy() || !document->htmlEditor()->isVisible()) {
            roundTrip.failed(QStringLiteral("a view switch did not complete"));
            return report.exitCode();
        }
        ours << ms;
    }
    std::printf("visual -> HTML -> visual on a 5 MB page: %.0f ms (to HTML %.0f ms); plain read into QScintilla "
                "and one load into a bare view %.0f ms (medians of %d)\n",
                median(ours), median(toHtml), median(baseline), runs);
    roundTrip.measured(median(ours), median(baseline));
    textKept.verdict(kept, QStringLiteral("the source view's text differs from the file"));
    return report.exitCode();
}
