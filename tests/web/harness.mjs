// The web edition in the system's Chromium, driven over DevTools: the built site served over
// HTTP, downloads caught, clicks given in display pixels.
import { execFileSync } from 'node:child_process';
import { accessSync, constants, copyFileSync, mkdtempSync, readFileSync, rmSync,
         writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { delimiter, join, resolve } from 'node:path';
import puppeteer from 'puppeteer-core';

import { serveFolder } from '../../scripts/web-server.mjs';

const here = new URL('.', import.meta.url).pathname;
export const sourceRoot = resolve(here, '../..');
export const siteFolder = resolve(process.env.QEP_WEB_SITE ?? join(sourceRoot, 'build-web/site'));

export function findChromium() {
  if (process.env.QEP_CHROMIUM) return process.env.QEP_CHROMIUM;
  for (const folder of (process.env.PATH ?? '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      try {
        accessSync(join(folder, name), constants.X_OK);
        return join(folder, name);
      } catch { /* not here */ }
    }
  }
  throw new Error('no chromium on PATH (set QEP_CHROMIUM)');
}

export function chromiumArguments() {
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--no-first-run', '--disable-quic'];
  // Chromium refuses to start its sandbox as root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return args;
}

export function launchBrowser(extraArguments = []) {
  return puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    args: [...chromiumArguments(), ...extraArguments],
  });
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
// Generous: a 2-core machine running other tests beside this one.
const WaitLimit_ms = 30_000;

// A browser with the site open and downloads saved; close() ends both and the server.
// `beforeLoad(page)` runs before the page is first opened; `folder`, `under` and `types` say what
// the server serves and how (scripts/web-server.mjs); `address` is the page's, relative to the
// server (`under` unless given); `waitForOpen` false leaves a page that may never start alone.
export async function openSite({ width = 800, height = 600, beforeLoad, folder = siteFolder,
                                 under = '/', types, address = under, waitForOpen = true } = {}) {
  const server = await serveFolder(folder, 0, { under, types });
  const origin = `http://127.0.0.1:${server.address().port}`;
  const url = `${origin}${under}`;
  const browser = await launchBrowser();
  const downloadFolder = mkdtempSync(join(tmpdir(), 'qep-web-downloads-'));
  // Download events come to the browser's own session, not the page's.
  const session = await browser.target().createCDPSession();
  await session.send('Browser.setDownloadBehavior',
                     { behavior: 'allowAndName', downloadPath: downloadFolder, eventsEnabled: true });
  const downloads = [];
  const names = new Map();
  session.on('Browser.downloadWillBegin', (event) => names.set(event.guid, event.suggestedFilename));
  session.on('Browser.downloadProgress', (event) => {
    if (event.state !== 'completed') return;
    downloads.push({ name: names.get(event.guid),
                     bytes: readFileSync(join(downloadFolder, event.guid)) });
  });

  const page = await browser.newPage();
  await page.setViewport({ width, height });
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  await beforeLoad?.(page);
  await page.goto(`${origin}${address}`);
  if (waitForOpen) await page.waitForFunction(() => window.qepedit?.view === 'open');

  const site = {
    page, url, browser, downloads, problems,
    // The server gone, and the browser told it has no network.
    async goOffline() {
      server.closeAllConnections();
      await new Promise((done) => server.close(done));
      await page.setOfflineMode(true);
    },
    async close() {
      await browser.close();
      server.close();
      server.closeAllConnections();
      rmSync(downloadFolder, { recursive: true, force: true });
    },

    // Opens files through the page's first file chooser.
    async choose(...paths) {
      const chooser = await page.$('input[type=file]');
      await chooser.uploadFile(...paths);
    },

    waitFor(predicate, ...args) {
      return page.waitForFunction(predicate, { timeout: WaitLimit_ms, polling: 20 }, ...args);
    },
    waitForView(view) {
      return site.waitFor((wanted) => window.qepedit.view === wanted, view);
    },
    // Waits until the editor has shown its first frame of the run that has just started.
    async waitForEditor(runsBefore) {
      await site.waitFor((runs) => window.qepedit.runs > runs && window.qepedit.view === 'editor'
                                   && window.qepedit.firstFrame_ms !== null, runsBefore);
    },
    runs: () => page.evaluate(() => window.qepedit.runs),
    // Lets `count` more passes of the editor's loop run.
    async passes(count) {
      const start = await page.evaluate(() => window.qepedit.passes);
      await site.waitFor((until) => window.qepedit.passes >= until, start + count);
    },
    async waitForDownloads(count) {
      const until = Date.now() + WaitLimit_ms;
      while (downloads.length < count) {
        if (Date.now() > until) throw new Error(`${downloads.length} of ${count} downloads arrived`);
        await sleep(20);
      }
      return downloads.slice(0, count);
    },

    // Where display pixel (x, y) is on the page, at its centre.
    async pagePoint(x, y) {
      const box = await page.$eval('#screen canvas', (canvas) => {
        const rect = canvas.getBoundingClientRect();
        return { x: rect.x, y: rect.y, width: rect.width, height: rect.height };
      });
      return { x: box.x + (x + 0.5) * box.width / 320, y: box.y + (y + 0.5) * box.height / 200 };
    },
    async click(x, y) {
      const point = await site.pagePoint(x, y);
      await page.mouse.click(point.x, point.y);
    },
    async move(x, y) {
      const point = await site.pagePoint(x, y);
      await page.mouse.move(point.x, point.y);
    },
    async tap(x, y) {
      const point = await site.pagePoint(x, y);
      await page.touchscreen.tap(point.x, point.y);
    },
    // Files dragged from outside the browser and dropped at (x, y) on the page, as the browser
    // itself delivers them.
    async dropFiles(x, y, paths) {
      const session = await page.createCDPSession();
      const data = { items: [], files: paths, dragOperationsMask: 1 };
      await page.mouse.move(x, y);
      for (const type of ['dragEnter', 'dragOver', 'drop'])
        await session.send('Input.dispatchDragEvent', { type, x, y, data });
      await session.detach();
    },
    consoleText: () => page.$eval('#console', (element) => element.textContent),
    statusText: () => page.$eval('#status', (element) => element.textContent),
  };
  return site;
}

// Display positions of the editor's controls (inside each button's face).
export const Controls = {
  quit: [14, 190], previous: [63, 190], next: [113, 190], save: [134, 190],
  speedDown: [274, 72], speedUp: [290, 72], linkDown: [274, 132], linkUp: [290, 132],
};

export const samplePath = join(sourceRoot, 'examples/sample.qep');
export const samplePalettePath = join(sourceRoot, 'examples/sample.col');

// The set as qepedit-headless saves it after the given clicks on the sample (display positions),
// then QUIT.
export function headlessSave(clicks) {
  const headless = process.env.QEP_HEADLESS;
  if (!headless) throw new Error('QEP_HEADLESS names qepedit-headless');
  const folder = mkdtempSync(join(tmpdir(), 'qep-web-save-'));
  try {
    copyFileSync(samplePath, join(folder, 'sample.qep'));
    copyFileSync(samplePalettePath, join(folder, 'sample.col'));
    const lines = [...clicks, Controls.quit].flatMap(([x, y], i) => {
      const at = 100 + 300 * i;
      return [`${at} move ${x} ${y}`, `${at + 50} down`, `${at + 100} up`];
    });
    writeFileSync(join(folder, 'clicks.txt'), `${lines.join('\n')}\n`);
    execFileSync(headless, ['--script', 'clicks.txt', 'sample.qep', 'sample.col'],
                 { cwd: folder, stdio: 'ignore' });
    return readFileSync(join(folder, 'sample.qep'));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}
