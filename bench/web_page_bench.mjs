// The web page's own times in headless Chromium, printed beside their limits; run by hand
// after a native and a WebAssembly build (web/tests' npm packages installed):
//   node bench/web_page_bench.mjs
// (OKRAN_NATIVE_BUILD_DIR and OKRAN_WEB_SITE as for the browser tests; default build/ and
// build-wasm/web/site.)
//
// - Page load to ready: from the navigation's start until the page says it is ready (module
//   fetched, compiled and started, first page shown), each load in a fresh browser context, so
//   nothing comes from a cache; then once more with the service worker's cache warm.
// - A 24C64 read over the WebSocket bridge from kx21-emu at --line-rate until its progress bar is
//   full (the last block in), against the line limit:
//   the bytes on the wire at 256000 baud, 11 bits a byte, and the chip's I2C time (as
//   bench/transfer_bench counts them), with okran's read on the pseudo-terminal beside it.

import { randomBytes } from 'node:crypto';
import { rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const harness = await import(path.join(here, '../web/tests/harness.mjs'));
const { launchBrowser, missingForBrowserTests, okran, pageUrl, serveSite, startEmulator } = harness;

const kLoads = 5;
const kReads = 3;
const kLoadLimitMs = 1000;
const kReadRatioLimit = 1.3;

// The line limit of a 24C64 read: the check (a byte each way), then 64 blocks of a command
// byte, 128 bytes over I2C at 400 kHz (9 bit times a byte, three address bytes) and the
// 129-byte reply.
function lineLimitMs() {
  const wireUs = (bytes) => (bytes * 11 * 1e6) / 256000;
  const i2cUs = (bytes) => (bytes + 3) * 9 * 2.5;
  return (2 * wireUs(1) + 64 * (wireUs(1) + i2cUs(128) + wireUs(129))) / 1000;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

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
async function chipRead(browser, url) {
  const times = [];
  for (let i = 0; i < kReads; ++i) {
    const page = await browser.newPage();
    await page.goto(url, { waitUntil: 'load' });
    await harness.waitUntilReady(page);
    await page.evaluate(() => window.okranChip.ready);
    // A type whose controller holds a 24C64, so the read is decoded as the window would.
    await page.select('#CBox2', 'LOR 3x-4450');
    const time = await page.evaluate(async () => {
      // The progress bar full: the last block is in; decoding and showing the chip follow.
      const chip = window.okranChip;
      const progress = chip.progress;
      let transferred;
      chip.progress = (value, maximum) => {
        if (value >= 0 && value >= maximum) transferred = performance.now();
        return progress(value, maximum);
      };
      const start = performance.now();
      const status = await chip.read('24c64');
      const end = performance.now();
      return { status, transfer: (transferred ?? end) - start, whole: end - start };
    });
    if (time.status !== 0) throw new Error(`the page's 24C64 read ended with status ${time.status}`);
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
  console.log(`page load to ready, wasm included, no cache (${kLoads} loads): ` +
    `median ${median(loads.cold).toFixed(0)} ms, worst ${Math.max(...loads.cold).toFixed(0)} ms ` +
    `(limit ${kLoadLimitMs} ms)${Math.max(...loads.cold) < kLoadLimitMs ? '' : '  OVER'}`);
  console.log(`page load to ready again, ${loads.cached ? "from the service worker's cache"
    : 'no service worker running (the browser\'s cache alone)'}: ${loads.warm.toFixed(0)} ms`);

  const image = path.join(folder, 'chip.bin');
  writeFileSync(image, randomBytes(8192));
  const emulator = await startEmulator({ chip: '24c64', image, lineRate: true, folder });
  ends.push(() => emulator.stop());
  const reads = await chipRead(browser, pageUrl(site.url, { emulatorUrl: emulator.url }));
  const best = Math.min(...reads.map((r) => r.transfer));
  const limit = lineLimitMs();
  console.log(`read 24C64 over the WebSocket bridge at line rate (best of ${kReads}, until the ` +
    `last block): ${best.toFixed(0)} ms, line limit ${limit.toFixed(0)} ms, ratio ` +
    `${(best / limit).toFixed(2)} (limit ${kReadRatioLimit})` +
    `${best / limit <= kReadRatioLimit ? '' : '  OVER'}`);
  console.log(`  the whole read, decoded and shown: best ${Math.min(...reads.map((r) => r.whole))
    .toFixed(0)} ms`);
  console.log(`read 24C64 by okran on the emulator's pseudo-terminal (start-up included): ` +
    `${(await nativeRead(emulator.port, folder)).toFixed(0)} ms`);
} finally {
  for (const end of ends.reverse()) await end().catch(() => {});
  rmSync(folder, { recursive: true, force: true });
}
