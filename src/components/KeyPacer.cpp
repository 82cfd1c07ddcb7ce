#include "components/KeyPacer.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QWidget>

namespace tesmyr {

KeyPacer::KeyPacer(QWidget *view, QObject *parent, int stallMs) : QObject(parent), m_view(view)
{
    m_stall.setSingleShot(true);
    m_stall.setInterval(stallMs);
    connect(&m_stall, &QTimer::timeout, this, [this] {
        if (m_held.empty())
            return;
        fallOutOfStep();
        release(window);
        if (!m_held.empty())
            m_stall.start();
    });
    follow();
}

KeyPacer::~KeyPacer() = default;

void KeyPacer::follow()
{
    QWidget *target = m_view->focusProxy() ? m_view->focusProxy() : m_view;
    if (target == m_target)
        return;
    if (m_target)
        m_target->removeEventFilter(this);
    m_target = target;
    m_target->installEventFilter(this);
}

void KeyPacer::start()
{
    stop();
    follow();
    m_given = m_taken = 0;
    m_counting = true;
}

void KeyPacer::stop()
{
    m_counting = false;
    m_stall.stop();
    release(int(m_held.size()));
}

void KeyPacer::fallOutOfStep()
{
    ++m_stalls;
    m_given = m_taken;
}

void KeyPacer::pageTook(qint64 releases)
{
    if (!m_counting || releases <= m_taken)
        return;
    m_taken = releases;
    release(int(window - inFlight()));
    if (!m_held.empty())
        m_stall.start();
}

void KeyPacer::release(int limit)
{
    while (limit > 0 && !m_held.empty()) {
        std::unique_ptr<QEvent> event = std::move(m_held.front());
        m_held.erase(m_held.begin());
        if (event->type() == QEvent::KeyRelease)
            --limit;
        deliver(event.get());
    }
    // A press goes with its release: the page counts releases, and a key held down between
    // the two would repeat.
    while (!m_held.empty() && m_held.front()->type() == QEvent::KeyRelease) {
        std::unique_ptr<QEvent> event = std::move(m_held.front());
        m_held.erase(m_held.begin());
        deliver(event.get());
    }
}

void KeyPacer::deliver(QEvent *event)
{
    if (!m_target)
        return;
    m_delivering = true;
    QCoreApplication::sendEvent(m_target, event);
    m_delivering = false;
    if (m_counting && event->type() == QEvent::KeyRelease)
        ++m_given;
}

void KeyPacer::drain()
{
    if (m_held.empty() || m_draining)
        return;
    m_draining = true;
    // The held keys go on at the page's pace still: a page given them all at once would be
    // as far behind as without holding them.
    QEventLoop loop;
    QElapsedTimer idle;
    idle.start();
    qint64 taken = m_taken;
    while (m_counting && (!m_held.empty() || inFlight() > 0)) {
        loop.processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 50);
        if (m_taken != taken) {
            taken = m_taken;
            idle.restart();
        } else if (idle.elapsed() > m_stall.interval()) {
            // The next request must not wait for the same uncounted key again.
            fallOutOfStep();
            if (m_held.empty())
                break;
            release(window);
            idle.restart();
        }
    }
    m_draining = false;
}

bool KeyPacer::mayBeShortcut(const QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return true;
    const QString text = event->text();
    return text.isEmpty() || text.at(0).isNull() || !text.at(0).isPrint();
}

bool KeyPacer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_target || m_delivering || !m_counting)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (!m_held.empty() || (event->type() == QEvent::KeyPress && inFlight() >= window)) {
            m_held.emplace_back(event->clone());
            if (!m_stall.isActive())
                m_stall.start();
            return true;
        }
        if (event->type() == QEvent::KeyRelease)
            ++m_given;
        break;
    case QEvent::InputMethod:
        if (!m_held.empty()) {
            m_held.emplace_back(event->clone());
            return true;
        }
        break;
    case QEvent::ShortcutOverride:
        // Text keys are let on, to be held in turn; a key that may be a shortcut waits here
        // for the held ones, since the shortcut would run before the widget ever gets it.
        if (mayBeShortcut(static_cast<QKeyEvent *>(event)))
            drain();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::FocusOut:
        drain();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tesmyr
