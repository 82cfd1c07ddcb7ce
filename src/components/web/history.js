// One undo history per page, built from DOM mutation records, so that every change is
// covered in order: typing, commands, pastes and attribute writes from outside alike.
// Undo plays the records of a step backwards; redo plays them forwards again.

// Text changes are kept as edits: where the text changed, what was there and what came in.
// A whole copy of the node's old text per keystroke would make typing into a long text cost
// the length of that text in memory with every key.
function textEdit(target, before, after) {
    const shorter = Math.min(before.length, after.length);
    let start = 0;
    while (start < shorter && before.charCodeAt(start) === after.charCodeAt(start))
        ++start;
    let end = 0;
    while (end < shorter - start &&
           before.charCodeAt(before.length - 1 - end) === after.charCodeAt(after.length - 1 - end))
        ++end;
    return {
        type: 'characterData', target, start,
        removed: before.slice(start, before.length - end),
        inserted: after.slice(start, after.length - end),
    };
}

// A record as kept: the mutation record's own fields, with text changes as edits. `after` is
// the target's text once this change was made.
function copyRecord(r, after) {
    if (r.type === 'characterData')
        return textEdit(r.target, r.oldValue === null ? '' : r.oldValue, after);
    return {
        type: r.type,
        target: r.target,
        attributeName: r.attributeName,
        attributeNamespace: r.attributeNamespace,
        oldValue: r.oldValue,
        newValue: null,
        addedNodes: Array.from(r.addedNodes),
        removedNodes: Array.from(r.removedNodes),
        previousSibling: r.previousSibling,
        nextSibling: r.nextSibling,
    };
}

// About what a kept record holds alive beyond the page itself, in bytes: the texts it keeps
// and the nodes it took out of the page.
function recordBytes(r) {
    const base = 64;
    switch (r.type) {
    case 'characterData':
        return base + 2 * (r.removed.length + r.inserted.length);
    case 'attributes':
        return base + 2 * (r.oldValue ? r.oldValue.length : 0);
    default: {
        let bytes = base;
        // A node moved elsewhere in the page is held by the page, not by the history.
        for (const node of r.removedNodes)
            if (!node.isConnected)
                bytes += 128 + 2 * (node.textContent ? node.textContent.length : 0);
        return bytes;
    }
    }
}

// Adds a record to a list of them; text typed on at the end of the text just typed joins that
// edit, so a word typed key by key is one edit.
function appendRecord(list, r) {
    const last = list[list.length - 1];
    if (r.type === 'characterData' && last && last.type === 'characterData' && last.target === r.target &&
        r.removed === '' && r.start === last.start + last.inserted.length) {
        last.inserted += r.inserted;
        return;
    }
    list.push(r);
}

// Puts `nodes` into `parent` between `previous` and `next`, as far as they are still there.
function insertNodes(parent, nodes, previous, next) {
    let ref = null;
    if (next && next.parentNode === parent)
        ref = next;
    else if (previous && previous.parentNode === parent)
        ref = previous.nextSibling;
    if (nodes.length === 1) {
        parent.insertBefore(nodes[0], ref);
        return;
    }
    // Many nodes go in as one fragment: one insertion for the page to take in, not one each.
    // (Taken back out of the page, they go in faster this way than by a call with all of them.)
    const fragment = document.createDocumentFragment();
    for (const node of nodes)
        fragment.appendChild(node);
    parent.insertBefore(fragment, ref);
}

// Puts `nodes` into `parent` before `ref` (at the end when null), from wherever they are, with
// one call of the engine's for many nodes rather than one call per node.
function putBefore(parent, nodes, ref) {
    const most = 8192; // arguments a call takes at the most, with room to spare
    for (let i = 0; i < nodes.length; i += most) {
        const part = nodes.length <= most ? nodes : nodes.slice(i, i + most);
        if (ref)
            ref.before(...part);
        else
            parent.append(...part);
    }
}

function removeNodes(parent, nodes) {
    for (const node of nodes)
        if (node.parentNode === parent)
            parent.removeChild(node);
}

function readAttribute(record) {
    const el = record.target;
    return record.attributeNamespace
        ? el.getAttributeNS(record.attributeNamespace, record.attributeName)
        : el.getAttribute(record.attributeName);
}

// Sets an attribute whatever its name. The parser takes names that setAttribute refuses
// ("a<" in `<p a<="1">`): such an attribute that is there takes the value in place, and one
// that is not comes from parsing an element that has it, its name going in as markup.
function setAnyAttribute(el, name, value) {
    const there = el.getAttributeNode(name);
    if (there) {
        there.value = value;
        return;
    }
    try {
        el.setAttribute(name, value);
    } catch (e) {
        const holder = document.createElement('template');
        holder.innerHTML = '<i ' + name + '></i>';
        const made = holder.content.firstChild && holder.content.firstChild.attributes[0];
        if (!made || made.name !== name.toLowerCase())
            throw e;
        const attr = made.cloneNode();
        attr.value = value;
        el.setAttributeNode(attr);
    }
}

function writeAttribute(record, value) {
    const el = record.target;
    const ns = record.attributeNamespace;
    if (value === null) {
        if (ns)
            el.removeAttributeNS(ns, record.attributeName);
        else
            el.removeAttribute(record.attributeName);
    } else if (ns) {
        el.setAttributeNS(ns, record.attributeName, value);
    } else {
        setAnyAttribute(el, record.attributeName, value);
    }
}

// Where the nodes about to go into `parent` are held out of the page, if anywhere. Nodes
// filled into a piece while it was out of the page (a copy a range's extraction makes for an
// element it cuts, say) were moved without a record, as no observer sees there; when undo
// takes such a node back into the page, the redo that takes it out again must put it back into
// that piece, or the piece comes back into the page without it. And the same for the undo
// after a redo.
function heldOutside(parent, nodes) {
    let held = null;
    for (const node of nodes) {
        const holder = node.parentNode;
        if (holder && holder !== parent && !holder.isConnected) {
            held = held || [];
            held.push({ node, holder, next: node.nextSibling });
        }
    }
    return held;
}

// Puts nodes just taken out of the page back where heldOutside found them, last first, so
// that each one's next sibling is in its place again before the one before it goes in. The
// holder's children changed: if it is of the markup and comes back into the page, a save
// writes them afresh.
function putBackOutside(held, changes) {
    if (!held)
        return;
    for (let i = held.length - 1; i >= 0; --i) {
        const { node, holder, next } = held[i];
        if (node.parentNode || holder.isConnected)
            continue;
        const r = holder.nodeType === Node.ELEMENT_NODE ? { type: 'childList', target: holder } : null;
        if (r)
            changes.before(r);
        holder.insertBefore(node, next && next.parentNode === holder ? next : null);
        if (r)
            changes.note(r);
    }
}

// Writes the attribute a record is about, and only that one. An input whose type goes from a
// text kind to a button kind (radio, checkbox...) writes what was typed into it to its value
// attribute: done by undo or redo, where no record is made, that change would stay and the
// page come back other than it was.
function writeRecordedAttribute(r, value) {
    const el = r.target;
    const input = el.localName === 'input' && !r.attributeNamespace && r.attributeName === 'type';
    const valueBefore = input ? el.getAttribute('value') : null;
    writeAttribute(r, value);
    if (input && el.getAttribute('value') !== valueBefore) {
        if (valueBefore === null)
            el.removeAttribute('value');
        else
            el.setAttribute('value', valueBefore);
    }
}

// The names of the attributes of `el`, in the order its start tag has them.
function attributeNames(el) {
    return Array.from(el.attributes, (a) => a.name);
}

// The names of the attributes of `el` that come after `name`.
function attributesAfter(el, name) {
    const names = attributeNames(el);
    const at = names.indexOf(name);
    return at < 0 ? [] : names.slice(at + 1);
}

// Moves the attributes named, as far as `el` has them, behind all its others in that order:
// an attribute put back by setAttribute goes last, and those that stood after it before it
// was taken out must follow it again.
function putBehind(el, names) {
    for (const name of names) {
        const node = el.getAttributeNode(name);
        if (node) {
            el.removeAttributeNode(node);
            el.setAttributeNode(node);
        }
    }
}

// What each change of a batch of records left: the next change's old value of the same text
// or attribute, or for its last change in the batch its value now (null: no attribute).
function valuesLeft(records) {
    const left = new Array(records.length);
    const texts = new Map();
    const attributes = new Map();
    for (let i = records.length - 1; i >= 0; --i) {
        const r = records[i];
        if (r.type === 'characterData') {
            left[i] = texts.has(r.target) ? texts.get(r.target) : r.target.data;
            texts.set(r.target, r.oldValue === null ? '' : r.oldValue);
        } else if (r.type === 'attributes' && !r.attributeNamespace) {
            let values = attributes.get(r.target);
            if (!values)
                attributes.set(r.target, (values = new Map()));
            const name = r.attributeName;
            left[i] = values.has(name) ? values.get(name) : r.target.getAttribute(name);
            values.set(name, r.oldValue);
        }
    }
    return left;
}

function revertRecord(r, changes) {
    switch (r.type) {
    case 'characterData':
        r.target.replaceData(r.start, r.inserted.length, r.removed);
        break;
    case 'attributes':
        r.newValue = readAttribute(r);
        writeRecordedAttribute(r, r.oldValue);
        if (r.followers && r.newValue === null)
            putBehind(r.target, r.followers);
        break;
    case 'childList':
        removeNodes(r.target, r.addedNodes);
        putBackOutside(r.addedHeld, changes);
        r.removedHeld = heldOutside(r.target, r.removedNodes);
        insertNodes(r.target, r.removedNodes, r.previousSibling, r.nextSibling);
        break;
    }
}

function replayRecord(r, changes) {
    switch (r.type) {
    case 'characterData':
        r.target.replaceData(r.start, r.removed.length, r.inserted);
        break;
    case 'attributes':
        writeRecordedAttribute(r, r.newValue);
        break;
    case 'childList':
        removeNodes(r.target, r.removedNodes);
        putBackOutside(r.removedHeld, changes);
        r.addedHeld = heldOutside(r.target, r.addedNodes);
        insertNodes(r.target, r.addedNodes, r.previousSibling, r.nextSibling);
        break;
    }
}

// Where the attributes of elements stood before changes that may take some of them out. A
// mutation record does not say where a removed attribute was, and undo puts one back last with
// setAttribute: the start tag would then be written with its attributes in another order than
// the markup had them. The order kept for an element holds until the next batch of records is
// collected, which it precedes; a removal among them learns from it which attributes followed
// the one removed (its `followers`).
class AttributePlaces {
    constructor() {
        this.orders = new Map();
    }

    holds(el) {
        return this.orders.has(el);
    }

    keep(el) {
        if (el.attributes.length > 1 && !this.orders.has(el))
            this.orders.set(el, attributeNames(el));
    }

    // Keeps the order of every element in and around `range`, before a command of the
    // engine's, which works on whole elements around the selection. (Asking each element
    // whether the range touches it would cost more than keeping a few it does not.)
    keepAround(range) {
        for (let e = elementOf(range.commonAncestorContainer); e; e = e.parentElement)
            this.keep(e);
        const root = range.commonAncestorContainer;
        if (range.collapsed || root.nodeType !== Node.ELEMENT_NODE)
            return;
        const walker = document.createTreeWalker(root, NodeFilter.SHOW_ELEMENT);
        for (let e = walker.nextNode(); e; e = walker.nextNode())
            this.keep(e);
    }

    // Gives each removal among `records` whose element's order is kept the names that followed
    // the removed attribute; `kept` are the records as the history keeps them, `left` what
    // each change left (valuesLeft).
    place(records, kept, left) {
        if (!this.orders.size)
            return;
        const orders = new Map();
        for (let i = 0; i < records.length; ++i) {
            const r = records[i];
            if (r.type !== 'attributes' || r.attributeNamespace || !this.orders.has(r.target))
                continue;
            let order = orders.get(r.target);
            if (!order)
                orders.set(r.target, (order = this.orders.get(r.target).slice()));
            const at = order.indexOf(r.attributeName);
            if (r.oldValue === null) {
                if (at < 0)
                    order.push(r.attributeName);
            } else if (left[i] === null && at >= 0) {
                if (at + 1 < order.length)
                    kept[i].followers = order.slice(at + 1);
                order.splice(at, 1);
            }
        }
    }

    clear() {
        this.orders.clear();
    }
}

// Elements whose text the markup holds as it is, without references.
const RAW_TEXT_PARENTS = new Set(['style', 'script', 'xmp', 'iframe', 'noembed', 'noframes', 'plaintext', 'noscript']);

// Which parts of the page changed since its markup was last taken as the document's (its load
// or a save), so that a save rewrites only them and keeps every other byte as it was. Only
// the undo history's mutation records count, never marks written into the page.
class ChangeTracker {
    constructor() {
        this.children = new Set();   // nodes whose list of children changed
        this.texts = new Set();      // text and comment nodes whose data changed
        this.attributes = new Set(); // elements whose own attributes changed
        this.whole = false;
        // Where the markup had each child of a changed node: its parent and place. A node's
        // children are taken only when they first change (walking the whole page at every
        // load and save would cost as much as the load); the children of a node that never
        // changed are where the markup has them.
        this.base = new WeakMap();
        this.taken = new WeakSet();  // nodes whose children as the markup has them are in base
        this.baseDepth = 0;
        this.baseTop = null;
    }

    note(r) {
        if (r.type === 'attributes') {
            this.attributes.add(r.target);
        } else if (r.type === 'characterData') {
            this.texts.add(r.target);
            if (r.target.parentNode)
                this.children.add(r.target.parentNode);
        } else if (r.target.nodeType === Node.ELEMENT_NODE) {
            this.children.add(r.target);
        } else {
            this.whole = true;
        }
    }

    // The node a change touches the children of: their list, or the text of one of them.
    static parentOf(r) {
        return r.type === 'characterData' ? r.target.parentNode : r.type === 'childList' ? r.target : null;
    }

    // Takes the children of the node a change is about to touch, while they are as before it.
    before(r) {
        const parent = ChangeTracker.parentOf(r);
        if (parent && !this.taken.has(parent))
            this.take(parent, Array.from(parent.childNodes), null);
    }

    // Takes the children of the nodes a batch of mutation records touched for the first time.
    // The page has moved on since the batch began: a node's list as it was then comes from
    // its children now with the batch's changes to them taken back, last first, and a text's
    // data then is the old value of its first change in the batch.
    beforeBatch(records) {
        let lists = null;
        for (const r of records) {
            const parent = ChangeTracker.parentOf(r);
            if (!parent || this.taken.has(parent) || (lists && lists.has(parent)))
                continue;
            lists = lists || new Map();
            lists.set(parent, null);
        }
        if (!lists)
            return;
        const data = new Map();
        for (const r of records)
            if (r.type === 'characterData' && !data.has(r.target))
                data.set(r.target, r.oldValue === null ? '' : r.oldValue);
        for (const parent of lists.keys())
            lists.set(parent, Array.from(parent.childNodes));
        for (let i = records.length - 1; i >= 0; --i) {
            const r = records[i];
            const list = r.type === 'childList' && lists.get(r.target);
            if (!list)
                continue;
            if (r.addedNodes.length) {
                const added = new Set(r.addedNodes);
                let w = 0;
                for (const n of list)
                    if (!added.has(n))
                        list[w++] = n;
                list.length = w;
            }
            if (r.removedNodes.length) {
                let at = r.previousSibling ? list.indexOf(r.previousSibling) + 1 : 0;
                if (at === 0 && r.previousSibling)
                    at = r.nextSibling ? Math.max(0, list.indexOf(r.nextSibling)) : list.length;
                const removed = Array.from(r.removedNodes);
                lists.set(r.target, at === list.length ? list.concat(removed)
                    : list.slice(0, at).concat(removed, list.slice(at)));
            }
        }
        for (const [parent, list] of lists)
            this.take(parent, list, data);
    }

    // Places as a parser reading the markup counts them: empty text is nothing, and text next
    // to text is one node (editing leaves both behind).
    take(parent, list, data) {
        this.taken.add(parent);
        let index = 0;
        let afterText = false;
        for (const n of list) {
            const text = ChangeTracker.isText(n);
            if (text && (data && data.has(n) ? data.get(n) : n.data) === '')
                continue;
            const run = text && afterText;
            this.base.set(n, { parent, index: run ? index - 1 : index++, run });
            afterText = text;
        }
    }

    // Whether a node was in the page when its markup was taken (wherever it is now).
    original(node) {
        for (let n = node; n;) {
            if (n === document.documentElement)
                return true;
            const was = this.base.get(n);
            if (was)
                n = was.parent;
            else if (n.parentNode && !this.taken.has(n.parentNode))
                n = n.parentNode;
            else
                return false;
        }
        return false;
    }

    reset(history) {
        // Changes still on their way were made before the markup was taken.
        history.collect(history.observer.takeRecords());
        this.children.clear();
        this.texts.clear();
        this.attributes.clear();
        this.whole = false;
        this.base = new WeakMap();
        this.taken = new WeakSet();
        this.baseDepth = history.undoStack.length;
        this.baseTop = history.undoStack[history.undoStack.length - 1] || null;
    }

    // Undone back to where the markup was taken, with nothing new since.
    pristine(history) {
        return !history.pending.length && history.undoStack.length === this.baseDepth &&
            (history.undoStack[history.undoStack.length - 1] || null) === this.baseTop;
    }

    // `places` keeps the element-child indices of the parents asked about more than once,
    // each parent's children counted once: finding each place by searching its parent's
    // children made an edit all over a long page cost its number of changed elements times
    // their siblings. A parent asked about the first time (`counted` holds those) is only
    // counted up to the place: for one edit in a long page, filling the map with all the
    // body's children cost more than the rest of the save.
    static path(el, places, counted) {
        const indices = [];
        const names = [];
        for (let e = el; e !== document.documentElement; e = e.parentElement) {
            if (!e || !e.parentElement)
                return null;
            const parent = e.parentElement;
            let index = places.get(e);
            if (index === undefined && !counted.has(parent)) {
                counted.add(parent);
                index = 0;
                for (let c = e.previousElementSibling; c; c = c.previousElementSibling)
                    ++index;
            } else if (index === undefined) {
                let i = 0;
                for (let c = parent.firstElementChild; c; c = c.nextElementSibling)
                    places.set(c, i++);
                index = places.get(e);
            }
            indices.push(index);
            names.push(e.localName);
        }
        indices.reverse();
        names.reverse();
        return { indices, names };
    }

    static within(node, roots) {
        for (let e = node.parentNode; e; e = e.parentNode)
            if (roots.has(e))
                return true;
        return false;
    }

    static isText(node) { return node.nodeType === Node.TEXT_NODE; }

    static emptyText(node) { return ChangeTracker.isText(node) && node.data === ''; }

    // The text node before this one in its run of text, empty ones aside; null if none.
    static previousText(node) {
        let n = node.previousSibling;
        while (n && ChangeTracker.emptyText(n))
            n = n.previousSibling;
        return n && ChangeTracker.isText(n) ? n : null;
    }

    // The markup of an element as the parser reads it back: a <pre>, <textarea> or <listing>
    // whose text starts with a line break gets the extra break the parser swallows, and a
    // carriage return stays a reference (written raw, it would be read as a line feed).
    static markupOf(el) {
        const swallows = 'pre, textarea, listing';
        const starting = (e) => e.firstChild && e.firstChild.nodeType === Node.TEXT_NODE &&
            e.firstChild.data.startsWith('\n');
        const affected = (el.matches(swallows) && starting(el)) ||
            Array.from(el.querySelectorAll(swallows)).some(starting);
        let html;
        if (affected) {
            const copy = el.cloneNode(true);
            for (const e of [copy, ...copy.querySelectorAll(swallows)])
                if (e.matches(swallows) && starting(e))
                    e.firstChild.data = '\n' + e.firstChild.data;
            html = copy.outerHTML;
        } else {
            html = el.outerHTML;
        }
        // Script and style text takes no references: left as it is there.
        const raw = el.matches('script, style') || el.querySelector('script, style');
        return !raw && html.includes('\r') ? html.replace(/\r/g, '&#13;') : html;
    }

    static fresh(node) {
        switch (node.nodeType) {
        case Node.ELEMENT_NODE:
            return ChangeTracker.markupOf(node);
        case Node.COMMENT_NODE:
            return '<!--' + node.data + '-->';
        default: {
            // Text is written as its parent writes it: raw inside the few elements whose text
            // takes no references, escaped anywhere else. (The parent's own name may be no name
            // an element can be made with: the parser takes "<x<" as one.)
            const parent = node.parentNode;
            const raw = parent && parent.nodeType === Node.ELEMENT_NODE &&
                parent.namespaceURI === 'http://www.w3.org/1999/xhtml' && RAW_TEXT_PARENTS.has(parent.localName);
            const holder = document.createElement(raw ? parent.localName : 'div');
            holder.appendChild(node.cloneNode(false));
            const html = holder.innerHTML;
            return html.includes('\r') ? html.replace(/\r/g, '&#13;') : html;
        }
        }
    }

    // The children of a changed node as pieces: {keep: index} for a child the markup has
    // unchanged at that place among its parent's children; the same with {children} and
    // {attributes} for a kept element changed inside or in its own attributes; {html} for a
    // child written afresh.
    pieces(parent, touched) {
        const pieces = [];
        // Children of a node whose children never changed are at their places in the markup.
        const taken = this.taken.has(parent);
        let index = 0;
        for (let n = parent.firstChild; n; n = n.nextSibling) {
            if (ChangeTracker.emptyText(n))
                continue;
            let was;
            if (taken) {
                was = this.base.get(n);
            } else {
                const run = !!(ChangeTracker.isText(n) && ChangeTracker.previousText(n));
                was = { parent, index: run ? index - 1 : index++, run };
            }
            // A run of text is kept only as the one node it was.
            const inRun = ChangeTracker.isText(n) && (ChangeTracker.previousText(n) ||
                (n.nextSibling && ChangeTracker.isText(n.nextSibling)) || (was && was.run));
            if (!was || was.parent !== parent || this.texts.has(n) || inRun) {
                pieces.push({ html: ChangeTracker.fresh(n) });
                continue;
            }
            // What the markup must hold at that place, for the save to check.
            const piece = { keep: was.index, name: n.nodeType === Node.ELEMENT_NODE ? n.localName : n.nodeName };
            if (ChangeTracker.isText(n))
                piece.length = n.data.length;
            if (this.attributes.has(n))
                piece.attributes = Array.from(n.attributes, (a) => [a.name, a.value]);
            if (touched.has(n) && n.nodeType === Node.ELEMENT_NODE)
                piece.children = this.pieces(n, touched);
            pieces.push(piece);
        }
        return pieces;
    }

    // {pristine} when nothing differs; {whole} when the page must be written afresh; else the
    // changed elements, each by its path of element-child indices from the root element:
    // {children: pieces} for one whose children changed, {attributes} for one whose own
    // attributes did.
    regions(history) {
        history.collect(history.observer.takeRecords());
        if (this.pristine(history))
            return { pristine: true };
        if (this.whole || this.children.has(document.documentElement) ||
            this.attributes.has(document.documentElement))
            return { whole: true };
        const roots = new Set([...this.children].filter((n) => n.isConnected));
        // The nodes with a change inside: their own tags stay, their children are looked at.
        const touched = new Set();
        for (const changed of [...roots, ...this.texts])
            for (let e = changed.nodeType === Node.ELEMENT_NODE ? changed : changed.parentNode; e; e = e.parentNode)
                touched.add(e);
        for (const changed of this.attributes)
            for (let e = changed.parentNode; e; e = e.parentNode)
                touched.add(e);
        const regions = [];
        const places = new Map();
        const counted = new Set();
        for (const el of roots) {
            if (ChangeTracker.within(el, roots))
                continue;
            const path = ChangeTracker.path(el, places, counted);
            if (!path)
                return { whole: true };
            regions.push({ ...path, children: this.pieces(el, touched) });
        }
        for (const el of this.attributes) {
            if (!el.isConnected || ChangeTracker.within(el, roots))
                continue;
            const path = ChangeTracker.path(el, places, counted);
            if (!path)
                return { whole: true };
            regions.push({ ...path, attributes: Array.from(el.attributes, (a) => [a.name, a.value]) });
        }
        return { regions };
    }
}

// Which elements gained or lost child elements, or changed their attributes, since the tools
// panel's tree last looked, so that the tree redoes only those. Text changes are no concern of
// a tree of elements. Once the tree has taken a whole outline, every state push that follows a
// change carries what changed (take()); past a limit the tree is better rebuilt than patched,
// and the sets stop growing.
class ElementWatch {
    constructor() {
        this.children = new Set();   // elements whose list of child elements changed
        this.attributes = new Set(); // elements whose attributes changed
        this.added = new Set();      // elements put into the page, the tree may not have them
        this.whole = false;
        // One more whenever something the tree shows changed; the state push carries it.
        this.version = 0;
        // Where the tree stands: the version of its last look.
        this.taken = 0;
        this.watching = false;
        this.withAttributes = false;
    }

    static elementsOf(nodes) {
        return Array.prototype.filter.call(nodes, (n) => n.nodeType === Node.ELEMENT_NODE);
    }

    // A record as it happened, or taken back when `reverted`.
    note(r, reverted) {
        let added = [];
        if (r.type === 'childList') {
            added = ElementWatch.elementsOf(reverted ? r.removedNodes : r.addedNodes);
            if (!added.length && !ElementWatch.elementsOf(reverted ? r.addedNodes : r.removedNodes).length)
                return;
        } else if (r.type !== 'attributes') {
            return;
        }
        this.version++;
        if (!this.watching || this.whole)
            return;
        if (r.type === 'attributes')
            this.attributes.add(r.target);
        else if (r.target.nodeType === Node.ELEMENT_NODE)
            this.children.add(r.target);
        else
            this.whole = true;
        for (const el of added)
            this.added.add(el);
        if (this.children.size + this.attributes.size + this.added.size > ElementWatch.limit)
            this.whole = true;
        if (this.whole)
            this.forget();
    }

    // The tree has the page as it is now (a whole outline): changes count from here.
    restart(withAttributes) {
        this.forget();
        this.whole = false;
        this.taken = this.version;
        this.watching = true;
        this.withAttributes = withAttributes;
    }

    stop() {
        this.forget();
        this.whole = false;
        this.watching = false;
    }

    // What changed since the tree's last look, when it watches and something did, and a fresh
    // start: {from, version, whole: true}, or {from, version, children: [{handle, children:
    // [handle]}], attributes: [{handle, attributes: [name, value, ...]}], outline} for the
    // elements still in the page, where `outline` (as elementOutline gives it) holds the
    // subtrees of the children that came into the page meanwhile, as the tree has none of them.
    take() {
        if (!this.watching || this.version === this.taken)
            return null;
        const answer = { from: this.taken, version: this.version };
        if (this.whole) {
            answer.whole = true;
        } else {
            answer.children = [];
            const fresh = [];
            for (const el of this.children) {
                if (!el.isConnected)
                    continue;
                const children = [];
                for (let c = el.firstElementChild; c; c = c.nextElementSibling) {
                    children.push(handles.numberOf(c));
                    if (this.added.has(c))
                        fresh.push(c);
                }
                answer.children.push({ handle: handles.numberOf(el), children });
            }
            answer.attributes = [];
            for (const el of this.attributes)
                if (el.isConnected)
                    answer.attributes.push({ handle: handles.numberOf(el), attributes: attributePairs(el) });
            answer.outline = outlineOf(fresh, this.withAttributes);
        }
        this.forget();
        this.whole = false;
        this.taken = this.version;
        return answer;
    }

    forget() {
        this.children.clear();
        this.attributes.clear();
        this.added.clear();
    }
}
ElementWatch.limit = 5000;

// Changes an operation of ours records itself as it makes them, for one that moves many nodes:
// the mutation observer gives a record per node moved, and keeping those for undo costs many
// times the change itself. The records are of the observer's kinds (one for a whole run of
// nodes moved at once), so undo, redo, the save's regions and the tools panel's tree take them
// as they take the observer's. Every change the operation makes to the page must go through
// here: the observer does not see them (EditHistory.recording).
class ChangeRecorder {
    constructor(history) {
        this.history = history;
    }

    static childList(parent, added, removed) {
        return {
            type: 'childList', target: parent, attributeName: null, attributeNamespace: null,
            oldValue: null, newValue: null, addedNodes: added, removedNodes: removed,
            previousSibling: null, nextSibling: null,
        };
    }

    // Puts `nodes`, out of the page, into `parent` before `ref` (at the end when null).
    insertDetached(parent, nodes, ref) {
        if (!nodes.length)
            return;
        const r = ChangeRecorder.childList(parent, nodes, []);
        this.history.changes.before(r);
        insertNodes(parent, nodes, null, ref);
        r.previousSibling = nodes[0].previousSibling;
        r.nextSibling = nodes[nodes.length - 1].nextSibling;
        this.history.keep(r);
    }

    // Takes `nodes` out of the page; siblings next to each other go as one record.
    remove(nodes) {
        for (const r of ChangeRecorder.siblingRuns(nodes)) {
            if (!r)
                continue;
            this.history.changes.before(r);
            removeNodes(r.target, r.removedNodes);
            this.history.keep(r);
        }
    }

    // The records of taking `nodes` out of the page, one per run of siblings next to each
    // other, in their order (null for a node out of the page already). Each run's neighbours
    // are read when the run is reached, after the runs before it were dealt with.
    static *siblingRuns(nodes) {
        for (let i = 0, j; i < nodes.length; i = j) {
            const parent = nodes[i].parentNode;
            j = i + 1;
            if (!parent) {
                yield null;
                continue;
            }
            while (j < nodes.length && nodes[j].previousSibling === nodes[j - 1])
                ++j;
            const r = ChangeRecorder.childList(parent, [], nodes.length === j - i ? nodes : nodes.slice(i, j));
            r.previousSibling = nodes[i].previousSibling;
            r.nextSibling = nodes[j - 1].nextSibling;
            yield r;
        }
    }

    // Moves `nodes` into `parent` before `ref` (at the end when null), from wherever they are.
    move(parent, nodes, ref) {
        const runs = ChangeRecorder.runsOf(nodes);
        if (!runs) {
            this.remove(nodes);
            this.insertDetached(parent, nodes, ref);
            return;
        }
        // The engine moves them all in one call; the records say what taking each run out and
        // putting them all in one after the other would have said.
        const changes = this.history.changes;
        for (const r of runs)
            changes.before(r);
        const r = ChangeRecorder.childList(parent, nodes, []);
        changes.before(r);
        putBefore(parent, nodes, ref);
        for (const run of runs)
            this.history.keep(run);
        r.previousSibling = nodes[0].previousSibling;
        r.nextSibling = nodes[nodes.length - 1].nextSibling;
        this.history.keep(r);
    }

    // The records of taking `nodes` out of the page, a run of siblings next to each other in
    // each, when their places hold whatever order they go in: none of them next to another
    // run's. Null when they do not (or one is out of the page already).
    static runsOf(nodes) {
        if (!nodes.length)
            return null;
        const moving = new Set(nodes);
        const runs = [];
        for (const r of ChangeRecorder.siblingRuns(nodes)) {
            if (!r || moving.has(r.previousSibling) || moving.has(r.nextSibling))
                return null;
            runs.push(r);
        }
        return runs;
    }

    // Splits a text node at `offset` as Text.splitText does; the new node after it is returned.
    splitText(text, offset) {
        const parent = text.parentNode;
        if (!parent)
            return text.splitText(offset);
        const r = ChangeRecorder.childList(parent, [], []);
        this.history.changes.before(r);
        const tail = text.data.slice(offset);
        const rest = text.splitText(offset);
        this.history.keep({ type: 'characterData', target: text, start: offset, removed: tail, inserted: '' });
        r.addedNodes = [rest];
        r.previousSibling = text;
        r.nextSibling = rest.nextSibling;
        this.history.keep(r);
        return rest;
    }

    // Runs `change`, which changes the attribute `name` of `el` (or not).
    attribute(el, name, change) {
        const old = el.getAttribute(name);
        const followers = old === null ? [] : attributesAfter(el, name);
        change();
        const now = el.getAttribute(name);
        if (el.isConnected && now !== old)
            this.history.keep({ type: 'attributes', target: el, attributeName: name, attributeNamespace: null,
                oldValue: old, newValue: null, followers: now === null && followers.length ? followers : null });
    }
}

class EditHistory {
    static get longestTypingStepMs() { return 3000; }
    // The history forgets its oldest steps past either limit; what a step holds is estimated
    // (recordBytes), and the newest step is kept whatever it holds.
    static get mostSteps() { return 1000; }
    static get mostBytes() { return 64 * 1024 * 1024; }

    constructor() {
        this.stepStart = 0;
        this.lastTyped = '';
        this.undoStack = [];
        this.redoStack = [];
        this.pending = [];
        // Records below this index of `pending` are not joined by later ones (see mark).
        this.sealed = 0;
        // What the undo and redo steps hold, as recordBytes estimates it.
        this.bytes = 0;
        this.lastKind = '';
        this.lastTime = 0;
        // One more for every change of the content: a new step, more typing, an undo, a redo.
        this.version = 0;
        this.observer = new MutationObserver((records) => this.collect(records));
        this.observing = false;
        this.places = new AttributePlaces();
        this.changes = new ChangeTracker();
        this.elements = new ElementWatch();
    }

    start() {
        this.changes.reset(this);
        this.observe();
        // Our own scripts take attributes out with removeAttribute, in this script world only:
        // where the attribute stood is kept first (keepPlace).
        const remove = Element.prototype.removeAttribute;
        const history = this;
        Element.prototype.removeAttribute = function (name) {
            history.keepPlace(this, name);
            return remove.call(this, name);
        };
    }

    observe() {
        this.observer.observe(document, {
            subtree: true, childList: true, attributes: true, attributeOldValue: true,
            characterData: true, characterDataOldValue: true,
        });
        this.observing = true;
    }

    // Before `name` is taken out of `el`: keeps where the attributes of `el` stand, unless the
    // one going is last anyway. The changes made before are collected first, so that the order
    // kept is the one the next record of `el` finds.
    keepPlace(el, name) {
        if (!this.observing || el.attributes.length < 2 || !el.isConnected || this.places.holds(el))
            return;
        const node = el.getAttributeNode(name);
        if (!node || node === el.attributes[el.attributes.length - 1])
            return;
        this.collect(this.observer.takeRecords());
        this.places.keep(el);
    }

    // Before a command of the engine's over `range`, which may take attributes out.
    keepPlacesAround(range) {
        if (!this.observing)
            return;
        this.collect(this.observer.takeRecords());
        this.places.keepAround(range);
    }

    // Runs `fn` with the observer off: what it changes is recorded some other way, or is the
    // history's own replay. What came before it is collected first.
    quietly(fn) {
        this.collect(this.observer.takeRecords());
        this.observer.disconnect();
        this.observing = false;
        this.places.clear();
        try {
            return fn();
        } finally {
            this.observe();
        }
    }

    // Runs `fn(recorder)`, an operation that makes its changes through the recorder given.
    recording(fn) {
        return this.quietly(() => fn(new ChangeRecorder(this)));
    }

    // A record of a change just made, made by us rather than the observer.
    keep(r) {
        this.add(r, r);
    }

    // Adds `kept` to the open step; `r` is the change as made, for the trackers.
    add(kept, r) {
        if (this.pending.length > this.sealed)
            appendRecord(this.pending, kept);
        else
            this.pending.push(kept);
        this.changes.note(r);
        this.elements.note(r);
    }

    collect(records) {
        if (!records.length)
            return;
        this.changes.beforeBatch(records);
        const left = valuesLeft(records);
        const kept = records.map((r, i) => copyRecord(r, left[i]));
        this.places.place(records, kept, left);
        this.places.clear();
        for (let i = 0; i < records.length; ++i)
            this.add(kept[i], records[i]);
    }

    // Closes the changes made so far into one step. Typing joins the step of earlier typing
    // within a second, so undo takes back words rather than single keys; a new word, or a
    // step of a few seconds' typing, starts a step of its own, so steady typing is not taken
    // back all at once. `typed` is the text the typing put in.
    commit(kind, typed) {
        this.collect(this.observer.takeRecords());
        this.sealed = 0;
        if (!this.pending.length)
            return false;
        const now = Date.now();
        const top = this.undoStack[this.undoStack.length - 1];
        const newWord = /\s$/.test(this.lastTyped) && typeof typed === 'string' && /^\S/.test(typed);
        let bytes = 0;
        for (const r of this.pending)
            bytes += recordBytes(r);
        if (kind === 'typing' && this.lastKind === 'typing' && top && now - this.lastTime < 1000 &&
            now - this.stepStart < EditHistory.longestTypingStepMs && !newWord) {
            for (const r of this.pending)
                appendRecord(top, r);
            top.bytes += bytes;
        } else {
            this.pending.bytes = bytes;
            this.undoStack.push(this.pending);
            this.stepStart = now;
        }
        this.bytes += bytes;
        this.pending = [];
        this.dropRedo();
        this.trim();
        this.lastKind = kind || 'command';
        this.lastTyped = typeof typed === 'string' ? typed : '';
        this.lastTime = now;
        this.version++;
        return true;
    }

    dropRedo() {
        for (const step of this.redoStack)
            this.bytes -= step.bytes;
        this.redoStack = [];
    }

    // Forgets the oldest steps past the limits. The page can then no longer be undone back
    // to where its markup was taken.
    trim() {
        while (this.undoStack.length > 1 &&
               (this.undoStack.length > EditHistory.mostSteps || this.bytes > EditHistory.mostBytes)) {
            this.bytes -= this.undoStack.shift().bytes;
            this.changes.baseDepth--;
        }
    }

    // Where the changes stand now, for dropSince.
    mark() {
        this.collect(this.observer.takeRecords());
        this.sealed = this.pending.length;
        return this.pending.length;
    }

    // Forgets the changes made since `mark`, for when they came to nothing: the page is as it
    // was then, and no undo step should take back what is not there.
    dropSince(mark) {
        this.collect(this.observer.takeRecords());
        this.pending.length = Math.min(this.pending.length, mark);
    }

    canUndo() { return this.undoStack.length > 0 || this.pending.length > 0; }
    canRedo() { return this.redoStack.length > 0; }

    undo() {
        this.commit('command');
        const step = this.undoStack.pop();
        if (!step)
            return null;
        this.quietly(() => {
            for (let i = step.length - 1; i >= 0; --i) {
                this.changes.before(step[i]);
                revertRecord(step[i], this.changes);
                this.changes.note(step[i]);
                this.elements.note(step[i], true);
            }
        });
        this.redoStack.push(step);
        this.version++;
        this.lastKind = '';
        return step;
    }

    redo() {
        this.commit('command');
        const step = this.redoStack.pop();
        if (!step)
            return null;
        this.quietly(() => {
            for (const r of step) {
                this.changes.before(r);
                replayRecord(r, this.changes);
                this.changes.note(r);
                this.elements.note(r);
            }
        });
        this.undoStack.push(step);
        this.version++;
        this.lastKind = '';
        return step;
    }

    clear() {
        this.observer.takeRecords();
        this.undoStack = [];
        this.redoStack = [];
        this.pending = [];
        this.sealed = 0;
        this.bytes = 0;
    }
}
