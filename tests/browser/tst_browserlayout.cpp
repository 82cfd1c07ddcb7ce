/*
 * Checks the sizes BrowserLayout::forInnerSize gives for an inner width, an inner height and the
 * top of the address strip. Each row of layout_data drives one run of layout, which turns an
 * absent optional into -1 so that it can be compared with the table.
 */
#include "browser/BrowserLayout.h"

#include "support/TestMain.h"

using tesmyr::BrowserLayout;

// Which sizes the browser window gives its controls for a given inner size, in twips.
class TestBrowserLayout : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
};

void TestBrowserLayout::layout_data()
{
    QTest::addColumn<int>("innerWidth");
    QTest::addColumn<int>("innerHeight");
    QTest::addColumn<int>("stripTop");
    // -1: the size is not applied and the control keeps the one it had.
    QTest::addColumn<int>("addressWidth");
    QTest::addColumn<int>("browserWidth");
    QTest::addColumn<int>("browserHeight");

    // The widths are the inner width less 100, and the height is the inner height less stripTop
    // and 775. Here that is 8685 - 100 = 8585 and 6240 - 540 - 775 = 4925.
    QTest::newRow("design size") << 8685 << 6240 << 540 << 8585 << 8585 << 4925;
    QTest::newRow("taller toolbar pushes the bottom up")
        << 8685 << 6240 << 600 << 8585 << 8585 << 4865;
    QTest::newRow("just fits: zero sizes apply") << 100 << 1315 << 540 << 0 << 0 << 0;
    QTest::newRow("one twip short: nothing applies") << 99 << 1314 << 540 << -1 << -1 << -1;
    // Width and height are decided apart: 5000 leaves 4900, while 500 - 1315 is negative and
    // leaves the height out.
    QTest::newRow("wide but shorter than the bars") << 5000 << 500 << 540 << 4900 << 4900 << -1;
    QTest::newRow("tall but narrower than the margins") << 60 << 5000 << 540 << -1 << -1 << 3685;
    QTest::newRow("no room at all") << 0 << 0 << 540 << -1 << -1 << -1;
}

void TestBrowserLayout::layout()
{
    QFETCH(int, innerWidth);
    QFETCH(int, innerHeight);
    QFETCH(int, stripTop);
    QFETCH(int, addressWidth);
    QFETCH(int, browserWidth);
    QFETCH(int, browserHeight);

    const BrowserLayout layout = BrowserLayout::forInnerSize(innerWidth, innerHeight, stripTop);
    QCOMPARE(layout.addressWidth.value_or(-1), addressWidth);
    QCOMPARE(layout.browserWidth.value_or(-1), browserWidth);
    QCOMPARE(layout.browserHeight.value_or(-1), browserHeight);
}

TESMYR_TEST_MAIN(TestBrowserLayout)
#include "tst_browserlayout.moc"
