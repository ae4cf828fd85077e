// The chip commands of the page against kx21-emu over its WebSocket: every chip kind read into
// the page as okran decodes it, an edited model written and read back from the emulated chip,
// the adapter's faults ending with the window's messages and the model kept, a write whose
// read-back fails keeping the backup, and the Web Serial backend on a fake serial port.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { test } from 'node:test';

import { expectNoProblems, fixtures, okranOk, session, skipUnlessReady } from './harness.mjs';
import {
  answer, chooseLanguage, chooseType, download, expectedPage, menu, messageBox, shownPage, statusText,
} from './pageActions.mjs';

skipUnlessReady();

// The page's chip side is set up (backups mounted, the connection chosen).
async function chipReady(page) {
  await page.waitForFunction(() => document.body.dataset.chipReady === '1');
}

// Runs `action` (a click that starts a chip command) and waits until the command has ended,
// answering the message boxes it shows with OK (or `answers`, after `beforeAnswer(id)`); resolves with {status, messages (their ids),
// texts}.
async function chipCommand(page, action, { answers = [], beforeAnswer = async () => {} } = {}) {
  const before = await page.evaluate(() => window.okranChip.finished);
  await action();
  const messages = [];
  const texts = [];
  for (;;) {
    const state = await page.waitForFunction(
      (n) => {
        if (document.getElementById('MessageBox').open) return 'box';
        return window.okranChip.finished > n ? 'done' : false;
      },
      {},
      before,
    );
    if ((await state.jsonValue()) === 'done') break;
    const shown = await messageBox(page);
    messages.push(shown.id);
    texts.push(shown.text);
    await beforeAnswer(shown.id);
    await answer(page, answers.shift() || 'Ok');
  }
  const status = await page.evaluate(() => window.okranChip.lastStatus);
  return { status, messages, texts };
}

// A model of `type` with keys and codes (the report fixture converted), and its image on `chip`.
async function imageOf(s, type, chip) {
  const model = s.file(`type${type}.okr`);
  await okranOk(['convert', '--to', String(type), `${fixtures}/report/model.okr`, model]);
  const image = s.file(`type${type}-${chip}.bin`);
  await okranOk(['encode', '--type', String(type), '--chip', chip, model, image]);
  return image;
}

// What okran shows of `image` decoded as `type` from `chip`.
async function decodedPage(s, type, chip, image, extra = []) {
  const decoded = s.file(`decoded-${type}-${chip}.okr`);
  await okranOk(['decode', '--type', String(type), '--chip', chip, ...extra, image, decoded]);
  const show = ['show', '--json', '--all', ...(chip === 'ds1995' ? ['--ds1995'] : []), decoded];
  return expectedPage(JSON.parse(await okranOk(show)));
}

test('every chip kind is read into the page as okran decodes it', async (t) => {
  const s = await session(t, { chip: null });
  await chipReady(s.page);
  const erased = s.file('erased-ds1995.bin');
  writeFileSync(erased, Buffer.alloc(2048, 0xff));
  const cases = [
    { type: 0, chip: '24c16', item: 'N24c162' },
    { type: 4, chip: '24c64', item: 'N24c642' },
    // The window offers a ZEB-64's 24C64 read once its page shows: a new model first.
    { type: 3, chip: '24c64', item: 'N24c642', newFirst: true },
    { type: 5, chip: 'ds1996', item: 'DS19962' },
    // A DS1995 whose header does not check: the user is asked and goes on.
    { type: 5, chip: 'ds1995', item: 'DS19952', image: erased, asked: ['window.damaged-data'] },
  ];
  for (const c of cases) {
    const image = c.image || (await imageOf(s, c.type, c.chip));
    await s.emulator.insert(c.chip, image);
    await s.page.evaluate(() => window.okranApp.session.setModified(false));
    await chooseType(s.page, c.type);
    if (c.newFirst) await menu(s.page, 'MFile_New');
    const result = await chipCommand(s.page, () => menu(s.page, c.item));
    assert.equal(result.status, 0, `${c.chip} as type ${c.type}`);
    assert.deepEqual(result.messages, c.asked || [], `${c.chip} as type ${c.type}`);
    const extra = c.asked ? ['--on-damage', 'continue'] : [];
    assert.deepEqual(await shownPage(s.page), await decodedPage(s, c.type, c.chip, image, extra),
      `${c.chip} as type ${c.type}`);
  }
  expectNoProblems(s.page);
});

test('a damaged DS1995 declined leaves the model as it was', async (t) => {
  const s = await session(t, { chip: null });
  await chipReady(s.page);
  await s.emulator.insert('ds1996', await imageOf(s, 5, 'ds1996'));
  await chooseType(s.page, 5);
  await chipCommand(s.page, () => menu(s.page, 'DS19962'));
  const before = await shownPage(s.page);
  await s.emulator.insert('ds1995'); // blank: its header does not check
  const result = await chipCommand(s.page, () => menu(s.page, 'DS19952'), { answers: ['Cancel'] });
  assert.deepEqual(result.messages, ['window.damaged-data']);
  assert.deepEqual(await shownPage(s.page), before);
  expectNoProblems(s.page);
});

// Reads the report fixture's type-0 model from a 24C16 into the page; resolves with its image.
async function pageFromChip(s) {
  const image = await imageOf(s, 0, '24c16');
  await s.emulator.insert('24c16', image);
  await chooseType(s.page, 0);
  const read = await chipCommand(s.page, () => menu(s.page, 'N24c162'));
  assert.equal(read.status, 0);
  // The edits count as saved, so the next read asks nothing about them.
  await s.page.evaluate(() => window.okranApp.session.setModified(false));
  return image;
}

test('adapter faults end with the window\'s messages and leave the model as it was', async (t) => {
  const s = await session(t, { chip: null });
  await chipReady(s.page);
  await pageFromChip(s);
  const before = await shownPage(s.page);
  const cases = [
    { name: 'silence', setup: () => s.emulator.fault('silence forever'), messages: ['link.adapter-check-failed'] },
    { name: 'wrong checksum', setup: () => s.emulator.fault('checksum 3 forever'), messages: ['chip.read-failed'] },
    {
      name: 'cable pulled mid-read',
      setup: () => s.emulator.command('linerate on'),
      // Pulled once a quarter of the chip has come.
      during: async () => {
        await s.page.waitForFunction(() => document.getElementById('CGauge1').value >= 512);
        await s.emulator.command('unplug');
      },
      after: () => s.emulator.command('replug'),
      messages: ['chip.read-failed'],
    },
  ];
  for (const c of cases) {
    await c.setup();
    const result = await chipCommand(s.page, async () => {
      await menu(s.page, 'N24c162');
      if (c.during) await c.during();
    });
    assert.equal(result.status, 1, c.name);
    assert.deepEqual(result.messages, c.messages, c.name);
    assert.deepEqual(await shownPage(s.page), before, c.name);
    assert.equal(await s.page.$eval('#CGauge1', (gauge) => gauge.hidden), true, c.name);
    await s.emulator.command('clear');
    await s.emulator.command('linerate off');
    if (c.after) await c.after();
  }
  expectNoProblems(s.page);
});

test('an edited key, code and option are written to the chip exactly', async (t) => {
  const s = await session(t, { chip: null });
  await chipReady(s.page);
  await pageFromChip(s);
  const original = await shownPage(s.page);

  // An option box clicked.
  const option = await s.page.$eval('fieldset input[type=checkbox]:not([disabled])', (box) => box.id);
  await s.page.click(`#${option}`);
  // A code typed over.
  const field = await s.page.$eval('.field-row input[data-positions]', (input) => input.id);
  await s.page.click(`#${field}`);
  await s.page.keyboard.press('Home');
  await s.page.keyboard.type('1234');
  await s.page.keyboard.press('Tab');
  // A key presented on the Touch Memory reader, which sends its least significant byte first,
  // lands in the clicked table as the page shows keys.
  await s.page.click('table.grid td[data-row="2"][data-col="2"]');
  await s.page.click('#ToolButton5');
  await s.page.waitForFunction(() => window.okranChip.readerRunning());
  await s.emulator.presentKey('tm', ['33', '22', '11']);
  await s.page.waitForFunction(() =>
    [...document.querySelectorAll('table.grid td')].some((td) => td.textContent === '11 22 33'));
  await s.page.click('#ToolButton5');
  const edited = await shownPage(s.page);
  assert.notDeepEqual(edited, original);

  const write = await chipCommand(s.page, () => menu(s.page, 'N24c163'));
  assert.equal(write.status, 0);
  assert.deepEqual(write.messages, ['chip.write-completed']);
  await s.emulator.save(s.file('chip.bin'));
  assert.deepEqual(await decodedPage(s, 0, '24c16', s.file('chip.bin')), edited);
  expectNoProblems(s.page);
});

test('a write whose read-back differs names the address and keeps the backup, which restores', async (t) => {
  // Save asks for a name in the page's own box, not the system's file picker.
  const s = await session(t, { chip: null, query: { pickers: '0' } });
  await chipReady(s.page);
  const image = await pageFromChip(s);
  await s.page.click('fieldset input[type=checkbox]:not([disabled])');
  // Every byte differs from the model's, so the stuck one cannot match by chance.
  writeFileSync(s.file('other.bin'), Buffer.from(readFileSync(image).map((b) => b ^ 0xff)));
  await s.emulator.insert('24c16', s.file('other.bin'));
  // The chip's byte at 0x10 keeps its value whatever is written.
  await s.emulator.fault('stuck 0x10');
  const write = await chipCommand(s.page, () => menu(s.page, 'N24c163'));
  assert.equal(write.status, 1);
  assert.deepEqual(write.messages, ['chip.verify-failed']);
  assert.match(write.texts[0], /first at address 0x0010 /);
  const backups = await s.page.evaluate(() => JSON.parse(window.okranApp.module.chipBackups()));
  assert.equal(backups.length, 1);
  assert.equal(backups[0].chip, '24C16');
  // The backup holds the chip as it was before the write, and downloads as it is.
  await menu(s.page, 'MFile_RestoreBackup');
  await s.page.waitForSelector('#BackupsBox[open]');
  const saved = await download(s.page, () => s.page.click('#BackupsBox button[data-action="download"]'));
  assert.equal(saved.name, backups[0].name);
  assert.deepEqual(saved.bytes, readFileSync(s.file('other.bin')));
  // Restored, the backup is the page's model; the unsaved edit is asked about first.
  const restore = await chipCommand(s.page, () => s.page.click('#BackupsBox button[data-action="restore"]'),
    { answers: ['No'] });
  assert.deepEqual(restore.messages, ['window.save-changes']);
  assert.equal(restore.status, 1); // restored
  assert.deepEqual(await shownPage(s.page), await decodedPage(s, 0, '24c16', s.file('other.bin')));
  // The backup stays as it is: the restored model has no file, and Save asks for a name.
  assert.equal(await statusText(s.page), `Opened ${backups[0].name}`);
  assert.equal(await s.page.$eval('#StatusFile', (field) => field.textContent), 'no file');
  assert.equal(await s.page.title(), 'Program OKRAN_KX21');
  await menu(s.page, 'MFile_Save');
  await s.page.waitForSelector('#SaveAsBox[open]');
  await s.page.click('#SaveAsCancel');
  expectNoProblems(s.page);
});

test('a copy asks for the source, then the target, and the target ends up the source', async (t) => {
  const s = await session(t, { chip: null });
  await chipReady(s.page);
  const source = await imageOf(s, 0, '24c16');
  await s.emulator.insert('24c16', source);
  const copy = await chipCommand(s.page, () => menu(s.page, 'N24C161'), {
    // The user swaps the chips when asked for the target: a blank one goes in.
    beforeAnswer: async (id) => {
      if (id === 'chip.insert-target') await s.emulator.insert('24c16');
    },
  });
  assert.equal(copy.status, 0);
  assert.deepEqual(copy.messages, ['chip.insert-source', 'chip.insert-target', 'chip.copy-succeeded']);
  await s.emulator.save(s.file('target.bin'));
  assert.deepEqual(readFileSync(s.file('target.bin')), readFileSync(source));
  // The blank target was kept before it was written.
  const backups = await s.page.evaluate(() => JSON.parse(window.okranApp.module.chipBackups()));
  assert.equal(backups.length, 1);
  expectNoProblems(s.page);
});

test('each reader button places a presented key in its reader\'s byte order, and stops', async (t) => {
  const s = await session(t, { chip: null });
  await chipReady(s.page);
  await pageFromChip(s);
  const readers = [
    // Touch Memory sends the least significant byte first, the RFID reader the most.
    { button: 'ToolButton5', reader: 'tm', shown: '11 22 33' },
    { button: 'ToolButton6', reader: 'rfid', shown: '33 22 11' },
  ];
  for (const r of readers) {
    await s.page.click('table.grid td[data-row="3"][data-col="2"]');
    await s.page.click(`#${r.button}`);
    await s.page.waitForFunction(() => window.okranChip.readerRunning());
    assert.equal(await s.page.$eval(`#${r.button}`, (b) => b.getAttribute('aria-pressed')), 'true');
    await s.emulator.presentKey(r.reader, ['33', '22', '11']);
    await s.page.waitForFunction((text) =>
      [...document.querySelectorAll('table.grid td')].some((td) => td.textContent === text), {}, r.shown);
    await s.page.click(`#${r.button}`);
    await s.page.waitForFunction(() => !window.okranChip.readerRunning());
    assert.equal(await s.page.$eval(`#${r.button}`, (b) => b.getAttribute('aria-pressed')), 'false');
    assert.match(await s.emulator.command('status'), /reader=(none|off)/, r.reader);
    // The key is taken out again, so the next reader's lands in a free cell too.
    await s.page.evaluate(() => window.okranApp.session.setModified(false));
    await chipCommand(s.page, () => menu(s.page, 'N24c162'));
  }
  expectNoProblems(s.page);
});

test('verify after write, turned off, stays off on the next visit and the write is not read back', async (t) => {
  const s = await session(t, { chip: null });
  await chipReady(s.page);
  await menu(s.page, 'MCmd_Verify');
  await s.page.reload({ waitUntil: 'load' });
  await chipReady(s.page);
  assert.equal(await s.page.$eval('#MCmd_Verify', (box) => box.checked), false);
  assert.equal(await s.page.$eval('#MCmd_Backup', (box) => box.checked), true);
  await pageFromChip(s);
  const write = await chipCommand(s.page, () => menu(s.page, 'N24c163'));
  assert.equal(write.status, 0);
  assert.match(await s.page.$eval('#StatusText', (status) => status.textContent), /^Written\. Backup kept: /);
  expectNoProblems(s.page);
});

// A stand-in for the browser's Web Serial: one port whose streams are a WebSocket to the
// emulator, recording how the page opened it. Installed before the page loads.
function fakeWebSerial(emulatorUrl) {
  const opened = [];
  window.fakeSerial = { opened, signals: [], requested: 0 };
  class FakePort extends EventTarget {
    async open(options) {
      opened.push(options);
      const socket = new WebSocket(emulatorUrl);
      socket.binaryType = 'arraybuffer';
      await new Promise((resolve, reject) => {
        socket.onopen = resolve;
        socket.onerror = () => reject(new DOMException('Failed to open serial port.', 'NetworkError'));
      });
      this.socket = socket;
      this.readable = new ReadableStream({
        start(controller) {
          socket.onmessage = (event) => controller.enqueue(new Uint8Array(event.data));
          socket.onclose = () => controller.error(new DOMException('The device has been lost.', 'NetworkError'));
        },
        cancel() {},
      });
      this.writable = new WritableStream({ write: (chunk) => socket.send(chunk) });
    }
    async setSignals(signals) {
      window.fakeSerial.signals.push(signals);
    }
    async close() {
      this.socket.onclose = null;
      this.socket.close();
      this.readable = this.writable = null;
    }
  }
  const port = new FakePort();
  const serial = new EventTarget();
  serial.getPorts = async () => [];
  serial.requestPort = async () => {
    window.fakeSerial.requested += 1;
    return port;
  };
  Object.defineProperty(Navigator.prototype, 'serial', { get: () => serial, configurable: true });
}

test('the USB adapter is reached through Web Serial with the adapter\'s line settings', async (t) => {
  const s = await session(t, { chip: null, ready: false });
  await s.emulator.insert('24c16', await imageOf(s, 0, '24c16'));
  // The page again, without the emulator's address and with the stand-in serial port.
  await s.page.evaluateOnNewDocument(fakeWebSerial, s.emulator.url);
  await s.page.goto(s.site.url, { waitUntil: 'load' });
  await chipReady(s.page);
  assert.equal(await s.page.$eval('#PortChoice', (list) => list.value), 'usb');
  const read = await chipCommand(s.page, () => menu(s.page, 'N24c162'));
  assert.equal(read.status, 0);
  assert.deepEqual(await shownPage(s.page), await decodedPage(s, 0, '24c16', s.file('type0-24c16.bin')));
  const fake = await s.page.evaluate(() => window.fakeSerial);
  assert.equal(fake.requested, 1);
  assert.deepEqual(fake.opened[0], {
    baudRate: 256000, dataBits: 8, stopBits: 2, parity: 'none', flowControl: 'none', bufferSize: 4096,
  });
  assert.deepEqual(fake.signals[0], { dataTerminalReady: false, requestToSend: false });
  expectNoProblems(s.page);
});

test('a browser without Web Serial says what to use instead, in both languages', async (t) => {
  const s = await session(t, { emulator: false, ready: false });
  await s.page.evaluateOnNewDocument(() => {
    delete Navigator.prototype.serial;
  });
  await s.page.goto(s.site.url, { waitUntil: 'load' });
  await chipReady(s.page);
  const note = () => s.page.$eval('#NoWebSerial', (p) => (p.hidden ? '' : p.textContent));
  assert.match(await note(), /^This browser cannot talk to the USB adapter .*Chrome, Edge or Opera.*okran_kx21/);
  assert.equal(await s.page.$eval('#PortChoice', (list) => list.options[0].disabled), true);
  await chooseLanguage(s.page, 0);
  assert.match(await note(), /^Этот браузер не умеет работать с USB-адаптером .*Chrome, Edge или Opera.*okran_kx21/);
  assert.doesNotMatch(await note(), /[A-Za-z]{3,} [a-z]{3,}/, 'no English words left');
});
