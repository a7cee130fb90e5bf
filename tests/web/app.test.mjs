// The site as an app, served from a sub-path: installable, and after one visit the page, the
// sample and the editor work with the network gone.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { Controls, headlessSave, openSite } from './harness.mjs';

let site;
before(async () => { site = await openSite({ under: '/apps/qepedit/' }); });
after(async () => { await site?.close(); });

test('the manifest makes the page installable as an app of its own sub-path', async () => {
  const session = await site.page.createCDPSession();
  const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors, []);
  const { url, errors, manifest } = await session.send('Page.getAppManifest');
  assert.equal(url, `${site.url}manifest.webmanifest`);
  assert.deepEqual(errors, []);
  assert.equal(manifest.display, 'kStandalone');
  // Two copies of the site on one host are two apps.
  assert.deepEqual([manifest.id, manifest.startUrl, manifest.scope], [site.url, site.url, site.url]);
  await session.detach();
});

test('after one visit: the page, the sample, SAVE and QUIT without the network', async () => {
  // The service worker is active once it has the whole site in its cache.
  await site.page.evaluate(() => navigator.serviceWorker.ready.then(() => {}));
  await site.goOffline();
  await site.page.reload();
  await site.waitForView('open');
  assert.equal(await site.page.$eval('#needs', (line) => line.hidden), true);

  await site.page.click('#sample');
  await site.waitForEditor(0);
  await site.click(...Controls.speedUp);
  await site.click(...Controls.save);
  const [saved] = await site.waitForDownloads(1);
  assert.deepEqual(saved.bytes, headlessSave([Controls.speedUp, Controls.save]));
  await site.click(...Controls.quit);
  await site.waitForView('open');
  assert.match(await site.statusText(), /exit status 0\./);
  // The offline browser's own failures (its updates of the service worker) are not the page's.
  assert.deepEqual(site.problems.filter((line) => !/ERR_INTERNET_DISCONNECTED/.test(line)), []);
});
