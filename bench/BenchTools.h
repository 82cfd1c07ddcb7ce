#pragma once

#include <QApplication>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWebEngineScript>
#include <functional>
#include <memory>

class QWebEnginePage;
class QWebEngineView;

namespace tesmyr {
class DocumentWindow;
class MainWindow;
} // namespace tesmyr

// What the benchmarks measure with: the baselines' bare web views, waiting, and the memory
// of a process with the processes it started.
namespace tesmyr::bench {

// The application of a benchmark, set up as the tests' are: the web engine prepared before it
// starts, the settings store a private one.
class BenchApplication : public QApplication
{
public:
    BenchApplication(int &argc, char **argv);
};

// The positive whole number the environment variable `name` holds, else `fallback`: shorter
// trial runs set BENCH_RUNS, BENCH_BYTES or BENCH_KEYS.
int setting(const char *name, int fallback);
// The size of the generated article page: 5 MB unless a trial run sets BENCH_BYTES.
inline int articleBytes() { return setting("BENCH_BYTES", 5 * 1024 * 1024); }

// Opens the file as the Open command does; null unless its page is editable when that returns.
DocumentWindow *openEditable(MainWindow &window, const QString &path);

// A plain web view of the engine, without our editing layer, shown at the editors' size.
std::unique_ptr<QWebEngineView> newBareView();

// Loads `url` into the view; the milliseconds until the engine says it finished, or a
// negative value when it failed or took longer than `timeoutMs`.
double loadBare(QWebEngineView &view, const QUrl &url, int timeoutMs = 180000);

// Runs a script in one of the page's worlds and waits for its result (invalid on time-out).
QVariant runScript(QWebEnginePage *page, const QString &script,
                   quint32 world = QWebEngineScript::MainWorld, int timeoutMs = 120000);

// Processes events until `done` holds or `timeoutMs` passed; whether it holds.
bool waitUntil(const std::function<bool()> &done, int timeoutMs);

// Makes a bare view's page editable as a whole and has every change of its content counted in
// the page's title, so the baseline learns when the engine handled a key without any layer of
// ours. inputCount() reads the count.
bool makeBareEditable(QWebEngineView &view);
int inputCount(const QWebEngineView &view);

// Proportional set sizes, in megabytes: of the process and every process below it (the web
// engine's zygotes, renderers, utility processes), and of only the renderers among those (the
// processes a zygote forked).
double processTreeMegabytes(qint64 pid);
double rendererMegabytes(qint64 pid);

} // namespace tesmyr::bench
