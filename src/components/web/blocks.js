// Block commands that leave valid markup where the engine's own would not: a paragraph
// format applies to each block of the selection, a list switched off gives paragraphs, and
// list items nest inside items, never a list directly inside a list.

const FORMAT_BLOCKS = new Set(['P', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'PRE', 'ADDRESS', 'DIV', 'DT', 'DD']);

// Keeps the selection on the nodes it was on while they move.
function keepingSelection(change) {
    const sel = document.getSelection();
    const at = sel && sel.rangeCount ? [sel.anchorNode, sel.anchorOffset, sel.focusNode, sel.focusOffset] : null;
    const result = change();
    if (at && at[0] && at[0].isConnected && at[2] && at[2].isConnected) {
        try { sel.setBaseAndExtent(at[0], at[1], at[2], at[3]); } catch (e) { /* left as the move made it */ }
    }
    return result;
}

// The white space that starts a line before `node` in its parent, as its neighbours have it.
function lineStart(node) {
    for (let n = node.previousSibling; n; n = n.previousSibling)
        if (ChangeTracker.isText(n) && /\n[ \t]*$/.test(n.data))
            return n.data.slice(n.data.lastIndexOf('\n'));
    return '\n';
}

// Blocks the editor made stand on lines of their own, as a person writing the markup puts
// them: a line break (with the neighbours' indentation) between two blocks that touch, and a
// list's items each on a line.
function layOut(blocks) {
    for (const block of blocks) {
        if (!block.isConnected)
            continue;
        const before = block.previousSibling;
        if (before && before.nodeType === Node.ELEMENT_NODE)
            block.parentNode.insertBefore(document.createTextNode(lineStart(block)), block);
        const after = block.nextSibling;
        if (after && after.nodeType === Node.ELEMENT_NODE)
            block.parentNode.insertBefore(document.createTextNode(lineStart(block)), after);
        if (block.tagName === 'UL' || block.tagName === 'OL') {
            for (const li of Array.from(block.children))
                if (!li.previousSibling || li.previousSibling.nodeType === Node.ELEMENT_NODE)
                    block.insertBefore(document.createTextNode('\n'), li);
            if (block.lastChild && block.lastChild.nodeType === Node.ELEMENT_NODE)
                block.appendChild(document.createTextNode('\n'));
        }
    }
}

// A new element goes into the page before anything is moved into it: undo replays only what
// happened in the page, so children moved into an element not yet in it would be lost to a
// redo.
function moveChildren(from, to) {
    while (from.firstChild)
        to.appendChild(from.firstChild);
}

// An element of another name in the place of `el`, with its attributes and children.
function renamed(el, tag) {
    const made = document.createElement(tag);
    for (const a of Array.from(el.attributes))
        made.setAttribute(a.name, a.value);
    el.before(made);
    moveChildren(el, made);
    el.remove();
    return made;
}

// The innermost format blocks that the range touches.
function blocksIn(range) {
    const found = elementsTouched(range, document.body).filter((n) => FORMAT_BLOCKS.has(n.tagName));
    return found.filter((b) => !found.some((other) => other !== b && b.contains(other)));
}

function formatBlocks(tag) {
    const range = selectionRange();
    const blocks = range ? blocksIn(range) : [];
    if (!blocks.length)
        return docExec('formatBlock', '<' + tag.toLowerCase() + '>');
    return keepingSelection(() => {
        for (const block of blocks)
            if (block.tagName !== tag)
                renamed(block, tag);
        return true;
    });
}

function selectedItems(list, range) {
    return Array.from(list.children).filter((li) => li.tagName === 'LI' && range.intersectsNode(li));
}

function innermostList(range) {
    const start = enclosing('LI', range.startContainer);
    return start ? start.parentElement : null;
}

// The selected items of a list become paragraphs where the list was; items before and after
// stay in lists of their own.
// What follows a list's last selected item and moves with the items after it: text and
// comments between items too, which a list of elements alone would leave behind. Nothing when
// no item follows.
function nodesAfterItems(items) {
    const after = [];
    for (let n = items[items.length - 1].nextSibling; n; n = n.nextSibling)
        after.push(n);
    return after.some((n) => n.nodeType === Node.ELEMENT_NODE) ? after : [];
}

// A list left without items goes, but not the text and comments it still holds.
function removeIfEmptied(list) {
    if (list.children.length)
        return;
    while (list.firstChild)
        list.parentNode.insertBefore(list.firstChild, list);
    list.remove();
}

function itemsToParagraphs(list, items) {
    const after = nodesAfterItems(items);
    const anchor = list.nextSibling;
    const parent = list.parentNode;
    const made = [];
    for (const li of items) {
        const blocky = Array.from(li.children).some((c) => FORMAT_BLOCKS.has(c.tagName) ||
            c.tagName === 'UL' || c.tagName === 'OL');
        if (blocky) {
            while (li.firstChild)
                made.push(li.firstChild), parent.insertBefore(li.firstChild, anchor);
        } else {
            const p = document.createElement('p');
            parent.insertBefore(p, anchor);
            moveChildren(li, p);
            made.push(p);
        }
        li.remove();
    }
    if (after.length) {
        const rest = document.createElement(list.tagName.toLowerCase());
        for (const a of Array.from(list.attributes))
            if (a.name !== 'id')
                rest.setAttribute(a.name, a.value);
        parent.insertBefore(rest, anchor);
        for (const n of after)
            rest.appendChild(n);
        made.push(rest);
    }
    removeIfEmptied(list);
    layOut(made.filter((n) => n.nodeType === Node.ELEMENT_NODE));
    return true;
}

// Switches the list of the selection off, or runs the engine's list command.
// The engine's list command never comes back (it keeps the page's process busy for good) over
// a list whose own text between its items shows as it stands (spaces between the items of a
// list inside <pre>), over a list holding a line break outside its items with more outside
// them after it (<ol>one<br>two</ol>), and over a selection reaching into a list with content
// of its own before an item (<ol>one<li>two</li></ol>; a caret there is fine). The list
// commands are not offered there.
function listCommandStalls(range) {
    const root = range ? elementOf(range.commonAncestorContainer) : null;
    if (!root)
        return false;
    const looseText = (list) => {
        for (let n = list.firstChild; n; n = n.nextSibling)
            if (n.nodeType === Node.TEXT_NODE && n.data !== '')
                return true;
        return false;
    };
    // Its white space is told by the tags and style attributes around it unless a sheet sets
    // it: the computed style would have the engine bring the whole page's style up to date
    // first, which after an edit over a long page costs about as much as the edit.
    let sheets;
    const showsSpaces = (list) => {
        if (sheets === undefined)
            sheets = sheetsSet('white-space') || sheetsSet('white-space-collapse');
        if (!sheets && !list.closest('pre, listing, xmp, plaintext, [style*="white-space" i]'))
            return false;
        return /^(pre|break-spaces)/.test(getComputedStyle(list).whiteSpace);
    };
    // One walk over the list's own children for both shapes of content outside its items.
    const looseShape = (list) => {
        let broken = false, loose = false;
        for (let n = list.firstChild; n; n = n.nextSibling) {
            const name = n.nodeName;
            if (name === 'LI') {
                if (loose && !range.collapsed)
                    return true;
                broken = false;
            } else if (name === 'BR') {
                broken = loose = true;
            } else {
                const element = n.nodeType === Node.ELEMENT_NODE;
                const text = !element && n.nodeType === Node.TEXT_NODE && /\S/.test(n.data);
                if (broken && (element || text))
                    return true;
                if (text || (element && name !== 'UL' && name !== 'OL'))
                    loose = true;
            }
        }
        return false;
    };
    const stalls = (list) => looseShape(list) || (looseText(list) && showsSpaces(list));
    for (let e = root; e; e = e.parentElement)
        if ((e.tagName === 'UL' || e.tagName === 'OL') && stalls(e))
            return true;
    // A caret is in no list but those around it. Placing a node against a range costs time in
    // proportion to the siblings before it: only a list that would stall is asked whether the
    // selection holds any of it.
    if (range.collapsed)
        return false;
    for (const list of root.querySelectorAll('ul, ol'))
        if (stalls(list) && range.intersectsNode(list))
            return true;
    return false;
}

function toggleList(command, tag) {
    const range = selectionRange();
    const list = range ? innermostList(range) : null;
    if (list && list.tagName === tag) {
        const items = selectedItems(list, range);
        if (items.length)
            return keepingSelection(() => itemsToParagraphs(list, items));
    }
    if (listCommandStalls(range))
        return false;
    const ok = insertList(command);
    const made = selectionRange() ? innermostList(selectionRange()) : null;
    if (ok && made && made.tagName === tag)
        keepingSelection(() => layOut([made]));
    return ok;
}

function indentItems() {
    const range = selectionRange();
    const list = range ? innermostList(range) : null;
    const items = list ? selectedItems(list, range) : [];
    const previous = items.length ? items[0].previousElementSibling : null;
    if (!previous || previous.tagName !== 'LI')
        return docExec('indent');
    return keepingSelection(() => {
        let nested = previous.lastElementChild;
        if (!nested || nested.tagName !== list.tagName) {
            nested = document.createElement(list.tagName.toLowerCase());
            previous.appendChild(nested);
        }
        for (const li of items)
            nested.appendChild(li);
        return true;
    });
}

function outdentItems() {
    const range = selectionRange();
    const list = range ? innermostList(range) : null;
    const items = list ? selectedItems(list, range) : [];
    if (!items.length)
        return docExec('outdent');
    const owner = list.parentElement;
    if (!owner || owner.tagName !== 'LI')
        return keepingSelection(() => itemsToParagraphs(list, items));
    return keepingSelection(() => {
        // Items after the selection stay under the last one moved, in a list of their own.
        const after = nodesAfterItems(items);
        let place = owner;
        for (const li of items) {
            place.after(li);
            place = li;
        }
        if (after.length) {
            const rest = document.createElement(list.tagName.toLowerCase());
            place.appendChild(rest);
            for (const n of after)
                rest.appendChild(n);
        }
        removeIfEmptied(list);
        return true;
    });
}

// After Enter the new block stands on a line of its own, indented as the one it came from,
// as a person writing the markup would put it (in the page, so the saved markup and the page
// stay one tree).
function lineBeforeNewBlock() {
    const range = selectionRange();
    let block = range ? elementOf(range.startContainer) : null;
    while (block && block !== document.body && getComputedStyle(block).display === 'inline')
        block = block.parentElement;
    if (!block || block === document.body)
        return;
    const previous = block.previousSibling;
    if (!previous || previous.nodeType !== Node.ELEMENT_NODE || previous.tagName !== block.tagName)
        return;
    // Only where the editor made one of the two: the user's own markup keeps its layout.
    // The places the markup had are taken as changes come in: the ones on their way first.
    editor.history.collect(editor.history.observer.takeRecords());
    const changes = editor.history.changes;
    if (changes.original(block) && changes.original(previous))
        return;
    const before = previous.previousSibling;
    const indent = before && ChangeTracker.isText(before) && /\n[ \t]*$/.test(before.data)
        ? before.data.slice(before.data.lastIndexOf('\n')) : '\n';
    keepingSelection(() => block.parentNode.insertBefore(document.createTextNode(indent), block));
}

// After Enter: the new block does not take its neighbour's id.
function dropCopiedId() {
    const range = selectionRange();
    const block = range ? elementOf(range.startContainer) : null;
    for (let e = block; e && e !== document.body; e = e.parentElement) {
        if (e.id && document.querySelectorAll('[id="' + CSS.escape(e.id) + '"]').length > 1) {
            const twin = e.previousElementSibling;
            if (twin && twin.id === e.id)
                e.removeAttribute('id');
            return;
        }
    }
}

// Text typed straight into the body goes into a paragraph of its own.
function wrapLooseText() {
    const range = selectionRange();
    if (!range || !document.body)
        return;
    const node = range.startContainer;
    if (!node || node.nodeType !== Node.TEXT_NODE || node.parentNode !== document.body)
        return;
    keepingSelection(() => {
        const p = document.createElement('p');
        document.body.insertBefore(p, node);
        p.appendChild(node);
    });
}

// Where the caret stands, as a parser reading the page's markup would count: the path of
// child indices from the root element (empty text is nothing, a run of text is one node) and
// the character within that text; {offset: -1} for the start of an element.
function parserIndex(node) {
    let index = -1;
    for (let n = node.parentNode.firstChild; n; n = n.nextSibling) {
        if (ChangeTracker.emptyText(n))
            continue;
        if (!(ChangeTracker.isText(n) && ChangeTracker.previousText(n)))
            ++index;
        if (n === node)
            return index;
    }
    return index;
}

function caretPlace() {
    const range = selectionRange();
    if (!range || !document.documentElement)
        return null;
    let node = range.startContainer;
    let offset = range.startOffset;
    if (node.nodeType !== Node.TEXT_NODE) {
        const child = node.childNodes[offset];
        node = child || node;
        offset = child && child.nodeType === Node.TEXT_NODE ? 0 : -1;
    }
    if (node.nodeType === Node.TEXT_NODE) {
        // Within its run: the text before it in the run counts too.
        for (let n = ChangeTracker.previousText(node); n; n = ChangeTracker.previousText(n))
            offset += n.data.length;
    }
    const path = [];
    for (let n = node; n && n !== document.documentElement; n = n.parentNode) {
        if (!n.parentNode)
            return null;
        path.unshift(parserIndex(n));
    }
    return { path, offset };
}

function setCaretPlace(place) {
    let node = document.documentElement;
    for (const index of place.path || []) {
        let found = null;
        for (let n = node.firstChild; n && !found; n = n.nextSibling)
            if (!ChangeTracker.emptyText(n) && parserIndex(n) === index &&
                !(ChangeTracker.isText(n) && ChangeTracker.previousText(n)))
                found = n;
        if (!found)
            break;
        node = found;
    }
    const sel = document.getSelection();
    let offset = place.offset;
    if (node.nodeType === Node.TEXT_NODE && offset >= 0) {
        // Through the run, to the piece that holds the character.
        while (offset > node.data.length && node.nextSibling && ChangeTracker.isText(node.nextSibling)) {
            offset -= node.data.length;
            node = node.nextSibling;
        }
        sel.collapse(node, Math.min(offset, node.data.length));
    } else if (node.nodeType !== Node.ELEMENT_NODE && node.nodeType !== Node.TEXT_NODE) {
        // A caret before a comment comes back before it, not inside its text.
        sel.collapse(node.parentNode, Array.prototype.indexOf.call(node.parentNode.childNodes, node));
    } else {
        const walker = document.createTreeWalker(node, NodeFilter.SHOW_TEXT);
        const text = walker.nextNode();
        if (text)
            sel.collapse(text, 0);
        else
            sel.collapse(node, 0);
    }
    const el = elementOf(sel.anchorNode);
    if (el && el.scrollIntoView)
        el.scrollIntoView({ block: 'nearest' });
    return true;
}

// Elements whose content is text only (phrasing content): a block cannot go inside them.
const PHRASING_ONLY = new Set(['P', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'PRE', 'A', 'ABBR', 'B', 'BDI', 'BDO',
    'BIG', 'CITE', 'CODE', 'DFN', 'EM', 'FONT', 'I', 'KBD', 'LABEL', 'MARK', 'NOBR', 'Q', 'S', 'SAMP', 'SMALL',
    'SPAN', 'STRIKE', 'STRONG', 'SUB', 'SUP', 'TT', 'U', 'VAR']);

const BLOCK_TAGS = new Set(['ADDRESS', 'ARTICLE', 'ASIDE', 'BLOCKQUOTE', 'CENTER', 'DETAILS', 'DIR', 'DIV', 'DL',
    'FIELDSET', 'FIGURE', 'FOOTER', 'FORM', 'H1', 'H2', 'H3', 'H4', 'H5', 'H6', 'HEADER', 'HR', 'LISTING', 'MAIN',
    'MENU', 'NAV', 'OL', 'P', 'PRE', 'SECTION', 'TABLE', 'UL', 'XMP']);

function isBlock(node) { return node.nodeType === Node.ELEMENT_NODE && BLOCK_TAGS.has(node.tagName); }

// A half left by a split that holds nothing a reader would see.
function emptyHalf(el) {
    return !el.textContent && !el.querySelector('img, input, select, textarea, button, iframe, object, embed, br');
}

// Makes room for a block at a caret: the paragraph (and the inline elements) around the caret
// is split there, so the block can stand between the two halves instead of inside text, where
// the markup would not be valid. A half with nothing in it goes. Gives the collapsed range
// where the block belongs.
function roomForBlock(range) {
    let outer = null;
    for (let e = elementOf(range.startContainer); e && e !== document.body && PHRASING_ONLY.has(e.tagName); e = e.parentElement)
        outer = e;
    if (!outer)
        return range;
    const tail = document.createRange();
    tail.setStart(range.startContainer, range.startOffset);
    tail.setEnd(outer, outer.childNodes.length);
    const rest = tail.extractContents();
    const after = outer.cloneNode(false);
    // Two elements may not share an id; the first half keeps it.
    after.removeAttribute('id');
    outer.after(after);
    after.appendChild(rest);
    const place = document.createRange();
    place.setStartAfter(outer);
    if (emptyHalf(after))
        after.remove();
    if (emptyHalf(outer)) {
        place.setStartBefore(outer);
        outer.remove();
    }
    place.collapse(true);
    return place;
}

// Puts a fragment in place of the range's content; blocks in it first split the paragraph
// they would land in, and stand on lines of their own. The caret ends after what came in.
function insertContent(range, fragment) {
    const blocks = Array.from(fragment.childNodes).filter(isBlock);
    if (!blocks.length) {
        insertFragment(range, fragment);
        return;
    }
    range.deleteContents();
    insertFragment(roomForBlock(range), fragment);
    // Only the new blocks' own edges: the neighbours' markup keeps its layout.
    keepingSelection(() => layOut(blocks));
}
