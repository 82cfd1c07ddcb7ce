/*
 * Gives real mouse and keyboard input by starting the xdotool program, with a new process for each
 * step. The click, drag, key and typing methods build an argument list and pass it to run, which
 * keeps the event loop turning until the tool ends. Steps are joined with &&, so a failed one
 * stops those after it and the caller gets false. The window search starts a process of its own,
 * since it needs the tool's output and a time limit.
 */
#include "support/RealInput.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>

namespace tesmyr::test {

namespace {

// Time for the program to take in what the X server delivered before the next step.
constexpr int settleMs = 40;

// The screen position is worked out anew at each call, so a widget that moved between two steps is
// still met. With the widget's corner at (100, 50) on the screen, the point (5, 5) becomes
// "mousemove --sync 105 55".
QStringList pointer(QWidget *widget, QPoint at)
{
    const QPoint global = widget->mapToGlobal(at);
    return {QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(global.x()),
            QString::number(global.y())};
}

} // namespace

QString RealInput::unavailableReason()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QStringLiteral("not running under an X server (platform %1)").arg(QGuiApplication::platformName());
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return QStringLiteral("xdotool is not installed");
    return QString();
}

bool RealInput::run(const QStringList &arguments)
{
    // xdotool waits for the X server, and the program must go on handling events meanwhile.
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForStarted(5000))
        return false;
    while (tool.state() != QProcess::NotRunning)
        QTest::qWait(10);
    QTest::qWait(settleMs);
    // The exit code means nothing after a crash, so the way the tool ended is checked first.
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

QString RealInput::windowOf(qint64 processId, const QString &title, int timeoutMs)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--pid"), QString::number(processId), QStringLiteral("--name"), title});
    if (!search.waitForStarted(5000))
        return QString();
    QDeadlineTimer deadline(timeoutMs);
    while (search.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(20);
    // Still running here means the time ran out. The search is killed and waited for, so that the
    // QProcess is not destroyed with a live process.
    if (search.state() != QProcess::NotRunning) {
        search.kill();
        search.waitForFinished();
        return QString();
    }
    // The search can print several windows, one to a line; the first is taken. No output gives an
    // empty text, the same answer as a timeout.
    return QString::fromLatin1(search.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
}

bool RealInput::clickInWindow(const QString &window, QPoint at)
{
    return run({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("--window"), window,
                QString::number(at.x()), QString::number(at.y())})
           && run({QStringLiteral("click"), QStringLiteral("1")});
}

bool RealInput::moveTo(QWidget *widget, QPoint at) { return run(pointer(widget, at)); }

bool RealInput::key(const QString &keys) { return run({QStringLiteral("key"), keys}); }

bool RealInput::type(const QString &text)
{
    return run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

bool RealInput::click(QWidget *widget, QPoint at, int button)
{
    return run(pointer(widget, at)) && run({QStringLiteral("click"), QString::number(button)});
}

bool RealInput::doubleClick(QWidget *widget, QPoint at)
{
    // Both clicks come from one call of the tool, 80 ms apart. Two calls would put a process start
    // and the settling pause between them.
    return run(pointer(widget, at))
           && run({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                   QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
}

bool RealInput::drag(QWidget *widget, QPoint from, QPoint to, int steps)
{
    if (!run(pointer(widget, from)) || !run({QStringLiteral("mousedown"), QStringLiteral("1")}))
        return false;
    for (int i = 1; i <= steps; ++i) {
        // Counted from the start point each time, so rounding does not add up. From (0, 0) to
        // (100, 40) in 8 steps the first stop is (13, 5), and the last is exactly `to`.
        const QPoint step = from + (to - from) * i / steps;
        if (!run(pointer(widget, step)))
            return false;
    }
    return run({QStringLiteral("mouseup"), QStringLiteral("1")});
}

} // namespace tesmyr::test
