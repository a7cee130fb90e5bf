// axe-core's checks on the page as people meet it: the open view, the running editor, and the
// open view after a run that failed.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { Controls, openSite, samplePalettePath, samplePath, sourceRoot } from './harness.mjs';

const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

let site;
before(async () => {
  // The page's policy admits only its own scripts; the checker comes from outside.
  site = await openSite({ beforeLoad: (page) => page.setBypassCSP(true) });
});
after(async () => { await site?.close(); });

async function violations() {
  if (!await site.page.evaluate(() => 'axe' in window)) await site.page.addScriptTag({ path: axePath });
  return site.page.evaluate(async () => {
    const { violations: found } = await window.axe.run(document);
    return found.map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target).join(', ')}`);
  });
}

test('the open view, the running editor and a failed run\'s report: no violations', async () => {
  assert.deepEqual(await violations(), [], 'the open view');

  await site.choose(samplePath, samplePalettePath);
  await site.waitForEditor(0);
  assert.deepEqual(await violations(), [], 'the editor');
  await site.click(...Controls.quit);
  await site.waitForView('open');

  const runs = await site.runs();
  await site.choose(join(sourceRoot, 'tests/console_phase/fixtures/no_pictures.qep'));
  await site.waitFor((before) => window.qepedit.runs > before && window.qepedit.view === 'open',
                     runs);
  assert.deepEqual(await violations(), [], 'the report of a failed run');
});
