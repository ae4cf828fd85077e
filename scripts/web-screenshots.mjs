// Opens the built web page in headless Chromium at 1366x768 (the laptop most installers carry)
// and saves a PNG of every controller type's page (a new controller's) in each language, as scripts/screenshots.sh
// does for the windows, and README's picture of the page (web-readme.png, for docs/okran_web.png):
//   node scripts/web-screenshots.mjs [OUT_DIR]     (default build-wasm/web-screenshots)
// Needs the native build (okran web serves the page) and the WebAssembly build, with web/tests'
// npm packages installed (./test.sh does both); OKRAN_NATIVE_BUILD_DIR and OKRAN_WEB_SITE as for
// the browser tests.

import { mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const repository = path.resolve(here, '..');
const harness = await import(path.join(repository, 'web/tests/harness.mjs'));
const { menu } = await import(path.join(repository, 'web/tests/pageActions.mjs'));

const out = path.resolve(process.argv[2] || path.join(repository, 'build-wasm/web-screenshots'));
// The language list's entries: русский first, as in the window.
const kLanguages = [
  { value: '0', name: 'ru' },
  { value: '1', name: 'en' },
];

const missing = harness.missingForBrowserTests();
if (missing) {
  console.error(`cannot take the screenshots: ${missing}`);
  process.exit(1);
}
mkdirSync(out, { recursive: true });
for (const old of readdirSync(out)) if (old.endsWith('.png')) rmSync(path.join(out, old));

// The page has drawn what the last change asked for.
const settle = (page) =>
  page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));

// A file name's part for a type's list text: "LOR 30_31_32" -> "lor-30-31-32".
const slug = (text) => text.toLowerCase().replace(/[^a-z0-9]+/g, '-').replace(/^-|-$/g, '');

const folder = harness.temporaryFolder('okran-web-shots-');
const ends = [];
try {
  const site = await harness.serveSite();
  ends.push(() => site.stop());
  const browser = await harness.launchBrowser(folder, { width: 1366, height: 768 });
  ends.push(() => browser.close());
  for (const language of kLanguages) {
    const page = await harness.openPage(browser, harness.pageUrl(site.url, { query: { offline: '0' } }));
    await page.select('#ComboBox1', language.value);
    const types = await page.$$eval('#CBox2 option', (options) =>
      options.map((o) => ({ value: o.value, text: o.textContent.trim() })).filter((o) => o.text));
    for (const [index, type] of types.entries()) {
      // The type's page as a new controller of that type shows it (File > New).
      await page.select('#CBox2', type.value);
      await page.click('#ToolButton1');
      await settle(page);
      const file = path.join(out, `web-${index}-${slug(type.text) || 'type'}-${language.name}.png`);
      await page.screenshot({ path: file });
      console.log(file);
    }
    // Shown, not fatal: the pictures are wanted all the same.
    for (const problem of page.problems) console.error(`${language.name}: ${problem}`);
    await page.close();
  }

  // README's picture: a TA6_TB6_OKRAN-TC6 chip with a few keys and codes, as ./run.sh makes its
  // sample, read in English from kx21-emu over its WebSocket.
  const model = path.join(folder, 'sample.okr');
  const image = path.join(folder, 'sample.bin');
  await harness.okranOk(['new', '--type', '0', model]);
  await harness.okranOk(['encode', '--type', '0', '--chip', '24c16', model, image]);
  const bytes = readFileSync(image);
  const keys = { 0: [0x01, 0x23, 0x45], 1: [0x9a, 0xbc, 0xde], 6: [0x11, 0x22, 0x33], 13: [0x44, 0x55, 0x66] };
  for (const [slot, key] of Object.entries(keys)) bytes.set(key, 8 + 3 * Number(slot));
  const codes = { 0: [0x34, 0x12], 1: [0x8a, 0x25], 2: [0x11, 0x11] }; // 1234, 2580, 1111
  for (const [apartment, code] of Object.entries(codes)) bytes.set(code, 1848 + 2 * Number(apartment));
  writeFileSync(image, bytes);
  const emulator = await harness.startEmulator({ chip: '24c16', image, folder });
  ends.push(() => emulator.stop());
  const page = await harness.openPage(browser, harness.pageUrl(site.url, { emulatorUrl: emulator.url }));
  await page.select('#ComboBox1', '1');
  const before = await page.evaluate(() => window.okranChip.finished);
  await menu(page, 'N24c162');
  await page.waitForFunction((n) => window.okranChip.finished > n, { timeout: 30000 }, before);
  await settle(page);
  const file = path.join(out, 'web-readme.png');
  await page.screenshot({ path: file });
  console.log(file);
  await page.close();
} finally {
  for (const end of ends.reverse()) await end().catch(() => {});
  rmSync(folder, { recursive: true, force: true });
}
