// The page from the keyboard alone, as the window is: every kind of cell (code, key, guard key,
// master-key field) with each reader state and each key (moving, leaving, Escape, digits, Delete,
// copy, paste), in both layouts, through real key events; where the focus and the current cell
// go, that no box comes up, what the note and the status bar say, and what the model holds
// (read back by okran). Then the menu bar and the page's keys, and a whole job done without the
// mouse.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { test } from 'node:test';

import { expectNoProblems, okranOk, session, skipUnlessReady } from './harness.mjs';
import { answer, chooseType, clickCell, download, menu, settle, statusText } from './pageActions.mjs';

skipUnlessReady();

// ---- Keys as the keyboard sends them ------------------------------------------------------------
const Modifier = { alt: 1, ctrl: 2, shift: 8 };
const kVirtualKeys = {
  ArrowDown: 40, ArrowUp: 38, ArrowLeft: 37, ArrowRight: 39, Tab: 9, PageDown: 34, Escape: 27,
  Delete: 46, Enter: 13, F2: 113, F3: 114, F10: 121, Alt: 18, Home: 36, End: 35,
};
const virtualKeyOf = (code) =>
  /^Key[A-Z]$/.test(code) ? code.charCodeAt(3) : /^Digit[0-9]$/.test(code) ? code.charCodeAt(5) : kVirtualKeys[code] ?? 0;

// One key: {code, key, modifiers}. A key that types a character without Control or Alt sends
// its text, as the keyboard does. Waits until the page has run it, unless `wait` is false (a
// chip command holds the module while its box waits for an answer).
async function press(page, { code, key = code, modifiers = 0 }, { wait = true } = {}) {
  const cdp = await page.createCDPSession();
  const windowsVirtualKeyCode = virtualKeyOf(code);
  const plain = !(modifiers & (Modifier.ctrl | Modifier.alt));
  // Enter types a carriage return, which is what presses a focused button.
  const text = !plain ? undefined : key.length === 1 ? key : key === 'Enter' ? '\r' : undefined;
  await cdp.send('Input.dispatchKeyEvent', {
    type: text ? 'keyDown' : 'rawKeyDown', code, key, modifiers, windowsVirtualKeyCode, text,
  });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', code, key, modifiers, windowsVirtualKeyCode });
  await cdp.detach();
  if (wait) await settle(page);
}

// The Russian layout's letters on the keys used here.
const kRussian = { A: 'ф', B: 'и', C: 'с', D: 'в', E: 'у', F: 'а', V: 'м', N: 'т', O: 'щ', S: 'ы' };
const letter = (l, layout) => ({ code: `Key${l}`, key: layout === 'ru' ? kRussian[l] : l.toLowerCase() });
const digit = (d) => ({ code: `Digit${d}`, key: d });
async function typeText(page, text, layout = 'en') {
  for (const c of text) await press(page, /[0-9]/.test(c) ? digit(c) : letter(c.toUpperCase(), layout));
}

// ---- The cases ------------------------------------------------------------------------------------
const kKeys = {
  down: () => ({ code: 'ArrowDown' }),
  tab: () => ({ code: 'Tab' }),
  shiftTab: () => ({ code: 'Tab', modifiers: Modifier.shift }),
  pageDown: () => ({ code: 'PageDown' }),
  escape: () => ({ code: 'Escape' }),
  digit: () => digit('7'),
  letter: (layout) => letter('A', layout),
  delete: () => ({ code: 'Delete' }),
  copy: (layout) => ({ ...letter('C', layout), modifiers: Modifier.ctrl }),
  paste: (layout) => ({ ...letter('V', layout), modifiers: Modifier.ctrl }),
};
const readsTheLayout = ['letter', 'copy', 'paste'];

// Where each kind of cell is tried and what it holds before (the fixtures below).
const kPlaces = {
  code: { type: 0, control: 'SGrid1', row: 3, column: 1 },
  key: { type: 0, control: 'SGrid1', row: 3, column: 3 },
  guard: { type: 2, control: 'SGrid3', row: 3, column: 1 },
  master: { type: 2, control: 'Edit2' },
};

const kReaderNote = 'Press F2 (TM) or F3 (RFID) first';
const notKey = (text) => `No key (6 hex digits): "${text}"`;
const notCode = (text) => `No code (4 digits): "${text}"`;

// One kind of cell and one key: `cell` [row, column] afterwards (up / down: reader buttons up or
// one down), 'left' when the focus left, 'further' a row below the next; `said` the note (R the
// reader buttons'); `value` the stored value with the buttons up, TM, RFID; `shown` the cell's
// text afterwards unless the key was refused ('' the stored value); `copied` the clipboard
// afterwards (null: as it was), and the clipboard's text before.
const R = kReaderNote;
const kCases = [
  ['code', 'down', [4, 1], [4, 1], '', '', ['5555', '5555', '5555'], '', null],
  ['code', 'tab', 'left', 'left', '', '', ['5555', '5555', '5555'], '', null],
  ['code', 'shiftTab', 'left', 'left', '', '', ['5555', '5555', '5555'], '', null],
  ['code', 'pageDown', 'further', 'further', '', '', ['5555', '5555', '5555'], '', null],
  ['code', 'escape', [3, 1], [3, 1], '', '', ['5555', '5555', '5555'], '', null],
  ['code', 'digit', [3, 1], [3, 1], '', '', ['5555', '5555', '5555'], '7', null],
  ['code', 'letter', [3, 1], [3, 1], '', '', ['5555', '5555', '5555'], '', null],
  ['code', 'delete', [3, 1], [3, 1], '', '', ['FFFF', 'FFFF', 'FFFF'], '', null],
  ['code', 'copy', [3, 1], [3, 1], '', '', ['5555', '5555', '5555'], '', '5555'],
  ['code', 'paste', [4, 1], [4, 1], '', '', ['0123', '0123', '0123'], '', null, '0123'],
  ['code', 'paste', [3, 1], [3, 1], notCode('ab 12 cd'), notCode('ab 12 cd'), ['5555', '5555', '5555'], '', null, 'ab 12 cd'],

  ['key', 'down', [4, 3], [4, 3], '', '', ['FF FF FF', 'FF FF FF', 'FF FF FF'], '', null],
  ['key', 'tab', 'left', 'left', '', '', ['FF FF FF', 'FF FF FF', 'FF FF FF'], '', null],
  ['key', 'shiftTab', 'left', 'left', '', '', ['FF FF FF', 'FF FF FF', 'FF FF FF'], '', null],
  ['key', 'pageDown', 'further', 'further', '', '', ['FF FF FF', 'FF FF FF', 'FF FF FF'], '', null],
  ['key', 'escape', [3, 3], [3, 3], '', '', ['FF FF FF', 'FF FF FF', 'FF FF FF'], '', null],
  ['key', 'digit', [3, 3], [3, 3], R, '', ['FF FF FF', 'FF FF FF', 'FF FF FF'], '7', null],
  ['key', 'letter', [3, 3], [3, 3], R, '', ['FF FF FF', 'FF FF FF', 'FF FF FF'], 'A', null],
  ['key', 'delete', [3, 3], [3, 3], R, '', ['FF FF FF', 'FF FF FF', 'FF FF FF'], '', null],
  ['key', 'copy', [3, 3], [3, 3], '', '', ['FF FF FF', 'FF FF FF', 'FF FF FF'], '', 'FF FF FF'],
  ['key', 'paste', [3, 3], [3, 4], R, '', ['FF FF FF', 'AB 12 CD', 'CD 12 AB'], '', null, 'ab 12 cd'],
  ['key', 'paste', [3, 3], [3, 3], notKey('hello'), notKey('hello'), ['FF FF FF', 'FF FF FF', 'FF FF FF'], '', null, 'hello'],

  ['guard', 'down', [4, 1], [4, 1], '', '', ['11 22 33', '11 22 33', '11 22 33'], '', null],
  ['guard', 'tab', 'left', 'left', '', '', ['11 22 33', '11 22 33', '11 22 33'], '', null],
  ['guard', 'shiftTab', 'left', 'left', '', '', ['11 22 33', '11 22 33', '11 22 33'], '', null],
  ['guard', 'pageDown', 'further', 'further', '', '', ['11 22 33', '11 22 33', '11 22 33'], '', null],
  ['guard', 'escape', [3, 1], [3, 1], '', '', ['11 22 33', '11 22 33', '11 22 33'], '', null],
  ['guard', 'letter', [3, 1], [3, 1], R, '', ['11 22 33', '11 22 33', '11 22 33'], 'A', null],
  ['guard', 'delete', [3, 1], [3, 1], R, '', ['11 22 33', 'FF FF FF', 'FF FF FF'], '', null],
  ['guard', 'copy', [3, 1], [3, 1], '', '', ['11 22 33', '11 22 33', '11 22 33'], '', '11 22 33'],
  ['guard', 'paste', [3, 1], [4, 1], R, '', ['11 22 33', 'AB 12 CD', 'CD 12 AB'], '', null, 'AB12CD'],
  ['guard', 'paste', [3, 1], [3, 1], notKey('hello'), notKey('hello'), ['11 22 33', '11 22 33', '11 22 33'], '', null, 'hello'],

  ['master', 'down', 'stays', 'stays', '', '', ['44 55 66', '44 55 66', '44 55 66'], '', null],
  ['master', 'tab', 'left', 'left', '', '', ['44 55 66', '44 55 66', '44 55 66'], '', null],
  ['master', 'shiftTab', 'left', 'left', '', '', ['44 55 66', '44 55 66', '44 55 66'], '', null],
  ['master', 'escape', 'stays', 'stays', '', '', ['44 55 66', '44 55 66', '44 55 66'], '', null],
  ['master', 'letter', 'stays', 'stays', '', '', ['44 55 66', '44 55 66', '44 55 66'], '', null],
  ['master', 'delete', 'stays', 'stays', '', '', ['FF FF FF', 'FF FF FF', 'FF FF FF'], '', null],
  ['master', 'copy', 'stays', 'stays', '', '', ['44 55 66', '44 55 66', '44 55 66'], '', '44 55 66'],
  ['master', 'paste', 'stays', 'stays', R, '', ['44 55 66', 'AB 12 CD', 'CD 12 AB'], '', null, 'ab12cd'],
  ['master', 'paste', 'stays', 'stays', notKey('hello'), notKey('hello'), ['44 55 66', '44 55 66', '44 55 66'], '', null, 'hello'],
].map(([kind, key, cellUp, cellDown, saidUp, saidDown, values, shown, copied, clipboard = 'before']) => ({
  kind, key, cellUp, cellDown, saidUp, saidDown, values, shown, copied, clipboard,
}));

// ---- The page's side --------------------------------------------------------------------------
async function setClipboard(page, text) {
  await page.evaluate((t) => navigator.clipboard.writeText(t), text);
}
const clipboard = (page) => page.evaluate(() => navigator.clipboard.readText());

const documentBytes = (page) => page.evaluate(() => Array.from(window.okranApp.session.documentBytes(false)));

async function openBytes(page, bytes) {
  await page.evaluate(async (b) => {
    await window.okranApp.openFile(new File([new Uint8Array(b)], 'fixture.okr'), null);
  }, bytes);
  await settle(page);
}

// The reader button of `reader` ('', 'tm', 'rfid') down, the other up, by their keys.
async function chooseReader(page, reader) {
  for (const [id, name, key] of [['ToolButton5', 'tm', 'F2'], ['ToolButton6', 'rfid', 'F3']]) {
    const down = await page.$eval(`#${id}`, (b) => b.getAttribute('aria-pressed') === 'true');
    if (down === (name === reader)) continue;
    await press(page, { code: key });
    await page.waitForFunction((i, d) => document.getElementById(i).getAttribute('aria-pressed') === String(d),
      {}, id, !down);
  }
}

// The stored value of a kind of cell, as okran reads the saved model.
async function storedValue(s, page, kind) {
  const file = s.file('stored.okr');
  writeFileSync(file, Buffer.from(await documentBytes(page)));
  const show = JSON.parse(await okranOk(['show', '--json', '--all', file]));
  const place = kPlaces[kind];
  if (kind === 'master') return show.fields.find((f) => f.control === 'Edit2').text;
  return show.tables.find((t) => t.control === place.control).rows[place.row - 1].cells[place.column];
}

async function focusOn(page, place) {
  if (place.control === 'Edit2') {
    await page.click('#Edit2');
    await settle(page);
  } else {
    await clickCell(page, place.control, place.row, place.column);
  }
}

const currentCell = (page, control) => page.$eval(`#${control} td.current`,
  (c) => [Number(c.dataset.row), Number(c.dataset.col)]);

test('every cell kind, reader state and key, from the keyboard, in both layouts', async (t) => {
  const s = await session(t, { chip: '24c16', query: { pickers: '0' } });
  const page = s.page;
  // Headless Chromium's clipboard answers no page that is not in front: the page's clipboard
  // is a box of text here, read and written through the same asynchronous calls.
  await page.evaluate(() => {
    let text = '';
    Object.defineProperty(navigator, 'clipboard', {
      configurable: true,
      value: {
        writeText: (t) => { text = t; return Promise.resolve(); },
        readText: () => Promise.resolve(text),
      },
    });
  });

  // The fixtures: a code in type 0's apartments; a guard key and the master key of type 2,
  // presented to the Touch Memory reader.
  await chooseType(page, 0);
  await menu(page, 'MFile_New');
  await clickCell(page, 'SGrid1', 3, 1);
  await typeText(page, '5555');
  const fixtures = { 0: await documentBytes(page) };
  await chooseType(page, 2);
  await answer(page, 'No');
  await menu(page, 'MFile_New');
  await settle(page);
  await chooseReader(page, 'tm');
  await clickCell(page, 'SGrid3', 3, 1);
  await s.emulator.presentKey('tm', ['33', '22', '11']);
  await page.waitForFunction(() => document.querySelector('#SGrid3 td[data-row="3"]').textContent === '11 22 33');
  await page.click('#Edit2');
  await s.emulator.presentKey('tm', ['66', '55', '44']);
  await page.waitForFunction(() => document.getElementById('Edit2').value === '44 55 66');
  fixtures[2] = await documentBytes(page);

  for (const [readerIndex, reader] of ['', 'tm', 'rfid'].entries()) {
    await chooseReader(page, reader);
    for (const c of kCases) {
      for (const layout of readsTheLayout.includes(c.key) ? ['en', 'ru'] : ['en']) {
        const name = `${c.kind}: ${c.key} "${c.clipboard}", reader ${reader || 'up'}, ${layout}`;
        const place = kPlaces[c.kind];
        await openBytes(page, fixtures[place.type]);
        await focusOn(page, place);
        await setClipboard(page, c.clipboard);
        await page.evaluate(() => window.okranApp.setStatus('', ''));

        await press(page, kKeys[c.key](layout));

        const down = reader !== '';
        assert.equal(await page.$('dialog[open]'), null, name);
        const target = await page.$eval(`#${place.control}`, (el) => el === document.activeElement);
        const cell = down ? c.cellDown : c.cellUp;
        if (cell === 'left') {
          assert.equal(target, false, name);
        } else {
          assert.equal(target, true, name);
          if (Array.isArray(cell)) assert.deepEqual(await currentCell(page, place.control), cell, name);
          if (cell === 'further') assert.ok((await currentCell(page, place.control))[0] > place.row + 1, name);
        }
        const said = down ? c.saidDown : c.saidUp;
        assert.equal(await statusText(page), said, name);
        assert.equal(await page.$eval('#KeyNote', (n) => (n.hidden ? '' : n.textContent)), said, name);
        assert.equal(await page.$eval('#ToolButton5', (b) => b.classList.contains('attention')), said === R, name);
        const value = c.values[readerIndex];
        assert.equal(await storedValue(s, page, c.kind), value, name);
        const shown = place.control === 'Edit2'
          ? await page.$eval('#Edit2', (e) => e.value)
          : await page.$eval(`#${place.control} td[data-row="${place.row}"][data-col="${place.column}"]`, (td) => td.textContent);
        // An entry begun shows what was typed; a refused key leaves what the cell holds.
        assert.equal(shown, said !== R && c.shown ? c.shown : value, name);
        assert.equal(await clipboard(page), c.copied ?? c.clipboard, name);
        await page.evaluate(() => window.okranApp.hideNote());
      }
    }
  }
  expectNoProblems(page);
});

test('the menu bar and the page keys work from anywhere and give the focus back', async (t) => {
  const s = await session(t, { chip: '24c16', query: { pickers: '0' } });
  const page = s.page;
  await chooseType(page, 0);
  await press(page, { code: 'KeyN', key: 'n', modifiers: Modifier.ctrl | Modifier.alt });
  await page.waitForSelector('#SGrid1');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'SGrid1');
  await clickCell(page, 'SGrid1', 5, 1);
  const active = () => page.evaluate(() => document.activeElement.id || document.activeElement.tagName);

  // Alt alone and F10 put the keyboard on the menu bar, Escape gives it back to the table.
  for (const open of [{ code: 'AltLeft', key: 'Alt' }, { code: 'F10' }]) {
    await press(page, open);
    assert.equal(await active(), 'MFile-title', open.code);
    await press(page, { code: 'Escape' });
    assert.equal(await active(), 'SGrid1', open.code);
  }
  // The arrows go along the menus and down their items; Escape closes one, then leaves.
  await press(page, { code: 'F10' });
  await press(page, { code: 'ArrowRight' });
  assert.equal(await active(), 'MEdit-title');
  await press(page, { code: 'ArrowDown' });
  assert.ok(await page.$('#MEdit.open'));
  await press(page, { code: 'Escape' });
  assert.equal(await page.$('.menu.open'), null);
  assert.equal(await active(), 'MEdit-title');
  await press(page, { code: 'Escape' });
  assert.equal(await active(), 'SGrid1');

  // Alt+C opens Commands on either layout; Enter on Find key… runs it from its item.
  for (const key of [{ code: 'KeyC', key: 'c' }, { code: 'KeyC', key: 'с' }]) {
    await press(page, { ...key, modifiers: Modifier.alt });
    assert.ok(await page.$('#MCmd.open'), key.key);
    await press(page, { code: 'Escape' });
    await press(page, { code: 'Escape' });
  }
  // Each item shows its key.
  assert.equal(await page.$eval('#MFile_Open .shortcut', (s) => s.textContent), 'Ctrl+O');
  assert.equal(await page.$eval('#MFile_New .shortcut', (s) => s.textContent), 'Ctrl+Alt+N');

  // A code half typed, then Ctrl+S from the table: the entry is abandoned and Save As asks for
  // a name; Escape cancels it and the focus is back on the table.
  await typeText(page, '12');
  await press(page, { code: 'KeyS', key: 's', modifiers: Modifier.ctrl });
  await page.waitForSelector('#SaveAsBox[open]');
  assert.equal(await page.$eval('#SGrid1 td[data-row="5"][data-col="1"]', (c) => c.textContent), 'FFFF');
  await press(page, { code: 'Escape' });
  await page.waitForSelector('#SaveAsBox:not([open])');
  // A menu command run by the keyboard gives the focus back to the cell it left: Fill ind.
  // codes, its question answered No by Escape.
  await press(page, { code: 'KeyC', key: 'c', modifiers: Modifier.alt });
  await press(page, { code: 'End' });
  for (let i = 0; i < 3; ++i) await press(page, { code: 'ArrowUp' });
  assert.equal(await active(), 'N5');
  await press(page, { code: 'Enter' });
  await page.waitForSelector('#MessageBox[open]');
  assert.equal(await active(), 'MessageYes');
  assert.equal(await page.$eval('#MessageBox', (b) => b.getAttribute('aria-labelledby')), 'MessageCaption');
  await press(page, { code: 'Escape' });
  await page.waitForSelector('#MessageBox:not([open])');
  assert.equal(await active(), 'SGrid1');
  expectNoProblems(page);
});

test('a whole job without the mouse: read, a code and a key typed, write, save as', async (t) => {
  const s = await session(t, { chip: '24c16', query: { pickers: '0' } });
  const page = s.page;
  const active = () => page.evaluate(() => document.activeElement.id);

  await page.waitForFunction(() => document.body.dataset.chipReady === '1');
  // A chip command started by `start` (a key), its boxes answered with Enter on their first
  // button, until it has ended.
  const chipCommand = async (start) => {
    const before = await page.evaluate(() => window.okranChip.finished);
    await start();
    for (;;) {
      const state = await page.waitForFunction((n) => (document.getElementById('MessageBox').open ? 'box'
        : window.okranChip.finished > n ? 'done' : false), { timeout: 30_000 }, before);
      if ((await state.jsonValue()) === 'done') break;
      await press(page, { code: 'Enter' }, { wait: false });
      await page.waitForFunction(() => !document.getElementById('MessageBox').open);
    }
  };

  // Tab to the type list, the arrows to the first type.
  for (let i = 0; i < 5 && (await active()) !== 'CBox2'; ++i) await press(page, { code: 'Tab' });
  assert.equal(await active(), 'CBox2');
  await press(page, { code: 'ArrowDown' });
  await press(page, { code: 'ArrowUp' });
  await page.waitForFunction(() => document.getElementById('CBox2').selectedIndex === 0);

  // Commands > Read chip > 24C16: Alt+C, Right into the submenu, Enter.
  await press(page, { code: 'KeyC', key: 'c', modifiers: Modifier.alt });
  assert.equal(await active(), 'MCmd_Read-title');
  await press(page, { code: 'ArrowRight' });
  assert.equal(await active(), 'N24c162');
  await chipCommand(() => press(page, { code: 'Enter' }, { wait: false }));
  await page.waitForFunction(() => document.activeElement.id === 'SGrid1');

  // The code of apartment 2, then F2 and a key typed on the Russian layout into apartment 3.
  await press(page, { code: 'ArrowLeft' });
  await press(page, { code: 'ArrowDown' });
  await typeText(page, '2468', 'ru');
  await press(page, { code: 'F2' });
  await page.waitForFunction(() => document.getElementById('ToolButton5').getAttribute('aria-pressed') === 'true');
  await press(page, { code: 'ArrowRight' });
  await typeText(page, 'A1B2C3', 'ru');
  assert.equal(await page.$eval('#SGrid1 td[data-row="3"][data-col="2"]', (c) => c.textContent), 'A1 B2 C3');
  await press(page, { code: 'F2' });
  await page.waitForFunction(() => document.getElementById('ToolButton5').getAttribute('aria-pressed') === 'false');

  // Commands > Write chip > 24C16.
  await press(page, { code: 'KeyC', key: 'c', modifiers: Modifier.alt });
  await press(page, { code: 'ArrowDown' });
  assert.equal(await active(), 'MCmd_Write-title');
  await press(page, { code: 'ArrowRight' });
  assert.equal(await active(), 'N24c163');
  await chipCommand(() => press(page, { code: 'Enter' }, { wait: false }));
  const chip = s.file('chip.bin');
  await s.emulator.save(chip);
  const decodedFile = s.file('chip.okr');
  await okranOk(['decode', '--type', '0', '--chip', '24c16', chip, decodedFile]);
  const show = JSON.parse(await okranOk(['show', '--json', '--all', decodedFile]));
  const apartments = show.tables.find((table) => table.control === 'SGrid1');
  assert.equal(apartments.rows[1].cells[1], '2468');
  assert.equal(apartments.rows[2].cells[2], 'A1 B2 C3');

  // Save As from the keyboard: Ctrl+Shift+S, the name typed over the proposed one, Enter.
  const saved = await download(page, async () => {
    await press(page, { code: 'KeyS', key: 'S', modifiers: Modifier.ctrl | Modifier.shift });
    await page.waitForSelector('#SaveAsBox[open]');
    assert.equal(await active(), 'SaveAsName');
    await typeText(page, 'job');
    await press(page, { code: 'Enter' });
  });
  assert.equal(saved.name, 'job.okr');
  // Quitting asks nothing: the data are saved.
  assert.equal(await page.evaluate(() => window.okranApp.session.modified()), false);
  expectNoProblems(page);
});
