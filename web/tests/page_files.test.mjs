// New, Open, Save and Save As on the page: a data file and a chip image come back byte for
// byte as okran wrote them, an image is saved as the data file okran decodes from it, the
// unsaved-changes question guards the model, and a bad file leaves the model as it was.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { test } from 'node:test';

import { expectNoProblems, fixtures, okranOk, session, skipUnlessReady } from './harness.mjs';
import {
  answer, bytesOf, chooseType, download, menu, messageBox, openFile, saveAs, shownPage,
} from './pageActions.mjs';

skipUnlessReady();

const model = `${fixtures}/report/model.okr`;
const title = (page) => page.evaluate(() => document.title);
const shownType = (page) => page.$eval('#CBox2', (list) => list.selectedIndex);

test('open and save give back the bytes of data files and images', async (t) => {
  const s = await session(t, { emulator: false, query: { pickers: '0' } });
  // A data file of type 4, opened whatever type is selected: its name chooses the type.
  const zeb66 = s.file('zeb66.okr');
  await okranOk(['convert', '--to', '4', model, zeb66]);
  await openFile(s.page, zeb66);
  assert.equal(await shownType(s.page), 4);
  assert.equal(await title(s.page), 'zeb66.okr — Program OKRAN_KX21');
  const saved = await saveAs(s.page, 'again.okr');
  assert.equal(saved.name, 'again.okr');
  assert.deepEqual(saved.bytes, bytesOf(zeb66));

  // Raw images of the 24C16 and the 24C64, saved again as images and as data files. An image
  // is decoded over the model shown before, as the window decodes it: okran decode --base.
  let shownBefore = zeb66;
  for (const [type, chip] of [[0, '24c16'], [7, '24c64']]) {
    const source = s.file(`source${type}.okr`);
    await okranOk(['convert', '--to', String(type), model, source]);
    const image = s.file(`chip${type}.bin`);
    await okranOk(['encode', '--type', String(type), '--chip', chip, source, image]);
    await chooseType(s.page, type);
    await openFile(s.page, image);
    assert.deepEqual((await saveAs(s.page, `copy${type}.bin`)).bytes, bytesOf(image), `type ${type}`);
    // Save writes the same file again, in its format.
    assert.deepEqual((await download(s.page, () => menu(s.page, 'MFile_Save'))).bytes, bytesOf(image));
    const decoded = s.file(`decoded${type}.okr`);
    await okranOk(['decode', '--type', String(type), '--chip', chip, '--base', shownBefore, image, decoded]);
    assert.deepEqual((await saveAs(s.page, `model${type}.okr`)).bytes, bytesOf(decoded), `type ${type}`);
    shownBefore = decoded;
  }

  // New: the type's defaults, as okran new writes them.
  await chooseType(s.page, 6);
  await menu(s.page, 'MFile_New');
  const fresh = s.file('new6.okr');
  await okranOk(['new', '--type', '6', fresh]);
  assert.deepEqual((await saveAs(s.page, 'new6.okr')).bytes, bytesOf(fresh));
  expectNoProblems(s.page);
});

test('unsaved changes are asked about before the type changes', async (t) => {
  const s = await session(t, { emulator: false, query: { pickers: '0' } });
  const file = s.file('model.okr');
  await okranOk(['convert', '--to', '0', model, file]);
  await openFile(s.page, file);
  await s.page.click('#CB2');
  assert.equal(await title(s.page), 'model.okr* — Program OKRAN_KX21');

  // Cancel: the type list goes back, the page and the change stay.
  await s.page.select('#CBox2', 'ZEB-51');
  const question = await answer(s.page, 'Cancel');
  assert.equal(question.id, 'window.save-changes');
  assert.equal(question.text, 'Data have been modified. Do you want to save?');
  assert.equal(await shownType(s.page), 0);
  assert.equal(await s.page.$eval('#CB2', (box) => box.checked), true);

  // No: the other type is selected, no page shows, nothing is marked.
  await s.page.select('#CBox2', 'ZEB-51');
  await answer(s.page, 'No');
  assert.equal(await shownType(s.page), 1);
  assert.equal(await shownPage(s.page), null);
  assert.equal(await title(s.page), 'Program OKRAN_KX21');
  expectNoProblems(s.page);
});

test('a file that cannot be opened leaves the model and the page as they were', async (t) => {
  const s = await session(t, { emulator: false, query: { pickers: '0' } });
  const good = s.file('good.okr');
  await okranOk(['convert', '--to', '0', model, good]);
  await openFile(s.page, good);
  const before = await shownPage(s.page);

  const short = s.file('short.okr');
  writeFileSync(short, bytesOf(good).subarray(0, 5000));
  const large = s.file('large.bin');
  writeFileSync(large, Buffer.alloc(2049, 0xff));
  const odd = s.file('odd.bin');
  writeFileSync(odd, Buffer.alloc(100, 0));
  const nameless = s.file('nameless.okr');
  const bytes = Buffer.from(bytesOf(good));
  bytes.fill(0x3f, 11240, 11280); // typeName: no type's name
  writeFileSync(nameless, bytes);

  for (const [file, id, reply] of [
    [short, 'file.wrong-length', 'Ok'],
    [large, 'file.image-too-large', 'Ok'],
    [nameless, 'file.damaged-name', 'No'],
  ]) {
    await openFile(s.page, file);
    assert.equal((await answer(s.page, reply)).id, id, file);
    assert.deepEqual(await shownPage(s.page), before, file);
    assert.equal(await title(s.page), 'good.okr — Program OKRAN_KX21');
  }
  // A 24C16 image of 100 bytes is taken as the chip's first bytes, as the window takes it.
  await openFile(s.page, odd);
  await s.page.waitForFunction(() => document.title.startsWith('odd.bin'));
  assert.equal(await s.page.$eval('#MessageBox', (box) => box.open), false);

  // Yes to the damaged name: the model comes in under the selected type's name.
  await openFile(s.page, nameless);
  assert.equal((await answer(s.page, 'Yes')).id, 'file.damaged-name');
  assert.equal(await title(s.page), 'nameless.okr — Program OKRAN_KX21');
  expectNoProblems(s.page);
});

test('the commands are offered as the window offers them', async (t) => {
  const s = await session(t, { emulator: false, query: { pickers: '0' } });
  const enabled = (ids) =>
    s.page.evaluate((list) => list.map((id) => !document.querySelector(id).disabled), ids);
  const ids = ['#MFile_Save', '#N3', '#ToolButton3', '#N24c162', '#N24c642', '#MCmd_Write > button',
    '#N24c163', '#N24c643', '#DS19963', '#N5'];
  // At start nothing can be saved or written; a 24C16 can be read.
  assert.deepEqual(await enabled(ids), [false, false, false, true, false, false, false, false, true, false]);
  // A new ZEB-66 is saved and written on a 24C64 only, with its codes filled.
  await chooseType(s.page, 4);
  await menu(s.page, 'MFile_New');
  assert.deepEqual(await enabled(ids), [true, true, true, false, true, true, false, true, false, true]);
  // A TD8 goes to a DS1996.
  await menu(s.page, 'toTD8');
  assert.deepEqual(await enabled(ids), [true, true, true, false, false, true, false, false, true, true]);
  expectNoProblems(s.page);
});

test('a data file dropped onto the page is opened, after the unsaved-changes question', async (t) => {
  const s = await session(t, { emulator: false, query: { pickers: '0' } });
  const file = s.file('dropped.okr');
  await okranOk(['convert', '--to', '4', model, file]);
  const drop = (name, bytes) =>
    s.page.evaluate((fileName, content) => {
      const data = new DataTransfer();
      data.items.add(new File([new Uint8Array(content)], fileName));
      document.getElementById('PageControl1').dispatchEvent(
        new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    }, name, [...bytes]);
  await chooseType(s.page, 0);
  await menu(s.page, 'MFile_New');
  await s.page.click('#CB2');
  await drop('dropped.okr', bytesOf(file));
  assert.equal((await answer(s.page, 'No')).id, 'window.save-changes');
  await s.page.waitForFunction(() => document.title.startsWith('dropped.okr'));
  assert.equal(await shownType(s.page), 4);
  assert.deepEqual((await saveAs(s.page, 'again.okr')).bytes, bytesOf(file));
  expectNoProblems(s.page);
});
