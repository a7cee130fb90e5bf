// The editor on a phone: one finger is the mouse (taps, holds), two fingers are the browser's own
// zoom and pan and click nothing, and the picture and the page fit the screen either way up.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { Controls, openSite, samplePalettePath, samplePath, sourceRoot } from './harness.mjs';

const Upright = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
const Sideways = { ...Upright, width: 844, height: 390, isLandscape: true };
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

let site, session;
before(async () => {
  site = await openSite({ beforeLoad: (page) => page.setViewport(Upright) });
  session = await site.page.createCDPSession();
});
after(async () => { await site?.close(); });

const title = () => site.page.title();
const passes = () => site.page.evaluate(() => window.qepedit.passes);
const touch = (type, touchPoints) =>
  session.send('Input.dispatchTouchEvent', { type, touchPoints });

async function openSample() {
  const runs = await site.runs();
  await site.choose(samplePath, samplePalettePath);
  await site.waitForEditor(runs);
}

test('upright: one finger taps and holds as the mouse, two fingers zoom and click nothing',
     async () => {
  await openSample();
  const box = await site.page.$eval('#screen canvas', (canvas) => canvas.getBoundingClientRect().toJSON());
  assert.equal(box.width, Upright.width, 'the picture as wide as the screen');

  await site.tap(...Controls.speedUp);
  await site.waitFor(() => document.title === 'sample.qep* - qepedit');
  await site.tap(...Controls.save);
  await site.waitFor(() => document.title === 'sample.qep - qepedit');

  // A finger held on a control holds the button: the editor waits for it to be let go.
  const { x, y } = await site.pagePoint(...Controls.speedUp);
  await touch('touchStart', [{ x, y, id: 1 }]);
  await sleep(400);
  const held = await passes();
  await sleep(300);
  assert.equal(await passes(), held, 'nothing runs while the finger holds the button');
  await touch('touchEnd', []);
  await site.passes(5);
  assert.equal(await title(), 'sample.qep* - qepedit', 'the hold was one click');
  await site.tap(...Controls.save);
  await site.waitFor(() => document.title === 'sample.qep - qepedit');

  // Two fingers spread over S Frame +: the page zooms in, the speed stays.
  const fingers = (apart) => [{ x: x - apart, y, id: 1 }, { x: x + apart, y: y + 20, id: 2 }];
  await touch('touchStart', fingers(20));
  for (let apart = 24; apart <= 140; apart += 4) {
    await touch('touchMove', fingers(apart));
    await sleep(16);
  }
  await touch('touchEnd', []);
  await site.passes(20);
  assert.ok(await site.page.evaluate(() => visualViewport.scale) > 2, 'zoomed in');
  assert.equal(await title(), 'sample.qep - qepedit', 'no click');
  await site.page.evaluate(() => window.qepedit.view).then((view) => assert.equal(view, 'editor'));
});

test('sideways in full screen: the picture takes the screen\'s whole height', async () => {
  await site.page.setViewport(Sideways);
  await site.page.click('#fullscreen');
  await site.waitFor(() => document.fullscreenElement !== null);
  assert.equal(await site.page.$eval('#fullscreen', (button) => button.getAttribute('aria-pressed')),
               'true');
  await site.waitFor((height) => document.querySelector('#screen canvas')
    .getBoundingClientRect().height === height, Sideways.height);
  const box = await site.page.$eval('#screen canvas', (canvas) => canvas.getBoundingClientRect().toJSON());
  assert.equal(box.width, Sideways.height * 4 / 3);
  const bar = await site.page.$eval('#bar', (element) => element.getBoundingClientRect().toJSON());
  assert.ok(bar.left >= box.right, 'the bar beside the picture, not over it');

  await site.click(...Controls.quit);
  await site.waitForView('open');
  assert.equal(await site.page.evaluate(() => document.fullscreenElement), null,
               'the end leaves full screen');
});

test('upright: the open view and its messages fit the screen\'s width', async () => {
  await site.page.setViewport(Upright);
  const runs = await site.runs();
  await site.choose(join(sourceRoot, 'tests/console_phase/fixtures/no_pictures.qep'));
  await site.waitFor((before) => window.qepedit.runs > before && window.qepedit.view === 'open', runs);
  await site.choose(samplePath, join(sourceRoot, 'examples/sample.qep'));  // two sets: a problem
  await site.waitFor(() => !document.getElementById('problem').hidden);
  assert.equal(await site.page.evaluate(() => document.documentElement.scrollWidth), Upright.width);
  assert.deepEqual(site.problems, []);
});
