// Table commands on a grid model of the table, and the cell range the user selects with the
// mouse (drawn over the view by the editor; the page is never marked for it).

const TABLE_COMMANDS = {
    InsertTable: command({ enabled: () => false, run: () => false }),
    InsertRow: command({ enabled: () => false, run: () => false }),
    InsertCol: command({ enabled: () => false, run: () => false }),
    InsertCell: command({ enabled: () => false, run: () => false }),
    DeleteRows: command({ enabled: () => false, run: () => false }),
    DeleteCols: command({ enabled: () => false, run: () => false }),
    DeleteCells: command({ enabled: () => false, run: () => false }),
    MergeCells: command({ enabled: () => false, run: () => false }),
    SplitCell: command({ enabled: () => false, run: () => false }),
};
Object.assign(COMMANDS, TABLE_COMMANDS);

// Takes presses that start or extend a cell range.
const cellRangeTool = {
    down(e) { return false; },
    move(e) {},
    up(e) {},
    // Adds what the view needs to draw the range to a state push.
    state(s, ctx) {},
};
