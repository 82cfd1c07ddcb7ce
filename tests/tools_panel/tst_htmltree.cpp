#include "app/MainWindow.h"
#include "components/EditCommand.h"
#include "components/HtmlEditor.h"
#include "documents/DocumentRegistry.h"
#include "documents/DocumentWindow.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"
#include "tools_panel/ElementTreeModel.h"
#include "tools_panel/HtmlTreeTab.h"
#include "tools_panel/ToolsPanel.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTreeView>

using namespace tesmyr;
using namespace tesmyr::test;

namespace {

// The tree as text: each node's key and text, its children in brackets.
QString dump(const QAbstractItemModel *model, const QModelIndex &parent = {})
{
    QStringList nodes;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        QString text = index.data(ElementTreeModel::KeyRole).toString() + QLatin1Char(':') + index.data().toString();
        if (model->rowCount(index) > 0)
            text += QLatin1Char('(') + dump(model, index) + QLatin1Char(')');
        nodes << text;
    }
    return nodes.join(QLatin1Char(','));
}

// The page's elements in the same form, as the page itself describes them.
QString dumpPage(const QJsonObject &element, bool attributes)
{
    QString text = QStringLiteral("E%1:%2").arg(element.value("sourceIndex").toInt()).arg(element.value("tagName").toString());
    if (attributes) {
        QStringList pairs;
        for (const QJsonValue &attribute : element.value("attributes").toArray())
            pairs << attribute.toObject().value("name").toString() << attribute.toObject().value("value").toString();
        text += " (" + ElementTreeModel::attributeListText(pairs) + ")";
    }
    QStringList children;
    for (const QJsonValue &child : element.value("children").toArray())
        children << dumpPage(child.toObject(), attributes);
    if (!children.isEmpty())
        text += QLatin1Char('(') + children.join(QLatin1Char(',')) + QLatin1Char(')');
    return text;
}

// Every node with children, and whether it is expanded.
QList<bool> expansions(const QTreeView *view, const QModelIndex &parent = {})
{
    QList<bool> states;
    for (int row = 0; row < view->model()->rowCount(parent); ++row) {
        const QModelIndex index = view->model()->index(row, 0, parent);
        if (view->model()->rowCount(index) == 0)
            continue;
        states << view->isExpanded(index);
        states += expansions(view, index);
    }
    return states;
}

// The nodes whose text is `text`, in document order.
QModelIndexList nodesWithText(const QAbstractItemModel *model, const QString &text)
{
    return model->match(model->index(0, 0), Qt::DisplayRole, text, -1, Qt::MatchExactly | Qt::MatchRecursive);
}

} // namespace

class TestHtmlTree : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<MainWindow> m_window;

    HtmlTreeTab *tree() const { return m_window->htmlTree(); }
    ToolsPanel *panel() const { return m_window->toolsPanel(); }
    HtmlEditor *editor() const { return m_window->activeDocument()->htmlEditor(); }
    QTreeView *view() const { return tree()->view(); }

    void start()
    {
        settingsStore().clear();
        settingsStore().sync();
        m_window = startedMainWindow();
        panel()->tabs()->setCurrentIndex(ToolsPanel::TreeTab);
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void load(const QString &body)
    {
        editor()->setDocumentHtml(pageHtml(body, QStringLiteral("style=\"margin:0\"")));
        QVERIFY(editor()->waitUntilReady());
        m_window->refreshTree();
    }

    // Waits until the tree has caught up with the page, and compares the two.
    void compareWithPage()
    {
        QTRY_VERIFY(!tree()->updatePending());
        QCOMPARE(dump(tree()->model()), dumpPage(editor()->elementTree(), tree()->model()->showsAttributes()));
    }

    void clickNode(const QModelIndex &index)
    {
        view()->scrollTo(index);
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, view()->visualRect(index).center());
    }

    // Enter typed right after the first `text` of the page.
    void pressEnterAfter(const QString &text)
    {
        QVERIFY(editor()->findText(text, true, false, false));
        editor()->view()->setFocus();
        QTest::keyClick(editor()->view()->focusProxy(), Qt::Key_Right);
        QTest::keyClick(editor()->view()->focusProxy(), Qt::Key_Return);
        QTRY_VERIFY(editor()->state().canUndo);
    }

private slots:
    void cleanup() { m_window.reset(); }

    void newPageTreeHasTheRootWithHeadAndBody()
    {
        start();
        const QAbstractItemModel *model = view()->model();
        QCOMPARE(model->rowCount(), 1);
        const QModelIndex root = model->index(0, 0);
        QCOMPARE(root.data().toString(), QString("HTML"));
        QStringList children;
        for (int row = 0; row < model->rowCount(root); ++row)
            children << model->index(row, 0, root).data().toString();
        QCOMPARE(children, (QStringList{"HEAD", "BODY"}));
        // Every node is keyed by its element's source index, and the nodes hold the page's
        // elements in document order, nested as they are.
        compareWithPage();
        QVERIFY(dump(model).startsWith("E0:HTML(E1:HEAD(E2:TITLE"));
        QVERIFY(!expansions(view()).contains(false));
    }

    void attributesAreListedWithoutHandlersAndEmptyValues()
    {
        start();
        load("<p id=\"a\" onclick=\"f()\" title=\"\" class=\"x\">one</p><p onmouseover=\"g()\">two</p>"
             "<table><tr><td colspan=\"2\">c</td></tr></table>");
        QCOMPARE(nodesWithText(view()->model(), "P").size(), 2);
        QSignalSpy rebuilt(view()->model(), &QAbstractItemModel::modelReset);
        panel()->attributesBox()->setChecked(true);
        // The box rebuilds the tree at once, and the store hears of it only when the window closes.
        QCOMPARE(rebuilt.count(), 1);
        QCOMPARE(nodesWithText(view()->model(), "P (id=a, class=x)").size(), 1);
        QCOMPARE(nodesWithText(view()->model(), "P ()").size(), 1);
        QCOMPARE(nodesWithText(view()->model(), "TD (colspan=2)").size(), 1);
        QCOMPARE(nodesWithText(view()->model(), "BODY (style=margin:0)").size(), 1);
        compareWithPage();
        QVERIFY(!settingsStore().contains("Settings/chkAttributes"));

        // A greyed box counts as unchecked.
        ToolsPanel::setCheckValue(panel()->attributesBox(), 2);
        QCOMPARE(rebuilt.count(), 2);
        QCOMPARE(nodesWithText(view()->model(), "P").size(), 2);
    }

    void expandAllBoxOpensOrClosesEveryNode_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("expanded");
        QTest::newRow("unchecked") << 0 << false;
        QTest::newRow("checked") << 1 << true;
        QTest::newRow("greyed") << 2 << true;
    }

    void expandAllBoxOpensOrClosesEveryNode()
    {
        QFETCH(int, value);
        QFETCH(bool, expanded);
        start();
        load("<ul><li>a<ul><li>b</li></ul></li></ul><p>c</p>");
        // Start from the other state, so that the box changes.
        ToolsPanel::setCheckValue(panel()->expandAllBox(), expanded ? 0 : 1);
        QVERIFY(expansions(view()).contains(!expanded));
        QSignalSpy rebuilt(view()->model(), &QAbstractItemModel::modelReset);
        ToolsPanel::setCheckValue(panel()->expandAllBox(), value);
        QCOMPARE(rebuilt.count(), 1);
        const QList<bool> states = expansions(view());
        QCOMPARE(states.size(), 6); // html, head, body, the lists and the item holding one
        QCOMPARE(states, QList<bool>(states.size(), expanded));
        // Unchecked, only the root shows.
        QCOMPARE(view()->model()->rowCount(), 1);
        QCOMPARE(view()->visualRect(view()->model()->index(0, 0, view()->model()->index(0, 0))).isValid(), expanded);
        QVERIFY(!settingsStore().contains("Settings/chkExpandAll"));
    }

    void nodeClickSelectsItsParagraph()
    {
        start();
        load("<p>first</p><p id=\"target\">second paragraph</p>");
        const QModelIndexList paragraphs = nodesWithText(view()->model(), "P");
        QCOMPARE(paragraphs.size(), 2);
        QSignalSpy clicked(editor(), &HtmlEditor::clicked);
        clickNode(paragraphs.at(1));
        QTRY_COMPARE(editor()->selectedText(), QString("second paragraph"));
        const QJsonObject selected = editor()->elementAtSelection();
        QCOMPARE(selected.value("attributes").toArray().at(0).toObject().value("value").toString(), QString("target"));
        // The element's click was fired as if the user had clicked it.
        QTRY_COMPARE(clicked.count(), 1);

        // A double click does what a click does and no more: the body stays open.
        const QModelIndex body = nodesWithText(view()->model(), "BODY").value(0);
        QVERIFY(view()->isExpanded(body));
        view()->scrollTo(body);
        QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, view()->visualRect(body).center());
        QVERIFY(view()->isExpanded(body));
    }

    void treeFollowsEditsWithoutRebuilding()
    {
        start();
        panel()->attributesBox()->setChecked(true);
        load("<p id=\"a\">first words</p><p id=\"b\">second words</p><div><p id=\"c\">third</p></div>");
        QSignalSpy rebuilt(view()->model(), &QAbstractItemModel::modelReset);
        const QPersistentModelIndex third = nodesWithText(view()->model(), "P (id=c)").value(0);
        QVERIFY(third.isValid());

        pressEnterAfter("first");
        compareWithPage();
        QVERIFY(editor()->pasteHtml("<ul><li>x</li><li>y</li></ul>"));
        compareWithPage();
        QVERIFY(editor()->setElementAttribute(tree()->model()->handleAt(third), "title", "t"));
        compareWithPage();
        const auto undoTwiceRedoOnce = [this] {
            for (const auto command : {EditCommand::Undo, EditCommand::Undo, EditCommand::Redo}) {
                editor()->execCommand(command);
                compareWithPage();
            }
        };
        undoTwiceRedoOnce();
        // Formats over text across elements, on and then off in part, and taken back.
        QVERIFY(editor()->selectText(0, 14));
        editor()->execCommand(EditCommand::Bold);
        compareWithPage();
        QVERIFY(editor()->selectText(3, 9));
        editor()->execCommand(EditCommand::Bold);
        compareWithPage();
        undoTwiceRedoOnce();
        // The nodes of untouched elements stayed the same nodes throughout.
        QCOMPARE(rebuilt.count(), 0);
        QCOMPARE(third.data().toString(), QString("P (id=c)"));
        // New nodes open as the box says.
        QVERIFY(!expansions(view()).contains(false));
    }

    void aLongPageMakesTheSameTree_data()
    {
        QTest::addColumn<bool>("attributes");
        QTest::newRow("tag names") << false;
        QTest::newRow("with attributes") << true;
    }

    void aLongPageMakesTheSameTree()
    {
        QFETCH(bool, attributes);
        start();
        panel()->attributesBox()->setChecked(attributes);
        // Thousands of elements, most numbers written in one character, some in more.
        QString body;
        for (int i = 0; i < 2500; ++i)
            body += QStringLiteral("<p id=\"p%1\" onclick=\"f()\">%1 <b class=\"c%1\">bold</b></p>").arg(i);
        body += QStringLiteral("<table><tr><td title=\"last\">cell</td></tr></table>");
        load(body);
        // With the root, head, title, body and the table's four.
        QCOMPARE(tree()->model()->nodeCount(), 5000 + 8);
        compareWithPage();
        QVERIFY(!expansions(view()).contains(false));
        // A node at the end reaches its element.
        const QModelIndex cell = nodesWithText(view()->model(), attributes ? "TD (title=last)" : "TD").value(0);
        clickNode(cell);
        QTRY_COMPARE(editor()->selectedText(), QString("cell"));
    }

    void aNodeThatGainsChildrenOpens()
    {
        start();
        load("<p>plain words</p>");
        const QPersistentModelIndex paragraph = nodesWithText(view()->model(), "P").value(0);
        QVERIFY(!view()->model()->hasChildren(paragraph));
        QVERIFY(editor()->selectText(0, 5));
        editor()->execCommand(EditCommand::Bold);
        compareWithPage();
        QVERIFY(view()->isExpanded(paragraph));
        QVERIFY(view()->visualRect(view()->model()->index(0, 0, paragraph)).isValid());
    }

    void treeReadsAPageThatReplacedItsOwn()
    {
        start();
        load("<p>old</p>");
        editor()->setDocumentHtml(pageHtml("<h1>new</h1><p>page</p>"));
        QVERIFY(editor()->waitUntilReady());
        QTRY_COMPARE(nodesWithText(view()->model(), "H1").size(), 1);
        compareWithPage();
    }

    void clickAfterAnEnterEarlierReachesTheChosenElement()
    {
        start();
        load("<p>first</p><p id=\"b\">second</p><p>third</p>");
        const QPersistentModelIndex second = nodesWithText(view()->model(), "P").value(1);
        pressEnterAfter("first");
        QTRY_COMPARE(nodesWithText(view()->model(), "P").size(), 4);
        clickNode(second);
        QTRY_COMPARE(editor()->selectedText(), QString("second"));
        // The node moved down with its paragraph, which is the body's third child now.
        QCOMPARE(second.row(), 2);
        QCOMPARE(second.data(ElementTreeModel::KeyRole).toString(),
                 QStringLiteral("E%1").arg(editor()->elementAtSelection().value("sourceIndex").toInt()));
    }

    void withoutDocumentsTheTabDoesNothing()
    {
        start();
        const QString before = dump(view()->model());
        for (QMdiSubWindow *window : m_window->mdiArea()->subWindowList())
            window->close();
        QTRY_COMPARE(m_window->registry()->count(), 0);
        // Closing took the tree with it; nothing brings it back without a document.
        QCOMPARE(view()->model()->rowCount(), 0);
        m_window->refreshTree();
        panel()->attributesBox()->setChecked(true);
        panel()->expandAllBox()->setChecked(false);
        QCOMPARE(view()->model()->rowCount(), 0);
        QVERIFY(!before.isEmpty());
    }
};

TESMYR_TEST_MAIN(TestHtmlTree)
#include "tst_htmltree.moc"
