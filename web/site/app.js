// The programmer window in the browser: menus, the type and language lists, the page of the
// selected type, the files, the report, Find and CSV. The model and every rule live in the
// WebAssembly module (PageSession); this file draws what it says and passes the user's keys,
// clicks and files to it. window.okranApp is what the chip commands (chip.js) use.
'use strict';

(() => {
    const $ = (id) => document.getElementById(id);

    // Answers of the file commands (web/app/PageSession.h, FileOutcome).
    const Outcome = {Done : 0, Refused : 1, AskDamagedName : 2};
    // Answers of a digit field's key press (PageGrids.h, DigitKeyAnswer).
    const DigitAnswer = {PassOn : 0, Swallowed : 1, Confirmed : 2};

    // The buttons of a message box, as Qt shows them in each language.
    const kButtonTexts = {
        ok : [ 'OK', 'OK' ],
        yes : [ 'Да', 'Yes' ],
        no : [ 'Нет', 'No' ],
        cancel : [ 'Отмена', 'Cancel' ],
    };
    const kButtonSets = {
        ok : [ 'ok' ],
        yesno : [ 'yes', 'no' ],
        yesnocancel : [ 'yes', 'no', 'cancel' ],
        okcancel : [ 'ok', 'cancel' ],
    };
    // The two formats of Open and Save As, as the window's file dialogs name them.
    const kFileFormats = [
        {ext : '.okr', names : [ 'файл данных(*.okr)', 'data file(*.okr)' ]},
        {ext : '.bin', names : [ 'бинарный файл(*.bin)', 'binary file(*.bin)' ]},
    ];
    const kCsvFormat = {ext : '.csv', names : [ 'таблица CSV (*.csv)', 'CSV table (*.csv)' ]};
    // The page's own words where the window's do not fit it: the report opens in the page as
    // text, not in an editor; the Save As box is the page's, not the system's.
    const kPageCaptions = {
        N4 : [ 'Отчёт &текстом', 'Report as &text' ],
    };
    const kSaveAsTexts = {
        SaveAsNameLabel : [ 'Имя файла:', 'File name:' ],
        SaveAsFormatLabel : [ 'Тип файла:', 'Save as type:' ],
    };
    // How much of a chosen file is read: a data file's record, one byte more than the largest
    // chip (so a larger file is told apart), a CSV file's limit and one byte.
    const kDataFileBytes = 12324;
    const kRawImageBytes = 8192 + 1;
    const kCsvBytes = (16 << 20) + 1;

    const params = new URLSearchParams(location.search);
    const app = {
        module : null,
        session : null,
        // The File System Access pickers where the browser has them; ?pickers=0 (tests) uses the
        // file input and downloads instead.
        filePickers : 'showOpenFilePicker' in window && params.get('pickers') !== '0',
        // The last file handed out as a download: {name, bytes} (tests read it).
        lastDownload : null,
    };
    window.okranApp = app;

    let texts = [ {}, {} ]; // the window's text table in Russian and English
    let conversions = [ [], [] ];
    let status = [ '', '' ];
    let fileHandle = null;    // where Save writes, when a picker gave one
    let programFocus = false; // the page moves the focus, not the user

    // The language shown, kept here too: the chip side asks for it while the module is busy.
    let languageFlag = 1;
    const lang = () => languageFlag;

    // A chip command suspends the module in its waits (the port's reads, the pauses between
    // polls); until it resumes, nothing else may run in it. What the user does meanwhile runs,
    // in order, once the module is free again.
    let suspendedCalls = 0;
    const waiting = [];
    function whenFree(work) {
        if (suspendedCalls === 0 && waiting.length === 0) {
            work();
            return;
        }
        waiting.push(work);
    }
    function runWaiting() {
        while (suspendedCalls === 0 && waiting.length > 0) {
            const work = waiting.shift();
            try {
                work();
            } catch (error) {
                // One failing step must not hold up the steps after it; the page reports it.
                setTimeout(() => { throw error; });
            }
        }
    }
    app.whenFree = whenFree;
    app.suspendedCalls = () => suspendedCalls;
    // Counts the calls that may suspend (ccall with {async: true}) while they are out.
    function watchSuspendingCalls(module) {
        const ccall = module.ccall;
        module.ccall = (...args) => {
            const result = ccall(...args);
            if (!(args[4] && args[4].async) || !(result instanceof Promise)) return result;
            ++suspendedCalls;
            const resumed = () => {
                --suspendedCalls;
                runWaiting();
            };
            result.then(resumed, resumed);
            return result;
        };
    }
    app.language = lang;

    // ---- Texts -------------------------------------------------------------------------------
    // A caption without its Alt-letter mark ("&File" -> "File"; "&&" stays one "&").
    function caption(control, languageFlag = lang()) {
        const entry = texts[languageFlag][control];
        if (!entry || entry.caption === undefined) return '';
        return entry.caption.replace(/&(&?)/g, '$1');
    }
    function hint(control, languageFlag = lang()) {
        const entry = texts[languageFlag][control];
        return entry && entry.hint ? entry.hint : '';
    }
    const escapeHtml = (s) => String(s).replace(
        /[&<>"]/g, (c) => ({'&' : '&amp;', '<' : '&lt;', '>' : '&gt;', '"' : '&quot;'})[c]);

    function applyTexts() {
        const flag = lang();
        document.documentElement.lang = flag === 0 ? 'ru' : 'en';
        for (const el of document.querySelectorAll('[data-text]'))
            el.textContent = caption(el.dataset.text);
        for (const el of document.querySelectorAll('[data-hint]')) {
            const key = kShortcuts[el.id];
            el.title = key ? `${hint(el.dataset.hint)} (${key})` : hint(el.dataset.hint);
        }
        showMenuTexts();
        nameControls();
        $('ReportClose').title = kButtonTexts.cancel[flag];
        $('ReportClose').setAttribute('aria-label', kButtonTexts.cancel[flag]);
        $('ReportView').setAttribute('aria-label', caption('N4'));
        $('SaveAsBox').setAttribute('aria-label', caption('N3'));
        $('SaveAsCancel').textContent = kButtonTexts.cancel[flag];
        for (const [id, words] of Object.entries(kSaveAsTexts))
            $(id).textContent = words[flag];
        const items = $('ConversionItems');
        items.textContent = '';
        for (const item of conversions[flag]) {
            const button = document.createElement('button');
            button.id = item.action;
            button.dataset.convert = item.action;
            button.textContent = item.caption;
            button.setAttribute('role', 'menuitem');
            button.tabIndex = -1;
            items.appendChild(button);
        }
        $('ComboBox1').value = String(flag);
        $('StatusText').textContent = status[flag];
        $('StatusText').title = status[flag];
        if (noteWords[flag]) $('KeyNote').textContent = noteWords[flag];
        showTitle();
        showStatusFields();
        if (app.findBar) app.findBar.setLanguage(flag);
    }

    function showTitle() {
        const title = caption('TForm1');
        const name = app.session ? app.session.fileName() : '';
        document.title =
            name ? `${name}${app.session.modified() ? '*' : ''} \u2014 ${title}` : title;
    }

    // The message area of the status bar, in both languages for a language switch to come.
    function setStatus(russian, english) {
        status = [ russian, english ];
        $('StatusText').textContent = status[lang()];
        $('StatusText').title = status[lang()];
    }
    app.setStatus = setStatus;
    app.statusTexts = () => status.slice();
    function showStatusFields() {
        if (!app.session) return;
        const fields = JSON.parse(app.session.statusFieldsJson());
        $('StatusType').textContent = fields.type;
        $('StatusOrigin').textContent = fields.origin;
        $('StatusCounts').textContent = fields.counts;
        $('StatusFile').textContent = fields.file;
    }
    app.showStatusFields = showStatusFields;

    // Undo or Redo: the model, its type and form as they were; the type list follows.
    function history(step) {
        app.session[step]();
        update();
        showSelectedType();
    }

    // ---- Commands ----------------------------------------------------------------------------
    // The page's elements of each command of the window's command rows: an action shows in its
    // menu item and tool button, a menu in its title.
    const kCommandElements = {
        ASave : [ 'MFile_Save', 'ToolButton3' ],
        ASaveAs : [ 'N3' ],
        READ24c16 : [ 'N24c162' ],
        READ24c64 : [ 'N24c642' ],
        ReadDS1995 : [ 'DS19952' ],
        ReadDS1996 : [ 'DS19962' ],
        Write24c16 : [ 'N24c163' ],
        Write24c64 : [ 'N24c643' ],
        WriteDS1996 : [ 'DS19963' ],
    };

    // The start panel's Read chip buttons: one for each item of Commands > Read chip, shown
    // while the menu offers it.
    const readItems = () => document.querySelectorAll('#MCmd_Read > .menu-items > button');
    function buildStartReads() {
        for (const item of readItems()) {
            const button = document.createElement('button');
            button.id = `Start${item.id}`;
            button.dataset.chip = item.dataset.chip;
            button.dataset.command = item.dataset.command;
            button.textContent = item.textContent;
            $('StartReads').appendChild(button);
        }
    }
    function showStartReads() {
        const menuOff = $('MCmd_Read').classList.contains('disabled');
        for (const item of readItems()) {
            const button = $(`Start${item.id}`);
            if (button) button.hidden = menuOff || item.disabled;
        }
    }

    function showCommands(commands) {
        for (const [name, enabled] of Object.entries(commands)) {
            for (const id of kCommandElements[name] || [ name ]) {
                const el = $(id);
                if (!el) continue;
                if (el.classList.contains('menu') || el.classList.contains('submenu')) {
                    el.classList.toggle('disabled', !enabled);
                    el.querySelector(':scope > button').disabled = !enabled;
                } else {
                    el.disabled = !enabled;
                }
            }
        }
        showStartReads();
    }

    // ---- Messages ----------------------------------------------------------------------------
    // One message box at a time; the others wait their turn.
    let boxes = Promise.resolve();

    // Shows `notice` ({id, icon, ru: {text, caption, buttons?}, en: {...}}, or its JSON) with
    // `buttons` ('ok', 'yesno', 'yesnocancel', 'okcancel', or 'choices' for the notice's own
    // buttons); resolves to the answer: 'ok', 'yes', 'no', 'cancel', or a choice's index.
    function ask(notice, buttons = 'ok') {
        const message = typeof notice === 'string' ? JSON.parse(notice) : notice;
        const shown = boxes.then(() => openBox(message, buttons));
        boxes = shown.catch(() => {});
        return shown;
    }
    app.ask = ask;
    app.showNotice = (notice) => ask(notice, 'ok');

    function openBox(message, buttons) {
        return new Promise((resolve) => {
            const flag = lang();
            const words = flag === 0 ? message.ru : message.en;
            const box = $('MessageBox');
            box.dataset.id = message.id || '';
            box.dataset.icon = message.icon || 'none';
            $('MessageCaption').textContent = words.caption || caption('TForm1');
            $('MessageText').textContent = words.text;
            const row = $('MessageButtons');
            row.textContent = '';
            const answers = buttons === 'choices'
                                ? words.buttons.map(
                                      (label, i) => ({id : `MessageChoice${i}`, label, answer : i}))
                                : kButtonSets[buttons].map(
                                      (name) => ({
                                          id : `Message${name[0].toUpperCase()}${name.slice(1)}`,
                                          label : kButtonTexts[name][flag],
                                          answer : name,
                                      }));
            for (const {id, label, answer} of answers) {
                const button = document.createElement('button');
                button.id = id;
                button.type = 'button';
                button.textContent = label;
                button.addEventListener('click', () => {
                    box.close();
                    resolve(answer);
                });
                row.appendChild(button);
            }
            // Escape answers as the last button does (Cancel, No or OK).
            box.oncancel = (event) => {
                event.preventDefault();
                box.close();
                resolve(answers[answers.length - 1].answer);
            };
            box.showModal();
            row.firstChild.focus();
        });
    }
    // Where the focus goes back to when a box or menu closes.
    function focusBack(el) {
        if (el && el.isConnected && !el.disabled && el !== document.body) el.focus({preventScroll : true});
    }

    function message(id, argument = '', argument2 = '') {
        return JSON.parse(app.module.messageJson(id, argument, argument2));
    }
    app.message = message;

    // ---- Updates from the session ------------------------------------------------------------
    function update() { applyUpdates(JSON.parse(app.session.takeUpdates())); }
    app.update = update;

    function applyUpdates(u) {
        if (u.redraw) {
            renderPage();
        } else {
            for (const [table, column, row, text] of u.cells) {
                const cell = cellElement(table, column, row);
                if (cell) cell.textContent = text;
            }
            for (const [table, [ column, row ]] of Object.entries(u.current))
                showCurrent(table, column, row);
            for (const [control, text] of Object.entries(u.fields)) {
                const field = $(control);
                if (!field) continue;
                field.value = text;
                // More digits than the field has are shown whole, in red; erased cells are not.
                if (field.dataset.positions)
                    field.classList.toggle('outside', text.length > Number(field.dataset.positions) &&
                                                          !/^F+$/.test(text));
            }
            for (const [control, option] of Object.entries(u.options)) {
                const box = $(control);
                if (!box) continue;
                box.checked = option.checked;
                box.disabled = !option.enabled;
                const label = document.querySelector(`label[for="${control}"] span`);
                if (label) label.textContent = option.caption;
            }
            if (u.receiver !== undefined) showReceiver(u.receiver);
        }
        showCommands(u.commands);
        for (const [control, enabled] of Object.entries(u.enabled)) {
            const el = $(control);
            if (el) el.disabled = !enabled;
        }
        if (u.focus) focusControl(u.focus);
        if (u.findBar) showFindBar(u.findBar, u.findPlace);
        if (u.status) setStatus(u.status.ru, u.status.en);
        if (u.copy !== undefined) writeClipboard(u.copy);
        if (u.note) showNote(u.note);
        if (u.modified !== undefined) showTitle();
        if (u.signal && app.signal) app.signal(u.signal);
        for (const notice of u.notices)
            app.showNotice(notice);
        showStatusFields();
        if (app.afterUpdates) app.afterUpdates();
    }

    function focusControl(control) {
        const el = $(control);
        if (!el) return;
        programFocus = true;
        try {
            el.focus({preventScroll : true});
        } finally {
            programFocus = false;
        }
    }

    // ---- The page ----------------------------------------------------------------------------
    let shownPageId = null;
    function renderPage() {
        const area = $('PageControl1');
        const page = JSON.parse(app.session.pageJson());
        const id = page ? page.id : null;
        // The same page drawn again keeps the control that had the focus.
        const focused = id === shownPageId && area.contains(document.activeElement)
                            ? document.activeElement.id
                            : null;
        if (id !== shownPageId) {
            shownPageId = id;
            findBar.pageChanged(page !== null);
        }
        $('AFindKey').disabled = !page; // nothing to search
        if (!page) {
            area.hidden = true;
            area.textContent = '';
            $('StartPanel1').hidden = false;
            return;
        }
        $('StartPanel1').hidden = true;
        area.hidden = false;
        const side = [];
        for (const f of page.fields)
            side.push(fieldHtml(f));
        for (const l of page.labels)
            side.push(`<div class="page-caption" id="${l.control}">${escapeHtml(l.text)}</div>`);
        if (page.optionGroup) {
            const g = page.optionGroup;
            const boxes = page.options.map((o) => optionHtml(o)).join('');
            side.push(`<fieldset id="${g.control}"${g.visible ? '' : ' hidden'}><legend>${
                escapeHtml(g.text)}</legend>${boxes}</fieldset>`);
        }
        const tables = page.tables.map(tableHtml).join('');
        area.innerHTML = `<section class="page" id="${page.id}"><div class="page-side">${
            side.join('')}</div>${tables}</section>`;
        for (const t of page.tables)
            showCurrent(t.control, t.current[0], t.current[1], false);
        showReceiver(page.receiver);
        bindPage(page);
        if (focused) focusControl(focused);
    }
    app.refresh = () => {
        app.session.refreshPage();
        update();
    };

    // The mark a spin edit's caption gets while its stored value lies outside the bounds, as
    // in the window: " (outside 1..12)".
    const outsideMark = (f) => f.kind === 'spin' && !f.inRange
                                   ? ` (${lang() === 0 ? 'вне' : 'outside'} ${f.min}..${f.max})`
                                   : '';

    function fieldHtml(f) {
        const text = escapeHtml(f.label + outsideMark(f));
        const label = f.labelControl
                          ? `<label id="${f.labelControl}" for="${f.control}">${text}</label>`
                          : `<label for="${f.control}">${text}</label>`;
        const title = f.hint ? ` title="${escapeHtml(f.hint)}"` : '';
        let input;
        if (f.kind === 'mask') {
            // A stored value of more digits than the field has is shown whole, in red.
            const outside = f.inRange ? '' : ' outside';
            input = `<input id="${f.control}" class="mask${outside}" value="${
                escapeHtml(f.text)}" maxlength="${f.positions}" data-positions="${
                f.positions}" autocomplete="off" spellcheck="false"${title}>`;
        } else if (f.kind === 'spin') {
            const outside = f.inRange ? '' : ' outside';
            input = `<input id="${f.control}" class="spin${outside}" type="number" min="${
                f.min}" max="${f.max}" value="${escapeHtml(f.text)}" data-shown="${f.shown}"${
                title}>`;
        } else {
            input = `<input id="${f.control}" class="edit" value="${escapeHtml(f.text)}" readonly${
                title}>`;
        }
        return `<div class="field-row">${label}${input}</div>`;
    }

    function optionHtml(o) {
        const title = o.hint ? ` title="${escapeHtml(o.hint)}"` : '';
        return `<label class="option" for="${o.control}"${o.visible ? '' : ' hidden'}${
            title}><input type="checkbox" id="${o.control}"${o.checked ? ' checked' : ''}${
            o.enabled ? '' : ' disabled'}><span>${escapeHtml(o.caption)}</span></label>`;
    }

    function tableHtml(t) {
        const out = [];
        out.push(`<div class="grid-box" data-table="${t.control}">`);
        if (t.captionControl)
            out.push(`<div class="grid-caption" id="${t.captionControl}">${
                escapeHtml(t.caption)}</div>`);
        // A grid for assistive technology: its name is its caption, the current cell is its
        // active descendant.
        const name = t.caption || gridName(t.control);
        out.push(`<div class="grid-scroll"><table class="grid" id="${t.control}" data-name="${
            t.control}" tabindex="0" role="grid" aria-readonly="true" aria-label="${
            escapeHtml(name)}"><thead><tr>`);
        t.rows[0].forEach((text, c) => out.push(`<th data-row="0" data-col="${c}" scope="col">${
                              escapeHtml(text)}</th>`));
        out.push('</tr></thead><tbody>');
        for (let r = 1; r < t.rows.length; ++r) {
            const row = t.rows[r];
            out.push(`<tr><th data-row="${r}" data-col="0" scope="row">${escapeHtml(row[0])}</th>`);
            for (let c = 1; c < row.length; ++c)
                out.push(`<td data-row="${r}" data-col="${c}" role="gridcell">${
                    escapeHtml(row[c])}</td>`);
            out.push('</tr>');
        }
        out.push('</tbody></table></div></div>');
        return out.join('');
    }

    function cellElement(table, column, row) {
        const grid = $(table);
        if (!grid) return null;
        const tr = row === 0 ? grid.tHead.rows[0] : grid.tBodies[0].rows[row - 1];
        return tr ? tr.cells[column] || null : null;
    }

    function showCurrent(table, column, row, scroll = true) {
        const grid = $(table);
        if (!grid) return;
        for (const old of grid.querySelectorAll('td.current')) {
            old.classList.remove('current');
            old.removeAttribute('aria-selected');
            old.removeAttribute('id');
        }
        const cell = cellElement(table, column, row);
        if (!cell) return;
        cell.classList.add('current');
        cell.setAttribute('aria-selected', 'true');
        cell.id = `${table}-current`;
        grid.setAttribute('aria-activedescendant', cell.id);
        if (scroll) cell.scrollIntoView({block : 'nearest', inline : 'nearest'});
    }

    function showReceiver(control) {
        for (const box of document.querySelectorAll('.grid-box'))
            box.classList.toggle('receiving', box.dataset.table === control);
        for (const edit of document.querySelectorAll('input.edit'))
            edit.classList.toggle('receiving-field', edit.id === control);
    }

    // The rules' key number of a key event, to be taken when the module is free: the event's
    // physical key and what it typed are read now.
    function keyOf(event) {
        const code = event.code;
        const key = event.key;
        return () => app.module.editKey(code, key);
    }
    const isModifier = (event) => ['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock',
                                   'NumLock', 'ScrollLock']
                                      .includes(event.key);
    const isCommand = (event) => event.ctrlKey || event.altKey || event.metaKey;
    // The page's keys from anywhere, never a key of the rules or a field's own text undo: the
    // command of each (bindMenus), by the physical key so the Russian layout has them too.
    // Ctrl+N, Ctrl+W and Ctrl+T belong to the browser: New is Ctrl+Alt+N.
    const kShortcutKeys = [
        {code : 'KeyN', ctrl : true, alt : true, shift : false, command : 'MFile_New'},
        {code : 'KeyO', ctrl : true, alt : false, shift : false, command : 'MFile_Open'},
        {code : 'KeyS', ctrl : true, alt : false, shift : false, command : 'MFile_Save'},
        {code : 'KeyS', ctrl : true, alt : false, shift : true, command : 'N3'},
        {code : 'KeyP', ctrl : true, alt : false, shift : false, command : 'MFile_Print'},
        {code : 'KeyF', ctrl : true, alt : false, shift : false, command : 'AFindKey'},
        {code : 'KeyZ', ctrl : true, alt : false, shift : false, command : 'AUndo'},
        {code : 'KeyZ', ctrl : true, alt : false, shift : true, command : 'ARedo'},
        {code : 'KeyY', ctrl : true, alt : false, shift : false, command : 'ARedo'},
        {code : 'F2', ctrl : false, alt : false, shift : false, command : 'ToolButton5'},
        {code : 'F3', ctrl : false, alt : false, shift : false, command : 'ToolButton6'},
    ];
    // The keys each menu item and tool button shows.
    const kShortcuts = {
        MFile_New : 'Ctrl+Alt+N',
        MFile_Open : 'Ctrl+O',
        MFile_Save : 'Ctrl+S',
        N3 : 'Ctrl+Shift+S',
        MFile_Print : 'Ctrl+P',
        AFindKey : 'Ctrl+F',
        AUndo : 'Ctrl+Z',
        ARedo : 'Ctrl+Y',
        ToolButton1 : 'Ctrl+Alt+N',
        ToolButton2 : 'Ctrl+O',
        ToolButton3 : 'Ctrl+S',
        ToolButton5 : 'F2',
        ToolButton6 : 'F3',
    };
    const shortcutOf = (event) => kShortcutKeys.find(
        (k) => k.code === event.code && k.ctrl === (event.ctrlKey || event.metaKey) &&
               k.alt === event.altKey && k.shift === event.shiftKey);
    const isWindowShortcut = (event) => shortcutOf(event) !== undefined;
    const isPaste = (event) => (event.ctrlKey && !event.altKey && event.code === 'KeyV') ||
                               (event.shiftKey && !event.ctrlKey && event.key === 'Insert');

    // The clipboard through the browser's asynchronous API; a browser that refuses it (no
    // permission, a page not served securely) leaves the clipboard as it was.
    function writeClipboard(text) {
        if (navigator.clipboard && navigator.clipboard.writeText)
            navigator.clipboard.writeText(text).catch(() => {});
    }
    async function readClipboard() {
        try {
            return navigator.clipboard ? await navigator.clipboard.readText() : null;
        } catch (e) {
            return null;
        }
    }

    // The note beside the tables of a key or paste that changed nothing; with the reader
    // buttons marked for a moment when it names them.
    let noteWords = [ '', '' ];
    let noteTimer = 0;
    function showNote(note) {
        noteWords = [ note.ru, note.en ];
        const box = $('KeyNote');
        box.textContent = noteWords[lang()];
        box.hidden = false;
        if (note.readers) {
            for (const id of [ 'ToolButton5', 'ToolButton6' ])
                $(id).classList.add('attention');
        }
        clearTimeout(noteTimer);
        noteTimer = setTimeout(() => {
            for (const id of [ 'ToolButton5', 'ToolButton6' ])
                $(id).classList.remove('attention');
        }, 1500);
    }
    function hideNote() {
        noteWords = [ '', '' ];
        $('KeyNote').hidden = true;
        for (const id of [ 'ToolButton5', 'ToolButton6' ])
            $(id).classList.remove('attention');
    }
    app.hideNote = hideNote;

    // Tables without a caption of their own are named by what their rows are.
    const kGridNames = {
        apartments : [ 'Квартиры', 'Apartments' ],
        keys : [ 'Ключи', 'Keys' ],
    };
    const kApartmentGrids = [ 'SGrid1', 'SGrid4', 'SGrid5', 'SGrid6', 'SGrid9', 'StringGrid2' ];
    function gridName(control) {
        return kGridNames[kApartmentGrids.includes(control) ? 'apartments' : 'keys'][lang()];
    }

    // Controls named only by a hint or a placeholder elsewhere.
    const kControlNames = {
        CBox2 : [ 'Тип домофона', 'Doorphone type' ],
        FindOrderBox : [ 'Порядок байтов', 'Byte order' ],
        SaveAsName : [ 'Имя файла', 'File name' ],
        SaveAsFormat : [ 'Тип файла', 'File type' ],
        MainMenu1 : [ 'Меню', 'Menu' ],
        EmulatorAddress : [ 'Адрес эмулятора', 'Emulator address' ],
    };
    function nameControls() {
        for (const [id, words] of Object.entries(kControlNames))
            if ($(id)) $(id).setAttribute('aria-label', words[lang()]);
    }
    app.nameControls = nameControls;

    function bindPage(page) {
        const s = app.session;
        for (const t of page.tables) {
            const grid = $(t.control);
            grid.addEventListener('focus', () => {
                const byUser = !programFocus;
                whenFree(() => {
                    s.tableFocus(t.control, true, byUser);
                    update();
                });
            });
            grid.addEventListener('blur', () => whenFree(() => {
                s.tableFocus(t.control, false, false);
                update();
            }));
            grid.addEventListener('mousedown', (event) => {
                const cell = event.target.closest('td');
                if (document.activeElement !== grid) grid.focus({preventScroll : true});
                if (cell) {
                    const column = Number(cell.dataset.col);
                    const row = Number(cell.dataset.row);
                    whenFree(() => {
                        s.cellClicked(t.control, column, row);
                        update();
                    });
                }
                event.preventDefault(); // no text selection; the focus stays on the table
            });
            grid.addEventListener('keydown', (event) => {
                if (!isPaste(event)) return;
                event.preventDefault();
                event.stopImmediatePropagation();
                readClipboard().then((text) => whenFree(() => {
                    s.tablePaste(t.control, text ?? '');
                    update();
                }));
            });
            for (const phase of ['keydown', 'keyup']) {
                grid.addEventListener(phase, (event) => {
                    if (isModifier(event)) return;
                    if (isWindowShortcut(event)) return; // the page's commands (bindMenus)
                    const key = keyOf(event);
                    const command = isCommand(event);
                    let ran = false;
                    whenFree(() => {
                        ran = true;
                        if (s.tableKey(t.control, key(), phase === 'keyup', command))
                            event.preventDefault();
                        update();
                    });
                    // A key kept for later is the table's, but for Tab and commands.
                    if (!ran && event.key !== 'Tab' && !command) event.preventDefault();
                });
            }
        }
        for (const f of page.fields) {
            const input = $(f.control);
            if (f.kind === 'mask')
                bindMaskEdit(input);
            else if (f.kind === 'spin')
                bindSpinEdit(input);
            else
                bindMasterKeyField(input);
        }
        for (const o of page.options) {
            $(o.control).addEventListener('click', (event) => whenFree(() => {
                s.clickOption(o.control, event.target.checked);
                update();
            }));
        }
    }

    // A digit field: one digit a position, 'F' for a blank one, typed over as a masked edit is.
    function bindMaskEdit(input) {
        const s = app.session;
        const positions = Number(input.dataset.positions);
        input.addEventListener('keydown', (event) => {
            if (isModifier(event) || isWindowShortcut(event)) return;
            const moves = isCommand(event) ||
                          [ 'Tab', 'ArrowLeft', 'ArrowRight', 'Home', 'End' ].includes(event.key);
            if (!moves) event.preventDefault();
            const key = keyOf(event);
            whenFree(() => maskKey(event, key, moves));
        });
        function maskKey(event, key, moves) {
            const answer = s.digitKey(input.id, key(), false, input.value);
            if (answer !== DigitAnswer.PassOn) {
                event.preventDefault();
                update();
                return;
            }
            update();
            if (moves) return;
            let text = input.value.padEnd(positions, 'F').slice(0, positions);
            let at = input.selectionStart ?? 0;
            const digit = /^Digit[0-9]$/.test(event.code) ? event.code[5]
                          : /^[0-9]$/.test(event.key)     ? event.key
                                                          : null;
            if (digit !== null && at < positions) {
                text = text.slice(0, at) + digit + text.slice(at + 1);
                at += 1;
            } else if (event.key === 'Backspace' && at > 0) {
                at -= 1;
                text = text.slice(0, at) + 'F' + text.slice(at + 1);
            } else if (event.key === 'Delete' && at < positions) {
                text = text.slice(0, at) + 'F' + text.slice(at + 1);
            }
            input.value = text;
            input.setSelectionRange(at, at);
        }
        input.addEventListener('keyup', (event) => {
            if (isModifier(event) || isWindowShortcut(event)) return;
            const key = keyOf(event);
            whenFree(() => {
                s.digitKey(input.id, key(), true, input.value);
                update();
            });
        });
        input.addEventListener('blur', () => whenFree(() => {
            s.digitFocusLeft(input.id, input.value);
            update();
        }));
    }

    // A spin edit: a value outside its bounds is shown as stored until the first change.
    function bindSpinEdit(input) {
        input.addEventListener('change', () => {
            const min = Number(input.min);
            const max = Number(input.max);
            let value = Number.parseInt(input.value, 10);
            if (Number.isNaN(value)) value = Number(input.dataset.shown);
            value = Math.min(max, Math.max(min, value));
            input.value = String(value);
            input.classList.remove('outside');
            const label = document.querySelector(`label[for="${input.id}"]`);
            if (label) label.textContent = label.textContent.replace(/ \((outside|вне) [-\d.]+\)$/, '');
            whenFree(() => {
                app.session.spinValue(input.id, value);
                update();
            });
        });
    }

    // A master-key field takes no typing; Delete empties the master key.
    function bindMasterKeyField(input) {
        input.addEventListener('focus', () => {
            if (programFocus) return;
            whenFree(() => {
                app.session.masterKeyFocus(input.id);
                update();
            });
        });
        input.addEventListener('keydown', (event) => {
            if (isWindowShortcut(event) || isModifier(event)) return;
            if (isPaste(event)) {
                event.preventDefault();
                readClipboard().then((text) => whenFree(() => {
                    app.session.masterKeyPaste(text ?? '');
                    update();
                }));
                return;
            }
            const key = keyOf(event);
            const command = event.ctrlKey && !event.altKey;
            if (command && event.code === 'KeyC') event.preventDefault();
            whenFree(() => {
                if (app.session.masterKeyKey(key(), command)) update();
            });
        });
    }

    // ---- The find bar ------------------------------------------------------------------------
    // Below the page: a key typed as six hex digits is looked for on the page and its cell
    // selected; the same key again goes on to its next place. While it is open, a key presented
    // on the reader is looked for instead of being placed.
    let findOrders = [ [], [] ];
    let findStatus = [ '', '' ];
    const findBar = {
        lastGrid : null,
        open() {
            if ($('PageControl1').hidden) return;
            if ($('FindBar1').hidden) {
                $('FindOrderBox').selectedIndex = 0;
                findStatus = [ '', '' ];
                $('FindStatus').textContent = '';
                app.session.findForget();
            }
            $('FindBar1').hidden = false;
            app.session.setFindBarOpen(true);
            $('FindKeyBox').focus();
            $('FindKeyBox').select();
        },
        close() {
            if ($('FindBar1').hidden) return;
            const hadFocus = $('FindBar1').contains(document.activeElement);
            $('FindBar1').hidden = true;
            app.session.setFindBarOpen(false);
            if (!hadFocus) return;
            // Back to where the key was found, else to the page's key table.
            if (findBar.lastGrid && $(findBar.lastGrid))
                focusControl(findBar.lastGrid);
            else if (document.querySelector('#PageControl1 table.grid'))
                document.querySelector('#PageControl1 table.grid').focus();
        },
        next() {
            app.session.findNext($('FindKeyBox').value, $('FindOrderBox').selectedIndex);
            update();
        },
        setLanguage(flag) {
            const box = $('FindOrderBox');
            const chosen = Math.max(box.selectedIndex, 0);
            box.textContent = '';
            for (const text of findOrders[flag])
                box.add(new Option(text));
            box.selectedIndex = chosen;
            $('FindStatus').textContent = findStatus[flag];
        },
        // Another page, or none: what the bar said was about the page before.
        pageChanged(shown) {
            findStatus = [ '', '' ];
            $('FindStatus').textContent = '';
            findBar.lastGrid = null;
            if (!shown) {
                $('FindBar1').hidden = true;
                app.session.setFindBarOpen(false);
            }
        },
    };
    app.findBar = findBar;

    function showFindBar(bar, place) {
        $('FindKeyBox').value = bar.text;
        $('FindOrderBox').selectedIndex = bar.order;
        findStatus = [ bar.ru, bar.en ];
        $('FindStatus').textContent = findStatus[lang()];
        if (!place) return;
        if (place.cell) {
            findBar.lastGrid = place.control;
            const grid = $(place.control);
            const current = grid && grid.querySelector('td.current');
            if (current) current.scrollIntoView({block : 'center', inline : 'nearest'});
        } else if ($(place.control)) {
            // The master key's field is marked only: its focus would send the next presented
            // key into it.
            $(place.control).select();
        }
    }

    function bindFindBar() {
        const box = $('FindKeyBox');
        box.addEventListener('keydown', (event) => {
            if (event.key === 'Enter') {
                event.preventDefault();
                whenFree(findBar.next);
                return;
            }
            // A hex letter typed on another layout goes in as the Latin letter of its key.
            const letter = /^Key([A-F])$/.exec(event.code);
            if (letter && !isCommand(event) && event.key.toUpperCase() !== letter[1]) {
                event.preventDefault();
                box.setRangeText(letter[1], box.selectionStart, box.selectionEnd, 'end');
                box.dispatchEvent(new Event('input'));
            }
        });
        box.addEventListener('input', () => whenFree(() => {
                                          app.session.findForget();
                                          findStatus = [ '', '' ];
                                          $('FindStatus').textContent = '';
                                      }));
        $('FindOrderBox')
            .addEventListener('change', () => whenFree(() => app.session.findForget()));
        $('FindNextButton').addEventListener('click', () => whenFree(findBar.next));
        $('FindCloseButton').addEventListener('click', () => findBar.close());
        $('FindBar1').addEventListener('keydown', (event) => {
            if (event.key === 'Escape') {
                event.preventDefault();
                findBar.close();
            }
        });
    }

    // ---- The type and language lists ---------------------------------------------------------
    async function typeChanged() {
        const list = $('CBox2');
        const index = list.selectedIndex;
        if (app.session.modified() && !(await promptSaveChanges())) {
            // Cancel: back to the entry of the model's type, or none when no entry has its name.
            const name = app.session.typeName();
            list.selectedIndex = [...list.options ].findIndex((o) => o.text === name);
            return;
        }
        fileHandle = null;
        app.session.changeType(index);
        update();
        showTitle();
    }

    function showSelectedType() { $('CBox2').selectedIndex = app.session.selectedType(); }
    app.showSelectedType = showSelectedType;

    function languageChanged() {
        const flag = Number($('ComboBox1').value) === 0 ? 0 : 1;
        try {
            localStorage.setItem('okran.language', String(flag));
        } catch (e) {
            // storage may be off; the choice holds for this visit
        }
        languageFlag = flag;
        app.session.setLanguage(flag);
        applyTexts();
        update();
    }

    // ---- Unsaved changes ---------------------------------------------------------------------
    // The unsaved-changes question; Yes saves. False on Cancel, or when the save did not happen.
    async function promptSaveChanges() {
        const answer = await ask(message('window.save-changes'), 'yesnocancel');
        if (answer === 'cancel') return false;
        if (answer !== 'yes') return true;
        await save();
        return !app.session.modified();
    }
    app.askSaveBeforeReplacing = async () => !app.session.modified() || promptSaveChanges();
    app.markModified = () => {
        app.session.markModified();
        update();
    };

    // ---- Files -------------------------------------------------------------------------------
    function pickerTypes(formats) {
        const flag = lang();
        return formats.map(
            (f) =>
                ({description : f.names[flag], accept : {'application/octet-stream' : [ f.ext ]}}));
    }

    async function readStart(file, limit) {
        return new Uint8Array(await file.slice(0, limit).arrayBuffer());
    }

    // A file the user chooses: {file, handle}; null when the choice was cancelled.
    async function chooseFile(formats, input) {
        if (app.filePickers) {
            try {
                const [handle] = await window.showOpenFilePicker({types : pickerTypes(formats)});
                return {file : await handle.getFile(), handle};
            } catch (e) {
                if (e.name === 'AbortError') return null;
                throw e;
            }
        }
        return new Promise((resolve) => {
            input.value = '';
            input.onchange = () =>
                resolve(input.files[0] ? {file : input.files[0], handle : null} : null);
            input.oncancel = () => resolve(null);
            input.click();
        });
    }

    async function newFile() {
        if (!(await app.askSaveBeforeReplacing())) return;
        const outcome = app.session.newModel();
        update();
        if (outcome !== Outcome.Done) return;
        fileHandle = null;
        showTitle();
    }

    async function openFile() {
        if (!(await app.askSaveBeforeReplacing())) return;
        const chosen = await chooseFile(kFileFormats, $('OpenFileInput'));
        if (chosen) await openChosen(chosen.file, chosen.handle);
    }

    // Opens a chosen file as a raw image when its name ends in ".bin", else as a data file.
    async function openChosen(file, handle) {
        const s = app.session;
        const raw = /\.bin$/i.test(file.name);
        let bytes;
        try {
            bytes = await readStart(file, raw ? kRawImageBytes : kDataFileBytes);
        } catch (e) {
            await app.showNotice(message('file.cannot-open'));
            return false;
        }
        let outcome =
            raw ? s.openRawImage(bytes, file.name, file.size) : s.openDataFile(bytes, file.name, false);
        if (outcome === Outcome.AskDamagedName) {
            update();
            if ((await ask(message('file.damaged-name'), 'yesno')) !== 'yes') return false;
            outcome = s.openDataFile(bytes, file.name, true);
        }
        update();
        if (outcome !== Outcome.Done) return false;
        fileHandle = handle;
        showSelectedType();
        showTitle();
        return true;
    }
    app.openFile = openChosen;

    // Hands `bytes` to the user as a download named `name`.
    function download(bytes, name, type = 'application/octet-stream') {
        app.lastDownload = {name, bytes};
        const url = URL.createObjectURL(new Blob([ bytes ], {type}));
        const link = document.createElement('a');
        link.href = url;
        link.download = name;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(url), 60000);
    }
    app.download = download;

    // Writes the bytes to the handle's file, replaced whole when the writer closes, or downloads.
    async function writeBytes(handle, name, bytes, type) {
        if (!handle) {
            download(bytes, name, type);
            return true;
        }
        try {
            const writer = await handle.createWritable();
            await writer.write(bytes);
            await writer.close();
            return true;
        } catch (e) {
            await app.showNotice(message('file.cannot-create'));
            return false;
        }
    }

    async function writeDocument(handle, name, raw) {
        const bytes = app.session.documentBytes(raw);
        update();
        if (!bytes) return false;
        if (!(await writeBytes(handle, name, bytes))) return false;
        app.session.documentSaved(name, raw);
        update();
        return true;
    }

    async function save() {
        const s = app.session;
        if (!s.fileName()) return saveAs();
        // Another kind of image than the file holds (after a conversion): the user chooses.
        const question = s.rawFile() ? s.saveOverQuestion() : '';
        if (question) {
            const answer = await ask(question, 'choices');
            if (answer === 0) return saveAs();
            if (answer !== 1) return false;
        }
        return writeDocument(fileHandle, s.fileName(), s.rawFile());
    }

    // The name and format Save As writes: from the save picker, else from the page's own box.
    async function chooseSaveName(suggested, formats) {
        if (app.filePickers) {
            try {
                const handle = await window.showSaveFilePicker(
                    {suggestedName : suggested, types : pickerTypes(formats)});
                return {name : handle.name, handle};
            } catch (e) {
                if (e.name === 'AbortError') return null;
                throw e;
            }
        }
        const box = $('SaveAsBox');
        const nameBox = $('SaveAsName');
        const formatList = $('SaveAsFormat');
        formatList.textContent = '';
        formats.forEach((f, i) => formatList.add(new Option(f.names[lang()], String(i))));
        $('SaveAsFormatRow').hidden = formats.length < 2;
        $('SaveAsCaption').textContent = caption('N3').replace(/(\.\.\.|\u2026)$/, '');
        // The name's ending and the format agree: choosing a format changes the ending, and a
        // format's ending typed chooses that format.
        const formatOf = (name) => formats.findIndex((f) => name.toLowerCase().endsWith(f.ext));
        const withEnding = (name, format) => {
            const known = formatOf(name);
            const stem = known >= 0 ? name.slice(0, name.length - formats[known].ext.length) : name;
            return stem + format.ext;
        };
        nameBox.value = suggested;
        formatList.value = String(Math.max(0, formatOf(suggested)));
        formatList.onchange = () => {
            const name = nameBox.value.trim();
            if (name) nameBox.value = withEnding(name, formats[Number(formatList.value)]);
        };
        nameBox.oninput = () => {
            const known = formatOf(nameBox.value.trim());
            if (known >= 0) formatList.value = String(known);
        };
        return new Promise((resolve) => {
            box.onclose = () => {
                if (box.returnValue !== 'ok') return resolve(null);
                const name = nameBox.value.trim();
                if (!name) return resolve(null);
                const known = formatOf(name);
                const format = formats[Number(formatList.value)] || formats[0];
                resolve({name : known >= 0 ? name : name + format.ext, handle : null});
            };
            box.returnValue = '';
            box.showModal();
            nameBox.select();
        });
    }

    async function saveAs() {
        const chosen = await chooseSaveName(`${app.session.typeName()}.okr`, kFileFormats);
        if (!chosen) return false;
        const raw = /\.bin$/i.test(chosen.name);
        if (!(await writeDocument(chosen.handle, chosen.name, raw))) return false;
        fileHandle = chosen.handle;
        showTitle();
        return true;
    }

    // ---- Commands ----------------------------------------------------------------------------
    function convert(action) {
        app.session.convert(action);
        update();
        showSelectedType();
    }

    async function fillCodes() {
        const question = app.session.fillCodesQuestion();
        if (!question) return;
        if ((await ask(question, 'yesno')) !== 'yes') return;
        app.session.fillCodes(Math.floor(Date.now() / 1000));
        update();
    }

    function showReport() {
        $('ReportText').textContent = app.session.reportText();
        $('ReportView').showModal();
        $('ReportPrint').focus();
    }

    // What any print shows, the browser's own (Ctrl+P, its menu) too: the report of the model
    // as it is at that moment.
    function fillPrintView() {
        $('PrintView').textContent = app.session && shownPageId !== null ? app.session.reportText() : '';
    }

    function printReport() {
        fillPrintView();
        window.print();
    }

    async function saveReport() {
        const text = app.session.reportText();
        const chosen = await chooseSaveName(
            'report.txt', [ {ext : '.txt', names : [ 'report.txt', 'report.txt' ]} ]);
        if (!chosen) return;
        await writeBytes(chosen.handle, chosen.name, new TextEncoder().encode(text), 'text/plain');
    }

    async function exportCsv() {
        const s = app.session;
        const csv = s.exportCsv();
        update();
        if (!csv) return;
        const base = s.fileName() ? s.fileName().replace(/\.[^.]*$/, '') : s.typeName();
        const chosen = await chooseSaveName(`${base}.csv`, [ kCsvFormat ]);
        if (!chosen) return;
        await writeBytes(chosen.handle, chosen.name, new TextEncoder().encode(csv), 'text/csv');
    }

    async function importCsv() {
        const chosen = await chooseFile([ kCsvFormat ], $('CsvFileInput'));
        if (!chosen) return;
        await importCsvFile(chosen.file);
    }

    async function importCsvFile(file) {
        let bytes;
        try {
            bytes = await readStart(file, kCsvBytes);
        } catch (e) {
            await app.showNotice(message('file.cannot-open'));
            return;
        }
        const question = app.session.importCsvQuestion(bytes);
        update();
        if (!question) return;
        const answer = await ask(question, 'choices');
        if (answer !== 0 && answer !== 1) return;
        app.session.importCsv(answer === 1);
        update();
    }
    app.importCsvFile = importCsvFile;

    function chipCommand(command, kind) {
        const chip = window.okranChip;
        if (chip && typeof chip[command] === 'function') chip[command](kind);
    }

    // ---- Menus -------------------------------------------------------------------------------
    // A menu bar as in the window: Alt or F10 puts the keyboard on it, the arrows move, Enter
    // runs, Escape closes and gives the focus back where it was; Alt with a menu's underlined
    // letter opens it, and in an open menu an item's letter runs it.
    let menuReturn = null; // the control the menus give the focus back to

    function closeMenus() {
        for (const menu of document.querySelectorAll('.menu.open, .submenu.open')) {
            menu.classList.remove('open');
            const title = menu.querySelector(':scope > .menu-title, :scope > .submenu-title');
            if (title) title.setAttribute('aria-expanded', 'false');
        }
    }

    // The caption of a menu or item with its Alt letter underlined.
    function mnemonicHtml(control) {
        const entry = texts[lang()][control];
        if (!entry || entry.caption === undefined) return '';
        return escapeHtml(entry.caption)
            .replace(/&amp;&amp;/g, '\u0000')
            .replace(/&amp;(.)/, '<u>$1</u>')
            .replace(/\u0000/g, '&amp;');
    }
    function mnemonicOf(control) {
        const entry = texts[lang()][control];
        const found = entry && entry.caption ? /&([^&])/.exec(entry.caption) : null;
        return found ? found[1].toLowerCase() : '';
    }
    function showMenuTexts() {
        for (const el of document.querySelectorAll('#MainMenu1 [data-text]')) {
            const control = el.dataset.text;
            el.innerHTML = mnemonicHtml(control);
            el.dataset.mnemonic = mnemonicOf(control);
            const key = kShortcuts[el.id];
            if (key) {
                el.insertAdjacentHTML('beforeend', `<span class="shortcut">${key}</span>`);
                el.setAttribute('aria-keyshortcuts', key.replace('Ctrl', 'Control'));
            }
        }
    }

    // The menu bar's roles: the titles are its items, each opening a menu of items.
    function markMenus() {
        for (const el of document.querySelectorAll('#MainMenu1 .menu, #MainMenu1 .submenu'))
            el.setAttribute('role', 'none');
        for (const title of document.querySelectorAll('#MainMenu1 .menu-title, #MainMenu1 .submenu-title')) {
            title.setAttribute('role', 'menuitem');
            title.setAttribute('aria-haspopup', 'menu');
            title.setAttribute('aria-expanded', 'false');
            title.tabIndex = -1;
        }
        for (const items of document.querySelectorAll('#MainMenu1 .menu-items')) {
            items.setAttribute('role', 'menu');
            const title = items.parentElement.querySelector(':scope > button');
            if (title && title.dataset.text) {
                if (!title.id) title.id = `${items.parentElement.id}-title`;
                items.setAttribute('aria-labelledby', title.id);
            }
        }
        for (const item of document.querySelectorAll('#MainMenu1 .menu-items > button')) {
            item.setAttribute('role', 'menuitem');
            item.tabIndex = -1;
        }
        for (const check of document.querySelectorAll('#MainMenu1 .menu-items > label.check')) {
            check.setAttribute('role', 'none');
            const box = check.querySelector('input');
            box.setAttribute('role', 'menuitemcheckbox');
            box.tabIndex = -1;
        }
        for (const line of document.querySelectorAll('#MainMenu1 hr'))
            line.setAttribute('role', 'separator');
    }

    const menuTitles = () => [...document.querySelectorAll('#MainMenu1 > .menu > .menu-title') ];
    // The items of an open menu the keyboard stops on: enabled ones, check boxes included.
    function menuItems(list) {
        return [...list.children ]
            .map((el) => el.matches('label.check') ? el.querySelector('input')
                         : el.matches('.submenu') ? el.querySelector(':scope > .submenu-title')
                                                  : el)
            .filter((el) => el && el.matches('button, input') && !el.disabled);
    }
    function openMenu(menu, focusFirst) {
        closeMenus();
        const title = menu.querySelector(':scope > .menu-title');
        menu.classList.add('open');
        title.setAttribute('aria-expanded', 'true');
        const items = menuItems(menu.querySelector(':scope > .menu-items'));
        if (focusFirst && items.length > 0)
            items[0].focus();
        else
            title.focus();
    }
    function openSubmenu(submenu) {
        submenu.classList.add('open');
        const title = submenu.querySelector(':scope > .submenu-title');
        title.setAttribute('aria-expanded', 'true');
        const items = menuItems(submenu.querySelector(':scope > .menu-items'));
        if (items.length > 0) items[0].focus();
    }
    // The keyboard on the menu bar, from the control that had it.
    function enterMenus(menu = null) {
        if (!$('MainMenu1').contains(document.activeElement)) menuReturn = document.activeElement;
        if (menu)
            openMenu(menu, true);
        else
            menuTitles()[0].focus();
    }
    function leaveMenus() {
        closeMenus();
        const back = menuReturn;
        menuReturn = null;
        if (!$('MainMenu1').contains(document.activeElement)) return;
        focusBack(back);
        if ($('MainMenu1').contains(document.activeElement)) document.activeElement.blur();
    }
    app.leaveMenus = leaveMenus;

    function menuKey(event) {
        const active = document.activeElement;
        const titles = menuTitles();
        const titleAt = titles.indexOf(active);
        const menu = active.closest('#MainMenu1 > .menu');
        const list = active.closest('.menu-items');
        const submenu = active.closest('.submenu');
        const step = (items, at, by) => items[(at + by + items.length) % items.length];
        const mnemonic = event.key.length === 1 ? event.key.toLowerCase() : '';
        switch (event.key) {
        case 'Escape':
            if (submenu && list && list.parentElement === submenu) {
                submenu.classList.remove('open');
                submenu.querySelector(':scope > .submenu-title').focus();
            } else if (list || (menu && menu.classList.contains('open'))) {
                closeMenus();
                menu.querySelector(':scope > .menu-title').focus();
            } else {
                leaveMenus();
            }
            return true;
        case 'ArrowLeft':
        case 'ArrowRight': {
            const right = event.key === 'ArrowRight';
            if (right && active.classList.contains('submenu-title')) {
                openSubmenu(active.parentElement);
                return true;
            }
            if (!right && submenu && list && list.parentElement === submenu) {
                submenu.classList.remove('open');
                submenu.querySelector(':scope > .submenu-title').focus();
                return true;
            }
            const at = titles.indexOf(menu.querySelector(':scope > .menu-title'));
            const next = step(titles, at, right ? 1 : -1).parentElement;
            if (list)
                openMenu(next, true);
            else
                next.querySelector(':scope > .menu-title').focus();
            return true;
        }
        case 'ArrowDown':
        case 'ArrowUp': {
            if (titleAt >= 0) {
                openMenu(menu, true);
                return true;
            }
            if (!list) return false;
            const items = menuItems(list);
            const at = items.indexOf(active);
            step(items, at, event.key === 'ArrowDown' ? 1 : -1).focus();
            return true;
        }
        case 'Home':
        case 'End': {
            if (!list) return false;
            const items = menuItems(list);
            items[event.key === 'Home' ? 0 : items.length - 1].focus();
            return true;
        }
        case 'Enter':
        case ' ':
            if (titleAt >= 0) {
                openMenu(menu, true);
            } else if (active.classList.contains('submenu-title')) {
                openSubmenu(active.parentElement);
            } else {
                active.click();
            }
            return true;
        case 'Tab':
            leaveMenus();
            return true;
        default:
            break;
        }
        if (!mnemonic || event.ctrlKey || event.metaKey) return false;
        if (list) {
            const item = menuItems(list).find(
                (el) => (el.dataset.mnemonic || el.closest('label')?.querySelector('span')?.dataset.mnemonic) === mnemonic);
            if (item) {
                if (item.classList.contains('submenu-title'))
                    openSubmenu(item.parentElement);
                else
                    item.click();
            }
            return true;
        }
        const title = titles.find((t) => t.dataset.mnemonic === mnemonic && !t.disabled);
        if (title) openMenu(title.parentElement, true);
        return true;
    }

    function bindMenuKeys() {
        markMenus();
        // Alt pressed and released alone puts the keyboard on the menu bar, as in the window.
        let altAlone = false;
        document.addEventListener('keydown', (event) => {
            altAlone = event.key === 'Alt' && !event.ctrlKey && !event.shiftKey;
            if (document.querySelector('dialog[open]')) return;
            if ($('MainMenu1').contains(document.activeElement)) {
                if (menuKey(event)) {
                    event.preventDefault();
                    event.stopPropagation();
                }
                return;
            }
            if (event.key === 'F10' && !isCommand(event) && !event.shiftKey) {
                event.preventDefault();
                enterMenus();
                return;
            }
            // Alt with a menu's letter, by the physical key on any layout.
            if (event.altKey && !event.ctrlKey && !event.metaKey && /^Key[A-Z]$/.test(event.code)) {
                const letter = event.code[3].toLowerCase();
                const latin = menuTitles().find((t) => t.dataset.mnemonic === letter);
                const typed = menuTitles().find((t) => t.dataset.mnemonic === event.key.toLowerCase());
                const title = typed || latin;
                if (!title || title.disabled) return;
                event.preventDefault();
                event.stopPropagation();
                enterMenus(title.parentElement);
            }
        }, true);
        document.addEventListener('keyup', (event) => {
            if (event.key !== 'Alt' || !altAlone) return;
            altAlone = false;
            if (document.querySelector('dialog[open]')) return;
            event.preventDefault();
            if ($('MainMenu1').contains(document.activeElement))
                leaveMenus();
            else
                enterMenus();
        }, true);
        // A click on the menus leaves the focus where it was: a command runs on the cell or
        // field the user was in.
        $('MainMenu1').addEventListener('mousedown', (event) => {
            if (event.target.closest('button')) event.preventDefault();
        });
        for (const id of [ 'ToolButton1', 'ToolButton2', 'ToolButton3', 'ToolButton5', 'ToolButton6' ]) {
            $(id).tabIndex = -1;
            $(id).addEventListener('mousedown', (event) => event.preventDefault());
        }
        // From the type list, Tab goes to the page (or the start panel), not along the tool bar.
        $('CBox2').addEventListener('keydown', (event) => {
            if (event.key !== 'Tab' || event.shiftKey) return;
            const area = $('PageControl1').hidden ? $('StartPanel1') : $('PageControl1');
            const first = area.querySelector('input:not([disabled]), select, button:not([disabled]), [tabindex="0"]');
            if (!first) return;
            event.preventDefault();
            first.focus();
        });
    }

    // The boxes are named by their caption; the note of a refused key sits above the status
    // bar and is read out when it changes.
    function markDialogs() {
        $('MessageBox').setAttribute('aria-labelledby', 'MessageCaption');
        $('MessageBox').setAttribute('aria-describedby', 'MessageText');
        // The report scrolls with the keyboard too.
        $('ReportText').tabIndex = 0;
        const note = document.createElement('div');
        note.id = 'KeyNote';
        note.setAttribute('role', 'status');
        note.hidden = true;
        $('ClientArea').appendChild(note);
        // Any key or click elsewhere than the tables puts the note away.
        document.addEventListener('mousedown', (event) => {
            if (!event.target.closest('table.grid, #ToolBar1')) hideNote();
        });
    }

    function bindMenus() {
        for (const menu of document.querySelectorAll('.menu')) {
            const title = menu.querySelector('.menu-title');
            title.addEventListener('click', () => {
                const open = menu.classList.contains('open');
                closeMenus();
                if (!open) menu.classList.add('open');
                title.setAttribute('aria-expanded', String(!open));
            });
            title.addEventListener('mouseenter', () => {
                if (document.querySelector('.menu.open') && !menu.classList.contains('open')) {
                    closeMenus();
                    menu.classList.add('open');
                }
            });
        }
        document.addEventListener('mousedown', (event) => {
            if (!event.target.closest('.menu')) closeMenus();
        });

        const commands = {
            MFile_New : newFile,
            ToolButton1 : newFile,
            MFile_Open : openFile,
            ToolButton2 : openFile,
            MFile_Save : save,
            ToolButton3 : save,
            N3 : saveAs,
            MFile_Print : printReport,
            MFile_SaveReport : saveReport,
            N4 : showReport,
            MFile_ExportCsv : exportCsv,
            MFile_ImportCsv : importCsv,
            N5 : fillCodes,
            AFindKey : () => !$('AFindKey').disabled && app.findBar && app.findBar.open(),
            StartOpen : openFile,
            StartNew : newFile,
            ReportPrint : printReport,
            ReportSave : saveReport,
            ReportClose : () => $('ReportView').close(),
            MFile_RestoreBackup : () => chipCommand('restoreBackup'),
            AUndo : () => history('undo'),
            ARedo : () => history('redo'),
        };
        document.addEventListener('click', (event) => {
            const item = event.target.closest('button');
            if (!item || item.disabled) return;
            if (item.closest('.menu-items')) {
                if (item.classList.contains('submenu-title')) return;
                // The focus goes back before the command runs: its boxes give it back there.
                leaveMenus();
            }
            if (item.dataset.chip)
                chipCommand(item.dataset.command, item.dataset.chip);
            else if (item.dataset.convert)
                whenFree(() => convert(item.dataset.convert));
            else if (commands[item.id])
                whenFree(commands[item.id]);
        });
        $('CBox2').addEventListener('change', () => whenFree(typeChanged));
        $('ComboBox1').addEventListener('change', () => whenFree(languageChanged));
        // The page's keys work from anywhere, the tables included; a key or code half typed is
        // abandoned first, as the window does. A box open keeps them for itself.
        document.addEventListener('keydown', (event) => {
            const shortcut = shortcutOf(event);
            if (!shortcut || document.querySelector('dialog[open]')) return;
            event.preventDefault();
            const el = $(shortcut.command);
            if (!el || el.disabled) return;
            if (shortcut.command === 'AFindKey') {
                commands.AFindKey();
                return;
            }
            if (el.classList.contains('reader')) {
                el.click();
                return;
            }
            whenFree(() => {
                if (shortcut.command !== 'AUndo' && shortcut.command !== 'ARedo' &&
                    app.session.abandonEntries())
                    update();
                return commands[shortcut.command]();
            });
        });
        // A data file or image dropped onto the page is opened as Open opens it, the question
        // about unsaved changes first.
        const droppedFile = (event) => [...(event.dataTransfer?.files || [])].find(
            (f) => /\.(okr|bin)$/i.test(f.name));
        document.addEventListener('dragover', (event) => {
            if ([...(event.dataTransfer?.types || []) ].includes('Files')) event.preventDefault();
        });
        document.addEventListener('drop', (event) => {
            const file = droppedFile(event);
            if (!file) return;
            event.preventDefault();
            whenFree(async () => {
                if (await app.askSaveBeforeReplacing()) await openChosen(file, null);
            });
        });
        window.addEventListener('beforeprint', fillPrintView);
        window.addEventListener('beforeunload', (event) => {
            if (app.session && app.session.modified()) event.preventDefault();
        });
    }

    // ---- Start -------------------------------------------------------------------------------
    async function start() {
        // The one-file page hands the module its binary (window.okranModuleOptions).
        const module = await window.createOkran(window.okranModuleOptions || {});
        app.module = module;
        watchSuspendingCalls(module);
        app.session = module.pageSession();
        texts = [ JSON.parse(module.windowTextsJson(0)), JSON.parse(module.windowTextsJson(1)) ];
        for (const [control, words] of Object.entries(kPageCaptions))
            words.forEach((text, flag) => (texts[flag][control] = {...texts[flag][control], caption : text}));
        conversions =
            [ JSON.parse(module.conversionsJson(0)), JSON.parse(module.conversionsJson(1)) ];
        findOrders = [ JSON.parse(module.findOrdersJson(0)), JSON.parse(module.findOrdersJson(1)) ];
        const list = $('CBox2');
        for (const name of JSON.parse(module.typeListJson()))
            list.add(new Option(name));
        let flag = 1;
        try {
            flag = localStorage.getItem('okran.language') === '0' ? 0 : 1;
        } catch (e) {
            // no storage: English, as the window starts without its setting
        }
        languageFlag = flag;
        app.session.setLanguage(flag);
        app.session.takeUpdates();
        list.selectedIndex = 0;
        buildStartReads();
        showCommands(JSON.parse(app.session.commandsJson()));
        bindMenus();
        bindMenuKeys();
        markDialogs();
        bindFindBar();
        applyTexts();
        renderPage();
        document.body.dataset.ready = '1';
        document.dispatchEvent(new Event('okran-ready'));
    }

    app.ready = start();
    app.ready.catch((error) => {
        document.body.dataset.ready = 'failed';
        $('StartHint').textContent = `The program could not start: ${error}`;
    });
})();
