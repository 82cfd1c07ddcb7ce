// The editor's commands, one entry per command of the protocol table, and the page commands
// whose state comes with every push. Each leaves the page changed in one undo step.

// The engine's commands that leave the page as it is.
const LOOKING_COMMANDS = new Set(['selectAll', 'copy']);

function docExec(command, value) {
    const selection = document.getSelection();
    if (selection.rangeCount && !LOOKING_COMMANDS.has(command))
        editor.history.keepPlacesAround(selection.getRangeAt(0));
    return document.execCommand(command, false, value === undefined ? null : value);
}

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
            links = elementsTouched(sel, document.body).filter((a) => a.tagName === 'A' && a.hasAttribute('href'));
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
    for (const key of ['bold', 'italic', 'underline'])
        if (typeof arg[key] === 'boolean')
            setInline(key, arg[key]);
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
    if (tag === 'OL') return toggleList('insertOrderedList', 'OL');
    if (tag === 'UL') return toggleList('insertUnorderedList', 'UL');
    return formatBlocks(tag);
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
        const els = editor.controls;
        editor.setControl(null);
        for (const el of els)
            el.remove();
        return true;
    }
    return docExec('delete');
}

// A command answers "how do I look" and "run me" from one rule, so a command shown disabled
// never runs. Commands that only read a value answer whatever their status: reading changes
// nothing.
function command(parts) {
    const enabled = parts.enabled;
    return {
        reads: !!parts.read,
        status(ctx) {
            if (!enabled(ctx))
                return ST.Disabled;
            return parts.state ? parts.state(ctx) : ST.Enabled;
        },
        run(arg, ctx) {
            if (parts.read)
                return parts.read(ctx);
            return enabled(ctx) ? parts.run(arg, ctx) : false;
        },
    };
}

const when = {
    always: () => true,
    editing: (c) => c.editing,
    text: (c) => c.text,
    selected: (c) => c.selected,
    element: (c) => c.control || c.text,
};

// Both list buttons ask: worked out once per state.
const listable = (c) => c.text && !(c.listStalls ??= listCommandStalls(c.range));

function engineCommand(name, state) {
    return command({ enabled: when.text, state, run: (arg) => docExec(name, arg) });
}

function inlineCommand(name, state) {
    return command({ enabled: when.text, state, run: () => setInline(name) });
}

const hereOf = (c) => (c.range ? elementOf(c.range.startContainer) : document.body);

const COMMANDS = {
    Bold: inlineCommand('bold', (c) => c.formats.bold),
    Italic: inlineCommand('italic', (c) => c.formats.italic),
    Underline: inlineCommand('underline', (c) => c.formats.underline),
    JustifyLeft: engineCommand('justifyLeft', (c) => boolState(c.sameAlign && c.align === 'left')),
    JustifyCenter: engineCommand('justifyCenter', (c) => boolState(c.sameAlign && c.align === 'center')),
    JustifyRight: engineCommand('justifyRight', (c) => boolState(c.sameAlign && c.align === 'right')),
    OrderList: command({ enabled: listable, state: (c) => boolState(c.sameList && c.list === 'OL'),
        run: () => toggleList('insertOrderedList', 'OL') }),
    UnorderList: command({ enabled: listable, state: (c) => boolState(c.sameList && c.list === 'UL'),
        run: () => toggleList('insertUnorderedList', 'UL') }),
    Indent: command({ enabled: when.text, run: () => indentItems() }),
    Outdent: command({ enabled: when.text, run: () => outdentItems() }),
    RemoveFormat: engineCommand('removeFormat'),
    Unlink: command({ enabled: (c) => c.text && c.onLink, run: () => docExec('unlink') }),
    SetForeColor: engineCommand('foreColor'),
    SetBackColor: engineCommand('backColor'),
    SetFontName: engineCommand('fontName'),
    SetFontSize: engineCommand('fontSize'),
    SetBlockFmt: command({ enabled: when.text, run: (arg) => setBlockFormat(String(arg)) }),
    GetForeColor: command({ enabled: when.text,
        read: (c) => { const here = hereOf(c); return here ? colorText(getComputedStyle(here).color) : ''; } }),
    GetBackColor: command({ enabled: when.text,
        read: (c) => { const here = hereOf(c); return here ? backgroundOf(here) : ''; } }),
    GetFontName: command({ enabled: when.text, state: (c) => (c.formats.fontMixed ? ST.Ninched : ST.Enabled),
        read: (c) => (c.text ? c.formats.fontName : '') }),
    GetFontSize: command({ enabled: when.text, state: (c) => (c.formats.sizeMixed ? ST.Ninched : ST.Enabled),
        read: (c) => (c.text ? c.formats.fontSize : 0) }),
    GetBlockFmt: command({ enabled: when.text, state: (c) => (c.sameBlock ? ST.Enabled : ST.Ninched),
        read: (c) => (c.text && c.sameBlock ? c.block : '') }),
    GetBlockFmtNames: command({ enabled: when.editing, read: () => BLOCK_FORMATS.map(([n]) => n) }),
    Undo: command({ enabled: (c) => c.editing && c.canUndo, run: () => !!editor.undo() }),
    Redo: command({ enabled: (c) => c.editing && c.canRedo, run: () => !!editor.redo() }),
    // The clipboard commands run here, in order with every other request, so whatever the
    // editor asks next already sees the page changed.
    Copy: command({ enabled: when.selected, run: () => docExec('copy') }),
    Cut: command({ enabled: (c) => c.editing && (c.control || (c.text && !c.collapsed)), run: () => docExec('cut') }),
    Paste: command({ enabled: when.text, run: () => docExec('paste') }),
    Delete: command({ enabled: when.element, run: () => deleteSelection() }),
    SelectAll: command({ enabled: when.always, run: () => docExec('selectAll') }),
    // At a bare caret a hyperlink is inserted with its own text.
    Hyperlink: command({ enabled: when.text, run: (arg) => applyHyperlink(arg || {}) }),
    Image: command({ enabled: when.editing, run: (arg) => applyImage(arg || {}) }),
    Font: command({ enabled: when.text, run: (arg) => applyFont(arg || {}) }),
    // Find runs through its own request, the properties dialog through attribute requests.
    FindText: command({ enabled: when.always, run: () => false }),
    Properties: command({ enabled: when.element, run: () => false }),
    // The table commands come from tables.js, the positioning commands from positioning.js.
};

let commandsByCode = null;

function runCommand(code, arg) {
    if (!commandsByCode)
        commandsByCode = new Map(Object.entries(COMMANDS).map(([name, entry]) => [PROTOCOL.commands[name], entry]));
    const entry = commandsByCode.get(code);
    if (!entry)
        throw new Error('no command with code ' + code);
    const result = entry.run(arg, stateContext());
    // A selected cell range is what a command acts on; after one it has done its part.
    if (!entry.reads)
        cellRange.clear();
    return result;
}

// A page command of the page's own execCommand. In editable text its state is our own
// reading of the selection; elsewhere the page is asked. A character format runs as our own
// operation in editable text.
function pageEngineCommand(textValue, inline) {
    return {
        state(ctx, identifier) {
            if (ctx.text)
                return { enabled: true, value: textValue(ctx) };
            let enabled = false;
            try { enabled = document.queryCommandEnabled(identifier); } catch (e) { /* unknown command */ }
            return { enabled: enabled && ctx.editing, value: queryState(identifier) };
        },
        run(value, identifier) {
            if (editor.options.browseMode)
                return false;
            if (inline && stateContext().text)
                return setInline(identifier);
            return docExec(identifier, value);
        },
    };
}

// A switch of the editor's own behaviour, which the page does not know.
function behaviourSwitch() {
    return {
        state(ctx, identifier) { return { enabled: ctx.editing, value: !!editor.behaviour[identifier] }; },
        run(value, identifier) {
            editor.behaviour[identifier] = value === undefined || value === null ? true : !!value;
            return true;
        },
    };
}

const PAGE_COMMANDS = {
    justifyFull: pageEngineCommand((c) => c.sameAlign && c.align === 'justify'),
    superscript: pageEngineCommand((c) => c.formats.superscript === ST.Latched, true),
    subscript: pageEngineCommand((c) => c.formats.subscript === ST.Latched, true),
    strikeThrough: pageEngineCommand((c) => c.formats.strike === ST.Latched, true),
    liveResize: behaviourSwitch(),
    multipleSelection: behaviourSwitch(),
};

// The entry of a page command, whatever the case it is spelled in: [identifier, entry].
function pageCommandEntry(command) {
    const key = String(command).toLowerCase();
    const identifier = Object.keys(PAGE_COMMANDS).find((k) => k.toLowerCase() === key);
    return identifier ? [identifier, PAGE_COMMANDS[identifier]] : null;
}

function pageExecCommand(command, value) {
    const found = pageCommandEntry(command);
    if (found)
        return found[1].run(value, found[0]);
    if (editor.options.browseMode)
        return false;
    return docExec(command, value);
}

function queryPageCommand(command) {
    const found = pageCommandEntry(command);
    if (found)
        return found[1].state(stateContext(), found[0]);
    let enabled = false, value = false;
    try { enabled = document.queryCommandEnabled(command); } catch (e) { /* unknown command */ }
    try { value = document.queryCommandState(command); } catch (e) { /* unknown command */ }
    return { enabled: enabled && !editor.options.browseMode, value };
}
