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

function detailMarkers() {
    const markers = [];
    if (!document.body)
        return markers;
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_COMMENT);
    for (let c = walker.nextNode(); c && markers.length < DETAIL_LIMIT; c = walker.nextNode()) {
        const r = placeOf(c);
        if (visibleRect(r))
            markers.push({ kind: 'comment', x: Math.round(r.left), y: Math.round(r.top) });
    }
    for (const br of document.body.getElementsByTagName('br')) {
        if (markers.length >= DETAIL_LIMIT)
            break;
        const r = br.getBoundingClientRect();
        if (visibleRect(r))
            markers.push({ kind: 'break', x: Math.round(r.left), y: Math.round(r.top) });
    }
    for (const field of document.body.querySelectorAll('input[type="hidden" i]')) {
        if (markers.length >= DETAIL_LIMIT)
            break;
        const r = placeOf(field);
        if (visibleRect(r))
            markers.push({ kind: 'hidden', x: Math.round(r.left), y: Math.round(r.top) });
    }
    return markers;
}
