// The web edition in Debian's Firefox ESR, driven over WebDriver BiDi: the sample plays, SAVE
// downloads (Firefox cannot write back to a file), QUIT returns to the open view.
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import puppeteer from 'puppeteer-core';

import { serveFolder } from '../../scripts/web-server.mjs';
import { Controls, headlessSave, siteFolder } from './harness.mjs';

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const WaitLimit_ms = 30_000;

let server, browser, page, downloadFolder;
const problems = [];
before(async () => {
  server = await serveFolder(siteFolder);
  downloadFolder = mkdtempSync(join(tmpdir(), 'qep-web-firefox-'));
  browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.QEP_FIREFOX ?? '/usr/bin/firefox-esr',
    headless: true,
    extraPrefsFirefox: {
      'browser.download.dir': downloadFolder,
      'browser.download.folderList': 2,
      'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
    },
  });
  page = await browser.newPage();
  await page.setViewport({ width: 800, height: 600 });
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
});
after(async () => {
  await browser?.close();
  server?.close();
  if (downloadFolder) rmSync(downloadFolder, { recursive: true, force: true });
});

const waitFor = (predicate, ...args) =>
  page.waitForFunction(predicate, { timeout: WaitLimit_ms, polling: 20 }, ...args);

async function click([x, y]) {
  const box = await page.$eval('#screen canvas', (canvas) => canvas.getBoundingClientRect().toJSON());
  await page.mouse.click(box.x + (x + 0.5) * box.width / 320, box.y + (y + 0.5) * box.height / 200);
}

// The file downloaded as `name`, once it has `length` bytes.
async function downloaded(name, length) {
  const path = join(downloadFolder, name);
  for (const until = Date.now() + WaitLimit_ms; Date.now() < until; await sleep(50)) {
    // Firefox makes the file empty at once, writes beside it, and renames the copy over it.
    if (existsSync(path) && !existsSync(`${path}.part`) && statSync(path).size === length)
      return readFileSync(path);
  }
  throw new Error(`no ${name} of ${length} bytes downloaded`);
}

test('Firefox: the sample plays, SAVE downloads the headless editor\'s bytes, QUIT returns',
     async () => {
  await waitFor(() => window.qepedit?.view === 'open');
  await page.click('#sample');
  await waitFor(() => window.qepedit.view === 'editor' && window.qepedit.firstFrame_ms !== null);
  // Plays: its pace is the page benchmark's to measure.
  const passes = await page.evaluate(() => window.qepedit.passes);
  await waitFor((until) => window.qepedit.passes >= until, passes + 35);

  const clicks = [Controls.speedUp, Controls.save];
  for (const control of clicks) await click(control);
  const expected = headlessSave(clicks);
  assert.deepEqual(await downloaded('sample.qep', expected.length), expected);
  await click(Controls.quit);
  await waitFor(() => window.qepedit.view === 'open');
  assert.equal(await page.$eval('#status', (line) => line.textContent),
               'The program ended with exit status 0. Downloaded sample.qep.');
  assert.deepEqual(problems, []);
});
