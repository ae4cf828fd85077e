// axe-core's rules over the page as a user meets it: every type's page, the menus open, the find
// bar and each box, in both languages. No serious or critical violation.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { test } from 'node:test';

import { expectNoProblems, session, skipUnlessReady } from './harness.mjs';
import { answer, chooseLanguage, chooseType, menu, settle } from './pageActions.mjs';

skipUnlessReady();

const Modifier = { alt: 1, ctrl: 2 };
const kVirtualKeys = { Escape: 27, KeyC: 67, KeyF: 70 };

// One key as the keyboard sends it, with `modifiers` held.
async function press(page, { code, key = code, modifiers = 0 }) {
  const cdp = await page.createCDPSession();
  const windowsVirtualKeyCode = kVirtualKeys[code] ?? 0;
  await cdp.send('Input.dispatchKeyEvent', { type: 'rawKeyDown', code, key, modifiers, windowsVirtualKeyCode });
  await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', code, key, modifiers, windowsVirtualKeyCode });
  await cdp.detach();
  await settle(page);
}

const require = createRequire(import.meta.url);
let axeSource = null;
try {
  axeSource = require.resolve('axe-core/axe.min.js');
} catch {
  axeSource = null;
}

async function axeViolations(page, what) {
  if (!(await page.evaluate(() => typeof window.axe !== 'undefined'))) await page.addScriptTag({ path: axeSource });
  const result = await page.evaluate(async () => {
    const r = await window.axe.run(document, { resultTypes: ['violations'] });
    return r.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => `${v.id} (${v.impact}): ${v.nodes.slice(0, 3).map((n) => n.target.join(' ')).join(', ')}`);
  });
  return result.map((line) => `${what}: ${line}`);
}

test('axe-core finds no serious or critical violation on any page or box, in both languages', { skip: axeSource ? false : 'axe-core is not installed' }, async (t) => {
  const s = await session(t, { chip: '24c16', query: { pickers: '0' } });
  const page = s.page;
  const found = [];
  const types = await page.$eval('#CBox2', (list) => list.options.length);
  for (const flag of [0, 1]) {
    await chooseLanguage(page, flag);
    await settle(page);
    found.push(...await axeViolations(page, `start, language ${flag}`));
    for (let type = 0; type < types; ++type) {
      await chooseType(page, type);
      await menu(page, 'MFile_New');
      await settle(page);
      found.push(...await axeViolations(page, `type ${type}, language ${flag}`));
    }
    // The menus open, the find bar, the message box, Save As and the report.
    await press(page, { code: 'KeyC', key: 'c', modifiers: Modifier.alt });
    found.push(...await axeViolations(page, `Commands menu, language ${flag}`));
    await press(page, { code: 'Escape' });
    await press(page, { code: 'Escape' });
    await press(page, { code: 'KeyF', key: 'f', modifiers: Modifier.ctrl });
    found.push(...await axeViolations(page, `find bar, language ${flag}`));
    await press(page, { code: 'Escape' });
    await chooseType(page, 0);
    await menu(page, 'MFile_New');
    await menu(page, 'N5');
    await page.waitForSelector('#MessageBox[open]');
    found.push(...await axeViolations(page, `message box, language ${flag}`));
    await answer(page, 'No');
    await menu(page, 'N3');
    await page.waitForSelector('#SaveAsBox[open]');
    found.push(...await axeViolations(page, `Save As, language ${flag}`));
    await press(page, { code: 'Escape' });
    await menu(page, 'N4');
    await page.waitForSelector('#ReportView[open]');
    found.push(...await axeViolations(page, `report, language ${flag}`));
    await press(page, { code: 'Escape' });
    await page.waitForSelector('#ReportView:not([open])');
  }
  assert.deepEqual(found, []);
  expectNoProblems(page);
});
