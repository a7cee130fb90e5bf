// What the program says when it cannot edit a set reaches the page in its own words with its exit
// status and a line of what it means, and the page opens the next set without a reload. What goes
// wrong around the program (files the page cannot fetch or load, a choice it cannot make sense of)
// is said in plain words too.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { Controls, openSite, samplePalettePath, samplePath, siteFolder,
         sourceRoot } from './harness.mjs';

let site, folder;
before(async () => {
  site = await openSite();
  folder = mkdtempSync(join(tmpdir(), 'qep-web-errors-'));
  writeFileSync(join(folder, 'notes.txt'), 'Shopping: bread, milk, 768 bytes of palette.\n');
  writeFileSync(join(folder, 'short.col'), readFileSync(samplePath).subarray(0, 100));
  writeFileSync(join(folder, 'empty.qep'), '');
  writeFileSync(join(folder, 'other.qep'), readFileSync(samplePath));
});
after(async () => {
  await site?.close();
  rmSync(folder, { recursive: true, force: true });
});

const cases = [
  { name: 'a file that is not a set', files: () => [join(folder, 'notes.txt')],
    message: /^Not a valid QEP file, or wrong version\.$/m, status: 1,
    meaning: /does not begin as a QEP picture set/ },
  { name: 'a set without pictures',
    files: () => [join(sourceRoot, 'tests/console_phase/fixtures/no_pictures.qep')],
    message: /^No pictures found\.$/m, status: 1, meaning: /holds no pictures/ },
  { name: 'an empty file', files: () => [join(folder, 'empty.qep')],
    message: /^Runtime error 100 at [0-9A-F]{4}:[0-9A-F]{4}\.$/m, status: 100,
    meaning: /^A file ends before its contents say it should: it may be cut short\./ },
  // The palette is read once the editor has started: a run-time error of the editing phase.
  { name: 'a palette shorter than 768 bytes', files: () => [samplePath, join(folder, 'short.col')],
    message: /^Runtime error 100 at [0-9A-F]{4}:[0-9A-F]{4}\.$/m, status: 100,
    meaning: /it may be cut short/ },
];

for (const { name, files, message, status, meaning } of cases) {
  test(`${name}: the message, what it means and status ${status}, then the sample opens`,
       async () => {
    const runs = await site.runs();
    await site.choose(...files());
    await site.waitFor((before) => window.qepedit.runs > before && window.qepedit.view === 'open',
                       runs);
    assert.match(await site.consoleText(), message);
    assert.match(await site.page.$eval('#meaning', (line) => line.textContent), meaning);
    assert.match(await site.statusText(), new RegExp(`exit status ${status}\\.`));

    await site.page.click('#sample');
    await site.waitForEditor(runs + 1);
    await site.click(...Controls.quit);
    await site.waitForView('open');
    assert.match(await site.statusText(), /exit status 0\./);
    assert.equal(await site.page.$eval('#meaning', (line) => line.hidden), true,
                 'a normal end needs no explaining');
    assert.deepEqual(site.problems, []);
  });
}

test('two sets chosen together: nothing opens, and the page says why', async () => {
  const runs = await site.runs();
  await site.choose(samplePath, join(folder, 'other.qep'));
  await site.waitFor(() => !document.getElementById('problem').hidden);
  assert.equal(await site.page.$eval('#problem', (line) => line.textContent),
               '2 sets were chosen together (sample.qep, other.qep). Choose one .qep file, with '
               + 'its palette if it has one.');
  assert.equal(await site.runs(), runs);
  await site.choose(samplePath, samplePalettePath);
  await site.waitForEditor(runs);
  assert.equal(await site.page.$eval('#problem', (line) => line.hidden), true);
  await site.click(...Controls.quit);
  await site.waitForView('open');
});

// A copy of the site with `missing` taken out, served as `serving` says.
function brokenSite(missing = [], serving = {}) {
  const copy = mkdtempSync(join(tmpdir(), 'qep-web-broken-'));
  cpSync(siteFolder, copy, { recursive: true });
  for (const name of missing) rmSync(join(copy, name));
  return { folder: copy, ...serving };
}

const scriptsLost = /^If this line stays, the page's scripts did not load\./;
const hostFaults = [
  { name: 'the folder\'s address without its closing /', shown: '#needs', text: scriptsLost,
    site: () => brokenSite([], { under: '/apps/qepedit/', address: '/apps/qepedit' }) },
  { name: 'scripts served as plain text', shown: '#needs', text: scriptsLost,
    site: () => brokenSite([], { types: { '.js': 'text/plain' } }) },
  { name: 'the style sheet served as plain text', shown: '#problem',
    text: /^The page's style sheet \(page\.css\) did not load/,
    site: () => brokenSite([], { types: { '.css': 'text/plain' } }) },
  { name: 'no WebAssembly on the host', shown: '#problem',
    text: /^The editor cannot start: the editor's program \(qepedit\.wasm\) did not load \(404 Not Found\)\./,
    site: () => brokenSite(['qepedit.wasm']) },
  { name: 'no sample on the host', shown: '#problem', click: '#sample',
    text: /^The sample cannot be opened: the host has no sample\.qep \(404 Not Found\)\. Open a set of your own/,
    site: () => brokenSite(['sample.qep']) },
];

for (const { name, shown, text, click, site: serving } of hostFaults) {
  test(`${name}: a line in plain words`, async () => {
    const options = serving();
    const broken = await openSite({ ...options, waitForOpen: false });
    try {
      await broken.page.waitForFunction(() => document.readyState === 'complete');
      if (click) {
        await broken.waitFor(() => window.qepedit?.view === 'open');
        await broken.page.click(click);
      }
      await broken.waitFor((selector) => document.querySelector(selector).checkVisibility(),
                           shown);
      assert.match(await broken.page.$eval(shown, (line) => line.textContent.replace(/\s+/g, ' ')),
                   text);
    } finally {
      await broken.close();
      rmSync(options.folder, { recursive: true, force: true });
    }
  });
}
