// The browser tests' harness: the emulated adapter (kx21-emu on a WebSocket), the built page
// served by `okran web`, headless Chromium opened on it, and the real okran for what a test
// compares with. Every wait is bounded and everything a test starts ends with it, failed or not.
//
//   import { test } from 'node:test';
//   import { session, okran } from './harness.mjs';
//   test('reads a 24C16', async (t) => {
//     const s = await session(t, { chip: '24c16', image: 'sample.bin' });
//     await s.page.click('#N24c162');
//     ...
//     await s.emulator.save(s.file('chip.bin'));
//   });
//
// The page tells it is ready by setting data-ready="1" on <body> once its WebAssembly module
// has loaded and the first page is shown; data-ready="failed" when it could not start (the
// reason in #StartHint). Tests find elements by the window's names: `#N24c162`,
// `[data-name="SGrid1"] td[data-row="3"][data-col="1"]`.
//
// Where things are comes from the environment (web/tests/CMakeLists.txt sets it for ctest):
//   OKRAN_NATIVE_BUILD_DIR  the native build: cli/okran and emulator/kx21-emu
//   OKRAN_WEB_SITE          the built site (<build-wasm>/web/site)
//   OKRAN_CHROMIUM          the browser (default: chromium on PATH)

import { execFile, execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, statSync } from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const repository = path.resolve(here, '../..');

export const nativeBuild = path.resolve(
  process.env.OKRAN_NATIVE_BUILD_DIR || path.join(repository, 'build'));
export const okranBinary = path.join(nativeBuild, 'cli/okran');
export const emulatorBinary = path.join(nativeBuild, 'emulator/kx21-emu');
export const siteFolder = path.resolve(
  process.env.OKRAN_WEB_SITE || path.join(repository, 'build-wasm/web/site'));
export const fixtures = path.join(repository, 'tests/fixtures');

// Bounds of the waits, in milliseconds.
export const limits = {
  start: 10_000, // a program to print its address, the browser to start
  ready: 15_000, // the page to load its module and show itself
  command: 20_000, // okran to finish, a control command to be answered
};

// The exit code ctest takes as "skipped" (web/tests/CMakeLists.txt: SKIP_RETURN_CODE).
export const SKIP = 77;

function findOnPath(name) {
  for (const folder of (process.env.PATH || '').split(':')) {
    const candidate = path.join(folder, name);
    if (folder && existsSync(candidate)) return candidate;
  }
  return null;
}

export function chromiumPath() {
  const given = process.env.OKRAN_CHROMIUM;
  if (given) return existsSync(given) ? given : null;
  return findOnPath('chromium') || findOnPath('chromium-browser');
}

// Why the browser tests cannot run here, or null when they can; `site: false` when the test
// brings a page of its own.
export function missingForBrowserTests({ site = true } = {}) {
  if (!chromiumPath()) return 'chromium is not installed (apt-get install chromium)';
  if (!existsSync(path.join(here, 'node_modules/puppeteer-core')))
    return 'web/tests/node_modules is missing (npm ci in web/tests; ./test.sh does it)';
  if (!existsSync(okranBinary)) return `no okran at ${okranBinary} (OKRAN_NATIVE_BUILD_DIR)`;
  if (!existsSync(emulatorBinary)) return `no kx21-emu at ${emulatorBinary}`;
  if (!execFileSync(emulatorBinary, ['--help'], { encoding: 'utf8' }).includes('--websocket'))
    return `${emulatorBinary} was built without its WebSocket service (Qt WebSockets)`;
  if (site && !existsSync(path.join(siteFolder, 'index.html')))
    return `no built page at ${siteFolder} (OKRAN_WEB_SITE)`;
  return null;
}

// Ends the process with ctest's "skipped" code, saying why, when the tests cannot run. Call it
// at the top of a test file, before any test() is declared.
export function skipUnlessReady(options) {
  const missing = missingForBrowserTests(options);
  if (missing) {
    console.log(`SKIP: ${missing}`);
    process.exit(SKIP);
  }
}

function withTimeout(promise, ms, what) {
  let timer;
  const expired = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what}: no answer within ${ms} ms`)), ms);
  });
  return Promise.race([promise, expired]).finally(() => clearTimeout(timer));
}

// A temporary folder removed by `cleanup`.
export function temporaryFolder(prefix = 'okran-web-') {
  return mkdtempSync(path.join(os.tmpdir(), prefix));
}

// Runs the real okran; resolves with its exit code and output, never rejects on a failure.
export function okran(args, { cwd, env } = {}) {
  return new Promise((resolve) => {
    execFile(okranBinary, args,
      { cwd, env: { ...process.env, ...env }, timeout: limits.command, encoding: 'buffer',
        maxBuffer: 64 << 20 },
      (error, stdout, stderr) => {
        resolve({
          code: error ? (typeof error.code === 'number' ? error.code : -1) : 0,
          stdout: stdout.toString('utf8'),
          stderr: stderr.toString('utf8'),
        });
      });
  });
}

// Runs okran and throws with its output unless it succeeds; resolves with its standard output.
export async function okranOk(args, options) {
  const result = await okran(args, options);
  if (result.code !== 0)
    throw new Error(`okran ${args.join(' ')} exited ${result.code}: ${result.stderr}`);
  return result.stdout;
}

// `okran show --json FILE` parsed.
export async function showJson(file, extra = []) {
  return JSON.parse(await okranOk(['show', '--json', ...extra, file]));
}

// Starts a program and waits until its standard output has lines matching every pattern;
// resolves with the process and the first group of each match.
function startAndRead(binary, args, patterns, what) {
  const child = spawn(binary, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  let out = '';
  let err = '';
  const found = new Promise((resolve, reject) => {
    const check = () => {
      const matches = patterns.map((p) => out.match(p));
      if (matches.every(Boolean)) resolve(matches.map((m) => m[1]));
    };
    child.stdout.on('data', (chunk) => { out += chunk; check(); });
    child.stderr.on('data', (chunk) => { err += chunk; });
    child.on('error', reject);
    child.on('exit', (code, signal) =>
      reject(new Error(`${what} ended (${code ?? signal}) before it was ready: ${err}${out}`)));
  });
  return withTimeout(found, limits.start, what).then(
    (values) => ({ child, values, output: () => out, errors: () => err }),
    (error) => { child.kill('SIGKILL'); throw error; });
}

function stopProcess(child) {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    const timer = setTimeout(() => child.kill('SIGKILL'), 3000);
    child.once('exit', () => { clearTimeout(timer); resolve(); });
    child.kill('SIGTERM');
  });
}

// Sends one command line to kx21-emu's control socket and resolves with its answer line.
function controlCommand(socketPath, line) {
  return withTimeout(new Promise((resolve, reject) => {
    const socket = net.createConnection(socketPath);
    let answer = '';
    socket.on('connect', () => socket.write(`${line}\n`));
    socket.on('data', (chunk) => {
      answer += chunk;
      if (answer.includes('\n')) {
        socket.end();
        resolve(answer.split('\n')[0]);
      }
    });
    socket.on('error', reject);
    socket.on('close', () => reject(new Error(`kx21-emu closed the control socket on "${line}"`)));
  }), limits.command, `kx21-emu "${line}"`);
}

// kx21-emu with `chip` ("24c16", ... ; none when null) holding `image` (blank without), served
// on a WebSocket at a free loopback port, its control socket in `folder`.
export async function startEmulator({ chip = '24c16', image, lineRate = false, folder, args = [] }) {
  const control = path.join(folder, `kx21-${process.pid}-${Date.now()}.ctl`);
  const argv = ['--websocket', '127.0.0.1:0', '--control', control, ...args];
  if (chip) argv.push('--chip', image ? `${chip}=${image}` : chip);
  if (lineRate) argv.push('--line-rate');
  const { child, values } = await startAndRead(emulatorBinary, argv,
    [/^port (\S+)$/m, /^websocket (ws:\/\/\S+)$/m], 'kx21-emu');
  const emulator = {
    process: child,
    port: values[0],
    url: values[1],
    // The answer line ("ok ..."); throws on "error: ..." unless `allowError`.
    async command(line, { allowError = false } = {}) {
      const answer = await controlCommand(control, line);
      if (!allowError && !answer.startsWith('ok'))
        throw new Error(`kx21-emu "${line}": ${answer}`);
      return answer;
    },
    save(file) { return emulator.command(`save ${file}`); },
    insert(kind, file) { return emulator.command(`insert ${kind}${file ? ` ${file}` : ''}`); },
    // Touches a key to the reader: `reader` "tm" or "rfid", `bytes` three hex bytes as sent.
    presentKey(reader, bytes) { return emulator.command(`key ${reader} ${bytes.join(' ')}`); },
    // A fault as kx21-emu takes it: "silence 1", "checksum 3", ...
    fault(words) { return emulator.command(`fault ${words}`); },
    stop() { return stopProcess(child); },
  };
  return emulator;
}

// `okran web` on `dir` at a free port; resolves with its address ("http://127.0.0.1:N/").
export async function serveSite(dir = siteFolder) {
  const { child, values } = await startAndRead(okranBinary, ['web', '--port', '0', '--dir', dir],
    [/(http:\/\/127\.0\.0\.1:\d+\/)/], 'okran web');
  return { process: child, url: values[0], stop: () => stopProcess(child) };
}

// Headless Chromium with a profile of its own in `folder`; `args`: more command-line switches.
export async function launchBrowser(folder, { width = 1366, height = 768, args = [] } = {}) {
  const { default: puppeteer } = await import('puppeteer-core');
  return withTimeout(puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    userDataDir: path.join(folder, 'profile'),
    defaultViewport: { width, height },
    // No call into the page waits longer than this (puppeteer's own default is 3 minutes).
    protocolTimeout: 60_000,
    args: [
      '--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage',
      '--disable-background-networking', '--disable-component-update', '--disable-default-apps',
      '--disable-sync', '--no-first-run', '--no-default-browser-check', '--mute-audio',
      '--disable-features=Translate,MediaRouter,OptimizationHints',
      ...args,
    ],
  }), limits.start, 'chromium');
}

// The page's URL with the emulator preselected and the given query parameters.
export function pageUrl(siteUrl, { emulatorUrl, query = {} } = {}) {
  const url = new URL(siteUrl);
  if (emulatorUrl) url.searchParams.set('emulator', emulatorUrl);
  for (const [name, value] of Object.entries(query)) url.searchParams.set(name, value);
  return url.href;
}

// Opens the page and waits until it says it is ready. `page.problems` collects console errors,
// uncaught exceptions and failed requests; `expectNoProblems` asserts there were none.
export async function openPage(browser, url, { ready = true } = {}) {
  const page = await browser.newPage();
  page.problems = [];
  page.on('console', (message) => {
    if (message.type() === 'error') page.problems.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => page.problems.push(`exception: ${error.message}`));
  page.on('requestfailed', (request) =>
    page.problems.push(`request failed: ${request.url()} ${request.failure()?.errorText}`));
  page.on('response', (response) => {
    if (response.status() >= 400)
      page.problems.push(`HTTP ${response.status()}: ${response.url()}`);
  });
  page.setDefaultTimeout(limits.command);
  await page.goto(url, { waitUntil: 'load', timeout: limits.ready });
  if (ready) await waitUntilReady(page);
  return page;
}

export async function waitUntilReady(page) {
  const state = await page.waitForFunction(() => {
    const ready = document.body?.dataset.ready;
    if (ready === 'failed') return { error: document.getElementById('StartHint')?.textContent };
    return ready === '1' ? { ready: true } : false;
  }, { timeout: limits.ready, polling: 20 });
  const value = await state.jsonValue();
  if (value.error !== undefined) throw new Error(`the page could not start: ${value.error}`);
}

export function expectNoProblems(page) {
  if (page.problems.length) throw new Error(`the page reported:\n  ${page.problems.join('\n  ')}`);
}

// Everything one browser test needs, ended when the test `t` ends:
//   folder    a temporary folder (file(name) is a path in it)
//   emulator  kx21-emu on a WebSocket (null with emulator: false)
//   site      okran web serving the built page
//   browser, page   Chromium on the page, opened with ?emulator=<the emulator's address>
// Options: chip, image, lineRate, emulatorArgs (kx21-emu), query (more URL parameters),
// emulator (false: none), ready (false: do not wait for the page's module), siteDir,
// viewport ({width, height, args}: the browser's window and more switches), host (the name
// the page is opened at instead of 127.0.0.1).
export async function session(t, options = {}) {
  const folder = temporaryFolder();
  const s = { folder, file: (name) => path.join(folder, name), emulator: null };
  const ends = [];
  t.after(async () => {
    for (const end of ends.reverse()) await end().catch(() => {});
    rmSync(folder, { recursive: true, force: true });
  });
  if (options.emulator !== false) {
    s.emulator = await startEmulator({
      chip: options.chip, image: options.image, lineRate: options.lineRate, folder,
      args: options.emulatorArgs,
    });
    ends.push(() => s.emulator.stop());
  }
  s.site = await serveSite(options.siteDir);
  ends.push(() => s.site.stop());
  s.browser = await launchBrowser(folder, options.viewport);
  ends.push(() => s.browser.close());
  s.url = pageUrl(s.site.url, { emulatorUrl: s.emulator?.url, query: options.query });
  if (options.host) {
    const url = new URL(s.url);
    url.hostname = options.host;
    s.url = url.href;
  }
  s.page = await openPage(s.browser, s.url, { ready: options.ready !== false });
  return s;
}

// The size of a file in bytes.
export function fileSize(file) {
  return statSync(file).size;
}
