// Commands by code. Each leaves the page changed in one undo step.

function docExec(command, value) {
    return document.execCommand(command, false, value === undefined ? null : value);
}

const SIMPLE_COMMANDS = {
    [CMD.BOLD]: 'bold', [CMD.ITALIC]: 'italic', [CMD.UNDERLINE]: 'underline',
    [CMD.JUSTIFYLEFT]: 'justifyLeft', [CMD.JUSTIFYCENTER]: 'justifyCenter',
    [CMD.JUSTIFYRIGHT]: 'justifyRight', [CMD.ORDERLIST]: 'insertOrderedList',
    [CMD.UNORDERLIST]: 'insertUnorderedList', [CMD.INDENT]: 'indent', [CMD.OUTDENT]: 'outdent',
    [CMD.REMOVEFORMAT]: 'removeFormat', [CMD.UNLINK]: 'unlink', [CMD.SELECTALL]: 'selectAll',
};

const VALUE_COMMANDS = {
    [CMD.SETFORECOLOR]: 'foreColor', [CMD.SETBACKCOLOR]: 'backColor',
    [CMD.SETFONTNAME]: 'fontName', [CMD.SETFONTSIZE]: 'fontSize',
};

function enclosing(tag, node) {
    for (let e = elementOf(node); e; e = e.parentElement)
        if (e.tagName === tag)
            return e;
    return null;
}

function setOrRemove(el, name, value) {
    if (value === undefined || value === null || value === '')
        el.removeAttribute(name);
    else
        el.setAttribute(name, String(value));
}

function applyHyperlink(arg) {
    const range = editableRange();
    const link = enclosing('A', range.startContainer);
    if (!arg.href) {
        if (link) {
            const inner = document.createRange();
            inner.selectNode(link);
            document.getSelection().removeAllRanges();
            document.getSelection().addRange(inner);
        }
        docExec('unlink');
        return true;
    }
    let links = link ? [link] : [];
    if (!link) {
        if (range.collapsed) {
            const a = document.createElement('a');
            a.textContent = arg.text || arg.href;
            insertFragment(range, a);
            links = [a];
        } else {
            docExec('createLink', arg.href);
            const sel = selectionRange();
            links = Array.from(document.querySelectorAll('a[href]')).filter((a) => sel && sel.intersectsNode(a));
        }
    }
    for (const a of links) {
        a.setAttribute('href', arg.href);
        setOrRemove(a, 'target', arg.target);
        setOrRemove(a, 'title', arg.title);
    }
    return links.length > 0;
}

function applyImage(arg) {
    let img = editor.control && editor.control.tagName === 'IMG' ? editor.control : null;
    if (!img) {
        if (!arg.src)
            return false;
        img = document.createElement('img');
        const range = editableRange();
        range.deleteContents();
        range.insertNode(img);
    }
    for (const name of ['src', 'alt', 'width', 'height', 'border', 'align', 'hspace', 'vspace'])
        if (name in arg)
            setOrRemove(img, name, arg[name]);
    editor.setControl(img);
    return true;
}

function applyFont(arg) {
    if (arg.face) docExec('fontName', arg.face);
    if (arg.size) docExec('fontSize', arg.size);
    if (arg.color) docExec('foreColor', arg.color);
    for (const [key, command] of [['bold', 'bold'], ['italic', 'italic'], ['underline', 'underline']])
        if (typeof arg[key] === 'boolean' && queryState(command) !== arg[key])
            docExec(command);
    return true;
}

// The engine puts a new list inside the paragraph it came from, which is not valid markup:
// a plain paragraph left holding only the list gives way to it (one with attributes stays,
// since dropping them would lose the user's markup).
function insertList(command) {
    const ok = docExec(command);
    const range = selectionRange();
    const list = range ? (enclosing('OL', range.startContainer) || enclosing('UL', range.startContainer)) : null;
    const p = list && list.parentElement;
    if (p && p.tagName === 'P' && !p.attributes.length &&
        Array.from(p.childNodes).every((n) => n === list || !n.textContent.trim())) {
        // The caret's nodes move with the list; a saved range would collapse onto the paragraph.
        const sel = document.getSelection();
        const at = [sel.anchorNode, sel.anchorOffset, sel.focusNode, sel.focusOffset];
        p.replaceWith(list);
        if (at[0] && list.contains(at[0]) && list.contains(at[2]))
            sel.setBaseAndExtent(at[0], at[1], at[2], at[3]);
    }
    return ok;
}

function setBlockFormat(name) {
    const entry = BLOCK_FORMATS.find(([n]) => n === name);
    if (!entry)
        return false;
    const tag = entry[1];
    if (tag === 'OL') return insertList('insertOrderedList');
    if (tag === 'UL') return insertList('insertUnorderedList');
    return docExec('formatBlock', '<' + tag.toLowerCase() + '>');
}

function backgroundOf(el) {
    for (let e = el; e; e = e.parentElement) {
        const c = getComputedStyle(e).backgroundColor;
        if (c && c !== 'transparent' && !/rgba\(.*,\s*0\)$/.test(c))
            return colorText(c);
    }
    return '#FFFFFF';
}

function deleteSelection() {
    if (editor.control) {
        const el = editor.control;
        editor.setControl(null);
        el.remove();
        return true;
    }
    return docExec('delete');
}

// Runs one command; the answer is the GET command's value, or whether it ran.
function runCommand(code, arg) {
    const readOnly = editor.options.browseMode;
    const range = selectionRange();
    const here = range ? elementOf(range.startContainer) : document.body;
    switch (code) {
    case CMD.GETFORECOLOR: return here ? colorText(getComputedStyle(here).color) : '';
    case CMD.GETBACKCOLOR: return here ? backgroundOf(here) : '';
    case CMD.UNDO: return !!editor.undo();
    case CMD.REDO: return !!editor.redo();
    // The clipboard commands run here, in order with every other request, so whatever the
    // editor asks next already sees the page changed.
    case CMD.COPY: return docExec('copy');
    }
    if (readOnly)
        return false;
    if (code === CMD.CUT)
        return docExec('cut');
    if (code === CMD.PASTE)
        return !editor.control && docExec('paste');
    if (code === CMD.ORDERLIST || code === CMD.UNORDERLIST)
        return insertList(SIMPLE_COMMANDS[code]);
    if (SIMPLE_COMMANDS[code])
        return docExec(SIMPLE_COMMANDS[code]);
    if (VALUE_COMMANDS[code])
        return docExec(VALUE_COMMANDS[code], arg);
    switch (code) {
    case CMD.SETBLOCKFMT: return setBlockFormat(String(arg));
    case CMD.DELETE: return deleteSelection();
    case CMD.HYPERLINK: return applyHyperlink(arg || {});
    case CMD.IMAGE: return applyImage(arg || {});
    case CMD.FONT: return applyFont(arg || {});
    }
    return false;
}

// Page command identifiers, as the page document's own execCommand knows them.
const PAGE_STATE_COMMANDS = {
    justifyfull: 'justifyFull', superscript: 'superscript', subscript: 'subscript',
    strikethrough: 'strikeThrough',
};

function pageExecCommand(command, value) {
    const key = String(command).toLowerCase();
    if (key === 'liveresize' || key === 'multipleselection') {
        editor.behaviour[key] = value === undefined ? true : !!value;
        return true;
    }
    if (editor.options.browseMode)
        return false;
    return docExec(command, value);
}

function queryPageCommand(command) {
    const key = String(command).toLowerCase();
    if (key === 'liveresize' || key === 'multipleselection')
        return { enabled: true, value: !!editor.behaviour[key] };
    const state = editor.lastState.page && editor.lastState.page[PAGE_STATE_COMMANDS[key]];
    if (state)
        return state;
    let enabled = false, value = false;
    try { enabled = document.queryCommandEnabled(command); } catch (e) { /* unknown command */ }
    try { value = document.queryCommandState(command); } catch (e) { /* unknown command */ }
    return { enabled: enabled && !editor.options.browseMode, value };
}
