// Ways into the editor besides the chooser and the mouse: files dropped on the page, a finger.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';

import { Controls, openSite, samplePalettePath, samplePath } from './harness.mjs';

const FirstSpeedOffset = 11 + 5;

let site;
before(async () => { site = await openSite(); });
after(async () => { await site?.close(); });

test('a set and its palette dropped on the page open in the editor', async () => {
  const runs = await site.runs();
  // Dropped by the browser itself, as from a file manager, onto the page's text.
  await site.dropFiles(400, 40, [samplePalettePath, samplePath]);
  await site.waitForEditor(runs);
  assert.equal(await site.page.title(), 'sample.qep - qepedit');
  await site.click(...Controls.quit);
  await site.waitForView('open');
});

test('taps act as clicks: S Frame +, SAVE, QUIT', async () => {
  const runs = await site.runs();
  await site.choose(samplePath, samplePalettePath);
  await site.waitForEditor(runs);
  for (const control of [Controls.speedUp, Controls.save, Controls.quit]) {
    await site.tap(...control);
  }
  await site.waitForView('open');
  const [saved] = await site.waitForDownloads(1);
  assert.equal(saved.bytes[FirstSpeedOffset], readFileSync(samplePath)[FirstSpeedOffset] + 1);
  assert.deepEqual(site.problems, []);
});
