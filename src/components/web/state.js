// The state the toolbars need, computed after every change and pushed with it.

// Status values and command codes come from the editor's protocol table (PROTOCOL).
const ST = PROTOCOL.statuses;

// Paragraph formats by the names users know them by, and the element each stands for.
const BLOCK_FORMATS = [
    ['Normal', 'P'], ['Formatted', 'PRE'], ['Address', 'ADDRESS'],
    ['Heading 1', 'H1'], ['Heading 2', 'H2'], ['Heading 3', 'H3'],
    ['Heading 4', 'H4'], ['Heading 5', 'H5'], ['Heading 6', 'H6'],
    ['Numbered List', 'OL'], ['Bulleted List', 'UL'], ['Directory List', 'DIR'],
    ['Menu List', 'MENU'], ['Definition Term', 'DT'], ['Definition', 'DD'],
    ['Normal (DIV)', 'DIV'],
];

const HTML_FONT_PIXELS = [0, 10, 13, 16, 18, 24, 32, 48];

function selectionRange() {
    const sel = document.getSelection();
    if (!sel || sel.rangeCount === 0)
        return null;
    return sel.getRangeAt(0);
}

function elementOf(node) {
    return node && node.nodeType === Node.ELEMENT_NODE ? node : (node ? node.parentElement : null);
}

// Everything the toolbars show about one element, from one computed style and its parent's
// entry: decorations and vertical position are not inherited in computed style, and an
// explicit <font size> counts before the pixel size.
function styleInfo(el, cache) {
    if (!el || el === document.documentElement)
        return { bold: false, italic: false, underline: false, strike: false, superscript: false,
            subscript: false, fontName: '', fontSize: 0, explicitSize: 0 };
    let info = cache.get(el);
    if (info)
        return info;
    const parent = el === document.body ? styleInfo(null, cache) : styleInfo(el.parentElement, cache);
    const s = getComputedStyle(el);
    const line = s.textDecorationLine || '';
    let explicitSize = parent.explicitSize;
    if (el.tagName === 'FONT' && el.hasAttribute('size')) {
        const text = el.getAttribute('size').trim();
        const n = parseInt(text, 10);
        if (!isNaN(n))
            explicitSize = Math.max(1, Math.min(7, text[0] === '+' || text[0] === '-' ? 3 + n : n));
    }
    let fontSize = explicitSize;
    if (!fontSize) {
        const index = HTML_FONT_PIXELS.indexOf(Math.round(parseFloat(s.fontSize)));
        fontSize = index > 0 ? index : 0;
    }
    info = {
        bold: s.fontWeight === 'bold' || parseInt(s.fontWeight, 10) >= 600,
        italic: s.fontStyle === 'italic' || s.fontStyle === 'oblique',
        underline: parent.underline || line.includes('underline'),
        strike: parent.strike || line.includes('line-through'),
        superscript: parent.superscript || s.verticalAlign === 'super',
        subscript: parent.subscript || s.verticalAlign === 'sub',
        fontName: familyText(s.fontFamily),
        fontSize,
        explicitSize,
    };
    cache.set(el, info);
    return info;
}

const familyTexts = new Map();
function familyText(family) {
    let text = familyTexts.get(family);
    if (text === undefined) {
        text = family.split(',').map((f) => f.trim().replace(/^["']|["']$/g, '')).join(', ');
        familyTexts.set(family, text);
    }
    return text;
}

function fontSizeOf(el) { return el ? styleInfo(el, new Map()).fontSize : 0; }

function fontNameOf(el) { return el ? styleInfo(el, new Map()).fontName : ''; }

// The first text node at or after a boundary point, and the last one before it. Walking from
// one to the other visits the range's text without asking the range about every node, which
// costs time in proportion to the page on each question.
function textAfter(container, offset) {
    if (container.nodeType === Node.TEXT_NODE)
        return container;
    const walker = document.createTreeWalker(document.documentElement, NodeFilter.SHOW_TEXT);
    const ref = container.childNodes[offset];
    if (ref) {
        if (ref.nodeType === Node.TEXT_NODE)
            return ref;
        walker.currentNode = ref;
        return walker.nextNode();
    }
    walker.currentNode = container;
    const inside = walker.lastChild();
    if (inside)
        walker.currentNode = inside;
    return walker.nextNode();
}

function textBefore(container, offset) {
    if (container.nodeType === Node.TEXT_NODE)
        return container;
    const walker = document.createTreeWalker(document.documentElement, NodeFilter.SHOW_TEXT);
    const ref = container.childNodes[offset];
    if (ref) {
        walker.currentNode = ref;
        return walker.previousNode();
    }
    walker.currentNode = container;
    return walker.lastChild() || walker.previousNode();
}

function textNodesIn(range, visit) {
    const first = textAfter(range.startContainer, range.startOffset);
    const last = textBefore(range.endContainer, range.endOffset);
    if (!first || !last)
        return;
    const walker = document.createTreeWalker(document.documentElement, NodeFilter.SHOW_TEXT);
    walker.currentNode = first;
    for (let n = first; n; n = walker.nextNode()) {
        const empty = (n === range.startContainer && range.startOffset >= n.length) ||
            (n === range.endContainer && range.endOffset === 0) || !n.data.trim();
        if (!empty && visit(n) === false)
            return;
        if (n === last)
            return;
    }
}

const FORMAT_KEYS = ['bold', 'italic', 'underline', 'strike', 'superscript', 'subscript'];

// A refresh runs after every change of selection, so a huge selection is judged by the text
// that can be read within this many milliseconds (the whole page, unless it is very large).
const ANALYSIS_BUDGET_MS = 150;

// For a range: which formats hold on all, some or none of its text, and whether the font
// face and size are the same throughout. Stops as soon as nothing more can change.
function analyseRange(range) {
    const started = performance.now();
    let visited = 0;
    let partial = false;
    const counts = {};
    for (const k of FORMAT_KEYS)
        counts[k] = { on: 0, off: 0 };
    const cache = new Map();
    let last = null;
    let fontName, fontSize, fontMixed = false, sizeMixed = false, any = false;
    textNodesIn(range, (node) => {
        const el = node.parentElement;
        if (el === last)
            return true;
        last = el;
        any = true;
        const info = styleInfo(el, cache);
        let settled = true;
        for (const k of FORMAT_KEYS) {
            const c = counts[k];
            if (info[k]) c.on++; else c.off++;
            settled = settled && c.on > 0 && c.off > 0;
        }
        if (fontName === undefined) fontName = info.fontName; else if (fontName !== info.fontName) fontMixed = true;
        if (fontSize === undefined) fontSize = info.fontSize; else if (fontSize !== info.fontSize) sizeMixed = true;
        if (settled && fontMixed && sizeMixed)
            return false;
        if (++visited % 256 === 0 && performance.now() - started > ANALYSIS_BUDGET_MS) {
            partial = true;
            return false;
        }
        return true;
    });
    return { any, counts, fontName, fontSize, fontMixed, sizeMixed, partial };
}

function caretFormats(range) {
    const el = elementOf(range.startContainer);
    const flags = styleInfo(el, new Map());
    // At a caret the typing style counts too: Bold pressed on a caret shows pressed.
    const q = (c, fallback) => { try { return document.queryCommandState(c); } catch (e) { return fallback; } };
    return {
        bold: q('bold', false), italic: q('italic', false), underline: q('underline', flags.underline),
        strike: q('strikeThrough', flags.strike), superscript: q('superscript', flags.superscript),
        subscript: q('subscript', flags.subscript),
        fontName: fontNameOf(el), fontSize: fontSizeOf(el),
    };
}

function blockFormatName(node) {
    for (let e = elementOf(node); e && e !== document.body; e = e.parentElement) {
        const entry = BLOCK_FORMATS.find(([, tag]) => tag === e.tagName);
        if (entry)
            return entry[0];
    }
    return 'Normal';
}

function alignmentOf(node) {
    const el = elementOf(node);
    if (!el)
        return 'left';
    const align = getComputedStyle(el).textAlign;
    if (align === 'start' || align === 'left' || align === '-webkit-left' || align === 'auto')
        return getComputedStyle(el).direction === 'rtl' ? 'right' : 'left';
    if (align === 'end')
        return getComputedStyle(el).direction === 'rtl' ? 'left' : 'right';
    if (align === '-webkit-center')
        return 'center';
    if (align === '-webkit-right')
        return 'right';
    return align;
}

// The kind of the innermost list around a node: "OL", "UL" or "".
function listOf(node) {
    for (let e = elementOf(node); e && e !== document.body; e = e.parentElement)
        if (e.tagName === 'OL' || e.tagName === 'UL')
            return e.tagName;
    return '';
}

function colorText(cssColor) {
    const m = /rgba?\((\d+),\s*(\d+),\s*(\d+)/.exec(cssColor || '');
    if (!m)
        return '';
    return '#' + [m[1], m[2], m[3]].map((v) => (+v).toString(16).padStart(2, '0')).join('').toUpperCase();
}

function tri(count) {
    if (count.on && count.off) return ST.Ninched;
    return count.on ? ST.Latched : ST.Enabled;
}

function boolState(on) { return on ? ST.Latched : ST.Enabled; }

function queryState(cmd) {
    try { return document.queryCommandState(cmd); } catch (e) { return false; }
}

function insideBody(range) {
    return range && document.body && document.body.contains(range.commonAncestorContainer);
}

// The look of the text at the selection: each format as a status, and the font face and size
// with whether they hold throughout.
function formatFacts(range) {
    if (range.collapsed) {
        const c = caretFormats(range);
        return {
            bold: boolState(c.bold), italic: boolState(c.italic), underline: boolState(c.underline),
            strike: boolState(c.strike), superscript: boolState(c.superscript), subscript: boolState(c.subscript),
            fontName: c.fontName, fontSize: c.fontSize, fontMixed: false, sizeMixed: false,
        };
    }
    const a = analyseRange(range);
    const status = (k) => (a.any ? tri(a.counts[k]) : ST.Enabled);
    const start = elementOf(range.startContainer);
    return {
        bold: status('bold'), italic: status('italic'), underline: status('underline'), strike: status('strike'),
        superscript: status('superscript'), subscript: status('subscript'),
        fontName: a.fontMixed ? '' : (a.fontName || fontNameOf(start)),
        fontSize: a.sizeMixed ? 0 : (a.fontSize === undefined ? fontSizeOf(start) : a.fontSize),
        fontMixed: a.fontMixed, sizeMixed: a.sizeMixed,
    };
}

// What every status rule looks at, worked out once per question. Formats cost a walk over the
// selected text, so they are worked out only when a rule reads them.
function stateContext() {
    if (editor.controls.some((el) => !document.contains(el)))
        editor.controls = editor.controls.filter((el) => document.contains(el));
    const range = selectionRange();
    const inBody = insideBody(range);
    const browsing = editor.options.browseMode;
    const control = !!editor.control;
    const ctx = {
        range,
        browsing,
        editing: !browsing,
        control,
        // A caret or a text selection in the body, where text may be edited.
        text: !browsing && !control && !!inBody,
        collapsed: !range || range.collapsed,
        // Something to copy.
        selected: control || (!!inBody && !range.collapsed),
        canUndo: editor.history.canUndo(),
        canRedo: editor.history.canRedo(),
    };
    if (ctx.text) {
        // Alignment, lists and blocks from both ends: the engine's own queries walk the whole
        // selection, which on a large page costs seconds per query.
        ctx.align = alignmentOf(range.startContainer);
        ctx.sameAlign = ctx.align === alignmentOf(range.endContainer);
        ctx.list = listOf(range.startContainer);
        ctx.sameList = ctx.list === listOf(range.endContainer);
        ctx.block = blockFormatName(range.startContainer);
        ctx.sameBlock = ctx.block === blockFormatName(range.endContainer);
        const link = enclosing('A', range.startContainer);
        ctx.onLink = !!link && link.hasAttribute('href');
    }
    let formats = null;
    Object.defineProperty(ctx, 'formats', { get: () => formats || (formats = formatFacts(range)) });
    return ctx;
}
