// Editing on the page runs the window's key rules: codes and keys typed into the table's
// cells (hex digits by their physical keys, so the Russian layout types them too), a key that
// is stored already refused with the window's status text, digit fields, option boxes and
// their captions; saved, okran reads back exactly the edits.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { test } from 'node:test';

import { expectNoProblems, fixtures, okranOk, session, skipUnlessReady } from './harness.mjs';
import {
  cellText, chooseType, clickCell, menu, openFile, pressKeys, saveAs, settle, statusText,
} from './pageActions.mjs';

skipUnlessReady();

// The Russian layout's letters on the keys A to F.
const russian = { A: 'ф', B: 'и', C: 'с', D: 'в', E: 'у', F: 'а' };
const onRussianLayout = (text) =>
  [...text].map((c) => (/[0-9]/.test(c) ? { code: `Digit${c}`, key: c } : { code: `Key${c}`, key: russian[c] }));

test('codes, keys, fields and options typed on the page are what okran reads back', async (t) => {
  const s = await session(t, { chip: '24c16', query: { pickers: '0' } });
  const page = s.page;
  await chooseType(page, 0);
  await menu(page, 'MFile_New');
  // The code of apartment 3 (grid row 4), then the next row's cell is current.
  await clickCell(page, 'SGrid1', 4, 1);
  await pressKeys(page, '1234');
  assert.equal(await cellText(page, 'SGrid1', 4, 1), '1234');
  assert.ok(await page.$eval('[data-name="SGrid1"] td[data-row="5"][data-col="1"]', (c) => c.classList.contains('current')));

  // A key, typed on the Russian layout with the Touch Memory reader's order chosen.
  await page.click('#ToolButton5');
  await page.waitForFunction(() => document.getElementById('ToolButton5').getAttribute('aria-pressed') === 'true');
  await clickCell(page, 'SGrid1', 2, 2);
  await pressKeys(page, onRussianLayout('AB12CD'));
  assert.equal(await cellText(page, 'SGrid1', 2, 2), 'AB 12 CD');
  // The same key again is refused where it is typed, and the status says where it is.
  await clickCell(page, 'SGrid1', 3, 4);
  await pressKeys(page, 'ab12cd');
  assert.equal(await cellText(page, 'SGrid1', 3, 4), 'FF FF FF');
  assert.equal(await statusText(page), 'Key AB 12 CD is already stored: apartment 1, key 1');
  await page.click('#ToolButton5');

  // The service password, confirmed with Return; an option box and its caption.
  await page.click('#MaskEdit1');
  await page.$eval('#MaskEdit1', (input) => input.setSelectionRange(0, 0));
  await pressKeys(page, [...'4321'].map((d) => ({ code: `Digit${d}`, key: d })).concat([{ code: 'Enter', key: 'Enter' }]));
  assert.equal(await page.$eval('#MaskEdit1', (input) => input.value), '4321');
  const caption = () => page.$eval('label[for="CB2"] span', (span) => span.textContent);
  assert.equal(await caption(), 'lock type - ML');
  await page.click('#CB2');
  assert.equal(await caption(), 'lock type - EL');

  const saved = await saveAs(page, 'edited.okr');
  const file = s.file('edited.okr');
  writeFileSync(file, saved.bytes);
  const show = JSON.parse(await okranOk(['show', '--json', file]));
  assert.equal(show.fields.find((f) => f.control === 'MaskEdit1').text, '4321');
  assert.equal(show.options.find((o) => o.control === 'CB2').checked, true);
  const rows = Object.fromEntries(show.tables[0].rows.map((r) => [r.row, r.cells]));
  assert.equal(rows[2][2], 'AB 12 CD');
  assert.equal(rows[4][1], '1234');
  assert.equal(show.userKeys, 1);
  expectNoProblems(page);
});

test('a spin edit brings its value into its bounds and stores it', async (t) => {
  const s = await session(t, { emulator: false, query: { pickers: '0' } });
  const page = s.page;
  await chooseType(page, 6);
  await menu(page, 'MFile_New');
  for (const [typed, stored] of [['5', '5'], ['99', '20']]) {
    await page.click('#CSpinEdit2', { clickCount: 3 });
    await page.keyboard.type(typed);
    await page.keyboard.press('Tab');
    assert.equal(await page.$eval('#CSpinEdit2', (input) => input.value), stored);
    const file = s.file(`spin${typed}.okr`);
    writeFileSync(file, (await saveAs(page, `spin${typed}.okr`)).bytes);
    const show = JSON.parse(await okranOk(['show', '--json', file]));
    assert.equal(show.fields.find((f) => f.control === 'CSpinEdit2').text, stored);
  }
  expectNoProblems(page);
});

test('Undo and Redo take the edits back and bring them again, down to the saved step', async (t) => {
  const s = await session(t, { emulator: false, query: { pickers: '0' } });
  const page = s.page;
  const file = s.file('model.okr');
  await okranOk(['convert', '--to', '0', `${fixtures}/report/model.okr`, file]);
  await openFile(page, file);
  const title = () => page.evaluate(() => document.title);
  const shortcut = async (code, shift = false) => {
    await page.keyboard.down('Control');
    if (shift) await page.keyboard.down('Shift');
    await page.keyboard.press(code);
    if (shift) await page.keyboard.up('Shift');
    await page.keyboard.up('Control');
    await settle(page);
  };
  const stored = await cellText(page, 'SGrid1', 3, 1);

  await page.click('#CB2');
  await clickCell(page, 'SGrid1', 3, 1);
  await pressKeys(page, '4321');
  assert.equal(await cellText(page, 'SGrid1', 3, 1), '4321');
  // A code half typed is what Undo takes back first.
  await clickCell(page, 'SGrid1', 5, 1);
  await pressKeys(page, '12');
  await shortcut('KeyZ');
  assert.equal(await cellText(page, 'SGrid1', 3, 1), '4321');
  await shortcut('KeyZ');
  assert.equal(await cellText(page, 'SGrid1', 3, 1), stored);
  assert.equal(await page.$eval('#CB2', (box) => box.checked), true);
  await shortcut('KeyZ');
  assert.equal(await page.$eval('#CB2', (box) => box.checked), false);
  assert.equal(await title(), 'model.okr — Program OKRAN_KX21');
  assert.equal(await page.$eval('#AUndo', (item) => item.disabled), true);
  await shortcut('KeyY');
  assert.equal(await page.$eval('#CB2', (box) => box.checked), true);
  assert.equal(await title(), 'model.okr* — Program OKRAN_KX21');
  await shortcut('KeyZ', true);
  assert.equal(await cellText(page, 'SGrid1', 3, 1), '4321');

  // A conversion taken back shows the type it came from.
  await menu(page, 'toZEB64');
  assert.equal(await page.$eval('#CBox2', (list) => list.selectedIndex), 3);
  await menu(page, 'AUndo');
  assert.equal(await page.$eval('#CBox2', (list) => list.selectedIndex), 0);
  assert.equal(await cellText(page, 'SGrid1', 3, 1), '4321');
  expectNoProblems(page);
});
