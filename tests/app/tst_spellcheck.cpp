/*
 * Drives spell checking from the choice of a language up to the toolbar button, the engine
 * profile's checker, the stored switch and the context menu's suggestions. Each test gets a new
 * main window that starts with no stored switch, and openPage() loads a temporary page.html into
 * it. The profile and the SpellCheck instance are shared by successive windows, so cleanup() must
 * reset the checker once the window is gone. Changes reach the engine with a delay, so tests
 * trigger the button and then poll the profile or the current language.
 */
#include "app/FileCommands.h"
#include "app/MainWindow.h"
#include "commands/SpellChecking.h"
#include "components/EditorProfile.h"
#include "components/HtmlEditor.h"
#include "components/SpellCheck.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QLocale>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEngineProfile>
#include <QWebEngineView>

using namespace tesmyr;
using namespace tesmyr::test;

class TestSpellCheck : public QObject
{
    Q_OBJECT
private:
    // Created by init() and dropped by cleanup(), but switchIsKeptBetweenRuns() also replaces it
    // midway. The helpers below therefore look things up through this member on each call and hold
    // no pointers of their own.
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<QTemporaryDir> m_dir;

    QAction *button() const { return m_window->toolbarButton("Toolbar2", "SpellCheck"); }
    HtmlEditor *activeEditor() const { return m_window->activeDocument()->htmlEditor(); }
    static QWebEngineProfile *profile() { return EditorProfile::instance(); }

    // Gives null when the file cannot be written or the document does not load, so callers check
    // the result before using it. A page that did load is waited for, because the tests type into
    // it or save it straight away. The file name is fixed: a second call in one test would
    // overwrite the first page.
    DocumentWindow *openPage(const QByteArray &bytes)
    {
        const QString file = m_dir->filePath(QStringLiteral("page.html"));
        if (!writeFile(file, bytes))
            return nullptr;
        DocumentWindow *window = m_window->fileCommands()->documents()->loadDocumentFile(file);
        if (window)
            window->htmlEditor()->waitUntilReady();
        return window;
    }

    // What the switch and the active page make of the checker, once the queued update ran.
    static void settle() { QTest::qWait(50); }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // The window takes the state of its button from the store when it starts, so the old value
        // has to be gone before startedMainWindow() runs.
        settingsStore().remove("Settings/DhtmlSpellCheck");
        settingsStore().sync();
        m_window = startedMainWindow();
        QVERIFY(m_window);
    }

    void cleanup()
    {
        // The window is missing if init() failed or a test stopped between dropping and recreating
        // it. It goes before the folder that holds its open page.
        if (m_window)
            m_window->close();
        m_window.reset();
        m_dir.reset();
        // The checker outlives the window; left on, it would break the next test that expects it
        // to be off at the start.
        SpellCheck::instance().apply({});
    }

    // An empty "chosen" means that checking is off. The rows fix the order of preference: the
    // exact language, then the user's own region of that language, then its main region, then
    // whichever region there is.
    void chooseLanguage_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("available");
        QTest::addColumn<QString>("chosen");
        const QStringList ours{"de-DE", "en-US"};
        QTest::newRow("page's exact language") << "de-DE" << "en_US" << ours << "de-DE";
        QTest::newRow("any case, underscore") << "EN_us" << "de_DE" << ours << "en-US";
        QTest::newRow("page's language in another region") << "en-GB" << "de_DE" << ours << "en-US";
        QTest::newRow("page's language without a region") << "de" << "en_US" << ours << "de-DE";
        // The encoding and the modifier of a locale name are ignored, so de_DE.UTF-8@euro counts
        // as de-DE.
        QTest::newRow("no lang: the locale") << "" << "de_DE.UTF-8@euro" << ours << "de-DE";
        QTest::newRow("blank lang: the locale") << "  " << "en_AU" << ours << "en-US";
        QTest::newRow("C locale counts as English") << "" << "C" << ours << "en-US";
        // The locale is consulted only when the page names no language. Here en-US is available
        // and matches the locale, yet a French page must not be checked as English.
        QTest::newRow("a page in a language we lack is off") << "fr" << "en_US" << ours << "";
        QTest::newRow("nonsense lang is off") << "-_-" << "en_US" << ours << "";
        QTest::newRow("a locale we lack is off") << "" << "fr_FR" << ours << "";
        QTest::newRow("no dictionaries at all") << "en" << "en_US" << QStringList() << "";
        const QStringList english{"en-AU", "en-GB", "en-US"};
        QTest::newRow("language only: the user's own region") << "en" << "en_GB.UTF-8" << english << "en-GB";
        QTest::newRow("language only: its main region") << "en" << "de_DE" << english << "en-US";
        // en-NZ is not available, so the language alone decides; the locale en_AU is English too
        // and its region is in the list, which ranks it above en-US.
        QTest::newRow("a region we lack: the user's own") << "en-NZ" << "en_AU" << english << "en-AU";
        QTest::newRow("no main region: any of the language") << "en" << "C" << QStringList{"en-AU", "en-GB"} << "en-AU";
    }

    void chooseLanguage()
    {
        QFETCH(QString, page);
        QFETCH(QString, locale);
        QFETCH(QStringList, available);
        QFETCH(QString, chosen);
        QCOMPARE(SpellCheck::chooseLanguage(page, locale, available), chosen);
    }

    // The build converted the Hunspell dictionaries, and they are where the engine reads them.
    void dictionaryIsBuilt()
    {
        // The comparison is exact and ordered, so adding or dropping a dictionary in the build
        // means changing this list as well.
        QCOMPARE(SpellCheck::languages(), (QStringList{"de-DE", "en-GB", "en-US", "es-ES", "fr-FR"}));
        // Qt WebEngine itself reads this variable to find its dictionaries, so the two must name
        // the same folder.
        QCOMPARE(SpellCheck::dictionaryFolder(), qEnvironmentVariable("QTWEBENGINE_DICTIONARIES_PATH"));
    }

    // The button switches the engine's checker and the stored setting, and shows its state.
    void switchTurnsTheCheckerOnAndOff()
    {
        QVERIFY(openPage("<html lang=\"en\"><body><p>Teh text</p></body></html>"));
        QVERIFY(button()->isEnabled());
        QVERIFY(!button()->isChecked());
        QVERIFY(!profile()->isSpellCheckEnabled());

        button()->trigger();
        settle();
        QVERIFY(button()->isCheckable());
        QVERIFY(button()->isChecked());
        QTRY_VERIFY(profile()->isSpellCheckEnabled());
        // The page says just "en", so the region comes from chooseLanguage(): en-US, unless the
        // system locale is another English region in the list, such as en_GB.
        QCOMPARE(profile()->spellCheckLanguages(), QStringList{"en-US"});
        QCOMPARE(settingsStore().value("Settings/DhtmlSpellCheck").toString(), QString("True"));

        button()->trigger();
        settle();
        QVERIFY(!button()->isChecked());
        QTRY_VERIFY(!profile()->isSpellCheckEnabled());
        // Switching off stores an explicit "False" and does not remove the key.
        QCOMPARE(settingsStore().value("Settings/DhtmlSpellCheck").toString(), QString("False"));
    }

    // The stored switch is on at the next start.
    void switchIsKeptBetweenRuns()
    {
        button()->trigger();
        m_window->close();
        m_window.reset();
        // The checker is still on from the first window. Without this reset the last check could
        // pass even if the new window ignored the stored switch.
        SpellCheck::instance().apply({});
        settingsStore().sync();
        m_window = startedMainWindow();
        QVERIFY(m_window);
        QVERIFY(button()->isChecked());
        QTRY_VERIFY(profile()->isSpellCheckEnabled());
    }

    void languageFollowsTheActivePage_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<QString>("language");
        QTest::newRow("British page") << QByteArray("<html lang=\"en-GB\"><body><p>colour</p></body></html>") << "en-GB";
        // The region depends on the locale of the machine running the test, so the expected value
        // is computed by the function that chooseLanguage() already covers with fixed inputs.
        QTest::newRow("English page, no region") << QByteArray("<html lang=\"en\"><body><p>color</p></body></html>")
                                                 << SpellCheck::chooseLanguage("en", QLocale::system().name(), SpellCheck::languages());
        QTest::newRow("French page") << QByteArray("<html lang=\"fr\"><body><p>Bonjour</p></body></html>") << "fr-FR";
        // There is no de-CH dictionary, so the page falls back to the German one that exists.
        QTest::newRow("Swiss German page") << QByteArray("<html lang=\"de-CH\"><body><p>Gruezi</p></body></html>") << "de-DE";
        QTest::newRow("no lang: the locale")
            << QByteArray("<html><body><p>words</p></body></html>")
            << SpellCheck::chooseLanguage({}, QLocale::system().name(), SpellCheck::languages());
        QTest::newRow("a language we lack: off") << QByteArray("<html lang=\"fi\"><body><p>Hyvää päivää</p></body></html>") << "";
        QTest::newRow("a made-up language: off") << QByteArray("<html lang=\"x-klingon\"><body><p>Qapla</p></body></html>") << "";
    }

    void languageFollowsTheActivePage()
    {
        QFETCH(QByteArray, page);
        QFETCH(QString, language);
        button()->trigger();
        QVERIFY(openPage(page));
        // The page opened after the switch: its language is read once it has loaded.
        QTRY_COMPARE(SpellCheck::instance().language(), language);
        // Compared without polling: once the language has changed, the profile must already agree
        // with it. An empty language means the checker is off although the button stays pressed.
        QCOMPARE(profile()->isSpellCheckEnabled(), !language.isEmpty());
        // The button stays as the user set it, whatever the dictionary.
        QVERIFY(button()->isChecked());
        // Back to the first (new, English-or-locale) page: the language follows the active one.
        m_window->loadNewDoc();
        // Both sides are evaluated again on each try, so the new page's lang is read afresh while
        // that page is still loading.
        QTRY_COMPARE(SpellCheck::instance().language(),
                     SpellCheck::chooseLanguage(activeEditor()->pageProperties().value("lang").toString(),
                                                QLocale::system().name(), SpellCheck::languages()));
    }

    // Underlines are the engine's; the page's markup is not touched, so a save writes back
    // every byte that was read.
    void checkingLeavesTheMarkupAlone()
    {
        // Mistakes sit in the title, in a paragraph and in an editable block, so markup left
        // behind by checking would show in the byte comparison below.
        const QByteArray original =
            "<!DOCTYPE html>\n<html lang=\"en\">\n<head><title>Speling</title></head>\n"
            "<body>\n<p>Thiss pargraph has misteaks.</p>\n<div contenteditable>Mor errrors</div>\n</body>\n</html>\n";
        DocumentWindow *window = openPage(original);
        QVERIFY(window);
        button()->trigger();
        QTRY_VERIFY(profile()->isSpellCheckEnabled());
        window->htmlEditor()->view()->setFocus();
        // Underlines leave nothing in the page to poll for, so a fixed wait gives the engine time
        // to draw them before the save.
        QTest::qWait(500);
        QVERIFY(m_window->fileCommands()->documents()->saveDocument(false));
        QCOMPARE(readFile(m_dir->filePath("page.html")), original);
    }

    // A right click on a misspelled word offers the engine's suggestions above the editor's
    // items; choosing one replaces the word in the page.
    void suggestionsInTheContextMenu()
    {
        // No margins and a large fixed-width font make the position of a word predictable, which
        // the right click further down relies on.
        DocumentWindow *window = openPage("<html lang=\"en\"><body style=\"margin:0\"><p style=\"margin:0;"
                                          "font-size:40px;font-family:monospace\">x</p></body></html>");
        QVERIFY(window);
        button()->trigger();
        QTRY_VERIFY(profile()->isSpellCheckEnabled());
        HtmlEditor *editor = window->htmlEditor();
        // The web view passes its input to an inner widget, its focus proxy. Synthetic mouse and
        // key events have to be sent to that widget to reach the page.
        QWidget *target = editor->view()->focusProxy();
        QVERIFY(target);
        // Typed as a user would: the engine checks a word once it is finished.
        editor->view()->setFocus();
        // The click puts the caret in the paragraph and End moves it behind the "x". The blank
        // typed after "wrold" finishes the word, so that it gets checked.
        QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(5, 20));
        QTest::keyClick(target, Qt::Key_End);
        QTest::keyClicks(target, " wrold ");
        QTRY_VERIFY(bodyOf(editor->documentHtml()).contains("wrold"));
        // A 40 px monospace character is about 24 px wide: "x wrold" puts the word's middle
        // at about 100 px.
        const QPoint onTheWord(100, 25);
        QStringList texts;
        QString chosen;
        QTimer poll;
        poll.setInterval(30);
        // An open menu may keep control inside its own event loop, so a timer handles it: timers
        // still fire there, while the statements after the click might have to wait.
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            texts.clear();
            for (QAction *action : menu->actions())
                texts << action->text();
            QAction *first = menu->actions().value(0);
            // "Cut" in first place means that the engine has no suggestions yet. The menu is then
            // closed and the loop below tries again.
            if (first && first->text() != "Cut" && first->isEnabled()) {
                chosen = first->text();
                // Making the entry active and pressing Return chooses it through the menu, as a
                // keyboard user would, and also closes the menu.
                menu->setActiveAction(first);
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                menu->close();
            }
        });
        poll.start();
        const QDeadlineTimer deadline(60000);
        // Suggestions appear only after the engine has checked the word, so the right click is
        // repeated for up to 60 seconds. Clearing texts first lets the next check tell this menu
        // from the previous one, and the click is not repeated until the popup has gone.
        while (chosen.isEmpty() && !deadline.hasExpired()) {
            texts.clear();
            QTest::mouseClick(target, Qt::RightButton, {}, onTheWord);
            QTRY_VERIFY(!texts.isEmpty());
            QTRY_VERIFY(!QApplication::activePopupWidget());
            if (chosen.isEmpty())
                QTest::qWait(300);
        }
        QVERIFY2(!chosen.isEmpty(), qPrintable(texts.join('|')));
        // The suggestions, a separator, then the editor's own items in their order.
        const qsizetype cut = texts.indexOf("Cut");
        // At least one suggestion and the separator must come before "Cut": {"world", "", "Cut"}
        // gives 2. A separator has an empty text, which the next comparisons use.
        QVERIFY2(cut >= 2, qPrintable(texts.join('|')));
        // "world" only has to be offered; the word put into the page is the first suggestion,
        // whichever that is.
        QVERIFY(texts.contains("world"));
        QCOMPARE(texts.at(cut - 1), QString());
        QCOMPARE(texts.mid(cut, 7), (QStringList{"Cut", "Copy", "Paste", "", "Select All", "", "Font..."}));
        QTRY_VERIFY2(bodyOf(editor->documentHtml()).contains("x " + chosen), qPrintable(editor->documentHtml()));
        QVERIFY(!editor->documentHtml().contains("wrold"));
    }
};

TESMYR_TEST_MAIN(TestSpellCheck)
#include "tst_spellcheck.moc"
