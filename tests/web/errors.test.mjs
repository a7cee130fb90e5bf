// What the program says when it cannot edit a set reaches the page in its own words with its exit
// status, and the page opens the next set without a reload.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { Controls, openSite, samplePath, sourceRoot } from './harness.mjs';

let site, folder;
before(async () => {
  site = await openSite();
  folder = mkdtempSync(join(tmpdir(), 'qep-web-errors-'));
  writeFileSync(join(folder, 'notes.txt'), 'Shopping: bread, milk, 768 bytes of palette.\n');
  writeFileSync(join(folder, 'short.col'), readFileSync(samplePath).subarray(0, 100));
});
after(async () => {
  await site?.close();
  rmSync(folder, { recursive: true, force: true });
});

const cases = [
  { name: 'a file that is not a set', files: () => [join(folder, 'notes.txt')],
    message: /^Not a valid QEP file, or wrong version\.$/m, status: 1 },
  { name: 'a set without pictures',
    files: () => [join(sourceRoot, 'tests/console_phase/fixtures/no_pictures.qep')],
    message: /^No pictures found\.$/m, status: 1 },
  // The palette is read once the editor has started: a run-time error of the editing phase.
  { name: 'a palette shorter than 768 bytes', files: () => [samplePath, join(folder, 'short.col')],
    message: /^Runtime error 100 at [0-9A-F]{4}:[0-9A-F]{4}\.$/m, status: 100 },
];

for (const { name, files, message, status } of cases) {
  test(`${name}: the message and status ${status}, then the sample opens`, async () => {
    const runs = await site.runs();
    await site.choose(...files());
    await site.waitFor((before) => window.qepedit.runs > before && window.qepedit.view === 'open',
                       runs);
    assert.match(await site.consoleText(), message);
    assert.match(await site.statusText(), new RegExp(`exit status ${status}\\.`));

    await site.page.click('#sample');
    await site.waitForEditor(runs + 1);
    await site.click(...Controls.quit);
    await site.waitForView('open');
    assert.match(await site.statusText(), /exit status 0\./);
    assert.deepEqual(site.problems, []);
  });
}
