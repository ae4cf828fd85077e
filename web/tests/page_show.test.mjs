// Every type's page shows a data file as `okran show` does: the same fields with their labels,
// the same option boxes with their captions and states, and every cell of every table, in both
// languages.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { expectNoProblems, fixtures, okranOk, session, skipUnlessReady } from './harness.mjs';
import { chooseLanguage, chooseType, expectedPage, openFile, shownPage } from './pageActions.mjs';

skipUnlessReady();

// A model of each type with keys in many rows and codes set: the report fixture converted to
// the type (there is no conversion to type 8, whose new model gets codes drawn).
async function modelOfType(s, type) {
  const file = s.file(`type${type}.okr`);
  const model = `${fixtures}/report/model.okr`;
  if (type === 8) {
    await okranOk(['new', '--type', '8', s.file('new8.okr')]);
    await okranOk(['fill-codes', '--seed', '7', s.file('new8.okr'), file]);
  } else {
    await okranOk(['convert', '--to', String(type), model, file]);
  }
  return file;
}

test('every type page shows what okran show prints, in both languages', async (t) => {
  const s = await session(t, { emulator: false, query: { pickers: '0' } });
  for (let type = 0; type < 10; ++type) {
    const file = await modelOfType(s, type);
    await chooseType(s.page, type);
    await openFile(s.page, file);
    for (const [flag, lang] of [
      [1, 'C.UTF-8'],
      [0, 'ru_RU.UTF-8'],
    ]) {
      await chooseLanguage(s.page, flag);
      const show = await okranOk(['show', '--json', '--all', file], { env: { LANG: lang } });
      const expected = expectedPage(JSON.parse(show));
      assert.deepEqual(await shownPage(s.page), expected, `type ${type}, language ${flag}`);
    }
    await chooseLanguage(s.page, 1);
  }
  expectNoProblems(s.page);
});
