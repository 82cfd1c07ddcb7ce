// Page-level operations: serialization, the caret measured in characters, elements by their
// handles, and insertion of HTML at the selection.

function allElements() { return document.getElementsByTagName('*'); }

// Places in document order, read once and kept while the page stays as it was: the caret's
// offset, a text position or an element's source index is then a lookup, however long the
// page. Any change the history sees (a step, an undo, a redo, a change not yet in a step)
// makes them read afresh when next asked.
const pageIndex = {
    key: null,
    textIndex: null,
    textAsked: false,
    elementIndex: null,

    fresh() {
        const h = editor.history;
        h.collect(h.observer.takeRecords());
        const key = [h.version, h.pending.length, h.pending[h.pending.length - 1], document.body];
        if (!this.key || key.some((v, i) => v !== this.key[i])) {
            this.key = key;
            this.textIndex = null;
            this.textAsked = false;
            this.elementIndex = null;
        }
    },

    // The body's text nodes, each with the count of characters up to its end; null the first
    // time it is asked after a change: one question is answered by a walk as cheap as making
    // the index, which pays only from the second question on.
    texts() {
        this.fresh();
        if (!this.textIndex) {
            if (!this.textAsked) {
                this.textAsked = true;
                return null;
            }
            const nodes = [];
            const ends = [];
            const places = new Map();
            let total = 0;
            if (document.body) {
                const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
                for (let n = walker.nextNode(); n; n = walker.nextNode()) {
                    places.set(n, nodes.length);
                    nodes.push(n);
                    total += n.length;
                    ends.push(total);
                }
            }
            this.textIndex = { nodes, ends, places, total };
        }
        return this.textIndex;
    },

    elements() {
        this.fresh();
        if (!this.elementIndex) {
            const all = allElements();
            this.elementIndex = new Map();
            for (let i = 0; i < all.length; ++i)
                this.elementIndex.set(all[i], i);
        }
        return this.elementIndex;
    },
};

function sourceIndexOf(el) {
    const index = pageIndex.elements().get(el);
    return index === undefined ? -1 : index;
}

// The elements handed to the editor, by number. Nothing is written into the page for them:
// the numbers live on this layer's own script objects for the elements, which neither the
// markup nor the page's world ever sees, so a number keeps its element through every edit
// that keeps the element itself, undo and redo included (the history puts back the very same
// nodes).
const handles = {
    next: 1,
    elements: new Map(), // number -> WeakRef to the element
    // The property that holds an element's number; a new page takes a new one.
    key: Symbol('handle'),
    forgotten: new FinalizationRegistry((number) => handles.elements.delete(number)),
    // The page's tag names, each once, and the property that holds an element's place among
    // them: an element keeps its name for life, so a tree reads it only the first time.
    tags: [],
    tagPlaces: new Map(),
    tagKey: Symbol('tag'),

    // The editor numbers every page's handles apart from those of all other pages.
    start(first) {
        this.next = first;
        this.elements.clear();
        this.key = Symbol('handle');
        this.tags = [];
        this.tagPlaces = new Map();
        this.tagKey = Symbol('tag');
    },

    // The place of the element's tag name (tagName) in `tags`.
    tagOf(el) {
        let place = el[this.tagKey];
        if (place === undefined) {
            const tag = el.tagName;
            place = this.tagPlaces.get(tag);
            if (place === undefined) {
                place = this.tags.length;
                this.tags.push(tag);
                this.tagPlaces.set(tag, place);
            }
            el[this.tagKey] = place;
        }
        return place;
    },

    // A number for the element, without making the element reachable by it yet: reading a
    // whole page's elements for a tree costs a property each (cheaper to look up than a map
    // entry), and few are ever asked for.
    numberOf(el) {
        let number = el[this.key];
        if (number === undefined) {
            number = this.next++;
            el[this.key] = number;
        }
        return number;
    },

    of(el) {
        const number = this.numberOf(el);
        if (!this.elements.has(number)) {
            this.elements.set(number, new WeakRef(el));
            this.forgotten.register(el, number);
        }
        return number;
    },

    element(number) {
        const ref = this.elements.get(number);
        const el = (ref && ref.deref()) || this.find(number);
        if (!el || !el.isConnected)
            throw new Error('element ' + number + ' is not in the page');
        return el;
    },

    // The element in the page that was given the number without being made reachable by it.
    find(number) {
        if (!document.documentElement)
            return null;
        const walker = document.createTreeWalker(document.documentElement, NodeFilter.SHOW_ELEMENT);
        for (let el = walker.currentNode; el; el = walker.nextNode()) {
            if (el[this.key] === number) {
                this.of(el);
                return el;
            }
        }
        return null;
    },
};

function describeElement(el, index) {
    return {
        handle: handles.of(el),
        sourceIndex: index === undefined ? sourceIndexOf(el) : index,
        tagName: el.tagName,
        attributes: Array.from(el.attributes, (a) => ({ name: a.name, value: a.value })),
    };
}

// Names and values, one after the other, as text: no attribute node is made for each.
function attributePairs(el, into = []) {
    if (!el.hasAttributes())
        return into;
    const names = el.getAttributeNames();
    for (let i = 0; i < names.length; ++i) {
        let value = el.getAttribute(names[i]);
        // A name in capitals on an HTML element (set through a namespace) is looked up in
        // small letters and not found; its node has the value.
        if (value === null)
            value = el.attributes[i].value;
        into.push(names[i], value);
    }
    return into;
}

// Whole numbers (0 or more) written as text, for tens of thousands of them at once: each in
// base 32, the most significant digit first, its last digit from one run of characters and
// the others from another, so that a reader sees where a number ends. The characters are
// plain ASCII that JSON carries as they are. ElementOutline.cpp reads them.
class NumberWriter {
    constructor() {
        this.buffer = new Uint8Array(1 << 15);
        this.length = 0;
        this.parts = [];
    }

    put(value) {
        if (this.length + 12 > this.buffer.length)
            this.flush();
        if (value < 32) {
            this.buffer[this.length++] = NumberWriter.last + value;
            return;
        }
        let unit = 32;
        while (value >= unit * 32)
            unit *= 32;
        // Powers of two divide a double exactly, however large the number.
        for (; unit >= 32; unit /= 32)
            this.buffer[this.length++] = NumberWriter.more + Math.floor(value / unit) % 32;
        this.buffer[this.length++] = NumberWriter.last + value % 32;
    }

    // Three at once: mostly each below 32, one character each.
    put3(a, b, c) {
        const length = this.length;
        if (a < 32 && b < 32 && c < 32 && length + 3 <= this.buffer.length) {
            this.buffer[length] = NumberWriter.last + a;
            this.buffer[length + 1] = NumberWriter.last + b;
            this.buffer[length + 2] = NumberWriter.last + c;
            this.length = length + 3;
        } else {
            this.put(a);
            this.put(b);
            this.put(c);
        }
    }

    // A number that may be below 0 as one that may not: n as 2n, -n as 2n - 1.
    static unsigned(value) {
        return value >= 0 ? 2 * value : -2 * value - 1;
    }

    flush() {
        if (this.length)
            this.parts.push(NumberWriter.decoder.decode(this.buffer.subarray(0, this.length)));
        this.length = 0;
    }

    text() {
        this.flush();
        return this.parts.join('');
    }
}
NumberWriter.more = 0x23; // '#' to 'B'
NumberWriter.last = 0x5d; // ']' to '|'
NumberWriter.decoder = new TextDecoder('latin1');

// The elements under each root, for a tree of them, in document order and compactly, since a
// page may hold tens of thousands: tag names once in `names` (the page's, handles.tags), and
// per element `stride` numbers in `nodes` (NumberWriter): its handle less the one before it
// (handles handed out in document order differ by one), 1 more than its name's place in
// `names`, its number of child elements and, with attributes, its number of attributes, whose
// names and values follow one another in `attributes`. The children follow their parent, so
// the counts give the shape. A root that is null (no longer in the page) has handle 0 and
// name 0.
function outlineOf(roots, withAttributes) {
    const nodes = new NumberWriter();
    const attributes = [];
    let last = 0;
    for (const root of roots) {
        if (!root) {
            nodes.put3(NumberWriter.unsigned(-last), 0, 0);
            if (withAttributes)
                nodes.put(0);
            last = 0;
            continue;
        }
        // Each element before its children, without recursion: a page may nest deeper than
        // the script stack goes.
        const walker = document.createTreeWalker(root, NodeFilter.SHOW_ELEMENT);
        for (let el = root; el; el = walker.nextNode()) {
            const handle = handles.numberOf(el);
            nodes.put3(NumberWriter.unsigned(handle - last), handles.tagOf(el) + 1, el.childElementCount);
            last = handle;
            if (withAttributes) {
                const before = attributes.length;
                attributePairs(el, attributes);
                nodes.put((attributes.length - before) / 2);
            }
        }
    }
    return { version: editor.history.elements.version, stride: withAttributes ? 4 : 3,
        names: handles.tags, nodes: nodes.text(), attributes };
}

// The outline of the elements with these handles, or of the whole page when none are given;
// the whole page's starts the watch on its elements (ElementWatch) afresh.
function elementOutline(numbers, withAttributes) {
    if (numbers) {
        return outlineOf(numbers.map((number) => {
            try { return handles.element(number); } catch (e) { return null; }
        }), withAttributes);
    }
    editor.history.collect(editor.history.observer.takeRecords());
    editor.history.elements.restart(withAttributes);
    return outlineOf(document.documentElement ? [document.documentElement] : [], withAttributes);
}

function doctypeText(dt) {
    let text = '<!DOCTYPE ' + dt.name;
    if (dt.publicId)
        text += ' PUBLIC "' + dt.publicId + '"';
    if (dt.systemId)
        text += (dt.publicId ? ' "' : ' SYSTEM "') + dt.systemId + '"';
    return text + '>';
}

// The whole page as text: doctype, comments and processing nodes around the root element,
// and the root element with its head and body. Everything that saves a page goes through here.
function serializeDocument() {
    const parts = [];
    for (const n of document.childNodes) {
        switch (n.nodeType) {
        case Node.DOCUMENT_TYPE_NODE: parts.push(doctypeText(n)); break;
        case Node.COMMENT_NODE: parts.push('<!--' + n.data + '-->'); break;
        case Node.PROCESSING_INSTRUCTION_NODE: parts.push('<?' + n.target + ' ' + n.data + '>'); break;
        case Node.ELEMENT_NODE: parts.push(ChangeTracker.markupOf(n)); break;
        }
    }
    return parts.join('\n');
}

function elementTree() {
    const all = allElements();
    const index = new Map();
    for (let i = 0; i < all.length; ++i)
        index.set(all[i], i);
    const build = (el) => {
        const node = describeElement(el, index.get(el));
        node.children = Array.from(el.children, build);
        return node;
    };
    return document.documentElement ? build(document.documentElement) : {};
}

function caretOffset() {
    if (editor.control || !document.body)
        return 0;
    const range = selectionRange();
    if (!insideBody(range))
        return 0;
    // The characters of the body's text nodes before the selection's start.
    const index = pageIndex.texts();
    const container = range.startContainer;
    if (!index) {
        const next = container.nodeType === Node.TEXT_NODE ? container : textAfter(container, range.startOffset);
        const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        let count = 0;
        for (let n = walker.nextNode(); n && n !== next; n = walker.nextNode())
            count += n.length;
        return container.nodeType === Node.TEXT_NODE ? count + range.startOffset : count;
    }
    if (container.nodeType === Node.TEXT_NODE) {
        const place = index.places.get(container);
        if (place !== undefined)
            return index.ends[place] - container.length + range.startOffset;
    }
    const next = container.nodeType === Node.TEXT_NODE ? null : textAfter(container, range.startOffset);
    const place = next ? index.places.get(next) : undefined;
    return place === undefined ? index.total : index.ends[place] - next.length;
}

// The text position `offset` characters after the body start, counted as caretOffset counts:
// in the first text node that reaches that far.
function positionAtOffset(offset, index = pageIndex.texts()) {
    if (!index) {
        const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
        let remaining = Math.max(0, offset);
        let last = null;
        for (let n = walker.nextNode(); n; n = walker.nextNode()) {
            if (remaining <= n.length)
                return { node: n, offset: remaining };
            remaining -= n.length;
            last = n;
        }
        return last ? { node: last, offset: last.length } : { node: document.body, offset: 0 };
    }
    const { nodes, ends } = index;
    if (!nodes.length)
        return { node: document.body, offset: 0 };
    const wanted = Math.max(0, offset);
    let low = 0, high = nodes.length;
    while (low < high) {
        const middle = (low + high) >> 1;
        if (ends[middle] < wanted)
            low = middle + 1;
        else
            high = middle;
    }
    if (low === nodes.length)
        return { node: nodes[low - 1], offset: nodes[low - 1].length };
    return { node: nodes[low], offset: wanted - (ends[low] - nodes[low].length) };
}

function selectSentenceAt(offset) {
    const sel = document.getSelection();
    const pos = positionAtOffset(offset);
    editor.setControl(null);
    sel.collapse(pos.node, pos.offset);
    sel.modify('extend', 'forward', 'sentence');
    return true;
}

function selectText(start, end) {
    // One question to the index for both ends.
    const index = pageIndex.texts();
    const from = positionAtOffset(start, index);
    const to = positionAtOffset(Math.max(start, end), index);
    editor.setControl(null);
    const range = document.createRange();
    range.setStart(from.node, from.offset);
    range.setEnd(to.node, to.offset);
    const sel = document.getSelection();
    sel.removeAllRanges();
    sel.addRange(range);
    return true;
}

// An element's markup cut after about `limit` characters (and "..." then), without writing
// out the rest: only the nodes on the way to the cut are visited.
function boundedOuterHtml(node, limit) {
    if (node.nodeType !== Node.ELEMENT_NODE) {
        const text = ChangeTracker.fresh(node);
        return text.length > limit ? text.slice(0, limit) + '...' : text;
    }
    const shallow = node.cloneNode(false).outerHTML;
    const close = '</' + node.localName + '>';
    const open = shallow.endsWith(close) ? shallow.slice(0, shallow.length - close.length) : shallow;
    if (open === shallow)
        return shallow;
    let html = open;
    for (let child = node.firstChild; child; child = child.nextSibling) {
        if (html.length >= limit)
            return html + '...';
        html += boundedOuterHtml(child, limit - html.length);
        if (html.endsWith('...'))
            return html;
    }
    return html + close;
}

function caretElementHtml(limit) {
    let el = editor.control;
    if (!el) {
        const range = selectionRange();
        el = range ? elementOf(range.startContainer) : null;
    }
    if (!el)
        return '';
    return limit > 0 ? boundedOuterHtml(el, limit) : el.outerHTML;
}

// The selected control, or the element around the selection; with `atStart`, the element
// around the selection's start.
function elementAtSelection(atStart) {
    if (editor.control)
        return describeElement(editor.control);
    const range = selectionRange();
    if (!range)
        return null;
    if (atStart) {
        const start = elementOf(range.startContainer);
        return start ? describeElement(start) : null;
    }
    let el = elementOf(range.commonAncestorContainer);
    // A selection of exactly one element's content means that element.
    if (!range.collapsed && range.startContainer === range.endContainer &&
        range.startContainer.nodeType === Node.ELEMENT_NODE && range.endOffset - range.startOffset === 1) {
        const only = range.startContainer.childNodes[range.startOffset];
        if (only.nodeType === Node.ELEMENT_NODE)
            el = only;
    }
    return el ? describeElement(el) : null;
}

// Places a range inside the body when the selection is elsewhere (or nowhere); an end inside
// a comment's text goes after the comment, as nothing can be put in there.
function editableRange() {
    let range = selectionRange();
    if (!insideBody(range)) {
        range = document.createRange();
        range.selectNodeContents(document.body);
        range.collapse(false);
        return range;
    }
    const inComment = (node) => node.nodeType === Node.COMMENT_NODE;
    if (inComment(range.startContainer) || inComment(range.endContainer)) {
        range = range.cloneRange();
        if (inComment(range.endContainer))
            range.setEndAfter(range.endContainer);
        if (inComment(range.startContainer))
            range.setStartAfter(range.startContainer);
    }
    return range;
}

function insertFragment(range, fragment) {
    const last = fragment.lastChild;
    range.deleteContents();
    range.insertNode(fragment);
    const sel = document.getSelection();
    if (last && last.parentNode) {
        const after = document.createRange();
        after.setStartAfter(last);
        after.collapse(true);
        sel.removeAllRanges();
        sel.addRange(after);
    }
}

function pasteHtml(html) {
    if (editor.control || editor.options.browseMode)
        return false;
    const range = editableRange();
    insertContent(range, range.createContextualFragment(html));
    return true;
}

function selectElement(el) {
    editor.setControl(null);
    // A control or a frame would take the keyboard: a field the keys typed next, a frame
    // into its own document.
    if (typeof el.focus === 'function' && !CONTROL_TAGS.has(el.tagName) && !FRAME_TAGS.has(el.tagName))
        el.focus();
    el.scrollIntoView();
    const range = document.createRange();
    range.selectNodeContents(el);
    const sel = document.getSelection();
    sel.removeAllRanges();
    sel.addRange(range);
    // SVG and MathML elements have no click() of their own.
    if (typeof el.click === 'function')
        el.click();
    else
        el.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, view: window }));
    return true;
}

// The page's own description in its head: title, the three named meta elements, and the
// character set it declares.
const PAGE_META_NAMES = ['description', 'keywords', 'author'];

function metaNamed(name) {
    if (!document.head)
        return null;
    return Array.from(document.head.querySelectorAll('meta[name]'))
        .find((m) => m.getAttribute('name').trim().toLowerCase() === name) || null;
}

function charsetMeta() {
    if (!document.head)
        return null;
    return document.head.querySelector('meta[charset]') || Array.from(document.head.querySelectorAll('meta[http-equiv]'))
        .find((m) => m.getAttribute('http-equiv').trim().toLowerCase() === 'content-type') || null;
}

function declaredCharset() {
    const meta = charsetMeta();
    if (!meta)
        return '';
    if (meta.hasAttribute('charset'))
        return meta.getAttribute('charset');
    const m = /charset\s*=\s*([^;\s]+)/i.exec(meta.getAttribute('content') || '');
    return m ? m[1] : '';
}

function pageProperties() {
    const title = document.head ? document.head.querySelector('title') : null;
    const root = document.documentElement;
    const props = { title: title ? title.textContent : '', charset: declaredCharset(),
        lang: root ? root.getAttribute('lang') || '' : '' };
    for (const name of PAGE_META_NAMES) {
        const meta = metaNamed(name);
        props[name] = meta ? meta.getAttribute('content') || '' : '';
    }
    return props;
}

// A new element of the head goes on a line of its own at the head's end.
function addToHead(el) {
    let head = document.head;
    if (!head) {
        head = document.createElement('head');
        document.documentElement.insertBefore(head, document.documentElement.firstChild);
    }
    const last = head.lastChild;
    if (last && ChangeTracker.isText(last) && !last.data.trim())
        head.insertBefore(el, last);
    else
        head.appendChild(el);
    layOut([el]);
    return el;
}

// Writes only what differs, so an unchanged head keeps its bytes.
function setPageProperties(props) {
    if (editor.options.browseMode)
        return false;
    if (typeof props.title === 'string') {
        const title = document.head ? document.head.querySelector('title') : null;
        if (title && title.textContent !== props.title)
            title.textContent = props.title;
        else if (!title && props.title)
            addToHead(document.createElement('title')).textContent = props.title;
    }
    for (const name of PAGE_META_NAMES) {
        if (typeof props[name] !== 'string')
            continue;
        const meta = metaNamed(name);
        if (!props[name]) {
            if (meta)
                meta.remove();
        } else if (!meta) {
            const made = document.createElement('meta');
            made.setAttribute('name', name);
            made.setAttribute('content', props[name]);
            addToHead(made);
        } else if (meta.getAttribute('content') !== props[name]) {
            meta.setAttribute('content', props[name]);
        }
    }
    if (typeof props.charset === 'string' && props.charset !== declaredCharset()) {
        const meta = charsetMeta();
        if (meta && meta.hasAttribute('charset')) {
            meta.setAttribute('charset', props.charset);
        } else if (meta) {
            const content = meta.getAttribute('content') || '';
            meta.setAttribute('content', /charset\s*=/i.test(content)
                ? content.replace(/charset\s*=\s*[^;\s]*/i, 'charset=' + props.charset)
                : content.replace(/;?\s*$/, '; charset=' + props.charset));
        } else if (props.charset) {
            const made = document.createElement('meta');
            made.setAttribute('charset', props.charset);
            addToHead(made);
        }
    }
    return true;
}
