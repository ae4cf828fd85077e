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
        for (const el of document.querySelectorAll('[data-hint]'))
            el.title = hint(el.dataset.hint);
        $('ReportClose').title = kButtonTexts.cancel[flag];
        $('SaveAsCancel').textContent = kButtonTexts.cancel[flag];
        const items = $('ConversionItems');
        items.textContent = '';
        for (const item of conversions[flag]) {
            const button = document.createElement('button');
            button.id = item.action;
            button.dataset.convert = item.action;
            button.textContent = item.caption;
            items.appendChild(button);
        }
        const formats = $('SaveAsFormat');
        formats.textContent = '';
        kFileFormats.forEach((format, i) => formats.add(new Option(format.names[flag], String(i))));
        $('ComboBox1').value = String(flag);
        $('StatusText').textContent = status[flag];
        $('StatusText').title = status[flag];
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
                if (field) field.value = text;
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
        if (u.modified !== undefined) showTitle();
        if (u.signal && app.signal) app.signal(u.signal);
        for (const notice of u.notices)
            app.showNotice(notice);
        showStatusFields();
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

    function fieldHtml(f) {
        const label =
            f.labelControl
                ? `<label id="${f.labelControl}" for="${f.control}">${escapeHtml(f.label)}</label>`
                : `<label for="${f.control}">${escapeHtml(f.label)}</label>`;
        const title = f.hint ? ` title="${escapeHtml(f.hint)}"` : '';
        let input;
        if (f.kind === 'mask') {
            input = `<input id="${f.control}" class="mask" value="${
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
        out.push(`<div class="grid-scroll"><table class="grid" id="${t.control}" data-name="${
            t.control}" tabindex="0"><thead><tr>`);
        t.rows[0].forEach(
            (text, c) => out.push(`<th data-row="0" data-col="${c}">${escapeHtml(text)}</th>`));
        out.push('</tr></thead><tbody>');
        for (let r = 1; r < t.rows.length; ++r) {
            const row = t.rows[r];
            out.push(`<tr><th data-row="${r}" data-col="0">${escapeHtml(row[0])}</th>`);
            for (let c = 1; c < row.length; ++c)
                out.push(`<td data-row="${r}" data-col="${c}">${escapeHtml(row[c])}</td>`);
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
        for (const old of grid.querySelectorAll('td.current'))
            old.classList.remove('current');
        const cell = cellElement(table, column, row);
        if (!cell) return;
        cell.classList.add('current');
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
    // Ctrl+F (Find), Ctrl+Z (Undo), Ctrl+Shift+Z and Ctrl+Y (Redo): the page's, never a key of
    // the rules or a field's own text undo.
    const isWindowShortcut = (event) =>
        event.ctrlKey && !event.altKey && [ 'KeyF', 'KeyZ', 'KeyY' ].includes(event.code);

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
            for (const phase of ['keydown', 'keyup']) {
                grid.addEventListener(phase, (event) => {
                    if (isModifier(event)) return;
                    if (isWindowShortcut(event)) return; // Find, Undo and Redo are the page's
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
            const key = keyOf(event);
            whenFree(() => {
                if (app.session.masterKeyKey(key())) update();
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
            raw ? s.openRawImage(bytes, file.name) : s.openDataFile(bytes, file.name, false);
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
        $('SaveAsName').value = suggested;
        $('SaveAsFormat').hidden = formats.length < 2;
        $('SaveAsFormat').value = '0';
        return new Promise((resolve) => {
            box.onclose = () => {
                if (box.returnValue !== 'ok') return resolve(null);
                let name = $('SaveAsName').value.trim();
                const format = formats[Number($('SaveAsFormat').value)] || formats[0];
                if (!name) return resolve(null);
                if (!/\.[^.]+$/.test(name)) name += format.ext;
                resolve({name, handle : null});
            };
            box.returnValue = '';
            box.showModal();
            $('SaveAsName').select();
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
    }

    function printReport() {
        $('PrintView').textContent = app.session.reportText();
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
    function closeMenus() {
        for (const menu of document.querySelectorAll('.menu.open'))
            menu.classList.remove('open');
    }

    function bindMenus() {
        for (const menu of document.querySelectorAll('.menu')) {
            const title = menu.querySelector('.menu-title');
            title.addEventListener('click', () => {
                const open = menu.classList.contains('open');
                closeMenus();
                if (!open) menu.classList.add('open');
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
            AFindKey : () => app.findBar && app.findBar.open(),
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
                closeMenus();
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
        document.addEventListener('keydown', (event) => {
            if (!isWindowShortcut(event)) return;
            event.preventDefault();
            if (event.code === 'KeyF')
                commands.AFindKey();
            else if (event.code === 'KeyY' || event.shiftKey)
                whenFree(commands.ARedo);
            else
                whenFree(commands.AUndo);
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
        window.addEventListener('beforeunload', (event) => {
            if (app.session && app.session.modified()) event.preventDefault();
        });
    }

    // ---- Start -------------------------------------------------------------------------------
    async function start() {
        const module = await window.createOkran();
        app.module = module;
        watchSuspendingCalls(module);
        app.session = module.pageSession();
        texts = [ JSON.parse(module.windowTextsJson(0)), JSON.parse(module.windowTextsJson(1)) ];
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
        showCommands(JSON.parse(app.session.commandsJson()));
        bindMenus();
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
