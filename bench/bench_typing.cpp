// One keystroke in the middle of a 5 MB article: from the key until the page changed and the
// toolbars were refreshed from the state that came with it; next to it the engine's own
// handling of the same key in a bare editable web view (until its input event reached us),
// without any layer of ours, and that view again with only the paragraph editable.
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
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>

using namespace tesmyr;
using namespace tesmyr::bench;

namespace {

constexpr int keyTimeoutMs = 5000;

Qt::Key letter(int i) { return Qt::Key(Qt::Key_A + i % 26); }

// Lets what a key left behind (late state pushes, painting) pass before the next one.
void pause() { QTest::qWait(40); }

} // namespace

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    Report report;
    const QString what = QStringLiteral("keystroke in the middle of a 5 MB page to toolbars refreshed");
    const Figure middle = report.budget(what + QStringLiteral(", median (ms)"), 16);
    const Figure slow = report.budget(what + QStringLiteral(", 95th percentile (ms)"), 33);

    const int rounds = 3;
    const int keys = setting("BENCH_KEYS", 10);
    const int size = articleBytes();
    const ArticleFile article(size);
    const QString &path = article.path;
    const int paragraph = articleParagraphs(QString::fromUtf8(test::readFile(path))) / 2;
    const auto failed = [&](const QString &reason) {
        middle.failed(reason);
        slow.failed(reason);
        return report.exitCode();
    };

    const auto window = test::startedMainWindow();
    DocumentWindow *document = openEditable(*window, path);
    if (!document)
        return failed(QStringLiteral("the page did not open"));
    HtmlEditor *editor = document->htmlEditor();
    // The caret as a user would put it there: find the words, then the right arrow.
    if (!editor->findText(QStringLiteral("Paragraph %1 tells").arg(paragraph), true, false, false))
        return failed(QStringLiteral("the middle of the page was not found"));
    window->activateWindow();
    editor->view()->setFocus();
    QTest::keyClick(editor->view()->focusProxy(), Qt::Key_Right);

    // Connected after the toolbars' own refresh, so this runs once they are done.
    bool changed = false;
    bool refreshed = false;
    QObject context;
    QObject::connect(editor, &HtmlEditor::contentChanged, &context, [&] { changed = true; });
    QObject::connect(editor, &HtmlEditor::displayChanged, &context, [&] { refreshed = refreshed || changed; });

    const auto bare = newBareView();
    if (loadBare(*bare, QUrl::fromLocalFile(path)) < 0 || !makeBareEditable(*bare))
        return failed(QStringLiteral("the bare view did not load the page"));
    runScript(bare->page(), QStringLiteral(R"(
        (() => {
            const text = document.getElementById('p%1').firstChild;
            document.body.focus();
            getSelection().collapse(text, 'Paragraph %1 tells'.length);
        })())").arg(paragraph));

    // Each key until the bare view's page took it; false when one never got there.
    const auto typeIntoBare = [&](QList<double> &times) {
        bare->activateWindow();
        bare->setFocus();
        pause();
        for (int i = 0; i < keys; ++i) {
            const int before = inputCount(*bare);
            QElapsedTimer timer;
            timer.start();
            QTest::keyClick(bare->focusProxy(), letter(i));
            if (!waitUntil([&] { return inputCount(*bare) > before; }, keyTimeoutMs))
                return false;
            times << timer.nsecsElapsed() / 1e6;
            pause();
        }
        return true;
    };

    QList<double> ours, engine;
    for (int round = 0; round < rounds; ++round) {
        window->activateWindow();
        editor->view()->setFocus();
        pause();
        for (int i = 0; i < keys; ++i) {
            changed = refreshed = false;
            QElapsedTimer timer;
            timer.start();
            QTest::keyClick(editor->view()->focusProxy(), letter(i));
            if (!waitUntil([&] { return refreshed; }, keyTimeoutMs))
                return failed(QStringLiteral("a key did not change the page"));
            ours << timer.nsecsElapsed() / 1e6;
            pause();
        }

        if (!typeIntoBare(engine))
            return failed(QStringLiteral("a key did not change the bare view's page"));
    }
    // What bounds the engine: the same key with only the paragraph editable instead of the
    // whole body. The engine's own work for each key grows with the text of the editable
    // element around the caret (the body of the whole page, for a page being edited).
    runScript(bare->page(), QStringLiteral(R"(
        (() => {
            const p = document.getElementById('p%1');
            document.body.contentEditable = 'false';
            p.contentEditable = 'true';
            p.focus();
            getSelection().collapse(p.firstChild, 'Paragraph %1 tells'.length);
        })())").arg(paragraph));
    QList<double> paragraphOnly;
    typeIntoBare(paragraphOnly);
    std::printf("%s: median %.1f ms, 95th percentile %.1f ms; the engine alone %.1f and %.1f ms (%lld keys), "
                "the engine alone with only the paragraph editable %.1f ms\n",
                qPrintable(what), median(ours), percentile(ours, 0.95), median(engine), percentile(engine, 0.95),
                static_cast<long long>(ours.size()), paragraphOnly.isEmpty() ? -1.0 : median(paragraphOnly));
    middle.measured(median(ours), median(engine));
    slow.measured(percentile(ours, 0.95), percentile(engine, 0.95));
    return report.exitCode();
}
