// The program on the desktop: its command line, files dropped on its window, and what
// `make install` puts where desktops look for it.
#include "app/Application.h"
#include "app/CommandLine.h"
#include "app/CommandToolbar.h"
#include "app/MainWindow.h"
#include "components/HtmlEditor.h"
#include "components/SourceEditor.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"
#include "tools_panel/FileBrowser.h"
#include "tools_panel/FileList.h"
#include "tools_panel/ToolsPanel.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QDirIterator>
#include <QDropEvent>
#include <QFileInfo>
#include <QImage>
#include <QMdiArea>
#include <QMimeData>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

using namespace tesmyr;
using namespace tesmyr::test;

namespace {

using Action = CommandLine::Action;

// The words go into the body as they are, unescaped, and nowhere else, since the title is fixed. A
// test can therefore find its page again by searching the document's HTML for them.
QString page(const QString &words)
{
    return QStringLiteral("<html><head><title>T</title></head><body><p>%1</p></body></html>").arg(words);
}

// The outcome of one child process. An exitCode of -1 means it did not end in time or never
// started, -2 that it crashed, and anything else is its own exit code. A comparison with 0 or 2
// thus fails for both special cases.
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs `program` and waits for its end; a run that does not end is killed and reported.
Run runProcess(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment,
               int timeoutMs = 60000)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run run;
    // This also returns false when the program could not be started, so a missing executable takes
    // the same path as one that hangs. `out` then stays empty and exitCode keeps its -1.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        // kill() only asks for the end. Waiting again lets the process be gone before its QProcess
        // is destroyed and before the remaining error output is read.
        process.waitForFinished();
        run.err = "did not end: " + process.readAllStandardError();
        return run;
    }
    // exitCode() has a meaning only after a normal exit, so a crash is mapped to -2 instead of
    // being read as a code the program chose.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// The keys of a desktop entry's main group.
QHash<QString, QString> desktopEntry(const QString &path)
{
    // A file that cannot be opened gives an empty hash. Lookups then return empty strings, and it
    // is the caller's comparisons that fail.
    QHash<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    // Any line beginning with '[' switches this on or off, so keys of other groups, such as an
    // action with its own Name or Exec, cannot replace those of the main group. Within the group a
    // repeated key keeps its last value.
    bool inEntry = false;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        // Only the first '=' separates key and value: "Exec=a --x=y" gives the key "Exec" and the
        // value "a --x=y". Lines without '=' are skipped.
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith('['))
            inEntry = line == "[Desktop Entry]";
        else if (inEntry && line.contains('='))
            keys.insert(line.section('=', 0, 0).trimmed(), line.section('=', 1).trimmed());
    }
    return keys;
}

} // namespace

// Each data row gets a fresh temporary folder from init(), and cleanup() takes down window and
// folder after it. The window is not made in init(): tests that need one start it themselves,
// because how it starts is part of what they check. The others read argument lists directly or run
// the built program as a child process through runProcess().
class TestDesktop : public QObject
{
    Q_OBJECT
private:
    // Null until a test starts a window; registry() and openFiles() may be called only after that.
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString &name) const { return m_dir->filePath(name); }
    DocumentRegistry *registry() const { return m_window->registry(); }
    // Lists the open documents by rising window number, skipping numbers without a window. The
    // tests compare this with the order of opening. Numbers above 64 are not looked at, so a test
    // opening more documents would need a higher limit.
    QStringList openFiles() const
    {
        QStringList files;
        for (int number = 1; number <= 64; ++number)
            if (registry()->window(number))
                files << registry()->file(number);
        return files;
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // A failure here makes Qt Test skip the test function for this row, so no test runs with
        // an unusable folder.
        QVERIFY(m_dir->isValid());
    }
    void cleanup()
    {
        // The window goes first, while the files its documents were opened from still exist. Left
        // to the members' own destruction the order would be the reverse, as m_dir is declared
        // last.
        m_window.reset();
        m_dir.reset();
    }

    void readsTheCommandLine_data()
    {
        // As in a real start, the first argument is the program's name, which must not turn up
        // among the files.
        QTest::addColumn<QStringList>("arguments");
        // The action travels as an int, so the enum needs no registration as a meta type to be a
        // test column.
        QTest::addColumn<int>("action");
        QTest::addColumn<QStringList>("files");
        // The option named as unknown.
        QTest::addColumn<QString>("misused");

        const QString here = QDir::currentPath();
        QTest::newRow("no arguments") << QStringList{"tesmyr"} << int(Action::Start) << QStringList{} << "";
        QTest::newRow("one file") << QStringList{"tesmyr", "/data/site/index.html"} << int(Action::Start)
                                  << QStringList{"/data/site/index.html"} << "";
        QTest::newRow("several files, in order, relative ones from here")
            << QStringList{"tesmyr", "/data/b.html", "a.htm", "css/site.css"} << int(Action::Start)
            << QStringList{"/data/b.html", here + "/a.htm", here + "/css/site.css"} << "";
        // The URL is decoded on the way: "%20" becomes a space, giving "/data/my page.html".
        QTest::newRow("a file URL is its local path")
            << QStringList{"tesmyr", "file:///data/my%20page.html"} << int(Action::Start)
            << QStringList{"/data/my page.html"} << "";
        QTest::newRow("a lone dash is a name") << QStringList{"tesmyr", "-"} << int(Action::Start)
                                               << QStringList{here + "/-"} << "";
        // The "--" itself is dropped and ends the options. The "--help" after it is a file in the
        // current folder and no longer asks for help.
        QTest::newRow("after -- a name may begin with a dash")
            << QStringList{"tesmyr", "--", "-draft.html", "--help"} << int(Action::Start)
            << QStringList{here + "/-draft.html", here + "/--help"} << "";
        QTest::newRow("--help") << QStringList{"tesmyr", "--help"} << int(Action::Help) << QStringList{} << "";
        // Help wins wherever it stands, and the files on both sides of it are dropped.
        QTest::newRow("-h among files") << QStringList{"tesmyr", "a.html", "-h", "b.html"} << int(Action::Help)
                                        << QStringList{} << "";
        QTest::newRow("--version") << QStringList{"tesmyr", "--version"} << int(Action::Version) << QStringList{} << "";
        QTest::newRow("-v") << QStringList{"tesmyr", "-v"} << int(Action::Version) << QStringList{} << "";
        QTest::newRow("an unknown option") << QStringList{"tesmyr", "a.html", "--bogus"} << int(Action::Misused)
                                           << QStringList{} << "--bogus";
        // Only the first unknown option is named. Its value "fusion" must not be reported as a
        // file, so the list is empty for a misused line.
        QTest::newRow("a window-system option left in") << QStringList{"tesmyr", "-style", "fusion"}
                                                        << int(Action::Misused) << QStringList{} << "-style";
    }

    void readsTheCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        QFETCH(QStringList, files);
        QFETCH(QString, misused);
        const CommandLine line = CommandLine::parse(arguments);
        QCOMPARE(int(line.action), action);
        QCOMPARE(line.files, files);
        // Compares only whether there is an error at all, so a row that expects none also fails
        // when one is reported; the exact wording follows for the rows that expect one.
        QCOMPARE(line.error.isEmpty(), misused.isEmpty());
        if (!misused.isEmpty())
            QCOMPARE(line.errorText(), "tesmyr: unknown option '" + misused +
                                           "'\nTry 'tesmyr --help' for more information.\n");
    }

    // Before the application object exists, the window system's options are still in the
    // arguments: only the help and the version are answered there.
    void answersEarlyOnlyHelpAndVersion_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("action");
        // At this stage "offscreen" is the value of an option but looks just like a file name,
        // which is why the early reading must report no files at all.
        QTest::newRow("window-system options and files")
            << QStringList{"tesmyr", "-platform", "offscreen", "a.html"} << int(Action::Start);
        QTest::newRow("version after window-system options")
            << QStringList{"tesmyr", "-style", "fusion", "--version"} << int(Action::Version);
        QTest::newRow("help") << QStringList{"tesmyr", "--help"} << int(Action::Help);
        QTest::newRow("an unknown option waits for the full reading")
            << QStringList{"tesmyr", "--bogus"} << int(Action::Start);
    }

    void answersEarlyOnlyHelpAndVersion()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, action);
        const CommandLine line = CommandLine::parseEarly(arguments);
        QCOMPARE(int(line.action), action);
        QVERIFY(line.files.isEmpty());
    }

    // The program itself: --help and --version print and end without a display, so no
    // window was started; a misused option ends with the usual exit code.
    void answersWithoutAWindow_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // Taken from the same class the program uses, so the rows follow a change of wording by
        // themselves.
        const QString help = CommandLine().helpText();
        QTest::newRow("--help") << QStringList{"--help"} << 0 << help << "";
        QTest::newRow("-h after a file") << QStringList{"page.html", "-h"} << 0 << help << "";
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "Tesmyr " TESMYR_VERSION "\n" << "";
        QTest::newRow("-v") << QStringList{"-v"} << 0 << "Tesmyr " TESMYR_VERSION "\n" << "";
        QTest::newRow("--bogus") << QStringList{"--bogus"} << 2 << ""
                                 << "tesmyr: unknown option '--bogus'\nTry 'tesmyr --help' for more information.\n";
    }

    void answersWithoutAWindow()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        // The child gets the real environment minus both display variables, so it cannot reach the
        // desktop the tests may be running on.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove("DISPLAY");
        environment.remove("WAYLAND_DISPLAY");
        // Without a display the window system cannot start: a run that tried would fail. The
        // misused option is only found once the window system has taken its own options out.
        environment.insert("QT_QPA_PLATFORM", exitCode == 0 ? "xcb" : "offscreen");
        // The program's name is not in these arguments, unlike in the parsing tests, because
        // QProcess supplies it. If the run times out, the "did not end" text in `err` fails the
        // check below and appears in its message.
        const Run run = runProcess(TESMYR_BINARY, arguments, environment);
        // Nothing at all for an answer; a misused option comes after the window system's
        // own warnings.
        if (err.isEmpty())
            QCOMPARE(run.err, QByteArray());
        else
            QVERIFY2(QString::fromLocal8Bit(run.err).endsWith(err), run.err);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(QString::fromLocal8Bit(run.out), out);
        const QString help = CommandLine().helpText();
        // The output was compared with helpText() itself, which would also match if the help were
        // empty. This pins down two things it has to mention.
        QVERIFY(help.contains("--version") && help.contains("[FILE]..."));
    }

    // Each file named at the start opens as a document of its own after the first page; a
    // name that cannot be opened is said, and the others still open.
    void startsWithTheNamedFiles_data()
    {
        // Names are relative to the test's folder, which does not exist yet when the rows are
        // built; the test puts the path in front.
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("opened");
        // The name that could not be opened, and why.
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("reason");
        QTest::newRow("one") << QStringList{"one.html"} << QStringList{"one.html"} << "" << "";
        QTest::newRow("several, in order") << QStringList{"two.html", "one.html", "style.css"}
                                           << QStringList{"two.html", "one.html", "style.css"} << "" << "";
        QTest::newRow("a hidden file named on purpose") << QStringList{".hidden.html"}
                                                        << QStringList{".hidden.html"} << "" << "";
        QTest::newRow("a missing file among others")
            << QStringList{"one.html", "missing.html", "two.html"} << QStringList{"one.html", "two.html"}
            << "missing.html" << "The file does not exist.";
        // Nothing named here can be opened, so only the first page is expected.
        QTest::newRow("a folder") << QStringList{"folder"} << QStringList{} << "folder"
                                  << "It is a folder, not a file.";
    }

    void startsWithTheNamedFiles()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, opened);
        QFETCH(QString, refused);
        QFETCH(QString, reason);
        // Each page holds its own file name as its words, which lets the last check tell which
        // page the editor shows.
        for (const QString name : {"one.html", "two.html", ".hidden.html"})
            QVERIFY(writeFile(path(name), page(name).toUtf8()));
        QVERIFY(writeFile(path("style.css"), "p { color: red }"));
        QVERIFY(QDir(m_dir->path()).mkdir("folder"));

        StartOptions options;
        options.reopenRecovered = false;
        for (const QString &name : names)
            options.files << path(name);
        // The start runs inside the helper because a refusal is reported during it. The returned
        // text is empty when nothing was said, otherwise the title, a '|' and the message.
        const QString shown = answerMessage([&] { m_window = startProgram(options); });
        QCOMPARE(shown, refused.isEmpty() ? QString()
                                          : "Tesmyr|" + DocumentFiles::openErrorText(path(refused), reason));

        // With one.html, missing.html and two.html the list is New_Page_1.html, one.html,
        // two.html: the refused name leaves no gap and no empty document.
        QStringList expected{"New_Page_1.html"};
        for (const QString &name : opened)
            expected << path(name);
        QCOMPARE(openFiles(), expected);
        // The last one opened is the one being edited, showing its page.
        if (!opened.isEmpty() && opened.constLast().endsWith(".html")) {
            // Windows are numbered from 1 in order of opening, so the count is also the number of
            // the last one. The stylesheet row skips this, having no page to show.
            QCOMPARE(m_window->activeDocument(), registry()->window(registry()->count()));
            QVERIFY(m_window->activeDocument()->htmlEditor()->documentHtml().contains(opened.constLast()));
        }
    }

    // Files dropped anywhere on the main window, a page included, open as documents, in the
    // order they were dragged; what is not a local file is left alone.
    void opensDroppedFiles_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("the main window") << "window";
        QTest::newRow("a toolbar") << "toolbar";
        QTest::newRow("the document area") << "documents";
        QTest::newRow("a page in the visual editor") << "page";
        QTest::newRow("the source editor") << "source";
        QTest::newRow("the tools panel's file list") << "file list";
    }

    void opensDroppedFiles()
    {
        QFETCH(QString, target);
        QVERIFY(writeFile(path("one.html"), page("one").toUtf8()));
        QVERIFY(writeFile(path("two.html"), page("two").toUtf8()));
        m_window = startedMainWindow();
        DocumentWindow *document = m_window->activeDocument();
        QVERIFY(document);
        // Events are sent straight to a widget, so each entry must be the one that would receive a
        // real drop: the viewport for scroll areas, and for the page the view's focus proxy if it
        // has one, since that inner widget takes the input.
        const QHash<QString, QWidget *> targets = {
            {"window", m_window.get()},
            {"toolbar", m_window->toolbar2()},
            {"documents", m_window->mdiArea()->viewport()},
            {"page", document->htmlEditor()->view()->focusProxy() ? document->htmlEditor()->view()->focusProxy()
                                                                   : document->htmlEditor()->view()},
            {"source", qobject_cast<QAbstractScrollArea *>(document->sourceEditor()->view())->viewport()},
            {"file list", m_window->toolsPanel()->fileBrowser()->files()->viewport()},
        };
        // A target name missing from the table gives a null pointer, which the next check turns
        // into a failure instead of a crash.
        QWidget *on = targets.value(target);
        QVERIFY(on);

        // The events below keep only a pointer to this object, so it has to outlive them both.
        QMimeData data;
        // two.html comes before one.html so that sorting by name would be noticed, and the web
        // address stands between them to show that skipping it does not stop the files after it.
        data.setUrls({QUrl::fromLocalFile(path("two.html")), QUrl("https://example.com/page.html"),
                      QUrl::fromLocalFile(path("one.html"))});
        const QPoint at(on->width() / 2, on->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &enter);
        // Qt creates drag and drop events as not accepted, so acceptance here comes from a
        // handler.
        QVERIFY(enter.isAccepted());
        // The drag offers a move as well. The answer must be a copy, because a source told of a
        // move may delete the original files.
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(on, &drop);
        QVERIFY(drop.isAccepted());
        // Waits, as the documents need not be open yet when sendEvent() returns. Three are the
        // first page and the two local files.
        QTRY_COMPARE(registry()->count(), 3);
        QCOMPARE(openFiles(), (QStringList{"New_Page_1.html", path("two.html"), path("one.html")}));
        QCOMPARE(m_window->activeDocument(), registry()->window(3));
    }

    void leavesOtherDropsAlone_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QString>("text");
        QTest::newRow("a web address") << QList<QUrl>{QUrl("https://example.com/page.html")} << "";
        QTest::newRow("text") << QList<QUrl>{} << "some words";
    }

    void leavesOtherDropsAlone()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QString, text);
        m_window = startedMainWindow();
        QMimeData data;
        if (!urls.isEmpty())
            data.setUrls(urls);
        if (!text.isEmpty())
            data.setText(text);
        // The window and a child widget are both tried, since a drop on a child may be handled
        // elsewhere than one on the window itself.
        for (QWidget *on : {static_cast<QWidget *>(m_window.get()), static_cast<QWidget *>(m_window->toolbar2())}) {
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(on, &enter);
            QVERIFY(!enter.isAccepted());
            // A real drag would not drop after a refused enter. Sending the drop anyway checks
            // that it is refused on its own account too.
            QDropEvent drop(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(on, &drop);
            QVERIFY(!drop.isAccepted());
        }
        // An opening that happens after the drop returns would be missed by an immediate count, so
        // time is given for one to show.
        QTest::qWait(200);
        QCOMPARE(registry()->count(), 1);
    }

    // What `make install` installs, installed here into a folder of the test's own: the
    // program, a valid desktop entry that opens web pages with it, and its icon where the
    // icon theme looks for the entry's icon name.
    void installsForTheDesktop()
    {
        const QString prefix = m_dir->filePath("prefix");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // CMake puts DESTDIR in front of the prefix when installing, so a value inherited from a
        // packaging run would send the files outside the test's folder.
        environment.remove("DESTDIR");
        const Run install = runProcess(TESMYR_CMAKE, {"--install", TESMYR_BUILD_DIR, "--prefix", prefix}, environment);
        QVERIFY2(install.exitCode == 0, install.out + install.err);

        QStringList installed;
        // Hidden files are included so that a stray one shows up as well. The iterator gives no
        // fixed order, hence the sorting of both lists before they are compared.
        QDirIterator files(prefix, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext())
            installed << QDir(prefix).relativeFilePath(files.next());
        installed.sort();
        QStringList expected = {"bin/tesmyr", "share/applications/tesmyr.desktop",
                                "share/icons/hicolor/scalable/apps/tesmyr.svg",
                                // The spelling dictionaries, where the installed program looks.
                                "share/tesmyr/qtwebengine_dictionaries/de-DE.bdic",
                                "share/tesmyr/qtwebengine_dictionaries/en-GB.bdic",
                                "share/tesmyr/qtwebengine_dictionaries/en-US.bdic",
                                "share/tesmyr/qtwebengine_dictionaries/es-ES.bdic",
                                "share/tesmyr/qtwebengine_dictionaries/fr-FR.bdic"};
        const QList<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256};
        // Both %1 are replaced by the one arg() call, so 16 gives
        // "share/icons/hicolor/16x16/apps/tesmyr.png".
        for (int size : sizes)
            expected << QStringLiteral("share/icons/hicolor/%1x%1/apps/tesmyr.png").arg(size);
        expected.sort();
        // The match is exact: a newly installed file fails here until it is added to the list
        // above, just as a missing one does.
        QCOMPARE(installed, expected);

        // The installed program runs.
        const QString program = prefix + "/bin/tesmyr";
        QVERIFY(QFileInfo(program).isExecutable());
        // Running the copy in its new place finds what a list of files cannot, such as a library
        // it no longer locates. It would then print no version.
        const Run version = runProcess(program, {"--version"}, QProcessEnvironment::systemEnvironment());
        QCOMPARE(version.out, QByteArray("Tesmyr " TESMYR_VERSION "\n"));

        const QString desktopFile = prefix + "/share/applications/tesmyr.desktop";
        const Run validate = runProcess("desktop-file-validate", {desktopFile}, environment);
        // Output counts as failure even with exit code 0, so mere warnings are caught. The
        // validator has to be installed: if it cannot be started, the exit code is -1.
        QVERIFY2(validate.exitCode == 0 && validate.out.isEmpty(), validate.out + validate.err);
        const QHash<QString, QString> entry = desktopEntry(desktopFile);
        QCOMPARE(entry.value("Type"), QString("Application"));
        // %F stands for a list of files, so a desktop can hand several selected files to one start
        // of the program.
        QCOMPARE(entry.value("Exec"), QString("tesmyr %F"));
        // The first word of Exec, here "tesmyr", must be a program that was really installed under
        // bin.
        QVERIFY(QFileInfo::exists(prefix + "/bin/" + entry.value("Exec").section(' ', 0, 0)));
        // The list is usually closed with a ';', which would otherwise leave an empty last type.
        const QStringList types = entry.value("MimeType").split(';', Qt::SkipEmptyParts);
        QVERIFY(types.contains("text/html"));
        QVERIFY(types.contains("application/xhtml+xml"));
        QVERIFY(!entry.value("Name").isEmpty());

        const QString icons = prefix + "/share/icons/hicolor/";
        // A bare name without folder or ending, as the paths below add both for each size.
        const QString icon = entry.value("Icon");
        QImage drawing(icons + "scalable/apps/" + icon + ".svg");
        QVERIFY2(!drawing.isNull(), "the scalable icon is no picture");
        for (int size : sizes) {
            const QImage picture(icons + QStringLiteral("%1x%1/apps/").arg(size) + icon + ".png");
            // The picture's real size must match its folder, so an icon saved under the wrong size
            // is found. A file that cannot be read has size 0x0 and fails here too.
            QCOMPARE(picture.size(), QSize(size, size));
            // Without an alpha channel every pixel counts as opaque and the background could not
            // be clear.
            QVERIFY(picture.hasAlphaChannel());
            // Drawn, not empty: the corner is clear and the middle is not.
            QCOMPARE(qAlpha(picture.pixel(0, 0)), 0);
            // For size 16 this is the pixel at 8, 8. Any opacity above 0 is enough, so smoothed
            // edges do no harm.
            QVERIFY(qAlpha(picture.pixel(size / 2, size / 2)) > 0);
        }
    }
};

// The moc output is included after this because the Q_OBJECT class is defined in a .cpp file: the
// generated code needs the complete class above it.
TESMYR_TEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
