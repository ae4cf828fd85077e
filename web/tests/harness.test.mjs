// The harness itself, on a small page of the test's own: okran web serves it to Chromium, the
// page reaches kx21-emu over the WebSocket as the real page does (a page from another site
// does not), and a page that reports an error or fails to load is caught rather than waited on.
import assert from 'node:assert/strict';
import { rmSync, writeFileSync } from 'node:fs';
import { test } from 'node:test';

import { expectNoProblems, session, skipUnlessReady, temporaryFolder } from './harness.mjs';

skipUnlessReady({ site: false });

// Asks the adapter whether it is there (the check command, 11) and shows the reply byte.
const adapterCheckPage = `<!doctype html><meta charset="utf-8"><title>check</title>
<body><p id="reply">-</p>
<script>
const socket = new WebSocket(new URL(location.href).searchParams.get('emulator'));
socket.binaryType = 'arraybuffer';
socket.onopen = () => socket.send(new Uint8Array([11]));
socket.onmessage = (e) => {
  document.getElementById('reply').textContent = new Uint8Array(e.data)[0].toString(16);
  document.body.dataset.ready = '1';
};
socket.onclose = (e) => {
  document.getElementById('reply').textContent = 'closed: ' + e.reason;
  document.body.dataset.ready = '1';
};
</script>`;

// A folder holding `html` as its index.html, with an icon so the browser asks for no other file.
function pageFolder(t, html) {
  const folder = temporaryFolder('okran-web-page-');
  t.after(() => rmSync(folder, { recursive: true, force: true }));
  writeFileSync(`${folder}/index.html`, html.replace('<!doctype html>',
    '<!doctype html><link rel="icon" href="data:,">'));
  return folder;
}

test('a page served by okran web reaches the emulated adapter', async (t) => {
  const s = await session(t, { siteDir: pageFolder(t, adapterCheckPage) });
  assert.equal(await s.page.$eval('#reply', (e) => e.textContent), '80');
  expectNoProblems(s.page);
});

test('a page from another site is turned away by the emulator', async (t) => {
  // The browser takes a foreign name to this computer, as a site whose name was pointed at
  // 127.0.0.1 would: the page comes from okran web, but its origin is that site's.
  const s = await session(t, {
    siteDir: pageFolder(t, adapterCheckPage),
    host: 'elsewhere.test',
    viewport: { args: ['--host-resolver-rules=MAP elsewhere.test 127.0.0.1'] },
  });
  assert.match(await s.page.$eval('#reply', (e) => e.textContent),
    /^closed: kx21-emu serves pages from this computer only, not from http:\/\/elsewhere\.test:\d+$/);
});

test('a page that cannot start is reported, not waited on', async (t) => {
  const failing = `<!doctype html><body><p id="StartHint">no module</p>
<script>document.body.dataset.ready = 'failed'</script>`;
  await assert.rejects(session(t, { emulator: false, siteDir: pageFolder(t, failing) }),
    /could not start: no module/);
});

test('a console error and a missing file are collected', async (t) => {
  const noisy = `<!doctype html><script src="absent.js"></script>
<body><script>console.error('broken'); document.body.dataset.ready = '1'</script>`;
  const s = await session(t, { emulator: false, siteDir: pageFolder(t, noisy) });
  assert.throws(() => expectNoProblems(s.page), (error) =>
    /console: broken/.test(error.message) && /HTTP 404: .*absent\.js/.test(error.message));
});
