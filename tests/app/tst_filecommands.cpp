#include "app/Application.h"
#include "app/CommandToolbar.h"
#include "app/FileCommands.h"
#include "app/MainMenu.h"
#include "app/MainWindow.h"
#include "app/PagePropertiesDialog.h"
#include "components/ElementHandle.h"
#include "components/HtmlEditor.h"
#include "components/SourceEditor.h"
#include "core/Settings.h"
#include "documents/DocumentRegistry.h"
#include "documents/Document.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentWindow.h"
#include "documents/RecoveryKeeper.h"
#include "documents/RecoveryStore.h"
#include "documents/TextFileCodec.h"
#include "documents/ViewMode.h"
#include "documents/ViewSwitcher.h"
#include "app/StatusBar.h"
#include "support/DiskFaults.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QAbstractButton>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <csignal>
#include <sys/types.h>
#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QMdiArea>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QStringDecoder>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

using namespace tesmyr;
using namespace tesmyr::test;

namespace {
void writeAll(const QString &path, const QByteArray &bytes) { QVERIFY(writeFile(path, bytes)); }
} // namespace
using Purpose = FileCommands::PathPurpose;

namespace {

// The page's text between <body> and </body>, without the markup.
QString bodyText(HtmlEditor *editor)
{
    QString html = editor->documentHtml();
    html = html.mid(html.indexOf("<body"));
    return html.remove(QRegularExpression("<[^>]*>")).trimmed();
}

} // namespace

class TestFileCommands : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Names the open and save "dialogs" hand back, in order; an empty name cancels.
    QStringList m_answers;
    QStringList m_asked;

    MainWindow *start()
    {
        m_window = std::make_unique<MainWindow>();
        m_window->resize(1000, 750);
        m_window->fileCommands()->setPathChooser([this](Purpose purpose, const QString &suggested) {
            m_asked << QString(purpose == Purpose::Open ? "open:" : "save:") + suggested;
            return m_answers.isEmpty() ? QString() : m_answers.takeFirst();
        });
        m_window->load();
        m_window->show();
        return m_window.get();
    }

    // As the program starts: the main window, then the work an earlier run left unsaved.
    MainWindow *startProgram()
    {
        MainWindow *w = start();
        w->fileCommands()->documents()->reopenRecoveredDocuments();
        return w;
    }

    FileCommands *files() const { return m_window->fileCommands(); }
    DocumentRegistry *registry() const { return m_window->registry(); }
    QString path(const QString &name) const { return m_dir->filePath(name); }

    DocumentWindow *open(const QString &name)
    {
        DocumentWindow *window = files()->documents()->loadDocumentFile(path(name));
        return window;
    }

    // A saved page with "typed before" pasted in and its recovery copy written: the work a
    // killed page process must not take with it.
    HtmlEditor *openWithTypedWork(const QByteArray &original)
    {
        writeAll(path("page.html"), original);
        start();
        HtmlEditor *editor = open("page.html")->htmlEditor();
        RecoveryStore *store = files()->documents()->recoveryStore();
        const bool copied = editor->pasteHtml("<p>typed before</p>")
                            && QTest::qWaitFor([store] { return store->entries().size() == 1; }, 20000);
        return copied ? editor : nullptr;
    }

    static void killPageProcess(HtmlEditor *editor)
    {
        auto *view = qobject_cast<QWebEngineView *>(editor->view());
        const qint64 pid = view ? view->page()->renderProcessPid() : 0;
        QVERIFY(pid > 0);
        ::kill(pid_t(pid), SIGKILL);
    }

    QString tabText(int number) const
    {
        return m_window->filesTabs()->tabText(registry()->tabIndex(number));
    }

    static bool isChildRun() { return !qEnvironmentVariableIsEmpty("TESMYR_RECOVERY_CHILD"); }

    // Runs recoveryChild() of this program in a process of its own.
    std::unique_ptr<QProcess> startChild(const QString &how, const QString &file)
    {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TESMYR_RECOVERY_CHILD", how);
        environment.insert("TESMYR_RECOVERY_FILE", file);
        child->setProcessEnvironment(environment);
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start(QCoreApplication::applicationFilePath(), {"recoveryChild"});
        return child;
    }

    // Leaves `entry` as the copy of an ended run, for the next start to find.
    static void leaveEndedCopy(const RecoveryEntry &entry)
    {
        QString session;
        {
            RecoveryStore earlier;
            RecoveryEntry copy = entry;
            copy.id = earlier.newId();
            QVERIFY(earlier.write(copy).isEmpty());
            session = earlier.sessionPath();
        }
        // Another run has another process id, which a renamed folder stands in for.
        QVERIFY(QDir().rename(session, QFileInfo(session).dir().filePath("999999999-1-a")));
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_answers.clear();
        m_asked.clear();
        // The copies of earlier runs of these tests are no one's unsaved work.
        if (!isChildRun())
            QDir(RecoveryStore::defaultRoot()).removeRecursively();
    }

    void cleanup()
    {
        if (m_window)
            m_window->close();
        m_window.reset();
        m_dir.reset();
    }

    void openPageShowsItsPath()
    {
        writeAll(path("page.html"),
                 "<html><head><title>T</title></head><body><p>Opened words</p></body></html>");
        MainWindow *w = start();
        QObject watching; // ends the watching with this test
        QList<bool> normalStates;
        QAction *normal = w->toolbar3()->button("Normal");
        connect(normal, &QAction::changed, &watching, [&] { normalStates << normal->isEnabled(); });
        QAction *bold = w->toolbar1()->button("Bold");
        QList<bool> boldStates;
        connect(bold, &QAction::changed, &watching, [&] { boldStates << bold->isEnabled(); });

        m_answers << path("page.html");
        w->toolbar2()->button("Open")->trigger();
        QCOMPARE(m_asked, QStringList{"open:"});
        QCOMPARE(registry()->count(), 2);
        DocumentWindow *window = registry()->window(2);
        QCOMPARE(w->activeDocument(), window);
        QCOMPARE(registry()->file(2), path("page.html"));
        QCOMPARE(window->windowTitle(), path("page.html"));
        QCOMPARE(tabText(2), path("page.html"));
        QCOMPARE(w->filesTabs()->currentIndex(), registry()->tabIndex(2));
        QCOMPARE(registry()->mode(2), ViewMode::Normal);
        QCOMPARE(bodyText(window->htmlEditor()), QString("Opened words"));
        QVERIFY(!window->htmlEditor()->browseMode());
        // Reset first, back when the window has loaded.
        QVERIFY(normalStates.contains(false));
        QVERIFY(normal->isEnabled() && normal->isChecked());
        QVERIFY(boldStates.contains(false));
        QVERIFY(!registry()->document(2)->isModified());

        // A name typed into the dialog that names no file opens nothing and says nothing.
        m_answers << path("missing.html");
        QCOMPARE(answerMessage([&] { files()->documents()->openDocFromDisk(); }), QString());
        QCOMPARE(registry()->count(), 2);
        // The dialog starts with the name used last.
        QCOMPARE(m_asked.last(), "open:" + path("page.html"));
    }

    // Saving a page nobody edited writes the bytes that were read, whatever the markup, and so
    // does a visit to the source view and back; the source view shows the file's own text.
    void unchangedPagesSaveByteForByte_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<bool>("throughSourceView");
        const QDir fixtures(QStringLiteral(TESMYR_FIXTURES "/roundtrip"));
        const QStringList names = fixtures.entryList(QDir::Files, QDir::Name);
        QVERIFY(names.size() >= 10);
        for (const QString &name : names) {
            QTest::newRow(qPrintable(name)) << fixtures.filePath(name) << false;
            QTest::newRow(qPrintable(name + " via source view")) << fixtures.filePath(name) << true;
        }
    }

    void unchangedPagesSaveByteForByte()
    {
        QFETCH(QString, fixture);
        QFETCH(bool, throughSourceView);
        const QByteArray original = readFile(fixture);
        const QString copy = path(QFileInfo(fixture).fileName());
        writeAll(copy, original);
        start();
        DocumentWindow *window = files()->documents()->loadDocumentFile(copy);
        QVERIFY(window);
        if (throughSourceView) {
            m_window->views()->choose(ViewMode::Html);
            QCOMPARE(window->sourceEditor()->text(), TextFileCodec::decode(original, registry()->document(2)->format().encoding).text);
            m_window->views()->choose(ViewMode::Normal);
            QCOMPARE(registry()->mode(2), ViewMode::Normal);
        }
        QVERIFY(files()->documents()->saveDocument(false));
        const QByteArray saved = readFile(copy);
        if (saved != original) {
            const qsizetype at = std::mismatch(saved.begin(), saved.end(), original.begin(), original.end()).first - saved.begin();
            QFAIL(qPrintable(QString("differs from byte %1: %2 | %3")
                                 .arg(at)
                                 .arg(QString::fromLatin1(saved.mid(std::max<qsizetype>(0, at - 20), 60).toPercentEncoding(" <>/=\"!")),
                                      QString::fromLatin1(original.mid(std::max<qsizetype>(0, at - 20), 60).toPercentEncoding(" <>/=\"!")))));
        }
    }

    // One edit changes only the bytes of the element it changed; undoing it gives back every
    // byte that was read.
    void editsChangeOnlyTheirElement_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("word");
        // The changed bytes must lie between these two texts of the original.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::newRow("bold a word, upper-case page") << "html4-strict-uppercase.htm" << "bold" << "meeting"
                                                      << "<P>Please" << "</P>\n<TABLE";
        QTest::newRow("bold a word, XHTML") << "xhtml-prologue.xhtml" << "bold" << "reading"
                                            << "<p><a id=\"top\"/>" << "later.</p>";
        QTest::newRow("type in a cell without end tags") << "tables.html" << "type" << "School" << "<td><span" << "\n<tr><td colspan";
        QTest::newRow("type in an upper-case cell") << "html4-strict-uppercase.htm" << "type" << "Junior"
                                                    << "<TD WIDTH=100 ALIGN=center>Junior" << "</TD><TD ALIGN=right>8.00";
        QTest::newRow("delete a word") << "entities.html" << "delete" << "oven" << "<p>Bread" << "oven.</p>";
        // Stray NUL bytes elsewhere stay as they were; the browser never shows them.
        QTest::newRow("type beside stray NUL bytes") << "nul-bytes.html" << "type" << "Unchanged"
                                                     << "<p>Unchanged" << "paragraph.</p>";
        QTest::newRow("bold a word after a NUL byte") << "nul-bytes.html" << "bold" << "stray"
                                                      << "<p>Before" << "text.</p>";
        QTest::newRow("set an attribute") << "html4-strict-uppercase.htm" << "attribute" << "Riverside"
                                          << "<ADDRESS" << "Riverside";
        QTest::newRow("set an attribute, single quotes") << "tables.html" << "attribute" << "Weekday" << "<p" << "Weekday";
        QTest::newRow("Enter in a paragraph") << "html5-doctype.html" << "enter" << "river"
                                              << "<p>We leave" << "km</strong>.</p>";
        QTest::newRow("typing, then Enter") << "html5-doctype.html" << "typeenter" << "river"
                                            << "<p>We leave" << "km</strong>.</p>";
        QTest::newRow("Enter in an item without end tags") << "no-doctype.html" << "enter" << "lettuce"
                                                           << "<li>two rows" << "lettuce\n<li>";
        // Selected from the end of the paragraph before, which the deletion changes too.
        QTest::newRow("delete a paragraph") << "entities.html" << "paragraph"
                                            << QString::fromUtf8("Bake at 220\u00a0\u00b0C for 35 minutes.")
                                            << "<p>Use a tin" << "minutes.</p>";
        QTest::newRow("paste a block into an item") << "html5-doctype.html" << "paste" << "Rain"
                                                    << "<li>Rain" << "jacket</li>";
        QTest::newRow("paste a line break, XHTML") << "xhtml-prologue.xhtml" << "paste" << "lighthouse"
                                                   << "<li><a id=\"one\"/>" << "keeper</li>";
        // A table command changes its table only; rows around the change keep their bytes.
        QTest::newRow("insert a row, cells without end tags") << "tables.html" << "insertrow" << "School"
                                                               << "no stops" << "<td>08:05";
        QTest::newRow("delete a row, cells without end tags") << "tables.html" << "deleterow" << "School"
                                                               << "</em>\n<tr>" << "<tr><td colspan";
        QTest::newRow("insert a column, upper-case table") << "html4-strict-uppercase.htm" << "insertcolumn" << "Junior"
                                                           << "<TR>" << "</TABLE>";
    }

    void editsChangeOnlyTheirElement()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, edit);
        QFETCH(QString, word);
        QFETCH(QString, from);
        QFETCH(QString, to);
        const QByteArray original = readFile(QStringLiteral(TESMYR_FIXTURES "/roundtrip/") + fixture);
        const QString text = TextFileCodec::decode(original).text;
        const QString copy = path(fixture);
        writeAll(copy, original);
        start();
        DocumentWindow *window = files()->documents()->loadDocumentFile(copy);
        QVERIFY(window);
        HtmlEditor *html = window->htmlEditor();
        QVERIFY2(html->findText(word.section(' ', 0, 0), true, true, false), qPrintable(word));
        if (edit == "bold") {
            html->execCommand(EditCommand::Bold);
        } else if (edit == "type") {
            // What typing does: the selected word becomes the new text.
            QVERIFY(html->pasteHtml("Xyz"));
        } else if (edit == "delete") {
            QTest::keyClick(html->view()->focusProxy(), Qt::Key_Delete);
            QTRY_VERIFY(!bodyText(html).contains(word));
        } else if (edit == "paragraph") {
            // From the end of the paragraph before it to the end of its text.
            const int start = html->caretOffset();
            QVERIFY(html->selectText(start - 1, start + int(word.size())));
            QVERIFY(html->pasteHtml(QString()));
            QTRY_VERIFY(!bodyText(html).contains(word.section(' ', 0, 0)));
        } else if (edit == "enter" || edit == "typeenter") {
            m_window->activateWindow();
            html->view()->setFocus();
            QWidget *keys = html->view()->focusProxy();
            QTest::keyClick(keys, Qt::Key_Right);
            if (edit == "typeenter")
                QTest::keyClicks(keys, " more");
            QTest::keyClick(keys, Qt::Key_Return);
            if (edit == "typeenter")
                QTest::keyClicks(keys, "New");
            QTRY_VERIFY(registry()->document(2)->isModified());
        } else if (edit == "insertrow") {
            QVERIFY(html->execCommand(EditCommand::InsertRow).toBool());
        } else if (edit == "deleterow") {
            QVERIFY(html->execCommand(EditCommand::DeleteRows).toBool());
        } else if (edit == "insertcolumn") {
            QVERIFY(html->execCommand(EditCommand::InsertCol).toBool());
        } else if (edit == "paste") {
            QVERIFY(html->pasteHtml("<b>Warm</b><br>coat"));
        } else if (edit == "attribute") {
            const ElementHandle element = ElementHandle::of(html->elementAtSelection());
            QVERIFY(html->setElementAttribute(element, "class", "note"));
        }
        QTRY_VERIFY(registry()->document(2)->isModified());
        // Undone, the page is the file as it was read, to the byte, and the document says so.
        // (Typed words are undone one at a time.)
        int steps = 0;
        while (registry()->document(2)->isModified() && steps < 10) {
            html->execCommand(EditCommand::Undo);
            ++steps;
            QTest::qWait(20);
        }
        QTRY_VERIFY(!registry()->document(2)->isModified());
        QVERIFY(files()->documents()->saveDocument(false));
        QCOMPARE(readFile(copy), original);
        for (int i = 0; i < steps; ++i)
            html->execCommand(EditCommand::Redo);
        QVERIFY(files()->documents()->saveDocument(false));
        const QString saved = TextFileCodec::decode(readFile(copy)).text;
        QVERIFY(saved != text);
        // New markup is written in the page's style.
        if (fixture.endsWith(".htm"))
            QVERIFY2(!saved.contains(QRegularExpression("</?[a-z]+>")), qPrintable(saved));
        if (fixture.endsWith(".xhtml"))
            QVERIFY2(!saved.contains(QRegularExpression("<(br|img|hr)\\b[^>]*(?<!/)>")), qPrintable(saved));
        if (fixture.endsWith(".xhtml") && edit == "paste")
            QVERIFY2(saved.contains("<br />coat"), qPrintable(saved));
        // A new block stands on a line of its own.
        if (edit.endsWith("enter"))
            QVERIFY2(saved.count('\n') > text.count('\n'), qPrintable(saved));
        qsizetype head = 0;
        while (head < saved.size() && head < text.size() && saved.at(head) == text.at(head))
            ++head;
        qsizetype tail = 0;
        while (tail < saved.size() - head && tail < text.size() - head &&
               saved.at(saved.size() - 1 - tail) == text.at(text.size() - 1 - tail))
            ++tail;
        const qsizetype start = text.indexOf(from);
        const qsizetype end = text.indexOf(to, start) + to.size();
        QVERIFY(start >= 0 && end > start);
        QVERIFY2(head >= start && text.size() - tail <= end,
                 qPrintable(QString("changed %1..%2, allowed %3..%4: %5")
                                .arg(head).arg(text.size() - tail).arg(start).arg(end)
                                .arg(saved.mid(head, saved.size() - tail - head))));
    }

    // Edits after a save still land where they belong: editing leaves text split in pieces
    // that the saved markup holds as one, and the next save must not take one for another.
    void editsAfterASaveKeepThePage_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("paragraph") << "html5-doctype.html" << QStringList{"river", "station", "follow"};
        QTest::newRow("cells without end tags") << "tables.html" << QStringList{"School", "Fast", "minutes"};
        QTest::newRow("upper case") << "html4-strict-uppercase.htm" << QStringList{"fill", "meeting", "Junior"};
        // A blank line at the top of <pre> and a carriage-return reference survive edits there.
        QTest::newRow("pre with a blank line first") << "raw-text.html" << QStringList{"indented", "spaces"};
        QTest::newRow("carriage return reference") << "entities.html" << QStringList{"Line", "carriage"};
    }

    void editsAfterASaveKeepThePage()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, words);
        writeAll(path(fixture), readFile(QStringLiteral(TESMYR_FIXTURES "/roundtrip/") + fixture));
        start();
        DocumentWindow *window = files()->documents()->loadDocumentFile(path(fixture));
        QVERIFY(window);
        HtmlEditor *html = window->htmlEditor();
        for (const QString &word : words) {
            QVERIFY2(html->findText(word, true, true, false), qPrintable(word));
            html->execCommand(EditCommand::Bold);
            QVERIFY(html->findText(word, true, true, false) || html->findText(word, true, true, true));
            QVERIFY(html->pasteHtml(word + "!"));
            QVERIFY(files()->documents()->saveDocument(false));
        }
        DocumentWindow *again = files()->documents()->loadDocumentFile(path(fixture));
        QVERIFY(again);
        QCOMPARE(bodyText(again->htmlEditor()), bodyText(html));
        const QString saved = QString::fromUtf8(readFile(path(fixture)));
        if (fixture == "raw-text.html")
            QVERIFY2(saved.contains("<pre>\n\n"), qPrintable(saved));
        if (fixture == "entities.html")
            QVERIFY2(saved.contains("&#13;"), qPrintable(saved));
        const QString page = again->htmlEditor()->documentHtml();
        for (const QString &word : words)
            QVERIFY2(page.contains(word + "!"), qPrintable(word));
    }

    // On pages nobody here wrote (a list of paths in TESMYR_ROUNDTRIP_PAGES, one a line): an
    // unedited save gives back every byte, and one bold word changes only a little. Skipped
    // without the list; the outcome of each page is logged.
    void realPagesRoundTrip()
    {
        const QString list = qEnvironmentVariable("TESMYR_ROUNDTRIP_PAGES");
        if (list.isEmpty())
            QSKIP("no TESMYR_ROUNDTRIP_PAGES list of pages to try");
        QFile listFile(list);
        QVERIFY(listFile.open(QIODevice::ReadOnly));
        const QStringList pages = QString::fromUtf8(listFile.readAll()).split('\n', Qt::SkipEmptyParts);
        QStringList differing;
        int identical = 0;
        start();
        for (const QString &page : pages) {
            const QByteArray original = readFile(page);
            const QString copy = path(QFileInfo(page).fileName());
            writeAll(copy, original);
            DocumentWindow *window = files()->documents()->loadDocumentFile(copy);
            if (!window) {
                differing << page + ": not opened";
                continue;
            }
            const int number = registry()->currentDocument();
            QVERIFY(files()->documents()->saveDocument(false));
            if (readFile(copy) == original)
                ++identical;
            else
                differing << page + ": unedited save differs";
            // One bold word in the body.
            HtmlEditor *html = window->htmlEditor();
            const QString words = bodyText(html);
            static const QRegularExpression longWord("\\b[A-Za-z]{6,}\\b");
            const QString word = longWord.match(words).captured();
            if (!word.isEmpty() && html->findText(word, true, true, false)) {
                html->execCommand(EditCommand::Bold);
                QVERIFY(files()->documents()->saveDocument(false));
                const QList<QByteArray> before = original.split('\n');
                const QList<QByteArray> after = readFile(copy).split('\n');
                qsizetype head = 0;
                while (head < before.size() && head < after.size() && before.at(head) == after.at(head))
                    ++head;
                qsizetype tail = 0;
                while (tail < before.size() - head && tail < after.size() - head &&
                       before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail))
                    ++tail;
                qInfo().noquote() << "bold" << word << "in" << page << ":" << (before.size() - head - tail)
                                  << "of" << before.size() << "lines changed";
            }
            window->close();
            QTRY_VERIFY(!registry()->contains(number));
        }
        qInfo().noquote() << identical << "of" << pages.size() << "pages saved byte for byte";
        QVERIFY2(differing.isEmpty(), qPrintable(differing.join('\n')));
    }

    // Whatever the file's encoding, its characters come back from an open and a save, written
    // in the same encoding, with the same byte-order mark and line endings.
    void encodingsSurviveOpenAndSave_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QByteArray>("bom");
        QTest::addColumn<QString>("meta");
        QTest::addColumn<QString>("characters");
        QTest::addColumn<QString>("lineBreak");

        const QString european = QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                                   "e \xE2\x80\x9C"
                                                   "caf\xC3\xA9\xE2\x80\x9D \xE2\x82\xAC"
                                                   "5");
        const QString everyScript =
            QString::fromUtf8("\xC5\x81\xC3\xB3"
                              "d\xC5\xBA \xD0\x96 \xE6\x97\xA5 \xF0\x9F\x98\x80");
        QTest::newRow("UTF-8") << QByteArray("UTF-8") << QByteArray() << "" << everyScript << "\n";
        QTest::newRow("UTF-8 with BOM")
            << QByteArray("UTF-8") << QByteArray("\xEF\xBB\xBF") << "" << everyScript << "\r\n";
        QTest::newRow("UTF-16LE with BOM")
            << QByteArray("UTF-16LE") << QByteArray("\xFF\xFE") << "" << everyScript << "\r\n";
        // Without a mark, and declaring itself: it stays UTF-16, never UTF-8.
        QTest::newRow("UTF-16LE without BOM")
            << QByteArray("UTF-16LE") << QByteArray() << "<meta charset=\"utf-16\">" << everyScript
            << "\r\n";
        QTest::newRow("UTF-16BE without BOM")
            << QByteArray("UTF-16BE") << QByteArray() << "" << european << "\n";
        QTest::newRow("Windows-1252")
            << QByteArray("windows-1252") << QByteArray() << "" << european << "\r\n";
        QTest::newRow("declared ISO-8859-1")
            << QByteArray("ISO-8859-1") << QByteArray() << "<meta charset=\"ISO-8859-1\">"
            << QString::fromUtf8("na\xC3\xAFve \xC2\xBD \xC3\xB8") << "\n";
        QTest::newRow("declared ISO-8859-2")
            << QByteArray("ISO-8859-2") << QByteArray()
            << "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-2\">"
            << QString::fromUtf8("\xC5\x81\xC3\xB3"
                                 "d\xC5\xBA \xC5\xBC")
            << "\n";
        // Declared UTF-8, but the bytes are Windows-1252: they must come back as they were.
        QTest::newRow("invalid UTF-8") << QByteArray("windows-1252") << QByteArray()
                                       << "<meta charset=\"utf-8\">" << european << "\n";
    }

    void encodingsSurviveOpenAndSave()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(QByteArray, bom);
        QFETCH(QString, meta);
        QFETCH(QString, characters);
        QFETCH(QString, lineBreak);

        const QString page = QStringList{"<html>",  "<head>" + meta + "<title>T</title></head>",
                                         "<body>",  "<p>" + characters + "</p>",
                                         "</body>", "</html>"}
                                 .join(lineBreak);
        QStringEncoder encoder(encoding.constData());
        const QByteArray original = bom + QByteArray(encoder.encode(page));
        writeAll(path("page.html"), original);
        start();
        QVERIFY(open("page.html"));
        QCOMPARE(bodyText(registry()->window(2)->htmlEditor()), characters);
        QVERIFY(files()->documents()->saveDocument(false));
        QVERIFY(m_asked.isEmpty());

        const QByteArray saved = readFile(path("page.html"));
        QVERIFY2(saved.startsWith(bom), saved.left(8).toHex().constData());
        QStringDecoder decoder(encoding.constData(), QStringDecoder::Flag::ConvertInitialBom);
        const QString text = decoder.decode(saved.mid(bom.size()));
        QVERIFY(!decoder.hasError());
        QVERIFY(!text.startsWith(QChar(0xFEFF)));
        // The characters themselves, not references to them: the encoding holds them.
        QVERIFY2(
            saved.contains(QByteArray(QStringEncoder(encoding.constData()).encode(characters))),
            saved.constData());
        QVERIFY(!saved.contains("&#"));
        QVERIFY(text.contains(lineBreak == "\r\n" ? "</p>\r\n" : "</p>\n"));
        QCOMPARE(text.count("\r\n"), lineBreak == "\r\n" ? text.count('\n') : 0);
        if (!meta.isEmpty())
            QVERIFY(text.contains(meta, Qt::CaseInsensitive));
        // And it opens again with the same characters.
        QVERIFY(open("page.html"));
        QCOMPARE(bodyText(registry()->window(3)->htmlEditor()), characters);
    }

    // Typed characters that the page's encoding cannot hold are written as references, never
    // as "?"; a save from the source view goes through the visual editor.
    void saveFromTheSourceView()
    {
        writeAll(path("page.html"),
                 "<html><head><title>T</title></head><body><p>caf\xE9</p></body></html>");
        start();
        DocumentWindow *window = open("page.html");
        QVERIFY(window);
        m_window->views()->choose(ViewMode::Html);
        QVERIFY(window->sourceEditor()->isVisible());
        // As if typed: the editor is then modified, unlike after setText.
        window->sourceEditor()->setText(window->sourceEditor()->text().replace(
            "</p>", QString::fromUtf8("</p><P>\xC5\x81\xC3\xB3"
                                      "d\xC5\xBA \xF0\x9F\x98\x80<BR/>end")));
        window->sourceEditor()->setModified(true);
        QVERIFY(files()->documents()->saveDocument(false));
        const QByteArray saved = readFile(path("page.html"));
        // Kept as typed (upper case, the slash, no end tag); only what the file's encoding
        // cannot hold becomes references.
        QVERIFY2(saved.contains("<p>caf\xE9</p><P>&#321;\xF3"
                                "d&#378; &#128512;<BR/>end</body>"),
                 saved.constData());
        QVERIFY(!saved.contains('?'));
        QCOMPARE(registry()->mode(2), ViewMode::Html);
        QVERIFY(window->sourceEditor()->isVisible());
        QVERIFY(open("page.html"));
        QCOMPARE(bodyText(registry()->window(3)->htmlEditor()),
                 QString::fromUtf8("caf\xC3\xA9\xC5\x81\xC3\xB3"
                                   "d\xC5\xBA \xF0\x9F\x98\x80"
                                   "end"));
    }

    // Style sheets, scripts and text are edited as text, in the source view only, and saved
    // as that text: byte for byte when untouched, never wrapped in a page.
    void textFilesStayText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("style sheet")
            << "site.css"
            << QByteArray("@charset \"windows-1252\";\r\nbody { font: 1em \"Caf\xE9\"; }\r\n"
                          "/* \x80 <b>not a tag</b> */\r\n");
        QTest::newRow("text with BOM")
            << "notes.txt" << QByteArray("\xEF\xBB\xBFline one\nline <two> & \xE2\x82\xAC\n\nend");
        QTest::newRow("empty") << "empty.txt" << QByteArray();
        QTest::newRow("script") << "app.js"
                                << QByteArray("if (a < b && c > d) { document.write('<p>'); }");
    }

    void textFilesStayText()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        writeAll(path(name), bytes);
        MainWindow *w = start();
        DocumentWindow *window = open(name);
        QVERIFY(window);
        QVERIFY(window->sourceEditor()->isVisible());
        QVERIFY(!window->htmlEditor()->isVisible());
        QCOMPARE(registry()->mode(2), ViewMode::Html);
        QVERIFY(w->toolbar3()->button("HTML")->isChecked());
        QVERIFY(!w->toolbar3()->button("Normal")->isEnabled());
        QVERIFY(!w->toolbar3()->button("Preview")->isEnabled());

        QVERIFY(files()->documents()->saveDocument(false));
        QCOMPARE(readFile(path(name)), bytes);
        QVERIFY(!w->toolbar3()->button("Normal")->isEnabled());

        // Another document brings the visual buttons back; this one takes them away again.
        registry()->activateTab(registry()->tabIndex(1));
        QTRY_VERIFY(w->toolbar3()->button("Normal")->isEnabled());
        registry()->activateTab(registry()->tabIndex(2));
        QTRY_VERIFY(!w->toolbar3()->button("Preview")->isEnabled());

        window->sourceEditor()->setCurPosition(window->sourceEditor()->text().size());
        window->sourceEditor()->view()->setFocus();
        QTest::keyClicks(window->sourceEditor()->view(), " <added>");
        QTRY_VERIFY(window->windowTitle().endsWith("*"));
        QVERIFY(files()->documents()->saveDocument(false));
        QVERIFY(!window->windowTitle().endsWith("*"));
        QCOMPARE(readFile(path(name)), bytes + " <added>");
    }

    void textFileCharactersOutsideItsEncoding()
    {
        writeAll(path("plain.txt"), "caf\xE9");
        start();
        DocumentWindow *window = open("plain.txt");
        window->sourceEditor()->setText(QString::fromUtf8("caf\xC3\xA9 \xC5\x81"));
        window->sourceEditor()->setModified(true);
        // Refused: nothing written.
        QString question =
            answerMessage([&] { QVERIFY(!files()->documents()->saveDocument(false)); }, QMessageBox::No);
        QVERIFY2(question.contains(path("plain.txt")) && question.contains("windows-1252") &&
                     question.contains(QString::fromUtf8("\xC5\x81")),
                 qPrintable(question));
        QCOMPARE(readFile(path("plain.txt")), QByteArray("caf\xE9"));
        QVERIFY(registry()->document(2)->isModified());
        // Accepted: the file becomes UTF-8.
        answerMessage([&] { QVERIFY(files()->documents()->saveDocument(false)); }, QMessageBox::Yes);
        QCOMPARE(readFile(path("plain.txt")), QByteArray("caf\xC3\xA9 \xC5\x81"));
    }

    // A save that fails says which file and why, and changes nothing: not the file on disk,
    // not the document's name.
    void failedSaveChangesNothing_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing folder") << "missing/new.html"
                                        << "No such file or directory";
        QTest::newRow("parent is a file") << "page.html/new.html"
                                          << "Not a directory";
        QTest::newRow("folder in the way") << "folder.html"
                                           << "A folder of that name is in the way.";
    }

    void failedSaveChangesNothing()
    {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        const QByteArray original =
            "<html><head><title>T</title></head><body><p>Old words</p></body></html>";
        writeAll(path("page.html"), original);
        QVERIFY(QDir(m_dir->path()).mkpath("folder.html/inside"));
        MainWindow *w = start();
        DocumentWindow *window = open("page.html");
        QVERIFY(window->htmlEditor()->pasteHtml("<b>new</b>"));
        QTRY_COMPARE(window->windowTitle(), path("page.html") + "*");

        m_answers << path(target);
        const QString message = answerMessage([&] { QVERIFY(!files()->documents()->saveDocument(true)); });
        QVERIFY2(message.startsWith(Settings::applicationTitle() + "|Could not save \"" +
                                    path(target) + "\"."),
                 qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        QCOMPARE(readFile(path("page.html")), original);
        QVERIFY(QFileInfo(path("folder.html/inside")).isDir());
        QCOMPARE(registry()->file(2), path("page.html"));
        QCOMPARE(window->windowTitle(), path("page.html") + "*");
        QCOMPARE(tabText(2), path("page.html") + "*");
        QVERIFY(registry()->document(2)->isModified());
        // The toolbars come back after the attempt.
        QVERIFY(w->toolbar3()->button("HTML")->isEnabled());
        QVERIFY(w->toolbar2()->button("ShowBorders")->isEnabled());
        // So do the editor's own commands and the combos, without waiting for a keystroke.
        QVERIFY(w->toolbar1()->button("Bold")->isEnabled());
        QVERIFY(w->mainMenu()->item("mnuBold")->isEnabled());
        QVERIFY(w->fontSizeCombo()->isEnabled());
    }

    // The document's own file replaced by a folder while it is open: the save names the
    // folder as the reason, not a change by another program, and leaves the folder alone.
    void fileReplacedByAFolder()
    {
        writeAll(path("page.html"), "<html><body><p>Old</p></body></html>");
        start();
        DocumentWindow *window = open("page.html");
        QVERIFY(window->htmlEditor()->pasteHtml("<b>new</b>"));
        QVERIFY(QFile::remove(path("page.html")));
        QVERIFY(QDir(m_dir->path()).mkpath("page.html/inside"));
        const QString message = answerMessage([&] { QVERIFY(!files()->documents()->saveDocument(false)); });
        QVERIFY2(message.contains("A folder of that name is in the way."), qPrintable(message));
        QVERIFY(QFileInfo(path("page.html/inside")).isDir());
        QVERIFY(registry()->document(2)->isModified());
    }

    // The page's folder removed while it is open: the save says why, creates nothing, and the
    // work stays in the editor for a save elsewhere.
    void folderRemovedWhileOpen()
    {
        QVERIFY(QDir(m_dir->path()).mkpath("site"));
        writeAll(path("site/page.html"), "<html><body><p>Old</p></body></html>");
        start();
        DocumentWindow *window = open("site/page.html");
        QVERIFY(window->htmlEditor()->pasteHtml("<b>new</b>"));
        QVERIFY(QDir(path("site")).removeRecursively());
        const QString message = answerMessage([&] { QVERIFY(!files()->documents()->saveDocument(false)); });
        QVERIFY2(message.startsWith(Settings::applicationTitle() + "|Could not save \"" + path("site/page.html") + "\"."),
                 qPrintable(message));
        QVERIFY(!QFileInfo::exists(path("site")));
        QVERIFY(registry()->document(2)->isModified());
        m_answers << path("elsewhere.html");
        QVERIFY(files()->documents()->saveDocument(true));
        QVERIFY(readFile(path("elsewhere.html")).contains("<b>new</b>"));
    }

    // The page's process killed just as a save asks it for the page: the save ends at once
    // without harming the file, and the work comes back in the editor and saves afterwards.
    void pageProcessKilledDuringASave()
    {
        const QByteArray original = "<html><head><title>T</title></head><body><p>Kept</p></body></html>";
        HtmlEditor *editor = openWithTypedWork(original);
        QVERIFY(editor);
        const QStringList messages = answerMessages([&] {
            killPageProcess(editor);
            const bool saved = files()->documents()->saveDocument(false);
            const QByteArray now = readFile(path("page.html"));
            QVERIFY2(now == original || (saved && now.contains("typed before")), now.constData());
        }, QMessageBox::Ok, 3000);
        QVERIFY2(messages.join('\n').contains("stopped working"), qPrintable(messages.join('\n')));
        QVERIFY(editor->waitUntilReady());
        QVERIFY(bodyOf(editor->documentHtml()).contains("typed before"));
        QVERIFY(files()->documents()->saveDocument(false));
        QVERIFY(readFile(path("page.html")).contains("typed before"));
    }

    void saveAsThenSave()
    {
        writeAll(path("first.html"),
                 "<html><head><title>T</title></head><body><p>One</p></body></html>");
        start();
        DocumentWindow *window = open("first.html");
        m_answers << path("second.html");
        QVERIFY(files()->documents()->saveDocument(true));
        QCOMPARE(m_asked, QStringList{"save:" + path("first.html")});
        QCOMPARE(registry()->file(2), path("second.html"));
        QCOMPARE(window->windowTitle(), path("second.html"));
        QCOMPARE(tabText(2), path("second.html"));
        QVERIFY(readFile(path("second.html")).contains("<p>One</p>"));

        QVERIFY(window->htmlEditor()->pasteHtml("Two"));
        QTRY_VERIFY(registry()->document(2)->isModified());
        m_window->toolbar2()->button("Save")->trigger();
        QCOMPARE(m_asked.size(), 1); // a plain save asks nothing
        QVERIFY(readFile(path("second.html")).contains("Two"));
        QVERIFY(!readFile(path("first.html")).contains("Two"));
        QVERIFY(!registry()->document(2)->isModified());
    }

    // A page never saved has no file yet: Save asks for one, as Save As does.
    void newPageSaveAsksForAName()
    {
        start();
        DocumentWindow *window = registry()->window(1);
        QVERIFY(window->htmlEditor()->pasteHtml(QString::fromUtf8("Fresh \xE2\x82\xAC")));
        QTRY_COMPARE(window->windowTitle(), QString("New_Page_1.html*"));
        QTRY_COMPARE(tabText(1), QString("New_Page_1.html*"));

        m_answers << QString(); // cancelled
        QVERIFY(!files()->documents()->saveDocument(false));
        QCOMPARE(m_asked, QStringList{"save:New_Page_1.html"});
        QCOMPARE(registry()->file(1), QString("New_Page_1.html"));
        QVERIFY(QDir(m_dir->path()).isEmpty());

        m_answers << path("fresh.html");
        QVERIFY(files()->documents()->saveDocument(false));
        QCOMPARE(registry()->file(1), path("fresh.html"));
        QCOMPARE(window->windowTitle(), path("fresh.html"));
        const QByteArray saved = readFile(path("fresh.html"));
        // New pages are UTF-8, without a byte-order mark.
        QVERIFY2(saved.startsWith("<html") && saved.contains("Fresh \xE2\x82\xAC"),
                 saved.constData());
        // ... and say so, for every browser that reads them.
        QVERIFY(saved.contains("content=\"text/html; charset=utf-8\""));
    }

    // Files named by absolute addresses in a page never saved are written relative to the
    // folder it is first saved into, where they are near it; a save that fails leaves them.
    void firstSaveWritesNearbyFilesRelative()
    {
        QVERIFY(QDir(m_dir->path()).mkpath("site/img"));
        QVERIFY(QDir(m_dir->path()).mkpath("pictures"));
        const auto address = [this](const QString &name) {
            return QUrl::fromLocalFile(path(name)).toString(QUrl::FullyEncoded);
        };
        start();
        DocumentWindow *window = registry()->window(1);
        HtmlEditor *editor = window->htmlEditor();
        QVERIFY(editor->pasteHtml(QString("<p><img src=\"%1\"><a href=\"%2#top\">b</a>"
                                          "<img src=\"file:///usr/share/pixmaps/x.png\"></p>")
                                      .arg(address("site/img/a b.png"), address("pictures/p.png"))));
        QTRY_VERIFY(registry()->document(1)->isModified());

        m_answers << path("missing/index.html");
        QVERIFY(!answerMessage([&] { QVERIFY(!files()->documents()->saveDocument(false)); }).isEmpty());

        m_answers << path("site/index.html");
        QVERIFY(files()->documents()->saveDocument(false));
        const QByteArray saved = readFile(path("site/index.html"));
        QVERIFY2(saved.contains("<img src=\"img/a%20b.png\">"), saved.constData());
        QVERIFY2(saved.contains("<a href=\"../pictures/p.png#top\">"), saved.constData());
        QVERIFY2(saved.contains("<img src=\"file:///usr/share/pixmaps/x.png\">"), saved.constData());
        QVERIFY(!registry()->document(1)->isModified());
        // Saved again, and after an edit beside the pictures, the file keeps its addresses;
        // the page in the editor still shows the pictures by the addresses it had.
        QVERIFY(files()->documents()->saveDocument(false));
        QCOMPARE(readFile(path("site/index.html")), saved);
        QVERIFY(editor->pasteHtml("<p>more</p>"));
        QVERIFY(files()->documents()->saveDocument(false));
        QVERIFY(readFile(path("site/index.html")).contains("<img src=\"img/a%20b.png\">"));
        // A page that has a file already is left as its author wrote it.
        const QByteArray own = "<html><body><img src=\"" + address("site/img/a b.png").toUtf8() + "\"></body></html>";
        writeAll(path("site/own.html"), own);
        DocumentWindow *opened = open("site/own.html");
        QVERIFY(opened->htmlEditor()->pasteHtml("<b>x</b>"));
        QTRY_VERIFY(registry()->document(2)->isModified());
        QVERIFY(files()->documents()->saveDocument(false));
        QVERIFY(readFile(path("site/own.html")).contains(address("site/img/a b.png").toUtf8()));
    }

    void fileChangedByAnotherProgramIsAsked()
    {
        writeAll(path("page.html"),
                 "<html><head><title>T</title></head><body><p>Mine</p></body></html>");
        start();
        DocumentWindow *window = open("page.html");
        writeAll(path("page.html"),
                 "<html><head><title>T</title></head><body><p>Theirs</p></body></html>");
        QVERIFY(window->htmlEditor()->pasteHtml("!"));

        QString question =
            answerMessage([&] { QVERIFY(!files()->documents()->saveDocument(false)); }, QMessageBox::No);
        QCOMPARE(question, Settings::applicationTitle() + "|" +
                               DocumentFiles::changedOnDiskText(path("page.html")));
        QVERIFY(readFile(path("page.html")).contains("Theirs"));
        QVERIFY(registry()->document(2)->isModified());

        question = answerMessage([&] { QVERIFY(files()->documents()->saveDocument(false)); }, QMessageBox::Yes);
        QVERIFY(!question.isEmpty());
        QVERIFY(readFile(path("page.html")).contains("Mine"));
        // Written by us now: the next save asks nothing.
        QVERIFY(window->htmlEditor()->pasteHtml("?"));
        QCOMPARE(answerMessage([&] { QVERIFY(files()->documents()->saveDocument(false)); }), QString());
    }

    // A save that writes the bytes the file holds takes its stamp from the one it had: saved
    // again it asks nothing, and a change of the same size by another program is still seen.
    void unchangedSavesKeepTheStampTrue()
    {
        const QByteArray mine = "<html><head><title>T</title></head><body><p>Mine</p></body></html>";
        writeAll(path("page.html"), mine);
        start();
        open("page.html");
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(answerMessage([&] { QVERIFY(files()->documents()->saveDocument(false)); }), QString());
            QCOMPARE(readFile(path("page.html")), mine);
        }
        writeAll(path("page.html"), QByteArray(mine).replace("Mine", "Ours"));
        const QString question =
            answerMessage([&] { QVERIFY(!files()->documents()->saveDocument(false)); }, QMessageBox::No);
        QCOMPARE(question, Settings::applicationTitle() + "|" +
                               DocumentFiles::changedOnDiskText(path("page.html")));
        QVERIFY(readFile(path("page.html")).contains("Ours"));
    }

    void unreadableFileOpensNoWindow()
    {
        writeAll(path("image.html"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        MainWindow *w = start();
        const QString message = answerMessage([&] { QVERIFY(!open("image.html")); });
        QCOMPARE(message, Settings::applicationTitle() + "|" +
                              DocumentFiles::openErrorText(path("image.html"),
                                                          "It holds binary data, not text."));
        QCOMPARE(registry()->count(), 1);
        QCOMPARE(w->mdiArea()->subWindowList().size(), 1);
    }

    // File > Open..., Save and Save As... and their shortcuts do what the toolbar buttons do.
    void menuAndShortcutsRunTheToolbarActions()
    {
        writeAll(path("page.html"),
                 "<html><head><title>T</title></head><body><p>Menu</p></body></html>");
        MainWindow *w = start();
        QVERIFY(QTest::qWaitForWindowActive(w));
        m_answers << path("page.html");
        w->mainMenu()->item("mnuFileOpen")->trigger();
        QCOMPARE(registry()->count(), 2);
        DocumentWindow *window = registry()->window(2);

        QVERIFY(window->htmlEditor()->pasteHtml("<i>shortcut</i>"));
        QTRY_VERIFY(registry()->document(2)->isModified());
        QCOMPARE(w->mainMenu()->item("mnuFileSave")->shortcut(), QKeySequence("Ctrl+S"));
        QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY(!registry()->document(2)->isModified());
        QVERIFY(readFile(path("page.html")).contains("<i>shortcut</i>"));

        m_answers << path("copy.html");
        w->mainMenu()->item("mnuFileSaveAs")->trigger();
        QCOMPARE(registry()->file(2), path("copy.html"));

        m_answers << path("page.html");
        QTest::keyClick(w, Qt::Key_O, Qt::ControlModifier);
        QTRY_COMPARE(registry()->count(), 3);
        QCOMPARE(m_asked,
                 (QStringList{"open:", "save:" + path("page.html"), "open:" + path("copy.html")}));
    }

    void modifiedMarkFollowsTheContent()
    {
        MainWindow *w = start();
        DocumentWindow *window = registry()->window(1);
        QVERIFY(!registry()->document(1)->isModified());
        // View switches move the text around without changing it.
        w->views()->choose(ViewMode::Html);
        w->views()->choose(ViewMode::Normal);
        QTest::qWait(300);
        QCOMPARE(window->windowTitle(), QString("New_Page_1.html"));
        // An edit in the source view counts once the view is in use ...
        w->views()->choose(ViewMode::Html);
        window->sourceEditor()->view()->setFocus();
        QTest::keyClicks(window->sourceEditor()->view(), "x");
        QTRY_COMPARE(window->windowTitle(), QString("New_Page_1.html*"));
        // ... and stays counted after the view changes back.
        w->views()->choose(ViewMode::Normal);
        QTest::qWait(300);
        QCOMPARE(tabText(1), QString("New_Page_1.html*"));

        // A command in the visual editor marks the page too.
        w->toolbar2()->button("New")->trigger();
        QCOMPARE(registry()->count(), 2);
        DocumentWindow *second = registry()->window(2);
        QCOMPARE(second->windowTitle(), QString("New_Page_2.html"));
        QVERIFY(second->htmlEditor()->pasteHtml("<p>typed</p>"));
        QTRY_COMPARE(tabText(2), QString("New_Page_2.html*"));
    }

    // A modified document's copy is written a few seconds after the change and goes away once
    // it is saved; closing a window keeps the copy.
    void recoveryCopiesFollowTheDocument()
    {
        writeAll(path("page.html"),
                 "<html><head><title>T</title></head><body><p>Kept</p></body></html>");
        start();
        RecoveryStore *store = files()->documents()->recoveryStore();
        DocumentWindow *window = open("page.html");
        QVERIFY(store->entries().isEmpty());
        QVERIFY(window->htmlEditor()->pasteHtml("<p>unsaved words</p>"));
        QTRY_COMPARE_WITH_TIMEOUT(store->entries().size(), 1, 20000);
        QVERIFY(store->entries().first().text.contains("unsaved words"));
        QCOMPARE(store->entries().first().filePath, path("page.html"));
        QVERIFY(files()->documents()->saveDocument(false));
        QVERIFY(store->entries().isEmpty());

    }

    // Opening, switching to the visual view and saving show what is going on in the status
    // bar, with a busy pointer, for as long as they take, and nothing of it afterwards.
    void longWorkShowsProgress()
    {
        QString page = "<html><head><title>T</title></head><body>";
        for (int i = 0; i < 2000; ++i)
            page += QString("<p>Paragraph %1 of a long page.</p>\n").arg(i);
        writeAll(path("long.html"), (page + "</body></html>").toUtf8());
        MainWindow *w = start();
        QProgressBar *bar = w->statusBarPanels()->progressBar();
        QStringList seen;
        bool busyPointer = false;
        QTimer watch;
        watch.setInterval(1);
        connect(&watch, &QTimer::timeout, this, [&] {
            if (!bar->isVisible())
                return;
            if (seen.isEmpty() || seen.last() != bar->format())
                seen << bar->format();
            const QCursor *cursor = QApplication::overrideCursor();
            busyPointer = busyPointer || (cursor && cursor->shape() == Qt::BusyCursor);
        });
        watch.start();
        const auto idle = [&] { return !bar->isVisible() && !QApplication::overrideCursor(); };

        DocumentWindow *window = open("long.html");
        QVERIFY(window && window->htmlEditor()->isReady());
        QVERIFY2(!seen.isEmpty() && seen.first().startsWith(DocumentFiles::openingText("long.html")),
                 qPrintable(seen.join('|')));
        QVERIFY(busyPointer);
        QVERIFY(idle());

        seen.clear();
        m_window->views()->choose(ViewMode::Html);
        window->sourceEditor()->setText(window->sourceEditor()->text().replace("Paragraph 7 ", "Line 7 "));
        m_window->views()->choose(ViewMode::Normal);
        QVERIFY(window->htmlEditor()->isReady());
        QVERIFY2(!seen.isEmpty(), "no progress while the visual view loads the source");
        QVERIFY(idle());

        seen.clear();
        QVERIFY(window->htmlEditor()->pasteHtml("<p>typed</p>"));
        QVERIFY(files()->documents()->saveDocument(false));
        QVERIFY(readFile(path("long.html")).contains("typed"));
        QVERIFY2(!seen.isEmpty() && seen.first() == DocumentFiles::savingText("long.html"), qPrintable(seen.join('|')));
        QVERIFY(idle());
        Q_UNUSED(w);
    }

    // The process showing the page killed under typed work: the user is told at once, the
    // page comes back from its recovery copy and can be saved; a page lost again soon after
    // stays editable in the source view.
    void pageProcessKilled()
    {
        HtmlEditor *editor = openWithTypedWork("<html><head><title>T</title></head><body><p>Kept</p></body></html>");
        QVERIFY(editor);
        RecoveryStore *store = files()->documents()->recoveryStore();
        DocumentWindow *window = registry()->window(2);
        const auto kill = [&] { killPageProcess(editor); };
        const QString message = answerMessage(kill, QMessageBox::Ok, 20000);
        QVERIFY2(message.contains("stopped working") && message.contains("recovery copy"), qPrintable(message));
        // The editors share their process: the untitled page went with it, and one message
        // tells of both.
        QVERIFY2(message.count("stopped working") == 2 && message.contains(registry()->document(1)->name()),
                 qPrintable(message));
        QVERIFY(registry()->window(1)->htmlEditor()->waitUntilReady());
        QVERIFY(editor->waitUntilReady());
        QVERIFY(bodyOf(editor->documentHtml()).contains("typed before"));
        QVERIFY(registry()->document(2)->isModified());
        QVERIFY(editor->pasteHtml("<p>typed after</p>"));
        QCOMPARE(registry()->currentDocument(), 2);
        QVERIFY(files()->documents()->saveDocument(false));
        const QByteArray saved = readFile(path("page.html"));
        QVERIFY(saved.contains("typed before") && saved.contains("typed after"));

        QVERIFY(editor->pasteHtml("<p>more</p>"));
        QTRY_COMPARE_WITH_TIMEOUT(store->entries().size(), 1, 20000);
        const QString again = answerMessage(kill, QMessageBox::Ok, 20000);
        QVERIFY2(again.contains("HTML view"), qPrintable(again));
        QCOMPARE(registry()->document(2)->view(), ViewMode::Html);
        QTest::qWait(200);
        QCOMPARE(registry()->currentDocument(), 2);
        QVERIFY(window->sourceEditor()->text().contains("more"));
        QVERIFY(files()->documents()->saveDocument(false));
        QVERIFY(readFile(path("page.html")).contains("more"));
    }

    // Closing a modified document asks; the answer decides what becomes of the work.
    void closingAModifiedDocumentAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("fileHasTheWords");
        QTest::addColumn<int>("copies");
        QTest::newRow("save") << int(QMessageBox::Save) << true << true << 0;
        QTest::newRow("don't save") << int(QMessageBox::Discard) << true << false << 0;
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false << false << 1;
    }

    void closingAModifiedDocumentAsks()
    {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        QFETCH(bool, fileHasTheWords);
        QFETCH(int, copies);
        writeAll(path("page.html"), "<html><head><title>T</title></head><body><p>Kept</p></body></html>");
        start();
        RecoveryStore *store = files()->documents()->recoveryStore();
        DocumentWindow *window = open("page.html");
        QVERIFY(window->htmlEditor()->pasteHtml("<p>more words</p>"));
        QTRY_VERIFY(registry()->document(2)->isModified());
        const QString name = registry()->document(2)->name();
        const QString question = answerMessage([&] { window->close(); }, QMessageBox::StandardButton(answer));
        QCOMPARE(question, Settings::applicationTitle() + "|" + DocumentFiles::saveChangesText(name));
        QTRY_COMPARE(registry()->count(), closes ? 1 : 2);
        QCOMPARE(readFile(path("page.html")).contains("more words"), fileHasTheWords);
        QCOMPARE(store->entries().size(), copies);
        if (copies) {
            QVERIFY(store->entries().first().text.contains("more words"));
            QCOMPARE(store->entries().first().windowState, window->stateNumber());
        }
        // An unmodified document closes without a question.
        if (!closes) {
            QVERIFY(files()->documents()->saveDocument(false));
            QCOMPARE(answerMessage([&] { window->close(); }), QString());
            QTRY_COMPARE(registry()->count(), 1);
        }
    }

    // The File menu's own items: Save All, Properties, Print Preview, Send, Close.
    void fileMenuItemsDoWhatTheySay()
    {
        writeAll(path("a.html"), "<html><head><title>A</title></head><body><p>a</p></body></html>");
        writeAll(path("b.html"), "<html><head><title>B</title></head><body><p>b</p></body></html>");
        MainWindow *w = start();
        DocumentWindow *a = open("a.html");
        DocumentWindow *b = open("b.html");
        QVERIFY(a->htmlEditor()->pasteHtml("<p>more a</p>"));
        QVERIFY(b->htmlEditor()->pasteHtml("<p>more b</p>"));
        QTRY_VERIFY(registry()->documentOf(a)->isModified() && registry()->documentOf(b)->isModified());
        const int current = registry()->currentDocument();
        // The new page is not modified and asks for no name.
        w->mainMenu()->item("mnuFileSaveAll")->trigger();
        QVERIFY(readFile(path("a.html")).contains("more a"));
        QVERIFY(readFile(path("b.html")).contains("more b"));
        QVERIFY(!registry()->documentOf(a)->isModified() && !registry()->documentOf(b)->isModified());
        QCOMPARE(registry()->currentDocument(), current);

        // Properties: what the dialog holds is written into the head, and only what changed.
        registry()->activateTab(registry()->tabIndex(registry()->documentOf(b)->number()));
        QTRY_COMPARE(w->activeDocument(), b);
        // The dialog opens after the page has answered; it is filled in once it shows.
        QString titleShown;
        QTimer fill;
        connect(&fill, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<PagePropertiesDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            fill.stop();
            titleShown = dialog->box("title")->text();
            dialog->box("title")->setText("Better <B>");
            dialog->box("author")->setText("Ann");
            dialog->accept();
        });
        fill.start(20);
        w->mainMenu()->item("mnuFileProperties")->trigger();
        QCOMPARE(titleShown, QString("B"));
        const QString head = b->htmlEditor()->documentHtml();
        QVERIFY2(head.contains("<title>Better &lt;B&gt;</title>") && head.contains("<meta name=\"author\" content=\"Ann\">"),
                 qPrintable(head));
        QVERIFY(!head.contains("description"));

        // Print Preview shows the page as it would print.
        bool previewed = false;
        QTimer preview;
        connect(&preview, &QTimer::timeout, this, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            preview.stop();
            previewed = dialog->objectName() == "PrintPreview";
            dialog->close();
        });
        preview.start(20);
        w->mainMenu()->item("mnuFilePrintPreview")->trigger();
        QVERIFY(previewed);

        // Send needs the saved file: a modified page is saved first.
        QCOMPARE(answerMessage([&] { w->mainMenu()->item("mnuFileSend")->trigger(); }),
                 Settings::applicationTitle() + "|" + FileCommands::sendUnsavedText());

        // Close: the active document, asking about its changes.
        const int before = registry()->count();
        answerMessage([&] { w->mainMenu()->item("mnuFileClose")->trigger(); }, QMessageBox::Discard);
        QTRY_COMPARE(registry()->count(), before - 1);
    }

    // Save As onto another existing file asks before replacing it; onto its own file it does not.
    void saveAsAsksBeforeReplacingAFile()
    {
        writeAll(path("page.html"), "<html><head></head><body><p>mine</p></body></html>");
        writeAll(path("other.html"), "other bytes");
        start();
        open("page.html");
        files()->setPathChooser([&](DocumentDialogs::PathPurpose, const QString &) { return path("other.html"); });
        QCOMPARE(answerMessage([&] { QVERIFY(!files()->documents()->saveDocument(true)); }, QMessageBox::No),
                 Settings::applicationTitle() + "|" + DocumentFiles::replaceFileText(path("other.html")));
        QCOMPARE(readFile(path("other.html")), QByteArray("other bytes"));
        answerMessage([&] { QVERIFY(files()->documents()->saveDocument(true)); }, QMessageBox::Yes);
        QVERIFY(readFile(path("other.html")).contains("mine"));
        // Now it is the document's own file.
        QCOMPARE(answerMessage([&] { QVERIFY(files()->documents()->saveDocument(true)); }), QString());
    }

    // Saving on a disk that runs full: the file keeps every byte, the user hears why, and the
    // document stays modified.
    void saveOnAFullDisk_data() { addFullDiskRows(); }

    void saveOnAFullDisk()
    {
        QFETCH(QString, reason);
        FullDisk disk;
        if (!disk.usable())
            QSKIP(qPrintable(disk.why()));
        const QString file = QDir(disk.folder()).filePath("page.html");
        QByteArray original = "<html><head><title>T</title></head><body>\n";
        while (original.size() < 9400)
            original += "<p>A paragraph of the user's page, kept as it was.</p>\n";
        original += "</body></html>\n";
        writeAll(file, original);
        start();
        DocumentWindow *window = files()->documents()->loadDocumentFile(file);
        QVERIFY(window);
        QVERIFY(window->htmlEditor()->pasteHtml("<p>typed on a bad day</p>"));
        QTRY_COMPARE(window->windowTitle(), file + "*");
        QVERIFY(disk.fill());

        QString message;
        {
            const auto armed = disk.arm();
            message = answerMessage([&] { QVERIFY(!files()->documents()->saveDocument(false)); });
        }
        QCOMPARE(message, Settings::applicationTitle() + "|" + DocumentFiles::saveErrorText(file, reason));
        QCOMPARE(readFile(file), original);
        QCOMPARE(window->windowTitle(), file + "*");
        QVERIFY(registry()->document(2)->isModified());
    }

    // A recovery copy that cannot be written keeps the previous one and is told once.
    void recoveryCopyThatCannotBeWritten()
    {
        writeAll(path("page.html"), "<html><head><title>T</title></head><body><p>Kept</p></body></html>");
        MainWindow *w = start();
        RecoveryStore *store = files()->documents()->recoveryStore();
        RecoveryKeeper *keeper = files()->documents()->recoveryKeeper();
        DocumentWindow *window = open("page.html");
        QVERIFY(window->htmlEditor()->pasteHtml("<p>first change</p>"));
        QTRY_VERIFY(registry()->document(2)->isModified());
        QVERIFY(keeper->writeCopy(2));
        QSignalSpy failed(keeper, &RecoveryKeeper::copyFailed);
        QVERIFY(window->htmlEditor()->pasteHtml(QString(30000, u'w')));
        {
            FileSizeLimit limit(1024);
            QVERIFY(!keeper->writeCopy(2));
            QVERIFY(window->htmlEditor()->pasteHtml("<p>more</p>"));
            QVERIFY(!keeper->writeCopy(2));
        }
        QCOMPARE(failed.count(), 1);
        QVERIFY2(w->statusBarPanels()->panelText(1).contains(
                     "could not be written: The file is larger than this system allows."),
                 qPrintable(w->statusBarPanels()->panelText(1)));
        QCOMPARE(store->entries().size(), 1);
        QVERIFY(store->entries().first().text.contains("first change"));
        QVERIFY(!store->entries().first().text.contains("more"));
        // Once it can be written again, the copy is whole, and a later failure is told again.
        QVERIFY(keeper->writeCopy(2));
        QVERIFY(store->entries().first().text.contains("<p>more</p>"));
    }

    // A copy whose encoding no converter here knows comes back as UTF-8, said in the status
    // bar, and saves every character; a damaged copy is named at start-up and kept.
    void recoveredCopiesWithProblems()
    {
        const QString text = QString::fromUtf8(
            "<html><head><title>T</title></head><body><p>Recovered caf\xC3\xA9 \xE2\x82\xAC</p></body></html>");
        RecoveryEntry entry;
        entry.name = path("page.html");
        entry.filePath = path("page.html");
        entry.kind = DocumentKind::Page;
        entry.mode = viewModeText(ViewMode::Normal);
        entry.format.encoding = "x-no-such-encoding";
        entry.text = text;
        leaveEndedCopy(entry);
        const QString damagedSession = QDir(RecoveryStore::defaultRoot()).filePath("999999998-1-b");
        QVERIFY(QDir().mkpath(damagedSession));
        writeAll(QDir(damagedSession).filePath("d1.json"), "");

        MainWindow *w = nullptr;
        const QString message = answerMessage([&] { w = startProgram(); });
        QVERIFY2(message.contains("An unsaved document could not be restored: its recovery copy is damaged."),
                 qPrintable(message));
        QVERIFY(QFileInfo::exists(QDir(files()->documents()->recoveryStore()->damagedPath()).filePath("999999998-1-b-d1.json")));
        QCOMPARE(registry()->count(), 2);
        QCOMPARE(w->statusBarPanels()->panelText(1),
                 DocumentFiles::restoredText(1) + " " +
                     DocumentFiles::unknownEncodingText(path("page.html"), "x-no-such-encoding"));
        registry()->activateTab(registry()->tabIndex(2));
        QTRY_COMPARE(registry()->currentDocument(), 2);
        QVERIFY(files()->documents()->saveDocument(false));
        const QString saved = QString::fromUtf8(readFile(path("page.html")));
        QVERIFY2(saved.contains(QString::fromUtf8("Recovered caf\xC3\xA9 \xE2\x82\xAC")), qPrintable(saved));
    }

    // Quotes in a name typed into the save dialog are part of the name.
    void saveAsTakesATypedNameLiterally()
    {
        start();
        files()->setPathChooser(nullptr);
        QVERIFY(registry()->window(1)->htmlEditor()->pasteHtml("<p>quoted</p>"));
        bool typed = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || typed)
                return;
            typed = true;
            dialog->setDirectory(m_dir->path());
            auto *edit = dialog->findChild<QLineEdit *>("fileNameEdit");
            if (!edit)
                return dialog->reject();
            edit->setText("new \"q\" x.html");
            QTest::keyClick(edit, Qt::Key_Return);
        });
        poll.start(50);
        QVERIFY(files()->documents()->saveDocument(true));
        QVERIFY(typed);
        QVERIFY(readFile(path("new \"q\" x.html")).contains("quoted"));
        QVERIFY(!QFileInfo::exists(path("q.html")));
        QCOMPARE(registry()->file(1), path("new \"q\" x.html"));
    }

    // Run by the tests below in a process of their own, which they then end or kill.
    void recoveryChild()
    {
        const QString how = qEnvironmentVariable("TESMYR_RECOVERY_CHILD");
        if (how.isEmpty())
            QSKIP("runs only as the child of a recovery test");
        const QString file = qEnvironmentVariable("TESMYR_RECOVERY_FILE");
        start();
        DocumentWindow *opened = files()->documents()->loadDocumentFile(file);
        QVERIFY(opened);
        if (how == "close") {
            QVERIFY(opened->htmlEditor()->pasteHtml("<p>unsaved words</p>"));
            QVERIFY(registry()->window(1)->htmlEditor()->pasteHtml("<p>new page words</p>"));
            QTRY_VERIFY(registry()->document(1)->isModified() && registry()->document(2)->isModified());
            // The page is left in its source view.
            m_window->views()->choose(ViewMode::Html);
            // Closed at once: the copies are written by the close, not by their timers, and no
            // question holds the end of the program up.
            m_window->close();
            QTRY_COMPARE(registry()->count(), 0);
            return;
        }
        opened->sourceEditor()->view()->setFocus();
        QTest::keyClicks(opened->sourceEditor()->view(), "typed before the kill");
        QTRY_VERIFY_WITH_TIMEOUT(!files()->documents()->recoveryStore()->entries().isEmpty(), 20000);
        printf("copy written\n");
        fflush(stdout);
        QTest::qWait(120000);
    }

    void recoveryAfterTheMainWindowCloses()
    {
        const QByteArray original =
            "<html><head><title>T</title></head><body><p>On disk</p></body></html>";
        writeAll(path("page.html"), original);
        auto child = startChild("close", path("page.html"));
        QVERIFY(child->waitForFinished(120000));
        QCOMPARE(child->exitCode(), 0);
        QCOMPARE(readFile(path("page.html")), original);

        MainWindow *w = startProgram();
        QCOMPARE(registry()->count(), 3);
        // The opened file comes back under its own name, with the unsaved text, modified.
        QCOMPARE(registry()->file(2), QString("New_Page_2.html"));
        const int page = registry()->file(3) == path("page.html") ? 3 : 2;
        const int fresh = page == 3 ? 2 : 3;
        QCOMPARE(registry()->file(page), path("page.html"));
        QCOMPARE(registry()->window(page)->windowTitle(), path("page.html") + "*");
        QCOMPARE(tabText(page), path("page.html") + "*");
        QVERIFY(bodyText(registry()->window(page)->htmlEditor()).contains("unsaved words"));
        QVERIFY(bodyText(registry()->window(fresh)->htmlEditor()).contains("new page words"));
        QVERIFY(registry()->document(fresh)->isModified());
        // Each comes back as it was left, and the user hears how many came back.
        QCOMPARE(w->registry()->mode(page), ViewMode::Html);
        QVERIFY(registry()->window(page)->sourceEditor()->text().contains("unsaved words"));
        QVERIFY(registry()->window(page)->isMaximized());
        QCOMPARE(w->statusBarPanels()->panelText(1), DocumentFiles::restoredText(2));

        // Saving puts the work where it belongs and ends its copy.
        registry()->activateTab(registry()->tabIndex(page));
        QTRY_COMPARE(registry()->currentDocument(), page);
        QVERIFY(files()->documents()->saveDocument(false));
        QVERIFY(readFile(path("page.html")).contains("unsaved words"));
        QCOMPARE(files()->documents()->recoveryStore()->entries().size(), 1);
    }

    void recoveryAfterTheProgramIsKilled()
    {
        writeAll(path("site.css"), "body { color: red; }\n");
        auto child = startChild("kill", path("site.css"));
        QVERIFY(child->waitForStarted());
        // The child's test log shares its output; the line we wait for is ours.
        QDeadlineTimer deadline(120000);
        bool written = false;
        while (!written && !deadline.hasExpired() && child->state() == QProcess::Running) {
            if (!child->canReadLine())
                child->waitForReadyRead(200);
            while (child->canReadLine())
                written = written || child->readLine().trimmed() == "copy written";
        }
        QVERIFY(written);
        // A running program's copies are its own.
        QVERIFY(RecoveryStore().adoptEndedSessions().isEmpty());
        child->kill();
        QVERIFY(child->waitForFinished(30000));

        MainWindow *w = startProgram();
        QCOMPARE(registry()->count(), 2);
        DocumentWindow *window = registry()->window(2);
        QCOMPARE(registry()->file(2), path("site.css"));
        QVERIFY(window->sourceEditor()->text().contains("typed before the kill"));
        QVERIFY(window->sourceEditor()->isVisible());
        QVERIFY(!w->toolbar3()->button("Normal")->isEnabled());
        QCOMPARE(window->windowTitle(), path("site.css") + "*");
        QCOMPARE(readFile(path("site.css")), QByteArray("body { color: red; }\n"));
    }
};

TESMYR_TEST_MAIN(TestFileCommands)
#include "tst_filecommands.moc"
