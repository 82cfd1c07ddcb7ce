/*
 * Gives the benchmarks their application object, bare web views to compare with, and memory
 * readings. The web engine answers later, so loading and running scripts each spin a local event
 * loop until the answer or a time-out, and other events are handled meanwhile. A bare view has to
 * be loaded before it is made editable, and inputCount reads what that step puts in the title.
 * Memory comes from Linux's /proc: a table of processes is built, then the tree below a pid is
 * walked and summed.
 */
#include "BenchTools.h"

#include "app/FileCommands.h"
#include "app/MainWindow.h"
#include "components/HtmlEditor.h"
#include "core/EventWait.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "support/TestMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace tesmyr::bench {

namespace {

// Called while the base class's argument is evaluated, so the environment is prepared before
// QApplication's constructor runs; the body of our constructor would be too late. It returns the
// reference itself, as QApplication goes on using argc.
int &prepared(int &argc)
{
    test::prepareTestEnvironment();
    return argc;
}

} // namespace

BenchApplication::BenchApplication(int &argc, char **argv) : QApplication(prepared(argc), argv)
{
    test::isolateSettings();
}

int setting(const char *name, int fallback)
{
    const int value = qEnvironmentVariableIntValue(name);
    return value > 0 ? value : fallback;
}

DocumentWindow *openEditable(MainWindow &window, const QString &path)
{
    DocumentWindow *document = window.fileCommands()->documents()->loadDocumentFile(path);
    return document && !document->htmlEditor()->isBusy() && !document->htmlEditor()->loadFailed() ? document
                                                                                                 : nullptr;
}

std::unique_ptr<QWebEngineView> newBareView()
{
    auto view = std::make_unique<QWebEngineView>();
    view->resize(1000, 800);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get()))
        qWarning("a bare web view was never shown");
    return view;
}

double loadBare(QWebEngineView &view, const QUrl &url, int timeoutMs)
{
    QEventLoop loop;
    bool ok = false;
    bool finished = false;
    const auto connection = QObject::connect(&view, &QWebEngineView::loadFinished, &loop, [&](bool success) {
        ok = success;
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    view.load(url);
    // A quit before exec has no effect, so if the signal came during load() the loop would sit
    // until the time-out.
    if (!finished)
        loop.exec();
    const double ms = timer.nsecsElapsed() / 1e6;
    QObject::disconnect(connection);
    return finished && ok ? ms : -1;
}

QVariant runScript(QWebEnginePage *page, const QString &script, quint32 world, int timeoutMs)
{
    QEventLoop loop;
    QVariant result;
    bool answered = false;
    // The answer may come after the time-out, when the locals captured by reference are gone. The
    // guard is captured by value and turns null with the loop, so the callback tests it before
    // touching anything else.
    QPointer<QEventLoop> guard(&loop);
    page->runJavaScript(script, world, [&, guard](const QVariant &value) {
        if (!guard)
            return;
        result = value;
        answered = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!answered)
        loop.exec();
    return result;
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs) { return waitForEvents(done, timeoutMs); }

bool makeBareEditable(QWebEngineView &view)
{
    const QVariant done = runScript(view.page(), QStringLiteral(R"(
        (() => {
            document.body.contentEditable = 'true';
            let count = 0;
            document.addEventListener('input', () => { document.title = 'input ' + (++count); });
            document.title = 'input 0';
            return true;
        })())"));
    // The title reaches the view separately from the script's answer, so wait until it shows;
    // otherwise inputCount could still read the old one.
    return done.toBool() && waitUntil([&] { return view.title() == QLatin1String("input 0"); }, 10000);
}

int inputCount(const QWebEngineView &view)
{
    const QString title = view.title();
    return title.startsWith(QLatin1String("input ")) ? title.mid(6).toInt() : -1;
}

namespace {

// Looking up a pid that is not in the table gives these defaults, so an unknown parent does not
// count as an engine process.
struct ProcessInfo {
    qint64 parent = 0;
    // A process of the web engine: its zygotes, and what they forked (renderers, utilities),
    // which keep the zygote's command line.
    bool engine = false;
};

QHash<qint64, ProcessInfo> processes()
{
    QHash<qint64, ProcessInfo> all;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        const QByteArray line = stat.readAll();
        // The last parenthesis ends the name: "812 (a (b) c) S 640" leaves "S 640", which puts the
        // parent, 640, at index 1.
        const QList<QByteArray> after = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (after.size() < 2)
            continue;
        ProcessInfo info;
        info.parent = after.at(1).toLongLong();
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (command.open(QIODevice::ReadOnly))
            info.engine = command.readAll().contains("QtWebEngineProcess");
        all.insert(pid, info);
    }
    return all;
}

// The colon in the prefix keeps out lines such as Pss_Anon. The kernel gives kilobytes, so 2048 kB
// becomes 2. A process that has ended or cannot be read counts as 0.
double pssMegabytes(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : rollup.readAll().split('\n'))
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

double treeMegabytes(qint64 root, bool renderersOnly)
{
    const QHash<qint64, ProcessInfo> all = processes();
    QList<qint64> tree{root};
    // The list grows while it is walked, children after their parents, so it is read by index and
    // its size anew each turn; an append could invalidate an iterator.
    for (qsizetype i = 0; i < tree.size(); ++i)
        for (auto it = all.cbegin(); it != all.cend(); ++it)
            if (it->parent == tree.at(i))
                tree.append(it.key());
    double total = 0;
    // With an application 100, its zygote 110 and a renderer 120 forked from that, only 120 counts
    // as a renderer: 110 is an engine process, but its parent is not.
    for (const qint64 pid : std::as_const(tree))
        if (!renderersOnly || (all.value(pid).engine && all.value(all.value(pid).parent).engine))
            total += pssMegabytes(pid);
    return total;
}

} // namespace

double processTreeMegabytes(qint64 pid) { return treeMegabytes(pid, false); }

double rendererMegabytes(qint64 pid) { return treeMegabytes(pid, true); }

} // namespace tesmyr::bench
