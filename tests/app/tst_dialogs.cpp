/*
 * Drives the about and options dialogs, the help display and the search for a system information
 * program through real widgets, and checks texts, sizes, result codes and message boxes. Actions
 * on shown dialogs, and calls that may report a problem, run inside captureMessages, which closes
 * a modal box from a timer so that the test is not left blocked by it. Functions ending in _data
 * fill the rows for the test of the same name. PATH, the application version and the program
 * setting are shared by the whole process, so init and cleanup put them back around each row.
 */
#include "support/TestMain.h"

#include "app/AboutDialog.h"
#include "app/HelpContents.h"
#include "app/OptionsDialog.h"
#include "core/Settings.h"
#include "app/SystemInfo.h"
#include "core/Twips.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>

using namespace tesmyr;

namespace {

// What a message box showed, copied out while it was still open. It is filled by position with a
// braced list, so the order of the fields must match the append in captureMessages.
struct CapturedMessage
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // Not owned; good only for comparing with a widget the test itself still holds.
    QWidget *parent = nullptr;
};

// Runs action and answers, with OK, every message box it puts up modally, recording each one.
QList<CapturedMessage> captureMessages(const std::function<void()> &action)
{
    QList<CapturedMessage> captured;
    QTimer poll;
    // A modal box runs its own event loop inside action, and that loop delivers these ticks, so a
    // box can be answered while action is still blocked in it. If action runs no event loop, no
    // tick arrives and the list stays empty.
    QObject::connect(&poll, &QTimer::timeout, [&captured] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Another kind of modal widget makes the cast null. Such a tick does nothing and the next
        // one looks again.
        if (!box || !box->isVisible())
            return;
        // Recorded before the click, since closing the box may also end its life.
        captured.append({box->windowTitle(), box->text(), box->icon(), box->standardButtons(),
                         box->parentWidget()});
        // A box without an OK button still has to be closed, or action would never return.
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
            ok->click();
        else
            box->done(0);
    });
    poll.start(5);
    action();
    poll.stop();
    return captured;
}

// Sends a key where a user's keystroke would go: the focused control, else the window.
void pressKey(QWidget *window, Qt::Key key)
{
    // focusWidget() names the child that would get the focus even when the window is not the
    // active one. A key that the child ignores travels up to its parents, so the dialog still sees
    // Escape.
    QWidget *target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, key);
}

// Returns false when the file can't be opened, when the write falls short, or when the permissions
// can't be set. The permissions are set explicitly, so the process's default mask does not decide
// whether the file is executable.
bool writeFile(const QString &path, const QByteArray &contents, QFile::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        return false;
    file.close();
    return file.setPermissions(permissions);
}

// A link to a program that exits at once: unlike a script, nothing reads the file after the
// start has returned, so the temporary folder may go while the tool still runs.
bool writeFakeTool(const QString &path)
{
    // This search reads PATH, so a test must make its fake tools before it points PATH at its own
    // folder.
    const QString exitAtOnce = QStandardPaths::findExecutable(QStringLiteral("true"));
    // The first argument is the target and the second the new link; an existing file at path makes
    // this fail.
    return !exitAtOnce.isEmpty() && QFile::link(exitAtOnce, path);
}

} // namespace

// QTest calls init() before and cleanup() after every test function, and for each row of those
// with data.
class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fixedFrames_data();
    void fixedFrames();

    void aboutShowsApplicationTitle();
    void aboutVersion_data();
    void aboutVersion();
    void aboutSeparatorIsEtched();
    void aboutKeysClose_data();
    void aboutKeysClose();
    void aboutSystemInfoButtonReportsUnavailable();

    void optionsPages();
    void optionsClosing_data();
    void optionsClosing();
    void optionsApplyShowsMessageAndStaysOpen();

    void helpContentsWithoutHelpFile();
    void helpContentsWithHelpFile_data();
    void helpContentsWithHelpFile();

    void systemInfoSettingWinsUnchecked();
    void systemInfoFindsToolOnPath();
    void systemInfoUnavailable_data();
    void systemInfoUnavailable();

private:
    QByteArray m_savedPath;
    QString m_savedVersion;
};

void TestDialogs::init()
{
    m_savedPath = qgetenv("PATH");
    m_savedVersion = QCoreApplication::applicationVersion();
    // With no program chosen, SystemInfo::findProgram() looks along PATH; a test that wants a
    // chosen one writes it itself.
    Setting::SystemInfoPath.write(QString());
}

// Runs also when a check has failed and left its test early, so tests need not restore anything
// themselves.
void TestDialogs::cleanup()
{
    qputenv("PATH", m_savedPath);
    QCoreApplication::setApplicationVersion(m_savedVersion);
    Setting::SystemInfoPath.write(QString());
}

using DialogFactory = std::function<QDialog *()>;
// Makes the function type known to the meta-type system, through which addColumn and QFETCH pass
// values.
Q_DECLARE_METATYPE(DialogFactory)

void TestDialogs::fixedFrames_data()
{
    QTest::addColumn<DialogFactory>("create");
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("caption");
    // A twip is 1/1440 of an inch. At 96 dots per inch a pixel is 15 twips, so 6075 by 4785 comes
    // to 405 by 319 pixels.
    QTest::addColumn<int>("widthTwips");
    QTest::addColumn<int>("heightTwips");

    // The lambda is wrapped explicitly because the row stores the type it is given, which must be
    // that of the column.
    QTest::newRow("about") << DialogFactory([] { return new AboutDialog; })
                           << "frmAbout" << "About Tesmyr" << 6075 << 4785;
    QTest::newRow("options") << DialogFactory([] { return new OptionsDialog; })
                             << "frmOptions" << "Options" << 9285 << 6540;
}

void TestDialogs::fixedFrames()
{
    QFETCH(DialogFactory, create);
    QFETCH(QString, objectName);
    QFETCH(QString, caption);
    QFETCH(int, widthTwips);
    QFETCH(int, heightTwips);

    // The factory hands over a dialog without a parent; the pointer deletes it even when a failed
    // check returns early.
    std::unique_ptr<QDialog> dialog(create());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

    QCOMPARE(dialog->objectName(), objectName);
    QCOMPARE(dialog->windowTitle(), caption);
    const QSize expected(Twips::toPixelsX(widthTwips, dialog.get()),
                         Twips::toPixelsY(heightTwips, dialog.get()));
    QCOMPARE(dialog->size(), expected);
    // Minimum and maximum both equal to the size leave the user nothing to resize.
    QCOMPARE(dialog->minimumSize(), expected);
    QCOMPARE(dialog->maximumSize(), expected);

    const Qt::WindowFlags flags = dialog->windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::MSWindowsFixedSizeDialogHint);
}

void TestDialogs::aboutShowsApplicationTitle()
{
    AboutDialog dialog;
    auto *title = dialog.findChild<QLabel *>(QStringLiteral("lblTitle"));
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("Vostrel Tesmyr"));

    auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("cmdOK"));
    auto *sysInfo = dialog.findChild<QPushButton *>(QStringLiteral("cmdSysInfo"));
    QVERIFY(ok && sysInfo);
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    // The ampersand marks the shortcut letter and is part of what text() returns.
    QCOMPARE(sysInfo->text(), QStringLiteral("&System Info..."));
}

void TestDialogs::aboutVersion_data()
{
    QTest::addColumn<QString>("applicationVersion");
    QTest::addColumn<QString>("label");

    QTest::newRow("as released") << "1.0.0" << "Version 1.0.0";
    QTest::newRow("unset") << "" << "Version 1.0.0";
    QTest::newRow("unreadable") << "beta" << "Version 1.0.0";
    QTest::newRow("two parts") << "2.3" << "Version 2.3.0";
    QTest::newRow("build number dropped") << "4.5.6.7" << "Version 4.5.6";
    QTest::newRow("multi-digit") << "10.20.300" << "Version 10.20.300";
}

void TestDialogs::aboutVersion()
{
    QFETCH(QString, applicationVersion);
    QFETCH(QString, label);

    // Must come before the dialog is made: the label is read without showing the dialog, so the
    // constructor has to have filled it in.
    QCoreApplication::setApplicationVersion(applicationVersion);
    AboutDialog dialog;
    auto *version = dialog.findChild<QLabel *>(QStringLiteral("lblVersion"));
    QVERIFY(version);
    QCOMPARE(version->text(), label);
}

void TestDialogs::aboutSeparatorIsEtched()
{
    AboutDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *line = dialog.findChild<QFrame *>(QStringLiteral("linSeparator"));
    QVERIFY(line);
    QVERIFY(line->width() > dialog.width() / 2);

    // Somewhere across the middle of the line a grey row must sit directly on a white one.
    const QImage image = line->grab().toImage();
    // Taken from the image, not the widget, because a grab on a scaled screen can have more pixels
    // than the widget has units.
    const int x = image.width() / 2;
    bool etched = false;
    // The bound y + 1 keeps the lookup of the row below inside the image: with 3 rows, y is 0 and
    // then 1. An empty image skips the loop and fails the check after it.
    for (int y = 0; y + 1 < image.height() && !etched; ++y)
        etched = image.pixelColor(x, y) == QColor(0x80, 0x80, 0x80) &&
                 image.pixelColor(x, y + 1) == QColor(Qt::white);
    QVERIFY2(etched, "no grey-over-white line in the separator");
}

void TestDialogs::aboutKeysClose_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");

    // Return is the key of the main block, Enter that of the keypad; Qt reports them as different
    // keys.
    QTest::newRow("Return") << int(Qt::Key_Return) << int(QDialog::Accepted);
    QTest::newRow("Enter") << int(Qt::Key_Enter) << int(QDialog::Accepted);
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(QDialog::Rejected);
}

void TestDialogs::aboutKeysClose()
{
    QFETCH(int, key);
    QFETCH(int, result);

    AboutDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // pressKey sends to the focused control, so the rows for Return and Enter depend on the focus
    // starting on OK and not on the other button.
    QCOMPARE(dialog.focusWidget(), dialog.findChild<QWidget *>(QStringLiteral("cmdOK")));

    const QList<CapturedMessage> messages =
        captureMessages([&] { pressKey(&dialog, Qt::Key(key)); });
    QVERIFY(messages.isEmpty());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), result);
}

void TestDialogs::aboutSystemInfoButtonReportsUnavailable()
{
    // A chosen path that does not exist makes the start fail whatever tools the machine has
    // installed.
    Setting::SystemInfoPath.write(QStringLiteral("/nonexistent/tesmyr-test/sysinfo"));
    AboutDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *sysInfo = dialog.findChild<QPushButton *>(QStringLiteral("cmdSysInfo"));
    QVERIFY(sysInfo);

    const QList<CapturedMessage> messages = captureMessages([&] { sysInfo->click(); });
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().text, QStringLiteral("System Information Is Unavailable At This Time"));
    QCOMPARE(messages.first().title, QStringLiteral("Tesmyr"));
    QCOMPARE(messages.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(messages.first().parent, &dialog);
    // Reporting the failure must not close the dialog under the message.
    QVERIFY(dialog.isVisible());
}

void TestDialogs::optionsPages()
{
    OptionsDialog dialog;
    const QList<QTabWidget *> tabWidgets = dialog.findChildren<QTabWidget *>();
    QCOMPARE(tabWidgets.size(), 1);
    QTabWidget *tabs = tabWidgets.first();
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("general Settings"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("options"));

    const QStringList frameTitles = {QStringLiteral("Frame1"), QStringLiteral("Frame2")};
    for (int i = 0; i < tabs->count(); ++i) {
        const QList<QGroupBox *> frames = tabs->widget(i)->findChildren<QGroupBox *>();
        QCOMPARE(frames.size(), 1);
        QCOMPARE(frames.first()->title(), frameTitles.at(i));
        // findChildren searches all levels, so any widget placed in a frame, however deep, fails
        // this check.
        QVERIFY(frames.first()->findChildren<QWidget *>().isEmpty());
    }

    QStringList buttons;
    // The scroll buttons of a tab bar are tool buttons, so asking for QPushButton leaves them out.
    // The comparison below also fixes the order of the buttons.
    for (const QPushButton *button : dialog.findChildren<QPushButton *>())
        buttons << button->text();
    QCOMPARE(buttons, QStringList({"OK", "Cancel", "&Apply"}));
}

// A row names either a button to click or, with the name left empty, a key to press; the 0 in the
// key column is then not used. OK and Return are expected to leave the dialog open, Cancel and
// Escape to close it.
void TestDialogs::optionsClosing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("staysOpen");

    QTest::newRow("OK button") << "cmdOK" << 0 << true;
    QTest::newRow("Return key") << "" << int(Qt::Key_Return) << true;
    QTest::newRow("Cancel button") << "cmdCancel" << 0 << false;
    QTest::newRow("Escape key") << "" << int(Qt::Key_Escape) << false;
}

void TestDialogs::optionsClosing()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(bool, staysOpen);

    OptionsDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    auto *target = button.isEmpty() ? nullptr : dialog.findChild<QPushButton *>(button);
    // A named button that is not found must stop the test here; otherwise the null target would
    // send key 0 instead of a click.
    QVERIFY(button.isEmpty() || target);
    const QList<CapturedMessage> messages = captureMessages([&] {
        if (target)
            QTest::mouseClick(target, Qt::LeftButton);
        else
            pressKey(&dialog, Qt::Key(key));
    });
    QVERIFY(messages.isEmpty());
    QCOMPARE(dialog.isVisible(), staysOpen);
    // Rejected is 0, the result a new dialog starts with, so this shows that nothing has accepted
    // the dialog while it stayed open.
    if (staysOpen)
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
}

void TestDialogs::optionsApplyShowsMessageAndStaysOpen()
{
    OptionsDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *apply = dialog.findChild<QPushButton *>(QStringLiteral("cmdApply"));
    QVERIFY(apply);

    const QList<CapturedMessage> messages =
        captureMessages([&] { QTest::mouseClick(apply, Qt::LeftButton); });
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().text,
             QStringLiteral("Apply Code goes here to set options w/o closing dialog!"));
    QCOMPARE(messages.first().title, QStringLiteral("Tesmyr"));
    QCOMPARE(messages.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(dialog.isVisible());
}

void TestDialogs::helpContentsWithoutHelpFile()
{
    QMainWindow owner;
    owner.setWindowTitle(QStringLiteral("Tesmyr"));
    // The call below gets this child, which has no title of its own, rather than the window. The
    // window owns it and deletes it.
    auto *focusHolder = new QWidget(&owner);
    owner.setCentralWidget(focusHolder);

    bool opened = false;
    const QList<CapturedMessage> messages = captureMessages([&] {
        // The function passed in stands in for the desktop's viewer, and its return value says
        // whether the file was opened. Here it only has to show that it was not called.
        HelpContents::show(focusHolder, QString(), [&opened](const QUrl &) {
            opened = true;
            return true;
        });
    });
    QVERIFY(!opened);
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().text,
             QStringLiteral("Unable to display Help Contents. There is no Help associated with "
                            "this project."));
    QCOMPARE(messages.first().title, QStringLiteral("Tesmyr"));
    QCOMPARE(messages.first().icon, QMessageBox::Information);
    QCOMPARE(messages.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

// In the last row the viewer would succeed, so the "not found" message can only come from a check
// made before the viewer is asked.
void TestDialogs::helpContentsWithHelpFile_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("openSucceeds");
    QTest::addColumn<bool>("expectOpenCall");
    QTest::addColumn<QString>("messagePart");

    QTest::newRow("opens") << true << true << true << QString();
    QTest::newRow("viewer fails") << true << false << true << "could not be opened";
    QTest::newRow("file missing") << false << true << false << "not found";
}

void TestDialogs::helpContentsWithHelpFile()
{
    QFETCH(bool, fileExists);
    QFETCH(bool, openSucceeds);
    QFETCH(bool, expectOpenCall);
    QFETCH(QString, messagePart);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The space in the name shows that the path survives the way into a URL and into the message.
    const QString helpFile = dir.filePath(QStringLiteral("tesmyr help.html"));
    if (fileExists)
        QVERIFY(writeFile(helpFile, "<html></html>", QFile::ReadOwner | QFile::WriteOwner));

    QWidget owner;
    owner.setWindowTitle(QStringLiteral("Tesmyr"));
    QList<QUrl> openedUrls;
    const QList<CapturedMessage> messages = captureMessages([&] {
        HelpContents::show(&owner, helpFile, [&](const QUrl &url) {
            openedUrls.append(url);
            return openSucceeds;
        });
    });

    // Comparing the whole list also catches a second call of the viewer.
    if (expectOpenCall)
        QCOMPARE(openedUrls, QList<QUrl>({QUrl::fromLocalFile(helpFile)}));
    else
        QVERIFY(openedUrls.isEmpty());

    if (messagePart.isEmpty()) {
        QVERIFY(messages.isEmpty());
    } else {
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages.first().title, QStringLiteral("Tesmyr"));
        QVERIFY2(messages.first().text.contains(messagePart), qPrintable(messages.first().text));
        // The message shows the path in the platform's own form, so the expected text is converted
        // the same way.
        QVERIFY2(messages.first().text.contains(QDir::toNativeSeparators(helpFile)),
                 qPrintable(messages.first().text));
        QCOMPARE(messages.first().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
}

// The setting is handed back as written, without a look at whether the file exists, and it takes
// precedence over a tool that could be found on PATH.
void TestDialogs::systemInfoSettingWinsUnchecked()
{
    QTemporaryDir tools;
    QVERIFY(tools.isValid());
    QVERIFY(writeFakeTool(tools.filePath(SystemInfo::knownTools().first())));
    qputenv("PATH", QFile::encodeName(tools.path()));

    const QString chosen = QStringLiteral("/nonexistent/tesmyr-test/my sysinfo");
    Setting::SystemInfoPath.write(chosen);
    QCOMPARE(SystemInfo::findProgram(), chosen);

    // The chosen program fails to start; a tool on PATH must not be tried in its place.
    QStringList shown;
    QVERIFY(!SystemInfo::launch([&shown](const QString &text) { shown << text; }));
    // The list has one entry, so the text must be shown exactly once.
    QCOMPARE(shown, QStringList(SystemInfo::unavailableText()));
}

void TestDialogs::systemInfoFindsToolOnPath()
{
    const QStringList &known = SystemInfo::knownTools();
    // The names at positions 0, 1 and 2 are used below.
    QVERIFY(known.size() >= 3);

    QTemporaryDir early;
    QTemporaryDir late;
    QVERIFY(early.isValid() && late.isValid());
    // Not executable, so not a candidate even though it is the most preferred name.
    QVERIFY(writeFile(early.filePath(known.at(0)), "#!/bin/sh\n",
                      QFile::ReadOwner | QFile::WriteOwner));
    // A less preferred tool in the earlier folder loses to a more preferred one further on.
    QVERIFY(writeFakeTool(early.filePath(known.at(2))));
    QVERIFY(writeFakeTool(late.filePath(known.at(1))));
    // The order matters. The early folder holds name 0, not executable, and name 2; the late one
    // holds name 1. The expected answer is name 1, so each name is looked for along the whole PATH
    // before the next name is tried.
    qputenv("PATH", QFile::encodeName(early.path() + QLatin1Char(':') + late.path()));

    QCOMPARE(SystemInfo::findProgram(), late.filePath(known.at(1)));

    QStringList shown;
    // The link leads to a real program, so the start itself is tested and not only the search.
    QVERIFY(SystemInfo::launch([&shown](const QString &text) { shown << text; }));
    QVERIFY(shown.isEmpty());
}

// The setting column is also the expected result of findProgram(): empty when nothing was chosen
// and nothing known is on PATH, otherwise the chosen path itself.
void TestDialogs::systemInfoUnavailable_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("toolName");

    QTest::newRow("nothing on PATH") << QString() << QString();
    // The program exists and can be run, but its name is not among the known tools.
    QTest::newRow("only unknown programs on PATH") << QString() << "top";
    QTest::newRow("chosen program missing") << "/nonexistent/tesmyr-test/sysinfo" << QString();
}

void TestDialogs::systemInfoUnavailable()
{
    QFETCH(QString, setting);
    QFETCH(QString, toolName);

    QTemporaryDir tools;
    QVERIFY(tools.isValid());
    if (!toolName.isEmpty())
        QVERIFY(writeFakeTool(tools.filePath(toolName)));
    // Replaces PATH as a whole, so tools installed on the machine can't be found and change the
    // outcome.
    qputenv("PATH", QFile::encodeName(tools.path()));
    Setting::SystemInfoPath.write(setting);

    QCOMPARE(SystemInfo::findProgram(), setting);
    QStringList shown;
    QVERIFY(!SystemInfo::launch([&shown](const QString &text) { shown << text; }));
    // Spelled out here rather than taken from unavailableText(), so a change of the wording is
    // noticed.
    QCOMPARE(shown, QStringList(QStringLiteral("System Information Is Unavailable At This Time")));
}

// The class is declared in a source file, not a header, so the code that moc generates for it is
// included below, after the full declaration it needs.
TESMYR_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
