/*
 * Drives a shown editor with simulated mouse and key events and with commands, to check how blocks
 * on a page are positioned, stacked, locked, dragged and selected together. A typical test loads a
 * page, selects by a click or by placing the caret, acts through execCommand() or drag(), and then
 * compares the markup, the selection's rectangles and the command statuses. Snapshots of the
 * markup taken between steps are what undoRestores() later walks back through, newest first. The
 * tests share one editor, so a grid or behaviour switch set in one can still be in force in the
 * next.
 */
#include "components/EditCommand.h"
#include "components/HtmlEditor.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSignalSpy>

#include <algorithm>

using namespace tesmyr;
using namespace tesmyr::test;
namespace C = tesmyr::EditCommand;

namespace {

// Pages start at the view's corner, so points of the view are points of the page.
QString page(const QString &body) { return pageHtml(body, QStringLiteral("style=\"margin:0\"")); }

// Attributes come as an array of name and value objects, so the lookup is a scan that stops at the
// first match. A missing attribute gives an empty string, the same as one with an empty value, and
// the callers here treat both alike.
QString attributeOf(const QJsonObject &element, const QString &name)
{
    for (const QJsonValue &attribute : element.value(QStringLiteral("attributes")).toArray())
        if (attribute[QStringLiteral("name")].toString() == name)
            return attribute[QStringLiteral("value")].toString();
    return QString();
}

// A node is added before its children are visited, so the list is in document order.
// stackingOrder() relies on that to place blocks with equal z-indices. Results are appended, so
// the caller passes in an empty list.
void collectWithId(const QJsonObject &node, QList<QJsonObject> &found)
{
    if (!attributeOf(node, QStringLiteral("id")).isEmpty())
        found.append(node);
    for (const QJsonValue &child : node.value(QStringLiteral("children")).toArray())
        collectWithId(child.toObject(), found);
}

// Three blocks on top of one another: a overlaps b, b overlaps c, c lies clear of a.
QString threeBlocks(const QStringList &zIndices)
{
    // Each box is 100 by 80, so a covers 20 to 120 across, b 60 to 160 and c 130 to 230. That
    // leaves 10 pixels between a and c. The "past the next that overlaps" row in stacking_data()
    // needs that gap, so keep it when changing these numbers.
    const QStringList boxes = {QStringLiteral("left:20px;top:20px"), QStringLiteral("left:60px;top:50px"),
                               QStringLiteral("left:130px;top:80px")};
    QString body;
    for (int i = 0; i < 3; ++i) {
        // "auto" leaves the property out of the style altogether, so those rows test blocks whose
        // markup has no z-index to start from.
        const QString z = zIndices.at(i) == QLatin1String("auto") ? QString()
                                                                   : QStringLiteral(";z-index:%1").arg(zIndices.at(i));
        body += QStringLiteral("<div id=\"%1\" style=\"position:absolute;%2;width:100px;height:80px%3\">%1</div>")
                    .arg(QChar(u'a' + i))
                    .arg(boxes.at(i), z);
    }
    return page(body);
}

// Points on an edge of each of threeBlocks() where no other block lies.
QPoint edgeOf(QChar id)
{
    // With a at 20,20, the point (22, 40) lies left of b, which starts at 60. (140, 52) is right
    // of a, which ends at 120, and above c, which starts at 80 down. (228, 150) is right of b,
    // which ends at 160. Each click therefore meets its block whatever the stacking order.
    return id == u'a' ? QPoint(22, 40) : id == u'b' ? QPoint(140, 52) : QPoint(228, 150);
}

} // namespace

class TestPositioning : public QObject
{
    Q_OBJECT
private:
    HtmlEditor *m_editor = nullptr;

    // Simulated input goes to the view's focus proxy, the widget that takes its keys, and not to
    // the view itself. It is looked up on each use, so no pointer is kept across page loads.
    QWidget *target() const { return m_editor->view()->focusProxy(); }

    void load(const QString &html)
    {
        m_editor->setDocumentHtml(html);
        QVERIFY(m_editor->waitUntilReady(30000));
    }

    // The switch is set by a page command that carries the new value, and the command has to be
    // accepted. The setting is not undone at the end of a test.
    void setBehaviour(const char *identifier, bool on)
    {
        QVERIFY(m_editor->pageExecCommand(QString::fromLatin1(identifier), false, on));
    }

    // Clicks, and waits for the page to take the click and the control selection to hold
    // `count` elements.
    void clickToSelect(const QPoint &at, int count = 1, Qt::KeyboardModifiers modifiers = {})
    {
        // The spy exists before the click, so the signal cannot be missed. Waiting for it first
        // means that the selection is looked at only once the page has seen the click; `count` is
        // the total afterwards, so adding a second block to a first takes 2.
        QSignalSpy clicked(m_editor, &HtmlEditor::clicked);
        QTest::mouseClick(target(), Qt::LeftButton, modifiers, at);
        QTRY_COMPARE(clicked.count(), 1);
        QTRY_COMPARE(m_editor->state().controlRects.size(), count);
    }

    // Presses at `from`, moves to `to` in steps, runs `whileHeld` and releases.
    void drag(const QPoint &from, const QPoint &to, const std::function<void()> &whileHeld = {})
    {
        QSignalSpy released(m_editor, &HtmlEditor::mouseReleased);
        QTest::mousePress(target(), Qt::LeftButton, {}, from);
        // Multiplying before dividing makes the last step land exactly on `to`: a drag of 40
        // pixels passes 10, 20, 30 and 40. The steps in between give the page a movement to follow
        // instead of one jump.
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(target(), from + (to - from) * step / 4);
        // Runs after the last move with the button still down, the one moment at which a live drag
        // and one drawn at the release can be told apart.
        if (whileHeld)
            whileHeld();
        QTest::mouseRelease(target(), Qt::LeftButton, {}, to);
        QTRY_COMPARE(released.count(), 1);
    }

    // The blocks with an id in painting order, those under the text before a "|", from their
    // z-index as the markup holds it (auto counts as 0).
    QString stackingOrder()
    {
        QList<QJsonObject> blocks;
        collectWithId(m_editor->elementTree(), blocks);
        // Without a z-index in the style nothing is captured, and the empty string converts to 0,
        // which is how auto gets its value here.
        static const QRegularExpression zIndex(QStringLiteral("z-index:\\s*(-?\\d+)"));
        const auto z = [](const QJsonObject &e) {
            return zIndex.match(attributeOf(e, QStringLiteral("style"))).captured(1).toInt();
        };
        // The sort has to be stable: blocks with equal z-indices are painted in document order,
        // and that is the order they were collected in. Three blocks on auto therefore read
        // "|abc".
        std::stable_sort(blocks.begin(), blocks.end(), [&](const auto &l, const auto &r) { return z(l) < z(r); });
        QString order;
        bool textPassed = false;
        for (const QJsonObject &block : std::as_const(blocks)) {
            // The bar goes in front of the first block at 0 or above, once. With -2, -1 and 1 the
            // result is "ab|c". If every block is negative the loop never writes it, and the
            // return adds it at the end.
            if (!textPassed && z(block) >= 0) {
                order += QLatin1Char('|');
                textPassed = true;
            }
            order += attributeOf(block, QStringLiteral("id"));
        }
        return textPassed ? order : order + QLatin1Char('|');
    }

    // Undoes one step and checks the page is exactly `before` again.
    void undoRestores(const QString &before)
    {
        // Takes back exactly one step, so calls in a row have to name the snapshots from newest to
        // oldest.
        QVERIFY(C::isEnabled(m_editor->queryStatus(C::Undo)));
        m_editor->execCommand(C::Undo);
        QCOMPARE(m_editor->documentHtml(), before);
    }

private slots:
    void initTestCase()
    {
        m_editor = newShownEditor();
        QVERIFY(m_editor);
    }

    void cleanupTestCase() { delete m_editor; }

    // --- Flow and absolute ----------------------------------------------------------------

    void makeAbsoluteAndBack_data()
    {
        QTest::addColumn<QString>("body");
        // A point counts as null when both coordinates are 0, so a row cannot ask for a click in
        // the view's very corner.
        QTest::addColumn<QPoint>("click"); // selects the element; a null point: the caret at `caret`
        QTest::addColumn<int>("caret");
        QTest::addColumn<QRect>("at"); // where the element stands

        // Out of the flow the block would shrink to its text, so its width is fixed.
        QTest::newRow("block as wide as its parent")
            << QStringLiteral("<div style=\"width:300px\"><p style=\"margin:0;height:30px\"></p>"
                              "<div id=\"t\" style=\"height:40px\">block</div></div>")
            << QPoint() << 1 << QRect(0, 30, 300, 40);
        // The automatic margins share out 600 - 200 = 400 pixels, which puts the left edge at 200.
        // The top margin of 30 gives the other coordinate.
        QTest::newRow("centred block with a style of its own")
            << QStringLiteral("<div style=\"width:600px\"><div id=\"t\" style=\"color:red;width:200px;height:40px;"
                              "margin:30px auto 0\">block</div></div>")
            << QPoint() << 1 << QRect(200, 30, 200, 40);
        // Left is the parent's margin of 50 plus its padding of 10, top is the padding alone.
        // Since the parent is positioned, offsets written for the block count from the parent and
        // not from the page, yet it must not appear to move.
        QTest::newRow("inside a positioned block")
            << QStringLiteral("<div style=\"position:relative;margin-left:50px;padding:10px;width:300px\">"
                              "<div id=\"t\" style=\"height:40px\">inner</div></div>")
            << QPoint() << 1 << QRect(60, 10, 300, 40);
        QTest::newRow("relatively positioned block")
            << QStringLiteral("<div id=\"t\" style=\"position:relative;left:10px;top:5px;width:200px;height:40px\">block</div>")
            << QPoint() << 1 << QRect(10, 5, 200, 40);
        QTest::newRow("image")
            << QStringLiteral("<img src=\"none.png\" width=\"60\" height=\"40\" style=\"display:block;margin:20px 0 0 30px\">"
                              "<p>text after</p>")
            << QPoint(60, 40) << 0 << QRect(30, 20, 60, 40);
    }

    void makeAbsoluteAndBack()
    {
        QFETCH(QString, body);
        QFETCH(QPoint, click);
        QFETCH(int, caret);
        QFETCH(QRect, at);
        load(page(body));
        const QString original = m_editor->documentHtml();
        if (click.isNull())
            QVERIFY(m_editor->selectText(caret, caret));
        else
            clickToSelect(click);
        QCOMPARE(m_editor->queryStatus(C::MakeAbsolute), int(C::Enabled));
        // Stacking commands are off until the block is absolute. This holds for the relatively
        // positioned row too, so having some position is not enough.
        QCOMPARE(m_editor->queryStatus(C::SendToBack), int(C::Disabled));

        m_editor->execCommand(C::MakeAbsolute);
        QCOMPARE(m_editor->queryStatus(C::MakeAbsolute), int(C::Latched));
        QVERIFY(C::isEnabled(m_editor->queryStatus(C::SendToBack)));
        const QString absolute = m_editor->documentHtml();
        QVERIFY(absolute.contains(QRegularExpression(QStringLiteral("position:\\s*absolute"))));
        // Selected by its edge now, it shows where it stands: where it stood.
        clickToSelect(QPoint(at.left() + 1, at.center().y()));
        // Both the place and the size have to match, so leaving the flow must not shift the block
        // or let it shrink to its text.
        QCOMPARE(*m_editor->state().controlRect, at);
        // However it was moved, back in the flow it is what it was.
        setBehaviour("LiveResize", true);
        drag(at.center(), at.center() + QPoint(15, 10));
        QCOMPARE(*m_editor->state().controlRect, at.translated(15, 10));
        const QString moved = m_editor->documentHtml();

        // The same command works as a toggle. The comparison below is with the page as loaded, so
        // neither the offsets from the drag nor anything the first call wrote may remain in the
        // style.
        m_editor->execCommand(C::MakeAbsolute);
        QCOMPARE(m_editor->queryStatus(C::MakeAbsolute), int(C::Enabled));
        QCOMPARE(m_editor->documentHtml(), original);

        // Three steps are on the stack: back into the flow, the drag, and out of the flow.
        undoRestores(moved);
        undoRestores(absolute);
        undoRestores(original);
    }

    // --- Stacking order -------------------------------------------------------------------

    void stacking_data()
    {
        QTest::addColumn<QString>("zIndices"); // of a, b and c
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("order"); // painting order after, "|" the text

        // Read with the blocks in the order a, b, c, this paints a first and c last, "|abc" in the
        // notation of the last column. Moving b forward past c then gives "|acb".
        const QString rising = QStringLiteral("1,2,3");
        QTest::newRow("forward past the next") << rising << int(C::BringForward) << "b" << "|acb";
        // c is next above a but does not overlap it; b does.
        QTest::newRow("forward past the next that overlaps") << QStringLiteral("1,3,2") << int(C::BringForward) << "a"
                                                             << "|cba";
        QTest::newRow("forward at the top") << rising << int(C::BringForward) << "c" << "|abc";
        QTest::newRow("backward") << rising << int(C::SendBackward) << "c" << "|acb";
        QTest::newRow("backward at the bottom") << rising << int(C::SendBackward) << "a" << "|abc";
        QTest::newRow("to the front") << rising << int(C::BringToFront) << "a" << "|bca";
        QTest::newRow("to the back") << rising << int(C::SendToBack) << "c" << "|cab";
        QTest::newRow("without z-indices: forward") << QStringLiteral("auto,auto,auto") << int(C::BringForward) << "a"
                                                    << "|bac";
        QTest::newRow("without z-indices: to the back") << QStringLiteral("auto,auto,auto") << int(C::SendToBack) << "c"
                                                        << "|cab";
        // The text counts as a layer of its own between negative and other z-indices. This row
        // takes b across it; the two that follow check that a block crossing it lands right next
        // to the text, above or below the blocks already on that side.
        QTest::newRow("below the text") << rising << int(C::SendBelowText) << "b" << "b|ac";
        QTest::newRow("below the text, next to it") << QStringLiteral("-5,2,3") << int(C::SendBelowText) << "c"
                                                    << "ac|b";
        QTest::newRow("above the text, next to it") << QStringLiteral("-2,-1,1") << int(C::BringAboveText) << "a"
                                                    << "b|ac";
        // Going to the front or the back does not cross the text. From "ab|c", a passes b and
        // stops there, giving "ba|c".
        QTest::newRow("to the front stays under the text") << QStringLiteral("-2,-1,1") << int(C::BringToFront) << "a"
                                                           << "ba|c";
        QTest::newRow("to the back stays over the text") << QStringLiteral("-2,1,2") << int(C::SendToBack) << "c"
                                                         << "a|cb";
    }

    void stacking()
    {
        QFETCH(QString, zIndices);
        QFETCH(int, code);
        QFETCH(QString, selected);
        QFETCH(QString, order);
        load(threeBlocks(zIndices.split(QLatin1Char(','))));
        const QString before = m_editor->documentHtml();
        clickToSelect(edgeOf(selected.at(0)));
        QCOMPARE(m_editor->queryStatus(code), int(C::Enabled));
        m_editor->execCommand(code);
        QCOMPARE(stackingOrder(), order);
        // Rows such as "forward at the top" change nothing although the command is enabled. They
        // must not leave an undo step, so Undo has to stay disabled there.
        if (m_editor->documentHtml() != before)
            undoRestores(before);
        else
            QCOMPARE(m_editor->queryStatus(C::Undo), int(C::Disabled));
    }

    // --- Statuses -------------------------------------------------------------------------

    void statuses_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QPoint>("click"); // a null point: the caret at `caret`
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("status");

        const QString positioned =
            QStringLiteral("<div style=\"position:absolute;left:20px;top:20px;width:100px;height:60px\">text</div>");
        // The lock is an attribute in the markup, so a page that arrives with it shows LockElement
        // as latched without a command having run.
        const QString locked = QStringLiteral(
            "<div data-tesmyr-locked=\"\" style=\"position:absolute;left:20px;top:20px;width:100px;height:60px\">text</div>");
        const QString flowImage = QStringLiteral("<img src=\"none.png\" width=\"60\" height=\"40\" style=\"display:block\">");
        const QString flowBlock = QStringLiteral("<div>text</div>");
        const QString paragraph = QStringLiteral("<p>text</p>");
        // One pixel inside the left edge of the positioned block, which starts at 20, so the click
        // selects the block instead of putting the caret in its text.
        const QPoint edge(21, 50);

        QTest::newRow("positioned: to the back") << positioned << edge << 0 << int(C::SendToBack) << int(C::Enabled);
        QTest::newRow("positioned: forward") << positioned << edge << 0 << int(C::BringForward) << int(C::Enabled);
        QTest::newRow("positioned: above text") << positioned << edge << 0 << int(C::BringAboveText) << int(C::Enabled);
        QTest::newRow("positioned: absolute") << positioned << edge << 0 << int(C::MakeAbsolute) << int(C::Latched);
        QTest::newRow("positioned: lock") << positioned << edge << 0 << int(C::LockElement) << int(C::Enabled);
        QTest::newRow("locked in the markup") << locked << edge << 0 << int(C::LockElement) << int(C::Latched);
        QTest::newRow("caret in a positioned block") << positioned << QPoint() << 2 << int(C::SendToBack)
                                                     << int(C::Enabled);
        QTest::newRow("flow image: absolute") << flowImage << QPoint(30, 20) << 0 << int(C::MakeAbsolute)
                                              << int(C::Enabled);
        QTest::newRow("flow image: to the back") << flowImage << QPoint(30, 20) << 0 << int(C::SendToBack)
                                                 << int(C::Disabled);
        QTest::newRow("flow image: lock") << flowImage << QPoint(30, 20) << 0 << int(C::LockElement) << int(C::Disabled);
        QTest::newRow("caret in a flow block: absolute") << flowBlock << QPoint() << 2 << int(C::MakeAbsolute)
                                                         << int(C::Enabled);
        QTest::newRow("caret in a flow block: to the front") << flowBlock << QPoint() << 2 << int(C::BringToFront)
                                                             << int(C::Disabled);
        // The paragraph is in the flow just as the div two rows up is, but a caret in it does not
        // offer MakeAbsolute.
        QTest::newRow("caret in a paragraph: absolute") << paragraph << QPoint() << 2 << int(C::MakeAbsolute)
                                                        << int(C::Disabled);
        QTest::newRow("caret in a paragraph: below text") << paragraph << QPoint() << 2 << int(C::SendBelowText)
                                                          << int(C::Disabled);
    }

    void statuses()
    {
        QFETCH(QString, body);
        QFETCH(QPoint, click);
        QFETCH(int, caret);
        QFETCH(int, code);
        QFETCH(int, status);
        load(page(body));
        if (click.isNull())
            QVERIFY(m_editor->selectText(caret, caret));
        else
            clickToSelect(click);
        QCOMPARE(m_editor->queryStatus(code), status);
    }

    // --- Locking --------------------------------------------------------------------------

    void lockKeepsTheElementInPlace()
    {
        load(page(QStringLiteral("<div id=\"t\" style=\"position:absolute;left:20px;top:30px;width:100px;height:60px\">"
                                 "locked</div>")));
        const QString original = m_editor->documentHtml();
        clickToSelect(QPoint(21, 60));
        m_editor->execCommand(C::LockElement);
        QCOMPARE(m_editor->queryStatus(C::LockElement), int(C::Latched));
        const QString locked = m_editor->documentHtml();
        QVERIFY(locked.contains(QStringLiteral("data-tesmyr-locked")));

        // Neither its inside nor a handle moves it.
        clickToSelect(QPoint(21, 60));
        drag(QPoint(70, 60), QPoint(110, 90));
        QCOMPARE(m_editor->documentHtml(), locked);
        clickToSelect(QPoint(21, 60));
        // The press is on the block's last pixel, where the bottom right handle is centred, so
        // this is an attempt to resize where the drag before it was an attempt to move.
        drag(QPoint(119, 89), QPoint(150, 120));
        QCOMPARE(m_editor->documentHtml(), locked);

        // Unlocked, it moves again.
        clickToSelect(QPoint(21, 60));
        m_editor->execCommand(C::LockElement);
        QCOMPARE(m_editor->queryStatus(C::LockElement), int(C::Enabled));
        // Unlocking has to take the attribute away without a trace, not merely change its value,
        // since the whole page is compared with the one loaded.
        QCOMPARE(m_editor->documentHtml(), original);
        // The block is still selected after the command, so it can be dragged at once. The drag is
        // 40 across and 30 down, from (20, 30) to (60, 60).
        drag(QPoint(70, 60), QPoint(110, 90));
        QCOMPARE(*m_editor->state().controlRect, QRect(60, 60, 100, 60));
    }

    // --- Moving and resizing --------------------------------------------------------------

    void dragging_data()
    {
        QTest::addColumn<bool>("snap");
        QTest::addColumn<bool>("live");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QRect>("expected");

        // The block stands at (20, 30), 100 x 60. Handles are pressed on their outermost pixels,
        // where the view draws them: the bottom right one is centred on (119, 89).
        const QPoint inside(70, 60);
        const QPoint moved = inside + QPoint(37, 26);
        QTest::newRow("move") << false << true << inside << moved << QRect(57, 56, 100, 60);
        QTest::newRow("move, drawn at the release") << false << false << inside << moved << QRect(57, 56, 100, 60);
        // The free move ends at (57, 56). With a grid of 10 both coordinates go to the nearest
        // line, 60, and the size stays as it was.
        QTest::newRow("move on the grid") << true << true << inside << moved << QRect(60, 60, 100, 60);
        QTest::newRow("move on the grid, drawn at the release") << true << false << inside << moved << QRect(60, 60, 100, 60);
        const QPoint corner(121, 91);
        QTest::newRow("resize by the corner") << false << true << corner << corner + QPoint(23, 14) << QRect(20, 30, 123, 74);
        // Without the grid the size would be 123 by 74. The right edge at 143 goes to 140 and the
        // bottom at 104 to 100, leaving 120 by 70.
        QTest::newRow("resize by the corner on the grid") << true << false << corner << corner + QPoint(23, 14)
                                                          << QRect(20, 30, 120, 70);
        const QPoint topLeft(17, 27);
        // The opposite corner at (120, 90) stays put, so the left edge at 13 makes the width 107
        // and the top at 42 makes the height 48. On the grid the moving corner goes to (10, 40),
        // and the size becomes 110 by 50.
        QTest::newRow("resize by the top left corner") << false << false << topLeft << topLeft + QPoint(-7, 12)
                                                       << QRect(13, 42, 107, 48);
        QTest::newRow("resize by the top left corner on the grid") << true << true << topLeft << topLeft + QPoint(-7, 12)
                                                                   << QRect(10, 40, 110, 50);
        const QPoint rightMiddle(116, 57);
        // A side handle follows one direction only: 30 pixels to the left make the width 70, and
        // the 40 downwards are ignored.
        QTest::newRow("resize by the right side") << false << true << rightMiddle << rightMiddle + QPoint(-30, 40)
                                                  << QRect(20, 30, 70, 60);
    }

    void dragging()
    {
        QFETCH(bool, snap);
        QFETCH(bool, live);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(QRect, expected);
        // The odd spacing around the colon of the background is deliberate input: a style written
        // anew from parsed values would lose it, and the check after the drag would notice.
        load(page(QStringLiteral("<div id=\"t\" style=\"position:absolute;left:20px;top:30px;width:100px;"
                                 "height:60px; background : #dfd\">drag me</div><p>text</p>")));
        m_editor->setSnapToGrid(snap);
        m_editor->setSnapToGridX(10);
        m_editor->setSnapToGridY(10);
        setBehaviour("LiveResize", live);
        const QString original = m_editor->documentHtml();
        clickToSelect(QPoint(21, 60));

        drag(from, to, [&] {
            // The frame follows the mouse either way; the page only while live.
            QTRY_COMPARE(*m_editor->state().controlRect, expected);
            // One comparison covers both modes: live, the markup must differ already while the
            // button is down; otherwise it must still be the original.
            QCOMPARE(m_editor->documentHtml() == original, !live);
        });
        QCOMPARE(*m_editor->state().controlRect, expected);
        const QString after = m_editor->documentHtml();
        // Place and size are looked for only where the row changes them. A plain move checks left
        // and top, the right side only the size, and the top left corner all four.
        if (expected.topLeft() != QPoint(20, 30))
            QVERIFY(after.contains(QRegularExpression(QStringLiteral("left:\\s*%1px;\\s*top:\\s*%2px").arg(expected.x()).arg(expected.y()))));
        if (expected.size() != QSize(100, 60))
            QVERIFY(after.contains(QRegularExpression(QStringLiteral("width:\\s*%1px;\\s*height:\\s*%2px").arg(expected.width()).arg(expected.height()))));
        // What the drag did not change keeps its bytes, the way it was written included.
        QVERIFY(after.contains(QStringLiteral("height:%1px; background : #dfd\"").arg(expected.height())));
        // All the moves of one drag are one step.
        undoRestores(original);
        // The editor is shared and later tests expect moves off the grid, such as the one in
        // multipleSelection() that ends at 35.
        m_editor->setSnapToGrid(false);
    }

    void pressWithoutMovingChangesNothing()
    {
        load(page(QStringLiteral("<div style=\"position:absolute;left:20px;top:30px;width:100px;height:60px\">"
                                 "some words</div>")));
        setBehaviour("LiveResize", true);
        const QString original = m_editor->documentHtml();
        clickToSelect(QPoint(21, 60));
        // A press on the selected block that moves less than a drag puts the caret in its text.
        drag(QPoint(40, 40), QPoint(41, 40));
        QTRY_COMPARE(m_editor->selectionType(), QStringLiteral("None"));
        QCOMPARE(m_editor->documentHtml(), original);
        QCOMPARE(m_editor->queryStatus(C::Undo), int(C::Disabled));
        // Dragged away and back again, it leaves no step either.
        clickToSelect(QPoint(21, 60));
        // Done by hand because drag() goes one way only, and this movement has to return to the
        // point it started from.
        QSignalSpy released(m_editor, &HtmlEditor::mouseReleased);
        QTest::mousePress(target(), Qt::LeftButton, {}, QPoint(60, 60));
        QTest::mouseMove(target(), QPoint(90, 80));
        // Waiting here makes sure that the drag has really begun and moved the block by (30, 20).
        // Otherwise the way back might be all the page notices, and the test would prove nothing.
        QTRY_COMPARE(m_editor->state().controlRect->topLeft(), QPoint(50, 50));
        QTest::mouseMove(target(), QPoint(60, 60));
        QTest::mouseRelease(target(), Qt::LeftButton, {}, QPoint(60, 60));
        QTRY_COMPARE(released.count(), 1);
        QCOMPARE(m_editor->documentHtml(), original);
        QCOMPARE(m_editor->queryStatus(C::Undo), int(C::Disabled));
    }

    // --- Multiple selection ---------------------------------------------------------------

    void multipleSelection_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<Qt::KeyboardModifiers>("modifier");
        // The flags type is spelled out because the column is declared with it; the bare
        // enumerator is a different type, which Qt Test would not accept for that column.
        QTest::newRow("shift") << true << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("control") << true << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("switched off") << false << Qt::KeyboardModifiers(Qt::ShiftModifier);
    }

    void multipleSelection()
    {
        QFETCH(bool, enabled);
        QFETCH(Qt::KeyboardModifiers, modifier);
        load(page(QStringLiteral("<div id=\"a\" style=\"position:absolute;left:20px;top:20px;width:100px;height:60px\">a</div>"
                                 "<div id=\"b\" style=\"position:absolute;left:200px;top:40px;width:80px;height:80px\">b</div>")));
        setBehaviour("MultipleSelection", enabled);
        setBehaviour("LiveResize", true);
        const QString original = m_editor->documentHtml();
        clickToSelect(QPoint(21, 50));
        // Anywhere inside the block adds it.
        QSignalSpy clicked(m_editor, &HtmlEditor::clicked);
        // clickToSelect() does not fit here, as the number of selected elements afterwards depends
        // on whether the row has the switch on.
        QTest::mouseClick(target(), Qt::LeftButton, modifier, QPoint(240, 80));
        QTRY_COMPARE(clicked.count(), 1);
        if (!enabled) {
            QVERIFY(m_editor->state().controlRects.size() < 2);
            return;
        }
        QTRY_COMPARE(m_editor->state().controlRects.size(), 2);
        QCOMPARE(m_editor->state().controlRects, QList<QRect>({QRect(20, 20, 100, 60), QRect(200, 40, 80, 80)}));
        QWidget *frame = m_editor->findChild<QWidget *>(QStringLiteral("SelectionFrame"));
        QVERIFY(frame && frame->isVisible());
        // The rectangle is the union of both blocks: from 20 to 280 across and from 20 to 120
        // down.
        QVERIFY(frame->geometry().contains(QRect(20, 20, 260, 100)));

        // Dragging one moves both, as one step.
        drag(QPoint(60, 50), QPoint(75, 60));
        QCOMPARE(m_editor->state().controlRects, QList<QRect>({QRect(35, 30, 100, 60), QRect(215, 50, 80, 80)}));
        const QString moved = m_editor->documentHtml();
        // A command acts on both.
        m_editor->execCommand(C::LockElement);
        QCOMPARE(moved.count(QStringLiteral("data-tesmyr-locked")), 0);
        QCOMPARE(m_editor->documentHtml().count(QStringLiteral("data-tesmyr-locked")), 2);
        // One undo takes the lock off both blocks and the next moves both back, so each action on
        // the pair counts as one step.
        undoRestores(moved);
        undoRestores(original);
        // Deleted together, by the command and by the key.
        QCOMPARE(m_editor->state().controlRects.size(), 2);
        m_editor->execCommand(C::Delete);
        QVERIFY(!bodyOf(m_editor->documentHtml()).contains(QStringLiteral("<div")));
        undoRestores(original);
        clickToSelect(QPoint(21, 50));
        clickToSelect(QPoint(240, 80), 2, modifier);
        m_editor->view()->setFocus();
        QTest::keyClick(target(), Qt::Key_Delete);
        // The key goes through the page, so its effect is waited for, while the command above is
        // checked straight after its call.
        QTRY_VERIFY(!bodyOf(m_editor->documentHtml()).contains(QStringLiteral("<div")));
        undoRestores(original);

        // Clicked again with the modifier, a block leaves the selection.
        clickToSelect(QPoint(21, 50));
        clickToSelect(QPoint(240, 80), 2, modifier);
        clickToSelect(QPoint(60, 50), 1, modifier);
        QCOMPARE(m_editor->state().controlRects, QList<QRect>({QRect(200, 40, 80, 80)}));
    }

    void behaviourSwitchesOutliveThePage()
    {
        setBehaviour("MultipleSelection", false);
        // load() would wait until the page is ready, and the point here is to set the switch
        // before that.
        m_editor->setDocumentHtml(page(QStringLiteral("<p>x</p>")));
        // Switched on while the page is still loading.
        QVERIFY(m_editor->isBusy());
        setBehaviour("MultipleSelection", true);
        QVERIFY(m_editor->waitUntilReady(30000));
        QTRY_VERIFY(m_editor->queryCommandValue(QStringLiteral("MultipleSelection")).toBool());
        // A second page, loaded without touching the switch again, has to come up with it on.
        load(page(QStringLiteral("<p>y</p>")));
        QTRY_VERIFY(m_editor->queryCommandValue(QStringLiteral("MultipleSelection")).toBool());
    }
};

TESMYR_TEST_MAIN(TestPositioning)

#include "tst_positioning.moc"
