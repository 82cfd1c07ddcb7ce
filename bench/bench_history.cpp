// What the undo history costs: the memory the script engine holds for the editor's page after
// 1,000 keystrokes in the middle of a 400 KB <pre>, beyond what it held before them (garbage
// collected both times), next to the same for a bare editable web view, whose engine keeps
// its own undo steps outside any script. The script engine's own accounting is read (its heap
// and the memory outside it that its objects hold, such as the text of strings the page gave
// it), since whole-process readings move by far more than the history's megabytes while a
// page is typed into.
#include "BenchReport.h"
#include "BenchPage.h"
#include "BenchTools.h"
#include "app/MainWindow.h"
#include "components/HtmlEditor.h"
#include "documents/DocumentWindow.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

using namespace tesmyr;
using namespace tesmyr::bench;

namespace {

constexpr int textBytes = 400 * 1024;
constexpr int batch = 50;
constexpr int batchTimeoutMs = 30000;

// Words of five letters: typing is taken back word by word, as a user's would be.
Qt::Key keyAt(int i) { return i % 6 == 5 ? Qt::Key_Space : Qt::Key(Qt::Key_A + i % 6); }

// What the web engine's processes print about their script engines' memory at every garbage
// collection. Their standard output goes to a terminal of ours while the engine starts, so
// what they start later (renderers) prints there too, line by line.
class ScriptMemoryLog
{
public:
    bool open()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return false;
        const int terminal = ::open(ptsname(m_master), O_WRONLY | O_NOCTTY);
        if (terminal < 0)
            return false;
        std::fflush(stdout);
        m_stdout = dup(STDOUT_FILENO);
        dup2(terminal, STDOUT_FILENO);
        ::close(terminal);
        fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
        m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { drain(); });
        return true;
    }

    // Our own standard output back where it was; the engine's processes keep the terminal.
    void restoreStdout()
    {
        std::fflush(stdout);
        if (m_stdout >= 0)
            dup2(m_stdout, STDOUT_FILENO);
    }

    // Megabytes the script engine of process `pid` holds after a garbage collection run now
    // by `collect` (heap used plus external memory, summed over the process's engines);
    // negative when it reported none.
    double megabytesAfter(qint64 pid, const std::function<void()> &collect)
    {
        drain();
        const qsizetype from = m_text.size();
        collect();
        const QString prefix = QStringLiteral("[%1:").arg(pid);
        QHash<QString, double> heap, external;
        waitUntil([&] {
            drain();
            const QStringList lines = m_text.mid(from).split(QLatin1Char('\n'));
            static const QRegularExpression used(QStringLiteral(R"(^(\[\d+:0x[0-9a-f]+\]) All spaces,\s+used:\s+(\d+) KB)"));
            static const QRegularExpression outside(QStringLiteral(R"(^(\[\d+:0x[0-9a-f]+\]) External memory reported:\s+(-?\d+) KB)"));
            for (const QString &line : lines) {
                if (!line.startsWith(prefix))
                    continue;
                if (const auto m = used.match(line); m.hasMatch())
                    heap.insert(m.captured(1), m.captured(2).toDouble());
                if (const auto m = outside.match(line); m.hasMatch())
                    external.insert(m.captured(1), m.captured(2).toDouble());
            }
            return !external.isEmpty();
        }, 5000);
        if (external.isEmpty())
            return -1;
        double kilobytes = 0;
        for (const double value : std::as_const(heap))
            kilobytes += value;
        for (const double value : std::as_const(external))
            kilobytes += value;
        return kilobytes / 1024.0;
    }

private:
    void drain()
    {
        char buffer[65536];
        for (;;) {
            const ssize_t got = ::read(m_master, buffer, sizeof buffer);
            if (got <= 0)
                break;
            m_text += QString::fromLatin1(buffer, got).remove(QLatin1Char('\r'));
        }
    }

    int m_master = -1;
    int m_stdout = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QString m_text;
};

// Types `keys` keys into `target`, a batch at a time, each batch until `typed(count)` says the
// page took them all; false when it never did.
bool typeKeys(QWidget *target, int keys, const std::function<bool(int)> &typed)
{
    for (int i = 0; i < keys;) {
        const int end = std::min(keys, i + batch);
        for (; i < end; ++i)
            QTest::keyClick(target, keyAt(i));
        if (!waitUntil([&] { return typed(end); }, batchTimeoutMs))
            return false;
    }
    return true;
}

void collectGarbage(QWebEnginePage *page, quint32 world)
{
    runScript(page, QStringLiteral("gc()"), world);
}

} // namespace

int main(int argc, char **argv)
{
    // Garbage collection on request, with the engine's memory printed each time. One switch for
    // the script engine, whose own switches are apart by white space: a tab, since the web
    // engine splits its switches at spaces.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --js-flags=--expose-gc\t--trace-gc-verbose");
    BenchApplication app(argc, argv);
    Report report;
    const Figure history =
        report.budget(QStringLiteral("undo history after 1,000 keystrokes in a 400 KB <pre> (MB)"), 2);
    const int keys = setting("BENCH_KEYS", 1000);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("text.html"));
    const QString page = prePage(textBytes);
    if (!test::writeFile(path, page.toUtf8())) {
        history.failed(QStringLiteral("the page could not be written"));
        return report.exitCode();
    }

    ScriptMemoryLog log;
    if (!log.open()) {
        history.failed(QStringLiteral("no terminal for the engine's memory reports"));
        return report.exitCode();
    }
    const auto window = test::startedMainWindow();
    log.restoreStdout();
    DocumentWindow *document = openEditable(*window, path);
    if (!document) {
        history.failed(QStringLiteral("the page did not open"));
        return report.exitCode();
    }
    HtmlEditor *editor = document->htmlEditor();
    QWebEnginePage *editorPage = qobject_cast<QWebEngineView *>(editor->view())->page();

    // Ours first, then the bare view: one shown while keys go to our page would take them. The
    // caret goes after the words of the middle line as a user would put it there: find them,
    // then the right arrow.
    const QString words = QStringLiteral("line %1:").arg(page.count(QLatin1String("\nline ")) / 2);
    if (!editor->findText(words, true, false, false)) {
        history.failed(QStringLiteral("the middle of the text was not found"));
        return report.exitCode();
    }
    window->activateWindow();
    editor->view()->setFocus();
    QTest::keyClick(editor->view()->focusProxy(), Qt::Key_Right);
    const qint64 startVersion = editor->state().version;
    const auto collectOurs = [&] { collectGarbage(editorPage, QWebEngineScript::ApplicationWorld); };
    const double oursBefore = log.megabytesAfter(editorPage->renderProcessPid(), collectOurs);
    if (!typeKeys(editor->view()->focusProxy(), keys,
                  [&](int count) { return editor->state().version - startVersion >= count; })) {
        history.failed(QStringLiteral("the page did not take every key"));
        return report.exitCode();
    }
    const double oursAfter = log.megabytesAfter(editorPage->renderProcessPid(), collectOurs);

    const auto bare = newBareView();
    if (loadBare(*bare, QUrl::fromLocalFile(path)) < 0 || !makeBareEditable(*bare)) {
        history.failed(QStringLiteral("the bare view did not load the page"));
        return report.exitCode();
    }
    runScript(bare->page(), QStringLiteral("(() => { const text = [...document.getElementById('text').childNodes]"
                                           ".find((n) => n.data.includes('%1')); document.body.focus(); "
                                           "getSelection().collapse(text, text.data.indexOf('%1') + %2); })()")
                                .arg(words)
                                .arg(words.size()));
    bare->activateWindow();
    bare->setFocus();
    const auto collectBare = [&] { collectGarbage(bare->page(), QWebEngineScript::MainWorld); };
    const double bareBefore = log.megabytesAfter(bare->page()->renderProcessPid(), collectBare);
    if (!typeKeys(bare->focusProxy(), keys, [&](int count) { return inputCount(*bare) >= count; })) {
        history.failed(QStringLiteral("the bare view did not take every key"));
        return report.exitCode();
    }
    const double bareAfter = log.megabytesAfter(bare->page()->renderProcessPid(), collectBare);
    if (oursBefore < 0 || oursAfter < 0 || bareBefore < 0 || bareAfter < 0) {
        history.failed(QStringLiteral("the script engine did not report its memory"));
        return report.exitCode();
    }

    std::printf("%d keystrokes in a 400 KB <pre>: the editor page's script engine holds %.1f MB more (%.1f -> %.1f "
                "MB); a bare editable view's %.1f MB more (%.1f -> %.1f MB)\n",
                keys, oursAfter - oursBefore, oursBefore, oursAfter, bareAfter - bareBefore, bareBefore, bareAfter);
    history.measured(oursAfter - oursBefore, bareAfter - bareBefore);
    return report.exitCode();
}
