// The built page starts in Chromium: its WebAssembly module loads, it says it is ready, and
// nothing on the way reports an error.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { expectNoProblems, session, skipUnlessReady } from './harness.mjs';

skipUnlessReady();

test('the page loads its module and is ready without an error', async (t) => {
  const s = await session(t, { chip: '24c16' });
  // The module came as WebAssembly (streaming compilation needs the right type).
  const wasm = await s.page.evaluate(() =>
    performance.getEntriesByType('resource').map((e) => e.name).filter((n) => n.endsWith('.wasm')));
  assert.ok(wasm.length > 0, 'the page fetched no .wasm');
  const response = await fetch(wasm[0]);
  assert.equal(response.headers.get('content-type'), 'application/wasm');
  expectNoProblems(s.page);
});
