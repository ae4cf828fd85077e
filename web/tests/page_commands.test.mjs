// The page's commands on the model, each as okran does it: a conversion, Fill ind. codes after
// its question, the report in both languages, Find with its next place and the readers' digit
// orders, and CSV export and import with the import question.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { test } from 'node:test';

import { expectNoProblems, fixtures, okranOk, session, skipUnlessReady } from './harness.mjs';
import {
  answer, bytesOf, cellText, chooseLanguage, download, giveFile, menu, openFile, pressKeys,
  saveAs, shownPage,
} from './pageActions.mjs';

skipUnlessReady();

const model = `${fixtures}/report/model.okr`;

async function pageWithModel(t, type = 0) {
  const s = await session(t, { emulator: false, query: { pickers: '0' } });
  const file = s.file(`model${type}.okr`);
  await okranOk(['convert', '--to', String(type), model, file]);
  await openFile(s.page, file);
  return { s, file };
}

test('a conversion, Fill ind. codes and the report do what okran does', async (t) => {
  const { s, file } = await pageWithModel(t);
  const page = s.page;

  await menu(page, 'toZEB64');
  assert.equal(await page.$eval('#CBox2', (list) => list.value), 'ZEB-64');
  assert.equal((await shownPage(page)).page, 'TabSheet3');
  assert.match(await page.evaluate(() => document.title), /^model0\.okr\*/);
  const converted = s.file('converted.okr');
  await okranOk(['convert', '--to', '3', file, converted]);
  assert.deepEqual((await saveAs(page, 'zeb64.okr')).bytes, bytesOf(converted));

  // The report of the shown page, in the page's language.
  for (const [flag, lang] of [[1, 'en'], [0, 'ru']]) {
    await chooseLanguage(page, flag);
    const report = s.file(`report.${lang}.txt`);
    await okranOk(['report', '--lang', lang, converted, report]);
    await menu(page, 'N4');
    assert.equal(await page.$eval('#ReportText', (pre) => pre.textContent), readFileSync(report, 'utf8'));
    await page.click('#ReportClose');
    const saved = await download(page, async () => {
      await menu(page, 'MFile_SaveReport');
      await page.waitForSelector('#SaveAsBox[open]');
      await page.click('#SaveAsOk');
    });
    assert.equal(saved.name, 'report.txt');
    assert.deepEqual(saved.bytes, bytesOf(report));
  }
  await chooseLanguage(page, 1);

  // Fill ind. codes: No changes nothing; Yes gives every apartment a new code.
  await menu(page, 'toTA6');
  const before = await shownPage(page);
  await menu(page, 'N5');
  const question = await answer(page, 'No');
  assert.equal(question.id, 'window.fill-codes');
  const stored = before.tables[0].rows.filter((row) => row[1] !== 'FFFF').length;
  assert.equal(question.text,
    `All 100 apartments get new random individual codes. The codes stored now will be replaced: ${stored}. Go on?`);
  assert.deepEqual(await shownPage(page), before);
  await menu(page, 'N5');
  await answer(page, 'Yes');
  const codes = (await shownPage(page)).tables[0].rows.map((row) => row[1]);
  assert.equal(codes.length, 100);
  for (const code of codes) assert.match(code, /^[1-9][0-9]{2}[1-9]$/);
  assert.notDeepEqual(codes, before.tables[0].rows.map((row) => row[1]));
  expectNoProblems(page);
});

test('Find selects each place of a key in turn, typed in any layout and reader order', async (t) => {
  const s = await session(t, { emulator: false, query: { pickers: '0' } });
  const page = s.page;
  // The model's first key stored a second time, in apartment 0's key 6 (slot 5).
  const file = s.file('twice.okr');
  await okranOk(['convert', '--to', '0', model, s.file('model0.okr')]);
  const bytes = Buffer.from(bytesOf(s.file('model0.okr')));
  bytes.copy(bytes, 5 * 4, 0, 4);
  writeFileSync(file, bytes);
  await openFile(page, file);

  const status = () => page.$eval('#FindStatus', (span) => span.textContent);
  const current = () => page.$eval('[data-name="SGrid1"] td.current', (c) => [Number(c.dataset.row), Number(c.dataset.col)]);
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyF');
  await page.keyboard.up('Control');
  await page.waitForSelector('#FindBar1:not([hidden])');
  // "3C 00 00" with the C typed on the Russian layout.
  await pressKeys(page, [{ code: 'Digit3', key: '3' }, { code: 'KeyC', key: 'с' }, ...'0000'.split('').map((d) => ({ code: `Digit${d}`, key: d }))]);
  assert.equal(await page.$eval('#FindKeyBox', (box) => box.value), '3C0000');
  await pressKeys(page, [{ code: 'Enter', key: 'Enter' }]);
  assert.equal(await status(), 'Found 1 of 2: N ap. 0, key 1');
  assert.deepEqual(await current(), [1, 2]);
  await page.click('#FindNextButton');
  assert.equal(await status(), 'Found 2 of 2: N ap. 0, key 6');
  assert.deepEqual(await current(), [1, 7]);
  await page.click('#FindNextButton');
  assert.equal(await status(), 'Found 1 of 2: N ap. 0, key 1');

  // As a Touch Memory reader sends it: least significant byte first.
  await page.select('#FindOrderBox', await page.$eval('#FindOrderBox', (box) => box.options[1].value));
  await page.$eval('#FindKeyBox', (box) => {
    box.value = '02 00 3C';
  });
  await page.click('#FindNextButton');
  assert.equal(await status(), 'Found 1 of 1: N ap. 0, key 3');
  // Typed the other way round, the status says where the reversed key is.
  await page.select('#FindOrderBox', await page.$eval('#FindOrderBox', (box) => box.options[0].value));
  await page.click('#FindNextButton');
  assert.equal(await status(), 'The key is not on this page; found with its bytes reversed: 3C 00 02');
  await chooseLanguage(page, 0);
  assert.equal(await status(), 'Ключа нет на этой странице; найден с обратным порядком байтов: 3C 00 02');
  await page.$eval('#FindKeyBox', (box) => {
    box.value = 'zz';
  });
  await page.click('#FindNextButton');
  assert.equal(await status(), 'Введите 6 шестнадцатеричных цифр, например 0A 1B 2C');
  await page.focus('#FindKeyBox');
  await page.keyboard.press('Escape');
  assert.equal(await page.$eval('#FindBar1', (bar) => bar.hidden), true);
  expectNoProblems(page);
});

test('CSV export is okran export; an import asks Merge, Replace or Cancel and does as okran import', async (t) => {
  const { s, file } = await pageWithModel(t);
  const page = s.page;
  const exported = s.file('okran.csv');
  await okranOk(['export', '--csv', '--lang', 'en', file, exported]);
  const csv = await download(page, async () => {
    await menu(page, 'MFile_ExportCsv');
    await page.waitForSelector('#SaveAsBox[open]');
    await page.click('#SaveAsOk');
  });
  assert.equal(csv.name, 'model0.csv');
  assert.deepEqual(csv.bytes, bytesOf(exported));

  // Two lines: apartment 5 gets a code and one key, and a line with a bad key is refused.
  const lines = s.file('lines.csv');
  writeFileSync(lines, 'N ap.,ind. code,key 1,key 2,key 3,key 4,key 5,key 6\n5,4321,AB CD EF,,,,,\n6,1111,XYZ,,,,,\n');
  const expected = s.file('imported.okr');
  await okranOk(['import', '--csv', '--skip-bad', lines, file, expected]);

  await giveFile(page, () => menu(page, 'MFile_ImportCsv'), lines);
  // Cancel changes nothing.
  const before = await shownPage(page);
  const question = await answer(page, 'Choice2');
  assert.equal(question.id, 'window.csv-import-question');
  assert.match(question.text, /^Refused lines of the file:\nline 3: /);
  assert.match(question.text, /Merge — rows changed: 1, keys added: 1, keys removed: 5, lines refused: 1\n/);
  assert.deepEqual(await shownPage(page), before);

  await giveFile(page, () => menu(page, 'MFile_ImportCsv'), lines);
  await answer(page, 'Choice0');
  assert.equal(await cellText(page, 'SGrid1', 6, 1), '4321');
  assert.equal(await cellText(page, 'SGrid1', 6, 2), 'AB CD EF');
  assert.deepEqual((await saveAs(page, 'merged.okr')).bytes, bytesOf(expected));

  // A file of refused lines alone imports nothing and says why.
  const bad = s.file('bad.csv');
  writeFileSync(bad, 'N ap.,ind. code\n');
  await giveFile(page, () => menu(page, 'MFile_ImportCsv'), bad);
  assert.equal((await answer(page, 'Ok')).id, 'window.csv-nothing-imported');
  expectNoProblems(page);
});
