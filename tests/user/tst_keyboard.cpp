#include "app/KeyStates.h"
#include "app/MainWindow.h"
#include "app/StatusBar.h"
#include "components/HtmlEditor.h"
#include "components/SourceEditor.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"
#include "documents/ViewSwitcher.h"
#include "support/RealInput.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QLabel>
#include <QProcess>
#include <QScopeGuard>

using namespace tesmyr;
using namespace tesmyr::test;

// The keyboard's indicators in the status bar, with keys pressed through the X server.
class TestKeyboard : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> m_window;

    bool shownActive(int panel) const { return m_window->statusBarPanels()->panel(panel)->isEnabled(); }
    DocumentWindow *document() const { return m_window->registry()->window(1); }

private slots:
    void initTestCase()
    {
        const QString reason = RealInput::unavailableReason();
        if (!reason.isEmpty())
            QSKIP(qPrintable(reason));
    }

    void cleanup() { m_window.reset(); }

    // A lock switched on before the program starts shows at once, without a key pressed in
    // the program; from there the indicators follow the keys.
    void lockKeys()
    {
        QVERIFY(RealInput::key(QStringLiteral("Caps_Lock")));
        m_window = startedWindowOnScreen(QRect(40, 40, 1000, 700));
        QVERIFY(m_window);
        const auto restore = qScopeGuard([] { RealInput::key(QStringLiteral("Caps_Lock")); });
        QVERIFY(shownActive(7));
        const bool num = m_window->keyStates()->numLock();
        QCOMPARE(shownActive(8), num);

        QVERIFY(RealInput::key(QStringLiteral("Caps_Lock")));
        QTRY_VERIFY(!shownActive(7));
        QVERIFY(RealInput::key(QStringLiteral("Num_Lock")));
        QTRY_COMPARE(shownActive(8), !num);
        QVERIFY(RealInput::key(QStringLiteral("Num_Lock")));
        QTRY_COMPARE(shownActive(8), num);
        QVERIFY(RealInput::key(QStringLiteral("Caps_Lock")));
        QTRY_VERIFY(shownActive(7));
    }

    // INS tells what typing does in the editor in use: the source view has an overwrite mode,
    // the visual editor has none, so Insert there leaves INS on and typing still inserts.
    void insertFollowsTheEditor()
    {
        m_window = startedWindowOnScreen(QRect(40, 40, 1000, 700));
        QVERIFY(m_window);
        QVERIFY(shownActive(6));
        HtmlEditor *visual = document()->htmlEditor();
        visual->setDocumentHtml(pageHtml(QStringLiteral("<p>abc</p>")));
        QVERIFY(visual->waitUntilReady());
        QVERIFY(RealInput::click(visual->view(), QPoint(12, 12)));
        QVERIFY(RealInput::key(QStringLiteral("Home")));
        QVERIFY(RealInput::key(QStringLiteral("Insert")));
        QVERIFY(RealInput::type(QStringLiteral("X")));
        QTRY_VERIFY(bodyOf(visual->documentHtml()).contains(QStringLiteral("Xabc")));
        QVERIFY(shownActive(6));

        m_window->views()->choose(ViewMode::Html);
        SourceEditor *source = document()->sourceEditor();
        QTRY_VERIFY(source->isVisible());
        source->setFocus();
        QVERIFY(RealInput::key(QStringLiteral("Insert")));
        QTRY_VERIFY(!shownActive(6));
        QVERIFY(!source->insertsText());
        // Back in the visual view typing inserts whatever the source view's mode is.
        m_window->views()->choose(ViewMode::Normal);
        QTRY_VERIFY(shownActive(6));
        m_window->views()->choose(ViewMode::Html);
        QTRY_VERIFY(!shownActive(6));
        source->setFocus();
        QVERIFY(RealInput::key(QStringLiteral("Insert")));
        QTRY_VERIFY(shownActive(6));
    }

    // A keyboard layout with dead keys: an accent and the letter after it type one accented
    // letter in the visual editor, between keys typed at full speed around them.
    void deadKeysTypeAccents()
    {
        const auto layout = [](const QStringList &arguments) {
            return QProcess::execute(QStringLiteral("setxkbmap"), arguments) == 0;
        };
        if (!layout({QStringLiteral("-layout"), QStringLiteral("us"), QStringLiteral("-variant"), QStringLiteral("intl")}))
            QSKIP("the X server's keyboard layout cannot be set");
        const auto restore = qScopeGuard([&] { layout({QStringLiteral("-layout"), QStringLiteral("us")}); });
        m_window = startedWindowOnScreen(QRect(40, 40, 1000, 700));
        QVERIFY(m_window);
        HtmlEditor *visual = document()->htmlEditor();
        visual->setDocumentHtml(pageHtml(QStringLiteral("<p>abc</p>")));
        QVERIFY(visual->waitUntilReady());
        QVERIFY(RealInput::click(visual->view(), QPoint(12, 12)));
        QVERIFY(RealInput::key(QStringLiteral("End")));
        for (const QString &key : QStringLiteral("x dead_acute e y dead_diaeresis u z dead_grave a").split(QLatin1Char(' ')))
            QVERIFY2(RealInput::key(key), qPrintable(key));
        QTRY_VERIFY2(bodyOf(visual->documentHtml()).contains(QStringLiteral("abcx\u00e9y\u00fcz\u00e0")),
                     qPrintable(bodyOf(visual->documentHtml())));
    }
};

TESMYR_TEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
