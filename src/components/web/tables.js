// Table commands on a grid model of the table, and the cell range the user selects with the
// mouse (drawn over the view by the editor; the page is never marked for it).
//
// Every command reads the table as the HTML table model lays it out: each cell at the row and
// column it covers once row and column spans are counted. Commands change only the table they
// act on, write a span only on a cell whose span they change, and leave every row covering the
// same number of columns:
// - InsertRow puts one row above the caret's row (above the range's first row), InsertCol one
//   column left of the caret's column. Cells that span across the new row or column grow
//   instead of getting a new cell beside them; the new cells copy the spans of the row or
//   column they stand next to, so the new row or column lines up with it.
// - InsertCell puts one new cell, as tall as the caret's cell, to its left. The table gains a
//   column for it: in every other row the cell at that column widens over it, so every column
//   to its right stays in line.
// - DeleteRows and DeleteCols take out whole rows or columns; spans reaching into them
//   shrink, and a cell that starts in a deleted row but spans below moves down into the next
//   row. Taking out every row or column takes out the table.
// - DeleteCells takes out the selected cells (the rectangle they make). The cells after them
//   in their rows move up to close the gap and each row gets empty cells where its run of
//   movable cells ends: at the row's end, or before a cell that spans in from a row outside
//   the selection and so cannot move. Whole rows or whole columns go as DeleteRows or
//   DeleteCols would take them.
// - MergeCells makes the top-left cell of a rectangle span it; the content of the others
//   follows in row order, each after a line break, empty ones skipped.
// - SplitCell gives every spanning cell of the selection back its single slots: the cell keeps
//   its content at the top left, new empty cells fill the rest.

// Only what the rest of the layer uses leaves this scope: the cell range (which commands end),
// the pointer tool and the request that selects cells. The commands join COMMANDS.
const { cellRange, cellRangeTool, selectCells } = (() => {
    const EMPTY_CELL_TEXT = '\u00a0';

    const isElement = (n) => !!n && n.nodeType === Node.ELEMENT_NODE;
    const isCell = (n) => isElement(n) && (n.localName === 'td' || n.localName === 'th');
    const isRow = (n) => isElement(n) && n.localName === 'tr';
    const isSection = (n) => isElement(n) && (n.localName === 'thead' || n.localName === 'tbody' || n.localName === 'tfoot');

    // Elements whose content may hold a table; the caret's place in any other gives way to the
    // nearest that can.
    const TABLE_HOLDERS = new Set(['body', 'div', 'td', 'th', 'li', 'dd', 'blockquote', 'form', 'fieldset',
        'center', 'section', 'article', 'aside', 'nav', 'main', 'header', 'footer', 'figure', 'details',
        'dialog']);

    // The table a cell belongs to in the table model: cell, row, an optional row group, table.
    function tableOfCell(cell) {
        const tr = cell.parentElement;
        if (!isRow(tr))
            return null;
        let owner = tr.parentElement;
        if (isSection(owner))
            owner = owner.parentElement;
        return isElement(owner) && owner.localName === 'table' ? owner : null;
    }

    // The innermost cell around a node; with a table given, the cell of that table.
    function cellAround(node, table) {
        for (let e = elementOf(node); e; e = e.parentElement) {
            if (isCell(e)) {
                const owner = tableOfCell(e);
                if (owner && (!table || owner === table))
                    return e;
            }
            if (e === table)
                return null;
        }
        return null;
    }

    // A span attribute as the table model reads it: digits after optional white space and plus.
    function spanNumber(cell, name) {
        const m = /^[\t\n\f\r ]*\+?(\d+)/.exec(cell.getAttribute(name) || '');
        return m ? parseInt(m[1], 10) : null;
    }

    function colSpanOf(cell) {
        const n = spanNumber(cell, 'colspan');
        return n ? Math.min(n, 1000) : 1;
    }

    // 0 spans to the end of the row group.
    function rowSpanOf(cell) {
        const n = spanNumber(cell, 'rowspan');
        return n === null ? 1 : Math.min(n, 65534);
    }

    // The table's rows and the cell at every slot: {rows: [{tr, group}], slots[row][column] (a
    // cell's entry {cell, row, col, rows, cols}, or nothing for a slot no cell covers), entries,
    // byCell, width}. Spans are as the model lays them out: a row span never leaves its row
    // group.
    function tableGrid(table) {
        const rows = [];
        let loose = null; // rows straight in the table form a group of their own
        for (const child of table.children) {
            if (isRow(child)) {
                loose = loose || {};
                rows.push({ tr: child, group: loose });
                continue;
            }
            loose = null;
            if (isSection(child))
                for (const tr of child.children)
                    if (isRow(tr))
                        rows.push({ tr, group: child });
        }
        const slots = rows.map(() => []);
        const entries = [];
        const byCell = new Map();
        let groupEnd = -1;
        for (let r = 0; r < rows.length; ++r) {
            if (groupEnd < r) {
                groupEnd = r;
                while (groupEnd + 1 < rows.length && rows[groupEnd + 1].group === rows[r].group)
                    ++groupEnd;
            }
            let c = 0;
            for (const cell of rows[r].tr.children) {
                if (!isCell(cell))
                    continue;
                while (slots[r][c])
                    ++c;
                const asked = rowSpanOf(cell);
                const left = groupEnd - r + 1;
                const entry = { cell, row: r, col: c, rows: asked === 0 ? left : Math.min(asked, left), cols: colSpanOf(cell) };
                for (let rr = r; rr < r + entry.rows; ++rr)
                    for (let cc = c; cc < c + entry.cols; ++cc)
                        if (!slots[rr][cc])
                            slots[rr][cc] = entry;
                entries.push(entry);
                byCell.set(cell, entry);
                c += entry.cols;
            }
        }
        const width = slots.reduce((w, row) => Math.max(w, row.length), 0);
        return { table, rows, slots, entries, byCell, width };
    }

    // The rectangle grown until no cell covering a slot of it sticks out.
    function closedRect(grid, rect) {
        let { r0, c0, r1, c1 } = rect;
        for (let grown = true; grown;) {
            grown = false;
            for (let r = r0; r <= r1; ++r) {
                for (let c = c0; c <= c1; ++c) {
                    const e = grid.slots[r][c];
                    if (!e)
                        continue;
                    const last = [e.row + e.rows - 1, e.col + e.cols - 1];
                    if (e.row < r0 || e.col < c0 || last[0] > r1 || last[1] > c1) {
                        r0 = Math.min(r0, e.row);
                        c0 = Math.min(c0, e.col);
                        r1 = Math.max(r1, last[0]);
                        c1 = Math.max(c1, last[1]);
                        grown = true;
                    }
                }
            }
        }
        return { r0, c0, r1, c1 };
    }

    // What the table commands act on: the table, its grid, the closed rectangle between two of
    // its cells and the cells in it; whole when every slot of the rectangle has a cell.
    function cellTarget(table, from, to) {
        const grid = tableGrid(table);
        const a = grid.byCell.get(from);
        const b = grid.byCell.get(to);
        if (!a || !b)
            return null;
        const rect = closedRect(grid, {
            r0: Math.min(a.row, b.row), c0: Math.min(a.col, b.col),
            r1: Math.max(a.row + a.rows, b.row + b.rows) - 1, c1: Math.max(a.col + a.cols, b.col + b.cols) - 1,
        });
        const entries = grid.entries.filter((e) => e.row >= rect.r0 && e.row <= rect.r1 && e.col >= rect.c0 && e.col <= rect.c1);
        let whole = true;
        for (let r = rect.r0; r <= rect.r1 && whole; ++r)
            for (let c = rect.c0; c <= rect.c1 && whole; ++c)
                whole = !!grid.slots[r][c];
        return { table, grid, rect, entries, whole };
    }

    // The selected cell range, or the cells from the selection's start to its end when both are
    // cells of one table (the innermost table around the start); computed once per context.
    function tableTarget(ctx) {
        if (ctx.tableTarget !== undefined)
            return ctx.tableTarget;
        let target = null;
        if (ctx.editing) {
            target = cellRange.current();
            if (!target && ctx.range && (ctx.text || ctx.control)) {
                const start = cellAround(ctx.control ? editor.control : ctx.range.startContainer);
                const table = start && tableOfCell(start);
                if (table) {
                    const end = ctx.control || ctx.collapsed ? null : cellAround(ctx.range.endContainer, table);
                    target = cellTarget(table, start, end || start);
                }
            }
        }
        ctx.tableTarget = target;
        return target;
    }

    // --- Changing the markup ----------------------------------------------------------------

    // White space that only lays out the markup (a non-breaking space is content).
    const layoutOnly = (text) => /^[ \t\r\n\f]*$/.test(text);

    // The white space that puts `node` on a line of its own, as the markup has it there; '' when
    // it shares its line.
    function lineBefore(node) {
        const prev = node.previousSibling;
        if (prev && ChangeTracker.isText(prev) && layoutOnly(prev.data) && prev.data.includes('\n'))
            return prev.data.slice(prev.data.lastIndexOf('\n'));
        return '';
    }

    function textNode(data) { return document.createTextNode(data); }

    // Puts `node` before `ref`, on a line of its own when `ref` stands on one (or, for a first
    // child sharing the line of its parent's tag, when the sibling after it does).
    function insertBeforeLike(node, ref) {
        const line = lineBefore(ref) || (ref.nextElementSibling ? lineBefore(ref.nextElementSibling) : '');
        ref.parentNode.insertBefore(node, ref);
        if (line)
            ref.parentNode.insertBefore(textNode(line), ref);
    }

    function insertAfterLike(node, ref) {
        const line = lineBefore(ref) || (ref.previousElementSibling ? lineBefore(ref.previousElementSibling) : '');
        const next = ref.nextSibling;
        if (line)
            ref.parentNode.insertBefore(textNode(line), next);
        ref.parentNode.insertBefore(node, next);
    }

    // Removes an element with the white space that put it on its line.
    function removeLine(el) {
        const prev = el.previousSibling;
        if (prev && ChangeTracker.isText(prev) && layoutOnly(prev.data))
            prev.remove();
        el.remove();
    }

    // Undo puts a removed attribute back after all others. Taking the attributes after it off
    // first and putting them back once it is gone lets undo rebuild the order it had.
    function dropAttribute(el, name) {
        const names = Array.from(el.attributes, (a) => a.name);
        const at = names.indexOf(name);
        if (at < 0)
            return;
        const after = Array.from(el.attributes).slice(at + 1).map((a) => [a.name, a.value]);
        for (let i = after.length - 1; i >= 0; --i)
            el.removeAttribute(after[i][0]);
        el.removeAttribute(name);
        for (const [n, value] of after)
            el.setAttribute(n, value);
    }

    // Only a span the change alters is written; a span of one is no attribute.
    function setSpan(cell, name, value) {
        if (value > 1) {
            if (cell.getAttribute(name) !== String(value))
                cell.setAttribute(name, String(value));
        } else {
            dropAttribute(cell, name);
        }
    }

    // A row span of 0 follows its row group by itself.
    function setRowSpan(entry, rows) {
        if (rowSpanOf(entry.cell) !== 0)
            setSpan(entry.cell, 'rowspan', rows);
    }

    // An empty cell of the kind of `like` (a header cell beside header cells), with a space to
    // click into.
    function newCell(like) {
        const cell = document.createElement(like && like.localName === 'th' ? 'th' : 'td');
        cell.appendChild(textNode(EMPTY_CELL_TEXT));
        return cell;
    }

    function cellsOf(tr) { return Array.from(tr.children).filter(isCell); }

    // Puts a cell into a row at grid column `col`: before the row's first cell at that column or
    // right of it. `colOf` knows every cell's column, the cells put in so far included.
    function placeInRow(tr, cell, col, colOf) {
        const cells = cellsOf(tr);
        const before = cells.find((c) => colOf.has(c) && colOf.get(c) >= col);
        if (before)
            insertBeforeLike(cell, before);
        else if (cells.length)
            insertAfterLike(cell, cells[cells.length - 1]);
        else
            tr.appendChild(cell);
        colOf.set(cell, col);
    }

    function columnsOf(grid) { return new Map(grid.entries.map((e) => [e.cell, e.col])); }

    // Nothing to keep in a cell: white space, non-breaking spaces and line breaks only.
    function isBlank(el) {
        return !el.textContent.replace(/[\s\u00a0]/g, '') &&
            !el.querySelector('img, input, select, textarea, button, table, hr, iframe, object, embed, video, audio, canvas, svg');
    }

    // The caret at the start of an element's text (an empty cell's space included), past white
    // space that only lays out its markup.
    function caretInto(el) {
        const walker = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
        let first = null;
        for (let t = walker.nextNode(); t; t = walker.nextNode()) {
            first = first || t;
            if (!layoutOnly(t.data)) {
                first = t;
                break;
            }
        }
        const sel = document.getSelection();
        if (first)
            sel.collapse(first, layoutOnly(first.data) ? first.data.length : 0);
        else
            sel.collapse(el, 0);
    }

    // The caret into the cell at a slot of the table, or the nearest one before it.
    function caretAt(table, row, col) {
        const grid = tableGrid(table);
        for (let r = Math.min(row, grid.rows.length - 1); r >= 0; --r) {
            const cells = grid.slots[r];
            for (let c = Math.min(col, cells.length - 1); c >= 0; --c) {
                if (cells[c]) {
                    caretInto(cells[c].cell);
                    return;
                }
            }
        }
    }

    function removeTable(table) {
        const parent = table.parentNode;
        const next = table.nextSibling;
        removeLine(table);
        // A cell left without content keeps a space to click into.
        if (isCell(parent) && isBlank(parent))
            parent.appendChild(textNode(EMPTY_CELL_TEXT));
        const index = next && next.parentNode === parent
            ? Array.prototype.indexOf.call(parent.childNodes, next) : parent.childNodes.length;
        document.getSelection().collapse(parent, index);
        return true;
    }

    // --- The commands -------------------------------------------------------------------------

    function insertRow(t) {
        const { grid } = t;
        const at = t.rect.r0;
        const ref = grid.rows[at].tr;
        const refCells = cellsOf(ref);
        const cellLine = refCells.length ? lineBefore(refCells[0]) : '';
        const tr = document.createElement('tr');
        const grown = new Set();
        for (let c = 0; c < grid.width;) {
            const e = grid.slots[at][c];
            if (e && e.row < at) {
                if (!grown.has(e)) {
                    grown.add(e);
                    setRowSpan(e, e.rows + 1);
                }
            } else {
                const cell = newCell(e && e.cell);
                if (e)
                    setSpan(cell, 'colspan', e.cols);
                if (cellLine)
                    tr.appendChild(textNode(cellLine));
                tr.appendChild(cell);
            }
            c = e ? Math.max(c + 1, e.col + e.cols) : c + 1;
        }
        const closing = trailingLine(ref);
        if (closing && tr.firstChild)
            tr.appendChild(textNode(closing));
        insertBeforeLike(tr, ref);
        return true;
    }

    // The white space before a row's end tag, when its cells stand on lines of their own.
    function trailingLine(tr) {
        const last = tr.lastChild;
        if (!last || !ChangeTracker.isText(last) || !layoutOnly(last.data) || !last.data.includes('\n'))
            return '';
        return last.data.slice(last.data.lastIndexOf('\n'));
    }

    function insertColumn(t) {
        const { grid } = t;
        const at = t.rect.c0;
        const colOf = columnsOf(grid);
        const grown = new Set();
        for (let r = 0; r < grid.rows.length; ++r) {
            const e = grid.slots[r][at];
            if (e && e.col < at) {
                if (!grown.has(e)) {
                    grown.add(e);
                    setSpan(e.cell, 'colspan', e.cols + 1);
                }
                continue;
            }
            // A cell spanning rows here has its new neighbour, as tall as itself, in its first row.
            if (e && e.row < r)
                continue;
            const cell = newCell(e && e.cell);
            if (e)
                setSpan(cell, 'rowspan', e.rows);
            placeInRow(grid.rows[r].tr, cell, at, colOf);
        }
        return true;
    }

    function insertCell(t) {
        const { grid, rect } = t;
        const at = rect.c0;
        const colOf = columnsOf(grid);
        const widened = new Set();
        for (let r = 0; r < grid.rows.length; ++r) {
            const e = grid.slots[r][at];
            if (!e)
                continue;
            if (r >= rect.r0 && r <= rect.r1) {
                if (e.row === r) {
                    const cell = newCell(e.cell);
                    setSpan(cell, 'rowspan', e.rows);
                    placeInRow(grid.rows[r].tr, cell, at, colOf);
                }
            } else if (!widened.has(e)) {
                widened.add(e);
                setSpan(e.cell, 'colspan', e.cols + 1);
            }
        }
        return true;
    }

    function deleteRows(t, r0, r1) {
        const { grid, table } = t;
        if (r0 === 0 && r1 === grid.rows.length - 1)
            return removeTable(table);
        const colOf = columnsOf(grid);
        const moving = [];
        for (const e of grid.entries) {
            const last = e.row + e.rows - 1;
            if (last < r0 || e.row > r1)
                continue;
            if (e.row < r0)
                setRowSpan(e, e.rows - (Math.min(last, r1) - r0 + 1));
            else if (last > r1)
                moving.push(e);
        }
        // A span never leaves its row group, so the row below is in the same group.
        moving.sort((a, b) => a.col - b.col);
        for (const e of moving) {
            setRowSpan(e, e.row + e.rows - 1 - r1);
            removeLine(e.cell);
            placeInRow(grid.rows[r1 + 1].tr, e.cell, e.col, colOf);
        }
        for (let r = r0; r <= r1; ++r) {
            const { tr } = grid.rows[r];
            const section = tr.parentElement;
            removeLine(tr);
            if (isSection(section) && !section.children.length)
                removeLine(section);
        }
        caretAt(table, r0, t.rect.c0);
        return true;
    }

    function deleteColumns(t, c0, c1) {
        const { grid, table } = t;
        if (c0 === 0 && c1 >= grid.width - 1)
            return removeTable(table);
        for (const e of grid.entries) {
            const last = e.col + e.cols - 1;
            if (last < c0 || e.col > c1)
                continue;
            if (e.col >= c0 && last <= c1)
                removeLine(e.cell);
            else
                setSpan(e.cell, 'colspan', e.cols - (Math.min(last, c1) - Math.max(e.col, c0) + 1));
        }
        caretAt(table, t.rect.r0, c0);
        return true;
    }

    function deleteCells(t) {
        const { grid, rect, table } = t;
        const { r0, c0, r1, c1 } = rect;
        if (c0 === 0 && c1 >= grid.width - 1)
            return deleteRows(t, r0, r1);
        if (r0 === 0 && r1 === grid.rows.length - 1)
            return deleteColumns(t, c0, c1);
        // Cells right of the gap that cannot move with it: those reaching rows outside the
        // selection's rows, and those behind such a cell in any of their rows.
        const within = (e) => e.row >= r0 && e.row + e.rows - 1 <= r1;
        const fixed = new Set();
        for (let changed = true; changed;) {
            changed = false;
            for (let r = r0; r <= r1; ++r) {
                let blocked = false;
                for (let c = c1 + 1; c < grid.width; ++c) {
                    const e = grid.slots[r][c];
                    if (!e)
                        continue;
                    if (!fixed.has(e) && (blocked || !within(e))) {
                        fixed.add(e);
                        changed = true;
                    }
                    blocked = blocked || fixed.has(e);
                }
            }
        }
        const colOf = columnsOf(grid);
        const width = c1 - c0 + 1;
        const kinds = [];
        for (let r = r0; r <= r1; ++r)
            kinds.push(grid.slots[r][c0] && grid.slots[r][c0].cell);
        for (const e of t.entries)
            removeLine(e.cell);
        for (let r = r0; r <= r1; ++r) {
            let stop = grid.width;
            for (let c = c1 + 1; c < grid.width && stop === grid.width; ++c)
                if (grid.slots[r][c] && fixed.has(grid.slots[r][c]))
                    stop = c;
            for (let k = 0; k < width; ++k)
                placeInRow(grid.rows[r].tr, newCell(kinds[r - r0]), stop, colOf);
        }
        caretAt(table, r0, c0);
        return true;
    }

    // Two or more cells making a rectangle, all in one row group.
    function mergeable(t) {
        return !!t && t.whole && t.entries.length > 1 && t.grid.rows[t.rect.r0].group === t.grid.rows[t.rect.r1].group;
    }

    function mergeCells(t) {
        const { rect } = t;
        const cells = t.entries.slice().sort((a, b) => a.row - b.row || a.col - b.col).map((e) => e.cell);
        const keeper = cells[0];
        let filled = !isBlank(keeper);
        for (const cell of cells.slice(1)) {
            if (!isBlank(cell)) {
                if (filled)
                    keeper.appendChild(document.createElement('br'));
                else
                    keeper.replaceChildren();
                while (cell.firstChild)
                    keeper.appendChild(cell.firstChild);
                filled = true;
            }
            removeLine(cell);
        }
        setSpan(keeper, 'rowspan', rect.r1 - rect.r0 + 1);
        setSpan(keeper, 'colspan', rect.c1 - rect.c0 + 1);
        caretInto(keeper);
        return true;
    }

    const spanning = (e) => e.rows > 1 || e.cols > 1;

    function splitCells(t) {
        const { grid } = t;
        const colOf = columnsOf(grid);
        const cells = t.entries.filter(spanning).sort((a, b) => a.row - b.row || a.col - b.col);
        for (const e of cells) {
            dropAttribute(e.cell, 'rowspan');
            dropAttribute(e.cell, 'colspan');
            let last = e.cell;
            for (let k = 1; k < e.cols; ++k) {
                const cell = newCell(e.cell);
                insertAfterLike(cell, last);
                colOf.set(cell, e.col + k);
                last = cell;
            }
            for (let r = e.row + 1; r < e.row + e.rows; ++r)
                for (let k = 0; k < e.cols; ++k)
                    placeInRow(grid.rows[r].tr, newCell(e.cell), e.col + k, colOf);
        }
        return true;
    }

    // --- A new table --------------------------------------------------------------------------

    // The attributes written in attribute text, as a parser reads them on that tag; the text
    // never becomes elements of the page, and names no element could carry are dropped.
    function attributesFrom(text, tag) {
        if (!text)
            return [];
        const markup = tag === 'table' ? '<table ' + text + '>' : '<table><tr><td ' + text + '>';
        const parsed = new DOMParser().parseFromString(markup, 'text/html').querySelector(tag);
        return parsed ? Array.from(parsed.attributes, (a) => [a.name, a.value]) : [];
    }

    function setAttributes(el, attributes) {
        for (const [name, value] of attributes) {
            try { el.setAttribute(name, value); } catch (e) { /* not a name markup can hold */ }
        }
    }

    // The white space that starts the line `node` stands on.
    function indentOf(node) {
        const walker = document.createTreeWalker(document.documentElement, NodeFilter.SHOW_TEXT);
        walker.currentNode = node;
        for (let t = walker.previousNode(); t; t = walker.previousNode()) {
            const at = t.data.lastIndexOf('\n');
            if (at >= 0)
                return /^[ \t]*/.exec(t.data.slice(at + 1))[0];
        }
        return '';
    }

    // Every element of a new table on a line of its own, indented by its depth from `indent`;
    // cells hold their content on their own line.
    function indentTable(el, indent) {
        const inner = indent + '  ';
        for (const child of Array.from(el.children)) {
            el.insertBefore(textNode('\n' + inner), child);
            if (!isCell(child) && child.localName !== 'caption')
                indentTable(child, inner);
        }
        el.appendChild(textNode('\n' + indent));
    }

    // Where a new table goes for a caret: into the caret's place when that element may hold a
    // table; otherwise next to the block the caret is in, before it at its start and after it
    // elsewhere, or in its place when it is empty (a table never goes into a paragraph).
    function placeNewTable(table, range) {
        let node = range.startContainer;
        let offset = range.startOffset;
        let holder = isElement(node) ? node : node.parentNode;
        let child = null; // the holder's child the caret is in
        while (holder && holder !== document.documentElement && !TABLE_HOLDERS.has(holder.localName)) {
            child = holder;
            holder = holder.parentNode;
        }
        if (!holder || holder === document.documentElement)
            return false;
        if (!child) {
            if (isBlank(holder)) {
                // The space or line break that kept it open gives way; anything else stays.
                for (const n of Array.from(holder.childNodes))
                    if (ChangeTracker.isText(n) || (isElement(n) && n.localName === 'br'))
                        n.remove();
                holder.appendChild(table);
            } else if (node.nodeType === Node.TEXT_NODE) {
                if (offset === 0)
                    holder.insertBefore(table, node);
                else if (offset >= node.data.length)
                    holder.insertBefore(table, node.nextSibling);
                else
                    holder.insertBefore(table, node.splitText(offset));
            } else {
                holder.insertBefore(table, node.childNodes[offset] || null);
            }
            return true;
        }
        if (FORMAT_BLOCKS.has(child.tagName) && isBlank(child)) {
            child.replaceWith(table);
            return true;
        }
        const before = document.createRange();
        before.setStart(child, 0);
        before.setEnd(node, offset);
        const atStart = !before.toString().replace(/[\s\u00a0]/g, '');
        holder.insertBefore(table, atStart ? child : child.nextSibling);
        return true;
    }

    function insertTable(arg) {
        const rows = Math.floor(Number(arg.numRows));
        const cols = Math.floor(Number(arg.numCols));
        if (!(rows > 0 && cols > 0))
            return false;
        if (!selectionRange().collapsed)
            docExec('delete');
        const range = selectionRange();
        if (!range || !insideBody(range))
            return false;
        const table = document.createElement('table');
        setAttributes(table, attributesFrom(String(arg.tableAttrs || ''), 'table'));
        const cellAttributes = attributesFrom(String(arg.cellAttrs || ''), 'td');
        if (arg.caption) {
            const caption = document.createElement('caption');
            caption.textContent = String(arg.caption);
            table.appendChild(caption);
        }
        // An explicit row group: a parser reading the saved markup makes one anyway, and the page
        // and its markup stay one tree.
        const body = table.appendChild(document.createElement('tbody'));
        for (let r = 0; r < rows; ++r) {
            const tr = body.appendChild(document.createElement('tr'));
            for (let c = 0; c < cols; ++c)
                setAttributes(tr.appendChild(newCell(null)), cellAttributes);
        }
        if (!placeNewTable(table, range))
            return false;
        layOut([table]);
        indentTable(table, indentOf(table));
        caretInto(table.querySelector('td'));
        return true;
    }

    // --- The cell range -----------------------------------------------------------------------

    // Two cells of one table and the rectangle between them. The range lasts while the selection
    // stays where the range put it: a click elsewhere, typing or a moved caret ends it.
    const cellRange = {
        table: null,
        anchor: null,
        focus: null,
        selection: null,

        set(table, anchor, focus) {
            if (anchor === focus) {
                this.clear();
                return;
            }
            if (this.table === table && this.anchor === anchor && this.focus === focus)
                return;
            const sel = document.getSelection();
            if (!sel.rangeCount || !anchor.contains(sel.anchorNode))
                caretInto(anchor);
            else if (!sel.isCollapsed)
                sel.collapse(sel.anchorNode, sel.anchorOffset);
            Object.assign(this, { table, anchor, focus, selection: this.selectionNow() });
            editor.toolMarks++;
        },

        clear() {
            if (!this.table)
                return;
            Object.assign(this, { table: null, anchor: null, focus: null, selection: null });
            editor.toolMarks++;
        },

        selectionNow() {
            const sel = document.getSelection();
            return [sel.anchorNode, sel.anchorOffset, sel.focusNode, sel.focusOffset];
        },

        // The range's target, when the range still stands.
        current() {
            if (!this.table)
                return null;
            const now = this.selectionNow();
            const stands = !editor.options.browseMode && !editor.control && this.table.isConnected &&
                cellAround(this.anchor, this.table) === this.anchor && cellAround(this.focus, this.table) === this.focus &&
                now.every((v, i) => v === this.selection[i]);
            const target = stands ? cellTarget(this.table, this.anchor, this.focus) : null;
            if (!target || target.entries.length < 2) {
                this.clear();
                return null;
            }
            return target;
        },
    };

    // A range from grid slots of the table at the selection (or of the range already selected);
    // the caret goes into the first cell. One cell gives the caret in it and no range.
    function selectCells(a) {
        const range = selectionRange();
        const table = cellRange.current() ? cellRange.table
            : (range && cellAround(range.startContainer) ? tableOfCell(cellAround(range.startContainer)) : null);
        if (!table)
            return false;
        const grid = tableGrid(table);
        const slot = (r, c) => (grid.slots[r] && grid.slots[r][c]) || null;
        const from = slot(a.fromRow, a.fromColumn);
        const to = slot(a.toRow, a.toColumn);
        if (!from || !to)
            return false;
        editor.setControl(null);
        cellRange.clear();
        caretInto(from.cell);
        cellRange.set(table, from.cell, to.cell);
        return true;
    }

    // The cell the pointer went down in, while the button is held.
    let pressedCell = null;

    // A press in a cell stays the engine's: it places the caret, and a click without moving is
    // just that. Only once the pointer, still pressed, reaches another cell of the same table do
    // the moves become a cell range; from then on they are kept from the engine, so it does not
    // select text across the cells as well. Those moves are watched here, since the press was
    // not taken. Shift+click on a cell takes the press and extends from the caret's cell.
    const cellRangeTool = {
        down(e) {
            pressedCell = null;
            const over = cellAround(e.target);
            if (e.shiftKey && over) {
                const range = selectionRange();
                const from = cellRange.current() ? cellRange.anchor : (range && cellAround(range.startContainer));
                const table = from && tableOfCell(from);
                const to = table && cellAround(e.target, table);
                if (to && to !== from) {
                    editor.setControl(null);
                    cellRange.set(table, from, to);
                    pressedCell = from;
                    return true;
                }
            }
            cellRange.clear();
            pressedCell = over;
            return false;
        },
        move(e) { followPointer(e); },
        up(e) { pressedCell = null; },
        state(s, ctx) {
            const target = ctx.editing ? cellRange.current() : null;
            if (!target)
                return;
            s.cellRects = target.entries.map(({ cell }) => {
                const r = cell.getBoundingClientRect();
                return { x: Math.round(r.left), y: Math.round(r.top), w: Math.round(r.width), h: Math.round(r.height) };
            });
        },
    };

    function followPointer(e) {
        // A release the page never saw (outside the view) ends the press all the same.
        if (pressedCell && !(e.buttons & 1))
            pressedCell = null;
        if (!pressedCell || !pressedCell.isConnected)
            return;
        const table = tableOfCell(pressedCell);
        const over = table && cellAround(e.target, table);
        if (!over || (over === pressedCell && !cellRange.table))
            return;
        e.preventDefault();
        cellRange.set(table, pressedCell, over);
        editor.scheduleState();
    }

    document.addEventListener('mousemove', (e) => {
        if (!editor.pointerTool)
            followPointer(e);
    }, true);
    document.addEventListener('mouseup', () => { pressedCell = null; }, true);
    document.addEventListener('keydown', (e) => {
        if (cellRange.table && !['Shift', 'Control', 'Alt', 'Meta'].includes(e.key)) {
            cellRange.clear();
            editor.scheduleState();
        }
    }, true);

    const inCells = (c) => !!tableTarget(c);

    const TABLE_COMMANDS = {
        InsertTable: command({ enabled: when.text, run: (arg) => insertTable(arg && typeof arg === 'object' ? arg : {}) }),
        InsertRow: command({ enabled: inCells, run: (arg, c) => insertRow(tableTarget(c)) }),
        InsertCol: command({ enabled: inCells, run: (arg, c) => insertColumn(tableTarget(c)) }),
        InsertCell: command({ enabled: inCells, run: (arg, c) => insertCell(tableTarget(c)) }),
        DeleteRows: command({ enabled: inCells,
            run: (arg, c) => { const t = tableTarget(c); return deleteRows(t, t.rect.r0, t.rect.r1); } }),
        DeleteCols: command({ enabled: inCells,
            run: (arg, c) => { const t = tableTarget(c); return deleteColumns(t, t.rect.c0, t.rect.c1); } }),
        DeleteCells: command({ enabled: inCells, run: (arg, c) => deleteCells(tableTarget(c)) }),
        MergeCells: command({ enabled: (c) => mergeable(tableTarget(c)), run: (arg, c) => mergeCells(tableTarget(c)) }),
        SplitCell: command({ enabled: (c) => !!tableTarget(c) && tableTarget(c).entries.some(spanning),
            run: (arg, c) => splitCells(tableTarget(c)) }),
    };
    Object.assign(COMMANDS, TABLE_COMMANDS);

    return { cellRange, cellRangeTool, selectCells };
})();
