// What a user does on the page, for the browser tests: choose a type, open a file through the
// page's file input, save through its download, answer its message boxes, and read what the
// page shows (fields, option boxes, tables) in the shape of `okran show --json`.
//
// The page runs with ?pickers=0 here: Open and Save As use the file input and a download,
// which a test can drive, instead of the system's file pickers.

import { readFileSync } from 'node:fs';

// Chooses the type list's entry `type` (0..9) as a user does.
export async function chooseType(page, type) {
  await page.select('#CBox2', String(await page.$eval('#CBox2', (list, t) => list.options[t].value, type)));
}

// Chooses the language: 0 Russian, 1 English.
export async function chooseLanguage(page, flag) {
  await page.select('#ComboBox1', String(flag));
}

// Clicks a menu item: opens its menu (and submenu) first, as a user does.
export async function menu(page, item) {
  await page.evaluate((id) => {
    const element = document.getElementById(id);
    const top = element.closest('.menu');
    top.querySelector('.menu-title').click();
  }, item);
  const submenu = await page.evaluate((id) => {
    const sub = document.getElementById(id).closest('.submenu');
    return sub ? sub.id : null;
  }, item);
  if (submenu) await page.hover(`#${submenu} > .submenu-title`);
  await page.click(`#${item}`);
}

// The message box once it shows: {id, caption, text}.
export async function messageBox(page) {
  await page.waitForSelector('#MessageBox[open]');
  return page.evaluate(() => ({
    id: document.getElementById('MessageBox').dataset.id,
    caption: document.getElementById('MessageCaption').textContent,
    text: document.getElementById('MessageText').textContent,
  }));
}

// Answers the message box that shows with `button` ('Yes', 'No', 'Cancel', 'Ok', 'Choice0' ...);
// resolves with what it said.
export async function answer(page, button) {
  const shown = await messageBox(page);
  await page.click(`#Message${button}`);
  await page.waitForSelector('#MessageBox:not([open])');
  return shown;
}

// Runs `action` (which makes the page ask for a file) and hands it `file`.
export async function giveFile(page, action, file) {
  const [chooser] = await Promise.all([page.waitForFileChooser(), action()]);
  await chooser.accept([file]);
}

// Opens `file` with File > Open and waits until the page shows it (or a message box comes).
export async function openFile(page, file) {
  await giveFile(page, () => menu(page, 'MFile_Open'), file);
  await page.waitForFunction(
    () => document.getElementById('MessageBox').open || !document.getElementById('PageControl1').hidden,
  );
}

// The next file the page hands out as a download, after `action`: {name, bytes (Buffer)}.
export async function download(page, action) {
  await page.evaluate(() => {
    window.okranApp.lastDownload = null;
  });
  await action();
  await page.waitForFunction(() => window.okranApp.lastDownload !== null);
  const { name, bytes } = await page.evaluate(() => ({
    name: window.okranApp.lastDownload.name,
    bytes: Array.from(window.okranApp.lastDownload.bytes),
  }));
  return { name, bytes: Buffer.from(bytes) };
}

// Save As through the page's own name box: `name` with its extension chooses the format.
export async function saveAs(page, name) {
  return download(page, async () => {
    await menu(page, 'N3');
    await page.waitForSelector('#SaveAsBox[open]');
    await page.$eval('#SaveAsName', (input, value) => {
      input.value = value;
    }, name);
    await page.click('#SaveAsOk');
  });
}

// The shown page in the shape of `okran show --json --all`: fields, option group, options and
// tables with every row.
export async function shownPage(page) {
  return page.evaluate(() => {
    const section = document.querySelector('#PageControl1 > section');
    if (!section) return null;
    const visible = (el) => el && !el.closest('[hidden]');
    const fields = [...section.querySelectorAll('.field-row input')].map((input) => ({
      control: input.id,
      label: input.labels[0].textContent,
      text: input.value,
    }));
    const group = section.querySelector('fieldset');
    const options = [...section.querySelectorAll('fieldset input[type=checkbox]')].map((box) => ({
      control: box.id,
      checked: box.checked,
      enabled: !box.disabled,
      visible: visible(box),
      caption: box.labels[0].textContent,
    }));
    const tables = [...section.querySelectorAll('table.grid')].map((table) => ({
      control: table.dataset.name,
      header: [...table.tHead.rows[0].cells].map((c) => c.textContent),
      rows: [...table.tBodies[0].rows].map((tr) => [...tr.cells].map((c) => c.textContent)),
    }));
    return {
      page: section.id,
      fields,
      optionGroup: group ? { control: group.id, caption: group.querySelector('legend').textContent } : null,
      options,
      tables,
    };
  });
}

// `okran show --json --all` reduced to what shownPage() reads.
export function expectedPage(show) {
  return {
    page: show.page,
    fields: show.fields.map((f) => ({ control: f.control, label: f.label, text: f.text })),
    optionGroup: show.optionGroup ? { control: show.optionGroup.control, caption: show.optionGroup.caption } : null,
    options: (show.options || []).map((o) => ({
      control: o.control,
      checked: o.checked,
      enabled: o.enabled,
      visible: o.visible,
      caption: o.caption,
    })),
    tables: show.tables.map((t) => ({ control: t.control, header: t.header, rows: t.rows.map((r) => r.cells) })),
  };
}

export function bytesOf(file) {
  return readFileSync(file);
}

// Waits until what the user did has run in the module: while a chip command (a reader mode's
// poll) is suspended in it, the page keeps the user's keys and clicks for later.
export function settle(page) {
  return page.evaluate(() => new Promise((resolve) => window.okranApp.whenFree(resolve)));
}

// Presses and releases keys as a keyboard of the given layout sends them: each entry is
// {code, key} (KeyboardEvent.code, the physical key, and .key, what the layout types), or a
// string of characters typed on the Latin layout.
export async function pressKeys(page, keys) {
  const cdp = await page.createCDPSession();
  const list = typeof keys === 'string' ? [...keys].map(latinKey) : keys;
  for (const { code, key } of list) {
    const text = key.length === 1 ? key : undefined;
    const virtualKey = virtualKeyOf(code);
    await cdp.send('Input.dispatchKeyEvent', {
      type: text ? 'keyDown' : 'rawKeyDown', code, key, text, windowsVirtualKeyCode: virtualKey,
    });
    await cdp.send('Input.dispatchKeyEvent', { type: 'keyUp', code, key, windowsVirtualKeyCode: virtualKey });
  }
  await cdp.detach();
  await settle(page);
}

const kNamedCodes = { Enter: 13, Backspace: 8, Delete: 46, Tab: 9, Escape: 27, ArrowDown: 40, ArrowUp: 38 };

function latinKey(character) {
  if (/[0-9]/.test(character)) return { code: `Digit${character}`, key: character };
  return { code: `Key${character.toUpperCase()}`, key: character.toLowerCase() };
}

function virtualKeyOf(code) {
  if (/^Key[A-Z]$/.test(code)) return code.charCodeAt(3);
  if (/^Digit[0-9]$/.test(code)) return code.charCodeAt(5);
  return kNamedCodes[code] ?? 0;
}

// The text of a table's cell.
export function cellText(page, table, row, column) {
  return page.$eval(`[data-name="${table}"] [data-row="${row}"][data-col="${column}"]`, (c) => c.textContent);
}

// Clicks a table's cell.
export async function clickCell(page, table, row, column) {
  await page.click(`[data-name="${table}"] td[data-row="${row}"][data-col="${column}"]`);
  await settle(page);
}

export function statusText(page) {
  return page.$eval('#StatusText', (s) => s.textContent);
}
