// The chip commands of the page against kx21-emu over its WebSocket: every chip kind read into
// the page as okran decodes it, an edited model written and read back from the emulated chip,
// the adapter's faults ending with the window's messages and the model kept, a write whose
// read-back fails keeping the backup, and the Web Serial backend on a fake serial port.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { expectNoProblems, fixtures, okranOk, session, skipUnlessReady } from './harness.mjs';
import { answer, chooseType, expectedPage, menu, messageBox, shownPage } from './pageActions.mjs';

skipUnlessReady();

// The page's chip side is set up (backups mounted, the connection chosen).
async function chipReady(page) {
  await page.waitForFunction(() => document.body.dataset.chipReady === '1');
}

// Runs `action` (a click that starts a chip command) and waits until the command has ended,
// answering the message boxes it shows with OK; resolves with {status, messages}.
async function chipCommand(page, action, { answers = [] } = {}) {
  const before = await page.evaluate(() => window.okranChip.finished);
  await action();
  const messages = [];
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
    await answer(page, answers.shift() || 'Ok');
  }
  const status = await page.evaluate(() => window.okranChip.lastStatus);
  return { status, messages };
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
  const { writeFileSync } = await import('node:fs');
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
  const image = s => s.file('type5-ds1996.bin');
  const s = await session(t, { chip: 'ds1996' });
  await chipReady(s.page);
  await imageOf(s, 5, 'ds1996');
  await s.emulator.insert('ds1996', image(s));
  await chooseType(s.page, 5);
  await chipCommand(s.page, () => menu(s.page, 'DS19962'));
  const before = await shownPage(s.page);
  await s.emulator.insert('ds1995'); // blank: its header does not check
  const result = await chipCommand(s.page, () => menu(s.page, 'DS19952'), { answers: ['Cancel'] });
  assert.deepEqual(result.messages, ['window.damaged-data']);
  assert.deepEqual(await shownPage(s.page), before);
  expectNoProblems(s.page);
});
