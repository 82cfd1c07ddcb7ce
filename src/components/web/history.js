// One undo history per page, built from DOM mutation records, so that every change is
// covered in order: typing, commands, pastes and attribute writes from outside alike.
// Undo plays the records of a step backwards; redo plays them forwards again.

function copyRecord(r) {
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
        r.newValue = r.target.data;
        r.target.data = r.oldValue;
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
        r.target.data = r.newValue;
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

// Which elements changed since the page's markup was last taken as the document's (its load
// or a save), so that a save rewrites only them and keeps every other byte as it was. Only
// the undo history's mutation records count, never marks written into the page.
class ChangeTracker {
    constructor() {
        this.content = new Set();
        this.attributes = new Set();
        this.whole = false;
        this.baseDepth = 0;
        this.baseTop = null;
    }

    note(r) {
        if (r.type === 'attributes') {
            this.attributes.add(r.target);
        } else if (r.type === 'characterData') {
            if (r.target.parentElement)
                this.content.add(r.target.parentElement);
        } else if (r.target.nodeType === Node.ELEMENT_NODE) {
            this.content.add(r.target);
        } else {
            this.whole = true;
        }
    }

    reset(history) {
        this.content.clear();
        this.attributes.clear();
        this.whole = false;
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

    static within(el, roots) {
        for (let e = el.parentElement; e; e = e.parentElement)
            if (roots.has(e))
                return true;
        return false;
    }

    // {pristine} when nothing differs; {whole} when the page must be written afresh; else the
    // changed elements, each by its path of element-child indices from the root element:
    // {content: innerHTML} for one whose content changed, {attributes} for one whose own
    // attributes did.
    regions(history) {
        history.collect(history.observer.takeRecords());
        if (this.pristine(history))
            return { pristine: true };
        if (this.whole || this.content.has(document.documentElement))
            return { whole: true };
        const roots = new Set([...this.content].filter((el) => el.isConnected));
        const regions = [];
        for (const el of roots) {
            if (ChangeTracker.within(el, roots))
                continue;
            const path = ChangeTracker.path(el);
            if (!path)
                return { whole: true };
            regions.push({ ...path, content: el.innerHTML });
        }
        for (const el of this.attributes) {
            if (!el.isConnected || ChangeTracker.within(el, roots))
                continue;
            if (el === document.documentElement)
                return { whole: true };
            const path = ChangeTracker.path(el);
            if (!path)
                return { whole: true };
            regions.push({ ...path, attributes: Array.from(el.attributes, (a) => [a.name, a.value]) });
        }
        return { regions };
    }
}

class EditHistory {
    constructor() {
        this.undoStack = [];
        this.redoStack = [];
        this.pending = [];
        this.lastKind = '';
        this.lastTime = 0;
        // One more for every change of the content: a new step, more typing, an undo, a redo.
        this.version = 0;
        this.observer = new MutationObserver((records) => this.collect(records));
        this.changes = new ChangeTracker();
    }

    start() {
        this.observer.observe(document, {
            subtree: true, childList: true, attributes: true, attributeOldValue: true,
            characterData: true, characterDataOldValue: true,
        });
    }

    collect(records) {
        for (const r of records) {
            this.pending.push(copyRecord(r));
            this.changes.note(r);
        }
    }

    // Closes the changes made so far into one step. Typing within a second of earlier typing
    // joins its step, so undo takes back words rather than single keys.
    commit(kind) {
        this.collect(this.observer.takeRecords());
        if (!this.pending.length)
            return false;
        const now = Date.now();
        const top = this.undoStack[this.undoStack.length - 1];
        if (kind === 'typing' && this.lastKind === 'typing' && top && now - this.lastTime < 1000)
            top.push(...this.pending);
        else
            this.undoStack.push(this.pending);
        this.pending = [];
        this.redoStack = [];
        this.lastKind = kind || 'command';
        this.lastTime = now;
        this.version++;
        return true;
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
    }
}
