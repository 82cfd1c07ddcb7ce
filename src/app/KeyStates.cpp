#include "app/KeyStates.h"

#include "app/StatusBar.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>

#include <xcb/xcb.h>

namespace tesmyr {

namespace {

// The X server's modifier bits for the two locks (the usual mapping: Num Lock on Mod2).
constexpr quint32 capsMask = XCB_MOD_MASK_LOCK;
constexpr quint32 numMask = XCB_MOD_MASK_2;

xcb_connection_t *xConnection()
{
    if (auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        return x11->connection();
    return nullptr;
}

// The server's current modifier state, locks included, whatever window has the keyboard.
std::optional<quint32> serverModifiers()
{
    xcb_connection_t *connection = xConnection();
    if (!connection)
        return std::nullopt;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return std::nullopt;
    xcb_query_pointer_reply_t *reply =
        xcb_query_pointer_reply(connection, xcb_query_pointer(connection, screen->root), nullptr);
    if (!reply)
        return std::nullopt;
    const quint32 mask = reply->mask;
    free(reply);
    return mask;
}

} // namespace

KeyStates::KeyStates(StatusBar *bar, std::function<bool()> insertMode)
    : QObject(bar), m_bar(bar), m_insertMode(std::move(insertMode))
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

std::optional<KeyStates::Locks> KeyStates::locksOf(const QKeyEvent *key)
{
    // Only the X platform puts the server's modifier state into its key events.
    if (!xConnection())
        return std::nullopt;
    const quint32 state = key->nativeModifiers();
    return Locks{bool(state & capsMask), bool(state & numMask)};
}

void KeyStates::readSystemLocks()
{
    const auto caps = ledState(QStringLiteral("capslock"));
    const auto num = ledState(QStringLiteral("numlock"));
    const auto server = (caps && num) ? std::nullopt : serverModifiers();
    if (caps)
        m_caps = *caps;
    else if (server)
        m_caps = *server & capsMask;
    if (num)
        m_num = *num;
    else if (server)
        m_num = *server & numMask;
}

void KeyStates::refresh()
{
    readSystemLocks();
    m_insert = m_insertMode ? m_insertMode() : true;
    show();
}

bool KeyStates::eventFilter(QObject *watched, QEvent *event)
{
    // A key press reaches the filter once for every widget it propagates through; the first
    // delivery counts, the others carry the same time stamp.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const auto stamp = std::make_pair(key->timestamp(), key->key());
    if (key->isAutoRepeat() || stamp == m_lastPress)
        return false;
    m_lastPress = stamp;
    // The event's state is the one before this key acts; a lock key's own press flips it.
    if (const auto locks = locksOf(key)) {
        m_caps = locks->caps != (key->key() == Qt::Key_CapsLock);
        m_num = locks->num != (key->key() == Qt::Key_NumLock);
    } else if (key->key() == Qt::Key_CapsLock) {
        m_caps = !m_caps;
    } else if (key->key() == Qt::Key_NumLock) {
        m_num = !m_num;
    }
    if (key->key() == Qt::Key_Insert) {
        // The editor switches its mode when the key reaches it, after this filter.
        QTimer::singleShot(0, this, [this] {
            m_insert = m_insertMode ? m_insertMode() : true;
            show();
        });
    }
    show();
    return false;
}

void KeyStates::show()
{
    m_bar->panel(6)->setEnabled(m_insert);
    m_bar->panel(7)->setEnabled(m_caps);
    m_bar->panel(8)->setEnabled(m_num);
}

} // namespace tesmyr
