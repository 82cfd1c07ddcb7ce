// Keys given to a page that is behind: held, never lost, never reordered, and nothing else the
// view is given overtakes them. The page here is a stand-in that says how many keys it took.
#include "components/KeyPacer.h"
#include "support/TestMain.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

using namespace tesmyr;

namespace {

// The page's silence after which the counts are taken as out of step, short for the test.
constexpr int stallMs = 500;

// The widget the view's keys go to, writing down what reaches it: a press as its text, a
// release as '^', an input method's text in brackets, a mouse press as '@', a shortcut or a
// key without text (which may be one) as '!'.
class Receiver : public QWidget
{
public:
    using QWidget::QWidget;
    QString log;

protected:
    bool event(QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            log += static_cast<QKeyEvent *>(event)->text();
            return true;
        case QEvent::KeyRelease:
            log += QLatin1Char('^');
            return true;
        case QEvent::ShortcutOverride:
            // Every key press comes after one of these; only a shortcut's is written down.
            if (static_cast<QKeyEvent *>(event)->text().isEmpty() ||
                static_cast<QKeyEvent *>(event)->modifiers() & Qt::ControlModifier)
                log += QLatin1Char('!');
            return true;
        case QEvent::InputMethod:
            log += QLatin1Char('[') + static_cast<QInputMethodEvent *>(event)->commitString() + QLatin1Char(']');
            return true;
        case QEvent::MouseButtonPress:
            log += QLatin1Char('@');
            return true;
        default:
            return QWidget::event(event);
        }
    }
};

// "ab" as the log writes two keys typed one after the other.
QString typed(const QString &keys)
{
    QString log;
    for (const QChar c : keys)
        log += c + QStringLiteral("^");
    return log;
}

void commit(QWidget *to, const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(to, &event);
}

} // namespace

class TestKeyPacer : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<QWidget> m_view;
    Receiver *m_receiver = nullptr;
    std::unique_ptr<KeyPacer> m_pacer;

private slots:
    void init()
    {
        m_view = std::make_unique<QWidget>();
        m_receiver = new Receiver(m_view.get());
        m_view->setFocusProxy(m_receiver);
        m_pacer = std::make_unique<KeyPacer>(m_view.get(), nullptr, stallMs);
        m_pacer->start();
    }

    void cleanup()
    {
        m_pacer.reset();
        m_view.reset();
    }

    // The page gets a few keys ahead of what it took, and one more for each it takes, in the
    // order they were typed.
    void keysWaitForThePage()
    {
        const QString keys = QStringLiteral("abcdefghijkl");
        QTest::keyClicks(m_receiver, keys);
        const int window = KeyPacer::window;
        QCOMPARE(m_receiver->log, typed(keys.left(window)));
        QCOMPARE(m_pacer->heldKeys(), 2 * (keys.size() - window));
        m_pacer->pageTook(3);
        QCOMPARE(m_receiver->log, typed(keys.left(3 + window)));
        // A count that went back (an older state arriving late) gives nothing more.
        m_pacer->pageTook(2);
        QCOMPARE(m_receiver->log, typed(keys.left(3 + window)));
        m_pacer->pageTook(keys.size());
        QCOMPARE(m_receiver->log, typed(keys));
        QCOMPARE(m_pacer->heldKeys(), 0);
    }

    // Text an input method composed (a dead key's accent) goes in its place among the keys.
    void inputMethodTextKeepsItsPlace()
    {
        QTest::keyClicks(m_receiver, QStringLiteral("abcdef"));
        commit(m_receiver, QStringLiteral("é"));
        QTest::keyClicks(m_receiver, QStringLiteral("g"));
        m_pacer->pageTook(100);
        QCOMPARE(m_receiver->log, typed(QStringLiteral("abcdef")) + QStringLiteral("[é]") + typed(QStringLiteral("g")));
    }

    // What may run a command or move the caret comes only after the keys typed before it,
    // once the page took them: a shortcut, a click, and every request through drain().
    void nothingOvertakesAHeldKey_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("mark");
        QTest::newRow("shortcut") << "shortcut" << "!";
        QTest::newRow("key without text") << "arrow" << "!";
        QTest::newRow("click") << "click" << "@";
        QTest::newRow("request") << "request" << "";
    }
    void nothingOvertakesAHeldKey()
    {
        QFETCH(QString, what);
        QFETCH(QString, mark);
        const QString keys = QStringLiteral("abcdefgh");
        QTest::keyClicks(m_receiver, keys);
        QVERIFY(m_pacer->heldKeys() > 0);
        // The page takes keys as it gets them, a little later each time.
        QTimer page;
        qint64 taken = 0;
        connect(&page, &QTimer::timeout, this, [&] { m_pacer->pageTook(++taken); });
        page.start(20);
        if (what == QLatin1String("shortcut")) {
            QKeyEvent shortcut(QEvent::ShortcutOverride, Qt::Key_B, Qt::ControlModifier, QStringLiteral("\x02"));
            QCoreApplication::sendEvent(m_receiver, &shortcut);
        } else if (what == QLatin1String("arrow")) {
            QKeyEvent arrow(QEvent::ShortcutOverride, Qt::Key_Left, Qt::NoModifier);
            QCoreApplication::sendEvent(m_receiver, &arrow);
        } else if (what == QLatin1String("click")) {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(m_receiver, &press);
        } else {
            m_pacer->drain();
        }
        QCOMPARE(m_receiver->log, typed(keys) + mark);
        QCOMPARE(taken, qint64(keys.size()));
    }

    // A plain letter may be typed on while keys are held: it is held in turn.
    void aTextKeyDoesNotWait()
    {
        QTest::keyClicks(m_receiver, QStringLiteral("abcdefgh"));
        QKeyEvent letter(QEvent::ShortcutOverride, Qt::Key_I, Qt::NoModifier, QStringLiteral("i"));
        QCoreApplication::sendEvent(m_receiver, &letter);
        QCOMPARE(m_receiver->log, typed(QStringLiteral("abcdefgh").left(KeyPacer::window)));
    }

    // A page that counts no more (it went, or a key never reached its count) holds nothing up
    // for long, and a page gone gets every held key at once.
    void aSilentPageHoldsNothingForLong()
    {
        const QString keys = QStringLiteral("abcdefghijkl");
        QTest::keyClicks(m_receiver, keys);
        QTRY_COMPARE_WITH_TIMEOUT(m_receiver->log, typed(keys.left(2 * KeyPacer::window)), 10 * stallMs);
        m_pacer->stop();
        QCOMPARE(m_receiver->log, typed(QStringLiteral("abcdefghijkl")));
        // Not counting, nothing is held.
        QTest::keyClicks(m_receiver, QStringLiteral("mnopqrstu"));
        QCOMPARE(m_receiver->log, typed(QStringLiteral("abcdefghijklmnopqrstu")));
    }

    // Keys the page never counted hold up a request for a while, and then nothing more: the
    // next key is not held for them again.
    void uncountedKeysAreWaitedForOnce()
    {
        QTest::keyClicks(m_receiver, QStringLiteral("ab"));
        QCOMPARE(m_pacer->heldKeys(), 2);
        m_pacer->drain();
        QTest::keyClicks(m_receiver, QStringLiteral("c"));
        QCOMPARE(m_receiver->log, typed(QStringLiteral("abc")));
        QCOMPARE(m_pacer->heldKeys(), 0);
        QVERIFY(m_pacer->stalls() > 0);
    }
};

TESMYR_TEST_MAIN(TestKeyPacer)
#include "tst_keypacer.moc"
