// Opens the built web page in headless Chromium at 1366x768 (the laptop most installers carry)
// and saves a PNG of every controller type's page (a new controller's) in each language, as scripts/screenshots.sh
// does for the windows:
//   node scripts/web-screenshots.mjs [OUT_DIR]     (default build-wasm/web-screenshots)
// Needs the native build (okran web serves the page) and the WebAssembly build, with web/tests'
// npm packages installed (./test.sh does both); OKRAN_NATIVE_BUILD_DIR and OKRAN_WEB_SITE as for
// the browser tests.

import { mkdirSync, readdirSync, rmSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const repository = path.resolve(here, '..');
const harness = await import(path.join(repository, 'web/tests/harness.mjs'));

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
} finally {
  for (const end of ends.reverse()) await end().catch(() => {});
  rmSync(folder, { recursive: true, force: true });
}
