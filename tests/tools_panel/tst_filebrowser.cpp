/*
 * Checks the file browser of the tools panel in two settings: on its own, for filters, folders and
 * drives, and inside a started main window, for opening files by mouse and keyboard. Before each
 * test init clears the settings and fills a temporary folder with small files. A test then calls
 * showFixture or startOnFixture to point a browser at that folder, and cleanup takes everything
 * down again. Where a message box may come up, a timer answers it, because the box would otherwise
 * hold up the test.
 */
#include "app/MainWindow.h"
#include "components/HtmlEditor.h"
#include "core/Settings.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"
#include "tools_panel/FileBrowser.h"
#include "tools_panel/FileList.h"
#include "tools_panel/ToolsPanel.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

using namespace tesmyr;
using namespace tesmyr::test;

namespace {

// The tests choose filters by position in this list: 0 for web pages and style sheets, 1 for text,
// 2 for every file. Semicolons separate the masks of one filter.
const QStringList filterPatterns = {
    QStringLiteral("*.htm;*.html;*.shtml;*.shtm;*.stm;*.asp;*.aspx;*.css"),
    QStringLiteral("*.txt"),
    QStringLiteral("*.*"),
};

// The names come in the order of the rows, so comparing with an expected list checks the sorting
// too.
QStringList listed(const FileList *list)
{
    QStringList names;
    for (int row = 0; row < list->count(); ++row)
        names << list->item(row)->text();
    return names;
}

} // namespace

// Qt Test runs all tests on one object of this class, so the members would carry over from one
// test to the next if cleanup did not reset them.
class TestFileBrowser : public QObject
{
    Q_OBJECT
private:
    // Declared before the browser and the window, so it is destroyed after them should the object
    // go without a cleanup.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FileBrowser> m_browser;
    std::unique_ptr<MainWindow> m_window;

    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Usable only after showFixture, as the browser is null until then. Tests on the whole window
    // reach their list through m_window instead.
    FileList *files() const { return m_browser->files(); }
    QLineEdit *filterText() const { return m_browser->filter()->lineEdit(); }

    // A file browser on the fixture folder, with the filter list as the load fills it.
    void showFixture()
    {
        m_browser = std::make_unique<FileBrowser>();
        m_browser->resize(300, 600);
        m_browser->addFilterPatterns(filterPatterns);
        QVERIFY(m_browser->setFolder(m_dir->path()));
    }

    // Double-clicks a listed file of the panel's file list.
    void doubleClick(const QString &name)
    {
        FileList *list = m_window->toolsPanel()->fileBrowser()->files();
        const QList<QListWidgetItem *> items = list->findItems(name, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        // The click goes to a point of the viewport, so the item must first be scrolled into view;
        // a row below the visible part would lie outside it.
        list->scrollToItem(items.constFirst());
        // A double-click begins with a click, as from a mouse.
        const QPoint at = list->visualItemRect(items.constFirst()).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    void startOnFixture()
    {
        m_window = startedMainWindow();
        m_window->resize(1000, 700);
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // Filter 2 lists every file, so a test can pick any visible name of the fixture.
        m_window->toolsPanel()->fileBrowser()->filter()->setCurrentIndex(2);
        QVERIFY(m_window->toolsPanel()->fileBrowser()->setFolder(m_dir->path()));
    }

    HtmlEditor *activeEditor() const { return m_window->activeDocument()->htmlEditor(); }

private slots:
    void init()
    {
        // Comes before any browser or window is made, so settings stored by an earlier test cannot
        // reach this one.
        settingsStore().clear();
        m_dir = std::make_unique<QTemporaryDir>();
        // The names cover upper case, a missing extension, two dots, a hidden file and a
        // subfolder. Thirteen files lie in the top folder, and twelve of them are not hidden.
        for (const char *name : {"index.htm", "page.html", "Shouting.HTML", "inc.shtml", "old.stm", "app.asp",
                                 "app.aspx", "site.css", "notes.txt", "README", "photo.png", "archive.tar.gz",
                                 ".hidden.html", "sub/inner.txt", "sub/deep.css"}) {
            // writeFile creates no folders, so sub has to exist before its files are written.
            QDir().mkpath(QFileInfo(path(name)).path());
            QVERIFY(writeFile(path(name), "<html><body><p>fixture</p></body></html>"));
        }
    }

    void cleanup()
    {
        // What shows the folder goes before the folder itself. A test fills one of the two
        // pointers or none, and resetting an empty one does nothing.
        m_browser.reset();
        m_window.reset();
        m_dir.reset();
    }

    // Each filter of the list shows its own files of the folder, in name order; hidden files
    // and folders never show.
    void filterShowsItsFiles_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QStringList>("expected");
        // Shouting.HTML passes the mask *.html and stands between page.html and site.css, so
        // letter case counts neither for matching nor for sorting.
        QTest::newRow("web pages and style sheets (the first, chosen at start)")
            << 0
            << QStringList{"app.asp", "app.aspx", "inc.shtml", "index.htm", "old.stm", "page.html",
                           "Shouting.HTML", "site.css"};
        QTest::newRow("text") << 1 << QStringList{"notes.txt"};
        // README fits *.* although it has no dot. The twelve names are those of the top folder
        // without .hidden.html.
        QTest::newRow("every file, with and without an extension")
            << 2
            << QStringList{"app.asp", "app.aspx", "archive.tar.gz", "inc.shtml", "index.htm", "notes.txt",
                           "old.stm", "page.html", "photo.png", "README", "Shouting.HTML", "site.css"};
    }

    void filterShowsItsFiles()
    {
        QFETCH(int, filter);
        QFETCH(QStringList, expected);
        showFixture();
        // Checked before a filter is chosen: the first pattern must already be in force, since
        // choosing index 0 again changes nothing in the box.
        QCOMPARE(files()->pattern(), filterPatterns.at(0));
        m_browser->filter()->setCurrentIndex(filter);
        QCOMPARE(files()->pattern(), filterPatterns.at(filter));
        QCOMPARE(listed(files()), expected);
    }

    void patternMatching_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("any file takes a name without a dot") << "*.*" << "Makefile" << true;
        QTest::newRow("extension, other letter case") << "*.html" << "INDEX.HTML" << true;
        QTest::newRow("one of several masks") << "*.htm;*.css" << "a.css" << true;
        // The blank before the semicolon and the one after it must be trimmed, or the second mask
        // would be " *.css" and miss a.css.
        QTest::newRow("blanks around masks") << "*.txt ; *.css" << "a.css" << true;
        // The start of a.html would fit *.htm, so a match on only part of the name is not enough.
        QTest::newRow("a mask is the whole name") << "*.htm" << "a.html" << false;
        QTest::newRow("question mark is one character") << "?.txt" << "ab.txt" << false;
        // The dot and the extension may both be absent, and the letter case differs as well.
        QTest::newRow("name with any extension or none") << "readme.*" << "README" << true;
        // Splitting the pattern leaves only empty masks, and these must not be taken for a mask
        // that fits everything.
        QTest::newRow("empty masks match nothing") << ";;" << "a" << false;
    }

    void patternMatching()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        QCOMPARE(FileList::matches(pattern, name), matches);
    }

    // Typing into the filter box filters at each keystroke, without a pick from the list.
    void typedPatternFilters()
    {
        showFixture();
        filterText()->clear();
        QTest::keyClick(filterText(), Qt::Key_Asterisk);
        // A lone asterisk fits all the files that are not hidden, which are twelve.
        QCOMPARE(files()->count(), 12);
        QTest::keyClicks(filterText(), ".css");
        QCOMPARE(filterText()->text(), QString("*.css"));
        QCOMPARE(listed(files()), QStringList{"site.css"});
        // Two steps back turn *.css into *.c, which fits no file of the fixture.
        QTest::keyClick(filterText(), Qt::Key_Backspace);
        QTest::keyClick(filterText(), Qt::Key_Backspace);
        QCOMPARE(listed(files()), QStringList());
        // The typed text stays a filter: the list is not added to.
        QTest::keyClicks(filterText(), "ss");
        // By default an editable QComboBox adds the typed text to its list on Enter, so the count
        // of 3 shows that this one does not.
        QTest::keyClick(filterText(), Qt::Key_Return);
        QCOMPARE(m_browser->filter()->count(), 3);
        QCOMPARE(listed(files()), QStringList{"site.css"});
    }

    // A typed plain name picks that file; a typed folder does not move the lists.
    void typedNamesAndFolders()
    {
        showFixture();
        m_browser->filter()->setCurrentIndex(2);
        filterText()->clear();
        // Without a wildcard the text is taken as a name: the pattern stays at *.* and the file is
        // selected in the list.
        QTest::keyClicks(filterText(), "notes.txt");
        QCOMPARE(files()->pattern(), filterPatterns.at(2));
        QCOMPARE(files()->selectedName(), QString("notes.txt"));

        filterText()->clear();
        // Only the mask after the slash takes effect. The list stays in the fixture folder and
        // shows site.css, not the deep.css inside sub.
        QTest::keyClicks(filterText(), "sub/*.css");
        QCOMPARE(files()->folder(), QDir::cleanPath(m_dir->path()));
        QCOMPARE(m_browser->folder(), files()->folder());
        QCOMPARE(listed(files()), QStringList{"site.css"});

        filterText()->clear();
        // The folder does not exist, so the mask is not used either: *.txt would have brought up
        // notes.txt, but the earlier result stays.
        QTest::keyClicks(filterText(), "nowhere/*.txt");
        QCOMPARE(listed(files()), QStringList{"site.css"});
    }

    // Choosing a folder in the folder list moves the file list there.
    void fileListFollowsTheFolderList()
    {
        showFixture();
        m_browser->filter()->setCurrentIndex(2);
        auto *model = qobject_cast<QFileSystemModel *>(m_browser->folders()->model());
        QVERIFY(model);
        const QModelIndex sub = model->index(path("sub"));
        QVERIFY(sub.isValid());
        // Changing the current index is enough to move the file list; no click or key is needed.
        m_browser->folders()->setCurrentIndex(sub);
        QCOMPARE(m_browser->folder(), QDir::cleanPath(path("sub")));
        QCOMPARE(files()->folder(), m_browser->folder());
        // The outer brackets keep the comma between the two names from splitting the macro's
        // arguments.
        QCOMPARE(listed(files()), (QStringList{"deep.css", "inner.txt"}));
        // The folder list shows where the lists are.
        QVERIFY(m_browser->setFolder(m_dir->path()));
        QCOMPARE(model->filePath(m_browser->folders()->currentIndex()), QDir::cleanPath(m_dir->path()));
    }

    void drivesRootFirst_data()
    {
        QTest::addColumn<QStringList>("mounted");
        QTest::addColumn<QStringList>("expected");
        // The root moves to the front and the others are sorted, so /boot comes before /home
        // although it was listed after it.
        QTest::newRow("root listed late") << QStringList{"/home", "/boot", "/"} << QStringList{"/", "/boot", "/home"};
        QTest::newRow("listed twice") << QStringList{"/", "/mnt/a", "/"} << QStringList{"/", "/mnt/a"};
    }

    void drivesRootFirst()
    {
        QFETCH(QStringList, mounted);
        QFETCH(QStringList, expected);
        QCOMPARE(FileBrowser::orderedDrives(mounted), expected);
    }

    // The drive list lists the mounted file systems, the root first, and shows the one the
    // lists are on.
    void driveListShowsTheMounts()
    {
        showFixture();
        QComboBox *drives = m_browser->drives();
        QVERIFY(drives->count() >= 1);
        QCOMPARE(drives->itemData(0).toString(), QString("/"));
        // The temporary folder can lie on a file system of its own, so the mount is looked up and
        // not taken to be the root.
        const QString mount = QStorageInfo(m_dir->path()).rootPath();
        QVERIFY(drives->findData(mount) >= 0);
        QCOMPARE(drives->currentData().toString(), m_browser->drive());
        // Compared as canonical paths, since a symbolic link on the way to the temporary folder
        // would make the plain ones differ.
        QVERIFY(QDir(m_browser->folder()).canonicalPath().startsWith(QDir(m_browser->drive()).canonicalPath()));
    }

    // A drive that cannot be read changes nothing and says nothing.
    void driveNotReady()
    {
        showFixture();
        QComboBox *drives = m_browser->drives();
        const QString drive = m_browser->drive();
        const QStringList before = listed(files());
        // Added by hand, because the real list holds mounted file systems and a path that does not
        // exist is needed here.
        drives->addItem("/no-such-drive", "/no-such-drive");
        // QComboBox sends activated only for a choice by the user, so the test emits it itself.
        // The 100 ms give a late box time to open, so an empty text means that none came.
        const QString message = answerMessage([&] { emit drives->activated(drives->count() - 1); }, QMessageBox::Ok, 100);
        QCOMPARE(message, QString());
        QCOMPARE(m_browser->drive(), drive);
        QCOMPARE(m_browser->folder(), QDir::cleanPath(m_dir->path()));
        QCOMPARE(listed(files()), before);
        QCOMPARE(drives->currentData().toString(), drive);
    }

    // Choosing a drive shows its top, or the folder last shown on it; its folder tree starts
    // at its top, even for a drive mounted inside the one shown before.
    void drivesKeepTheirFolders()
    {
        showFixture();
        QComboBox *drives = m_browser->drives();
        const QString before = m_browser->drive();
        const QString mounted = path("sub");
        // The folder sub stands in for a drive mounted inside the first one, so no real mount is
        // needed.
        drives->addItem(mounted, mounted);
        emit drives->activated(drives->count() - 1);
        QCOMPARE(m_browser->drive(), mounted);
        QCOMPARE(drives->currentData().toString(), mounted);
        QCOMPARE(m_browser->folder(), mounted);
        // The first filter is still chosen, so inner.txt in the same folder is not listed.
        QCOMPARE(listed(files()), QStringList{"deep.css"});
        auto *model = qobject_cast<QFileSystemModel *>(m_browser->folders()->model());
        QCOMPARE(model->filePath(m_browser->folders()->rootIndex()), mounted);

        // Going back must lead to the fixture folder, which was shown last on that drive, and not
        // to the drive's top.
        emit drives->activated(drives->findData(before));
        QCOMPARE(m_browser->drive(), before);
        QCOMPARE(m_browser->folder(), QDir::cleanPath(m_dir->path()));

        QVERIFY(QDir().mkpath(path("sub/deeper")));
        emit drives->activated(drives->findData(mounted));
        QVERIFY(m_browser->setFolder(path("sub/deeper")));
        // sub/deeper lies below both drives by its path. The one being shown must stay chosen, or
        // the folder would be remembered for the wrong drive.
        QCOMPARE(m_browser->drive(), mounted);
        // Leaves the drive and returns, so that the folder can only come from what was remembered
        // for it.
        emit drives->activated(drives->findData(before));
        emit drives->activated(drives->findData(mounted));
        QCOMPARE(m_browser->folder(), path("sub/deeper"));
    }

    void pathsAreJoinedWithOneSlash_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        // The root already ends in a slash, so adding another would give //page.html.
        QTest::newRow("the root") << "/" << "/page.html";
        QTest::newRow("a folder") << "/srv/www" << "/srv/www/page.html";
    }

    void pathsAreJoinedWithOneSlash()
    {
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        QCOMPARE(FileBrowser::joinPath(folder, "page.html"), expected);
    }

    // A double-click opens the file as the open dialog's choice is opened, then sets up the
    // editor.
    void doubleClickOpensTheFile()
    {
        // A text of its own sets this page apart from the other files, which all hold the same
        // one.
        QVERIFY(writeFile(path("page.html"), "<html><body><p>Double-clicked</p></body></html>"));
        startOnFixture();
        doubleClick("page.html");
        // One window is there from the start, so the opened file becomes number 2.
        QCOMPARE(m_window->registry()->count(), 2);
        QCOMPARE(m_window->registry()->file(2), QDir::cleanPath(m_dir->path()) + "/page.html");
        QCOMPARE(m_window->activeDocument(), m_window->registry()->window(2));
        QVERIFY(activeEditor()->documentHtml().contains("Double-clicked"));
        // Polled, because the editor may be set up only after the double-click has returned.
        QTRY_VERIFY(activeEditor()->queryCommandValue("MultipleSelection").toBool());
        // Null means that no wait cursor was left behind once the file was open.
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // From the keyboard: the file chosen with the arrows opens with Enter.
    void enterOpensTheCurrentFile()
    {
        QVERIFY(writeFile(path("page.html"), "<html><body><p>By keys</p></body></html>"));
        startOnFixture();
        FileList *list = m_window->toolsPanel()->fileBrowser()->files();
        list->setFocus();
        // value(0) gives null when the name is not listed, and the check that follows stops the
        // test before the key is sent.
        list->setCurrentItem(list->findItems("page.html", Qt::MatchExactly).value(0));
        QVERIFY(list->currentItem());
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(m_window->registry()->count(), 2);
        QVERIFY(activeEditor()->documentHtml().contains("By keys"));
    }

    // A file deleted after the list was filled opens nothing and says nothing, as a name
    // that is no file in the open dialog; the editor is still set up.
    void doubleClickOfADeletedFile()
    {
        startOnFixture();
        // Switched off first, so that finding it on at the end proves that the editor was set up
        // after the failed opening.
        QVERIFY(activeEditor()->pageExecCommand("MultipleSelection", false, false));
        QTRY_VERIFY(!activeEditor()->queryCommandValue("MultipleSelection").toBool());
        QVERIFY(QFile::remove(path("page.html")));
        const QString message = answerMessage([&] { doubleClick("page.html"); }, QMessageBox::Ok, 200);
        QCOMPARE(message, QString());
        // Still only the window from the start: no empty one was opened for the missing file.
        QCOMPARE(m_window->registry()->count(), 1);
        QTRY_VERIFY(activeEditor()->queryCommandValue("MultipleSelection").toBool());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // A file that cannot be read gets the open path's own message, shown with the normal
    // pointer, and no window.
    void doubleClickOfAnUnreadableFile()
    {
        // The length is given because the data contains zero bytes, and a plain C string would end
        // at the first of them.
        QVERIFY(writeFile(path("image.html"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)));
        startOnFixture();
        QVERIFY(m_window->toolsPanel()->fileBrowser()->setFolder(m_dir->path()));
        QString text;
        // Starts with a shape that the final check does not accept, so the test passes only if the
        // timer really saw a box.
        Qt::CursorShape pointer = Qt::BlankCursor;
        QTimer timer;
        // answerMessage gives back only the text. The pointer's shape must be read while the box
        // is open, so this test has a timer of its own.
        connect(&timer, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            text = box->windowTitle() + "|" + box->text();
            // Without an override cursor the normal pointer is showing, which is noted as the
            // arrow.
            pointer = QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
            box->accept();
        });
        timer.start(20);
        doubleClick("image.html");
        QTRY_VERIFY(!text.isEmpty());
        const QString file = QDir::cleanPath(m_dir->path()) + "/image.html";
        // The title and the wording around the reason come from the program's own functions, so
        // only the reason itself is spelled out here.
        QCOMPARE(text, Settings::applicationTitle() + "|"
                           + DocumentFiles::openErrorText(file, "It holds binary data, not text."));
        QCOMPARE(pointer, Qt::ArrowCursor);
        QCOMPARE(m_window->registry()->count(), 1);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }
};

TESMYR_TEST_MAIN(TestFileBrowser)
#include "tst_filebrowser.moc"
