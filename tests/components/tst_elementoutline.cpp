#include "components/ElementOutline.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QTest>

using namespace tesmyr;

namespace {

// An outline as the page sends it. In the node text each number ends in a character from "]"
// (0) to "|" (31) and has its higher base-32 digits before it, from "#" (0) to "B" (31); a
// handle comes as the difference from the one before, n as 2n and -n as 2n - 1.
QJsonObject sent(int stride, const QString &nodes, const QStringList &names = {"HTML", "BODY"},
                 const QStringList &attributes = {})
{
    return {{"stride", stride},
            {"names", QJsonArray::fromStringList(names)},
            {"nodes", nodes},
            {"attributes", QJsonArray::fromStringList(attributes)}};
}

QString describe(const ElementOutline &outline)
{
    QStringList nodes;
    for (const ElementOutline::Node &node : outline.nodes)
        nodes << QStringLiteral("%1:%2/%3")
                         .arg(node.handle.toJson().toInteger())
                         .arg(outline.tagName(node))
                         .arg(node.childCount)
                     + (node.attributeCount ? "[" + outline.attributePairs(node).join(',') + "]" : QString());
    return nodes.join(' ');
}

} // namespace

class TestElementOutline : public QObject
{
    Q_OBJECT
private slots:
    void readsWhatThePageWrites_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QString>("nodes");

        // Handle 5 (10), name 1 (HTML), one child; then handle 6 (2 more: 1), BODY, none.
        QTest::newRow("one after the other") << sent(3, "g^^__]") << "5:HTML/1 6:BODY/0";
        // 2 * 16 = 32 takes two digits: "$" (1) then "]" (0).
        QTest::newRow("two digits") << sent(3, "$]^]") << "16:HTML/0";
        // 2^33 + 2: 8, 0 five times, 2 in base 32 (the page's handles are that large).
        QTest::newRow("a large handle") << sent(3, "+#####_^]") << "4294967297:HTML/0";
        // A root no longer in the page: handle 0 (back by 5: 9) and no name.
        QTest::newRow("a gone root") << sent(3, "g^]f]]") << "5:HTML/0 0:/0";
        QTest::newRow("attributes") << sent(4, "g^]^", {"P"}, {"id", "a"}) << "5:P/0[id,a]";
        QTest::newRow("nothing") << sent(3, "") << "";
    }

    void readsWhatThePageWrites()
    {
        QFETCH(QJsonObject, json);
        QFETCH(QString, nodes);
        const std::optional<ElementOutline> outline = ElementOutline::fromJson(json);
        QVERIFY(outline);
        QCOMPARE(describe(*outline), nodes);
    }

    void refusesWhatDoesNotHoldTogether_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::newRow("cut off in a node") << sent(3, "g^");
        QTest::newRow("cut off in a number") << sent(3, "g^$");
        QTest::newRow("a character it never writes") << sent(3, "g^!");
        QTest::newRow("a name out of range") << sent(3, "g`]");
        QTest::newRow("a gone root with a name") << sent(3, "]^]");
        QTest::newRow("an element without one") << sent(3, "g]]");
        QTest::newRow("more attributes than sent") << sent(4, "g^]_", {"P"}, {"id", "a"});
        QTest::newRow("a number too long") << sent(3, "#############]^]");
        QTest::newRow("an unknown stride") << sent(5, "g^]]]");
    }

    void refusesWhatDoesNotHoldTogether()
    {
        QFETCH(QJsonObject, json);
        QVERIFY(!ElementOutline::fromJson(json));
    }
};

TESMYR_TEST_MAIN(TestElementOutline)
#include "tst_elementoutline.moc"
