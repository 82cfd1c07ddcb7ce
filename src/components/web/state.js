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

// The elements under `within` that a range touches, in document order: those around its start,
// then those it passes over. Found by walking the range itself: asking intersectsNode of every
// candidate under `within` counts the siblings before each one, which on the body of a long
// page costs the square of its length.
function elementsTouched(range, within) {
    const found = [];
    if (!range || !within)
        return found;
    const startsWithin = within.contains(range.startContainer);
    if (!startsWithin && !range.intersectsNode(within))
        return found;
    for (let e = startsWithin ? elementOf(range.startContainer) : null; e && e !== within; e = e.parentElement)
        found.push(e);
    found.reverse();
    // The node after `n` in document order, its children skipped, staying under `within`.
    const after = (n) => {
        for (; n && n !== within; n = n.parentNode)
            if (n.nextSibling)
                return n.nextSibling;
        return null;
    };
    // The first node that begins at or after a boundary point.
    const at = (container, offset) => container.nodeType === Node.ELEMENT_NODE ||
        container.nodeType === Node.DOCUMENT_NODE || container.nodeType === Node.DOCUMENT_FRAGMENT_NODE
        ? (container.childNodes[offset] || after(container)) : after(container);
    const end = at(range.endContainer, range.endOffset);
    const first = startsWithin ? at(range.startContainer, range.startOffset) : within.firstChild;
    for (let n = first; n && n !== end; n = n.firstChild || after(n))
        if (n.nodeType === Node.ELEMENT_NODE)
            found.push(n);
    return found;
}

const NO_LOOK = Object.freeze({ bold: false, italic: false, underline: false, strike: false, superscript: false,
    subscript: false, fontName: '', fontSize: 0, explicitSize: 0 });

// Everything the toolbars show about one element, from one computed style and its parent's
// entry: decorations and vertical position are not inherited in computed style, and an
// explicit <font size> counts before the pixel size.
function computeLook(el, parent) {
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
    return {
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
}

function styleInfo(el, cache) {
    if (!el || el === document.documentElement)
        return NO_LOOK;
    let info = cache.get(el);
    if (!info) {
        info = computeLook(el, el === document.body ? NO_LOOK : styleInfo(el.parentElement, cache));
        cache.set(el, info);
    }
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

const NOT_BLANK = /\S/;

// Elements the engine's own sheet may set apart from their parent in a look the toolbars show
// (weight, slant, lines, vertical position, face, size). Any other element without a style
// attribute looks as its parent does, unless a rule of the page's sheets (or ours) says
// otherwise. Headings are not here: their size depends on more than their parent.
const LOOK_TAGS = new Set(['B', 'STRONG', 'I', 'EM', 'CITE', 'VAR', 'DFN', 'ADDRESS', 'U', 'INS', 'S', 'STRIKE',
    'DEL', 'SUP', 'SUB', 'FONT', 'TH', 'CODE', 'KBD', 'PRE', 'SAMP', 'TT', 'LISTING', 'XMP', 'PLAINTEXT', 'BIG',
    'SMALL', 'A', 'ABBR', 'ACRONYM', 'TABLE', 'CAPTION', 'INPUT', 'TEXTAREA', 'SELECT', 'BUTTON', 'OPTION',
    'OPTGROUP', 'DATALIST', 'LEGEND', 'RUBY', 'RT', 'RP', 'MARK', 'Q', 'METER', 'PROGRESS', 'OUTPUT', 'MARQUEE',
    'NOBR', 'BLINK', 'CENTER', 'SUMMARY', 'DIALOG']);
const LOOK_HEADINGS = new Set(['H1', 'H2', 'H3', 'H4', 'H5', 'H6']);
const HTML_NAMESPACE = 'http://www.w3.org/1999/xhtml';
const LOOK_PROPERTY = /^(font|text-decoration|vertical-align|zoom$|all$)/;

// The selectors of the rules in the page's sheets and ours that set one of those looks; null
// when that cannot be known (a sheet from another origin, nested rules), and every element is
// then asked.
function lookSelectors() {
    const selectors = [];
    const read = (rules) => {
        for (const rule of rules) {
            if (rule instanceof CSSStyleRule) {
                if (rule.cssRules && rule.cssRules.length)
                    return false;
                for (let i = 0; i < rule.style.length; ++i) {
                    if (LOOK_PROPERTY.test(rule.style[i])) {
                        selectors.push(rule.selectorText);
                        break;
                    }
                }
            } else if (rule instanceof CSSImportRule) {
                if (!rule.styleSheet || !read(rule.styleSheet.cssRules))
                    return false;
            } else if (rule.cssRules && !read(rule.cssRules)) {
                return false;
            }
        }
        return true;
    };
    try {
        for (const sheet of [...document.styleSheets, ...document.adoptedStyleSheets])
            if (!read(sheet.cssRules))
                return null;
    } catch (e) {
        return null;
    }
    return selectors;
}

// The looks of the elements of one selection. An element the sheets leave alone takes its
// parent's entry; one the engine's sheet styles by its tag is asked once per kind of parent
// entry and tag; only elements with their own rules are each asked.
class LookReader {
    constructor() {
        this.cache = new Map();
        this.byTag = new Map();
        this.shared = new Map();
        const selectors = lookSelectors();
        this.everyElement = selectors === null;
        this.anySetter = [LOOK_ANY_SETTER, ...(document.compatMode === 'BackCompat' ? ['table'] : []),
            ...(selectors || [])].join(', ');
        this.ruled = new Set();
        if (selectors && selectors.length) {
            try {
                this.ruled = new Set(document.querySelectorAll(selectors.join(',')));
            } catch (e) {
                this.everyElement = true;
            }
        }
    }

    // The elements under `top` that may set one of the looks `keys`, in document order; null
    // when the page's rules cannot be asked for them. Found once for all those looks.
    settersIn(top, keys) {
        if (this.setters === undefined || this.settersTop !== top) {
            this.settersTop = top;
            try {
                this.setters = top.querySelectorAll([...keys.map((k) => LOOK_SETTERS[k]), this.anySetter].join(', '));
            } catch (e) {
                this.setters = null;
            }
        }
        return this.setters;
    }

    // The index of the first of `setters` (in document order) that comes after `node`; an
    // element around `node` comes before it. Remembered per node, as every look asks.
    settersAfter(setters, node) {
        if (!this.afterIndex || this.afterSetters !== setters) {
            this.afterSetters = setters;
            this.afterIndex = new Map();
        }
        let index = this.afterIndex.get(node);
        if (index === undefined) {
            let lo = 0;
            let hi = setters.length;
            while (lo < hi) {
                const mid = (lo + hi) >> 1;
                if (node.compareDocumentPosition(setters[mid]) & Node.DOCUMENT_POSITION_FOLLOWING)
                    hi = mid;
                else
                    lo = mid + 1;
            }
            this.afterIndex.set(node, index = lo);
        }
        return index;
    }

    // One object for each different look, so that parents with the same look share entries.
    share(info) {
        const key = FORMAT_KEYS.map((k) => (info[k] ? 1 : 0)).join('') + '|' + info.fontSize + '|' +
            info.explicitSize + '|' + info.fontName;
        const known = this.shared.get(key);
        if (known)
            return known;
        this.shared.set(key, info);
        return info;
    }

    of(el) {
        if (!el || el === document.documentElement)
            return NO_LOOK;
        let info = this.cache.get(el);
        if (info)
            return info;
        const parent = el === document.body ? NO_LOOK : this.of(el.parentElement);
        const tag = el.tagName;
        const attributes = el.hasAttributes();
        if (this.everyElement || el === document.body || LOOK_HEADINGS.has(tag) || el.namespaceURI !== HTML_NAMESPACE ||
            (attributes && el.hasAttribute('style')) || (this.ruled.size && this.ruled.has(el))) {
            info = this.share(computeLook(el, parent));
        } else if (LOOK_TAGS.has(tag)) {
            const key = attributes ? tag + '|' + (el.hasAttribute('href') ? 1 : 0) + (el.hasAttribute('title') ? 1 : 0) +
                '|' + el.getAttribute('face') + '|' + el.getAttribute('size') + '|' + el.getAttribute('type') : tag;
            let forParent = this.byTag.get(parent);
            if (!forParent)
                this.byTag.set(parent, forParent = new Map());
            info = forParent.get(key);
            if (!info)
                forParent.set(key, info = this.share(computeLook(el, parent)));
        } else {
            info = parent;
        }
        this.cache.set(el, info);
        return info;
    }
}

// For every look, the elements the engine's sheet styles for it by their tag; the elements of
// LOOK_ANY_SETTER may set any look.
const LOOK_SETTERS = {
    bold: 'b, strong, th, optgroup, h1, h2, h3, h4, h5, h6',
    italic: 'i, em, cite, var, dfn, address',
    underline: 'u, ins, a, abbr, acronym',
    strike: 's, strike, del',
    superscript: 'sup',
    subscript: 'sub',
    fontSize: 'h1, h2, h3, h4, h5, h6, small, big, sup, sub, font, code, kbd, pre, samp, tt, listing, xmp, ' +
        'plaintext, ruby, rt, rp',
    fontName: 'font, code, kbd, pre, samp, tt, listing, xmp, plaintext',
};
const LOOK_ANY_SETTER = 'input, textarea, select, button, option, optgroup, datalist, svg, math, marquee, [style]';
const FORMAT_KEYS = ['bold', 'italic', 'underline', 'strike', 'superscript', 'subscript'];
const LOOK_KEYS = [...FORMAT_KEYS, 'fontName', 'fontSize'];

// How many elements' text the analysis reads before it asks the page where a look could
// still change.
const LOOK_PREFIX = 256;

// Whether a text node of the range counts: it holds more than white space, and the range
// takes some of it.
function countedText(n, range) {
    return !(n === range.startContainer && range.startOffset >= n.length) &&
        !(n === range.endContainer && range.endOffset === 0) && NOT_BLANK.test(n.data);
}

// The look an edit of ours turned on for all the text of `range` (editor.knownLook), while the
// page and the selection are as that edit left them; else null.
function knownLookOf(range) {
    const known = editor.knownLook;
    const history = editor.history;
    // The state collects what the observer holds before it looks; a change since the edit
    // is in the open step then, or a later one.
    if (!known || !known.step || known.step !== history.undoStack[history.undoStack.length - 1] ||
        history.pending.length)
        return null;
    return known.start === range.startContainer && known.startOffset === range.startOffset &&
        known.end === range.endContainer && known.endOffset === range.endOffset ? known : null;
}

// For a range: which formats hold on all, some or none of its text, and whether the font face
// and size are the same throughout. A look is mixed as soon as two texts differ in it, so the
// text is read only until every look differed once, or for a first part; a look still the same
// then is known to stay so when no element after that part can set it otherwise (the page is
// asked for those elements). Only a look that might still change is read on.
function analyseRange(range) {
    const look = new LookReader();
    const values = {};
    const mixed = {};
    let open = new Set(LOOK_KEYS);
    const known = knownLookOf(range);
    if (known) {
        values[known.key] = true;
        open.delete(known.key);
    }
    let any = false;
    const counted = new Set();
    const first = textAfter(range.startContainer, range.startOffset);
    const end = textBefore(range.endContainer, range.endOffset);
    const walker = document.createTreeWalker(document.documentElement, NodeFilter.SHOW_TEXT);
    let n = first && end && (first === end || first.compareDocumentPosition(end) & Node.DOCUMENT_POSITION_FOLLOWING)
        ? first : null;
    walker.currentNode = n || document.documentElement;
    let checked = false;
    for (; n && open.size; n = n === end ? null : walker.nextNode()) {
        const el = n.parentElement;
        if (counted.has(el) || !countedText(n, range))
            continue;
        counted.add(el);
        const info = look.of(el);
        for (const k of open) {
            if (!any)
                values[k] = info[k];
            else if (values[k] !== info[k]) {
                mixed[k] = true;
                open.delete(k);
            }
        }
        any = true;
        if (!checked && counted.size >= LOOK_PREFIX && n !== end) {
            checked = true;
            const keys = [...open];
            for (const k of keys) {
                const same = sameAfter(range, n, end, k, values[k], look, keys);
                if (same !== null)
                    open.delete(k);
                if (same === false)
                    mixed[k] = true;
            }
        }
    }
    const statuses = {};
    for (const k of FORMAT_KEYS)
        statuses[k] = mixed[k] ? ST.Ninched : boolState(!!values[k]);
    return { any, statuses, fontName: values.fontName, fontSize: values.fontSize,
        fontMixed: !!mixed.fontName, sizeMixed: !!mixed.fontSize };
}

// Whether all counted text of the range after the text node `from` has `value` in look `k`:
// true, false, or null when only reading all of it would tell.
// Text after it sits under the elements around it, or under an element that comes after it;
// only such an element that sets the look (by its tag, its style attribute or a rule) can make
// it differ, and only the text of those that do is read.
function sameAfter(range, from, end, k, value, look, keys) {
    if (look.everyElement)
        return null;
    const top = elementOf(range.commonAncestorContainer);
    const differs = (t) => countedText(t, range) && look.of(t.parentElement)[k] !== value;
    // Whether text from `node` on (its siblings after it, and what they hold) up to `end`
    // differs, as far as the elements that set the look do not tell: an element with the
    // look holds it for all its text but what a setter inside it changes, and the setters
    // are read below. Only elements with another look are entered. Null once `end` is passed.
    const differsFrom = (node) => {
        const stop = node.parentNode;
        for (let n = node; n;) {
            let enter = false;
            if (n.nodeType === Node.TEXT_NODE) {
                if (differs(n))
                    return true;
                if (n === end)
                    return null;
            } else if (n.nodeType === Node.ELEMENT_NODE) {
                enter = look.of(n)[k] !== value;
                if (!enter && n.contains(end))
                    return null;
            }
            if (enter && n.firstChild) {
                n = n.firstChild;
                continue;
            }
            while (!n.nextSibling) {
                n = n.parentNode;
                if (!n || n === stop)
                    return false;
            }
            n = n.nextSibling;
        }
        return false;
    };
    // An element around `from` with another look gives it to its text after `from` that no
    // element below sets otherwise: that text is read, up to the first that differs.
    for (let child = from, e = from.parentElement; e; child = e, e = e.parentElement) {
        if (look.of(e)[k] !== value && child.nextSibling) {
            const found = differsFrom(child.nextSibling);
            if (found)
                return false;
            if (found === null)
                break;
        }
        if (e === top)
            break;
    }
    const setters = look.settersIn(top, keys);
    if (!setters)
        return null;
    const selector = LOOK_SETTERS[k] + ', ' + look.anySetter;
    // The setters come in document order, so the ones after `from` and not after `end` are
    // one stretch of them, found by halving: ordering two nodes costs time in proportion to
    // the siblings between them, and asking it of every setter made a large page quadratic.
    const last = look.settersAfter(setters, end);
    for (let i = look.settersAfter(setters, from); i < last; ++i) {
        const el = setters[i];
        if (!el.matches(selector))
            continue;
        // Inside foreign content (SVG, MathML) any element may set a look by its attributes.
        if (look.of(el)[k] === value && el.namespaceURI === HTML_NAMESPACE)
            continue;
        const texts = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
        for (let t = texts.nextNode(); t; t = t === end ? null : texts.nextNode())
            if (differs(t))
                return false;
    }
    return true;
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
    const status = (k) => a.statuses[k];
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
