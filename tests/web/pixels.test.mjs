// The picture on the page is the headless host's picture for the same clicks, pixel for pixel,
// each display pixel a sharp block with its edges blended over at most one canvas pixel.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { Controls, openSite, samplePalettePath, samplePath } from './harness.mjs';
import { readIndexedPng } from './png.mjs';

// A link of 0 makes picture 0 its own chain, so once the chain in progress has ended the stage
// stands still and the two hosts' pictures can be compared whatever their timing.
const clicks = [Controls.linkDown, Controls.speedUp];
const rest = [300, 160];  // on the window's face, where nothing is redrawn under the pointer

function headlessShot() {
  const headless = process.env.QEP_HEADLESS;
  assert.ok(headless, 'QEP_HEADLESS names qepedit-headless');
  const folder = mkdtempSync(join(tmpdir(), 'qep-web-pixels-'));
  try {
    copyFileSync(samplePath, join(folder, 'sample.qep'));
    copyFileSync(samplePalettePath, join(folder, 'sample.col'));
    const lines = [];
    clicks.forEach(([x, y], i) => {
      const at = 100 + 500 * i;
      lines.push(`${at} move ${x} ${y}`, `${at + 50} down`, `${at + 100} up`);
    });
    lines.push(`1500 move ${rest[0]} ${rest[1]}`, `9000 move ${Controls.quit.join(' ')}`,
               '9050 down', '9100 up');
    writeFileSync(join(folder, 'clicks.txt'), `${lines.join('\n')}\n`);
    // Pass 400 comes about six seconds in, long after the last click and the chain's end.
    execFileSync(headless, ['--script', 'clicks.txt', '--shot', '400:shot.png', 'sample.qep',
                            'sample.col'], { cwd: folder, stdio: 'ignore' });
    return readIndexedPng(readFileSync(join(folder, 'shot.png')));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

let site;
before(async () => { site = await openSite({ width: 900, height: 640 }); });
after(async () => { await site?.close(); });

test('the canvas shows the headless shot for the same clicks', async () => {
  const shot = headlessShot();
  assert.equal(shot.width, 320);
  assert.equal(shot.height, 200);

  await site.choose(samplePath, samplePalettePath);
  await site.waitForEditor(0);
  for (const [x, y] of clicks) await site.click(x, y);
  await site.move(...rest);
  await site.passes(6 * 70);

  // Each canvas pixel shows the display pixel under it exactly, or, within one canvas pixel of
  // the edge between display pixels, a blend of the display pixels it lies between.
  const result = await site.page.evaluate((expectedBase64) => {
    const expected = Uint8Array.from(atob(expectedBase64), (c) => c.charCodeAt(0));
    const canvas = document.querySelector('#screen canvas');
    const { width, height } = canvas;
    const shown = canvas.getContext('2d').getImageData(0, 0, width, height).data;
    const spanned = (from, to, size, cells) => [
      Math.floor(Math.max(0, from) * cells / size),
      Math.floor((Math.min(size, to) * cells - 1) / size)];
    const wrong = [];
    for (let v = 0; v < height && wrong.length < 5; v++) {
      const [top, bottom] = spanned(v - 1, v + 2, height, 200);
      for (let u = 0; u < width && wrong.length < 5; u++) {
        const [left, right] = spanned(u - 1, u + 2, width, 320);
        for (let c = 0; c < 3; c++) {
          let low = 255, high = 0;
          for (let y = top; y <= bottom; y++) {
            for (let x = left; x <= right; x++) {
              low = Math.min(low, expected[(y * 320 + x) * 4 + c]);
              high = Math.max(high, expected[(y * 320 + x) * 4 + c]);
            }
          }
          const value = shown[(v * width + u) * 4 + c];
          if (value < low || value > high) {
            wrong.push({ u, v, channel: c, value, low, high });
            break;
          }
        }
      }
    }
    const box = canvas.getBoundingClientRect();
    return { width, height, cssWidth: box.width * devicePixelRatio,
             cssHeight: box.height * devicePixelRatio, wrong };
  }, shot.rgba.toString('base64'));

  assert.ok(result.width >= 640, `the picture enlarged at least twice, ${result.width} wide`);
  assert.deepEqual([result.width, result.height], [result.cssWidth, result.cssHeight],
                   'one canvas pixel per device pixel: the browser scales nothing');
  assert.deepEqual(result.wrong, []);
  assert.deepEqual(site.problems, []);
});
