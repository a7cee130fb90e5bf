// A page that the browser stops running (a tab in the background, a frozen page) slows the
// animation down; when it runs again the editor goes on from the present and does not make up
// for the passes it missed.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { Controls, openSite, samplePalettePath, samplePath } from './harness.mjs';

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

let site;
before(async () => { site = await openSite(); });
after(async () => { await site?.close(); });

test('after three seconds frozen, no burst of passes', async () => {
  await site.choose(samplePath, samplePalettePath);
  await site.waitForEditor(0);
  const session = await site.page.createCDPSession();
  await session.send('Page.setWebLifecycleState', { state: 'frozen' });
  await sleep(3000);
  await session.send('Page.setWebLifecycleState', { state: 'active' });
  const resumed = await site.page.evaluate(() => [window.qepedit.passes, performance.now()]);
  await sleep(1000);
  const [passes, now] = await site.page.evaluate(() => [window.qepedit.passes, performance.now()]);
  // At 70 passes a second: a catch-up would add the 210 missed passes on top.
  const allowed = Math.ceil((now - resumed[1]) / 1000 * 70.086) + 10;
  assert.ok(passes - resumed[0] <= allowed, `${passes - resumed[0]} passes in ${now - resumed[1]} ms`);
  assert.ok(passes > resumed[0], 'the editor runs again');

  await site.click(...Controls.quit);
  await site.waitForView('open');
});
