#include "app/KeyStates.h"

#include "app/StatusBar.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>

namespace tesmyr {

KeyStates::KeyStates(StatusBar *bar) : QObject(bar), m_bar(bar)
{
    QCoreApplication::instance()->installEventFilter(this);
    refresh();
}

std::optional<bool> KeyStates::ledState(const QString &name)
{
    const QDir leds(QStringLiteral("/sys/class/leds"));
    const QStringList entries = leds.entryList({QStringLiteral("*::") + name}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        QFile brightness(leds.filePath(entry + QStringLiteral("/brightness")));
        if (brightness.open(QIODevice::ReadOnly))
            return brightness.readAll().trimmed().toInt() > 0;
    }
    return std::nullopt;
}

void KeyStates::refresh()
{
    if (const auto caps = ledState(QStringLiteral("capslock")))
        m_caps = *caps;
    if (const auto num = ledState(QStringLiteral("numlock")))
        m_num = *num;
    show();
}

bool KeyStates::eventFilter(QObject *watched, QEvent *event)
{
    // A key press reaches the filter once for every widget it propagates through; the first
    // delivery counts, the others carry the same time stamp.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const auto stamp = std::make_pair(key->timestamp(), key->key());
        if (!key->isAutoRepeat() && stamp != m_lastPress) {
            m_lastPress = stamp;
            if (key->key() == Qt::Key_CapsLock)
                m_caps = !m_caps;
            else if (key->key() == Qt::Key_NumLock)
                m_num = !m_num;
            else if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier)
                m_insert = !m_insert;
            else
                return false;
            show();
        }
    }
    return false;
}

void KeyStates::show()
{
    m_bar->panel(6)->setEnabled(m_insert);
    m_bar->panel(7)->setEnabled(m_caps);
    m_bar->panel(8)->setEnabled(m_num);
}

} // namespace tesmyr
