// The picture on the page is the headless host's picture for the same clicks, pixel for pixel,
// and every display pixel a sharp block of whole canvas pixels.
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

  const result = await site.page.evaluate((expectedBase64) => {
    const expected = Uint8Array.from(atob(expectedBase64), (c) => c.charCodeAt(0));
    const canvas = document.querySelector('#screen canvas');
    const fx = canvas.width / 320, fy = canvas.height / 200;
    const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const wrong = [];
    for (let y = 0; y < canvas.height && wrong.length < 5; y++) {
      for (let x = 0; x < canvas.width && wrong.length < 5; x++) {
        const e = (Math.floor(y / fy) * 320 + Math.floor(x / fx)) * 4, s = (y * canvas.width + x) * 4;
        for (let c = 0; c < 4; c++) {
          if (shown[s + c] !== expected[e + c]) {
            wrong.push({ x: Math.floor(x / fx), y: Math.floor(y / fy),
                         shown: [...shown.subarray(s, s + 4)], expected: [...expected.subarray(e, e + 4)] });
            break;
          }
        }
      }
    }
    return { fx, fy, wrong };
  }, shot.rgba.toString('base64'));

  assert.ok(Number.isInteger(result.fx) && Number.isInteger(result.fy) && result.fx >= 2,
            `whole enlargement factors, ${result.fx} x ${result.fy}`);
  assert.deepEqual(result.wrong, []);
  assert.deepEqual(site.problems, []);
});
