// The state the toolbars need, computed after every change and pushed with it.

const CMD = {
    BOLD: 5000, COPY: 5002, CUT: 5003, DELETE: 5004, DELETECELLS: 5005, DELETECOLS: 5006,
    DELETEROWS: 5007, FINDTEXT: 5008, FONT: 5009, GETBACKCOLOR: 5010, GETBLOCKFMT: 5011,
    GETBLOCKFMTNAMES: 5012, GETFONTNAME: 5013, GETFONTSIZE: 5014, GETFORECOLOR: 5015,
    HYPERLINK: 5016, IMAGE: 5017, INDENT: 5018, INSERTCELL: 5019, INSERTCOL: 5020,
    INSERTROW: 5021, INSERTTABLE: 5022, ITALIC: 5023, JUSTIFYCENTER: 5024, JUSTIFYLEFT: 5025,
    JUSTIFYRIGHT: 5026, LOCK_ELEMENT: 5027, MAKE_ABSOLUTE: 5028, MERGECELLS: 5029,
    ORDERLIST: 5030, OUTDENT: 5031, PASTE: 5032, REDO: 5033, REMOVEFORMAT: 5034,
    SELECTALL: 5035, SEND_BACKWARD: 5036, BRING_FORWARD: 5037, SEND_BELOW_TEXT: 5038,
    BRING_ABOVE_TEXT: 5039, SEND_TO_BACK: 5040, BRING_TO_FRONT: 5041, SETBACKCOLOR: 5042,
    SETBLOCKFMT: 5043, SETFONTNAME: 5044, SETFONTSIZE: 5045, SETFORECOLOR: 5046,
    SPLITCELL: 5047, UNDERLINE: 5048, UNDO: 5049, UNLINK: 5050, UNORDERLIST: 5051,
    PROPERTIES: 5052,
};

const ST = { NOTSUPPORTED: 0, DISABLED: 1, ENABLED: 3, LATCHED: 7, NINCHED: 11 };

// Paragraph formats by the names users know them by, and the element each stands for.
const BLOCK_FORMATS = [
    ['Normal', 'P'], ['Formatted', 'PRE'], ['Address', 'ADDRESS'],
    ['Heading 1', 'H1'], ['Heading 2', 'H2'], ['Heading 3', 'H3'],
    ['Heading 4', 'H4'], ['Heading 5', 'H5'], ['Heading 6', 'H6'],
    ['Numbered List', 'OL'], ['Bulleted List', 'UL'], ['Directory List', 'DIR'],
    ['Menu List', 'MENU'], ['Definition Term', 'DT'], ['Definition', 'DD'],
    ['Normal (DIV)', 'DIV'],
];

// The inline formats a button shows, and how each is recognised on an element.
const FORMAT_TESTS = {
    bold: (s) => s.fontWeight === 'bold' || parseInt(s.fontWeight, 10) >= 600,
    italic: (s) => s.fontStyle === 'italic' || s.fontStyle === 'oblique',
    underline: null, // decorations are not inherited in computed style; see decorationOf
    strike: null,
    superscript: null,
    subscript: null,
};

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

// Decoration and vertical position come from the element or any ancestor up to the body.
function ancestorFlags(el, cache) {
    if (!el || el === document.body || el === document.documentElement)
        return { underline: false, strike: false, superscript: false, subscript: false };
    if (cache.has(el))
        return cache.get(el);
    const parent = ancestorFlags(el.parentElement, cache);
    const s = getComputedStyle(el);
    const line = s.textDecorationLine || '';
    const flags = {
        underline: parent.underline || line.includes('underline'),
        strike: parent.strike || line.includes('line-through'),
        superscript: parent.superscript || s.verticalAlign === 'super',
        subscript: parent.subscript || s.verticalAlign === 'sub',
    };
    cache.set(el, flags);
    return flags;
}

function fontSizeOf(el) {
    for (let e = el; e && e !== document.documentElement; e = e.parentElement) {
        if (e.tagName === 'FONT' && e.hasAttribute('size')) {
            const text = e.getAttribute('size').trim();
            let n = parseInt(text, 10);
            if (isNaN(n))
                break;
            if (text[0] === '+' || text[0] === '-')
                n = 3 + n;
            return Math.max(1, Math.min(7, n));
        }
    }
    if (!el)
        return 0;
    const px = Math.round(parseFloat(getComputedStyle(el).fontSize));
    const index = HTML_FONT_PIXELS.indexOf(px);
    return index > 0 ? index : 0;
}

function fontNameOf(el) {
    if (!el)
        return '';
    return getComputedStyle(el).fontFamily.split(',')
        .map((f) => f.trim().replace(/^["']|["']$/g, '')).join(', ');
}

function textNodesIn(range, visit) {
    const root = range.commonAncestorContainer;
    if (root.nodeType === Node.TEXT_NODE) {
        visit(root);
        return;
    }
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    for (let n = walker.nextNode(); n; n = walker.nextNode()) {
        if (!range.intersectsNode(n))
            continue;
        if (n === range.endContainer && range.endOffset === 0)
            continue;
        if (n === range.startContainer && range.startOffset >= n.length)
            continue;
        if (!n.data.trim())
            continue;
        if (visit(n) === false)
            return;
    }
}

// For a range: which formats hold on all, some or none of its text, and whether the font
// face and size are the same throughout. Stops as soon as nothing more can change.
function analyseRange(range) {
    const counts = {};
    for (const k of Object.keys(FORMAT_TESTS))
        counts[k] = { on: 0, off: 0 };
    const cache = new Map();
    const seen = new Set();
    let fontName, fontSize, fontMixed = false, sizeMixed = false, any = false;
    textNodesIn(range, (node) => {
        const el = node.parentElement;
        if (seen.has(el))
            return true;
        seen.add(el);
        any = true;
        const s = getComputedStyle(el);
        const flags = ancestorFlags(el, cache);
        for (const k of Object.keys(FORMAT_TESTS)) {
            const on = FORMAT_TESTS[k] ? FORMAT_TESTS[k](s) : flags[k];
            counts[k][on ? 'on' : 'off']++;
        }
        const name = fontNameOf(el);
        const size = fontSizeOf(el);
        if (fontName === undefined) fontName = name; else if (fontName !== name) fontMixed = true;
        if (fontSize === undefined) fontSize = size; else if (fontSize !== size) sizeMixed = true;
        const settled = fontMixed && sizeMixed &&
            Object.values(counts).every((c) => c.on > 0 && c.off > 0);
        return !settled;
    });
    return { any, counts, fontName, fontSize, fontMixed, sizeMixed };
}

function caretFormats(range) {
    const el = elementOf(range.startContainer);
    const flags = ancestorFlags(el, new Map());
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

function colorText(cssColor) {
    const m = /rgba?\((\d+),\s*(\d+),\s*(\d+)/.exec(cssColor || '');
    if (!m)
        return '';
    return '#' + [m[1], m[2], m[3]].map((v) => (+v).toString(16).padStart(2, '0')).join('').toUpperCase();
}

function tri(count) {
    if (count.on && count.off) return ST.NINCHED;
    return count.on ? ST.LATCHED : ST.ENABLED;
}

function boolState(on) { return on ? ST.LATCHED : ST.ENABLED; }

function queryState(cmd) {
    try { return document.queryCommandState(cmd); } catch (e) { return false; }
}

function insideBody(range) {
    return range && document.body && document.body.contains(range.commonAncestorContainer);
}
