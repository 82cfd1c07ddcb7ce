// Absolute positioning: switching an element between flow and absolute position, its
// stacking order, locking, and moving and resizing it with the mouse.

// Present on an element the mouse may not move or resize. It lives in the markup so that the
// lock outlasts a save.
const LOCK_ATTRIBUTE = 'data-tesmyr-locked';

function isAbsolute(el) { return !!el && getComputedStyle(el).position === 'absolute'; }

function isLocked(el) { return el.hasAttribute(LOCK_ATTRIBUTE); }

// An element's box in view pixels, as the view draws frames around it.
function frameRect(el) {
    const r = el.getBoundingClientRect();
    return { x: Math.round(r.left), y: Math.round(r.top), w: Math.round(r.width), h: Math.round(r.height) };
}

// What a press at a point of the page is on. An element sent below the text lies under the
// body and the root, which take the press; the element the user sees there is meant.
function pressTarget(e) {
    const frame = frameAt(e.clientX, e.clientY);
    if (frame)
        return frame;
    const t = e.target;
    if (t !== document.body && t !== document.documentElement)
        return t;
    const under = document.elementsFromPoint(e.clientX, e.clientY)
        .find((el) => el !== document.body && el !== document.documentElement);
    return under || t;
}

// Frames take no pointer events in the editor (see markEmbeddedContent): one under a press is
// found by its box. The last one found is the one drawn over the others.
function frameAt(x, y) {
    let found = null;
    for (const tag of FRAME_TAGS) {
        for (const frame of document.getElementsByTagName(tag)) {
            const r = frame.getBoundingClientRect();
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
                found = frame;
        }
    }
    return found;
}

// The innermost absolutely positioned element at or around a node of the body.
function positionedAncestor(node) {
    for (let e = elementOf(node); e && e !== document.body && e !== document.documentElement; e = e.parentElement)
        if (isAbsolute(e))
            return e;
    return null;
}

// What the positioning commands act on: the selected controls, all of them. At a caret or a
// text selection it is the block being written in: the innermost element around it that is
// absolutely positioned or a DIV. So the text of a positioned block can be restacked while it
// is edited, and a DIV can be lifted out of the flow, which no click would otherwise select.
function positionTargets(ctx) {
    if (ctx.positionTargets === undefined) {
        ctx.positionTargets = [];
        if (ctx.editing && ctx.control) {
            ctx.positionTargets = editor.controls.slice();
        } else if (ctx.text && ctx.range) {
            for (let e = elementOf(ctx.range.commonAncestorContainer);
                e && e !== document.body && e !== document.documentElement; e = e.parentElement) {
                if (e.tagName === 'DIV' || isAbsolute(e)) {
                    ctx.positionTargets = [e];
                    break;
                }
            }
        }
    }
    return ctx.positionTargets;
}

const positionable = (c) => positionTargets(c).length > 0;
const allPositioned = (c) => positionTargets(c).length > 0 && positionTargets(c).every(isAbsolute);

// --- The style attribute as text -----------------------------------------------------------

// The declarations of a style attribute's text as written, split at the semicolons that end
// them (not those inside quotes or parentheses).
function styleParts(text) {
    const parts = [];
    let depth = 0, quote = null, start = 0;
    for (let i = 0; i < text.length; ++i) {
        const ch = text[i];
        if (quote) {
            if (ch === '\\') ++i;
            else if (ch === quote) quote = null;
        } else if (ch === '"' || ch === "'") {
            quote = ch;
        } else if (ch === '(') {
            ++depth;
        } else if (ch === ')') {
            depth = Math.max(0, depth - 1);
        } else if (ch === ';' && !depth) {
            parts.push(text.slice(start, i));
            start = i + 1;
        }
    }
    parts.push(text.slice(start));
    return parts;
}

const partName = (part) => {
    const colon = part.indexOf(':');
    return colon < 0 ? '' : part.slice(0, colon).trim().toLowerCase();
};

// Sets (or with null removes) one declaration of an element's style attribute by editing its
// text: the other declarations keep their bytes, where writing through the element's style
// would write them all again in the engine's own form (a colour "#dfd" coming back as
// "rgb(221, 255, 221)").
function writeStyle(el, name, value) {
    const text = el.getAttribute('style');
    const parts = text === null ? [] : styleParts(text);
    const out = [];
    let found = false;
    for (const part of parts) {
        if (partName(part) !== name) {
            out.push(part);
            continue;
        }
        if (found || value === null)
            continue;
        found = true;
        const colon = part.indexOf(':');
        const gap = /^\s*/.exec(part.slice(colon + 1))[0];
        out.push(part.slice(0, colon + 1) + gap + value);
    }
    if (!found && value !== null) {
        // Written as the attribute's other declarations are: the blanks after a semicolon and
        // after a colon, and before a last semicolon if it ends with one.
        const named = parts.filter((p) => partName(p));
        const afterSemicolon = named.length > 1 ? /^\s*/.exec(named[1])[0] : ' ';
        const afterColon = named.length ? /^\s*/.exec(named[0].slice(named[0].indexOf(':') + 1))[0] : ' ';
        const declaration = name + ':' + afterColon + value;
        if (!named.length) {
            out.length = 0;
            out.push(declaration);
        } else {
            const at = out.length && !out[out.length - 1].trim() ? out.length - 1 : out.length;
            out.splice(at, 0, afterSemicolon + declaration);
        }
    }
    let result = out.join(';');
    if (text === null || !/^\s/.test(text))
        result = result.trimStart();
    if (!result.trim())
        el.removeAttribute('style');
    else if (result !== text)
        el.setAttribute('style', result);
}

// --- Flow and absolute position ------------------------------------------------------------

// What making an element absolute wrote, so that making it flow again can give back the very
// markup it had: its style attribute before (null when it had none) and the sizes it fixed.
const absoluteMemory = new WeakMap();

// What places a positioned element; flow gives it no meaning.
const PLACING_PROPERTIES = ['position', 'left', 'top', 'right', 'bottom', 'z-index'];

const styleScratch = document.createElement('div');

// The declarations of a style attribute's text without those that place an element, in the
// form a declaration block writes them.
function unplacedDeclarations(text) {
    styleScratch.setAttribute('style', text);
    for (const name of PLACING_PROPERTIES)
        styleScratch.style.removeProperty(name);
    return styleScratch.style.cssText;
}

const cssPixels = (v) => Math.round(v) + 'px';

// An element's content size as CSS width and height, from a border box measured earlier.
function cssSize(box, cs) {
    if (cs.boxSizing === 'border-box')
        return { w: box.width, h: box.height };
    const sum = (...names) => names.reduce((t, n) => t + (parseFloat(cs[n]) || 0), 0);
    return {
        w: box.width - sum('paddingLeft', 'paddingRight', 'borderLeftWidth', 'borderRightWidth'),
        h: box.height - sum('paddingTop', 'paddingBottom', 'borderTopWidth', 'borderBottomWidth'),
    };
}

// Lifts elements out of the flow where they stand on the screen. All are measured before any
// moves, since each one that leaves the flow lets the others reflow.
function makeAbsolute(els) {
    const items = els.map((el) => {
        const box = el.getBoundingClientRect();
        return { el, box, size: cssSize(box, getComputedStyle(el)), before: el.getAttribute('style') };
    });
    for (const it of items) {
        writeStyle(it.el, 'position', 'absolute');
        writeStyle(it.el, 'left', '0px');
        writeStyle(it.el, 'top', '0px');
    }
    // Out of the flow a block shrinks to its content and a percentage size follows another
    // box: whatever changed size gets the size it had.
    for (const it of items) {
        const now = it.el.getBoundingClientRect();
        const memory = { before: it.before, width: null, height: null };
        if (Math.abs(now.width - it.box.width) >= 0.5)
            writeStyle(it.el, 'width', memory.width = cssPixels(it.size.w));
        if (Math.abs(now.height - it.box.height) >= 0.5)
            writeStyle(it.el, 'height', memory.height = cssPixels(it.size.h));
        absoluteMemory.set(it.el, memory);
    }
    // At left and top 0 the box stands at its containing block's corner (plus its margins), so
    // the distance from there to where it stood is its offset. Outer elements first: moving
    // one moves what is inside it.
    for (const it of items) {
        const origin = it.el.getBoundingClientRect();
        writeStyle(it.el, 'left', cssPixels(it.box.left - origin.left));
        writeStyle(it.el, 'top', cssPixels(it.box.top - origin.top));
    }
    // A new positioned element comes above the ones already there, as a new one would be drawn.
    for (const it of items) {
        const others = stackPeers(it.el, new Set([it.el])).filter((e) => e !== it.el && zOf(e) >= 0);
        if (others.length)
            writeStyle(it.el, 'z-index', String(Math.max(...others.map(zOf)) + 1));
    }
    return true;
}

// Puts elements back into the flow, taking away what positioning them added, the lock
// included: only a positioned element can carry one. An element whose other declarations are
// still those it had gets its style attribute back as it was, with any placing it had before
// (a relative position, say), however it was moved and restacked meanwhile.
function makeFlow(els) {
    for (const el of els) {
        const memory = absoluteMemory.get(el);
        absoluteMemory.delete(el);
        const s = el.style;
        for (const name of PLACING_PROPERTIES)
            writeStyle(el, name, null);
        if (memory && memory.width !== null && s.width === memory.width)
            writeStyle(el, 'width', null);
        if (memory && memory.height !== null && s.height === memory.height)
            writeStyle(el, 'height', null);
        el.removeAttribute(LOCK_ATTRIBUTE);
        if (memory && memory.before !== null && s.cssText === unplacedDeclarations(memory.before)) {
            el.setAttribute('style', memory.before);
            continue;
        }
        // A style sheet may position it too.
        if (isAbsolute(el))
            writeStyle(el, 'position', 'static');
        if (!s.length)
            el.removeAttribute('style');
    }
    return true;
}

// Mixed targets all become absolute; only when all are does the command return them to flow.
function toggleAbsolute(els) {
    if (els.every(isAbsolute))
        return makeFlow(els);
    return makeAbsolute(els.filter((el) => !isAbsolute(el)));
}

// --- Stacking order ------------------------------------------------------------------------

// An auto z-index paints with 0: among positioned elements, above the flow text.
function zOf(el) { return parseInt(getComputedStyle(el).zIndex, 10) || 0; }

function makesStackingContext(e) {
    if (e === document.documentElement)
        return true;
    const s = getComputedStyle(e);
    return (s.position !== 'static' && s.zIndex !== 'auto') || s.position === 'fixed' || s.position === 'sticky' ||
        parseFloat(s.opacity) < 1 || s.transform !== 'none' || s.filter !== 'none' || s.perspective !== 'none' ||
        s.isolation === 'isolate' || s.mixBlendMode !== 'normal' || /paint|strict|content/.test(s.contain);
}

function stackingRoot(el) {
    for (let e = el.parentElement; e; e = e.parentElement)
        if (makesStackingContext(e))
            return e;
    return document.documentElement;
}

// The positioned elements z-index orders against `el`: those of its stacking context, in the
// order they are painted. Elements around or inside one of `moving` are left out: their order
// follows from the one they belong to.
function stackPeers(el, moving) {
    const root = stackingRoot(el);
    const related = (e) => {
        for (const m of moving)
            if (e !== m && (e.contains(m) || m.contains(e)))
                return true;
        return false;
    };
    const peers = [];
    for (const e of root.querySelectorAll('*')) {
        if (moving.has(e) || (getComputedStyle(e).position !== 'static' && !related(e) && stackingRoot(e) === root))
            peers.push(e);
    }
    // Equal z-indices paint in document order, which the sort keeps.
    return peers.map((e) => [e, zOf(e)]).sort((a, b) => a[1] - b[1]).map(([e]) => e);
}

function overlapping(a, b) {
    const r = a.getBoundingClientRect();
    const s = b.getBoundingClientRect();
    return r.left < s.right && s.left < r.right && r.top < s.bottom && s.top < r.bottom;
}

// Moves of the selected elements within the layers of one stacking context: `below` the flow
// text (negative z-index) and `above` it. Each moves the selected in place and keeps the order
// among them.
const RESTACK = {
    // One step up: past the next element above that overlaps it (the only kind a step shows),
    // or the next one when none does.
    forward(layers, selected) {
        for (const list of [layers.below, layers.above]) {
            for (let i = list.length - 1; i >= 0; --i) {
                const el = list[i];
                if (!selected.has(el))
                    continue;
                const above = list.slice(i + 1).filter((e) => !selected.has(e));
                const past = above.find((e) => overlapping(e, el)) || above[0];
                if (past) {
                    list.splice(i, 1);
                    list.splice(list.indexOf(past) + 1, 0, el);
                }
            }
        }
    },
    backward(layers, selected) {
        for (const list of [layers.below, layers.above]) {
            for (let i = 0; i < list.length; ++i) {
                const el = list[i];
                if (!selected.has(el))
                    continue;
                const below = list.slice(0, i).filter((e) => !selected.has(e)).reverse();
                const past = below.find((e) => overlapping(e, el)) || below[0];
                if (past) {
                    list.splice(i, 1);
                    list.splice(list.indexOf(past), 0, el);
                }
            }
        }
    },
    // To the front or the back of its own layer: an element under the text stays under it.
    front(layers, selected) {
        for (const list of [layers.below, layers.above]) {
            const moving = list.filter((e) => selected.has(e));
            list.splice(0, list.length, ...list.filter((e) => !selected.has(e)), ...moving);
        }
    },
    back(layers, selected) {
        for (const list of [layers.below, layers.above]) {
            const moving = list.filter((e) => selected.has(e));
            list.splice(0, list.length, ...moving, ...list.filter((e) => !selected.has(e)));
        }
    },
    // Across the text, to the place next to it: what the element crossed is the text, not the
    // other positioned elements.
    aboveText(layers, selected) {
        const moving = layers.below.filter((e) => selected.has(e));
        layers.below = layers.below.filter((e) => !selected.has(e));
        layers.above.unshift(...moving);
    },
    belowText(layers, selected) {
        const moving = layers.above.filter((e) => selected.has(e));
        layers.above = layers.above.filter((e) => !selected.has(e));
        layers.below.push(...moving);
    },
};

// The z-indices for a layer in its new order: the values its elements have, when they are
// distinct and on the layer's side of the text; else a fresh count (-n..-1 below, 1..n above).
function layerValues(list, below) {
    const values = list.map(zOf).sort((a, b) => a - b);
    const usable = values.every((v, i) => (below ? v < 0 : v >= 0) && (i === 0 || v > values[i - 1]));
    if (usable)
        return values;
    return list.map((e, i) => (below ? i - list.length : i + 1));
}

function restack(els, move) {
    // Targets of one stacking context move together.
    const groups = new Map();
    for (const el of els) {
        const root = stackingRoot(el);
        if (!groups.has(root))
            groups.set(root, []);
        groups.get(root).push(el);
    }
    let changed = false;
    for (const group of groups.values()) {
        const selected = new Set(group);
        const peers = stackPeers(group[0], selected);
        const layers = { below: peers.filter((e) => zOf(e) < 0), above: peers.filter((e) => zOf(e) >= 0) };
        move(layers, selected);
        const writes = [];
        for (const [list, below] of [[layers.below, true], [layers.above, false]]) {
            const values = layerValues(list, below);
            list.forEach((e, i) => {
                if (zOf(e) !== values[i])
                    writes.push([e, values[i]]);
            });
        }
        // All read before any is written: a written z-index changes what later reads see.
        for (const [e, value] of writes)
            writeStyle(e, 'z-index', String(value));
        changed = changed || writes.length > 0;
    }
    return changed;
}

function restackCommand(move) {
    return command({ enabled: allPositioned, run: (arg, c) => restack(positionTargets(c), move) });
}

// --- Locking -------------------------------------------------------------------------------

function toggleLock(els) {
    const lock = !els.every(isLocked);
    for (const el of els) {
        if (lock && !isLocked(el))
            el.setAttribute(LOCK_ATTRIBUTE, '');
        else if (!lock)
            el.removeAttribute(LOCK_ATTRIBUTE);
    }
    return true;
}

const POSITION_COMMANDS = {
    MakeAbsolute: command({
        enabled: positionable,
        state: (c) => {
            const targets = positionTargets(c);
            const positioned = targets.filter(isAbsolute).length;
            return positioned === 0 ? ST.Enabled : positioned === targets.length ? ST.Latched : ST.Ninched;
        },
        run: (arg, c) => toggleAbsolute(positionTargets(c)),
    }),
    LockElement: command({ enabled: allPositioned, state: (c) => boolState(positionTargets(c).every(isLocked)),
        run: (arg, c) => toggleLock(positionTargets(c)) }),
    BringForward: restackCommand(RESTACK.forward),
    SendBackward: restackCommand(RESTACK.backward),
    BringToFront: restackCommand(RESTACK.front),
    SendToBack: restackCommand(RESTACK.back),
    BringAboveText: restackCommand(RESTACK.aboveText),
    SendBelowText: restackCommand(RESTACK.belowText),
};
Object.assign(COMMANDS, POSITION_COMMANDS);

// --- Multiple selection --------------------------------------------------------------------

// Adds an element to the control selection, or takes it out when it is in already. An element
// around or inside a selected one takes that one's place: moving both would move it twice.
function toggleControl(el) {
    const had = editor.controls.includes(el);
    const rest = editor.controls.filter((e) => e !== el && !e.contains(el) && !el.contains(e));
    const controls = had ? rest : [...rest, el];
    if (controls.length) {
        editor.setControl(controls[0]);
        editor.controls.push(...controls.slice(1));
    } else {
        editor.setControl(null);
        document.getSelection().collapse(el.parentNode, Array.prototype.indexOf.call(el.parentNode.childNodes, el));
    }
}

// --- Moving and resizing with the mouse ----------------------------------------------------

// The handles the view draws on a frame, as the edges each one moves: -1 the left or top
// edge, 1 the right or bottom one, 0 neither. Each is a square of PROTOCOL.frameHandleSize
// pixels centred on a corner or the middle of a side of the frame's outline.
const HANDLES = [[-1, -1], [1, -1], [-1, 1], [1, 1], [0, -1], [0, 1], [-1, 0], [1, 0]];
// Less movement than this is a click, not a drag.
const DRAG_THRESHOLD = 2;

function handleAt(rect, x, y) {
    // The outline runs along the box's outermost pixels; the middle rounds as the view's does.
    const xs = { '-1': rect.x, 0: Math.trunc((2 * rect.x + rect.w - 1) / 2), 1: rect.x + rect.w - 1 };
    const ys = { '-1': rect.y, 0: Math.trunc((2 * rect.y + rect.h - 1) / 2), 1: rect.y + rect.h - 1 };
    const size = PROTOCOL.frameHandleSize;
    const within = (v, centre) => v >= centre - Math.floor(size / 2) && v < centre - Math.floor(size / 2) + size;
    return HANDLES.find(([hx, hy]) => within(x, xs[hx]) && within(y, ys[hy])) || null;
}

function snapped(value, grid) {
    return editor.options.snapToGrid && grid > 0 ? Math.round(value / grid) * grid : Math.round(value);
}

// Where an element stands and how large it is, in its own CSS pixels.
function placement(el) {
    const cs = getComputedStyle(el);
    return { left: parseFloat(cs.left) || 0, top: parseFloat(cs.top) || 0,
        width: parseFloat(cs.width) || 0, height: parseFloat(cs.height) || 0 };
}

// The placement a drag by (dx, dy) gives an element, on the grid when snapping.
function draggedPlacement(item, drag, dx, dy) {
    const from = item.from;
    const to = Object.assign({}, from);
    const gx = editor.options.gridX, gy = editor.options.gridY;
    if (!drag.edges) {
        to.left = snapped(from.left + dx, gx);
        to.top = snapped(from.top + dy, gy);
        return to;
    }
    const [ex, ey] = drag.edges;
    if (ex === 1)
        to.width = Math.max(1, snapped(from.width + dx, gx));
    if (ex === -1) {
        to.left = Math.min(snapped(from.left + dx, gx), from.left + from.width - 1);
        to.width = from.width + from.left - to.left;
    }
    if (ey === 1)
        to.height = Math.max(1, snapped(from.height + dy, gy));
    if (ey === -1) {
        to.top = Math.min(snapped(from.top + dy, gy), from.top + from.height - 1);
        to.height = from.height + from.top - to.top;
    }
    return to;
}

// Writes a placement, touching only what differs. A width or height the element has as an
// attribute (an image's) stays an attribute.
function writePlacement(el, from, to) {
    const s = el.style;
    const set = (name, value) => {
        if (s.getPropertyValue(name) !== value)
            writeStyle(el, name, value);
    };
    // An element held by its right or bottom edge is held by its left or top one from now.
    const drop = (name) => {
        if (s.getPropertyValue(name))
            writeStyle(el, name, null);
    };
    if (to.left !== from.left) {
        set('left', cssPixels(to.left));
        drop('right');
    }
    if (to.top !== from.top) {
        set('top', cssPixels(to.top));
        drop('bottom');
    }
    for (const name of ['width', 'height']) {
        if (to[name] === from[name])
            continue;
        if (el.hasAttribute(name) && !s.getPropertyValue(name))
            el.setAttribute(name, String(Math.round(to[name])));
        else
            set(name, cssPixels(to[name]));
    }
}

// Takes presses that move or resize a selected positioned element: on one of its handles, or
// inside it. Pressed on a locked one, nothing moves.
const positionTool = {
    drag: null,

    down(e) {
        if (e.shiftKey || e.ctrlKey || e.metaKey || e.altKey || !editor.control)
            return false;
        const candidates = editor.controls.filter(isAbsolute);
        let pressed = null, edges = null;
        for (const el of candidates) {
            edges = handleAt(frameRect(el), e.clientX, e.clientY);
            if (edges) {
                pressed = el;
                break;
            }
        }
        if (!pressed) {
            pressed = candidates.find((el) => {
                const r = frameRect(el);
                return e.clientX >= r.x && e.clientX < r.x + r.w && e.clientY >= r.y && e.clientY < r.y + r.h;
            }) || null;
        }
        if (!pressed)
            return false;
        // A locked element still takes the press: left to the page, a press inside the
        // selection would drag the selected markup away.
        const movers = isLocked(pressed) ? [] : candidates.filter((el) => !isLocked(el));
        this.drag = {
            pressed, edges, x: e.clientX, y: e.clientY, moved: false,
            live: !!editor.behaviour.liveResize,
            mark: editor.history.mark(),
            // Each with where it was and where the drag has put it so far, and the attributes a
            // drag may write as they were.
            items: movers.map((el) => ({ el, from: placement(el), current: placement(el), rect: frameRect(el),
                style: el.getAttribute('style'), width: el.getAttribute('width'), height: el.getAttribute('height') })),
        };
        return true;
    },

    move(e) {
        const drag = this.drag;
        if (!drag)
            return;
        const dx = e.clientX - drag.x, dy = e.clientY - drag.y;
        if (!drag.moved && Math.max(Math.abs(dx), Math.abs(dy)) < DRAG_THRESHOLD)
            return;
        drag.moved = true;
        for (const item of drag.items) {
            const to = draggedPlacement(item, drag, dx, dy);
            if (drag.live)
                writePlacement(item.el, item.current, to);
            item.current = to;
        }
        editor.toolMarks++;
    },

    up(e) {
        const drag = this.drag;
        this.drag = null;
        if (!drag)
            return;
        if (!drag.moved) {
            clickedWithoutMoving(drag, e);
            return;
        }
        const same = (a, b) => ['left', 'top', 'width', 'height'].every((k) => a[k] === b[k]);
        if (drag.items.every((it) => same(it.current, it.from))) {
            // Back where it started: the page gets its very text back and the history no step.
            for (const it of drag.items) {
                for (const name of ['style', 'width', 'height']) {
                    const value = it[name];
                    if (it.el.getAttribute(name) !== value)
                        value === null ? it.el.removeAttribute(name) : it.el.setAttribute(name, value);
                }
            }
            editor.history.dropSince(drag.mark);
        } else if (!drag.live) {
            for (const it of drag.items)
                writePlacement(it.el, it.from, it.current);
        }
        editor.toolMarks++;
    },

    // While a drag writes nothing, the frames show where the elements are going.
    state(s, ctx) {
        const drag = this.drag;
        if (!drag || !drag.moved || drag.live)
            return;
        for (const it of drag.items) {
            const at = editor.controls.indexOf(it.el);
            if (at < 0)
                continue;
            const r = it.rect, from = it.from, to = it.current;
            s.controlRects[at] = { x: r.x + to.left - from.left, y: r.y + to.top - from.top,
                w: r.w + to.width - from.width, h: r.h + to.height - from.height };
        }
    },
};

// A click on a selected element that did not move it selects that element alone; inside a
// block of text, away from its edge and handles, it puts the caret there, as a click on an
// unselected block does.
function clickedWithoutMoving(drag, e) {
    const el = drag.pressed;
    if (CONTROL_TAGS.has(el.tagName) || drag.edges || positionedEdgeTarget(el, e.clientX, e.clientY)) {
        editor.setControl(el);
        return;
    }
    const range = document.caretRangeFromPoint(e.clientX, e.clientY);
    editor.control = null;
    if (range && el.contains(range.startContainer))
        document.getSelection().collapse(range.startContainer, range.startOffset);
    else
        document.getSelection().collapse(el, 0);
}
