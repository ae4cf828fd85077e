// Every type's page shows a data file as `okran show` does: the same fields with their labels,
// the same option boxes with their captions and states, and every cell of every table, in both
// languages.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { expectNoProblems, fixtures, okranOk, session, skipUnlessReady } from './harness.mjs';
import { chooseLanguage, chooseType, expectedPage, menu, openFile, shownPage } from './pageActions.mjs';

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

// Every text the page shows or hints, but the language list's own entries.
function shownTexts(page) {
  return page.evaluate(() => {
    const out = [];
    const walk = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    while (walk.nextNode()) {
      if (walk.currentNode.parentElement.closest('script, #ComboBox1')) continue;
      out.push(walk.currentNode.textContent.trim());
    }
    for (const el of document.querySelectorAll('[title]')) out.push(el.title);
    return [...new Set(out.filter(Boolean))];
  });
}

test('in each language nothing of the other shows', async (t) => {
  const s = await session(t, { emulator: false, query: { pickers: '0' } });
  // English: no Cyrillic letter. Russian: no English word (the file patterns aside).
  const foreign = [/[А-Яа-яЁё]/, /\b[a-z]{3,}\b/];
  for (const type of [0, 2, 3, 5, 6, 7]) {
    await chooseType(s.page, type);
    await menu(s.page, 'MFile_New');
    for (const flag of [1, 0]) {
      await chooseLanguage(s.page, flag);
      const texts = (await shownTexts(s.page)).map((text) => text.replace(/\(\*\.[a-z]+\)/g, ''));
      assert.deepEqual(texts.filter((text) => foreign[flag === 1 ? 0 : 1].test(text)), [],
        `type ${type}, language ${flag}`);
    }
  }
  expectNoProblems(s.page);
});
