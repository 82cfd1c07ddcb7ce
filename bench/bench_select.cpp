// Select All on a 5 MB article and the toolbar refresh that follows it, with the mixed state of
// Bold shown as such (also when only the page's end is plain); then Bold over the whole page,
// its undo and redo, against wrapping the same text nodes in <b> directly in a bare web view.
// The baseline of Select All is the engine's own select-all in an editable page with one
// status query.
#include "BenchPage.h"
#include "BenchReport.h"
#include "BenchTools.h"
#include "app/MainWindow.h"
#include "commands/CommandSet.h"
#include "components/EditCommand.h"
#include "components/HtmlEditor.h"
#include "documents/DocumentWindow.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>

using namespace tesmyr;
using namespace tesmyr::bench;
namespace C = EditCommand;

namespace {

// How long Bold over the whole page may take before the benchmark stops waiting for it.
constexpr int boldBoundMs = 30000;

// Text nodes of the body not bold yet, each wrapped in a <b> of its own; the wrapped ones are
// kept so that unwrapScript can take them back untimed.
const QString wrapScript = QStringLiteral(R"(
    (() => {
        const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        const nodes = [];
        for (let n = walker.nextNode(); n; n = walker.nextNode())
            if (n.data.trim() && !n.parentElement.closest('b, strong'))
                nodes.push(n);
        window.benchWrapped = nodes.map((n) => {
            const b = document.createElement('b');
            n.parentNode.insertBefore(b, n);
            b.appendChild(n);
            return b;
        });
        return nodes.length;
    })())");
// The same wrapping with every change recorded as the undo history records it (a copy of each
// mutation record, its node lists made arrays), taken once it is done: what keeping the
// changes for undo costs on top of making them, which bounds any edit of the editor.
const QString recordedWrapScript = QStringLiteral(R"(
    (() => {
        const kept = [];
        const observer = new MutationObserver(() => {});
        observer.observe(document, { subtree: true, childList: true, attributes: true, attributeOldValue: true,
                                     characterData: true, characterDataOldValue: true });
        const count = %1;
        for (const r of observer.takeRecords())
            kept.push({ type: r.type, target: r.target, oldValue: r.oldValue, addedNodes: Array.from(r.addedNodes),
                        removedNodes: Array.from(r.removedNodes), previousSibling: r.previousSibling,
                        nextSibling: r.nextSibling });
        observer.disconnect();
        return kept.length ? count : 0;
    })())").arg(wrapScript.trimmed());
const QString unwrapScript = QStringLiteral(R"(
    (() => { for (const b of window.benchWrapped) b.replaceWith(b.firstChild); return true; })())");

// Runs commands as the menu runs them and times each until the toolbars were refreshed from
// the state the page pushed after it (for an edit: the state of the changed page).
class CommandTimer
{
public:
    CommandTimer(MainWindow *window, HtmlEditor *editor) : m_window(window), m_editor(editor)
    {
        // Connected after the toolbars' own refresh, so these run once it is done. The time is
        // taken here: a handler later in the same round (the tools panel's tree asking the
        // page) may keep the wait below from seeing it for a while.
        QObject::connect(editor, &HtmlEditor::contentChanged, &m_context, [this] { m_changed = true; });
        QObject::connect(editor, &HtmlEditor::displayChanged, &m_context, [this] {
            m_refreshed = true;
            m_changedAndRefreshed = m_changedAndRefreshed || m_changed;
            if (m_doneAt < 0 && (m_edits ? m_changedAndRefreshed : m_refreshed))
                m_doneAt = m_timer.nsecsElapsed() / 1e6;
        });
        QObject::connect(editor, &HtmlEditor::operationFailed, &m_context,
                         [this](const QString &operation, const QString &reason) {
                             m_failures << operation + QStringLiteral(": ") + reason;
                         });
    }

    // Milliseconds, or a negative value when it was not done within `boundMs`.
    double run(const QString &id, bool edits, int boundMs = 10000)
    {
        QTest::qWait(50); // what earlier commands left to deliver
        // The page has drawn what the command before did (a whole page selected or bold takes
        // it a while) once it answers again; that drawing is the earlier command's.
        m_editor->linkAtSelection();
        m_refreshed = m_changed = m_changedAndRefreshed = false;
        m_edits = edits;
        m_doneAt = -1;
        m_timer.start();
        m_window->commands()->run(id);
        if (!waitUntil([&] { return m_doneAt >= 0; }, boundMs - m_timer.elapsed()))
            return -1;
        return m_doneAt;
    }

    // What the editor reported as failed so far (a request it stopped waiting for).
    QStringList failures() const { return m_failures; }

private:
    QObject m_context;
    MainWindow *m_window;
    HtmlEditor *m_editor;
    QElapsedTimer m_timer;
    bool m_edits = false;
    double m_doneAt = -1;
    bool m_refreshed = false;
    bool m_changed = false;
    bool m_changedAndRefreshed = false;
    QStringList m_failures;
};

} // namespace

int main(int argc, char **argv)
{
    BenchApplication app(argc, argv);
    Report report;
    const Figure selectAll = report.budget(QStringLiteral("Select All and the toolbar refresh, 5 MB page (ms)"), 100);
    const Figure mixed = report.check(QStringLiteral("Select All shows Bold mixed over bold and plain text"));
    const Figure mixedAtEnd = report.check(QStringLiteral("Select All shows Bold mixed when only the page's end is plain"));
    const Figure bold = report.ratio(QStringLiteral("Bold over Select All, 5 MB page (ms)"), 2);
    const Figure undo = report.ratio(QStringLiteral("undo of Bold over Select All, against wrapping (ms)"));
    const Figure redo = report.ratio(QStringLiteral("redo of Bold over Select All, against wrapping (ms)"));
    const Figure exact = report.check(QStringLiteral("Bold over Select All finishes, undoes and redoes exactly"));
    const Figure recorded =
        report.ratio(QStringLiteral("wrapping with the changes recorded for undo, against wrapping (ms)"));

    const int runs = setting("BENCH_RUNS", 3);
    const int size = articleBytes();
    const ArticleFile article(size);
    const QString &path = article.path;
    const QString boldPath = article.folder.filePath(QStringLiteral("bold.html"));
    QFile boldFile(boldPath);
    if (!boldFile.open(QIODevice::WriteOnly) || boldFile.write(boldArticlePage(size).toUtf8()) < 0)
        return 1;
    boldFile.close();
    const auto window = test::startedMainWindow();

    // The whole page bold but for its last paragraph: a state worked out from only the first
    // part of a long selection would show Bold on.
    if (DocumentWindow *document = openEditable(*window, boldPath)) {
        CommandTimer command(window.get(), document->htmlEditor());
        document->htmlEditor()->selectText(0, 0);
        const bool refreshed = command.run(QStringLiteral("mnuSelectAll"), false) >= 0;
        const int status = document->htmlEditor()->queryStatus(C::Bold);
        mixedAtEnd.verdict(refreshed && status == C::Ninched,
                           QStringLiteral("Bold status %1 instead of mixed (%2)")
                               .arg(status)
                               .arg(refreshed ? QStringLiteral("refreshed") : QStringLiteral("no refresh came")));
        document->close();
        QCoreApplication::processEvents();
    } else {
        mixedAtEnd.failed(QStringLiteral("the page did not open"));
    }

    DocumentWindow *document = openEditable(*window, path);
    const auto failFrom = [&](std::initializer_list<const Figure *> figures, const QString &reason) {
        for (const Figure *figure : figures)
            figure->failed(reason);
        return report.exitCode();
    };
    if (!document)
        return failFrom({&selectAll, &bold, &undo, &redo, &recorded}, QStringLiteral("the page did not open"));
    HtmlEditor *editor = document->htmlEditor();
    const auto bare = newBareView();
    if (loadBare(*bare, QUrl::fromLocalFile(path)) < 0)
        return failFrom({&selectAll, &bold, &undo, &redo, &recorded}, QStringLiteral("the bare view did not load the page"));
    CommandTimer command(window.get(), editor);

    // What bounds Select All: the engine's own selection of every node of the page, timed
    // inside a page that is only shown (no editing, no state, no channel).
    QList<double> shownSelecting;
    for (int i = 0; i < runs; ++i)
        shownSelecting << runScript(bare->page(), QStringLiteral(R"(
            (() => {
                getSelection().collapse(document.body, 0);
                const start = performance.now();
                getSelection().selectAllChildren(document.body);
                return performance.now() - start;
            })())")).toDouble();
    // The editor's page is editable, and the engine's selection of an editable page costs
    // far more than of a page only shown; the baseline is editable too.
    runScript(bare->page(), QStringLiteral("document.designMode = 'on'; document.body.offsetHeight"));
    QList<double> selecting, bareSelecting;
    int mixedStatus = 0;
    for (int i = 0; i < runs; ++i) {
        runScript(bare->page(), QStringLiteral("getSelection().collapse(document.body, 0)"));
        editor->selectText(0, 0);
        const double ms = command.run(QStringLiteral("mnuSelectAll"), false);
        if (ms < 0)
            return failFrom({&selectAll, &bold, &undo, &redo, &recorded}, QStringLiteral("no toolbar refresh followed Select All"));
        selecting << ms;
        mixedStatus = editor->queryStatus(C::Bold);
        QElapsedTimer timer;
        timer.start();
        runScript(bare->page(), QStringLiteral("document.execCommand('selectAll'); document.queryCommandState('bold')"));
        bareSelecting << timer.nsecsElapsed() / 1e6;
    }
    runScript(bare->page(), QStringLiteral("document.designMode = 'off'; document.body.offsetHeight"));
    std::printf("5 MB page: Select All with the toolbar refresh %.0f ms, the engine's own in an editable page "
                "%.0f ms; the engine's selection alone in a page only shown %.0f ms (medians of %d)\n",
                median(selecting), median(bareSelecting), median(shownSelecting), runs);
    selectAll.measured(median(selecting), median(bareSelecting));
    mixed.verdict(mixedStatus == C::Ninched, QStringLiteral("Bold status %1 instead of mixed").arg(mixedStatus));

    // Bold over the whole page, then back and forth; exactness is compared once.
    QList<double> bolding, undoing, redoing, wrapping, recording;
    QStringList faults;
    const QString before = editor->documentHtml(120000);
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const int wrapped = runScript(bare->page(), wrapScript).toInt();
        wrapping << timer.nsecsElapsed() / 1e6;
        runScript(bare->page(), unwrapScript);
        timer.restart();
        const int recordedWraps = runScript(bare->page(), recordedWrapScript).toInt();
        recording << timer.nsecsElapsed() / 1e6;
        runScript(bare->page(), unwrapScript);
        if (wrapped <= 0 || recordedWraps != wrapped)
            return failFrom({&bold, &undo, &redo, &recorded}, QStringLiteral("the bare view's text nodes were not wrapped"));

        editor->selectText(0, 0);
        command.run(QStringLiteral("mnuSelectAll"), false);
        const double boldMs = command.run(QStringLiteral("Bold"), true, boldBoundMs);
        if (boldMs < 0) {
            // The page is still at it: nothing more can be asked of it.
            std::printf("Bold over the whole 5 MB page did not finish within %d s (wrapping the same text nodes "
                        "directly: %.0f ms)\n",
                        boldBoundMs / 1000, median(wrapping));
            bold.beyond(boldBoundMs, median(wrapping));
            recorded.measured(median(recording), median(wrapping));
            const QString reason = QStringLiteral("Bold did not finish within %1 s").arg(boldBoundMs / 1000);
            undo.notReached(reason);
            redo.notReached(reason);
            exact.verdict(false, reason);
            return report.exitCode();
        }
        bolding << boldMs;
        if (editor->queryStatus(C::Bold) != C::Latched)
            faults << QStringLiteral("Bold is not shown on after Bold over the whole page");
        const QString after = i == 0 ? editor->documentHtml(120000) : QString();
        undoing << command.run(QStringLiteral("Undo"), true, boldBoundMs);
        if (i == 0 && editor->documentHtml(120000) != before)
            faults << QStringLiteral("undo did not restore the page");
        redoing << command.run(QStringLiteral("Redo"), true, boldBoundMs);
        if (i == 0 && editor->documentHtml(120000) != after)
            faults << QStringLiteral("redo did not restore the bold page");
        if (command.run(QStringLiteral("Undo"), true, boldBoundMs) < 0 || undoing.contains(-1) || redoing.contains(-1)) {
            const QString reason = QStringLiteral("an undo or redo did not finish within %1 s").arg(boldBoundMs / 1000);
            bold.measured(median(bolding), median(wrapping));
            recorded.measured(median(recording), median(wrapping));
            undo.notReached(reason);
            redo.notReached(reason);
            exact.verdict(false, reason);
            return report.exitCode();
        }
    }
    for (const QString &failure : command.failures())
        faults << QStringLiteral("the editor reported \"%1\"").arg(failure);
    std::printf("5 MB page: Bold over Select All %.0f ms, undo %.0f ms, redo %.0f ms; wrapping the same text nodes "
                "directly %.0f ms, with the changes recorded for undo %.0f ms (medians of %d)\n",
                median(bolding), median(undoing), median(redoing), median(wrapping), median(recording), runs);
    recorded.measured(median(recording), median(wrapping));
    bold.measured(median(bolding), median(wrapping));
    undo.measured(median(undoing), median(wrapping));
    redo.measured(median(redoing), median(wrapping));
    faults.removeDuplicates();
    exact.verdict(faults.isEmpty(), faults.join(QStringLiteral("; ")));
    return report.exitCode();
}
