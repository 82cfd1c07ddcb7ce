// Absolute positioning: switching an element between flow and absolute position, its
// stacking order, locking, and moving and resizing it with the mouse.

const POSITION_COMMANDS = {
    MakeAbsolute: command({ enabled: () => false, run: () => false }),
    LockElement: command({ enabled: () => false, run: () => false }),
    BringForward: command({ enabled: () => false, run: () => false }),
    SendBackward: command({ enabled: () => false, run: () => false }),
    BringToFront: command({ enabled: () => false, run: () => false }),
    SendToBack: command({ enabled: () => false, run: () => false }),
    BringAboveText: command({ enabled: () => false, run: () => false }),
    SendBelowText: command({ enabled: () => false, run: () => false }),
};
Object.assign(COMMANDS, POSITION_COMMANDS);

// Takes presses that move or resize a selected positioned element.
const positionTool = {
    down(e) { return false; },
    move(e) {},
    up(e) {},
    state(s, ctx) {},
};
