// Writes the whole page as one HTML file that works opened from disk: the style, the icons,
// the scripts and the WebAssembly module are inlined, nothing is fetched. The service worker
// stays out (a page opened from a file has no server to keep in a cache).
//   node InlinePage.mjs <built site folder> <output .html>
// Fails, writing nothing, when index.html refers to a file it does not know how to inline, so
// a file added to the site later cannot go missing from the one-file page unnoticed.
import { readFileSync, renameSync, writeFileSync } from 'node:fs';
import path from 'node:path';

const [site, output] = process.argv.slice(2);
if (!site || !output) {
  console.error('usage: node InlinePage.mjs SITE_FOLDER OUTPUT.html');
  process.exit(2);
}

const read = (name) => readFileSync(path.join(site, name));
const dataUri = (name, type) => `data:${type};base64,${read(name).toString('base64')}`;

// A script's text inside <script>: "</script" would end the element early.
function scriptText(name) {
  return read(name).toString('utf8').replace(/<\/(script)/gi, '<\\/$1');
}

let page = read('index.html').toString('utf8');
let replaced = 0;
function replace(pattern, make) {
  page = page.replace(pattern, (...match) => {
    ++replaced;
    return make(...match);
  });
}

replace(/<link rel="stylesheet" href="([^"]+)">/g,
  (_, name) => `<style>\n${read(name).toString('utf8')}</style>`);
replace(/(<link rel="icon" href=")([^"]+\.svg)(")/g,
  (_, before, name, after) => `${before}${dataUri(name, 'image/svg+xml')}${after}`);
replace(/(<img src=")([^"]+\.svg)(")/g,
  (_, before, name, after) => `${before}${dataUri(name, 'image/svg+xml')}${after}`);
// The module's binary goes in as base64 and is handed to the module's loader, which then
// fetches nothing.
replace(/<script src="okran\.js"><\/script>/g, () =>
  '<script>\n' +
  `window.okranModuleOptions = {wasmBinary: (() => {\n` +
  `  const text = atob('${read('okran.wasm').toString('base64')}');\n` +
  '  const bytes = new Uint8Array(text.length);\n' +
  '  for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);\n' +
  '  return bytes;\n' +
  '})()};\n</script>\n' +
  `<script>\n${scriptText('okran.js')}\n</script>`);
replace(/<script src="([^"]+\.js)"><\/script>/g,
  (_, name) => `<script>\n${scriptText(name)}\n</script>`);

// Whatever still points at a file of the site would be missing beside the one file.
const left = page.match(/\s(?:src|href)="(?!data:|#)[^"]*"/);
if (left) {
  console.error(`InlinePage: index.html refers to${left[0]}, which is not inlined`);
  process.exit(1);
}
if (replaced === 0) {
  console.error('InlinePage: nothing inlined; is this the built site?');
  process.exit(1);
}
writeFileSync(`${output}.new`, page);
renameSync(`${output}.new`, output);
