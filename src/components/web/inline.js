// Character formats the toolbar toggles (bold, italic, underline, strike-through, superscript,
// subscript), applied by our own walk over the selected text. The engine's own command grows
// much faster than the text it formats and keeps the page busy for minutes on a long page;
// this walk touches each selected text node a constant number of times. Its markup is the
// engine's for ordinary selections: the format's element around whole runs of inline content,
// merged with a like element next to it, equivalent elements inside taken out; switching off
// splits a format element at the selection's ends and unwraps the selected part. Every change
// is recorded for undo by the walk itself (ChangeRecorder), a few records per run of text:
// the mutation observer's record per node moved would cost many times the change on a long
// page.

// `shows` reads a style declaration, computed or the element's own; a format that is not
// inherited in computed style (decorations, vertical position) also holds through an ancestor,
// as the toolbar state reads it. `property` is what a style sheet sets it by, `own` what the
// browser's default style gives an element, from its parent's value, when no sheet of the
// page sets it (`value` is a value of the property, `holds` whether a value shows the format).
const INLINE_FORMATS = {
    bold: { look: 'bold', tag: 'B', tags: ['B', 'STRONG'], cancel: ['font-weight', 'normal'], property: 'font-weight',
        shows: (s) => s.fontWeight === 'bold' || s.fontWeight === 'bolder' || parseInt(s.fontWeight, 10) >= 600,
        clearStyle: (s) => s.removeProperty('font-weight'),
        root: 400, holds: (w) => w >= 600,
        value: (el, parent) => fontWeight(el.style.fontWeight, parent),
        own: (el, parent) => (/^H[1-6]$|^TH$/.test(el.tagName) ? 700
            : (el.tagName === 'B' || el.tagName === 'STRONG' || el.tagName === 'OPTGROUP') ? bolder(parent) : parent) },
    italic: { look: 'italic', tag: 'I', tags: ['I', 'EM'], cancel: ['font-style', 'normal'], property: 'font-style',
        shows: (s) => s.fontStyle === 'italic' || s.fontStyle === 'oblique',
        clearStyle: (s) => s.removeProperty('font-style'),
        root: false, holds: (v) => v,
        value: (el, parent) => ({ italic: true, oblique: true, normal: false, initial: false })[el.style.fontStyle.split(' ')[0]] ?? parent,
        own: (el, parent) => ITALIC_TAGS.has(el.tagName) || parent },
    underline: { look: 'underline', tag: 'U', tags: ['U'], cancel: null, throughAncestors: true, property: 'text-decoration-line',
        shows: (s) => decorationLines(s).includes('underline'),
        clearStyle: (s) => clearDecoration(s, 'underline'),
        own: (el) => el.tagName === 'U' || el.tagName === 'INS' || (el.tagName === 'A' && el.hasAttribute('href')) },
    strikeThrough: { look: 'strike', tag: 'STRIKE', tags: ['STRIKE', 'S'], cancel: null, throughAncestors: true,
        property: 'text-decoration-line',
        shows: (s) => decorationLines(s).includes('line-through'),
        clearStyle: (s) => clearDecoration(s, 'line-through'),
        own: (el) => el.tagName === 'S' || el.tagName === 'STRIKE' || el.tagName === 'DEL' },
    superscript: { look: 'superscript', tag: 'SUP', tags: ['SUP'], cancel: ['vertical-align', 'baseline'], throughAncestors: true,
        opposite: 'subscript', property: 'vertical-align',
        shows: (s) => s.verticalAlign === 'super', clearStyle: (s) => s.removeProperty('vertical-align'),
        own: (el) => el.tagName === 'SUP' },
    subscript: { look: 'subscript', tag: 'SUB', tags: ['SUB'], cancel: ['vertical-align', 'baseline'], throughAncestors: true,
        opposite: 'superscript', property: 'vertical-align',
        shows: (s) => s.verticalAlign === 'sub', clearStyle: (s) => s.removeProperty('vertical-align'),
        own: (el) => el.tagName === 'SUB' },
};

const ITALIC_TAGS = new Set(['I', 'EM', 'CITE', 'VAR', 'DFN', 'ADDRESS']);

function bolder(weight) { return weight < 350 ? 400 : weight < 550 ? 700 : Math.max(weight, 900); }
function lighter(weight) { return weight < 550 ? 100 : weight < 750 ? 400 : 700; }

function fontWeight(text, parent) {
    switch (text) {
    case '': case 'inherit': case 'unset': return parent;
    case 'normal': case 'initial': case 'revert': return 400;
    case 'bold': return 700;
    case 'bolder': return bolder(parent);
    case 'lighter': return lighter(parent);
    default: { const n = parseInt(text, 10); return isNaN(n) ? parent : n; }
    }
}

// Whether a style sheet of the page (or the editor's own) may set `property` on an element;
// a sheet that cannot be read counts as setting it. Rules for pseudo-elements only do not count.
function sheetsSet(property) {
    const rulesSet = (rules) => {
        for (const rule of rules) {
            if (rule.styleSheet && sheetSets(rule.styleSheet))
                return true;
            if (rule.cssRules && rulesSet(rule.cssRules))
                return true;
            if (rule.style && rule.style.getPropertyValue(property) !== '' &&
                !(rule.selectorText || '').split(',').every((s) => s.includes('::')))
                return true;
        }
        return false;
    };
    const sheetSets = (sheet) => {
        let rules;
        try { rules = sheet.cssRules; } catch (e) { return true; }
        return rulesSet(rules);
    };
    return [...document.styleSheets, ...document.adoptedStyleSheets].some(sheetSets);
}

function decorationLines(s) {
    return (s.textDecorationLine || '').split(/\s+/).filter((v) => v && v !== 'none');
}

function clearDecoration(s, line) {
    const rest = decorationLines(s).filter((v) => v !== line);
    s.removeProperty('text-decoration');
    s.removeProperty('text-decoration-line');
    if (rest.length)
        s.setProperty('text-decoration-line', rest.join(' '));
}

// Elements that hold running text: a format may wrap them, and wrapping inside them is valid.
const INLINE_TAGS = new Set(['A', 'ABBR', 'ACRONYM', 'B', 'BDI', 'BDO', 'BIG', 'CITE', 'CODE', 'DATA', 'DEL',
    'DFN', 'EM', 'FONT', 'I', 'INS', 'KBD', 'LABEL', 'MARK', 'Q', 'S', 'SAMP', 'SMALL', 'SPAN', 'STRIKE',
    'STRONG', 'SUB', 'SUP', 'TIME', 'TT', 'U', 'VAR']);
// Inline content without text, taken into a run between selected text.
const INLINE_LEAVES = new Set(['BR', 'IMG', 'WBR']);
// Text that is not running text of the page.
const NOT_RUNNING_TEXT = new Set(['SCRIPT', 'STYLE', 'TEXTAREA', 'TITLE', 'OPTION', 'SELECT', 'NOSCRIPT', 'TEMPLATE']);

function isInline(node) {
    return node.nodeType === Node.TEXT_NODE ||
        (node.nodeType === Node.ELEMENT_NODE && (INLINE_TAGS.has(node.tagName) || INLINE_LEAVES.has(node.tagName)));
}

function blank(text) { return !/\S/.test(text.data); }

// Whether anything but empty text comes before (after) `node` among its siblings.
function contentBefore(node) {
    for (let n = node.previousSibling; n; n = n.previousSibling)
        if (n.nodeType !== Node.TEXT_NODE || n.data !== '')
            return true;
    return false;
}

function contentAfter(node) {
    for (let n = node.nextSibling; n; n = n.nextSibling)
        if (n.nodeType !== Node.TEXT_NODE || n.data !== '')
            return true;
    return false;
}

// The selection as the text nodes it covers, with its ends split off where they fall inside
// text: {nodes, first, last}, or null when it holds no running text.
class InlineSelection {
    constructor(range) {
        this.startContainer = range.startContainer;
        this.startOffset = range.startOffset;
        this.endContainer = range.endContainer;
        this.endOffset = range.endOffset;
        // An end between an element's children is known by the child after it, which stays put
        // while the children around it are wrapped.
        this.startRef = this.startContainer.childNodes[this.startOffset] || null;
        this.endRef = this.endContainer.childNodes[this.endOffset] || null;
        this.splitStart = this.splitEnd = false;
        this.nodes = [];
        const first = textAfter(range.startContainer, range.startOffset);
        const last = textBefore(range.endContainer, range.endOffset);
        if (!first || !last || (first !== last && (first.compareDocumentPosition(last) & Node.DOCUMENT_POSITION_PRECEDING)))
            return;
        const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        walker.currentNode = first;
        for (let n = first; n; n = walker.nextNode()) {
            const outside = n.data === '' || (n === range.startContainer && range.startOffset >= n.length) ||
                (n === range.endContainer && range.endOffset === 0) ||
                !n.parentElement || NOT_RUNNING_TEXT.has(n.parentElement.tagName);
            if (!outside)
                this.nodes.push(n);
            if (n === last)
                break;
        }
    }

    get empty() { return !this.nodes.some((n) => !blank(n)); }

    // Splits the text nodes at the ends, so that every node in `nodes` is selected whole.
    splitEnds(rec) {
        const nodes = this.nodes;
        let endOffset = this.endOffset;
        const head = nodes[0];
        if (head === this.startContainer && this.startOffset > 0) {
            nodes[0] = rec.splitText(head, this.startOffset);
            this.splitStart = true;
            if (this.endContainer === head) {
                endOffset -= this.startOffset;
                this.endContainer = nodes[0];
                this.endOffset = endOffset;
            }
        }
        const tail = nodes[nodes.length - 1];
        if (tail === this.endContainer && endOffset < tail.length) {
            rec.splitText(tail, endOffset);
            this.splitEnd = true;
        }
        this.first = nodes[0];
        this.last = nodes[nodes.length - 1];
    }

    // Whether an element holds nothing outside the selection.
    covers(el) {
        if (el.contains(this.first))
            for (let n = this.first; n !== el; n = n.parentNode)
                if (contentBefore(n))
                    return false;
        if (el.contains(this.last))
            for (let n = this.last; n !== el; n = n.parentNode)
                if (contentAfter(n))
                    return false;
        return true;
    }

    // Puts the selection back over the same text: an end the changes did not move stays
    // where it was (Select All's, at the edges of the body), one in text that was split goes
    // to the edge of the selected part. A selection left as it was is not set again: setting
    // one over a long page costs about as much as the change itself.
    restore() {
        const start = this.boundary(this.startContainer, this.startOffset, this.startRef, this.splitStart,
            [this.first, 0]);
        const end = this.boundary(this.endContainer, this.endOffset, this.endRef, this.splitEnd,
            [this.last, this.last.length]);
        const sel = document.getSelection();
        const now = sel.rangeCount ? sel.getRangeAt(0) : null;
        if (now && sameTextPlace(now.startContainer, now.startOffset, start[0], start[1], true) &&
            sameTextPlace(now.endContainer, now.endOffset, end[0], end[1], false))
            return;
        try { sel.setBaseAndExtent(start[0], start[1], end[0], end[1]); } catch (e) { /* nothing to select */ }
    }

    boundary(container, offset, ref, split, fallback) {
        if (split || !container.isConnected)
            return fallback;
        if (container.nodeType !== Node.ELEMENT_NODE)
            return [container, offset];
        if (!ref)
            return [container, container.childNodes.length];
        if (ref.parentNode === container)
            return [container, Array.prototype.indexOf.call(container.childNodes, ref)];
        return fallback;
    }
}

// Whether two boundary points fall at the same place in the text, as the start (`forward`:
// the text after them) or the end of a selection (the text before). A node that moves takes
// the engine's selection end in it back to its old parent, at the same place in the text.
function sameTextPlace(a, aOffset, b, bOffset, forward) {
    if (a === b && aOffset === bOffset)
        return true;
    const place = (node, offset) => {
        if (node.nodeType === Node.TEXT_NODE) {
            if (forward ? offset < node.length : offset > 0)
                return [node, offset];
            const walker = document.createTreeWalker(document.documentElement, NodeFilter.SHOW_TEXT);
            walker.currentNode = node;
            const next = forward ? walker.nextNode() : walker.previousNode();
            return next ? [next, forward ? 0 : next.length] : [null, 0];
        }
        const text = forward ? textAfter(node, offset) : textBefore(node, offset);
        return text ? [text, forward ? 0 : text.length] : [null, 0];
    };
    const [x, xOffset] = place(a, aOffset);
    const [y, yOffset] = place(b, bOffset);
    return x === y && xOffset === yOffset;
}

// Whether a text node shows the format, read once per element. Where no style sheet sets the
// format, it follows from the tags and style attributes, which is much cheaper than the
// computed style the engine works out element by element.
function formatReader(format) {
    const cache = new Map();
    if (!sheetsSet(format.property)) {
        if (format.throughAncestors) {
            const read = (el) => {
                if (!el)
                    return false;
                let holds = cache.get(el);
                if (holds === undefined) {
                    holds = format.own(el) || (el.hasAttribute('style') && format.shows(el.style)) ||
                        read(el.parentElement);
                    cache.set(el, holds);
                }
                return holds;
            };
            return (node) => read(node.parentElement);
        }
        const value = (el) => {
            if (!el)
                return format.root;
            let v = cache.get(el);
            if (v === undefined) {
                const parent = value(el.parentElement);
                v = el.hasAttribute('style') && el.style.getPropertyValue(format.property) !== ''
                    ? format.value(el, parent) : format.own(el, parent);
                cache.set(el, v);
            }
            return v;
        };
        return (node) => format.holds(value(node.parentElement));
    }
    const read = (el) => {
        if (!el || el === document.documentElement)
            return false;
        let holds = cache.get(el);
        if (holds === undefined) {
            holds = format.shows(getComputedStyle(el)) ||
                (format.throughAncestors && el !== document.body && read(el.parentElement));
            cache.set(el, holds);
        }
        return holds;
    };
    return (node) => read(node.parentElement);
}

function unwrap(rec, el) {
    rec.move(el.parentNode, Array.from(el.childNodes), el);
    rec.remove([el]);
}

function plainElement(node, tag) {
    return !!node && node.nodeType === Node.ELEMENT_NODE && node.tagName === tag && !node.attributes.length;
}

// Wraps the selected text that `needs` picks: each such text node, climbed up to the highest
// inline ancestor the selection holds whole (but not one that holds both ends: the format goes
// inside it), joined with the selected inline siblings between them into runs, each run in
// one element from `make`; `joins` tells an element next to a run that the run may go into,
// `inner` the tags of elements inside a run that the wrapper makes redundant.
function wrapRuns(rec, selection, needs, make, joins, inner) {
    const units = [];
    const seen = new Set();
    const { first, last } = selection;
    for (const t of selection.nodes) {
        if (blank(t) || !needs(t))
            continue;
        let unit = t;
        for (let p = unit.parentNode; p && p.nodeType === Node.ELEMENT_NODE && INLINE_TAGS.has(p.tagName) &&
             !(p.contains(first) && p.contains(last)) && selection.covers(p); p = unit.parentNode)
            unit = p;
        if (!seen.has(unit)) {
            seen.add(unit);
            units.push(unit);
        }
    }
    const runs = [];
    let run = null;
    for (const unit of units) {
        if (run) {
            const between = [];
            let s = run[run.length - 1].nextSibling;
            while (s && s !== unit && isInline(s)) {
                between.push(s);
                s = s.nextSibling;
            }
            if (s === unit) {
                run.push(...between, unit);
                continue;
            }
        }
        run = [unit];
        runs.push(run);
    }
    for (const nodes of runs)
        wrapRun(rec, nodes, make, joins, inner);
}

function wrapRun(rec, nodes, make, joins, inner) {
    const first = nodes[0];
    const before = first.previousSibling;
    const after = nodes[nodes.length - 1].nextSibling;
    let wrapper, ref = null;
    if (joins(before)) {
        wrapper = before;
    } else if (joins(after)) {
        wrapper = after;
        ref = after.firstChild;
    } else {
        wrapper = make();
        rec.insertDetached(first.parentNode, [wrapper], first);
    }
    // Like elements inside the run would only repeat the wrapper: their content goes in
    // without them.
    const like = (n) => inner && n.nodeType === Node.ELEMENT_NODE && inner.includes(n.tagName) && !n.attributes.length;
    const moved = [];
    const emptied = [];
    for (const n of nodes) {
        if (like(n)) {
            moved.push(...n.childNodes);
            emptied.push(n);
        } else {
            moved.push(n);
        }
    }
    rec.move(wrapper, moved, ref);
    rec.remove(emptied);
    if (wrapper === before && joins(after)) {
        rec.move(wrapper, Array.from(after.childNodes), null);
        rec.remove([after]);
    }
    if (inner) {
        const selector = inner.map((t) => t.toLowerCase()).join(', ');
        for (const n of nodes)
            if (n.nodeType === Node.ELEMENT_NODE && n.firstElementChild)
                for (const el of Array.from(n.querySelectorAll(selector)))
                    if (!el.attributes.length)
                        unwrap(rec, el);
    }
}

// Splits the ancestors of `node` up to `top` so that `node` starts (splitting before it) or
// ends (after it) a piece of each; the selected piece of `top` is returned. The selected part
// keeps the nodes it had; the rest goes into shallow copies.
function splitAt(rec, node, top, before) {
    let child = node;
    for (;;) {
        const parent = child.parentNode;
        let piece = parent;
        if (before ? contentBefore(child) : contentAfter(child)) {
            const copy = parent.cloneNode(false);
            // An id names one element: it stays with the element that keeps the start.
            copy.removeAttribute('id');
            rec.insertDetached(parent.parentNode, [copy], parent.nextSibling);
            const following = [];
            for (let n = before ? child : child.nextSibling; n; n = n.nextSibling)
                following.push(n);
            rec.move(copy, following, null);
            if (before)
                piece = copy;
        }
        if (parent === top)
            return piece;
        child = piece;
    }
}

// An element that gives its text the format, by its tag or its own style attribute.
function formatElement(el, format) {
    return format.tags.includes(el.tagName) || (el.hasAttribute('style') && format.shows(el.style));
}

// The outermost element giving `node` the format, below the block around it.
function outermostFormat(node, format) {
    let found = null;
    for (let e = node.parentElement; e && INLINE_TAGS.has(e.tagName); e = e.parentElement)
        if (formatElement(e, format))
            found = e;
    return found;
}

// The format's element turned into plain text: its tag unwrapped (one with other attributes
// becomes a <span> that keeps them), its style declaration removed.
function dropFormat(rec, el, format) {
    if (el.hasAttribute('style') && format.shows(el.style)) {
        rec.attribute(el, 'style', () => {
            format.clearStyle(el.style);
            if (!el.style.length)
                el.removeAttribute('style');
        });
    }
    if (format.tags.includes(el.tagName) && el.attributes.length) {
        const span = document.createElement('span');
        for (const a of Array.from(el.attributes))
            span.setAttribute(a.name, a.value);
        rec.insertDetached(el.parentNode, [span], el);
        rec.move(span, Array.from(el.childNodes), null);
        rec.remove([el]);
    } else if (format.tags.includes(el.tagName) || (el.tagName === 'SPAN' && !el.attributes.length)) {
        unwrap(rec, el);
    }
}

function removeInline(rec, selection, format) {
    for (const [end, before] of [['first', true], ['last', false]]) {
        const top = outermostFormat(selection[end], format);
        if (top && !selection.covers(top))
            splitAt(rec, selection[end], top, before);
    }
    const elements = [];
    const seen = new Set();
    let lastParent = null;
    for (const t of selection.nodes) {
        if (t.parentNode === lastParent)
            continue;
        lastParent = t.parentNode;
        for (let e = t.parentElement; e && e !== document.body; e = e.parentElement) {
            if (seen.has(e))
                break;
            seen.add(e);
            if (formatElement(e, format) && selection.covers(e))
                elements.push(e);
        }
    }
    for (const el of elements)
        dropFormat(rec, el, format);
    // What still shows the format has it from the style sheet (a heading, a bold block):
    // a declaration on the selected text itself cancels it, where one can.
    if (format.cancel) {
        const holds = formatReader(format);
        const [property, value] = format.cancel;
        const declaration = property + ': ' + value + ';';
        wrapRuns(rec, selection, holds, () => {
            const span = document.createElement('span');
            span.setAttribute('style', declaration);
            return span;
        }, (n) => !!n && n.nodeType === Node.ELEMENT_NODE && n.tagName === 'SPAN' && n.attributes.length === 1 &&
            n.getAttribute('style') === declaration, null);
    }
}

function applyInline(rec, selection, format, holds) {
    wrapRuns(rec, selection, (t) => !holds(t), () => document.createElement(format.tag),
        (n) => plainElement(n, format.tag), format.tags);
}

// Sets a format on the selection: on, off, or (when `wanted` is undefined) off when all the
// selected text has it already and on otherwise. At a caret the engine keeps the format for
// the text typed next.
function setInline(name, wanted) {
    const format = INLINE_FORMATS[name];
    const range = selectionRange();
    if (!format || !range || !insideBody(range))
        return false;
    if (range.collapsed) {
        if (wanted === undefined || queryState(name) !== wanted)
            return docExec(name);
        return true;
    }
    const selection = new InlineSelection(range);
    if (selection.empty)
        return false;
    const holds = formatReader(format);
    const all = selection.nodes.every((t) => blank(t) || holds(t));
    const on = wanted === undefined ? !all : wanted;
    if (on && all)
        return true;
    const opposite = on && format.opposite ? INLINE_FORMATS[format.opposite] : null;
    const clash = opposite ? formatReader(opposite) : null;
    if (!on && !selection.nodes.some((t) => !blank(t) && holds(t)))
        return true;
    editor.history.recording((rec) => {
        selection.splitEnds(rec);
        if (clash && selection.nodes.some((t) => !blank(t) && clash(t)))
            removeInline(rec, selection, opposite);
        if (on)
            applyInline(rec, selection, format, holds);
        else
            removeInline(rec, selection, format);
    });
    selection.restore();
    if (on) {
        const range = selectionRange();
        if (range)
            editor.knownLook = { key: format.look, step: undefined, start: range.startContainer,
                startOffset: range.startOffset, end: range.endContainer, endOffset: range.endOffset };
    }
    return true;
}
