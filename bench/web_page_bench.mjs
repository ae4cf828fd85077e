// The browser page in headless Chromium, each figure printed beside its limit; exits non-zero
// when one is over. Run by hand after a native and a WebAssembly build (web/tests' npm packages
// installed):
//   node bench/web_page_bench.mjs [RUNS]     (default 5 loads and 3 reads)
// (OKRAN_NATIVE_BUILD_DIR and OKRAN_WEB_SITE as for the browser tests; default build/ and
// build-wasm/web/site.)
//
// - Page load to ready (limit 1 s, the worst load): from the navigation's start until the page
//   says it is ready (module fetched, compiled and started, first page shown), each load in a
//   fresh browser context, so nothing comes from a cache. Then, for comparison, once more with
//   the service worker's cache warm.
// - Read 24C64 (limit 1.3 times the line limit, the best read): a page's read from kx21-emu at
//   --line-rate over the WebSocket bridge, from the command's start (the socket opened, the
//   adapter checked) until its progress bar is full (the last block in), against the line limit
//   of the same exchange: the bytes on the wire at 256000 baud, 11 bits a byte, and the chip's
//   I2C time (as bench/transfer_bench counts them). Beside it the blocks alone (from the
//   progress bar's start, against their share of the limit), the whole command (decoded and
//   shown) and okran's read of the same chip on the emulator's pseudo-terminal.
// - Site size (limit 1.5 MB): what the browser downloads to run the page, the module (wasm)
//   and every script (JS), each gzip'd at level 9 as a server would send it; the whole site
//   (HTML, style, pictures) beside it.

import { randomBytes } from 'node:crypto';
import { readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const here = path.dirname(fileURLToPath(import.meta.url));
const harness = await import(path.join(here, '../web/tests/harness.mjs'));
const { launchBrowser, missingForBrowserTests, okran, pageUrl, serveSite, siteFolder, startEmulator } =
  harness;

const runs = Number(process.argv[2]) || 0;
const kLoads = runs > 0 ? runs : 5;
const kReads = runs > 0 ? runs : 3;
const kLoadLimitMs = 1000;
const kReadRatioLimit = 1.3;
const kSiteLimitBytes = 1_500_000;

// The line limit of a 24C64 read: the check (a byte each way), then 64 blocks of a command
// byte, 128 bytes over I2C at 400 kHz (9 bit times a byte, three address bytes) and the
// 129-byte reply.
const wireUs = (bytes) => (bytes * 11 * 1e6) / 256000;
const i2cUs = (bytes) => (bytes + 3) * 9 * 2.5;
const blocksLimitMs = (64 * (wireUs(1) + i2cUs(128) + wireUs(129))) / 1000;
const lineLimitMs = (2 * wireUs(1)) / 1000 + blocksLimitMs;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

let over = false;
// `figure` beside `limit`, marked OVER when `within` is false.
function report(figure, limit, within) {
  console.log(`${figure} (limit ${limit})${within ? '' : '  OVER'}`);
  if (!within) over = true;
}

// Notes the time (since the navigation's start) at which the page says it is ready.
function recordReadyTime() {
  document.addEventListener('okran-ready', () => { window.okranReadyAtMs = performance.now(); });
}

async function loadToReady(page, url) {
  await page.evaluateOnNewDocument(recordReadyTime);
  await page.goto(url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.okranReadyAtMs !== undefined, {
    timeout: harness.limits.ready, polling: 20 });
  return page.evaluate(() => window.okranReadyAtMs);
}

async function pageLoads(browser, url) {
  const cold = [];
  for (let i = 0; i < kLoads; ++i) {
    const context = await browser.createBrowserContext();
    cold.push(await loadToReady(await context.newPage(), url));
    await context.close();
  }
  // Warm: the same context again, after the service worker has taken the site.
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await loadToReady(page, url);
  const cached = await page.evaluate(() => Promise.race([
    navigator.serviceWorker ? navigator.serviceWorker.ready.then(() => true) : false,
    new Promise((resolve) => setTimeout(() => resolve(false), 5000)),
  ]));
  const warm = await loadToReady(page, url);
  await context.close();
  return { cold, warm, cached };
}

// Each read on a fresh page: a read leaves the page with unsaved data, and the next would ask
// whether to save it first.
async function chipReads(browser, url) {
  const times = [];
  for (let i = 0; i < kReads; ++i) {
    const page = await browser.newPage();
    await page.goto(url, { waitUntil: 'load' });
    await harness.waitUntilReady(page);
    await page.evaluate(() => window.okranChip.ready);
    // A type whose controller holds a 24C64, so the read is decoded as the window would.
    await page.select('#CBox2', 'LOR 3x-4450');
    const time = await page.evaluate(async () => {
      // The progress bar starts with the first block and is full when the last one is in;
      // decoding and showing the chip follow.
      const chip = window.okranChip;
      const progress = chip.progress;
      let blocksStarted;
      let transferred;
      chip.progress = (value, maximum) => {
        if (value === 0) blocksStarted = performance.now();
        if (value >= 0 && value >= maximum && transferred === undefined) transferred = performance.now();
        return progress(value, maximum);
      };
      const start = performance.now();
      const status = await chip.read('24c64');
      const end = performance.now();
      chip.progress = progress;
      if (transferred === undefined) return { status, transfer: null };
      return { status, transfer: transferred - start, blocks: transferred - blocksStarted, whole: end - start };
    });
    if (time.status !== 0) throw new Error(`the page's 24C64 read ended with status ${time.status}`);
    if (time.transfer === null) throw new Error("the page's 24C64 read never filled its progress bar");
    times.push(time);
    await page.close();
  }
  return times;
}

async function nativeRead(emulatorPort, folder) {
  const start = process.hrtime.bigint();
  const result = await okran(['read', '--chip', '24c64', 'native.bin'],
    { cwd: folder, env: { OKRAN_KX21_PORT: emulatorPort } });
  if (result.code !== 0) throw new Error(`okran read: ${result.stderr}`);
  return Number(process.hrtime.bigint() - start) / 1e6;
}

// The files under `folder`, sub-folders included.
function filesUnder(folder) {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const file = path.join(folder, entry.name);
    return entry.isDirectory() ? filesUnder(file) : [file];
  });
}

// Every file of the site, each gzip'd on its own.
function siteSizes() {
  const files = filesUnder(siteFolder);
  let code = 0;
  let site = 0;
  for (const file of files) {
    const gzip = gzipSync(readFileSync(file), { level: 9 }).length;
    site += gzip;
    if (/\.(wasm|js)$/.test(file)) code += gzip;
  }
  return { code, site };
}

const missing = missingForBrowserTests();
if (missing) {
  console.error(`cannot run: ${missing}`);
  process.exit(1);
}
const folder = harness.temporaryFolder('okran-web-bench-');
const ends = [];
try {
  const site = await serveSite();
  ends.push(() => site.stop());
  const browser = await launchBrowser(folder);
  ends.push(() => browser.close());

  const loads = await pageLoads(browser, pageUrl(site.url));
  const worst = Math.max(...loads.cold);
  report(`page load to ready, wasm included, no cache (${kLoads} loads): median ` +
    `${median(loads.cold).toFixed(0)} ms, worst ${worst.toFixed(0)} ms`, `${kLoadLimitMs} ms`,
  worst < kLoadLimitMs);
  console.log(`  again, ${loads.cached ? "from the service worker's cache"
    : 'no service worker running (the browser\'s cache alone)'}: ${loads.warm.toFixed(0)} ms`);

  const image = path.join(folder, 'chip.bin');
  writeFileSync(image, randomBytes(8192));
  const emulator = await startEmulator({ chip: '24c64', image, lineRate: true, folder });
  ends.push(() => emulator.stop());
  const reads = await chipReads(browser, pageUrl(site.url, { emulatorUrl: emulator.url }));
  const best = Math.min(...reads.map((r) => r.transfer));
  report(`read 24C64 over the WebSocket bridge at line rate (best of ${kReads}, until the last ` +
    `block): ${best.toFixed(0)} ms, line limit ${lineLimitMs.toFixed(0)} ms, ratio ` +
    `${(best / lineLimitMs).toFixed(2)}`, `${kReadRatioLimit}`, best / lineLimitMs <= kReadRatioLimit);
  const blocks = Math.min(...reads.map((r) => r.blocks));
  console.log(`  its blocks alone (the socket opened, the adapter checked): best ${blocks.toFixed(0)} ` +
    `ms, their line limit ${blocksLimitMs.toFixed(0)} ms, ratio ${(blocks / blocksLimitMs).toFixed(2)}`);
  console.log(`  the whole read, decoded and shown: best ${Math.min(...reads.map((r) => r.whole))
    .toFixed(0)} ms`);
  console.log(`  okran's read on the emulator's pseudo-terminal (start-up included): ` +
    `${(await nativeRead(emulator.port, folder)).toFixed(0)} ms`);

  const sizes = siteSizes();
  report(`site size, wasm + JS gzip'd: ${sizes.code} bytes`, `${kSiteLimitBytes} bytes`,
    sizes.code <= kSiteLimitBytes);
  console.log(`  the whole site gzip'd (HTML, style, pictures too): ${sizes.site} bytes`);
} finally {
  for (const end of ends.reverse()) await end().catch(() => {});
  rmSync(folder, { recursive: true, force: true });
}
process.exit(over ? 1 : 0);
