// The chip side of the page: which adapter the page talks to (the USB adapter through Web
// Serial, or an emulator at a WebSocket address), the chip commands of the menu, the progress
// bar, the key reader buttons, and the backups kept before writes. The transfers themselves run
// in the WebAssembly module (ChipSession), which suspends in its waits; this file runs one
// adapter operation at a time and keeps the page answering meanwhile.
// window.okranChip is what the menus (app.js) and the module call.
'use strict';

(() => {
    const $ = (id) => document.getElementById(id);
    const params = new URLSearchParams(location.search);
    const hasWebSerial = typeof navigator !== 'undefined' && 'serial' in navigator;

    // Answers of the chip commands (TransferStatus).
    const Status = {Succeeded : 0, Failed : 1, Cancelled : 2};
    // The texts of this part of the page: [Russian, English].
    const kTexts = {
        usbAdapter : [ 'USB-адаптер (Web Serial)', 'USB adapter (Web Serial)' ],
        emulator : [ 'Эмулятор (WebSocket)', 'Emulator (WebSocket)' ],
        chooseAdapter : [ 'Выбрать адаптер…', 'Choose adapter…' ],
        connection : [ 'Адаптер:', 'Adapter:' ],
        noWebSerial : [
            'Этот браузер не умеет работать с USB-адаптером (нет Web Serial). Откройте страницу в ' +
                'Chrome, Edge или Opera на компьютере или воспользуйтесь программой okran_kx21.',
            'This browser cannot talk to the USB adapter (it has no Web Serial). Open the page in ' +
                'Chrome, Edge or Opera on a computer, or use the okran_kx21 program.',
        ],
        noAdapterChosen : [
            'USB-адаптер не выбран. Нажмите «Выбрать адаптер…» и укажите его порт в списке браузера.',
            'No USB adapter chosen. Click "Choose adapter…" and pick its port in the browser\'s list.',
        ],
        noEmulatorAddress : [
            'Укажите адрес эмулятора, например ws://127.0.0.1:8021.',
            'Enter the emulator\'s address, e.g. ws://127.0.0.1:8021.',
        ],
        backups : [ 'Резервные копии', 'Backups' ],
        backupTime : [ 'Время', 'Time' ],
        backupChip : [ 'Микросхема', 'Chip' ],
        backupSize : [ 'Байт', 'Bytes' ],
        download : [ 'Скачать', 'Download' ],
        restore : [ 'Восстановить', 'Restore' ],
        close : [ 'Закрыть', 'Close' ],
        backupsNotKept : [
            'Браузер не хранит данные этой страницы: резервные копии живут, пока она открыта.',
            'The browser keeps no data for this page: backups last only while it is open.',
        ],
    };

    const chip = {
        // The module's answer of the last chip command, and how many have ended (tests wait for
        // it).
        lastStatus : null,
        finished : 0,
        // Settles when the last adapter operation has ended.
        idle : Promise.resolve(),
        // True when the backups persist in the browser's storage.
        backupsPersist : false,
    };
    window.okranChip = chip;

    const app = () => window.okranApp;
    const lang = () => (app() && app().language ? app().language() : 1);
    const text = (name) => kTexts[name][lang()];
    const module = () => app().module;

    // ---- One adapter operation at a time ------------------------------------------------------
    let queue = Promise.resolve();
    let transferRunning = false;

    // Runs an exported function of the module that may suspend, after the ones before it.
    function run(name, argTypes = [], args = []) {
        const step =
            queue.then(() => module().ccall(name, 'number', argTypes, args, {async : true}));
        queue = step.catch(() => {});
        chip.idle = queue;
        return step;
    }

    async function transfer(name, kind) {
        if (transferRunning) {
            await app().showNotice(module().chipAdapterInUseJson());
            return Status.Failed;
        }
        transferRunning = true;
        document.body.dataset.chipBusy = '1';
        try {
            chip.lastStatus = await run(name, [ 'string' ], [ kind ]);
        } finally {
            transferRunning = false;
            delete document.body.dataset.chipBusy;
        }
        app().update();
        if (app().showSelectedType) app().showSelectedType();
        chip.finished += 1;
        return chip.lastStatus;
    }

    // ---- The connection ------------------------------------------------------------------------
    let serialPort = null; // the granted Web Serial port

    function emulatorAddress() { return $('EmulatorAddress').value.trim(); }

    function usingEmulator() { return $('PortChoice').value === 'emulator'; }

    // Gives the module the chosen port; false, after telling the user, when none is chosen.
    // Runs inside the click, so the browser's port list may open.
    async function connectionReady() {
        if (usingEmulator()) {
            const address = emulatorAddress();
            if (!/^wss?:\/\/./.test(address)) {
                await say('noEmulatorAddress');
                return false;
            }
            module().chipSetPortName(address);
            return true;
        }
        if (!hasWebSerial) {
            await say('noWebSerial');
            return false;
        }
        if (!serialPort && !(await chooseAdapter())) {
            await say('noAdapterChosen');
            return false;
        }
        module().okranSerialPort = serialPort;
        module().chipSetPortName('webserial');
        return true;
    }

    async function chooseAdapter() {
        try {
            serialPort = await navigator.serial.requestPort();
        } catch (e) {
            return false; // the user closed the list
        }
        return true;
    }

    function say(name) {
        const words = {text : kTexts[name][0], caption : ''};
        return app().showNotice({
            id : `chip.${name}`,
            icon : 'information',
            ru : words,
            en : {text : kTexts[name][1], caption : ''},
        });
    }

    function buildConnection() {
        const place = $('Connection');
        place.innerHTML =
            '<label id="PortChoiceLabel" for="PortChoice"></label> ' +
            '<select id="PortChoice"><option value="usb"></option><option value="emulator"></option></select> ' +
            '<input id="EmulatorAddress" size="22" spellcheck="false" autocomplete="off" placeholder="ws://127.0.0.1:8021"> ' +
            '<button id="ChooseAdapter" type="button"></button>';
        const note = document.createElement('p');
        note.id = 'NoWebSerial';
        note.hidden = hasWebSerial;
        document.body.insertBefore(note, $('ClientArea'));

        const emulator = params.get('emulator');
        if (emulator) $('EmulatorAddress').value = emulator;
        $('PortChoice').value = emulator || !hasWebSerial ? 'emulator' : 'usb';
        $('PortChoice').options[0].disabled = !hasWebSerial;
        $('PortChoice').addEventListener('change', showConnection);
        $('ChooseAdapter').addEventListener('click', chooseAdapter);
        if (hasWebSerial) {
            // A port granted on an earlier visit needs no new choice.
            navigator.serial.getPorts()
                .then((ports) => {
                    if (!serialPort && ports.length > 0) serialPort = ports[0];
                })
                .catch(() => {});
            navigator.serial.addEventListener('disconnect', (event) => {
                if (event.target === serialPort) serialPort = null;
            });
        }
        showConnection();
    }

    function showConnection() {
        $('EmulatorAddress').hidden = !usingEmulator();
        $('ChooseAdapter').hidden = usingEmulator() || !hasWebSerial;
    }

    function applyTexts() {
        $('PortChoiceLabel').textContent = text('connection');
        $('PortChoice').options[0].textContent = text('usbAdapter');
        $('PortChoice').options[1].textContent = text('emulator');
        $('ChooseAdapter').textContent = text('chooseAdapter');
        $('NoWebSerial').textContent = text('noWebSerial');
        const box = $('BackupsBox');
        if (box && box.open) showBackups();
    }

    // ---- What the module calls -----------------------------------------------------------------
    chip.ask = async (notice, buttons) => {
        const answer = await app().ask(notice, buttons);
        return answer === 'ok' || answer === 'yes';
    };

    // The blocks' time of the last transfer, from the progress bar's start to its end (the bench
    // reads it).
    let progressStarted = 0;
    chip.lastBlocksMs = null;

    // The bar is redrawn at most every 50 ms, and always at its start and its end: a redraw for
    // every block makes the browser render a frame during each reply's wait, and the reply
    // then waits for the frame (about 2 ms a block of a 24C64 read).
    const kGaugeRedrawMs = 50;
    let gaugeDrawnAt = 0;

    chip.progress = (value, maximum) => {
        const gauge = $('CGauge1');
        const now = performance.now();
        if (value < 0) {
            chip.lastBlocksMs = now - progressStarted;
            gauge.hidden = true;
            return;
        }
        if (value === 0) progressStarted = now;
        if (value > 0 && value < maximum && now - gaugeDrawnAt < kGaugeRedrawMs) return;
        gaugeDrawnAt = now;
        gauge.max = maximum;
        gauge.value = value;
        gauge.hidden = false;
    };

    chip.readerRunning = () => module().chipReaderRunning();

    chip.readersRaised = () => {
        for (const id of ['ToolButton5', 'ToolButton6'])
            $(id).setAttribute('aria-pressed', 'false');
    };

    // ---- The chip commands ---------------------------------------------------------------------
    chip.read = async (kind) => {
        if (transferRunning) return transfer('okran_chip_read', kind);
        if (!(await connectionReady())) return Status.Failed;
        // The user's unsaved edits stay until the chip's model is in.
        if (!(await app().askSaveBeforeReplacing())) return Status.Cancelled;
        return transfer('okran_chip_read', kind);
    };

    chip.write = async (kind) => {
        if (transferRunning) return transfer('okran_chip_write', kind);
        if (!(await connectionReady())) return Status.Failed;
        writeChecks();
        return transfer('okran_chip_write', kind);
    };

    chip.copy = async (kind) => {
        if (transferRunning) return transfer('okran_chip_copy', kind);
        if (!(await connectionReady())) return Status.Failed;
        writeChecks();
        return transfer('okran_chip_copy', kind);
    };

    function writeChecks() {
        module().chipSetWriteChecks($('MCmd_Verify').checked, $('MCmd_Backup').checked);
    }

    // ---- The key reader buttons ----------------------------------------------------------------
    let pollTimer = null;

    async function readerClick(reader, button) {
        const down = button.getAttribute('aria-pressed') !== 'true';
        button.setAttribute('aria-pressed', String(down));
        if (down && !(await connectionReady())) {
            button.setAttribute('aria-pressed', 'false');
            return;
        }
        const stays =
            await run('okran_chip_reader_button', [ 'number', 'number' ], [ reader, down ? 1 : 0 ]);
        button.setAttribute('aria-pressed', String(stays === 1));
        app().update();
        schedulePolls();
    }

    // While a reader mode runs, the adapter is read on every tick of 100 ms, as the window's timer
    // does; a presented key lands in the page.
    function schedulePolls() {
        if (pollTimer || !module().chipReaderRunning()) return;
        let polling = false;
        pollTimer = setInterval(async () => {
            // Nothing may call into the module while a poll or a transfer is suspended in it.
            if (polling || transferRunning) return;
            if (!module().chipReaderRunning()) {
                clearInterval(pollTimer);
                pollTimer = null;
                chip.readersRaised();
                return;
            }
            polling = true;
            try {
                await run('okran_chip_poll');
            } finally {
                polling = false;
            }
            app().update();
        }, 100);
    }

    // ---- Backups -------------------------------------------------------------------------------
    function buildBackupsBox() {
        const box = document.createElement('dialog');
        box.id = 'BackupsBox';
        box.innerHTML =
            '<h2 id="BackupsCaption"></h2><p id="BackupsNote" hidden></p>' +
            '<table id="BackupsList"><thead><tr><th></th><th></th><th></th><th></th></tr></thead>' +
            '<tbody></tbody></table><div class="buttons"><button id="BackupsClose" type="button"></button></div>';
        document.body.appendChild(box);
        $('BackupsClose').addEventListener('click', () => box.close());
        box.addEventListener('click', async (event) => {
            const button = event.target.closest('button[data-backup]');
            if (!button) return;
            const name = button.dataset.backup;
            if (button.dataset.action === 'download') {
                const bytes = module().chipBackupBytes(name);
                if (bytes) app().download(bytes, name);
                return;
            }
            box.close();
            await restore(name);
        });
    }

    function showBackups() {
        const box = $('BackupsBox');
        const list = JSON.parse(module().chipBackups());
        $('BackupsCaption').textContent = text('backups');
        $('BackupsNote').textContent = text('backupsNotKept');
        $('BackupsNote').hidden = chip.backupsPersist;
        const heads = box.querySelectorAll('thead th');
        ['backupTime', 'backupChip', 'backupSize'].forEach((name, i) =>
                                                               (heads[i].textContent = text(name)));
        $('BackupsClose').textContent = text('close');
        const escape = (s) => String(s).replace(/[&<>"]/g, (c) => `&#${c.charCodeAt(0)};`);
        box.querySelector('tbody').innerHTML =
            list.map(
                    (b) =>
                        `<tr data-name="${escape(b.name)}"><td>${escape(b.time)}</td><td>${
                            escape(b.chip)}</td>` +
                        `<td>${
                            b.size}</td><td><button type="button" data-action="download" data-backup="${
                            escape(b.name)}">` +
                        `${text('download')}</button> <button type="button" data-action="restore" ` +
                        `data-backup="${escape(b.name)}">${text('restore')}</button></td></tr>`,
                    )
                .join('');
        if (!box.open) box.showModal();
    }

    // Restore backup: the list of backups, each downloadable or restorable.
    chip.restoreBackup = async () => {
        if (JSON.parse(module().chipBackups()).length === 0) {
            await app().showNotice(app().message('window.no-backups'));
            return;
        }
        showBackups();
    };

    async function restore(name) {
        if (!(await app().askSaveBeforeReplacing())) return;
        chip.lastStatus = await run('okran_chip_restore_backup', [ 'string' ], [ name ]);
        app().update();
        if (app().showSelectedType) app().showSelectedType();
        chip.finished += 1;
    }

    // Verify after write and Backup before write keep their state between visits, as the
    // window keeps them in its settings; both are on until the user turns one off.
    function keepWriteSettings() {
        for (const id of ['MCmd_Verify', 'MCmd_Backup']) {
            const box = $(id);
            try {
                const kept = localStorage.getItem(`okran.${id}`);
                if (kept !== null) box.checked = kept === '1';
            } catch (e) {
                // no storage: the defaults hold for this visit
            }
            box.addEventListener('change', () => {
                try {
                    localStorage.setItem(`okran.${id}`, box.checked ? '1' : '0');
                } catch (e) {
                    // no storage: the choice holds for this visit
                }
            });
        }
    }

    // ---- Start ---------------------------------------------------------------------------------
    function registerServiceWorker() {
        if (!('serviceWorker' in navigator) || params.get('offline') === '0') return;
        navigator.serviceWorker.register('sw.js').catch(() => {});
    }

    async function start() {
        await app().ready;
        buildConnection();
        buildBackupsBox();
        for (const [id, reader] of [[ 'ToolButton5', 1 ], [ 'ToolButton6', 2 ]]) {
            const button = $(id);
            // As the window's tool buttons, a click leaves the focus where it was: on the table
            // that receives the presented keys.
            button.addEventListener('mousedown', (event) => event.preventDefault());
            button.addEventListener('click', () => readerClick(reader, button));
        }
        $('ComboBox1').addEventListener('change', applyTexts);
        keepWriteSettings();
        applyTexts();
        chip.backupsPersist = (await run('okran_chip_mount_backups')) === 1;
        document.body.dataset.chipReady = '1';
        registerServiceWorker();
    }

    chip.ready = start();
})();
