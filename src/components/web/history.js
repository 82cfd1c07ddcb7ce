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

function insertNodes(parent, nodes, previous, next) {
    let ref = null;
    if (next && next.parentNode === parent)
        ref = next;
    else if (previous && previous.parentNode === parent)
        ref = previous.nextSibling;
    for (const node of nodes)
        parent.insertBefore(node, ref);
}

function readAttribute(record) {
    const el = record.target;
    return record.attributeNamespace
        ? el.getAttributeNS(record.attributeNamespace, record.attributeName)
        : el.getAttribute(record.attributeName);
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
        el.setAttribute(record.attributeName, value);
    }
}

function revertRecord(r) {
    switch (r.type) {
    case 'characterData':
        r.target.replaceData(r.start, r.inserted.length, r.removed);
        break;
    case 'attributes':
        r.newValue = readAttribute(r);
        writeAttribute(r, r.oldValue);
        break;
    case 'childList':
        for (const node of r.addedNodes)
            if (node.parentNode === r.target)
                r.target.removeChild(node);
        insertNodes(r.target, r.removedNodes, r.previousSibling, r.nextSibling);
        break;
    }
}

function replayRecord(r) {
    switch (r.type) {
    case 'characterData':
        r.target.replaceData(r.start, r.removed.length, r.inserted);
        break;
    case 'attributes':
        writeAttribute(r, r.newValue);
        break;
    case 'childList':
        for (const node of r.removedNodes)
            if (node.parentNode === r.target)
                r.target.removeChild(node);
        insertNodes(r.target, r.addedNodes, r.previousSibling, r.nextSibling);
        break;
    }
}

// Which parts of the page changed since its markup was last taken as the document's (its load
// or a save), so that a save rewrites only them and keeps every other byte as it was. Only
// the undo history's mutation records count, never marks written into the page.
class ChangeTracker {
    constructor() {
        this.children = new Set();   // nodes whose list of children changed
        this.texts = new Set();      // text and comment nodes whose data changed
        this.attributes = new Set(); // elements whose own attributes changed
        this.whole = false;
        this.base = new WeakMap();   // every node of the page as taken: its parent and place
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

    reset(history) {
        this.children.clear();
        this.texts.clear();
        this.attributes.clear();
        this.whole = false;
        this.base = new WeakMap();
        // Places as a parser reading the markup counts them: empty text is nothing, and text
        // next to text is one node (editing leaves both behind).
        const walk = (parent) => {
            let index = 0;
            for (let n = parent.firstChild; n; n = n.nextSibling) {
                if (ChangeTracker.emptyText(n))
                    continue;
                const run = ChangeTracker.isText(n) && ChangeTracker.previousText(n);
                this.base.set(n, { parent, index: run ? index - 1 : index++, run: !!run });
                walk(n);
            }
        };
        if (document.documentElement)
            walk(document.documentElement);
        this.baseDepth = history.undoStack.length;
        this.baseTop = history.undoStack[history.undoStack.length - 1] || null;
    }

    // Undone back to where the markup was taken, with nothing new since.
    pristine(history) {
        return !history.pending.length && history.undoStack.length === this.baseDepth &&
            (history.undoStack[history.undoStack.length - 1] || null) === this.baseTop;
    }

    static path(el) {
        const indices = [];
        const names = [];
        for (let e = el; e !== document.documentElement; e = e.parentElement) {
            if (!e || !e.parentElement)
                return null;
            indices.unshift(Array.prototype.indexOf.call(e.parentElement.children, e));
            names.unshift(e.localName);
        }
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
            const holder = document.createElement(node.parentNode && node.parentNode.nodeType === Node.ELEMENT_NODE
                ? node.parentNode.localName : 'div');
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
        for (let n = parent.firstChild; n; n = n.nextSibling) {
            if (ChangeTracker.emptyText(n))
                continue;
            const was = this.base.get(n);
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
        for (const el of roots) {
            if (ChangeTracker.within(el, roots))
                continue;
            const path = ChangeTracker.path(el);
            if (!path)
                return { whole: true };
            regions.push({ ...path, children: this.pieces(el, touched) });
        }
        for (const el of this.attributes) {
            if (!el.isConnected || ChangeTracker.within(el, roots))
                continue;
            const path = ChangeTracker.path(el);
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
        this.changes = new ChangeTracker();
        this.elements = new ElementWatch();
    }

    start() {
        this.changes.reset(this);
        this.observer.observe(document, {
            subtree: true, childList: true, attributes: true, attributeOldValue: true,
            characterData: true, characterDataOldValue: true,
        });
    }

    collect(records) {
        if (!records.length)
            return;
        // A text change's result is the next change's old text, or for the last change of a
        // node in this batch its text now.
        const after = new Array(records.length);
        const later = new Map();
        for (let i = records.length - 1; i >= 0; --i) {
            const r = records[i];
            if (r.type !== 'characterData')
                continue;
            after[i] = later.has(r.target) ? later.get(r.target) : r.target.data;
            later.set(r.target, r.oldValue === null ? '' : r.oldValue);
        }
        for (let i = 0; i < records.length; ++i) {
            const r = records[i];
            const kept = copyRecord(r, after[i]);
            if (this.pending.length > this.sealed)
                appendRecord(this.pending, kept);
            else
                this.pending.push(kept);
            this.changes.note(r);
            this.elements.note(r);
        }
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
        for (let i = step.length - 1; i >= 0; --i) {
            revertRecord(step[i]);
            this.changes.note(step[i]);
            this.elements.note(step[i], true);
        }
        this.observer.takeRecords();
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
        for (const r of step) {
            replayRecord(r);
            this.changes.note(r);
            this.elements.note(r);
        }
        this.observer.takeRecords();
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
