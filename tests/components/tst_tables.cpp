/*
 * These tests drive a live HtmlEditor through table editing and compare the serialized page with
 * exact expected markup. A test loads a page body, puts the caret in a cell by finding its text,
 * optionally marks a range of cells, runs a command and reads the body back. Alongside the literal
 * comparison, shapeOf() parses the markup by itself and checks that the rows still cover equally
 * many slots, so a wrong span shows up even where no expected markup is given. One editor serves
 * the whole run, so a test has to load its own page first and leave editing mode switched on for
 * the next.
 */
#include "components/EditCommand.h"
#include "components/HtmlEditor.h"
#include "components/InsertTableParam.h"
#include "support/TestHelpers.h"
#include "support/TestMain.h"

#include <QImage>
#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>
#include <QSignalSpy>

using namespace tesmyr;
using namespace tesmyr::test;
namespace C = tesmyr::EditCommand;

namespace {

// The tbody is spelled out because an HTML parser adds one to a table whose rows lack it, and the
// tests compare markup to the character.
QString table(const QString &rows) { return QStringLiteral("<table><tbody>") + rows + QStringLiteral("</tbody></table>"); }

// A row of plain cells with these texts.
QString row(const QStringList &texts)
{
    QString html = QStringLiteral("<tr>");
    for (const QString &text : texts)
        html += QStringLiteral("<td>") + text + QStringLiteral("</td>");
    return html + QStringLiteral("</tr>");
}

// An empty cell as the editor writes it: it holds a non-breaking space, which comes back from the
// serializer as the entity.
const QString nbsp = QStringLiteral("<td>&nbsp;</td>");

// The outermost first table of serialized markup as the HTML table model lays it out, read
// on its own (not through the editor): how many slots each row covers, and whether a slot is
// covered twice or left empty before a row's last covered slot.
struct TableShape
{
    // One entry per row: the number of slots up to and including the row's last covered one.
    QList<int> widths;
    // Needed beside the widths. With a1 and b1 rowspan 2 in the first row and one colspan 2 cell
    // in the second, both rows measure 2, yet slot 1 of the second row is covered twice.
    bool overlap = false;
    // Also invisible in the widths. With a1, b1 and c1 rowspan 2 above a row of a2 alone, both
    // rows measure 3, but slot 1 of the second row is empty.
    bool hole = false;

    // A page without a table yields no widths and counts as not even, so callers whose command may
    // remove the table have to look for one first.
    bool even() const
    {
        return !overlap && !hole && !widths.isEmpty() &&
               std::all_of(widths.cbegin(), widths.cend(), [&](int w) { return w == widths.first(); });
    }
    // For failure messages: a table whose second row lacks its last cell reads "2,1", while a gap
    // in front of a spanning cell reads "3,3 hole".
    QString text() const
    {
        QStringList parts;
        for (int w : widths)
            parts << QString::number(w);
        return parts.join(QLatin1Char(',')) + (overlap ? QStringLiteral(" overlap") : QString()) +
               (hole ? QStringLiteral(" hole") : QString());
    }
};

// Works in two passes: the tags are first collected into rows of cells with their spans and row
// group, then the cells are placed on a grid of taken slots. Placement needs the finished row
// list, because a row span is cut off at the last row of its group.
TableShape shapeOf(const QString &html)
{
    // The word boundary after the name keeps th from matching the start of thead, and tr from
    // matching longer tag names. The third capture holds the attribute text that the span patterns
    // search.
    static const QRegularExpression tag(QStringLiteral("<(/?)(table|thead|tbody|tfoot|tr|td|th)\\b([^>]*)>"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression rowspan(QStringLiteral("\\browspan=\"(\\d+)\""));
    static const QRegularExpression colspan(QStringLiteral("\\bcolspan=\"(\\d+)\""));
    struct Cell { int rows; int cols; };
    // The group number tells rows of different thead, tbody and tfoot elements apart.
    struct Row { int group; QList<Cell> cells; };
    QList<Row> rows;
    int depth = 0;
    int group = 0;
    bool done = false;
    for (auto it = tag.globalMatch(html); it.hasNext() && !done;) {
        const auto m = it.next();
        const bool end = !m.captured(1).isEmpty();
        const QString name = m.captured(2).toLower();
        if (name == QLatin1String("table")) {
            // Nested tables raise the depth to 2 and more, and their rows and cells are skipped
            // below. The scan ends when the depth is back at 0, so a second table on the page adds
            // nothing.
            depth += end ? -1 : 1;
            done = end && depth == 0;
            continue;
        }
        if (depth != 1 || end)
            continue;
        if (name == QLatin1String("tr")) {
            rows.append(Row{group, {}});
        } else if (name == QLatin1String("td") || name == QLatin1String("th")) {
            const auto r = rowspan.match(m.captured(3));
            const auto c = colspan.match(m.captured(3));
            // A missing span attribute counts as 1. A cell found before the first row is passed
            // over, as there is no row to hold it.
            if (!rows.isEmpty())
                rows.last().cells.append(Cell{r.hasMatch() ? r.captured(1).toInt() : 1, c.hasMatch() ? c.captured(1).toInt() : 1});
        } else {
            // Reached by the opening thead, tbody and tfoot tags. Two tbody elements in a row get
            // different numbers, so spans do not run from one into the other.
            ++group;
        }
    }
    TableShape shape;
    // A row's list grows as slots get covered. Slots that resize() adds on the way start out
    // false, which is how a gap stays visible.
    QList<QList<bool>> taken(rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        int groupEnd = r;
        // Finds the last row of the run that shares this row's group, the limit for spans starting
        // here.
        while (groupEnd + 1 < rows.size() && rows.at(groupEnd + 1).group == rows.at(r).group)
            ++groupEnd;
        int c = 0;
        for (const Cell &cell : rows.at(r).cells) {
            // Skips slots already taken by spans from rows above. With a1 rowspan 2 and b1 in the
            // first row, slot 0 of the second row is taken, so b2 lands in slot 1 and both widths
            // are 2.
            while (c < taken[r].size() && taken[r][c])
                ++c;
            // A rowspan of 0 reaches to the end of the group, as HTML defines it. A larger value
            // is clipped: rowspan 3 in a thead of one row covers that row alone.
            const int last = cell.rows == 0 ? groupEnd : std::min(groupEnd, r + cell.rows - 1);
            for (int rr = r; rr <= last; ++rr) {
                for (int cc = c; cc < c + std::max(1, cell.cols); ++cc) {
                    if (taken[rr].size() <= cc)
                        taken[rr].resize(cc + 1);
                    // The skip above looks at the cell's first slot only. A wide cell can still
                    // run into a span further right, and that is noted here before the slot is
                    // marked.
                    shape.overlap = shape.overlap || taken[rr][cc];
                    taken[rr][cc] = true;
                }
            }
            c += std::max(1, cell.cols);
        }
    }
    // This has to wait until the last row is placed, since spans from above add to the rows below
    // them.
    for (const QList<bool> &covered : std::as_const(taken)) {
        shape.hole = shape.hole || covered.contains(false);
        shape.widths << int(covered.size());
    }
    return shape;
}

} // namespace

// Qt Test calls the private slots as tests, with initTestCase() first and cleanupTestCase() last.
// A slot with a matching _data() companion runs once per row of that table, and the columns are
// fetched by name and type.
class TestTables : public QObject
{
    Q_OBJECT
private:
    HtmlEditor *m_editor = nullptr;

    // Replaces the page and waits for up to 30 seconds until the editor is ready. The zero margin
    // lets the mouse tests work out cell positions from the box sizes.
    void load(const QString &body)
    {
        m_editor->setDocumentHtml(pageHtml(body, QStringLiteral("style=\"margin:0\"")));
        QVERIFY(m_editor->waitUntilReady(30000));
    }

    QString body() { return bodyOf(m_editor->documentHtml()); }

    // Mouse and key events are sent to the view's focus proxy instead of to the view itself.
    QWidget *target() const { return m_editor->view()->focusProxy(); }

    // A cell of 100 by 40 pixels; with the page's margin 0 the grid of them starts at the
    // view's corner.
    static QString box() { return QStringLiteral("<td style=\"width:100px;height:40px;padding:0\">%1</td>"); }

    // Three rows of such cells, a1 to c3.
    static QString gridOfBoxes()
    {
        // Column a spans x 0 to 99, b 100 to 199 and c 200 to 299; the rows cover y 0 to 39, 40 to
        // 79 and 80 to 119. The point (150, 60) is therefore in b2. Collapsed borders and zero
        // spacing and padding keep these numbers valid.
        QString rows;
        for (const QString &r : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")})
            rows += "<tr>" + box().arg("a" + r) + box().arg("b" + r) + box().arg("c" + r) + "</tr>";
        return "<table cellspacing=\"0\" style=\"border-collapse:collapse\"><tbody>" + rows + "</tbody></table>";
    }

    // Selects the cell holding `word`, then the range of cells from slot to slot when given.
    void select(const QString &word, const QList<int> &range)
    {
        // The search has to come first: selectCells() fails while the caret is outside a table.
        // The range is either empty or exactly four numbers.
        QVERIFY2(m_editor->findText(word, true, true, false), qPrintable(word));
        if (!range.isEmpty())
            QVERIFY(m_editor->selectCells(range.at(0), range.at(1), range.at(2), range.at(3)));
    }

private slots:
    // Creates the editor once for the run. Tests that change a mode of it must set it back, as
    // statuses() does.
    void initTestCase()
    {
        m_editor = newShownEditor();
        QVERIFY(m_editor);
    }

    void cleanupTestCase() { delete m_editor; }

    // Each command on a table as the table model lays it out: spans crossing the change grow
    // or shrink, cells land at their grid columns, and the table stays even. Undo gives back
    // the page as it was, to the character; redo the result.
    void gridCommands_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("word");      // the caret's cell
        QTest::addColumn<QList<int>>("range"); // a cell range: from row, column, to row, column
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("after");

        const QString t3 = table(row({"a1", "b1", "c1"}) + row({"a2", "b2", "c2"}) + row({"a3", "b3", "c3"}));
        // An empty range makes select() stop after finding the word, so the command acts on the
        // caret's cell.
        const QList<int> caret;

        // The new row goes above the caret's row. It falls between the two rows of a1, whose span
        // grows from 2 to 3, and since a1 covers slot 0 there, the new row gets one cell and not
        // two.
        QTest::newRow("insert row: a row span across it grows")
            << table("<tr><td rowspan=\"2\">a1</td><td>b1</td></tr>" + row({"b2"})) << "b2" << caret << int(C::InsertRow)
            << table("<tr><td rowspan=\"3\">a1</td><td>b1</td></tr><tr>" + nbsp + "</tr>" + row({"b2"}));
        QTest::newRow("insert row: new cells copy the column spans of the row")
            << table(row({"a1", "b1"}) + "<tr><td colspan=\"2\">a2</td></tr>") << "a2" << caret << int(C::InsertRow)
            << table(row({"a1", "b1"}) + "<tr><td colspan=\"2\">&nbsp;</td></tr><tr><td colspan=\"2\">a2</td></tr>");
        // The rowspan of 3 is clipped to the single header row. The row inserted into the tbody
        // therefore leaves it at 3 and has two cells of its own.
        QTest::newRow("insert row: spans stay in their row group")
            << "<table><thead><tr><th rowspan=\"3\">h1</th><th>h2</th></tr></thead><tbody>" + row({"a1", "b1"}) + "</tbody></table>"
            << "a1" << caret << int(C::InsertRow)
            << "<table><thead><tr><th rowspan=\"3\">h1</th><th>h2</th></tr></thead><tbody><tr>" + nbsp + nbsp + "</tr>" +
                   row({"a1", "b1"}) + "</tbody></table>";
        // The column goes in before b2, at slot 1. a1 covers slots 0 and 1, so the new column
        // falls inside it and its span becomes 3.
        QTest::newRow("insert column: a column span across it grows")
            << table("<tr><td colspan=\"2\">a1</td></tr>" + row({"a2", "b2"})) << "b2" << caret << int(C::InsertCol)
            << table("<tr><td colspan=\"3\">a1</td></tr><tr><td>a2</td>" + nbsp + "<td>b2</td></tr>");
        // The new cell sits to the left of b1 and takes over its rowspan of 2. The second row
        // needs no cell, as the new one already reaches into it.
        QTest::newRow("insert column: beside a row span, as tall as it")
            << table("<tr><td>a1</td><td rowspan=\"2\">b1</td><td>c1</td></tr>" + row({"a2", "c2"})) << "b1" << caret
            << int(C::InsertCol)
            << table("<tr><td>a1</td><td rowspan=\"2\">&nbsp;</td><td rowspan=\"2\">b1</td><td>c1</td></tr>" + row({"a2", "c2"}));
        QTest::newRow("insert column: header cells beside header cells")
            << "<table><thead><tr><th>h1</th><th>h2</th></tr></thead><tbody>" + row({"a1", "b1"}) + "</tbody></table>"
            << "b1" << caret << int(C::InsertCol)
            << "<table><thead><tr><th>h1</th><th>&nbsp;</th><th>h2</th></tr></thead><tbody><tr><td>a1</td>" + nbsp +
                   "<td>b1</td></tr></tbody></table>";
        QTest::newRow("insert column: only the innermost table")
            << table("<tr><td>a1" + table(row({"x1", "y1"})) + "</td><td>b1</td></tr>") << "y1" << caret << int(C::InsertCol)
            << table("<tr><td>a1" + table("<tr><td>x1</td>" + nbsp + "<td>y1</td></tr>") + "</td><td>b1</td></tr>");
        // Just the caret's row gets a cell, which makes it 3 wide. In the first row the cell at
        // the same slot, b1, takes a colspan of 2 to keep up.
        QTest::newRow("insert cell: the other rows widen over it")
            << table(row({"a1", "b1"}) + row({"a2", "b2"})) << "b2" << caret << int(C::InsertCell)
            << table("<tr><td>a1</td><td colspan=\"2\">b1</td></tr><tr><td>a2</td>" + nbsp + "<td>b2</td></tr>");
        // The new cell spans the same two rows as a1, and both become 3 wide. The third row is not
        // touched by it, so a3 at slot 0 widens to 2.
        QTest::newRow("insert cell: as tall as the caret's cell")
            << table("<tr><td rowspan=\"2\">a1</td><td>b1</td></tr>" + row({"b2"}) + row({"a3", "b3"})) << "a1" << caret
            << int(C::InsertCell)
            << table("<tr><td rowspan=\"2\">&nbsp;</td><td rowspan=\"2\">a1</td><td>b1</td></tr>" + row({"b2"}) +
                     "<tr><td colspan=\"2\">a3</td><td>b3</td></tr>");
        QTest::newRow("delete row: a row span from above shrinks")
            << table("<tr><td rowspan=\"3\">a1</td><td>b1</td></tr>" + row({"b2"}) + row({"b3"})) << "b2" << caret
            << int(C::DeleteRows) << table("<tr><td rowspan=\"2\">a1</td><td>b1</td></tr>" + row({"b3"}));
        // b1 starts in the deleted row but reaches into the next, so it is kept. It goes between
        // a2 and c2, at its old column 1, with the span gone since one row is left of it.
        QTest::newRow("delete row: a cell spanning below moves down")
            << table("<tr><td>a1</td><td rowspan=\"2\">b1</td><td>c1</td></tr>" + row({"a2", "c2"})) << "a1" << caret
            << int(C::DeleteRows) << table(row({"a2", "b1", "c2"}));
        // The range takes rows 1 and 2 at column 1. a1 loses two of its three rows, and a span of
        // 1 is written as no attribute at all.
        QTest::newRow("delete rows: a range, the spans of the rest kept")
            << table("<tr><td rowspan=\"3\">a1</td><td>b1</td></tr>" + row({"b2"}) + row({"b3"}) + row({"a4", "b4"}))
            << "b1" << QList<int>{1, 1, 2, 1} << int(C::DeleteRows) << table("<tr><td>a1</td><td>b1</td></tr>" + row({"a4", "b4"}));
        QTest::newRow("delete rows: every row takes the table")
            << "<p>x</p>" + table(row({"a1"}) + row({"a2"})) << "a1" << QList<int>{0, 0, 1, 0} << int(C::DeleteRows)
            << "<p>x</p>";
        // b2 stands in column 1, which a1 covers together with column 0. a1 shrinks to a plain
        // cell, while b2 goes.
        QTest::newRow("delete column: a column span shrinks")
            << table("<tr><td colspan=\"2\">a1</td><td>c1</td></tr>" + row({"a2", "b2", "c2"})) << "b2" << caret
            << int(C::DeleteCols) << table(row({"a1", "c1"}) + row({"a2", "c2"}));
        QTest::newRow("delete column: the last one") << table(row({"a1", "b1"}) + row({"a2", "b2"})) << "b1" << caret
                                                     << int(C::DeleteCols) << table(row({"a1"}) + row({"a2"}));
        QTest::newRow("delete column: the only one takes the table")
            << "<p>x</p>" + table(row({"a1"}) + row({"a2"})) << "a2" << caret << int(C::DeleteCols) << "<p>x</p>";
        QTest::newRow("delete cell: the row closes up and ends with an empty cell")
            << t3 << "b2" << caret << int(C::DeleteCells)
            << table(row({"a1", "b1", "c1"}) + "<tr><td>a2</td><td>c2</td>" + nbsp + "</tr>" + row({"a3", "b3", "c3"}));
        QTest::newRow("delete cells: a range")
            << t3 << "a1" << QList<int>{1, 0, 2, 1} << int(C::DeleteCells)
            << table(row({"a1", "b1", "c1"}) + "<tr><td>c2</td>" + nbsp + nbsp + "</tr><tr><td>c3</td>" + nbsp + nbsp + "</tr>");
        // c1 reaches into the second row at slot 2 and does not move. b2 shifts left to slot 0,
        // the filler goes into slot 1 right before c1, and d2 keeps slot 3, so closing up stops at
        // the spanning cell.
        QTest::newRow("delete cell: cells spanning in from other rows stay")
            << table("<tr><td>a1</td><td>b1</td><td rowspan=\"2\">c1</td><td>d1</td></tr>" + row({"a2", "b2", "d2"})) << "a2"
            << caret << int(C::DeleteCells)
            << table("<tr><td>a1</td><td>b1</td><td rowspan=\"2\">c1</td><td>d1</td></tr><tr><td>b2</td>" + nbsp + "<td>d2</td></tr>");
        // The range covers columns 0 to 2 of the row, which is its full width. The row is removed
        // instead of being left with three empty cells.
        QTest::newRow("delete cells: a whole row goes as a row")
            << t3 << "a2" << QList<int>{1, 0, 1, 2} << int(C::DeleteCells) << table(row({"a1", "b1", "c1"}) + row({"a3", "b3", "c3"}));
        QTest::newRow("merge: a run of a row")
            << t3 << "a1" << QList<int>{0, 0, 0, 2} << int(C::MergeCells)
            << table("<tr><td colspan=\"3\">a1<br>b1<br>c1</td></tr>" + row({"a2", "b2", "c2"}) + row({"a3", "b3", "c3"}));
        // The contents are joined with br elements, row by row: b2, c2, b3, c3. The merged cell
        // stands where b2 was, and the last row keeps a3 alone.
        QTest::newRow("merge: a rectangle, in row order")
            << t3 << "b2" << QList<int>{1, 1, 2, 2} << int(C::MergeCells)
            << table(row({"a1", "b1", "c1"}) + "<tr><td>a2</td><td rowspan=\"2\" colspan=\"2\">b2<br>c2<br>b3<br>c3</td></tr>" +
                     row({"a3"}));
        // The range names the first row only, but b1 reaches into the second, so the rectangle
        // grows to two rows by three columns and takes in a2 and c2. The second row stays as an
        // empty tr: the rowspan of 2 still needs it, and it counts as 3 wide.
        QTest::newRow("merge: a range grows over the spans it touches")
            << table("<tr><td>a1</td><td rowspan=\"2\">b1</td><td>c1</td></tr>" + row({"a2", "c2"})) << "a1"
            << QList<int>{0, 0, 0, 2} << int(C::MergeCells)
            << table("<tr><td rowspan=\"2\" colspan=\"3\">a1<br>b1<br>c1<br>a2<br>c2</td></tr><tr></tr>");
        // A cell holding just a non-breaking space leaves neither text nor a br, so four cells
        // with two texts give one br.
        QTest::newRow("merge: empty cells add nothing")
            << table("<tr>" + nbsp + "<td>b1</td>" + nbsp + "<td>d1</td></tr>") << "b1" << QList<int>{0, 0, 0, 3}
            << int(C::MergeCells) << table("<tr><td colspan=\"4\">b1<br>d1</td></tr>");
        // The content stays in the top left cell and the three other slots get empty cells. Those
        // of the second row must come before c2, which is at slot 2.
        QTest::newRow("split: a two by two span")
            << table("<tr><td rowspan=\"2\" colspan=\"2\">a1</td><td>c1</td></tr>" + row({"c2"})) << "a1" << caret
            << int(C::SplitCell)
            << table("<tr><td>a1</td>" + nbsp + "<td>c1</td></tr><tr>" + nbsp + nbsp + "<td>c2</td></tr>");
        QTest::newRow("split: cells land at their columns")
            << table("<tr><td>a1</td><td rowspan=\"3\">b1</td><td>c1</td></tr>" + row({"a2", "c2"}) + row({"a3", "c3"})) << "b1"
            << caret << int(C::SplitCell)
            << table(row({"a1", "b1", "c1"}) + "<tr><td>a2</td>" + nbsp + "<td>c2</td></tr><tr><td>a3</td>" + nbsp + "<td>c3</td></tr>");
    }

    void gridCommands()
    {
        QFETCH(QString, before);
        QFETCH(QString, word);
        QFETCH(QList<int>, range);
        QFETCH(int, code);
        QFETCH(QString, after);
        // The page is read back after loading and used as the reference for undo, because the
        // serialized document also holds what surrounds the body.
        load(before);
        const QString page = m_editor->documentHtml();
        // Checks the test data itself. An uneven table to begin with would make the check after
        // the command meaningless.
        QVERIFY2(shapeOf(page).even(), qPrintable(shapeOf(page).text()));
        select(word, range);
        QCOMPARE(m_editor->queryStatus(code), int(C::Enabled));
        QVERIFY(m_editor->execCommand(code).toBool());
        QCOMPARE(body(), after);
        const QString changed = m_editor->documentHtml();
        // Deleting the last rows or the only column removes the table, and even() is false without
        // one.
        if (changed.contains(QLatin1String("<table")))
            QVERIFY2(shapeOf(changed).even(), qPrintable(shapeOf(changed).text()));
        // A command ends the range it acted on.
        QVERIFY(m_editor->state().cellRects.isEmpty());

        // One undo has to restore the page, so a command must form a single undo step however many
        // cells it changed.
        m_editor->execCommand(C::Undo);
        QCOMPARE(m_editor->documentHtml(), page);
        m_editor->execCommand(C::Redo);
        QCOMPARE(m_editor->documentHtml(), changed);
    }

    // The table stays even through a run of commands at varied places of a table with spans.
    void commandSequencesKeepTheTableEven()
    {
        // A grid of four by four: a1 covers slot 0 of two rows, b1 slots 1 and 2 of the first, and
        // c3 the two by two block at the bottom right.
        load(table("<tr><td rowspan=\"2\">a1</td><td colspan=\"2\">b1</td><td>d1</td></tr>" + row({"b2", "c2", "d2"}) +
                   "<tr><td>a3</td><td>b3</td><td colspan=\"2\" rowspan=\"2\">c3</td></tr>" + row({"a4", "b4"})));
        const QString page = m_editor->documentHtml();
        // Steps build on each other, so a word must survive until its last use. a1 is deleted in
        // the fourth step and d2 in the fifth, and no later step names them.
        const QList<QPair<QString, int>> steps = {
            {"c2", C::InsertRow},  {"b1", C::InsertCol},  {"c3", C::InsertCell}, {"a1", C::DeleteCells},
            {"d2", C::DeleteRows}, {"c3", C::SplitCell},  {"b4", C::InsertCell}, {"b3", C::DeleteCols},
            {"a3", C::InsertCol},  {"d1", C::DeleteCells}, {"a4", C::InsertRow},  {"a4", C::DeleteRows},
        };
        for (const auto &[word, code] : steps) {
            QVERIFY2(m_editor->findText(word, true, true, false) || m_editor->findText(word, true, true, true), qPrintable(word));
            QVERIFY2(m_editor->execCommand(code).toBool(), qPrintable(word));
            // Checked after each step and not just at the end, so that the message can name the
            // word and command that upset the table.
            const TableShape shape = shapeOf(m_editor->documentHtml());
            QVERIFY2(shape.even(), qPrintable(word + QLatin1Char(' ') + QString::number(code) + QLatin1Char(' ') +
                                             shape.text() + QLatin1Char(' ') + body()));
        }
        // Twelve steps take twelve undos back to the loaded page, again one per command.
        for (qsizetype i = 0; i < steps.size(); ++i)
            m_editor->execCommand(C::Undo);
        QCOMPARE(m_editor->documentHtml(), page);
    }

    // Rows and cells put next to a table laid out on lines take the lines of their neighbours;
    // the rest of the page keeps its bytes.
    void newRowsAndCellsFollowTheLayout_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("after");
        // The loaded table has no tbody, so the parser puts one directly in front of the first tr,
        // after the line break and indent. That is why the expected text has both tags on one
        // line. The new row repeats the two and four space indents of its neighbours.
        QTest::newRow("row above the first") << "a1" << int(C::InsertRow)
                                             << "<table>\n  <tbody><tr>\n    <td>&nbsp;</td>\n    <td>&nbsp;</td>\n  </tr>\n  <tr>\n"
                                                "    <td>a1</td>\n    <td>b1</td>\n  </tr>\n  <tr>\n    <td>a2</td>\n    <td>b2</td>\n"
                                                "  </tr>\n</tbody></table>";
        QTest::newRow("row between") << "b2" << int(C::InsertRow)
                                     << "<table>\n  <tbody><tr>\n    <td>a1</td>\n    <td>b1</td>\n  </tr>\n  <tr>\n    <td>&nbsp;</td>\n"
                                        "    <td>&nbsp;</td>\n  </tr>\n  <tr>\n    <td>a2</td>\n    <td>b2</td>\n  </tr>\n</tbody></table>";
        QTest::newRow("column") << "b1" << int(C::InsertCol)
                                << "<table>\n  <tbody><tr>\n    <td>a1</td>\n    <td>&nbsp;</td>\n    <td>b1</td>\n  </tr>\n  <tr>\n"
                                   "    <td>a2</td>\n    <td>&nbsp;</td>\n    <td>b2</td>\n  </tr>\n</tbody></table>";
        // The line break and indent in front of the deleted row go with it, so no blank line is
        // left behind.
        QTest::newRow("delete a row") << "a2" << int(C::DeleteRows)
                                      << "<table>\n  <tbody><tr>\n    <td>a1</td>\n    <td>b1</td>\n  </tr>\n</tbody></table>";
        QTest::newRow("delete a column") << "a2" << int(C::DeleteCols)
                                         << "<table>\n  <tbody><tr>\n    <td>b1</td>\n  </tr>\n  <tr>\n    <td>b2</td>\n  </tr>\n"
                                            "</tbody></table>";
    }

    void newRowsAndCellsFollowTheLayout()
    {
        QFETCH(QString, word);
        QFETCH(int, code);
        QFETCH(QString, after);
        // The same frame wraps both the loaded table and the expected one, which makes the
        // comparison cover the paragraphs and line breaks around the table too.
        const QString around = QStringLiteral("\n<p>before</p>\n%1\n<p>after</p>\n");
        load(around.arg(QStringLiteral("<table>\n  <tr>\n    <td>a1</td>\n    <td>b1</td>\n  </tr>\n  <tr>\n    <td>a2</td>\n"
                                       "    <td>b2</td>\n  </tr>\n</table>")));
        select(word, {});
        QVERIFY(m_editor->execCommand(code).toBool());
        QCOMPARE(body(), around.arg(after));
    }

    // Row, column and cell commands need a cell; merging a rectangle of two or more cells in
    // one row group; splitting a spanning cell. None while browsing.
    void statuses_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QList<int>>("range");
        QTest::addColumn<bool>("browse");
        QTest::addColumn<QList<int>>("codes");
        QTest::addColumn<QList<int>>("statuses");

        // The statuses lists below follow this order, entry by entry: InsertTable first,
        // MergeCells and SplitCell last.
        const QList<int> codes{C::InsertTable, C::InsertRow,  C::InsertCol,  C::InsertCell, C::DeleteRows,
                               C::DeleteCols,  C::DeleteCells, C::MergeCells, C::SplitCell};
        const int D = C::Disabled;
        const int E = C::Enabled;
        QTest::newRow("outside a table") << "out" << QList<int>() << false << codes << QList<int>{E, D, D, D, D, D, D, D, D};
        QTest::newRow("plain cell") << "a1" << QList<int>() << false << codes << QList<int>{E, E, E, E, E, E, E, D, D};
        QTest::newRow("spanning cell") << "b1" << QList<int>() << false << codes << QList<int>{E, E, E, E, E, E, E, D, E};
        // A caption is inside the table element but in no cell, so the result equals that for text
        // outside a table.
        QTest::newRow("caption") << "cap" << QList<int>() << false << codes << QList<int>{E, D, D, D, D, D, D, D, D};
        QTest::newRow("range of two") << "a1" << QList<int>{0, 0, 1, 0} << false << codes << QList<int>{E, E, E, E, E, E, E, E, D};
        // a1 and b1 grow to two rows because b1 has a rowspan of 2. Splitting is possible as well,
        // since the range holds a spanning cell; the range of a1 and a2 above has none.
        QTest::newRow("range grown over a span") << "a1" << QList<int>{0, 0, 0, 1} << false << QList<int>{C::MergeCells, C::SplitCell}
                                                 << QList<int>{E, E};
        // The two corners given, b3 at (2, 1) and a4 at (3, 0), both hold cells, so the range
        // itself can be selected. The slot at (3, 1) is empty, which rules out merging.
        QTest::newRow("range with an empty slot") << "a1" << QList<int>{2, 1, 3, 0} << false << QList<int>{C::MergeCells}
                                                  << QList<int>{D};
        // a4 is the last row of the tbody and a5 is in the tfoot. No cell can span both groups,
        // but their rows can still be deleted together.
        QTest::newRow("range across row groups") << "a1" << QList<int>{3, 0, 4, 0} << false << QList<int>{C::MergeCells, C::DeleteRows}
                                                 << QList<int>{D, E};
        QTest::newRow("browsing") << "b1" << QList<int>() << true << codes << QList<int>{D, D, D, D, D, D, D, D, D};
    }

    void statuses()
    {
        QFETCH(QString, word);
        QFETCH(QList<int>, range);
        QFETCH(bool, browse);
        QFETCH(QList<int>, codes);
        QFETCH(QList<int>, statuses);
        load("<p>out</p><table><caption>cap</caption><tbody><tr><td>a1</td><td rowspan=\"2\">b1</td></tr>" + row({"a2"}) +
             row({"a3", "b3"}) + row({"a4"}) + "</tbody><tfoot>" + row({"a5", "b5"}) + "</tfoot></table>");
        select(word, range);
        // Set up before the mode changes, so that a failed comparison, which returns early, also
        // puts the shared editor back into editing.
        const auto editing = qScopeGuard([this] { m_editor->setBrowseMode(false); });
        m_editor->setBrowseMode(browse);
        // Polled, because the status may follow the change of mode with a delay.
        for (int i = 0; i < codes.size(); ++i)
            QTRY_COMPARE(m_editor->queryStatus(codes.at(i)), statuses.at(i));
    }

    // A new table from the editor's parameter: on lines of its own, indented; attributes only
    // from the attribute texts; the caption as text; never inside a paragraph.
    void insertTable_data()
    {
        QTest::addColumn<QString>("before");
        // Offsets into the page's text. Paragraph ends do not count: in "one" and "two" the second
        // word runs from 3 to 6.
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QVariantMap>("param");
        QTest::addColumn<QString>("after");

        const QString cells2x2 = QStringLiteral("  <tbody>\n    <tr>\n      <td>&nbsp;</td>\n      <td>&nbsp;</td>\n    </tr>\n"
                                                "    <tr>\n      <td>&nbsp;</td>\n      <td>&nbsp;</td>\n    </tr>\n  </tbody>\n");
        InsertTableParam plain;
        // A default parameter gives two rows, two columns and a border of 1. The caret stands
        // inside the paragraph at its end, and the table goes after it, on a new line.
        QTest::newRow("after the paragraph, editor defaults")
            << "<p>hello</p>" << 5 << 5 << plain.toVariant() << "<p>hello</p>\n<table border=\"1\">\n" + cells2x2 + "</table>";
        QTest::newRow("before the paragraph at its start")
            << "<p>hello</p>" << 0 << 0 << plain.toVariant() << "<table border=\"1\">\n" + cells2x2 + "</table>\n<p>hello</p>";
        // The selection takes the whole second paragraph, so the table replaces it and no empty
        // paragraph stays behind.
        QTest::newRow("in place of selected text")
            << "<p>one</p><p>two</p>" << 3 << 6 << plain.toVariant()
            << "<p>one</p>\n<table border=\"1\">\n" + cells2x2 + "</table>";
        QTest::newRow("no parameter: the defaults")
            << "<p>hello</p>" << 5 << 5 << QVariantMap() << "<p>hello</p>\n<table border=\"1\">\n" + cells2x2 + "</table>";
        QTest::newRow("empty attribute text: the defaults")
            << "<p>hello</p>" << 5 << 5 << QVariantMap{{"numRows", 2}, {"numCols", 2}, {"tableAttrs", ""}}
            << "<p>hello</p>\n<table border=\"1\">\n" + cells2x2 + "</table>";

        InsertTableParam full;
        full.numRows = 1;
        full.numCols = 3;
        // The text goes on after the attributes with a quote, a bracket and elements. Of all this
        // the expected table tag has just border and width.
        full.tableAttrs = QStringLiteral("border=\"0\" width=\"80%\" \"><b>bold</b><script>x()</script>");
        // The value in single quotes comes back in double quotes, and the remainder does not show
        // up in the cells.
        full.cellAttrs = QStringLiteral("valign='top' x\"><i>it</i>");
        full.caption = QStringLiteral("<i>Fares</i> & times");
        const QString cell = QStringLiteral("      <td valign=\"top\">&nbsp;</td>\n");
        QTest::newRow("attributes and caption, nothing else")
            << "<p>hello</p>" << 5 << 5 << full.toVariant()
            << "<p>hello</p>\n<table border=\"0\" width=\"80%\">\n  <caption>&lt;i&gt;Fares&lt;/i&gt; &amp; times</caption>\n"
               "  <tbody>\n    <tr>\n" + cell + cell + cell + "    </tr>\n  </tbody>\n</table>";

        InsertTableParam one;
        one.numRows = 1;
        one.numCols = 1;
        // Offset 4 counts the line break and two spaces before the cell plus its one non-breaking
        // space. The filler gives way to the new table, whose inner lines are indented two spaces
        // further than at the top level, matching the cell's own indent.
        QTest::newRow("nested in an empty cell")
            << "<table><tbody><tr>\n  <td>&nbsp;</td>\n</tr></tbody></table>" << 4 << 4 << one.toVariant()
            << "<table><tbody><tr>\n  <td><table border=\"1\">\n    <tbody>\n      <tr>\n        <td>&nbsp;</td>\n      </tr>\n"
               "    </tbody>\n  </table></td>\n</tr></tbody></table>";
    }

    void insertTable()
    {
        QFETCH(QString, before);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QVariantMap, param);
        QFETCH(QString, after);
        load(before);
        const QString page = m_editor->documentHtml();
        QVERIFY(m_editor->selectText(start, end));
        QCOMPARE(m_editor->queryStatus(C::InsertTable), int(C::Enabled));
        QVERIFY(m_editor->execCommand(C::InsertTable, C::DontPromptUser, param).toBool());
        QCOMPARE(body(), after);
        // The caret is in the first new cell: table commands act there.
        QCOMPARE(m_editor->queryStatus(C::InsertRow), int(C::Enabled));
        // Proves by a change that the caret is in a cell. In the table of one column this removes
        // the new table, so the undo that follows has to bring it back whole.
        QVERIFY(m_editor->execCommand(C::DeleteCols).toBool());
        m_editor->execCommand(C::Undo);
        QCOMPARE(body(), after);
        // The second undo takes back the insertion together with the removal of selected text, in
        // one step.
        m_editor->execCommand(C::Undo);
        QCOMPARE(m_editor->documentHtml(), page);
    }

    void insertTableOfNoCellsChangesNothing_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::newRow("no rows") << 0 << 3;
        QTest::newRow("no columns") << 2 << 0;
        QTest::newRow("negative") << -1 << 2;
    }

    void insertTableOfNoCellsChangesNothing()
    {
        QFETCH(int, rows);
        QFETCH(int, columns);
        load(QStringLiteral("<p>hello world</p>"));
        const QString page = m_editor->documentHtml();
        // The selection is not empty on purpose: it holds "llo wo", and a command that removed it
        // before looking at the counts would change the page.
        QVERIFY(m_editor->selectText(2, 8));
        InsertTableParam param;
        param.numRows = rows;
        param.numCols = columns;
        QCOMPARE(m_editor->execCommand(C::InsertTable, C::DontPromptUser, param.toVariant()).toBool(), false);
        QCOMPARE(m_editor->documentHtml(), page);
        // A refused command leaves no undo step either. This relies on a freshly loaded page
        // having nothing to undo.
        QCOMPARE(m_editor->queryStatus(C::Undo), int(C::Disabled));
    }

    void selectCellsNeedsATableAndCells()
    {
        load("<p>out</p>" + table(row({"a1", "b1"}) + row({"a2"})));
        QVERIFY(m_editor->findText(QStringLiteral("out"), true, true, false));
        // The caret is in the paragraph, so there is no table to count rows and columns in.
        QVERIFY(!m_editor->selectCells(0, 0, 1, 0));
        QVERIFY(m_editor->findText(QStringLiteral("a1"), true, true, false));
        // The second row has a2 alone, so the corner at (1, 1) has no cell. The next call names
        // row 2 of a table with rows 0 and 1.
        QVERIFY(!m_editor->selectCells(0, 0, 1, 1));
        QVERIFY(!m_editor->selectCells(0, 0, 2, 0));
        QVERIFY(m_editor->state().cellRects.isEmpty());
        // One cell is a caret there.
        QVERIFY(m_editor->selectCells(1, 0, 1, 0));
        QVERIFY(m_editor->state().cellRects.isEmpty());
        QCOMPARE(m_editor->selectionType(), QStringLiteral("None"));
        // The caret was last placed in a1. That the second row goes and the first stays shows that
        // selectCells() moved it to a2.
        QVERIFY(m_editor->execCommand(C::DeleteRows).toBool());
        QCOMPARE(body(), "<p>out</p>" + table(row({"a1", "b1"})));
    }

    // Pressing in one cell and dragging into another selects the rectangle of cells between
    // them, drawn over the view and never into the page; a plain click stays a caret.
    void mouseSelectsCellRange()
    {
        load(gridOfBoxes());
        const QString page = m_editor->documentHtml();
        auto *overlay = m_editor->findChild<QWidget *>(QStringLiteral("CellRangeOverlay"));
        QVERIFY(overlay);

        QTest::mouseClick(target(), Qt::LeftButton, {}, QPoint(150, 60));
        // Input reaches the page with a delay, so the first check after it polls. The plain
        // comparisons that follow depend on this one having passed.
        QTRY_COMPARE(m_editor->queryStatus(C::InsertRow), int(C::Enabled));
        QCOMPARE(m_editor->selectionType(), QStringLiteral("None"));
        QVERIFY(m_editor->state().cellRects.isEmpty());
        QVERIFY(!overlay->isVisible());
        QCOMPARE(m_editor->queryStatus(C::MergeCells), int(C::Disabled));

        // From a1 over b1 to b2.
        QTest::mousePress(target(), Qt::LeftButton, {}, QPoint(60, 20));
        // The first two points are still in a1, the third is in b1 and the last two are in b2, so
        // the drag crosses one cell border at a time.
        for (const QPoint &at : {QPoint(70, 22), QPoint(90, 25), QPoint(130, 25), QPoint(140, 50), QPoint(150, 60)})
            QTest::mouseMove(target(), at);
        QTest::mouseRelease(target(), Qt::LeftButton, {}, QPoint(150, 60));
        // The rectangle between a1 and b2 has two rows and two columns; a2 belongs to it although
        // the pointer never passed over it.
        QTRY_COMPARE(m_editor->state().cellRects.size(), 4);
        QTRY_VERIFY(overlay->isVisible());
        // With the same geometry as the view, the overlay shares its coordinates, and the cell
        // rectangles can be used on its image unchanged.
        QCOMPARE(overlay->geometry(), m_editor->view()->geometry());
        // Shaded over the cells only.
        const QImage drawn = overlay->grab().toImage();
        // Compares the middle of a selected cell with a point in c3, which is outside the range.
        QVERIFY(drawn.pixelColor(m_editor->state().cellRects.first().center()) != drawn.pixelColor(QPoint(250, 100)));
        QRect covered;
        for (const QRect &rect : m_editor->state().cellRects)
            covered |= rect;
        // Two cells by two measure 200 by 80 pixels, and QRect counts its bottom right corner
        // inclusively, hence (199, 79). The limits leave room for borders: a corner at (201, 80)
        // is 2 + 1 = 3 away and still passes.
        QVERIFY2((covered.topLeft() - QPoint(0, 0)).manhattanLength() <= 2 &&
                     (covered.bottomRight() - QPoint(199, 79)).manhattanLength() <= 3,
                 qPrintable(QStringLiteral("%1 %2 %3 %4").arg(covered.x()).arg(covered.y()).arg(covered.width()).arg(covered.height())));
        // No text selection across the cells besides, and nothing written into the page.
        QCOMPARE(m_editor->selectionType(), QStringLiteral("None"));
        QCOMPARE(m_editor->documentHtml(), page);
        QCOMPARE(m_editor->queryStatus(C::MergeCells), int(C::Enabled));

        QVERIFY(m_editor->execCommand(C::MergeCells).toBool());
        QTRY_VERIFY(!overlay->isVisible());
        // The cell template has a single quote followed by a bracket, at the end of its style
        // attribute, so the replacement adds the spans right there and nowhere else.
        const QString merged = box().arg(QStringLiteral("a1<br>b1<br>a2<br>b2")).replace(QStringLiteral("\">"),
                                                                                        QStringLiteral("\" rowspan=\"2\" colspan=\"2\">"));
        // Builds the expected grid from the loaded one: a1 and b1 give way to the merged cell,
        // while a2 and b2 vanish, leaving c2 alone in the second row.
        QCOMPARE(body(), gridOfBoxes().replace(QRegularExpression(QStringLiteral("<td[^>]*>a1</td><td[^>]*>b1</td>")), merged)
                             .replace(QRegularExpression(QStringLiteral("<td[^>]*>a2</td><td[^>]*>b2</td>")), QString()));
    }

    void shiftClickAndClicksElsewhere()
    {
        load(gridOfBoxes());
        auto *overlay = m_editor->findChild<QWidget *>(QStringLiteral("CellRangeOverlay"));
        // From the caret's cell b1 to c2.
        QTest::mouseClick(target(), Qt::LeftButton, {}, QPoint(150, 20));
        // The point is in c2, so the range is b1, c1, b2 and c2.
        QTest::mouseClick(target(), Qt::LeftButton, Qt::ShiftModifier, QPoint(250, 60));
        QTRY_COMPARE(m_editor->state().cellRects.size(), 4);
        QVERIFY(overlay->isVisible());
        QCOMPARE(m_editor->selectionType(), QStringLiteral("None"));
        // A key ends the range.
        QTest::keyClick(target(), Qt::Key_Escape);
        QTRY_VERIFY(m_editor->state().cellRects.isEmpty());
        QTRY_VERIFY(!overlay->isVisible());
        // So does a click elsewhere.
        QTest::mouseClick(target(), Qt::LeftButton, Qt::ShiftModifier, QPoint(50, 100));
        // From b1 to a3, to the left and down: columns a and b over three rows make six cells, so
        // the second corner may lie on either side of the first.
        QTRY_COMPARE(m_editor->state().cellRects.size(), 6);
        // This point is in c3, outside the six selected cells.
        QTest::mouseClick(target(), Qt::LeftButton, {}, QPoint(250, 100));
        QTRY_VERIFY(m_editor->state().cellRects.isEmpty());
        QTRY_VERIFY(!overlay->isVisible());
        QCOMPARE(m_editor->queryStatus(C::MergeCells), int(C::Disabled));
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the moc output has to be included here for its
// meta-object to be built.
TESMYR_TEST_MAIN(TestTables)
#include "tst_tables.moc"
