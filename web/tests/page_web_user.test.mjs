// What a web user meets first on the page: the Save As box whose name ending follows the chosen
// format, the browser's own print showing the model as it is now, the adapter choice kept
// between visits, a port that will not open said once in plain words, the start panel's
// commands, and the marks and captions the page has in its own words.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';

import { expectNoProblems, fixtures, okranOk, session, skipUnlessReady } from './harness.mjs';
import {
  answer, bytesOf, chooseLanguage, chooseType, download, menu, openFile,
} from './pageActions.mjs';

skipUnlessReady();

const model = `${fixtures}/report/model.okr`;

test('the Save As box keeps the name\'s ending and the chosen format in step', async (t) => {
  const s = await session(t, { emulator: false, query: { pickers: '0' } });
  const file = s.file('model0.okr');
  await okranOk(['convert', '--to', '0', model, file]);
  await openFile(s.page, file);
  const image = s.file('model0.bin');
  await okranOk(['encode', '--type', '0', '--chip', '24c16', file, image]);

  await menu(s.page, 'N3');
  await s.page.waitForSelector('#SaveAsBox[open]');
  const box = () => s.page.evaluate(() => ({
    caption: document.getElementById('SaveAsCaption').textContent,
    label: document.querySelector('label[for="SaveAsName"]').textContent,
    name: document.getElementById('SaveAsName').value,
    format: document.getElementById('SaveAsFormat').selectedIndex,
  }));
  assert.deepEqual(await box(), { caption: 'Save As', label: 'File name:', name: 'TA6_TB6_OKRAN-TC6.okr', format: 0 });
  // A format chosen changes the ending; an ending typed chooses the format.
  const steps = [
    { choose: 1, name: 'TA6_TB6_OKRAN-TC6.bin', format: 1 },
    { choose: 0, name: 'TA6_TB6_OKRAN-TC6.okr', format: 0 },
    { type: 'lobby.BIN', name: 'lobby.BIN', format: 1 },
    { type: 'lobby', choose: 0, name: 'lobby.okr', format: 0 },
    { type: 'lobby', choose: 1, name: 'lobby.bin', format: 1 },
  ];
  for (const step of steps) {
    if (step.type !== undefined) {
      await s.page.$eval('#SaveAsName', (input) => input.select());
      await s.page.keyboard.type(step.type);
    }
    if (step.choose !== undefined) await s.page.select('#SaveAsFormat', String(step.choose));
    const shown = await box();
    assert.deepEqual([shown.name, shown.format], [step.name, step.format], JSON.stringify(step));
  }
  // The name without an ending gets the chosen format's; the image is what okran encodes.
  await s.page.$eval('#SaveAsName', (input) => { input.value = 'lobby'; });
  const saved = await download(s.page, () => s.page.click('#SaveAsOk'));
  assert.equal(saved.name, 'lobby.bin');
  assert.deepEqual(saved.bytes, bytesOf(image));

  await chooseLanguage(s.page, 0);
  await menu(s.page, 'N3');
  await s.page.waitForSelector('#SaveAsBox[open]');
  const russian = await box();
  assert.deepEqual([russian.caption, russian.label], ['Сохранить как', 'Имя файла:']);
  await s.page.click('#SaveAsCancel');
  expectNoProblems(s.page);
});

test('the browser\'s own print shows the report of the model as it is when printing starts', async (t) => {
  const s = await session(t, { emulator: false, query: { pickers: '0' } });
  const printed = () => s.page.evaluate(() => {
    window.dispatchEvent(new Event('beforeprint'));
    return document.getElementById('PrintView').textContent;
  });
  assert.equal(await printed(), '', 'no page, nothing to print');
  const file = s.file('model0.okr');
  await okranOk(['convert', '--to', '0', model, file]);
  await openFile(s.page, file);
  // An edit after the file was opened: the print has it.
  await menu(s.page, 'toZEB64');
  const converted = s.file('converted.okr');
  await okranOk(['convert', '--to', '3', file, converted]);
  const report = s.file('report.txt');
  await okranOk(['report', '--lang', 'en', converted, report]);
  assert.equal(await printed(), readFileSync(report, 'utf8'));
  expectNoProblems(s.page);
});

test('the adapter choice and the emulator\'s address are kept for the next visit', async (t) => {
  const s = await session(t, { emulator: false });
  const reopen = async (url) => {
    await s.page.goto(url, { waitUntil: 'load' });
    await s.page.waitForFunction(() => document.body.dataset.chipReady === '1');
    return s.page.evaluate(() => [
      document.getElementById('PortChoice').value, document.getElementById('EmulatorAddress').value,
    ]);
  };
  assert.deepEqual(await reopen(s.pageUrl), ['usb', '']);
  await s.page.select('#PortChoice', 'emulator');
  await s.page.type('#EmulatorAddress', 'ws://127.0.0.1:8123');
  await s.page.keyboard.press('Tab'); // the field's change
  assert.deepEqual(await reopen(s.pageUrl), ['emulator', 'ws://127.0.0.1:8123']);
  // An address in the page's link wins for that visit and is not kept.
  assert.deepEqual(await reopen(`${s.pageUrl}?emulator=ws://127.0.0.1:9999`), ['emulator', 'ws://127.0.0.1:9999']);
  assert.deepEqual(await reopen(s.pageUrl), ['emulator', 'ws://127.0.0.1:8123']);
  await s.page.select('#PortChoice', 'usb');
  assert.deepEqual(await reopen(s.pageUrl), ['usb', 'ws://127.0.0.1:8123']);
  expectNoProblems(s.page);
});

// Runs Read chip of the 24C16 as its menu item does, answers each box it shows with OK and
// resolves with them once the command has ended, run or refused.
async function readShows(page) {
  await page.evaluate(() => {
    window.readEnded = false;
    window.okranChip.read('24c16').finally(() => { window.readEnded = true; });
  });
  const shown = [];
  for (;;) {
    const state = await page.waitForFunction(() => {
      if (document.getElementById('MessageBox').open) return 'box';
      return window.readEnded ? 'done' : false;
    });
    if ((await state.jsonValue()) === 'done') return shown;
    shown.push(await answer(page, 'Ok'));
  }
}

test('a port that will not open is said once, in plain words and both languages', async (t) => {
  // Nothing listens on port 1 of this computer.
  const s = await session(t, { emulator: false, query: { emulator: 'ws://127.0.0.1:1' } });
  await s.page.waitForFunction(() => document.body.dataset.chipReady === '1');
  const cases = [
    { flag: 1, text: 'Cannot reach the adapter at ws://127.0.0.1:1: is the emulator running?' },
    { flag: 0, text: 'Нет связи с адаптером по адресу ws://127.0.0.1:1: эмулятор запущен?' },
  ];
  for (const c of cases) {
    await chooseLanguage(s.page, c.flag);
    const shown = await readShows(s.page);
    assert.deepEqual(shown.map((box) => box.text), [c.text]);
  }
  s.page.problems = s.page.problems.filter((p) => !p.includes('127.0.0.1:1'));
  expectNoProblems(s.page);
});

test('without Web Serial and with no address, Read repeats why there is no USB adapter', async (t) => {
  const s = await session(t, { emulator: false, ready: false });
  await s.page.evaluateOnNewDocument(() => {
    delete Navigator.prototype.serial;
  });
  await s.page.goto(s.pageUrl, { waitUntil: 'load' });
  await s.page.waitForFunction(() => document.body.dataset.chipReady === '1');
  const shown = await readShows(s.page);
  assert.deepEqual(shown.map((box) => box.id), ['chip.noWebSerial']);
  assert.match(shown[0].text, /^This browser cannot talk to the USB adapter/);
  expectNoProblems(s.page);
});

test('the start panel reads, opens and starts a file in one click; Find key waits for a page', async (t) => {
  const s = await session(t, { emulator: false, query: { pickers: '0' } });
  const visible = () => s.page.$$eval('#StartPanel1 button', (buttons) =>
    buttons.filter((b) => !b.closest('[hidden]') && !b.hidden).map((b) => b.textContent));
  // The reads Commands > Read chip offers for the selected type.
  const offered = () => s.page.$$eval('#MCmd_Read > .menu-items > button', (items) =>
    items.filter((item) => !item.disabled && !item.closest('.disabled')).map((item) => item.textContent));
  assert.deepEqual(await visible(), ['24C16', 'Open file…', 'New']);
  for (let type = 0; type < 10; ++type) {
    await chooseType(s.page, type);
    const reads = await offered();
    assert.ok(reads.length > 0, `type ${type}`);
    assert.deepEqual(await visible(), [...reads, 'Open file…', 'New'], `type ${type}`);
  }
  assert.equal(await s.page.$eval('#AFindKey', (item) => item.disabled), true);
  await chooseType(s.page, 3);
  await s.page.click('#StartNew');
  await s.page.waitForSelector('#PageControl1:not([hidden])');
  assert.equal(await s.page.$eval('#AFindKey', (item) => item.disabled), false);
  // ZEB-64's New stores a lock time of 21 s: shown, and marked as outside 1..12 in words.
  const lockTime = () => s.page.$eval('label[for="CSpinEdit1"]', (label) => label.textContent);
  assert.match(await lockTime(), / \(outside 1\.\.12\)$/);
  await chooseLanguage(s.page, 0);
  assert.match(await lockTime(), / \(вне 1\.\.12\)$/);
  // The report opens in the page as text.
  assert.equal(await s.page.$eval('#N4', (item) => item.textContent), 'Отчёт текстом');
  await chooseLanguage(s.page, 1);
  assert.equal(await s.page.$eval('#N4', (item) => item.textContent), 'Report as text');
  // The first change brings the value into its bounds, and the mark goes.
  await s.page.$eval('#CSpinEdit1', (input) => {
    input.value = '5';
    input.dispatchEvent(new Event('change'));
  });
  assert.doesNotMatch(await lockTime(), /outside/);
  expectNoProblems(s.page);
});

test('the tables stand beside the options down to 900 px and keep their scroll bars in view', async (t) => {
  const s = await session(t, { emulator: false });
  // 1366x768 at 100 % and at 150 % zoom (911x512 CSS pixels), the narrowest side by side, and
  // one narrower, where the tables go below the options and the page scrolls as one.
  const views = [
    { width: 1366, height: 768, scale: 1, beside: true, rows: 15 },
    { width: 911, height: 512, scale: 1.5, beside: true, rows: 15 },
    { width: 900, height: 600, scale: 1, beside: true, rows: 15 },
    { width: 880, height: 600, scale: 1, beside: false },
  ];
  // ZEB-64 and ZEB-52R have the widest tables.
  for (const type of [3, 6]) {
    await chooseType(s.page, type);
    await s.page.click('#StartNew');
    await s.page.waitForSelector('#PageControl1:not([hidden])');
    for (const v of views) {
      await s.page.setViewport({ width: v.width, height: v.height, deviceScaleFactor: v.scale });
      const at = `type ${type} at ${v.width}x${v.height}`;
      const shown = await s.page.evaluate(() => {
        const box = (el) => el.getBoundingClientRect();
        const side = box(document.querySelector('.page-side'));
        const scroller = document.querySelector('.grid-scroll');
        // A table after the first (the system keys) is narrow and shown whole, not squeezed.
        const cut = [...document.querySelectorAll('.grid-scroll')].slice(1)
          .some((other) => other.scrollWidth > other.clientWidth || box(other).right > window.innerWidth + 1);
        const area = box(scroller);
        const status = box(document.getElementById('StatusBar1'));
        const rows = [...scroller.querySelectorAll('tbody tr')]
          .filter((row) => box(row).top >= area.top && box(row).bottom <= area.bottom).length;
        const pages = document.getElementById('PageControl1');
        return {
          beside: area.left >= side.right,
          pageScrolls: pages.scrollHeight > pages.clientHeight,
          tableScrolls: scroller.scrollHeight > scroller.clientHeight,
          tableBottom: area.bottom,
          statusTop: status.top,
          wide: scroller.scrollWidth > scroller.clientWidth,
          rightEdge: area.right,
          cut,
          rows,
        };
      });
      assert.equal(shown.beside, v.beside, at);
      if (v.beside) {
        // One scroll area: the table's; its bottom edge (and horizontal bar) above the status line.
        assert.equal(shown.pageScrolls, false, at);
        assert.ok(shown.tableBottom <= shown.statusTop + 1, `${at}: ${JSON.stringify(shown)}`);
        assert.ok(shown.rightEdge <= v.width, `${at}: ${JSON.stringify(shown)}`);
        assert.equal(shown.cut, false, at);
        assert.ok(shown.rows >= v.rows, `${at}: ${shown.rows} rows in view`);
      } else {
        assert.equal(shown.tableScrolls, false, `${at}: the page scrolls, not the table`);
      }
    }
    await s.page.setViewport({ width: 1366, height: 768, deviceScaleFactor: 1 });
  }
  expectNoProblems(s.page);
});

test('a connection the emulator closes shows the reason it gave', async (t) => {
  const s = await session(t, { chip: '24c16' });
  await s.page.waitForFunction(() => document.body.dataset.chipReady === '1');
  // Another page holds the emulator, which serves one client at a time.
  const other = await s.browser.newPage();
  await other.evaluate((url) => new Promise((resolve, reject) => {
    window.held = new WebSocket(url);
    window.held.onopen = resolve;
    window.held.onerror = () => reject(new Error('the other page could not connect'));
  }), s.emulator.url);
  await s.page.bringToFront(); // a tab in the background draws no frames, and the waits poll on them
  const shown = await readShows(s.page);
  assert.ok(shown.some((box) => box.text.endsWith(
    '\nThe emulator said: kx21-emu serves one client at a time and one is connected')),
  JSON.stringify(shown));
  await other.close();
  expectNoProblems(s.page);
});
