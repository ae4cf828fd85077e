// The page keeps its unsaved model in the browser as it changes: a tab closed or reloaded with
// edits offers them back on the next visit (Open, Delete, Keep for later, in both languages),
// Open shows exactly what was typed, modified and in no file, and a saved model is not offered.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { expectNoProblems, openPage, session, skipUnlessReady } from './harness.mjs';
import {
  answer, cellText, chooseLanguage, chooseType, clickCell, menu, messageBox, pressKeys, saveAs,
  statusText,
} from './pageActions.mjs';

skipUnlessReady();

const title = (page) => page.evaluate(() => document.title);
// The model's data-file bytes, read once the module is free.
const modelBytes = (page) => page.evaluate(() => new Promise((resolve) => window.okranApp.whenFree(
  () => resolve(Array.from(window.okranApp.session.documentBytes(false))))));

// Waits (bounded) until the page has kept `bytes` as its unsaved model (null: kept nothing),
// then until that is stored.
async function kept(page, bytes) {
  await page.waitForFunction((expected) => {
    const k = window.okranUnsaved.keptModel();
    if (expected === null) return k === null;
    return k !== null && k.length === expected.length && k.every((v, i) => v === expected[i]);
  }, { timeout: 15_000 }, bytes);
  await page.evaluate(() => window.okranUnsaved.settled());
}

// The page's start has asked what it had to (answered by the test) and keeps changes from now.
function offered(page) {
  return page.waitForFunction(() => document.body.dataset.unsavedOffered === '1');
}

// A fresh visit in the same browser profile; the tab before it closed or reloaded.
async function nextVisit(s, how) {
  if (how === 'reload') {
    // The browser asks before it drops unsaved changes; the user leaves all the same.
    s.page.once('dialog', (dialog) => dialog.accept());
    await s.page.reload({ waitUntil: 'load' });
    return s.page;
  }
  await s.page.close();
  s.page = await openPage(s.browser, s.url);
  return s.page;
}

// New TA6 model with apartment 3's code typed (grid row 4); resolves with the model's bytes once
// the page has kept them.
async function typeCode(page, code) {
  await chooseType(page, 0);
  await menu(page, 'MFile_New');
  await clickCell(page, 'SGrid1', 4, 1);
  await pressKeys(page, code);
  assert.equal(await cellText(page, 'SGrid1', 4, 1), code);
  const bytes = await modelBytes(page);
  await kept(page, bytes);
  return bytes;
}

for (const how of ['close', 'reload']) {
  test(`edits of a tab ended by ${how} come back with Open`, async (t) => {
    const s = await session(t, { emulator: false, query: { pickers: '0' } });
    await offered(s.page);
    const typed = await typeCode(s.page, '4321');

    const page = await nextVisit(s, how);
    const question = await messageBox(page);
    assert.equal(question.id, 'page.unsaved-work');
    assert.equal(question.caption, 'Unsaved work');
    assert.match(question.text,
      /^Recover unsaved work from \d{4}-\d\d-\d\d \d\d:\d\d \(TA6_TB6_OKRAN-TC6, 0 keys\)\?$/);
    assert.deepEqual(await page.$$eval('#MessageButtons button', (b) => b.map((x) => x.textContent)),
      ['Open', 'Delete', 'Keep for later']);
    await answer(page, 'Choice0');
    await offered(page);
    assert.deepEqual(await modelBytes(page), typed);
    assert.equal(await cellText(page, 'SGrid1', 4, 1), '4321');
    assert.equal(await page.evaluate(() => window.okranApp.session.modified()), true);
    assert.equal(await page.evaluate(() => window.okranApp.session.fileName()), '');
    assert.equal(await title(page), 'Program OKRAN_KX21');
    assert.match(await statusText(page), /^Unsaved work from .* is open: save it to keep it$/);

    // Kept now as this visit's own: the next visit asks about it once, not twice.
    await kept(page, typed);
    const again = await nextVisit(s, how);
    await messageBox(again);
    await answer(again, 'Choice2'); // Keep for later
    await offered(again);
    assert.equal(await again.$('#MessageBox[open]'), null);
    expectNoProblems(again);
  });
}

test('Delete, Keep for later and a saved model, in Russian', async (t) => {
  const s = await session(t, { emulator: false, query: { pickers: '0' } });
  await offered(s.page);
  await chooseLanguage(s.page, 0);
  await typeCode(s.page, '1111');

  // Keep for later: asked again next time.
  let page = await nextVisit(s, 'close');
  const question = await messageBox(page);
  assert.equal(question.caption, 'Несохранённые данные');
  assert.match(question.text,
    /^Восстановить несохранённые данные от \d{4}-\d\d-\d\d \d\d:\d\d \(TA6_TB6_OKRAN-TC6, ключей: 0\)\?$/);
  assert.deepEqual(await page.$$eval('#MessageButtons button', (b) => b.map((x) => x.textContent)),
    ['Открыть', 'Удалить', 'Оставить на потом']);
  await answer(page, 'Choice2');
  await offered(page);

  // Delete: never asked again.
  page = await nextVisit(s, 'close');
  await messageBox(page);
  await answer(page, 'Choice1');
  await offered(page);
  await page.evaluate(() => window.okranUnsaved.settled());

  // Edits saved before the tab goes: nothing to offer.
  await typeCode(page, '2222');
  await saveAs(page, 'kept.okr');
  await kept(page, null);
  page = await nextVisit(s, 'close');
  await offered(page);
  assert.equal(await page.$('#MessageBox[open]'), null);
  expectNoProblems(page);
});
