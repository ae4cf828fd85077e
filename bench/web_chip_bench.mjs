// The page in headless Chromium against kx21-emu at line rate: the time from opening the page to
// its ready mark (WebAssembly included), a 24C64 read over the WebSocket bridge beside the line
// limit of its blocks (256000 baud, 11 bits a byte, plus the chip's I2C time, as
// build/bench/transfer_bench counts it), and the size of what the browser downloads. Run by hand after building the page:
//
//   node bench/web_chip_bench.mjs [RUNS]
//
// (OKRAN_NATIVE_BUILD_DIR and OKRAN_WEB_SITE as for the browser tests; web/tests/node_modules
// installed.) Exits non-zero when the read takes more than 1.3 times the limit.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';

import {
  launchBrowser, openPage, pageUrl, serveSite, siteFolder, startEmulator, temporaryFolder,
} from '../web/tests/harness.mjs';

const runs = Math.max(1, Number(process.argv[2]) || 5);

// The line limit of a 24C64 read's blocks: 64 of a one-byte request,
// the chip's I2C read of 128 bytes and three address bytes, and the 129-byte reply.
const wireUs = (bytes) => (bytes * 11 * 1e6) / 256000;
const limitMs = (64 * (wireUs(1) + (128 + 3) * 9 * 2.5 + wireUs(129))) / 1000;

const folder = temporaryFolder('okran-web-bench-');
const emulator = await startEmulator({ chip: '24c64', lineRate: true, folder });
const site = await serveSite();
const browser = await launchBrowser(folder);
let failed = false;
try {
  const page = await browser.newPage();
  const url = pageUrl(site.url, { emulatorUrl: emulator.url, query: { offline: '0' } });
  const loads = [];
  for (let i = 0; i < runs; ++i) {
    const started = Date.now();
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => document.body.dataset.chipReady === '1', { polling: 5 });
    loads.push(Date.now() - started);
  }
  // Type 4 lives on a 24C64.
  await page.select('#CBox2', await page.$eval('#CBox2', (list) => list.options[4].value));
  const reads = []; // the blocks, from the progress bar's start to its end
  const commands = []; // the whole command: connecting, the check, the blocks, the page drawn
  for (let i = 0; i < runs; ++i) {
    const ms = await page.evaluate(async () => {
      window.okranApp.session.setModified(false);
      const started = performance.now();
      const status = await window.okranChip.read('24c64');
      if (status !== 0) throw new Error(`the read ended with status ${status}`);
      return [performance.now() - started, window.okranChip.lastBlocksMs];
    });
    reads.push(ms[1]);
    commands.push(ms[0]);
  }
  const best = (values) => Math.min(...values);
  console.log(`page load to ready: best ${best(loads)} ms of ${runs} (${loads.join(', ')})`);
  const read = best(reads);
  console.log(`read 24C64 command (connect, check, blocks, page drawn): best ` +
    `${best(commands).toFixed(1)} ms of ${runs}`);
  console.log(`read 24C64 blocks over the WebSocket at line rate: best ${read.toFixed(1)} ms of ${runs} ` +
    `(${reads.map((r) => r.toFixed(0)).join(', ')}); line limit ${limitMs.toFixed(1)} ms; ` +
    `ratio ${(read / limitMs).toFixed(2)}`);
  let raw = 0;
  let gzip = 0;
  for (const name of ['okran.wasm', 'okran.js', 'app.js', 'chip.js', 'index.html', 'style.css', 'sw.js']) {
    const bytes = readFileSync(path.join(siteFolder, name));
    raw += bytes.length;
    gzip += gzipSync(bytes, { level: 9 }).length;
  }
  console.log(`site: ${raw} bytes, ${gzip} bytes gzip'd`);
  failed = read > 1.3 * limitMs;
} finally {
  await browser.close();
  await site.stop();
  await emulator.stop();
}
process.exit(failed ? 1 : 0);
