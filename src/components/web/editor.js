// The editing layer's entry: connects to the editor over the web channel, turns the page
// into an editing surface, answers requests and pushes the state after every change.

const CONTROL_TAGS = new Set(['IMG', 'INPUT', 'SELECT', 'TEXTAREA', 'BUTTON', 'HR', 'IFRAME',
    'OBJECT', 'EMBED', 'APPLET', 'MARQUEE']);
// Elements that hold a document of their own.
const FRAME_TAGS = new Set(['IFRAME', 'FRAME', 'OBJECT', 'EMBED']);
// Form fields, which take keys as a user of the published page types into them.
const FIELD_TAGS = new Set(['INPUT', 'SELECT', 'TEXTAREA', 'BUTTON']);

const BORDERS_CSS = `
table:not([border]), table[border="0"], table:not([border]) > * > tr > td,
table:not([border]) > * > tr > th, table[border="0"] > * > tr > td, table[border="0"] > * > tr > th,
form, fieldset, div, span[style*="absolute"] { outline: 1px dotted #9a9a9a; outline-offset: -1px; }`;

const DETAILS_CSS = `
script, noscript { display: inline-block !important; width: 18px; height: 12px; overflow: hidden;
  font-size: 0 !important; outline: 1px solid #c08000; background: #fff3d0; vertical-align: middle; }
script::before { content: 'JS'; font: 9px sans-serif; color: #805000; }
noscript::before { content: 'NS'; font: 9px sans-serif; color: #805000; }
a[name]:not([href])::before { content: '\\2693'; color: #206090; font-size: 10px; }`;

// Runs `fn` in a task of its own, after the events already queued. Timers cannot do this:
// with the page's scripts off the engine never fires them, not even for our world.
const taskChannel = new MessageChannel();
const queuedTasks = [];
taskChannel.port1.onmessage = () => {
    for (const fn of queuedTasks.splice(0))
        fn();
};
function postTask(fn) {
    queuedTasks.push(fn);
    if (queuedTasks.length === 1)
        taskChannel.port2.postMessage(null);
}

// Tools that may take a press of the mouse button before the caret does. A tool answers
// down(e) true when the press is its own; it then sees the moves and the release. state(s,
// ctx) adds what it shows to every state push.
const POINTER_TOOLS = [positionTool, cellRangeTool];

const editor = {
    bridge: null,
    history: new EditHistory(),
    // The selected controls; the first is the one a single selection would be (its node is
    // the document's selection), the others come with the multiple selection. Replaced, never
    // changed in place once the state has seen it: the state's key holds it.
    controls: [],
    options: { browseMode: false, showBorders: false, showDetails: false, snapToGrid: false, gridX: 5, gridY: 5,
        spellCheck: false },
    behaviour: {},
    lastState: {},
    seq: 0,
    statePending: false,
    lastKey: null,
    // Whether the last state came from the one before it, and the key of the last one pushed.
    stateReused: false,
    pushedKey: null,
    // Key releases taken, and the count the last push carried: the editor gives the page a
    // key more for each one it took (see KeyPacer), so every count gets to it.
    keys: 0,
    pushedKeys: 0,
    edits: 0,
    busyRequest: false,
    sheet: null,
    // The tool that took the press in progress.
    pointerTool: null,
    // One more whenever a tool changed what it shows without moving the selection.
    toolMarks: 0,
    // One more with every scroll, for the state's key: reading the scroll position would have
    // the engine lay the page out first, which after an edit of a long page costs seconds.
    scrolls: 0,
    // A look an edit of ours has just given all the selected text (see knownLookOf): reading
    // it back over a whole long page costs about as much as the edit itself.
    knownLook: null,

    get control() { return this.controls[0] || null; },
    set control(el) { this.controls = el ? [el] : []; },

    setControl(el) {
        this.control = el || null;
        if (el) {
            const range = document.createRange();
            range.selectNode(el);
            const sel = document.getSelection();
            sel.removeAllRanges();
            sel.addRange(range);
        }
    },

    undo() {
        const step = this.history.undo();
        if (step) this.afterHistory(step, true);
        return step;
    },

    redo() {
        const step = this.history.redo();
        if (step) this.afterHistory(step, false);
        return step;
    },

    // The caret goes where the step's last change was: after the text it put back or in. A
    // comment's text is no place for a caret (nothing typed or inserted can go there): it goes
    // after the comment.
    afterHistory(step, undone) {
        this.controls = this.controls.filter((el) => document.contains(el));
        const last = step[step.length - 1];
        const node = last && last.target;
        if (node && document.body && document.body.contains(node)) {
            const sel = document.getSelection();
            if (node.nodeType === Node.TEXT_NODE && last.type === 'characterData')
                sel.collapse(node, Math.min(node.length, last.start + (undone ? last.removed : last.inserted).length));
            else if (node.nodeType === Node.ELEMENT_NODE)
                sel.collapse(node, node.childNodes.length);
            else
                sel.collapse(node.parentNode, Array.prototype.indexOf.call(node.parentNode.childNodes, node) + 1);
        }
    },

    applyOptions() {
        if (!this.sheet) {
            this.sheet = new CSSStyleSheet();
            document.adoptedStyleSheets = [...document.adoptedStyleSheets, this.sheet];
        }
        this.sheet.replaceSync((this.options.showBorders ? BORDERS_CSS : '') +
            (this.options.showDetails ? DETAILS_CSS : ''));
        document.designMode = this.options.browseMode ? 'off' : 'on';
        if (this.options.browseMode)
            this.control = null;
    },

    // The state walks the same command entries that run the commands.
    collectState() {
        const ctx = stateContext();
        const s = { seq: ++this.seq, selectionType: 'None', status: {}, page: {}, fontName: '', fontSize: 0,
            blockFormat: '', controlRects: [], canUndo: ctx.canUndo, canRedo: ctx.canRedo,
            pristine: this.history.changes.pristine(this.history),
            version: this.history.version, elements: this.history.elements.version,
            historyBytes: this.history.bytes,
            blockFormatNames: BLOCK_FORMATS.map(([n]) => n),
            details: this.options.showDetails ? detailMarkers() : [] };
        if (ctx.control)
            s.selectionType = 'Control';
        else if (!ctx.collapsed)
            s.selectionType = 'Text';
        for (const [name, entry] of Object.entries(COMMANDS)) {
            if (name in PROTOCOL.commands)
                s.status[PROTOCOL.commands[name]] = entry.status(ctx);
        }
        for (const [identifier, entry] of Object.entries(PAGE_COMMANDS))
            s.page[identifier] = entry.state(ctx, identifier);
        if (ctx.control)
            s.controlRects = this.controls.map(frameRect);
        for (const tool of POINTER_TOOLS)
            tool.state(s, ctx);
        if (ctx.text) {
            s.fontName = ctx.formats.fontName;
            s.fontSize = ctx.formats.fontSize;
            s.blockFormat = ctx.sameBlock ? ctx.block : '';
        }
        this.lastState = s;
        return s;
    },

    // What the state depends on; when none of it moved since the last collection, that state
    // is still right, which spares a second walk over a large selection.
    stateKey() {
        const sel = document.getSelection();
        const h = this.history;
        return [sel.anchorNode, sel.anchorOffset, sel.focusNode, sel.focusOffset, this.controls,
            h.undoStack.length, h.redoStack.length, h.pending.length, h.version, this.edits, this.options.browseMode,
            this.scrolls, this.options.showDetails, this.toolMarks];
    },

    currentState() {
        // Changes not yet delivered to the history count as made.
        this.history.collect(this.history.observer.takeRecords());
        const key = this.stateKey();
        const same = this.lastKey && key.every((v, i) => v === this.lastKey[i]);
        this.stateReused = !!same;
        let state;
        if (same) {
            state = Object.assign({}, this.lastState, { seq: ++this.seq });
        } else {
            state = this.collectState();
            this.lastKey = key;
        }
        // What changed in the elements goes with the first state after the change, and only
        // with that one: the state kept for reuse never holds it.
        const changes = this.history.elements.take();
        if (changes)
            state = Object.assign({}, state, { elements: changes.version, elementChanges: changes });
        state.keys = this.keys;
        return state;
    },

    // Every change of selection or content ends in one state push, however many events fired.
    scheduleState() {
        if (this.statePending)
            return;
        this.statePending = true;
        postTask(() => {
            this.statePending = false;
            if (!this.bridge)
                return;
            const state = this.currentState();
            // The selection change after a key, a scroll that moved nothing the state shows:
            // the editor has this state from the last push already, and would only refresh
            // its toolbars for nothing.
            if (this.stateReused && !state.elementChanges && this.pushedKey === this.lastKey &&
                this.pushedKeys === state.keys)
                return;
            this.pushedKey = this.lastKey;
            this.pushedKeys = state.keys;
            this.bridge.notifyState(state);
        });
    },
};

// One handler per operation of the protocol table. What an operation leaves behind (an undo
// step, a new state to answer with) comes from the table, not from the handler.
const REQUESTS = {
    startPage: (a) => { handles.start(a.firstHandle); return true; },
    serialize: () => serializeDocument(),
    changedRegions: () => editor.history.changes.regions(editor.history),
    markupTaken: () => { editor.history.changes.reset(editor.history); return true; },
    exec: (a) => runCommand(a.code, a.argument),
    options: (a) => { Object.assign(editor.options, a); editor.applyOptions(); return true; },
    refreshState: () => true,
    caretOffset: () => caretOffset(),
    caretElementHtml: (a) => caretElementHtml(a.limit),
    elementAtSelection: (a) => elementAtSelection(!!a.atStart),
    elementTree: () => elementTree(),
    elementOutline: (a) => elementOutline(a.handles, !!a.attributes),
    unwatchElements: () => { editor.history.elements.stop(); return true; },
    getAttribute: (a) => handles.element(a.handle).getAttribute(a.name),
    setAttribute: (a) => {
        // Writing what the element holds already changes nothing: no undo step, no edit.
        const el = handles.element(a.handle);
        if (el.getAttribute(a.name) !== a.value)
            setAnyAttribute(el, a.name, a.value);
        return true;
    },
    updateAttributes: (a) => {
        const el = handles.element(a.handle);
        for (const name of a.remove || [])
            el.removeAttribute(name);
        for (const [name, value] of a.set || [])
            setAnyAttribute(el, name, value);
        return true;
    },
    removeAttribute: (a) => { handles.element(a.handle).removeAttribute(a.name); return true; },
    pasteHtml: (a) => pasteHtml(a.html),
    selectElement: (a) => selectElement(handles.element(a.handle)),
    selectSentenceAt: (a) => selectSentenceAt(a.offset),
    caretPlace: () => caretPlace(),
    setCaretPlace: (a) => setCaretPlace(a),
    selectText: (a) => selectText(a.start, a.end),
    selectCells: (a) => selectCells(a),
    queryCommandEnabled: (a) => queryPageCommand(a.command).enabled,
    queryCommandValue: (a) => queryPageCommand(a.command).value,
    pageExecCommand: (a) => pageExecCommand(a.command, a.value),
    pageProperties: () => pageProperties(),
    setPageProperties: (a) => setPageProperties(a),
    find: (a) => window.find(a.text, !!a.matchCase, !!a.backwards, true, !!a.wholeWord, false, false),
    linkAtSelection: () => {
        const range = selectionRange();
        const a = range ? enclosing('A', range.startContainer) : null;
        return a ? { href: a.getAttribute('href') || '', target: a.getAttribute('target') || '',
            title: a.getAttribute('title') || '' } : null;
    },
    selectedText: () => { const r = selectionRange(); return r ? r.toString() : ''; },
};

// The answer is {value} or {error}, with the state after the operation when the operation
// changes it.
function onRequest(id, operation, args) {
    const effect = PROTOCOL.operations[operation];
    let answer;
    editor.busyRequest = true;
    if (effect === 'edit')
        editor.knownLook = null;
    try {
        if (!effect || !REQUESTS[operation])
            throw new Error('unknown operation ' + operation);
        const value = REQUESTS[operation](args || {});
        answer = { value: value === undefined ? null : value };
    } catch (e) {
        answer = { error: String(e && e.message ? e.message : e) };
    } finally {
        // An edit closes its undo step even when it stopped halfway.
        if (effect === 'edit') {
            editor.history.commit('command');
            // Good for the page as this step left it, and for no other.
            if (editor.knownLook)
                editor.knownLook.step = editor.history.undoStack[editor.history.undoStack.length - 1] || null;
        }
        editor.busyRequest = false;
    }
    if (effect === 'state' || effect === 'edit') {
        editor.lastKey = null;
        // Only an answer somebody waits for carries the state; the push brings it to the rest.
        // The editor shows an answer's state at once, so the push that follows is left out
        // unless something moved meanwhile: it would come only after the page has drawn the
        // change, which for a selection of a whole large page is a long while.
        if (id) {
            answer.state = editor.currentState();
            editor.pushedKey = editor.lastKey;
            editor.pushedKeys = answer.state.keys;
        }
        editor.scheduleState();
    }
    if (id)
        editor.bridge.respond(id, answer);
}

// What this layer has handlers for, for the editor to check against its protocol table.
function handlerReport() {
    const commands = {};
    for (const name of Object.keys(COMMANDS))
        commands[name] = name in PROTOCOL.commands ? PROTOCOL.commands[name] : null;
    return { operations: Object.keys(REQUESTS), commands, pageCommands: Object.keys(PAGE_COMMANDS) };
}

function controlTarget(target) {
    for (let e = target; e && e !== document.body && e !== document.documentElement; e = e.parentElement) {
        if (CONTROL_TAGS.has(e.tagName))
            return e;
    }
    return null;
}

// A positioned block is picked as a whole when its edge is clicked; inside, its text is edited.
function positionedEdgeTarget(target, x, y) {
    if (!target || target === document.body || target === document.documentElement)
        return null;
    if (getComputedStyle(target).position !== 'absolute')
        return null;
    const r = target.getBoundingClientRect();
    const edge = 5;
    const nearEdge = x - r.left < edge || r.right - x < edge || y - r.top < edge || r.bottom - y < edge;
    return nearEdge ? target : null;
}

// The engine types only into a page whose document has a focused element around the
// selection. A page that was never clicked has none (a selection placed by a request, as Find
// does, gives it none either), and its keys would go nowhere; the editable root holding the
// selection takes the focus, which keeps the selection where it is.
function takeKeyboard() {
    // activeElement, not a :focus query, which would walk a long page on every key when
    // nothing has focus. Unfocused, it is the body; focusing the body again changes nothing.
    const active = document.activeElement;
    if (editor.options.browseMode || (active && active !== document.body))
        return;
    const sel = document.getSelection();
    focusEditableRoot(sel && sel.anchorNode);
}

function focusEditableRoot(node) {
    let root = node;
    if (root && root.nodeType !== Node.ELEMENT_NODE)
        root = root.parentElement;
    if (!root || !root.isContentEditable)
        return;
    // The engine's editable root stops at the body, even with the whole document editable.
    while (root !== document.body && root.parentElement && root.parentElement.isContentEditable)
        root = root.parentElement;
    root.focus({ preventScroll: true });
}

// A form field or a frame with the focus (Tab, or a script of ours) would take the keys typed
// next: a field into its live value, which is no part of the markup and gets lost (or its
// drop-down list opens), a frame into a document of its own that nobody edits. The element
// is picked as a whole instead, as a click picks it, and the page keeps the keyboard.
function keepKeyboardOnThePage() {
    const active = document.activeElement;
    if (editor.options.browseMode || !active || !active.parentElement ||
        (!FIELD_TAGS.has(active.tagName) && !FRAME_TAGS.has(active.tagName)))
        return;
    editor.setControl(active);
    focusEditableRoot(active.parentElement);
    editor.scheduleState();
}

function installEvents() {
    const changed = () => editor.scheduleState();
    // The page's window loses the focus to a frame within it as to any other window.
    window.addEventListener('blur', keepKeyboardOnThePage);
    document.addEventListener('focusin', keepKeyboardOnThePage);
    document.addEventListener('selectionchange', changed);
    document.addEventListener('input', (e) => {
        editor.edits++;
        // Commands fire input events of their own; they close their step themselves.
        if (editor.busyRequest)
            return;
        if (e.inputType === 'insertParagraph') {
            dropCopiedId();
            lineBeforeNewBlock();
        }
        else if (e.inputType === 'insertText') {
            wrapLooseText();
            // Typing may take away the line break before a block the editor made.
            lineBeforeNewBlock();
        }
        editor.history.commit(e.inputType === 'insertText' ? 'typing' : 'command', e.data);
        changed();
    });
    document.addEventListener('beforeinput', (e) => {
        if (e.inputType === 'historyUndo' || e.inputType === 'historyRedo') {
            e.preventDefault();
            e.inputType === 'historyUndo' ? editor.undo() : editor.redo();
            changed();
        }
    }, true);
    document.addEventListener('keydown', (e) => {
        takeKeyboard();
        const mod = e.ctrlKey || e.metaKey;
        const key = e.key.toLowerCase();
        if (mod && (key === 'z' || key === 'y')) {
            e.preventDefault();
            if (key === 'y' || e.shiftKey)
                editor.redo();
            else
                editor.undo();
            changed();
            return;
        }
        // The page's own deletion would take only the selection's node, the first control.
        if (editor.controls.length > 1 && !mod && (e.key === 'Delete' || e.key === 'Backspace')) {
            e.preventDefault();
            deleteSelection();
            editor.history.commit('command');
            changed();
            return;
        }
        // A modifier alone keeps the selection: Shift is held down to add to it.
        if (editor.control && !mod && e.key.length > 1 && e.key !== 'Delete' && e.key !== 'Backspace' &&
            !e.getModifierState(e.key)) {
            editor.control = null;
        }
    }, true);
    // Counted after the engine has handled the key's press and its text.
    document.addEventListener('keyup', () => {
        editor.keys++;
        changed();
    }, true);
    document.addEventListener('mousedown', (e) => {
        if (editor.options.browseMode)
            return;
        editor.pointerTool = null;
        if (e.button === 0) {
            const tool = POINTER_TOOLS.find((t) => t.down(e));
            if (tool) {
                e.preventDefault();
                editor.pointerTool = tool;
                changed();
                return;
            }
        }
        // With a control selected, Shift or Ctrl adds a control or a positioned block, wherever
        // it is clicked, to the selection (or takes it out).
        const adding = editor.behaviour.multipleSelection && editor.control && (e.shiftKey || e.ctrlKey || e.metaKey);
        const target = pressTarget(e);
        const picked = controlTarget(target) ||
            (adding ? positionedAncestor(target) : positionedEdgeTarget(target, e.clientX, e.clientY));
        if (picked) {
            e.preventDefault();
            if (adding)
                toggleControl(picked);
            else
                editor.setControl(picked);
        } else {
            editor.control = null;
        }
        changed();
    }, true);
    let movePending = null;
    document.addEventListener('mousemove', (e) => {
        if (editor.pointerTool) {
            e.preventDefault();
            editor.pointerTool.move(e);
            changed();
        }
        if (!movePending)
            requestAnimationFrame(() => {
                editor.bridge.notifyMouse('move', movePending.x, movePending.y);
                movePending = null;
            });
        movePending = { x: e.clientX, y: e.clientY };
    }, true);
    document.addEventListener('mouseup', (e) => {
        if (editor.pointerTool) {
            const tool = editor.pointerTool;
            editor.pointerTool = null;
            tool.up(e);
        }
        editor.history.commit('command');
        editor.bridge.notifyState(editor.currentState());
        editor.bridge.notifyMouse('up', e.clientX, e.clientY);
    }, true);
    // The page never leaves: the editor refuses a link's or a form's request to go, but an
    // address that cannot be parsed (a form's action="http://") asks nothing and would leave
    // an empty page in its place. So submitting is cancelled here, and so is following a link
    // anywhere but to a place in the page itself.
    document.addEventListener('submit', (e) => e.preventDefault(), true);
    document.addEventListener('click', (e) => {
        const link = e.target instanceof Element ? e.target.closest('a[href], area[href]') : null;
        if (link && !link.getAttribute('href').startsWith('#'))
            e.preventDefault();
        editor.bridge.notifyMouse('click', e.clientX, e.clientY);
    }, true);
    document.addEventListener('contextmenu', (e) => {
        // Only the engine knows the misspelled word under the mouse and its suggestions: while
        // it checks spelling, it asks for the menu itself.
        if (editor.options.spellCheck)
            return;
        e.preventDefault();
        editor.bridge.notifyContextMenu(e.clientX, e.clientY);
    }, true);
    document.addEventListener('scroll', () => { editor.scrolls++; changed(); }, true);
    // Dropped files and links would make the engine open them in place of the page.
    document.addEventListener('dragover', (e) => {
        if (e.dataTransfer && Array.from(e.dataTransfer.types).includes('Files')) e.preventDefault();
    }, true);
    document.addEventListener('drop', (e) => {
        if (e.dataTransfer && Array.from(e.dataTransfer.types).includes('Files')) e.preventDefault();
    }, true);
}

// Frames, objects and embeds fetch nothing in the editor; they show as marked boxes. The rule
// is the editor's own sheet, adopted by the document: it is no part of the page's markup.
// A box takes no pointer events, so that a click on it reaches this page and picks it (see
// pressTarget), rather than taking the keyboard into a document of its own.
function markEmbeddedContent() {
    try {
        const sheet = new CSSStyleSheet();
        sheet.replaceSync('iframe, frame, object, embed { outline: 1px dashed #888 !important; ' +
                          'pointer-events: none !important; ' +
                          'background: repeating-linear-gradient(45deg, #f2f2f2 0 6px, #e4e4e4 6px 12px) !important; ' +
                          'min-width: 24px; min-height: 24px; }');
        document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
    } catch (e) { /* an engine without adopted sheets shows them as empty boxes */ }
}

function start() {
    markEmbeddedContent();
    try { document.execCommand('styleWithCSS', false, false); } catch (e) { /* older engines */ }
    try { document.execCommand('defaultParagraphSeparator', false, 'p'); } catch (e) { /* older engines */ }
    editor.applyOptions();
    if (document.body && !selectionRange()) {
        const sel = document.getSelection();
        sel.collapse(document.body, 0);
    }
    installEvents();
    editor.history.start();
    new QWebChannel(qt.webChannelTransport, (channel) => {
        editor.bridge = channel.objects.bridge;
        editor.bridge.request.connect(onRequest);
        editor.bridge.notifyReady(editor.collectState(), handlerReport());
    });
}

start();
