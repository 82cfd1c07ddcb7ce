#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

class QEvent;
class QKeyEvent;
class QWidget;

namespace tesmyr {

// Keeps the keys given to a web view no more than one ahead of its page. The engine queues
// whatever it is given; on a big page each key costs it a walk over the whole text, and a
// long run of keys typed faster than that leaves it busy with input for minutes, its garbage
// never collected until the process runs out of memory. Held keys go on in the order they
// came, none left out, with the input method's text typed among them; a shortcut, a click and
// every request to the page wait until the page has taken them, so nothing overtakes a key
// typed before it.
class KeyPacer : public QObject
{
    Q_OBJECT
public:
    // Keys given to the page and not yet taken by it, beyond which keys are held. One: the
    // engine serves input before anything else, so a page that always has a key waiting runs
    // neither our requests nor its own garbage collection; the next key comes after the page
    // said it took the last.
    static constexpr int window = 1;

    // How long the page may take no key before the counts are taken as out of step. Well
    // above what one key costs a big page on a busy machine (seconds): a key given on to a page
    // that is only slow keeps input waiting in it, which the engine serves before anything else.
    static constexpr int stallMs = 20000;

    explicit KeyPacer(QWidget *view, QObject *parent = nullptr, int stallMs = KeyPacer::stallMs);
    ~KeyPacer() override;

    // The page counts the key releases it has taken, from 0 at `start()`; holding starts with
    // it, and stops (every held key given on) at `stop()`, when no page counts.
    void start();
    void stop();
    // The page's count of key releases taken.
    void pageTook(qint64 releases);
    // Waits until the page has taken every held key, giving them on as it takes them (a key the
    // page never counted holds nothing up for long).
    void drain();

    int heldKeys() const { return int(m_held.size()); }
    // How often the page took no key for the stall time while keys waited: each time a key
    // given to it was never counted, or the page stopped answering.
    int stalls() const { return m_stalls; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Keys given on and not taken, as far as the counts tell.
    qint64 inFlight() const { return m_given - m_taken; }
    void follow();
    // The page took nothing for the stall time with keys given on or held: the counts are
    // taken as out of step and start again from equal.
    void fallOutOfStep();
    void release(int limit);
    void deliver(QEvent *event);
    // Whether a key press may run one of the window's shortcuts rather than type.
    static bool mayBeShortcut(const QKeyEvent *event);

    QWidget *m_view;
    // The widget that gets the view's keys (the engine's, replaced with its process).
    QPointer<QWidget> m_target;
    bool m_counting = false;
    bool m_delivering = false;
    bool m_draining = false;
    qint64 m_given = 0;
    qint64 m_taken = 0;
    int m_stalls = 0;
    // Key presses and releases and input method text, in the order they came.
    std::vector<std::unique_ptr<QEvent>> m_held;
    // Fires when the page took nothing for a while with keys held: the counts are then taken
    // as out of step and start again from equal.
    QTimer m_stall;
};

} // namespace tesmyr
