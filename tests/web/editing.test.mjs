// Opening, editing, saving and quitting as a user does it, in the browser.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';

import { Controls, openSite, samplePalettePath, samplePath } from './harness.mjs';

const FirstSpeedOffset = 11 + 5;  // the header, then picture 0's width, height and link

// The offsets at which two files differ.
function differences(a, b) {
  assert.equal(a.length, b.length, 'same length');
  const offsets = [];
  for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) offsets.push(i);
  return offsets;
}

let site;
before(async () => { site = await openSite(); });
after(async () => { await site?.close(); });

test('S Frame +, SAVE, QUIT: the download differs in the speed byte alone, then the open view',
     async () => {
  const sample = readFileSync(samplePath);
  await site.choose(samplePath, samplePalettePath);
  await site.waitForEditor(0);

  await site.click(...Controls.speedUp);
  await site.click(...Controls.save);
  const [saved] = await site.waitForDownloads(1);
  assert.equal(saved.name, 'sample.qep');
  assert.deepEqual(differences(sample, saved.bytes), [FirstSpeedOffset]);
  assert.equal(saved.bytes[FirstSpeedOffset], sample[FirstSpeedOffset] + 1);

  // Two clicks within one pass are two clicks; a second SAVE is a second download.
  await site.click(...Controls.speedUp);
  await site.click(...Controls.speedUp);
  await site.click(...Controls.save);
  const [, second] = await site.waitForDownloads(2);
  assert.equal(second.name, 'sample.qep');
  assert.deepEqual(differences(sample, second.bytes), [FirstSpeedOffset]);
  assert.equal(second.bytes[FirstSpeedOffset], sample[FirstSpeedOffset] + 3);

  await site.click(...Controls.quit);
  await site.waitForView('open');
  assert.match(await site.consoleText(), /^QEP Editor V0\.3b$/m);
  assert.match(await site.statusText(), /exit status 0\b/);
  assert.equal(site.downloads.length, 2, 'QUIT after SAVE offers nothing more');
  assert.deepEqual(site.problems, []);
});

test('leaving the page asks first while the title shows *, not once saved', async () => {
  const runs = await site.runs();
  await site.page.click('#sample');
  await site.waitForEditor(runs);
  assert.equal(await site.page.title(), 'sample.qep - qepedit');
  await site.click(...Controls.linkUp);
  await site.waitFor(() => document.title === 'sample.qep* - qepedit');

  const asked = new Promise((done) => site.page.once('dialog', async (dialog) => {
    done(dialog.type());
    await dialog.dismiss();  // stay on the page
  }));
  await site.page.evaluate(() => { setTimeout(() => location.reload(), 0); });
  assert.equal(await asked, 'beforeunload');
  await site.passes(5);
  assert.equal(await site.page.evaluate(() => window.qepedit.view), 'editor', 'still editing');

  await site.click(...Controls.save);
  await site.waitFor(() => document.title === 'sample.qep - qepedit');
  let dialogs = 0;
  site.page.on('dialog', (dialog) => { dialogs += 1; dialog.accept(); });
  await site.page.reload();
  await site.waitForView('open');
  assert.equal(dialogs, 0);
});
