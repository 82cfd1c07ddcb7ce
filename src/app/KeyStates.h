#pragma once

#include <QObject>
#include <functional>
#include <optional>
#include <utility>

class QKeyEvent;

namespace tesmyr {

class StatusBar;

// Keeps the Insert, Caps Lock and Num Lock indicators of the status bar live. INS is what the
// active editor does with typed text. The lock states come from the keyboard's lights or the X
// server where the system shows them, and otherwise from the first lock state the program
// sees in a key event, following the lock keys' presses from there.
class KeyStates : public QObject
{
    Q_OBJECT
public:
    // `insertMode` answers whether typing in the active editor inserts (true without one).
    KeyStates(StatusBar *bar, std::function<bool()> insertMode);

    bool insert() const { return m_insert; }
    bool capsLock() const { return m_caps; }
    bool numLock() const { return m_num; }

    // Reads the insert mode and the lock lights again (the status bar's timer, a document
    // activated or a view shown call this).
    void refresh();

    // The state of a keyboard light named like "capslock", if the system shows one.
    static std::optional<bool> ledState(const QString &name);

    // The lock states carried by a key event, where the platform reports them: the state
    // before the event's own key takes effect.
    struct Locks { bool caps; bool num; };
    static std::optional<Locks> locksOf(const QKeyEvent *key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void readSystemLocks();
    void show();

    StatusBar *m_bar;
    std::function<bool()> m_insertMode;
    bool m_insert = true;
    bool m_caps = false;
    bool m_num = false;
    std::pair<quint64, int> m_lastPress{0, 0};
};

} // namespace tesmyr
