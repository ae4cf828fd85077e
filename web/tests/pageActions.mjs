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
