// SAVE writes back to the user's own file where the page holds a handle to it (opened through the
// browser's file picker, or handed over by the system to the installed app), and downloads where
// it may not write. The handles here are of the origin-private file system, which has the same
// interface as those of the user's files.
import assert from 'node:assert/strict';
import { copyFileSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { Controls, headlessSave, openSite, samplePalettePath, samplePath } from './harness.mjs';

const sample = readFileSync(samplePath);
const clicks = [Controls.speedUp, Controls.linkUp, Controls.save];

let site;
before(async () => {
  site = await openSite({
    // The system's hand-over, as the installed app gets it: the consumer is kept for the test.
    beforeLoad: (page) => page.evaluateOnNewDocument(() => {
      Object.defineProperty(window, 'launchQueue', {
        value: { setConsumer(consumer) { window.testLaunch = consumer; } },
      });
    }),
  });
});
after(async () => { await site?.close(); });

// Puts the sample into the private folder as `names` (the set, the palette), and makes the page's
// picker hand their handles over: as they are, or as handles whose user refuses to let the page
// write ('refused'), or whose write fails ('failing').
async function privateFiles(names, kind = 'plain') {
  await site.page.evaluate(async (names, set, palette, kind) => {
    const root = await navigator.storage.getDirectory();
    const contents = [set, palette];
    for (const [i, name] of names.entries()) {
      const writable = await (await root.getFileHandle(name, { create: true })).createWritable();
      await writable.write(Uint8Array.from(atob(contents[i]), (c) => c.charCodeAt(0)));
      await writable.close();
    }
    const like = (handle, changes) => ({
      kind: handle.kind, name: handle.name, getFile: () => handle.getFile(),
      queryPermission: (mode) => handle.queryPermission(mode),
      createWritable: () => handle.createWritable(), ...changes });
    const wrap = {
      plain: (handle) => handle,
      refused: (handle) => like(handle, { queryPermission: async () => 'prompt',
                                          requestPermission: async () => 'denied' }),
      failing: (handle) => like(handle, {
        createWritable: async () => {
          const writable = await handle.createWritable();
          return { write: async () => { throw new Error('over the quota'); },
                   abort: () => writable.abort(), close: () => writable.close() };
        } }),
    }[kind];
    window.testHandles = async () => Promise.all(names.map(async (name) =>
      wrap(await root.getFileHandle(name))));
    window.showOpenFilePicker = window.testHandles;
  }, names, sample.toString('base64'), readFileSync(samplePalettePath).toString('base64'), kind);
}

function privateFile(name) {
  return site.page.evaluate(async (name) => {
    const root = await navigator.storage.getDirectory();
    const file = await (await root.getFileHandle(name)).getFile();
    return btoa(String.fromCharCode(...new Uint8Array(await file.arrayBuffer())));
  }, name).then((base64) => Buffer.from(base64, 'base64'));
}

const saves = () => site.page.evaluate(() => window.qepedit.saves);
const notice = () => site.page.$eval('#notice', (element) => element.textContent);

async function edit(open) {
  const runs = await site.runs();
  const savesBefore = (await saves()).length;
  await open();
  await site.waitForEditor(runs);
  for (const control of clicks) await site.click(...control);
  await site.waitFor((count) => window.qepedit.saves.length > count, savesBefore);
  return (await saves()).at(-1);
}

async function quit() {
  await site.click(...Controls.quit);
  await site.waitForView('open');
}

const ways = [
  { name: 'opened through the picker', file: 'picked.qep',
    open: () => site.page.click('#files') },
  { name: 'handed over by the system', file: 'launched.qep',
    open: () => site.page.evaluate(async () => {
      window.testLaunch({ files: await window.testHandles() });
    }) },
];

for (const { name, file, open } of ways) {
  test(`a set ${name}: SAVE writes the headless editor's bytes into it, no download`, async () => {
    const downloads = site.downloads.length;
    await privateFiles([file, 'palette.col']);
    const outcome = await edit(open);
    assert.equal(outcome.how, 'written');
    assert.equal(await notice(), `Saved to ${file}.`);
    assert.deepEqual(await privateFile(file), headlessSave(clicks));
    assert.equal(await site.page.title(), `${file} - qepedit`);
    await quit();
    assert.match(await site.statusText(), new RegExp(`Saved to ${file.replace('.', '\\.')}\\.`));
    assert.equal(site.downloads.length, downloads);
    assert.deepEqual(site.problems, []);
  });
}

const refusals = [
  { name: 'writing not allowed', kind: 'refused',
    message: /^Writing to kept\.qep was not allowed: downloaded kept\.qep instead\.$/ },
  { name: 'the write failing', kind: 'failing',
    message: /^kept\.qep could not be written \(over the quota\), and is as it was: downloaded kept\.qep instead\.$/ },
];

for (const { name, kind, message } of refusals) {
  test(`${name}: the file stays as it was and SAVE downloads instead`, async () => {
    const downloads = site.downloads.length;
    await privateFiles(['kept.qep', 'palette.col'], kind);
    const outcome = await edit(() => site.page.click('#files'));
    assert.equal(outcome.how, 'downloaded');
    assert.match(await notice(), message);
    const [saved] = (await site.waitForDownloads(downloads + 1)).slice(downloads);
    assert.equal(saved.name, 'kept.qep');
    assert.deepEqual(saved.bytes, headlessSave(clicks));
    assert.deepEqual(await privateFile('kept.qep'), sample);
    await quit();
  });
}

test('a set dropped from the file manager: SAVE asks to write to that file', async () => {
  const folder = mkdtempSync(join(tmpdir(), 'qep-web-dropped-'));
  try {
    copyFileSync(samplePath, join(folder, 'dropped.qep'));
    copyFileSync(samplePalettePath, join(folder, 'dropped.col'));
    // The user's answer to the browser's question, refused here: no test can give this page
    // the right to write to a file of the disk.
    await site.page.evaluate(() => {
      window.FileSystemFileHandle.prototype.requestPermission = async function () {
        window.askedToWrite = this.name;
        return 'denied';
      };
    });
    const downloads = site.downloads.length;
    const outcome = await edit(() => site.dropFiles(400, 40, [join(folder, 'dropped.col'),
                                                             join(folder, 'dropped.qep')]));
    assert.equal(await site.page.evaluate(() => window.askedToWrite), 'dropped.qep');
    assert.equal(outcome.how, 'downloaded');
    const [saved] = (await site.waitForDownloads(downloads + 1)).slice(downloads);
    assert.deepEqual(saved.bytes, headlessSave(clicks));
    assert.deepEqual(readFileSync(join(folder, 'dropped.qep')), sample);
    await quit();
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});
