// Ways into the editor besides the chooser and the mouse: files dropped on the page, a finger,
// the keyboard.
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

test('the canvas is named, described and focused; keys act as clicks: Up, Ctrl+S, Escape', async () => {
  const runs = await site.runs();
  await site.choose(samplePath, samplePalettePath);
  await site.waitForEditor(runs);
  const canvas = await site.page.$eval('#screen canvas', (element) => ({
    focused: document.activeElement === element,
    tabIndex: element.tabIndex,
    description: document.getElementById(element.getAttribute('aria-describedby'))?.textContent,
  }));
  assert.equal(canvas.focused, true);
  assert.equal(canvas.tabIndex, 0);
  assert.match(canvas.description, /Up and Down arrows for the speed/);
  const named = await site.page.accessibility.snapshot({ interestingOnly: true });
  const names = [];
  const walk = (node) => { names.push(`${node.role}:${node.name}`); node.children?.forEach(walk); };
  walk(named);
  assert.ok(names.includes('image:QEP editor'), names.join(', '));

  await site.page.keyboard.press('ArrowUp');
  await site.waitFor(() => document.title === 'sample.qep* - qepedit');
  await site.page.keyboard.down('Control');
  await site.page.keyboard.press('s');
  await site.page.keyboard.up('Control');
  const [saved] = await site.waitForDownloads(site.downloads.length + 1).then((all) => all.slice(-1));
  assert.equal(saved.bytes[FirstSpeedOffset], readFileSync(samplePath)[FirstSpeedOffset] + 1);
  await site.waitFor(() => document.title === 'sample.qep - qepedit');
  await site.page.keyboard.press('Escape');
  await site.waitForView('open');
  const announced = await site.page.$eval('#run-end', (element) => element.textContent);
  // The save's note is part of how the run ended.
  assert.equal(announced,
    'The editor has ended. The program ended with exit status 0. Downloaded sample.qep.');
  assert.deepEqual(site.problems, []);
});
