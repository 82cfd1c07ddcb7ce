// Glyphs for what a page holds but does not show: comments and line breaks. The stylesheet
// marks scripts, hidden fields and anchors; these two cannot be styled, so their places are
// reported and the editor draws the glyphs over the view, outside the page's markup.

const DETAIL_LIMIT = 500;

function visibleRect(rect) {
    return rect && rect.bottom >= 0 && rect.top <= window.innerHeight &&
        rect.right >= 0 && rect.left <= window.innerWidth;
}

function commentRect(comment) {
    const range = document.createRange();
    range.setStartBefore(comment);
    range.collapse(true);
    const rects = range.getClientRects();
    if (rects.length)
        return rects[0];
    const parent = comment.parentElement;
    return parent ? parent.getBoundingClientRect() : null;
}

function detailMarkers() {
    const markers = [];
    if (!document.body)
        return markers;
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_COMMENT);
    for (let c = walker.nextNode(); c && markers.length < DETAIL_LIMIT; c = walker.nextNode()) {
        const r = commentRect(c);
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
    return markers;
}
