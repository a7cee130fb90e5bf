// The web edition's weight and cost, in the system's Chromium (headless), each figure beside its
// goal:
//   node bench/web/page_bench.mjs [SITE_FOLDER]   (build-web/site unless given)
// - the page's weight: every file the site serves (page, module, WebAssembly with the support
//   files inside, sample set, manifest, icons, service worker), uncompressed and gzipped;
// - the time from navigation to the editor's first frame when the sample is opened at once
//   (served from this machine);
// - the CPU of all the browser's processes while the sample plays untouched, beside the same
//   browser showing a page that does no more than the editor's page must: wake 70 times a second
//   and change a small part of a canvas as often as the sample's pictures change (23.4 times a
//   second), the floor for any host of this program. Both, and an empty page, are measured at the
//   same time over the same 10 s, each in a browser of its own, so that the load of a shared
//   machine weighs on all of them alike;
// - the editor's passes in those 10 s of the page's clock;
// - a set of about 52 MB: the renderer's peak memory above the open view while it is opened,
//   played and saved, and the longest task of the page's main thread from SAVE to the download;
// - Lighthouse's scores for the page, with its mobile and its desktop settings.
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

import { Controls, launchBrowser, openSite, siteFolder } from '../../tests/web/harness.mjs';
import { Categories, lighthouseScores } from '../../tests/web/lighthouse.mjs';
import { serveFolder } from '../../scripts/web-server.mjs';

const folder = resolve(process.argv[2] ?? siteFolder);
const Viewport = { width: 1280, height: 960 };
const Measure_ms = 10_000;
const Settle_ms = 2_000;
const FirstFrameRuns = 5;
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

function report(name, value, goal, met) {
  console.log(`${name.padEnd(58)} ${value.padEnd(16)} goal: ${goal}${met === undefined ? '' : met ? '  (met)' : '  (MISSED)'}`);
}

// The processes on the machine: parent and CPU ticks (user + system) of each.
function processTable() {
  const table = new Map();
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
    table.set(Number(entry), { parent: Number(fields[1]),
                               ticks: Number(fields[11]) + Number(fields[12]) });
  }
  return table;
}

// A process and all its descendants.
function processTree(rootPid, table = processTable()) {
  const children = new Map();
  for (const [pid, { parent }] of table) {
    if (!children.has(parent)) children.set(parent, []);
    children.get(parent).push(pid);
  }
  const tree = [];
  const stack = [rootPid];
  while (stack.length > 0) {
    const pid = stack.pop();
    tree.push(pid);
    stack.push(...(children.get(pid) ?? []));
  }
  return tree;
}

// user + system time of a process and all its descendants, in clock ticks.
function treeTicks(rootPid) {
  const table = processTable();
  return processTree(rootPid, table).reduce((sum, pid) => sum + (table.get(pid)?.ticks ?? 0), 0);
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

// --- the first frame
let browser = await launchBrowser();
let page = await browser.newPage();
await page.setViewport(Viewport);
const firstFrames = [];
for (let run = 0; run < FirstFrameRuns; run++) {
  await page.goto(url, { waitUntil: 'domcontentloaded' });
  await page.waitForSelector('#sample');
  await page.click('#sample');
  await page.waitForFunction(() => window.qepedit.firstFrame_ms !== null, { polling: 5 });
  firstFrames.push(await page.evaluate(() => window.qepedit.firstFrame_ms));
}
await browser.close();

// --- CPU: an empty page, the floor and the sample playing, side by side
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
async function browserShowing(show) {
  const shown = await launchBrowser();
  const tab = await shown.newPage();
  await tab.setViewport(Viewport);
  await show(tab);
  return { browser: shown, page: tab };
}
const sides = await Promise.all([
  browserShowing((tab) => tab.goto('about:blank')),
  browserShowing((tab) => tab.setContent(floorPage)),
  browserShowing(async (tab) => {
    await tab.goto(url);
    await tab.waitForSelector('#sample');
    await tab.click('#sample');
    await tab.waitForFunction(() => window.qepedit.firstFrame_ms !== null, { polling: 5 });
  }),
]);
await sleep(Settle_ms);
const [empty, floor, playing] = await Promise.all([
  cpuShare(sides[0].browser, () => sleep(Measure_ms)),
  cpuShare(sides[1].browser, () => sleep(Measure_ms)),
  cpuShare(sides[2].browser, () => sides[2].page.evaluate(async (span_ms) => {
    const start = performance.now();
    const passes = window.qepedit.passes;
    // One timer, then the last milliseconds spun exactly: no wake-ups of the bench's own in the
    // page whose CPU is measured.
    await new Promise((done) => setTimeout(done, span_ms - 3));
    while (performance.now() - start < span_ms) { /* until the span is exact */ }
    return window.qepedit.passes - passes;
  }, Measure_ms)),
]);
for (const side of sides) await side.browser.close();
const lighthouse = await lighthouseScores(url);
server.close();

// --- a large set: memory and the longest task of a SAVE
// 812 pictures of 320 x 200 (the most a picture holds), chained in runs of up to 255.
function largeSet(pictures = 812) {
  const record = 7 + 320 * 200;
  const set = Buffer.alloc(11 + pictures * record);
  set.write('QEPv4', 0, 'latin1');
  set.writeUInt16LE(pictures, 5);
  for (let p = 0; p < pictures; p++) {
    const at = 11 + p * record;
    set.writeUInt16LE(320, at);
    set.writeUInt16LE(200, at + 2);
    set[at + 4] = p % 255 === 254 ? 0 : (p % 255) + 1;
    set[at + 5] = 3;
    for (let i = 0; i < 320 * 200; i++) set[at + 7 + i] = (i * 13 + p) & 255;
  }
  return set;
}
const rendererOf = (pid) => processTree(pid).filter((child) => {
  try {
    return readFileSync(`/proc/${child}/cmdline`, 'utf8').includes('--type=renderer');
  } catch {
    return false;
  }
});
const statusMiB = (pid, field) =>
  Number(readFileSync(`/proc/${pid}/status`, 'utf8').match(new RegExp(`${field}:\\s+(\\d+)`))[1]) / 1024;

const largeFolder = mkdtempSync(join(tmpdir(), 'qep-page-bench-'));
const largePath = join(largeFolder, 'large.qep');
const largeBytes = largeSet();
writeFileSync(largePath, largeBytes);
const site = await openSite({ folder, ...Viewport });
const renderers = rendererOf(site.browser.process().pid);
const openView = new Map(renderers.map((pid) => [pid, statusMiB(pid, 'VmRSS')]));
// Each renderer's peak from here on.
for (const pid of renderers) writeFileSync(`/proc/${pid}/clear_refs`, '5');
await site.choose(largePath);
await site.waitForEditor(0);
await site.passes(70);
await site.page.evaluate(() => {
  window.longestTask_ms = 0;
  new PerformanceObserver((list) => {
    for (const task of list.getEntries())
      window.longestTask_ms = Math.max(window.longestTask_ms, task.duration);
  }).observe({ type: 'longtask' });
});
await site.click(...Controls.speedUp);
await site.passes(10);
await site.page.evaluate(() => { window.longestTask_ms = 0; });
await site.click(...Controls.save);
await site.waitForDownloads(1);
await site.passes(10);
const saveTask_ms = await site.page.evaluate(() => window.longestTask_ms);
const aboveOpen_MiB = Math.max(...renderers.map((pid) => statusMiB(pid, 'VmHWM') - openView.get(pid)));
await site.close();
rmSync(largeFolder, { recursive: true, force: true });

firstFrames.sort((a, b) => a - b);
const median = firstFrames[Math.floor(firstFrames.length / 2)];
const ratio = playing.share / floor.share;
const largeMiB = largeBytes.length / 2 ** 20;
console.log(`qepedit web edition, ${folder}, in ${Viewport.width} x ${Viewport.height}, headless Chromium`);
report('page weight (all files, uncompressed)', `${(bytes / 1024).toFixed(1)} KiB`, 'at most 1024 KiB',
       bytes <= 1024 * 1024);
report('page weight (all files, gzip -9)', `${(gzipped / 1024).toFixed(1)} KiB`, 'none (for reference)');
report(`navigation to first editor frame (median of ${FirstFrameRuns})`, `${median.toFixed(0)} ms`,
       'at most 1000 ms', median <= 1000);
report('browser CPU, empty page', `${(empty.share * 100).toFixed(1)}% of a core`, 'none (the baseline)');
report('browser CPU, the floor: wake-ups and canvas changes alone', `${(floor.share * 100).toFixed(1)}% of a core`,
       'none (the comparison)');
report('browser CPU, sample playing', `${(playing.share * 100).toFixed(1)}% of a core`, 'none (for reference)');
report('  sample playing / the floor, side by side', `${ratio.toFixed(2)}x`, 'at most 1.2x', ratio <= 1.2);
report('passes in 10 s', `${playing.result}`, '701 +- 1', Math.abs(playing.result - 701) <= 1);
report(`renderer peak above the open view, ${largeMiB.toFixed(1)}-MiB set`,
       `${aboveOpen_MiB.toFixed(0)} MiB (${(aboveOpen_MiB / largeMiB).toFixed(1)}x)`, 'at most 3x the set',
       aboveOpen_MiB <= 3 * largeMiB);
// The browser reports tasks of 50 ms and more.
report('longest main-thread task from SAVE to the download',
       saveTask_ms === 0 ? 'under 50 ms' : `${saveTask_ms.toFixed(0)} ms`,
       'at most 100 ms', saveTask_ms <= 100);
for (const [form, { scores, shortfalls }] of Object.entries(lighthouse)) {
  const all = Categories.map((id) => scores[id]);
  report(`Lighthouse, ${form}: ${Categories.join(', ')}`, all.join(' / '), '100 each',
         all.every((score) => score === 100));
  if (shortfalls.length > 0) console.log(`  short of full marks: ${shortfalls.join(', ')}`);
}
