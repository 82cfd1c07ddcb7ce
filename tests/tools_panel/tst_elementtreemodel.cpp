/*
 * Checks the tree model of a page's elements: that an outline loads in document order, that a
 * damaged outline keeps its sound part, and that changes are applied in place or refused. Test
 * outlines are written as short text, which outlineOf turns into the flat node list the model
 * takes, and dump writes the model out again for comparison. Handles name elements across changes,
 * while the keys in the dump follow the present order of the nodes. The apply tests first load a
 * page with reset, then hand over changes and, where needed, a function that supplies subtrees.
 */
#include "components/ElementOutline.h"
#include "support/TestMain.h"
#include "tools_panel/ElementTreeModel.h"

#include <QPersistentModelIndex>
#include <QSignalSpy>

using namespace tesmyr;

namespace {

ElementHandle handle(qint64 number) { return ElementHandle::fromJson(QJsonValue(number)); }

// An outline from text such as "1:HTML(2:HEAD,3:BODY(4:P))": handle, colon, tag name, and the
// children in brackets; several roots side by side for subtrees.
ElementOutline outlineOf(const QString &text)
{
    ElementOutline outline;
    qsizetype at = 0;
    // Reads one node and calls itself for each child. A node is appended before its children, so
    // document order and the child counts are enough to describe the tree: "1:HTML(2:HEAD,3:BODY)"
    // gives HTML with 2 children, then HEAD and BODY with 0 each.
    std::function<void()> node = [&] {
        const qsizetype colon = text.indexOf(QLatin1Char(':'), at);
        ElementOutline::Node entry;
        entry.handle = handle(text.mid(at, colon - at).toLongLong());
        at = colon + 1;
        qsizetype end = at;
        while (end < text.size() && text.at(end).isLetterOrNumber())
            ++end;
        const QString tag = text.mid(at, end - at);
        // Each tag name is stored once and nodes refer to it by position, so two P nodes share one
        // entry.
        if (!outline.names.contains(tag))
            outline.names.append(tag);
        entry.name = int(outline.names.indexOf(tag));
        at = end;
        // An index and not a reference, because appending the children can move the list's
        // storage.
        const qsizetype self = outline.nodes.size();
        outline.nodes.append(entry);
        if (at < text.size() && text.at(at) == QLatin1Char('(')) {
            ++at;
            for (;;) {
                node();
                ++outline.nodes[self].childCount;
                // Steps over the character after a child: a comma leads to the next child, a
                // closing bracket ends the list. The text must therefore close every bracket it
                // opens.
                if (text.at(at++) == QLatin1Char(')'))
                    break;
            }
        }
    };
    while (at < text.size()) {
        node();
        if (at < text.size())
            ++at; // the comma between roots
    }
    return outline;
}

// The tree as text in the same form, with each node's key: "E0:HTML(E1:HEAD,...)".
QString dump(const ElementTreeModel &model, const QModelIndex &parent = {})
{
    QStringList nodes;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        QString text = index.data(ElementTreeModel::KeyRole).toString() + QLatin1Char(':') + index.data().toString();
        if (model.rowCount(index) > 0)
            text += QLatin1Char('(') + dump(model, index) + QLatin1Char(')');
        nodes << text;
    }
    return nodes.join(QLatin1Char(','));
}

// A change names a parent and its complete new list of children, not just the added ones. For the
// page used below, childrenOf(3, {7}) takes 4 and 6 out of the body.
ElementChanges::Children childrenOf(qint64 parent, const QList<qint64> &children)
{
    ElementChanges::Children change{handle(parent), {}};
    for (qint64 child : children)
        change.children.append(handle(child));
    return change;
}

} // namespace

// Every test builds its own model, so none depends on what another left behind.
class TestElementTreeModel : public QObject
{
    Q_OBJECT
private slots:
    void attributeList_data()
    {
        QTest::addColumn<QStringList>("pairs");
        QTest::addColumn<QString>("text");
        // The list alternates names and values. Here onclick is dropped as a handler and class for
        // its empty value, which leaves id and title.
        QTest::newRow("handlers and empty values left out")
            << QStringList{"id", "a", "onclick", "f()", "class", "", "title", "t"} << "id=a, title=t";
        QTest::newRow("nothing qualifies") << QStringList{"onload", "x", "alt", ""} << "";
        QTest::newRow("no attributes") << QStringList{} << "";
        // Only the first two characters, as they are written, make a handler.
        QTest::newRow("on as written") << QStringList{"one", "1", "On", "2", "xon", "3"} << "On=2, xon=3";
        // The comma inside the style value is not escaped, so the text is for reading and cannot
        // be split back into pairs with certainty.
        QTest::newRow("values as written") << QStringList{"width", "10", "style", "a: b, c"}
                                           << "width=10, style=a: b, c";
    }

    void attributeList()
    {
        QFETCH(QStringList, pairs);
        QFETCH(QString, text);
        QCOMPARE(ElementTreeModel::attributeListText(pairs), text);
    }

    void resetGivesNodesInDocumentOrderWithTheirKeys()
    {
        ElementTreeModel model;
        QVERIFY(model.reset(outlineOf("1:HTML(2:HEAD(3:TITLE),4:BODY(5:P(6:B),7:P))"), false));
        // Keys count the nodes in document order from E0. The B inside the first P takes E5, so
        // the second P gets E6.
        QCOMPARE(dump(model), QString("E0:HTML(E1:HEAD(E2:TITLE),E3:BODY(E4:P(E5:B),E6:P))"));
        QCOMPARE(model.handleAt(model.indexOf(handle(6))), handle(6));
        // The source index is the position in the outline's node list: 7:P is the seventh entry,
        // so 6.
        QCOMPARE(model.sourceIndexAt(model.indexOf(handle(7))), 6);
        QVERIFY(!model.indexOf(handle(99)).isValid());
    }

    void resetKeepsWhatHeldTogether_data()
    {
        QTest::addColumn<QString>("outline");
        QTest::addColumn<int>("cut");
        QTest::addColumn<QString>("tree");
        QTest::newRow("cut short") << "1:HTML(2:HEAD,3:BODY)" << 1 << "E0:HTML(E1:HEAD)";
        // A second root belongs to no tree of a page.
        QTest::newRow("a node after the tree") << "1:HTML(2:HEAD,3:BODY),4:P" << 0 << "E0:HTML(E1:HEAD,E2:BODY)";
    }

    void resetKeepsWhatHeldTogether()
    {
        QFETCH(QString, outline);
        QFETCH(int, cut);
        QFETCH(QString, tree);
        ElementOutline page = outlineOf(outline);
        // Only the nodes are cut and the child counts stay. With one node gone, HTML still claims
        // two children but just HEAD follows, and the model must report that while keeping HEAD.
        page.nodes.resize(page.nodes.size() - cut);
        ElementTreeModel model;
        QVERIFY(!model.reset(page, false));
        QCOMPARE(dump(model), tree);
    }

    void deepNestingIsReadWithoutRecursion()
    {
        // Far deeper than a call stack goes.
        const int depth = 300000;
        ElementOutline outline;
        outline.names = {"DIV"};
        // A single chain in which each DIV but the last has one child. It is built by hand because
        // outlineOf calls itself at every level and could not go this deep.
        for (int i = 0; i < depth; ++i)
            outline.nodes.append({handle(i + 1), 0, i + 1 < depth ? 1 : 0});
        ElementTreeModel model;
        QVERIFY(model.reset(outline, false));
        const QModelIndex deepest = model.indexOf(handle(depth));
        QCOMPARE(model.sourceIndexAt(deepest), depth - 1);
        QCOMPARE(model.handleAt(deepest.parent()), handle(depth - 1));
        ElementChanges changes;
        // Emptying the root drops 299999 nodes in one go, so removal has to cope with the depth as
        // well. No supplier function is passed, since nothing new comes in.
        changes.children = {childrenOf(1, {})};
        QVERIFY(model.apply(changes, {}));
        QCOMPARE(model.nodeCount(), 1);
    }

    void applyRedoesOnlyTheChangedChildren_data()
    {
        QTest::addColumn<QList<ElementChanges::Children>>("children");
        QTest::addColumn<QString>("subtrees");
        QTest::addColumn<QString>("tree");
        // Lists only the tops of inserted subtrees: for 10:P(11:I) that is 10, without 11.
        QTest::addColumn<QList<qint64>>("inserted");

        // The page: 1:HTML(2:HEAD,3:BODY(4:P(5:B),6:P,7:UL(8:LI)))
        QTest::newRow("a paragraph between two")
            << QList<ElementChanges::Children>{childrenOf(3, {4, 10, 6, 7})} << "10:P(11:I)"
            << "E0:HTML(E1:HEAD,E2:BODY(E3:P(E4:B),E5:P(E6:I),E7:P,E8:UL(E9:LI)))" << QList<qint64>{10};
        // The first change already removes 4, so the second speaks of an element that is gone. It
        // must be passed over without making apply fail.
        QTest::newRow("elements removed") << QList<ElementChanges::Children>{childrenOf(3, {7}), childrenOf(4, {})}
                                          << "" << "E0:HTML(E1:HEAD,E2:BODY(E3:UL(E4:LI)))" << QList<qint64>{};
        // The moved element leaves its old place before it takes the new one, whatever the
        // order of the changes.
        QTest::newRow("an element moved into another")
            << QList<ElementChanges::Children>{childrenOf(8, {5}), childrenOf(4, {})} << "5:B"
            << "E0:HTML(E1:HEAD,E2:BODY(E3:P,E4:P,E5:UL(E6:LI(E7:B))))" << QList<qint64>{5};
        // The subtree sent for 12 already contains 13, so the change for 12 must not add it a
        // second time.
        QTest::newRow("a change inside a new subtree")
            << QList<ElementChanges::Children>{childrenOf(3, {12, 4, 6, 7}), childrenOf(12, {13})} << "12:DIV(13:P)"
            << "E0:HTML(E1:HEAD,E2:BODY(E3:DIV(E4:P),E5:P(E6:B),E7:P,E8:UL(E9:LI)))" << QList<qint64>{12};
        // 4 and 6 give way to 14, while 7 keeps its node although it moves from third child to
        // second.
        QTest::newRow("children replaced at the front")
            << QList<ElementChanges::Children>{childrenOf(3, {14, 7})} << "14:H1"
            << "E0:HTML(E1:HEAD,E2:BODY(E3:H1,E4:UL(E5:LI)))" << QList<qint64>{14};
    }

    void applyRedoesOnlyTheChangedChildren()
    {
        QFETCH(QList<ElementChanges::Children>, children);
        QFETCH(QString, subtrees);
        QFETCH(QString, tree);
        QFETCH(QList<qint64>, inserted);
        ElementTreeModel model;
        ElementOutline page = outlineOf("1:HTML(2:HEAD,3:BODY(4:P(5:B),6:P,7:UL(8:LI)))");
        // Must equal the version the changes start from, or apply refuses them.
        page.version = 4;
        model.reset(page, false);
        // The nodes at the ends stay as they were, so whatever points at them still does.
        const QPersistentModelIndex head = model.indexOf(handle(2));
        const QPersistentModelIndex list = model.indexOf(handle(7));
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

        ElementChanges changes;
        changes.from = 4;
        changes.version = 9;
        changes.children = children;
        changes.outline = outlineOf(subtrees);
        bool fetched = false;
        QList<QModelIndex> added;
        // Every new subtree comes with the changes, so the supplier function must not be called;
        // the flag shows whether it was.
        QVERIFY(model.apply(
            changes, [&](const QList<ElementHandle> &) { fetched = true; return std::optional<ElementOutline>(); },
            &added));
        QCOMPARE(dump(model), tree);
        QVERIFY(!fetched);
        // A reset could give the same text but would make every persistent index invalid, which is
        // what applying in place avoids.
        QCOMPARE(resets.count(), 0);
        QCOMPARE(model.version(), 9);
        QCOMPARE(model.handleAt(head), handle(2));
        if (tree.contains("UL"))
            QCOMPARE(model.handleAt(list), handle(7));
        QList<qint64> addedHandles;
        for (const QModelIndex &index : std::as_const(added))
            addedHandles << model.handleAt(index).toJson().toInteger();
        QCOMPARE(addedHandles, inserted);
    }

    void applyAsksForSubtreesItWasNotGiven()
    {
        ElementTreeModel model;
        model.reset(outlineOf("1:HTML(2:BODY(3:P,4:P,5:P))"), false);
        // 3 and 5 changed places: 4 is in between, known, but sent without its subtree.
        ElementChanges changes;
        changes.version = 2;
        changes.children = {childrenOf(2, {5, 4, 3})};
        changes.outline = outlineOf("5:P,3:P");
        QList<ElementHandle> asked;
        QVERIFY(model.apply(changes, [&](const QList<ElementHandle> &roots) {
            asked = roots;
            return std::optional<ElementOutline>(outlineOf("4:P(6:B)"));
        }));
        // 5 and 3 were sent along, so only 4 is asked for. The answer holds 6:B, which the old
        // tree lacked, so the dump also shows that the answer was used.
        QCOMPARE(asked, QList<ElementHandle>{handle(4)});
        QCOMPARE(dump(model), QString("E0:HTML(E1:BODY(E2:P,E3:P(E4:B),E5:P))"));
        // The dump cannot tell one P from another; the handle of the first child proves that 5 is
        // now in front.
        QCOMPARE(model.handleAt(model.index(0, 0, model.indexOf(handle(2)))), handle(5));
    }

    void applyRefusesWhatItCannotFollow_data()
    {
        QTest::addColumn<qint64>("from");
        QTest::addColumn<bool>("whole");
        QTest::addColumn<bool>("answered");
        // The model stands at version 0 and these changes start from 3, so they do not join on.
        QTest::newRow("changes from another look") << qint64(3) << false << true;
        // The start fits and the missing subtree would be supplied, so the flag alone must lead to
        // the refusal.
        QTest::newRow("too much changed") << qint64(0) << true << true;
        // 4 is new and came without a subtree, and the supplier function answers with nothing.
        QTest::newRow("a subtree the page does not give") << qint64(0) << false << false;
    }

    void applyRefusesWhatItCannotFollow()
    {
        QFETCH(qint64, from);
        QFETCH(bool, whole);
        QFETCH(bool, answered);
        ElementTreeModel model;
        model.reset(outlineOf("1:HTML(2:BODY(3:P))"), false);
        ElementChanges changes;
        changes.from = from;
        changes.version = 5;
        changes.whole = whole;
        changes.children = {childrenOf(2, {3, 4})};
        QVERIFY(!model.apply(changes, [&](const QList<ElementHandle> &) {
            return answered ? std::optional<ElementOutline>(outlineOf("4:P")) : std::nullopt;
        }));
        // A refusal leaves the version where it was, not at the 5 of the changes.
        QCOMPARE(model.version(), 0);
    }

    void attributeChangesRedoTheirNodesText()
    {
        ElementOutline page = outlineOf("1:HTML(2:BODY(3:P))");
        // One flat list of names and values serves all nodes, and each node's count says how many
        // pairs are its own. Only the P, at position 2, has one here.
        page.attributes = QStringList{"id", "x"};
        page.nodes[2].attributeCount = 1;
        ElementTreeModel model;
        model.reset(page, true);
        // With attributes switched on in reset, each node's text carries its list in brackets,
        // even an empty one.
        QCOMPARE(dump(model), QString("E0:HTML ()(E1:BODY ()(E2:P (id=x)))"));
        ElementChanges changes;
        changes.version = 1;
        // A change brings an element's full new attributes. The onclick among them stays out of
        // the text, as it does in attributeListText.
        changes.attributes = {{handle(3), {"id", "y", "onclick", "f()"}}, {handle(2), {"class", "c"}}};
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(model.apply(changes, {}));
        QCOMPARE(dump(model), QString("E0:HTML ()(E1:BODY (class=c)(E2:P (id=y)))"));
        // One signal for each changed node; HTML, which did not change, gets none.
        QCOMPARE(changed.count(), 2);
    }
};

// The test class has Q_OBJECT in a source file and not in a header, so the moc output must be
// included after it.
TESMYR_TEST_MAIN(TestElementTreeModel)
#include "tst_elementtreemodel.moc"
