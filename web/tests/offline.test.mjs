// Once loaded, the page starts again with no network at all: its service worker keeps the site.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { expectNoProblems, session, skipUnlessReady, waitUntilReady } from './harness.mjs';

skipUnlessReady();

test('the page starts again offline once it has been loaded', async (t) => {
  const s = await session(t, { emulator: false });
  // The worker has cached the site and controls the page from its next load on.
  await s.page.evaluate(() => navigator.serviceWorker.ready);
  await s.page.reload({ waitUntil: 'load' });
  await waitUntilReady(s.page);
  assert.ok(await s.page.evaluate(() => navigator.serviceWorker.controller !== null));

  await s.site.stop(); // the server is gone, and so is the network
  await s.page.setOfflineMode(true);
  s.page.problems.length = 0;
  await s.page.reload({ waitUntil: 'load' });
  await waitUntilReady(s.page);
  await s.page.waitForFunction(() => document.body.dataset.chipReady === '1');
  expectNoProblems(s.page);
});
