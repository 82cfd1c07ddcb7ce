// Random editing runs: a seeded stream of the user's commands (formatting, tables, positioning,
// insertion, view switches, attribute edits, typing, clipboard, undo and redo) on pages from
// the fixtures and on generated ones, each through the path a toolbar button, a menu item, a
// box or a key takes. After every step the page must serialize and every request to it must
// have been answered; at every view switch and at the end, undoing everything must give back
// the markup the document started from (byte for byte in the saved file), and redoing it all
// the page as it was.
//
// A failure names its seed and the steps that led to it. One seed again:
//   TESMYR_RANDOM_SEED=<seed> [TESMYR_RANDOM_STEPS=<steps>] commands_tst_randomediting longRun
// A long run of fresh seeds for a number of seconds (what `make fuzz` runs):
//   TESMYR_RANDOM_SECONDS=<seconds> commands_tst_randomediting longRun

#include "app/FileCommands.h"
#include "app/MainWindow.h"
#include "commands/CommandSet.h"
#include "commands/CommandTable.h"
#include "commands/FormattingCommands.h"
#include "commands/StateSync.h"
#include "components/HtmlEditor.h"
#include "components/SourceEditor.h"
#include "documents/Document.h"
#include "documents/DocumentFiles.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"
#include "documents/ViewMode.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"
#include "tools_panel/TagPropertiesTab.h"
#include "tools_panel/ToolsPanel.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

using namespace tesmyr;
using namespace tesmyr::test;

namespace {

// Commands that leave the page being edited (files, printing, other windows), ask through a
// dialog the run cannot answer, or are view switches, which the run makes at its own points.
const QSet<QString> &notDrawn()
{
    static const QSet<QString> ids = {
        "New", "Open", "Save", "SaveAs", "Download", "mnuFileClose", "mnuFileCloseAll", "mnuFileSaveAll",
        "mnuFileProperties", "mnuFilePrintPreview", "mnuFileSend", "mnuFilePageSetup", "Print",
        "mnuFileExit", "View", "SpellCheck", "Find", "Image", "Hyperlink", "Properties", "mnuFont",
        "Stop", "Normal", "HTML", "Preview", "mnuViewStatusBar", "mnuToolsWindow", "mnuViewOptions",
        "mnuToolsOptions", "mnuViewWebBrowser", "mnuWindowNewWindow", "mnuWindowCascade",
        "mnuWindowTileHorizontal", "mnuWindowTileVertical", "mnuWindowArrangeIcons", "mnuHelpContents",
        "mnuHelpAbout"};
    return ids;
}

// Every other command of the table: what the random run draws from.
QStringList drawnCommands()
{
    QStringList ids;
    for (const CommandRow &row : CommandTable::rows())
        if (!notDrawn().contains(QString::fromLatin1(row.id)))
            ids << QString::fromLatin1(row.id);
    return ids;
}

const QStringList words = {"a", "word", "Tesmyr", "x y", "  ", "long sentence here", "é", "ü", "&", "<",
                           "1", "\u00a0", "x\u4e2dy"};

const QStringList pastedHtml = {
    "<b>bold</b> and <i>italic</i>",
    "<p>one</p><p>two</p>",
    "<table border=\"1\"><tr><td>p1</td><td>p2</td></tr></table>",
    "<ul><li>item</li><li>next</li></ul>",
    "<div style=\"position: absolute; left: 30px; top: 40px; width: 80px\">box</div>",
    "<span style=\"color: red\">red</span>",
    "<img src=\"missing.png\" width=\"20\" height=\"20\">",
    "plain text",
    "<h2>heading</h2>tail",
};

const QStringList attributeValues = {"c1", "color: blue", "10", "", "x\"y", "position: absolute; left: 5px",
                                     "a b c", "#ff0000"};

// A page with a bit of everything the commands act on: tables with spans, positioned blocks,
// lists, a form, inline formatting.
QByteArray generatedPage(QRandomGenerator &random)
{
    QByteArray body;
    const int parts = 3 + random.bounded(6);
    for (int i = 0; i < parts; ++i) {
        switch (random.bounded(7)) {
        case 0:
            body += "<p>Paragraph " + QByteArray::number(i) + " with <b>bold</b>, <i>italic</i> and "
                    "<a href=\"x.html\">a link</a>.</p>\n";
            break;
        case 1: {
            const int rows = 1 + random.bounded(4);
            const int cols = 1 + random.bounded(4);
            body += "<table border=\"1\">\n";
            for (int r = 0; r < rows; ++r) {
                body += "  <tr>";
                for (int c = 0; c < cols; ++c) {
                    if (r == 0 && c == 0 && cols > 1 && random.bounded(2))
                        body += "<td colspan=\"2\">span</td>", ++c;
                    else
                        body += "<td>r" + QByteArray::number(r) + "c" + QByteArray::number(c) + "</td>";
                }
                body += "</tr>\n";
            }
            body += "</table>\n";
            break;
        }
        case 2:
            body += "<div style=\"position: absolute; left: " + QByteArray::number(20 + random.bounded(300)) +
                    "px; top: " + QByteArray::number(20 + random.bounded(300)) +
                    "px; width: 120px; z-index: " + QByteArray::number(random.bounded(4)) +
                    "\">Positioned " + QByteArray::number(i) + "</div>\n";
            break;
        case 3:
            body += "<ul>\n  <li>one</li>\n  <li>two <u>under</u></li>\n</ul>\n<ol><li>first</li></ol>\n";
            break;
        case 4:
            body += "<form name=\"f\"><input type=\"text\" name=\"t\" value=\"v\"> <select name=\"s\">"
                    "<option>o</option></select><br>\n<textarea name=\"a\">area</textarea></form>\n";
            break;
        case 5:
            body += "<h" + QByteArray::number(1 + random.bounded(3)) + " align=\"center\">Heading</h" +
                    QByteArray::number(1 + random.bounded(3)) + ">\n";
            break;
        default:
            body += "<blockquote><p><font face=\"Arial\" size=\"4\" color=\"#008000\">Quoted</font> "
                    "text<sup>2</sup></p></blockquote>\n<pre>  kept   spaces\n</pre>\n";
            break;
        }
    }
    return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Generated</title>\n</head>\n"
           "<body>\n" + body + "</body>\n</html>\n";
}

// Types `text` key by key; a character without a key of its own comes as a key that carries
// it, as an input method sends it.
void typeKeys(QWidget *target, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(target, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

QString shortened(const QString &text, int around, int width = 160)
{
    const int from = qMax(0, around - width / 2);
    return text.mid(from, width).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

// Where two texts part, shown around that place.
QString difference(const QString &expected, const QString &actual)
{
    int at = 0;
    while (at < expected.size() && at < actual.size() && expected.at(at) == actual.at(at))
        ++at;
    return QStringLiteral("differ at %1 (lengths %2, %3):\n  expected ...%4...\n  actual   ...%5...")
        .arg(at)
        .arg(expected.size())
        .arg(actual.size())
        .arg(shortened(expected, at), shortened(actual, at));
}

} // namespace

class TestRandomEditing : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> m_window;
    std::unique_ptr<QTemporaryDir> m_dir;
    QRandomGenerator m_random;
    quint32 m_seed = 0;
    QString m_pageName;
    QStringList m_steps;
    QString m_failure;
    // Dialogs that came up although no step asked for one.
    QStringList m_strayDialogs;
    QTimer m_dialogAnswers;
    QByteArray m_fileBytes;
    QString m_path;
    int m_switches = 0;
    // The markup the undo history starts from: the page as opened, or as a view switch loaded
    // it afresh (a switch from a page that is still its markup keeps the page and its history).
    QString m_historyStart;
    // The step being taken, from 1.
    int m_step = 0;

    DocumentWindow *window() const { return m_window->activeDocument(); }
    HtmlEditor *editor() const { return window()->htmlEditor(); }
    Document *document() const { return m_window->registry()->documentOf(window()); }
    CommandSet *commands() const { return m_window->commands(); }

    void fail(const QString &what)
    {
        if (m_failure.isEmpty())
            m_failure = what;
    }

    QString report() const
    {
        return QStringLiteral("seed %1 (page %2), after %3 steps: %4\nsteps:\n  %5\nrun it again with "
                              "TESMYR_RANDOM_SEED=%1 TESMYR_RANDOM_STEPS=%3")
            .arg(m_seed)
            .arg(m_pageName)
            .arg(m_step)
            .arg(m_failure, m_steps.join(QStringLiteral("\n  ")));
    }

    int pick(int bound) { return int(m_random.bounded(quint32(bound))); }
    template <typename T> const T &pickOf(const QList<T> &list) { return list.at(pick(int(list.size()))); }

    // Dialogs a drawn command opens are answered as a user might; any other is a fault.
    void answerDialogs()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (modal->objectName() == QLatin1String("InsertTableDlg")) {
            modal->findChild<QLineEdit *>(QStringLiteral("Rows"))->setText(QString::number(1 + pick(4)));
            modal->findChild<QLineEdit *>(QStringLiteral("Cols"))->setText(QString::number(1 + pick(4)));
            modal->findChild<QPushButton *>(QStringLiteral("OkCmd"))->click();
        } else if (modal->objectName() == QLatin1String("InsertHTMLDlg")) {
            modal->findChild<QLineEdit *>(QStringLiteral("HTMLText"))->setText(pickOf(pastedHtml));
            modal->findChild<QPushButton *>(QStringLiteral("CmdOK"))->click();
        } else {
            const auto *box = qobject_cast<QMessageBox *>(modal);
            m_strayDialogs << modal->objectName() + QLatin1Char('|') + modal->windowTitle() + QLatin1Char('|') +
                                  (box ? box->text() : QString());
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        }
    }

    void refresh() { m_window->stateSync()->refresh(editor()); }

    // Waits until the page has taken typed keys: its serialization stays the same for a while.
    void settleTyping()
    {
        QString last = editor()->documentHtml(20000);
        for (int i = 0; i < 20; ++i) {
            QTest::qWait(i < 2 ? 150 : 25);
            const QString now = editor()->documentHtml(20000);
            if (now == last)
                return;
            last = now;
        }
    }

    // --- The steps ----------------------------------------------------------------------

    void selectRandomText()
    {
        commands()->run(QStringLiteral("mnuSelectAll"));
        const int length = editor()->selectedText().size();
        const int start = pick(length + 1);
        const int end = pick(4) == 0 ? start : start + pick(length - start + 1);
        m_steps << QStringLiteral("select text %1-%2 of %3").arg(start).arg(end).arg(length);
        editor()->selectText(start, end);
    }

    void selectRandomElement()
    {
        QList<QJsonObject> elements;
        QList<QJsonObject> open = {editor()->elementTree()};
        while (!open.isEmpty()) {
            const QJsonObject element = open.takeLast();
            elements << element;
            for (const QJsonValue &child : element.value(QStringLiteral("children")).toArray())
                open << child.toObject();
        }
        const QJsonObject chosen = pickOf(elements);
        m_steps << QStringLiteral("select element %1 #%2")
                       .arg(chosen.value(QStringLiteral("tagName")).toString())
                       .arg(chosen.value(QStringLiteral("sourceIndex")).toInt());
        editor()->selectElement(ElementHandle::of(chosen));
    }

    void selectRandomCells()
    {
        const int a = pick(4), b = pick(4), c = pick(4), d = pick(4);
        m_steps << QStringLiteral("select cells %1,%2-%3,%4").arg(a).arg(b).arg(c).arg(d);
        editor()->selectCells(a, b, c, d);
    }

    void runCommand()
    {
        static const QStringList ids = drawnCommands();
        const QString id = pickOf(ids);
        m_steps << QStringLiteral("command %1%2").arg(id, commands()->isEnabled(id) ? QString() : " (disabled)");
        if (id == QLatin1String("Color") || id == QLatin1String("BackColor")) {
            const QColor colour = QColor::fromRgb(m_random.generate() & 0xffffff);
            m_window->formatting()->setColorChooser([colour] { return std::optional<QColor>(colour); });
        }
        if (id == QLatin1String("Paste"))
            fillClipboard();
        // As a click does: a disabled button or item cannot be chosen.
        if (commands()->isEnabled(id))
            commands()->run(id);
    }

    void fillClipboard()
    {
        auto *data = new QMimeData;
        if (pick(3) == 0) {
            data->setText(pickOf(words));
        } else {
            const QString html = pickOf(pastedHtml);
            data->setHtml(html);
            data->setText(QString(html).remove(QRegularExpression(QStringLiteral("<[^>]*>"))));
        }
        QGuiApplication::clipboard()->setMimeData(data);
    }

    void chooseFromBoxes()
    {
        switch (pick(3)) {
        case 0: {
            const int size = pick(7);
            m_steps << QStringLiteral("font size %1").arg(size + 1);
            m_window->fontSizeCombo()->setCurrentIndex(size);
            emit m_window->fontSizeCombo()->activated(size);
            break;
        }
        case 1: {
            QComboBox *fonts = m_window->fontCombo();
            const int face = pick(qMin(fonts->count(), 5));
            m_steps << QStringLiteral("font %1").arg(fonts->itemText(face));
            fonts->setCurrentIndex(face);
            emit fonts->activated(face);
            break;
        }
        default: {
            QComboBox *styles = m_window->styleCombo();
            const int style = pick(styles->count());
            m_steps << QStringLiteral("style %1").arg(styles->itemText(style));
            styles->setCurrentIndex(style);
            emit styles->activated(style);
            break;
        }
        }
    }

    void type()
    {
        QWidget *page = editor()->view()->focusProxy();
        editor()->view()->setFocus();
        switch (pick(5)) {
        case 0: {
            static const QList<std::pair<Qt::Key, const char *>> keys = {
                {Qt::Key_Return, "Enter"}, {Qt::Key_Backspace, "Backspace"}, {Qt::Key_Delete, "Delete"},
                {Qt::Key_Left, "Left"},    {Qt::Key_Right, "Right"},         {Qt::Key_Up, "Up"},
                {Qt::Key_Down, "Down"},    {Qt::Key_End, "End"},             {Qt::Key_Home, "Home"}};
            const auto &[key, name] = pickOf(keys);
            const bool shift = pick(3) == 0;
            m_steps << QStringLiteral("key %1%2").arg(shift ? "Shift+" : "", name);
            QTest::keyClick(page, key, shift ? Qt::ShiftModifier : Qt::NoModifier);
            break;
        }
        default: {
            const QString text = pickOf(words);
            m_steps << QStringLiteral("type \"%1\"").arg(text);
            typeKeys(page, text);
            break;
        }
        }
        settleTyping();
    }

    // The tag properties tab: the element at the selection, one of its attributes chosen in
    // the list and a new value typed into the box, key by key.
    void editAttribute()
    {
        TagPropertiesTab *tab = m_window->tagProperties();
        tab->showCurrentElement(editor());
        QTreeWidget *list = m_window->toolsPanel()->propertiesList();
        if (list->topLevelItemCount() == 0) {
            m_steps << QStringLiteral("attribute: none listed");
            return;
        }
        QTreeWidgetItem *row = list->topLevelItem(pick(list->topLevelItemCount()));
        list->scrollToItem(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(row).center());
        QPlainTextEdit *box = m_window->toolsPanel()->propertyText();
        const QString value = pickOf(attributeValues);
        m_steps << QStringLiteral("attribute %1 = \"%2\"").arg(row->text(0), value);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        typeKeys(box, value);
    }

    // The source view (typing there now and then) or the preview, and back; the undo check runs
    // first, as a switch back after typing in the source gives the page a new start.
    void switchViews()
    {
        checkUndoAll();
        if (!m_failure.isEmpty())
            return;
        ++m_switches;
        bool typed = false;
        if (pick(3) == 0) {
            m_steps << QStringLiteral("view Preview and back");
            commands()->run(QStringLiteral("Preview"));
        } else {
            commands()->run(QStringLiteral("HTML"));
            SourceEditor *source = window()->sourceEditor();
            if (pick(2) == 0) {
                const QString text = pickOf(words);
                m_steps << QStringLiteral("view HTML, type \"%1\" at %2, and back").arg(text).arg(source->curPosition());
                typeKeys(source->view(), text);
                typed = true;
            } else {
                m_steps << QStringLiteral("view HTML and back");
            }
        }
        commands()->run(QStringLiteral("Normal"));
        if (!editor()->isVisible())
            fail(QStringLiteral("the visual view did not come back"));
        // An edited page comes back loaded afresh from its markup, with a history of its own.
        refresh();
        if (typed || !commands()->isEnabled(QStringLiteral("Undo")))
            m_historyStart = document()->markup();
    }

    void undoOrRedo()
    {
        const QString id = pick(3) == 0 ? QStringLiteral("Redo") : QStringLiteral("Undo");
        const int times = 1 + pick(3);
        m_steps << QStringLiteral("%1 x%2").arg(id).arg(times);
        for (int i = 0; i < times && commands()->isEnabled(id); ++i) {
            commands()->run(id);
            refresh();
        }
    }

    void step()
    {
        m_steps << QStringLiteral("-- step %1").arg(m_step);
        const int kind = pick(100);
        if (kind < 14)
            selectRandomText();
        else if (kind < 18)
            selectRandomElement();
        else if (kind < 22)
            selectRandomCells();
        else if (kind < 52)
            runCommand();
        else if (kind < 58)
            chooseFromBoxes();
        else if (kind < 72)
            type();
        else if (kind < 78)
            editAttribute();
        else if (kind < 80)
            switchViews();
        else
            undoOrRedo();
        refresh();
    }

    // After every step: the page serializes and nothing went unanswered.
    void checkStep(const QSignalSpy &failures)
    {
        if (!m_strayDialogs.isEmpty())
            fail(QStringLiteral("a dialog came up: ") + m_strayDialogs.join(QStringLiteral("; ")));
        if (!failures.isEmpty())
            fail(QStringLiteral("a request to the page failed: %1 (%2)")
                     .arg(failures.first().at(0).toString(), failures.first().at(1).toString()));
        const QString html = editor()->documentHtml(20000);
        // TESMYR_RANDOM_TRACE=1 shows the page after every step, for cutting a failing run down.
        static const bool trace = qEnvironmentVariableIntValue("TESMYR_RANDOM_TRACE") > 0;
        if (trace)
            qInfo("step %d: %s | undo %d redo %d", m_step, qPrintable(bodyOf(html).simplified()),
                  int(commands()->isEnabled(QStringLiteral("Undo"))), int(commands()->isEnabled(QStringLiteral("Redo"))));
        if (!html.contains(QLatin1String("<body"), Qt::CaseInsensitive))
            fail(QStringLiteral("the page did not serialize: ") + html.left(200));
    }

    // Undo as long as the button is enabled; how many steps that took.
    int undoAll()
    {
        int undone = 0;
        for (; undone < 20000 && commands()->isEnabled(QStringLiteral("Undo")); ++undone) {
            commands()->run(QStringLiteral("Undo"));
            refresh();
        }
        return undone;
    }

    // Undoing every step gives back the markup the history starts from, and redoing them all
    // the page as it was before.
    void checkUndoAll()
    {
        refresh();
        const QString before = editor()->documentHtml(20000);
        const int undone = undoAll();
        m_steps << QStringLiteral("undo all (%1 steps)").arg(undone);
        const QString markup = document()->currentMarkup(20000);
        if (markup != m_historyStart) {
            fail(QStringLiteral("undoing everything did not give back the starting markup: ") +
                 difference(m_historyStart, markup));
            return;
        }
        // As many steps forward again: the page as it was (steps undone before the check stay
        // available beyond it).
        int redone = 0;
        for (; redone < undone && commands()->isEnabled(QStringLiteral("Redo")); ++redone) {
            commands()->run(QStringLiteral("Redo"));
            refresh();
        }
        m_steps << QStringLiteral("redo all (%1 steps)").arg(redone);
        if (redone != undone)
            fail(QStringLiteral("%1 steps undone but only %2 could be redone").arg(undone).arg(redone));
        const QString after = editor()->documentHtml(20000);
        if (after != before)
            fail(QStringLiteral("redoing everything did not give back the page: ") + difference(before, after));
    }

    // The pages a run starts from: every page of the round-trip fixtures, and generated ones.
    static QStringList fixturePages()
    {
        QStringList pages;
        const QDir dir(QStringLiteral(TESMYR_FIXTURES "/roundtrip"));
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name))
            pages << dir.filePath(name);
        return pages;
    }

    void openPage()
    {
        const QStringList pages = fixturePages();
        const int choice = pick(int(pages.size()) + 4);
        QByteArray bytes;
        if (choice < pages.size()) {
            m_pageName = QFileInfo(pages.at(choice)).fileName();
            bytes = readFile(pages.at(choice));
        } else {
            m_pageName = QStringLiteral("generated.html");
            bytes = generatedPage(m_random);
        }
        m_path = m_dir->filePath(m_pageName);
        QVERIFY(writeFile(m_path, bytes));
        m_fileBytes = bytes;
        DocumentWindow *opened = m_window->fileCommands()->documents()->loadDocumentFile(m_path);
        QVERIFY2(opened, qPrintable(m_pageName));
        QTRY_COMPARE(m_window->activeDocument(), opened);
        QVERIFY(editor()->waitUntilReady());
        refresh();
    }

    void startWithPage()
    {
        m_window = startedMainWindow();
        m_window->toolsPanel()->tabs()->setCurrentIndex(ToolsPanel::PropertiesTab);
        // The empty first window goes; the page is the only document.
        m_window->registry()->window(1)->close();
        QTRY_COMPARE(m_window->registry()->count(), 0);
        openPage();
    }

    // One run: `steps` random steps on a page the seed picks, then everything undone and the
    // file saved, which must hold the bytes it was opened with. A run that finds a fault
    // prints every step that led to it and gives back what it found; empty when clean.
    QString run(quint32 seed, int steps)
    {
        m_seed = seed;
        m_random.seed(seed);
        m_steps.clear();
        m_step = 0;
        m_failure.clear();
        m_strayDialogs.clear();
        m_switches = 0;
        m_dir = std::make_unique<QTemporaryDir>();
        settingsStore().clear();
        startWithPage();
        if (QTest::currentTestFailed())
            return QStringLiteral("seed %1: the page did not open").arg(seed);
        m_historyStart = document()->markup();

        QSignalSpy failures(editor(), &HtmlEditor::operationFailed);
        static const bool trace = qEnvironmentVariableIntValue("TESMYR_RANDOM_TRACE") > 0;
        for (int i = 1; i <= steps && m_failure.isEmpty(); ++i) {
            m_step = i;
            const qsizetype from = m_steps.size();
            QElapsedTimer took;
            took.start();
            const QPointer<HtmlEditor> typedInto = editor();
            const int stalls = typedInto->keyStalls();
            step();
            // Keys the page never counts are keys typed somewhere nobody edits.
            if (typedInto && typedInto->keyStalls() > stalls)
                fail(QStringLiteral("keys typed into the page waited for it in vain"));
            if (trace)
                qInfo("step %d does: %s", i, qPrintable(m_steps.mid(from + 1).join(QStringLiteral("; "))));
            checkStep(failures);
            // A slow step says which, for telling a page held up (fonts looked up on a loaded
            // machine, say) from one that stopped answering.
            if (took.elapsed() > 3000)
                qInfo("random editing: step %d took %lld ms: %s", i, took.elapsed(),
                      qPrintable(m_steps.mid(from + 1).join(QStringLiteral("; "))));
        }
        if (m_failure.isEmpty())
            checkUndoAll();
        if (m_failure.isEmpty())
            checkSavedBytes();
        m_window.reset();
        if (m_failure.isEmpty())
            return QString();
        // Every step, in full: a test failure's own message is cut short.
        for (const QString &line : report().split(QLatin1Char('\n')))
            qWarning("%s", qPrintable(line));
        return QStringLiteral("seed %1 (page %2): %3").arg(m_seed).arg(m_pageName, m_failure);
    }

    // With everything undone, a page whose markup was never replaced
    // by a view switch saves as the bytes it was read from.
    void checkSavedBytes()
    {
        undoAll();
        if (!m_window->fileCommands()->documents()->saveDocument(false)) {
            fail(QStringLiteral("the page could not be saved"));
            return;
        }
        const QByteArray saved = readFile(m_path);
        if (m_switches == 0 && saved != m_fileBytes)
            fail(QStringLiteral("the saved file is not the file opened: ") +
                 difference(QString::fromLatin1(m_fileBytes), QString::fromLatin1(saved)));
    }

public:
    TestRandomEditing()
    {
        m_dialogAnswers.setInterval(20);
        connect(&m_dialogAnswers, &QTimer::timeout, this, &TestRandomEditing::answerDialogs);
    }

private slots:
    void initTestCase() { m_dialogAnswers.start(); }
    void cleanup() { m_window.reset(); }

    // The seeds every test run goes through; a seed that once found a fault stays here.
    void fixedSeeds_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("steps");
        for (quint32 seed : {1u, 4u, 5u, 9u, 11u})
            QTest::addRow("seed %u", seed) << seed << 150;
        // Seeds that found a fault, named by it.
        QTest::newRow("seed 2: redo of an outdent or a paste lost the moved content") << 2u << 150;
        QTest::newRow("seed 3: selecting a file field opened a file dialog") << 3u << 150;
        QTest::newRow("seed 7: redo of a block change lost its text") << 7u << 150;
        QTest::newRow("seed 8: redo of a heading lost its text") << 8u << 150;
        QTest::newRow("seed 14: redo lost a pasted field") << 14u << 150;
        QTest::newRow("seed 18: redo lost an inserted field") << 18u << 150;
        QTest::newRow("seed 136288826: keys typed after a drop-down list was picked went to the list")
            << 136288826u << 380;
        QTest::newRow("seed 141771440: undo put a font face removed by the engine last in its tag")
            << 141771440u << 340;
        QTest::newRow("seed 145255110: bullets over a selection into a list with text before its item hung the page")
            << 145255110u << 351;
    }

    void fixedSeeds()
    {
        QFETCH(quint32, seed);
        QFETCH(int, steps);
        const QString failure = run(seed, steps);
        if (!failure.isEmpty())
            QFAIL(qPrintable(failure));
    }

    // Seeds from the environment: one seed again, or fresh seeds for a number of seconds. A
    // long run goes on past a failing seed, so that one run collects every fault it meets
    // (a fault that depends on timing may not come back when its seed runs again).
    void longRun()
    {
        const QByteArray seconds = qgetenv("TESMYR_RANDOM_SECONDS");
        const QByteArray seed = qgetenv("TESMYR_RANDOM_SEED");
        if (seconds.isEmpty() && seed.isEmpty())
            QSKIP("a long run is asked for with TESMYR_RANDOM_SECONDS or TESMYR_RANDOM_SEED");
        const int steps = qEnvironmentVariableIsSet("TESMYR_RANDOM_STEPS")
                              ? qEnvironmentVariableIntValue("TESMYR_RANDOM_STEPS")
                              : 400;
        if (!seed.isEmpty()) {
            const QString failure = run(seed.toUInt(), steps);
            if (!failure.isEmpty())
                QFAIL(qPrintable(failure));
            return;
        }
        QElapsedTimer clock;
        clock.start();
        const qint64 budget = seconds.toLongLong() * 1000;
        quint32 next = quint32(QDateTime::currentMSecsSinceEpoch() & 0x7fffffff);
        int runs = 0;
        qint64 totalSteps = 0;
        QStringList failures;
        while (clock.elapsed() < budget) {
            const quint32 current = next++;
            qInfo("random editing: seed %u", current);
            const QString failure = run(current, steps);
            if (QTest::currentTestFailed())
                return;
            if (!failure.isEmpty())
                failures << failure;
            ++runs;
            totalSteps += m_step;
        }
        qInfo("random editing: %d runs, %lld steps in %lld s, %s", runs, totalSteps, clock.elapsed() / 1000,
              failures.isEmpty() ? "all clean" : qPrintable(QStringLiteral("%1 failed").arg(failures.size())));
        if (!failures.isEmpty())
            QFAIL(qPrintable(failures.join(QStringLiteral("\n"))));
    }
};

TESMYR_TEST_MAIN(TestRandomEditing)
#include "tst_randomediting.moc"
