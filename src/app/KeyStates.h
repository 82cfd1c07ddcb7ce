#pragma once

#include <QObject>
#include <optional>
#include <utility>

namespace tesmyr {

class StatusBar;

// Keeps the Insert, Caps Lock and Num Lock indicators of the status bar live. The lock states
// come from the keyboard's lights where the system shows them, and otherwise follow the
// presses of the lock keys seen by the program.
class KeyStates : public QObject
{
    Q_OBJECT
public:
    explicit KeyStates(StatusBar *bar);

    bool insert() const { return m_insert; }
    bool capsLock() const { return m_caps; }
    bool numLock() const { return m_num; }

    // Reads the lock lights again (the status bar's timer calls this).
    void refresh();

    // The state of a keyboard light named like "capslock", if the system shows one.
    static std::optional<bool> ledState(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void show();

    StatusBar *m_bar;
    bool m_insert = true;
    bool m_caps = false;
    bool m_num = false;
    std::pair<quint64, int> m_lastPress{0, 0};
};

} // namespace tesmyr
