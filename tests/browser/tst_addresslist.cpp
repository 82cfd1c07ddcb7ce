/*
 * Checks a most-recent-first list of addresses: a visit puts the address at the front and takes
 * out an exact earlier copy. The test fills the list with append(), replays the visits, and
 * compares the entries, the count and the index that each visit returned.
 */
#include "browser/AddressList.h"

#include "support/TestMain.h"

using tesmyr::AddressList;

// Which addresses a browser window's address box lists, and in which order.
class TestAddressList : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with visit() by the _data suffix and runs visit() once for each row.
    void visit_data();
    void visit();
};

void TestAddressList::visit_data()
{
    QTest::addColumn<QStringList>("initial");
    QTest::addColumn<QStringList>("visits");
    QTest::addColumn<QStringList>("expected");
    // Where each visit removed an earlier copy from; the address box repeats these edits.
    QTest::addColumn<QList<int>>("removedAt");

    const QString a = QStringLiteral("http://127.0.0.1/a.html");
    const QString b = QStringLiteral("http://127.0.0.1/b.html");
    const QString c = QStringLiteral("http://127.0.0.1/c.html");

    QTest::newRow("first visit") << QStringList() << QStringList{a} << QStringList{a}
                                 << QList<int>{-1};
    QTest::newRow("most recent first")
        << QStringList() << QStringList{a, b, c} << QStringList{c, b, a} << QList<int>{-1, -1, -1};
    // Before the third visit the list is {b, a}, so the old copy is removed at index 1; -1 stands
    // for a visit that removed nothing. Indexes count positions before the address goes to the
    // front.
    QTest::newRow("A, B, A keeps one A")
        << QStringList() << QStringList{a, b, a} << QStringList{a, b} << QList<int>{-1, -1, 1};
    QTest::newRow("revisit from the middle") << QStringList() << QStringList{a, b, c, b}
                                             << QStringList{b, c, a} << QList<int>{-1, -1, -1, 1};
    // Revisiting the front entry still counts as a removal, at index 0, although the list ends up
    // unchanged.
    QTest::newRow("same address again")
        << QStringList() << QStringList{a, a} << QStringList{a} << QList<int>{-1, 0};
    QTest::newRow("case differs: another address")
        << QStringList() << QStringList{a, QStringLiteral("http://127.0.0.1/A.html")}
        << QStringList{QStringLiteral("http://127.0.0.1/A.html"), a} << QList<int>{-1, -1};
    QTest::newRow("trailing slash differs: another address")
        << QStringList() << QStringList{QStringLiteral("http://h/x"), QStringLiteral("http://h/x/")}
        << QStringList{QStringLiteral("http://h/x/"), QStringLiteral("http://h/x")}
        << QList<int>{-1, -1};
    // Entries are compared as plain text, so an address without its scheme is a different entry
    // from the full one.
    QTest::newRow("starting address as typed stays beside the full address")
        << QStringList{QStringLiteral("127.0.0.1/a.html")} << QStringList{a}
        << QStringList{a, QStringLiteral("127.0.0.1/a.html")} << QList<int>{-1};
    // append() does not filter duplicates, so a list can start with two copies. The visit removes
    // the one at index 1 and leaves the last in place.
    QTest::newRow("only the first copy goes")
        << QStringList{b, a, c, a} << QStringList{a} << QStringList{a, b, c, a} << QList<int>{1};
}

void TestAddressList::visit()
{
    QFETCH(QStringList, initial);
    QFETCH(QStringList, visits);
    QFETCH(QStringList, expected);
    QFETCH(QList<int>, removedAt);

    AddressList list;
    for (const QString &address : initial)
        list.append(address);
    QCOMPARE(list.entries(), initial);

    // Collected in visit order, so that a wrong index is caught even when the final entries are
    // right.
    QList<int> removed;
    for (const QString &address : visits)
        removed.append(list.visit(address));
    QCOMPARE(list.entries(), expected);
    QCOMPARE(list.count(), expected.size());
    QCOMPARE(removed, removedAt);
}

TESMYR_TEST_MAIN(TestAddressList)
#include "tst_addresslist.moc"
