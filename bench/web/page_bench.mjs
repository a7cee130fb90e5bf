// The web edition's weight and cost, in the system's Chromium (headless), each figure beside its
// goal:
//   node bench/web/page_bench.mjs [SITE_FOLDER]   (build-web/site unless given)
// - the page's weight: every file the site serves (page, module, WebAssembly with the support
//   files inside, sample set), uncompressed and gzipped;
// - the time from navigation to the editor's first frame when the sample is opened at once
//   (served from this machine);
// - the CPU of all the browser's processes while the sample plays untouched, above the same
//   browser showing an empty page, each over 10 s;
// - the editor's passes in those 10 s of the page's clock;
// - for comparison, the same browser showing a page that does no more than the editor's page
//   must: wake 70 times a second and change a small part of a canvas as often as the sample's
//   pictures change (23.4 times a second), which is the floor for any host of this program.
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

import { launchBrowser, siteFolder } from '../../tests/web/harness.mjs';
import { serveFolder } from '../../scripts/web-server.mjs';

const folder = resolve(process.argv[2] ?? siteFolder);
const Viewport = { width: 1280, height: 960 };
const Measure_ms = 10_000;
const Settle_ms = 2_000;
const FirstFrameRuns = 5;
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

function report(name, value, goal, met) {
  console.log(`${name.padEnd(50)} ${value.padEnd(16)} goal: ${goal}${met === undefined ? '' : met ? '  (met)' : '  (MISSED)'}`);
}

// user + system time of a process and all its descendants, in clock ticks.
function treeTicks(rootPid) {
  const children = new Map();
  const ticks = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue;  // ended meanwhile
    }
    // The command name may hold spaces; the fields after it are plain.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const parent = Number(fields[1]);
    ticks.set(Number(entry), Number(fields[11]) + Number(fields[12]));
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(Number(entry));
  }
  let total = 0;
  const stack = [rootPid];
  while (stack.length > 0) {
    const pid = stack.pop();
    total += ticks.get(pid) ?? 0;
    stack.push(...(children.get(pid) ?? []));
  }
  return total;
}

const TicksPerSecond = 100;  // USER_HZ on Linux

async function cpuShare(browser, during) {
  const pid = browser.process().pid;
  const before = treeTicks(pid);
  const started = Date.now();
  const result = await during();
  const seconds = (Date.now() - started) / 1000;
  return { share: (treeTicks(pid) - before) / TicksPerSecond / seconds, result };
}

// --- weight
let bytes = 0, gzipped = 0;
const files = readdirSync(folder).filter((name) => statSync(join(folder, name)).isFile());
for (const name of files) {
  const content = readFileSync(join(folder, name));
  bytes += content.length;
  gzipped += gzipSync(content, { level: 9 }).length;
}

const server = await serveFolder(folder);
const url = `http://127.0.0.1:${server.address().port}/`;

// --- an empty page
let browser = await launchBrowser();
let page = await browser.newPage();
await page.setViewport(Viewport);
await page.goto('about:blank');
await sleep(Settle_ms);
const empty = await cpuShare(browser, () => sleep(Measure_ms));
await browser.close();

// --- the floor: the wake-ups and the canvas changes alone
const floorPage = `<!doctype html><body style="margin:0;background:#000">
<canvas width="${Viewport.width}" height="${Viewport.height}"></canvas><script>
const context = document.querySelector('canvas').getContext('2d', { alpha: false, desynchronized: true });
const image = new ImageData(160, 240);
let pass = 0;
const start = performance.now();
(function wake() {
  pass += 1;
  if (pass % 3 === 0) context.putImageData(image, (pass * 7) % 800, 100);
  setTimeout(wake, Math.max(0, start + pass * 14.268 - performance.now()));
})();
</script>`;
browser = await launchBrowser();
page = await browser.newPage();
await page.setViewport(Viewport);
await page.setContent(floorPage);
await sleep(Settle_ms);
const floor = await cpuShare(browser, () => sleep(Measure_ms));
await browser.close();

// --- the sample playing
browser = await launchBrowser();
page = await browser.newPage();
await page.setViewport(Viewport);
const firstFrames = [];
for (let run = 0; run < FirstFrameRuns; run++) {
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  await page.waitForSelector('#sample');
  await page.click('#sample');
  await page.waitForFunction(() => window.qepedit.firstFrame_ms !== null, { polling: 5 });
  firstFrames.push(await page.evaluate(() => window.qepedit.firstFrame_ms));
}
await sleep(Settle_ms);
const playing = await cpuShare(browser, () => page.evaluate(async (span_ms) => {
  const start = performance.now();
  const passes = window.qepedit.passes;
  // One timer, then the last milliseconds spun exactly: no wake-ups of the bench's own in the
  // page whose CPU is measured.
  await new Promise((done) => setTimeout(done, span_ms - 3));
  while (performance.now() - start < span_ms) { /* until the span is exact */ }
  return window.qepedit.passes - passes;
}, Measure_ms));
await browser.close();
server.close();

firstFrames.sort((a, b) => a - b);
const median = firstFrames[Math.floor(firstFrames.length / 2)];
const above = (playing.share - empty.share) * 100;
console.log(`qepedit web edition, ${folder}, in ${Viewport.width} x ${Viewport.height}, headless Chromium`);
report('page weight (all files, uncompressed)', `${(bytes / 1024).toFixed(1)} KiB`, 'at most 1024 KiB',
       bytes <= 1024 * 1024);
report('page weight (all files, gzip -9)', `${(gzipped / 1024).toFixed(1)} KiB`, 'none (for reference)');
report(`navigation to first editor frame (median of ${FirstFrameRuns})`, `${median.toFixed(0)} ms`,
       'at most 1000 ms', median <= 1000);
report('browser CPU, empty page', `${(empty.share * 100).toFixed(1)}% of a core`, 'none (the baseline)');
report('browser CPU, sample playing', `${(playing.share * 100).toFixed(1)}% of a core`, 'none (for reference)');
report('browser CPU above the empty page', `${above.toFixed(1)}% of a core`, 'at most 5%', above <= 5);
report('  a page with only the wake-ups and canvas changes', `${((floor.share - empty.share) * 100).toFixed(1)}% of a core`,
       'none (for comparison)');
report('passes in 10 s', `${playing.result}`, '701 +- 1', Math.abs(playing.result - 701) <= 1);
