// Glyphs for what a page holds but does not show: comments, line breaks and hidden fields.
// The stylesheet marks scripts and anchors; these cannot be styled (hidden fields are never
// laid out), so their places are reported and the editor draws the glyphs over the view,
// outside the page's markup.

const DETAIL_LIMIT = 500;

function visibleRect(rect) {
    return rect && rect.bottom >= 0 && rect.top <= window.innerHeight &&
        rect.right >= 0 && rect.left <= window.innerWidth;
}

// Where a node without a box of its own stands: the caret place just before it, or between
// the blocks around it.
function placeOf(node) {
    const range = document.createRange();
    range.setStartBefore(node);
    range.collapse(true);
    const rects = range.getClientRects();
    if (rects.length)
        return rects[0];
    for (let before = node.previousSibling; before; before = before.previousSibling) {
        if (before.nodeType === Node.ELEMENT_NODE) {
            const r = before.getBoundingClientRect();
            return new DOMRect(r.left, r.bottom, 0, 0);
        }
    }
    for (let after = node.nextSibling; after; after = after.nextSibling) {
        if (after.nodeType === Node.ELEMENT_NODE)
            return after.getBoundingClientRect();
    }
    const parent = node.parentElement;
    return parent ? parent.getBoundingClientRect() : null;
}

// The page's comments, line breaks and hidden fields, each kind in document order. Kept between
// pushes and read afresh only after nodes were added or removed: typing changes text, not
// these.
const detailNodes = {
    lists: null,
    observer: null,

    current() {
        if (!this.observer) {
            this.observer = new MutationObserver(() => { this.lists = null; });
            this.observer.observe(document, { childList: true, subtree: true });
        }
        if (this.observer.takeRecords().length)
            this.lists = null;
        if (!this.lists) {
            const comments = [];
            const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_COMMENT);
            for (let c = walker.nextNode(); c; c = walker.nextNode())
                comments.push(c);
            this.lists = [
                ['comment', comments, placeOf],
                ['break', Array.from(document.body.getElementsByTagName('br')), (br) => br.getBoundingClientRect()],
                ['hidden', Array.from(document.body.querySelectorAll('input[type="hidden" i]')), placeOf],
            ];
        }
        return this.lists;
    },
};

// How far past the view's bottom the search for visible nodes goes on: nodes out of the flow
// (floats, cells of a later column) may come a little later in the document than their place.
const DETAIL_SLACK = 64;

// Where a list's visible nodes start: the nodes stand in the page in document order, so the
// first one not above the view is found by halving.
function firstNotAbove(nodes, rectOf) {
    let low = 0, high = nodes.length;
    while (low < high) {
        const middle = (low + high) >> 1;
        const r = rectOf(nodes[middle]);
        if (r && r.bottom < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return Math.max(0, low - DETAIL_SLACK);
}

function detailMarkers() {
    const markers = [];
    if (!document.body)
        return markers;
    for (const [kind, nodes, rectOf] of detailNodes.current()) {
        let below = 0;
        for (let i = firstNotAbove(nodes, rectOf); i < nodes.length && markers.length < DETAIL_LIMIT; ++i) {
            const r = rectOf(nodes[i]);
            if (visibleRect(r)) {
                markers.push({ kind, x: Math.round(r.left), y: Math.round(r.top) });
                below = 0;
            } else if (r && r.top > window.innerHeight && ++below > DETAIL_SLACK) {
                break;
            }
        }
    }
    return markers;
}
