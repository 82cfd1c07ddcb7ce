#pragma once

#include <QPoint>
#include <QString>

class QWidget;

namespace tesmyr::test {

// Mouse and keyboard input through the X server, as a user's hand gives it: the events reach
// the program by the same way as a real mouse's, window manager and all. Only for programs
// run under an X server (the user-level tests run under Xvfb).
class RealInput
{
public:
    // Why real input cannot be given here; empty when it can.
    static QString unavailableReason();

    // Points are in the coordinates of `widget`.
    // Button 1 is the left, 3 the right one.
    static bool click(QWidget *widget, QPoint at, int button = 1);
    static bool doubleClick(QWidget *widget, QPoint at);
    // Press at `from`, move to `to` in `steps` even steps, release there.
    static bool drag(QWidget *widget, QPoint from, QPoint to, int steps = 8);
    // The X window of another program's process showing a title that contains `title`, as
    // soon as it is on screen; empty when none came within `timeoutMs`.
    static QString windowOf(qint64 processId, const QString &title, int timeoutMs = 60000);
    // A click at a point of such a window, in its coordinates.
    static bool clickInWindow(const QString &window, QPoint at);
    // Moves the pointer over the point (for hover), without a press.
    static bool moveTo(QWidget *widget, QPoint at);
    // Presses and releases keys named as the X server names them ("Caps_Lock", "ctrl+b"), in
    // whatever window has the keyboard.
    static bool key(const QString &keys);
    // Types text into whatever window has the keyboard.
    static bool type(const QString &text);

private:
    static bool run(const QStringList &arguments);
};

} // namespace tesmyr::test
