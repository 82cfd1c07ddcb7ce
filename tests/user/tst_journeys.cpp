#include "app/Application.h"
#include "app/MainWindow.h"
#include "components/HtmlEditor.h"
#include "components/SourceEditor.h"
#include "core/Settings.h"
#include "documents/Document.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"
#include "documents/RecoveryStore.h"
#include "tools_panel/ToolsPanel.h"
#include "support/RealInput.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>

#include <csignal>

using namespace tesmyr;
using namespace tesmyr::test;

namespace {

bool clickOn(QWidget *widget) { return widget && RealInput::click(widget, widget->rect().center()); }

// Clicks a line edit, replaces its text by typing, as a user does.
bool retype(QLineEdit *edit, const QString &text)
{
    return edit && clickOn(edit) && RealInput::key(QStringLiteral("ctrl+a")) && RealInput::type(text);
}

// Runs `open`, which shows a modal dialog and returns once it is closed; `drive` works the
// dialog from inside its loop, as the user would, and says whether it got through.
bool throughDialog(const std::function<void()> &open, const std::function<bool(QWidget *)> &drive)
{
    bool driven = false;
    bool done = false;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible())
            return;
        watch.stop();
        // Settles the dialog's own focus before the keys come.
        QTest::qWait(200);
        driven = drive(dialog);
        done = true;
    });
    watch.start();
    open();
    QDeadlineTimer deadline(20000);
    while (!done && !deadline.hasExpired())
        QTest::qWait(20);
    return driven;
}

// The file dialog takes the typed whole path and Enter.
bool typeFileName(QWidget *dialog, const QString &path)
{
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!qobject_cast<QFileDialog *>(dialog) || !edit)
        return false;
    return retype(edit, path) && RealInput::key(QStringLiteral("Return"));
}

QString filesUnder(const QString &folder)
{
    QString all;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        all += QString::fromUtf8(readFile(it.next()));
    return all;
}

const QRegularExpression boldWords(QStringLiteral("<(b|strong)>words</\\1>"));

} // namespace

// Whole pieces of work as a user does them, in a real window: the pointer and the keys go
// through the X server, and each journey ends in what the file on disk holds.
class TestJourneys : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> m_window;
    QTemporaryDir m_folder;

    QWidget *button(const QString &toolbar, const QString &key) const
    {
        return toolbarButtonWidget(m_window.get(), toolbar, key);
    }
    DocumentRegistry *registry() const { return m_window->registry(); }
    HtmlEditor *editor(int number) const { return registry()->window(number)->htmlEditor(); }
    QString body(int number) const { return bodyOf(editor(number)->documentHtml()); }

    void start()
    {
        m_window = startedWindowOnScreen(QRect(0, 0, 1400, 940));
        QVERIFY(m_window);
    }

    // The toolbar's New, waiting for the page to be ready for typing.
    int newPage()
    {
        const int before = registry()->count();
        if (!clickOn(button(QStringLiteral("Toolbar2"), QStringLiteral("New"))))
            return 0;
        if (!QTest::qWaitFor([&] { return registry()->count() == before + 1; }, 20000))
            return 0;
        const int number = registry()->currentDocument();
        return editor(number)->waitUntilReady() ? number : 0;
    }

private slots:
    void initTestCase()
    {
        const QString reason = RealInput::unavailableReason();
        if (!reason.isEmpty())
            QSKIP(qPrintable(reason));
        QVERIFY(m_folder.isValid());
    }

    void cleanup() { m_window.reset(); }

    // A new page typed, formatted from the toolbar, given a table from the dialog, looked at
    // as HTML, saved under a typed name, and opened again from that file.
    void newPageToFileAndBack()
    {
        start();
        const int page = newPage();
        QVERIFY(page);
        registry()->window(page)->showMaximized();
        QWidget *view = editor(page)->view();
        QVERIFY(RealInput::click(view, QPoint(60, 20)));
        QVERIFY(RealInput::type(QStringLiteral("Journey words")));
        QTRY_VERIFY(body(page).contains(QStringLiteral("Journey words")));
        QVERIFY(RealInput::key(QStringLiteral("ctrl+shift+Left")));
        QVERIFY(clickOn(button(QStringLiteral("Toolbar1"), QStringLiteral("Bold"))));
        QTRY_VERIFY2(body(page).contains(boldWords), qPrintable(body(page)));

        // The table goes after the text: the caret leaves the selection first.
        QVERIFY(RealInput::click(view, QPoint(view->width() - 40, 20)));
        QVERIFY(RealInput::key(QStringLiteral("End")));
        QVERIFY(throughDialog([&] { clickOn(button(QStringLiteral("Toolbar2"), QStringLiteral("Table"))); },
                              [](QWidget *dialog) {
                                  return dialog->objectName() == QLatin1String("InsertTableDlg")
                                         && retype(dialog->findChild<QLineEdit *>(QStringLiteral("Rows")), QStringLiteral("2"))
                                         && retype(dialog->findChild<QLineEdit *>(QStringLiteral("Cols")), QStringLiteral("3"))
                                         && clickOn(dialog->findChild<QAbstractButton *>(QStringLiteral("OkCmd")));
                              }));
        QTRY_COMPARE(body(page).count(QStringLiteral("<td")), 6);
        QVERIFY(body(page).contains(boldWords));

        // Through the source view and back, the page keeps its text and formats.
        QVERIFY(clickOn(button(QStringLiteral("Toolbar3"), QStringLiteral("HTML"))));
        SourceEditor *source = registry()->window(page)->sourceEditor();
        QTRY_VERIFY(source->isVisible());
        QVERIFY(source->text().contains(QStringLiteral("Journey")));
        QVERIFY(source->text().contains(QStringLiteral("<table")));
        QVERIFY(clickOn(button(QStringLiteral("Toolbar3"), QStringLiteral("Normal"))));
        QTRY_VERIFY(editor(page)->isVisible() && !source->isVisible());
        QVERIFY(editor(page)->waitUntilReady());
        QCOMPARE(body(page).count(QStringLiteral("<td")), 6);

        const QString file = m_folder.filePath(QStringLiteral("journey.html"));
        QVERIFY(throughDialog([&] { clickOn(button(QStringLiteral("Toolbar2"), QStringLiteral("Save"))); },
                              [&](QWidget *dialog) { return typeFileName(dialog, file); }));
        QTRY_VERIFY(QFile::exists(file));
        const QString saved = QString::fromUtf8(readFile(file));
        QVERIFY2(saved.contains(QStringLiteral("Journey ")) && saved.contains(boldWords), qPrintable(saved));
        QCOMPARE(saved.count(QStringLiteral("<td")), 6);
        QTRY_VERIFY(!registry()->document(page)->isModified());

        const int before = registry()->count();
        QVERIFY(throughDialog([&] { clickOn(button(QStringLiteral("Toolbar2"), QStringLiteral("Open"))); },
                              [&](QWidget *dialog) { return typeFileName(dialog, file); }));
        QTRY_COMPARE(registry()->count(), before + 1);
        const int opened = registry()->currentDocument();
        QCOMPARE(registry()->file(opened), file);
        QVERIFY(editor(opened)->waitUntilReady());
        const QString reopened = body(opened);
        QVERIFY2(reopened.contains(QStringLiteral("Journey ")) && reopened.contains(boldWords), qPrintable(reopened));
        QCOMPARE(reopened.count(QStringLiteral("<td")), 6);
    }

    // A page opened from the files tab, a paragraph's attribute changed in the tag properties
    // tab, saved from the toolbar: the file holds the new value.
    void attributeEditedInTheTagProperties()
    {
        const QString file = m_folder.filePath(QStringLiteral("attributes.html"));
        QVERIFY(writeFile(file, pageHtml(QStringLiteral("<p id=\"para\" title=\"old title\">Some text to click</p>"))
                                    .toUtf8()));
        // The files tab starts in the working folder.
        const QString working = QDir::currentPath();
        QDir::setCurrent(m_folder.path());
        const auto back = qScopeGuard([working] { QDir::setCurrent(working); });
        start();

        ToolsPanel *panel = m_window->toolsPanel();
        auto *files = panel->findChild<QListWidget *>(QStringLiteral("File1"));
        QVERIFY(files);
        QTRY_VERIFY(!files->findItems(QStringLiteral("attributes.html"), Qt::MatchExactly).isEmpty());
        QListWidgetItem *item = files->findItems(QStringLiteral("attributes.html"), Qt::MatchExactly).first();
        files->scrollToItem(item);
        const int before = registry()->count();
        QVERIFY(RealInput::doubleClick(files->viewport(), files->visualItemRect(item).center()));
        QTRY_COMPARE(registry()->count(), before + 1);
        const int page = registry()->currentDocument();
        QCOMPARE(registry()->file(page), file);
        QVERIFY(editor(page)->waitUntilReady());
        registry()->window(page)->showMaximized();
        QTest::qWait(200);

        QVERIFY(RealInput::click(editor(page)->view(), QPoint(30, 18)));
        QTabBar *tabs = panel->tabs()->tabBar();
        QVERIFY(RealInput::click(tabs, tabs->tabRect(1).center()));
        QTRY_COMPARE(panel->tabs()->currentIndex(), 1);
        auto *list = panel->findChild<QTreeWidget *>(QStringLiteral("lvProperties"));
        QVERIFY(list);
        QTRY_VERIFY(!list->findItems(QStringLiteral("title"), Qt::MatchExactly).isEmpty());
        QTreeWidgetItem *row = list->findItems(QStringLiteral("title"), Qt::MatchExactly).first();
        QVERIFY(RealInput::click(list->viewport(), list->visualItemRect(row).center()));
        auto *value = panel->findChild<QPlainTextEdit *>(QStringLiteral("txtProperty"));
        QVERIFY(value);
        QVERIFY(clickOn(value));
        QVERIFY(RealInput::key(QStringLiteral("ctrl+a")));
        QVERIFY(RealInput::type(QStringLiteral("new title")));
        QTRY_VERIFY(body(page).contains(QStringLiteral("title=\"new title\"")));

        QVERIFY(clickOn(button(QStringLiteral("Toolbar2"), QStringLiteral("Save"))));
        QTRY_VERIFY(readFile(file).contains("title=\"new title\""));
        const QString saved = QString::fromUtf8(readFile(file));
        QVERIFY2(saved.contains(QStringLiteral("id=\"para\"")) && saved.contains(QStringLiteral("Some text to click")),
                 qPrintable(saved));
    }

    // The program, killed while the user types, gives the typed text back at the next start,
    // and it can be saved from there.
    void recoveryAfterAKill()
    {
        // The program as built, in a process of its own, on this X server; it keeps its data
        // where this test keeps it, so the next start below finds what it left.
        QProcess program;
        program.setProgram(QStringLiteral(TESMYR_BINARY));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        program.setProcessEnvironment(environment);
        program.start();
        QVERIFY(program.waitForStarted(10000));
        const auto end = qScopeGuard([&program] {
            program.kill();
            program.waitForFinished(10000);
        });

        // A click in the first page, once it had time to be ready, gives it the keyboard.
        const QString window = RealInput::windowOf(program.processId(), QStringLiteral("Tesmyr"));
        QVERIFY2(!window.isEmpty(), "the program's window did not show");
        QTest::qWait(4000);
        QVERIFY(RealInput::clickInWindow(window, QPoint(400, 300)));
        QVERIFY(RealInput::type(QStringLiteral("Typed before the kill")));

        // Killed once the copy of the typed text is on disk.
        const QString data = qEnvironmentVariable("XDG_DATA_HOME");
        QTRY_VERIFY_WITH_TIMEOUT(filesUnder(data).contains(QStringLiteral("Typed before the kill")), 30000);
        QVERIFY(::kill(pid_t(program.processId()), SIGKILL) == 0);
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitStatus(), QProcess::CrashExit);

        // Started again, as the program starts, under its own name so it finds its data.
        const QString testName = QApplication::applicationName();
        QApplication::setApplicationName(Settings::applicationName());
        const auto restoreName = qScopeGuard([testName] { QApplication::setApplicationName(testName); });
        m_window = startProgram(StartOptions());
        QVERIFY(m_window);
        m_window->setGeometry(QRect(0, 0, 1400, 940));
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        int recovered = 0;
        for (Document *document : registry()->documents())
            if (editor(document->number())->waitUntilReady()
                && body(document->number()).contains(QStringLiteral("Typed before the kill")))
                recovered = document->number();
        QVERIFY2(recovered, "the typed text did not come back");
        QVERIFY(registry()->document(recovered)->isModified());

        registry()->activateTab(registry()->tabIndex(recovered));
        QTRY_COMPARE(registry()->currentDocument(), recovered);
        const QString file = m_folder.filePath(QStringLiteral("recovered.html"));
        QVERIFY(throughDialog([&] { clickOn(button(QStringLiteral("Toolbar2"), QStringLiteral("Save"))); },
                              [&](QWidget *dialog) { return typeFileName(dialog, file); }));
        QTRY_VERIFY(readFile(file).contains("Typed before the kill"));
    }
};

TESMYR_TEST_MAIN(TestJourneys)
#include "tst_journeys.moc"
