/*
 * Drives the attribute list and its edit box as a user would, with real mouse and key events in a
 * started main window, and checks the results in the page itself. The tests share one path:
 * start() loads paragraphs of known height, clickParagraph() picks the element, chooseRow() puts
 * one attribute into the box, and keys typed there change the page. That order matters, since a
 * row exists only after a click and keys write only after a row is chosen. The window is the
 * shared state, built anew by start() and dropped by cleanup().
 */
#include "app/MainWindow.h"
#include "components/EditCommand.h"
#include "components/HtmlEditor.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"
#include "tools_panel/ElementTreeModel.h"
#include "tools_panel/HtmlTreeTab.h"
#include "tools_panel/TagPropertiesTab.h"
#include "tools_panel/ToolsPanel.h"

#include <QJsonArray>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTreeView>
#include <QTreeWidget>

using namespace tesmyr;
using namespace tesmyr::test;

namespace {

// The list's rows as "name|value|number".
QStringList rows(const QTreeWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *row = list->topLevelItem(i);
        // A blank value stays visible between the bars: an empty title in the second row gives
        // "title| |2".
        texts << row->text(0) + '|' + row->text(1) + '|' + row->text(2);
    }
    return texts;
}

} // namespace

class TestTagProperties : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> m_window;

    ToolsPanel *panel() const { return m_window->toolsPanel(); }
    TagPropertiesTab *tab() const { return m_window->tagProperties(); }
    // Needs an active document, so it must not be called once the documents are closed.
    HtmlEditor *editor() const { return m_window->activeDocument()->htmlEditor(); }
    QTreeWidget *list() const { return panel()->propertiesList(); }
    QPlainTextEdit *box() const { return panel()->propertyText(); }

    // Each paragraph 100 pixels high from the top of the page, so a click at y = 100 * n + 50
    // lands in the n-th.
    void start(const QString &paragraphs)
    {
        // Cleared before the window is built, so that settings kept by an earlier test can't shape
        // this one.
        settingsStore().clear();
        settingsStore().sync();
        m_window = startedMainWindow();
        panel()->tabs()->setCurrentIndex(ToolsPanel::PropertiesTab);
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        editor()->setDocumentHtml(pageHtml(paragraphs, "style=\"margin:0\""));
        QVERIFY(editor()->waitUntilReady());
        m_window->refreshTree();
    }

    // A mouse click in the page, as the user's.
    void clickParagraph(int number)
    {
        // Connected after the tab, the spy hears of the release once the tab has handled it.
        QSignalSpy released(editor(), &HtmlEditor::mouseReleased);
        // The events go to the view's focus proxy, the widget that takes its input. Paragraph 1 is
        // clicked at y = 150, the middle of the band from 100 to 200.
        QTest::mouseClick(editor()->view()->focusProxy(), Qt::LeftButton, {}, QPoint(30, 100 * number + 50));
        QTRY_COMPARE(released.count(), 1);
    }

    void chooseRow(const QString &name)
    {
        const QList<QTreeWidgetItem *> found = list()->findItems(name, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        // Without scrolling, the row's rectangle could lie outside the viewport and the click
        // would miss it.
        list()->scrollToItem(found.first());
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(found.first()).center());
        QCOMPARE(list()->currentItem(), found.first());
    }

    // Reads the value from the page, not from the list, so a write that only reached the list
    // would show. Paragraphs count from 0 among the body's children, and the body is the root's
    // second child, after the head.
    QString attribute(int paragraph, const QString &name)
    {
        const QJsonObject page = editor()->elementTree();
        const QJsonObject body = page.value("children").toArray().at(1).toObject();
        const QJsonObject p = body.value("children").toArray().at(paragraph).toObject();
        for (const QJsonValue &pair : p.value("attributes").toArray())
            if (pair.toObject().value("name").toString() == name)
                return pair.toObject().value("value").toString();
        // Tells a missing attribute from an empty one, which returns an empty string.
        return QStringLiteral("<none>");
    }

private slots:
    void cleanup() { m_window.reset(); }

    void mouseReleaseListsTheParagraphsAttributes()
    {
        start("<p style=\"height:100px;margin:0\">zero</p>"
              "<p id=\"a\" onclick=\"f()\" title=\"\" class=\"c\" style=\"height:100px;margin:0\">one</p>"
              "<p onclick=\"f()\" ondblclick=\"g()\">two</p>");
        clickParagraph(1);
        // The numbers count the listed rows, not the element's attributes: onclick is left out, so
        // title is 2 although it stands third in the markup.
        QCOMPARE(rows(list()), (QStringList{"id|a|1", "title| |2", "class|c|3", "style|height:100px;margin:0|4"}));
        QCOMPARE(tab()->currentEditor(), editor());
        // The paragraph's node is selected in the tree.
        const QTreeView *tree = panel()->domTree();
        QCOMPARE(tree->currentIndex().data().toString(), QString("P"));
        // All three paragraphs read "P", so only the handle proves that tree and tab mean the same
        // element.
        QCOMPARE(m_window->htmlTree()->model()->handleAt(tree->currentIndex()), tab()->currentElement());
        QCOMPARE(tree->currentIndex().row(), 1);

        // Only event handlers: nothing to list.
        clickParagraph(2);
        QVERIFY(rows(list()).isEmpty());
        QCOMPARE(tree->currentIndex().row(), 2);
    }

    void choosingARowPutsItIntoTheBox()
    {
        start("<p id=\"a\" title=\"\" style=\"height:100px;margin:0\">one</p>");
        clickParagraph(0);
        QCOMPARE(panel()->propertyName()->text(), QString("lbProperty"));
        QCOMPARE(tab()->editedAttribute(), QString());
        chooseRow("title");
        QCOMPARE(panel()->propertyName()->text(), QString("title"));
        // The box takes the blank that the row shows for an empty value.
        QCOMPARE(box()->toPlainText(), QString(" "));
        QCOMPARE(tab()->editedAttribute(), QString("title"));
        chooseRow("id");
        QCOMPARE(box()->toPlainText(), QString("a"));
    }

    void everyKeyReleaseWritesTheAttribute()
    {
        start("<p class=\"c\" style=\"height:100px;margin:0\">one</p>");
        clickParagraph(0);
        chooseRow("class");
        QSignalSpy written(editor(), &HtmlEditor::contentChanged);
        QTest::keyClicks(box(), "xyz");
        // One write for each key: c becomes cx, cxy, then cxyz. The letters land at the end
        // because choosing the row leaves the cursor there.
        QCOMPARE(written.count(), 3);
        QCOMPARE(attribute(0, "class"), QString("cxyz"));
        QCOMPARE(list()->currentItem()->text(1), QString("cxyz"));
        // Keys that leave the text as it is leave the page as it is: no edit to undo.
        QTest::keyClick(box(), Qt::Key_Left);
        QTest::keyClick(box(), Qt::Key_Shift);
        QCOMPARE(written.count(), 3);
        // Each write is a step of its own, and only the writes are.
        editor()->execCommand(EditCommand::Undo);
        // Had the Left or Shift key added a step, this undo would have left cxyz.
        QCOMPARE(attribute(0, "class"), QString("cxy"));

        // Emptied, the row shows what the element holds: nothing, not a blank.
        box()->selectAll();
        QTest::keyClick(box(), Qt::Key_Delete);
        QCOMPARE(attribute(0, "class"), QString(""));
        QCOMPARE(list()->currentItem()->text(1), QString(""));
    }

    void keysWriteNothingBeforeAnAttributeIsChosen()
    {
        start("<p class=\"c\" style=\"height:100px;margin:0\">one</p>");
        clickParagraph(0);
        QSignalSpy written(editor(), &HtmlEditor::contentChanged);
        QTest::keyClicks(box(), "xyz");
        QCOMPARE(written.count(), 0);
        QCOMPARE(panel()->propertyName()->text(), QString("lbProperty"));
        QCOMPARE(rows(list()), (QStringList{"class|c|1", "style|height:100px;margin:0|2"}));
    }

    void leavingTheBoxShowsTheRowsValueAgain()
    {
        start("<p id=\"a\" style=\"height:100px;margin:0\">one</p>");
        clickParagraph(0);
        chooseRow("id");
        box()->setFocus();
        QTest::keyClicks(box(), "b");
        // Text set by code comes with no key release, so it reaches neither the page nor the row,
        // which still holds "ab".
        box()->setPlainText("not written");
        QFocusEvent leave(QEvent::FocusOut);
        // Sent directly, so the test doesn't depend on where the focus really goes.
        QApplication::sendEvent(box(), &leave);
        QCOMPARE(box()->toPlainText(), QString("ab"));
    }

    void writesAfterAnEnterEarlierReachTheChosenParagraph()
    {
        start("<p style=\"height:100px;margin:0\">first</p><p title=\"t\" style=\"height:100px;margin:0\">second</p>");
        clickParagraph(1);
        chooseRow("title");
        // Enter after "first" puts a new paragraph before the chosen one.
        QVERIFY(editor()->findText("first", true, false, false));
        editor()->view()->setFocus();
        // findText leaves the word selected; Right collapses the selection to its end, so that
        // Return splits the paragraph instead of replacing the word.
        QTest::keyClick(editor()->view()->focusProxy(), Qt::Key_Right);
        QTest::keyClick(editor()->view()->focusProxy(), Qt::Key_Return);
        // The new paragraph may appear late, so wait for three before typing into the box.
        QTRY_COMPARE(editor()->elementTree().value("children").toArray().at(1).toObject().value("children")
                         .toArray().size(), 3);
        QTest::keyClicks(box(), "x");
        QCOMPARE(attribute(2, "title"), QString("tx"));
        // The chosen paragraph moved from place 1 to 2. A write by position would have landed
        // here, on the new one.
        QCOMPARE(attribute(1, "title"), QString("<none>"));
        QCOMPARE(list()->currentItem()->text(1), QString("tx"));
        QVERIFY(editor()->documentHtml().contains("<p title=\"tx\" style=\"height:100px;margin:0\">second</p>"));
    }

    void withoutDocumentsTheTabDoesNothing()
    {
        start("<p id=\"a\" style=\"height:100px;margin:0\">one</p>");
        clickParagraph(0);
        chooseRow("id");
        for (QMdiSubWindow *window : m_window->mdiArea()->subWindowList())
            window->close();
        QTRY_COMPARE(m_window->registry()->count(), 0);
        // A row put back by hand: the tab itself finds no document to act on.
        auto *row = new QTreeWidgetItem(list(), {"id", "z", "1"});
        list()->setCurrentItem(row);
        box()->setPlainText("typed");
        // Puts the typed q after the text, as the "typedq" below expects.
        box()->moveCursor(QTextCursor::End);
        box()->setProperty("tag", "id");
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(row).center());
        // The click on the row leaves the name empty instead of showing "id".
        QCOMPARE(panel()->propertyName()->text(), QString());
        QTest::keyClicks(box(), "q");
        QFocusEvent leave(QEvent::FocusOut);
        QApplication::sendEvent(box(), &leave);
        // Losing the focus doesn't bring back the row's "z", and the key before it didn't change
        // the row.
        QCOMPARE(box()->toPlainText(), QString("typedq"));
        QCOMPARE(row->text(1), QString("z"));
    }
};

// The moc include has to follow, because the Q_OBJECT class is defined in this source file and not
// in a header.
TESMYR_TEST_MAIN(TestTagProperties)
#include "tst_tagproperties.moc"
