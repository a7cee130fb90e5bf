// The page around the editor: the open view, one run of the program per set, the console lines
// and the exit status, SAVE written back to the user's file or offered as a download, and every
// failure of the page itself said in plain words.
import { saveSet } from './saving.js';
import { emptyFile, makeRoomForSaves, openSaved, putFile } from './set_file.js';

const openView = document.getElementById('open-view');
const editor = document.getElementById('editor');
const screen = document.getElementById('screen');
const canvas = document.getElementById('canvas');
const chooser = document.getElementById('files');
const sampleButton = document.getElementById('sample');
const fullscreenButton = document.getElementById('fullscreen');
const lastRun = document.getElementById('last-run');
const loading = document.getElementById('loading');
const problem = document.getElementById('problem');
const notice = document.getElementById('notice');

document.getElementById('needs').hidden = true;

// What the page shows of its runs, read by its tests and its benchmark.
const stats = { runs: 0, passes: 0, firstFrame_ms: null, view: 'open', saves: [] };
window.qepedit = stats;

function showProblem(text) {
  problem.textContent = text;
  problem.hidden = false;
}

// A style sheet served under another media type, or not at all, is dropped by the browser.
if (getComputedStyle(document.documentElement).getPropertyValue('--qep-style').trim() !== 'loaded') {
  showProblem('The page\'s style sheet (page.css) did not load, so the page looks bare. Reload; '
              + 'if that does not help, the site is incomplete or its host serves page.css '
              + 'under the wrong type.');
}

// The module and its WebAssembly, fetched and compiled once; every run instantiates them anew,
// so a run starts from a fresh program.
const editorCode = (async () => {
  const [{ default: create }, wasm] = await Promise.all([
    import('./qepedit.js').catch((error) => {
      throw new Error(`the editor's module (qepedit.js) did not load (${error.message})`);
    }),
    compileWasm(),
  ]);
  return { create, wasm };
})();
editorCode.catch((error) => showProblem(`The editor cannot start: ${error.message}. Reload the `
                                        + 'page; if that does not help, the site is incomplete.'));

async function compileWasm() {
  const failure = (why) => new Error(`the editor's program (qepedit.wasm) did not load (${why})`);
  let response;
  try {
    response = await fetch('qepedit.wasm');
  } catch {
    throw failure('the network is off or the host cannot be reached');
  }
  if (!response.ok) throw failure(`${response.status} ${response.statusText}`.trim());
  try {
    return await WebAssembly.compileStreaming(response.clone());
  } catch {
    // A host that serves the file under another media type.
    return WebAssembly.compile(await response.arrayBuffer());
  }
}

if ('serviceWorker' in navigator) {
  navigator.serviceWorker.register('service-worker.js').catch((error) => {
    // The page works as before; only its use without the network is lost.
    console.warn(`qepedit: no offline use (${error.message})`);
  });
}

let running = false;
let unsaved = false;
// SAVE follows a click at once; the set's file is watched only for a while after each press and
// release rather than at every pass.
const WatchAfterClick_ms = 2000;
let lastClick_ms = -Infinity;
for (const type of ['pointerdown', 'pointerup']) {
  screen.addEventListener(type, () => { lastClick_ms = performance.now(); });
}

function setView(view) {
  stats.view = view;
  document.body.dataset.view = view;
  openView.hidden = view === 'editor';
  editor.hidden = view !== 'editor';
  loading.hidden = view !== 'starting';
}

let noticeTimer = null;
function showNotice(text) {
  notice.textContent = text;
  notice.hidden = false;
  clearTimeout(noticeTimer);
  noticeTimer = setTimeout(() => { notice.hidden = true; }, 4000);
}

// The set is the .qep file, else the only or first file; the palette is the first other file.
// Two sets at once leave the palette in doubt: nothing opens.
function pickFiles(files) {
  const isSet = (file) => /\.qep$/i.test(file.name);
  const sets = files.filter(isSet);
  if (sets.length > 1) {
    showProblem(`${sets.length} sets were chosen together (${sets.map((set) => set.name).join(', ')}). `
                + 'Choose one .qep file, with its palette if it has one.');
    return null;
  }
  const set = sets[0] ?? files[0];
  const palette = files.find((file) => file !== set);
  return { set, palette };
}

// The meaning of the program's last line, from the table the window's message box shows too.
function meaningOf(module, lines, status) {
  if (!module || status === null) return '';
  const last = lines.findLast((line) => line.trim() !== '') ?? '';
  try {
    return module.ccall('qep_web_plain_words', 'string', ['string', 'number'], [last, status]);
  } catch {
    return '';
  }
}

function showEnd(lines, status, failure, meaning, notes) {
  document.getElementById('console').textContent = lines.join('\n');
  const meaningLine = document.getElementById('meaning');
  meaningLine.textContent = meaning;
  meaningLine.hidden = meaning === '';
  document.getElementById('status').textContent =
    [failure ?? `The program ended with exit status ${status}.`, ...notes].join(' ');
  const failed = failure !== undefined || status !== 0;
  document.getElementById('last-run-title').textContent =
    failed ? 'The editor stopped' : 'The editor has ended';
  lastRun.classList.toggle('failed', failed);
  lastRun.hidden = false;
}

// Runs the program on files: [{ name, bytes, handle }]; a handle is where SAVE writes back.
async function run(files) {
  if (running || files.length === 0) return;
  const picked = pickFiles(files);
  if (!picked) return;
  const { set, palette } = picked;
  running = true;
  problem.hidden = true;
  setView('starting');
  const lines = [];
  const notes = [];
  let module = null;
  let savedVersion = null;
  let ended = false;
  let shown = false;
  let target = set.handle?.createWritable ? set.handle : null;

  // The set's file changes only when SAVE replaces it; each new version goes out at once.
  const versionOf = () => {
    try {
      const info = module.FS.stat(set.name);
      return `${info.ino}:${info.mtime.getTime()}:${info.size}`;
    } catch {
      return savedVersion;
    }
  };
  const watchSet = () => {
    const version = versionOf();
    if (version === savedVersion) return;
    savedVersion = version;
    const saved = openSaved(module.FS, set.name);
    saveSet(set.name, saved, target).then((outcome) => {
      releaseSet(saved.node);
      stats.saves.push(outcome);
      if (outcome.refused) target = null;  // asked once: later SAVEs download
      notes.splice(0, notes.length, outcome.message);
      if (running) showNotice(outcome.message);
      else document.getElementById('status').append(` ${outcome.message}`);
    });
  };
  // Emptying the file is no change of the user's: the version seen is the emptied one.
  const releaseSet = (node) => {
    if (emptyFile(module.FS, set.name, node)) savedVersion = versionOf();
  };
  const end = (status, failure) => {
    if (ended) return;
    ended = true;
    if (module) {
      watchSet();
      if (module.qepDetach) module.qepDetach();
    }
    leaveFullscreen();
    running = false;
    unsaved = false;
    document.title = 'qepedit';
    setView('open');
    showEnd(lines, status, failure, meaningOf(module, lines, status ?? null), notes);
  };

  try {
    const { create, wasm } = await editorCode;
    module = await create({
      canvas,
      qepScreen: screen,
      qepPage: {
        showScreen: () => setView('editor'),
        hideScreen: () => setView('text'),  // the banner comes, then the end
        frameShown: () => {
          stats.firstFrame_ms ??= performance.now();
          if (shown) return;
          shown = true;
          releaseSet();  // the editor has read it
        },
        retrace: () => {
          stats.passes += 1;
          if (performance.now() - lastClick_ms < WatchAfterClick_ms) watchSet();
        },
        titleChanged: (bytes) => {
          // The set's name as the page passed it (UTF-8), then " " or "*".
          const title = new TextDecoder().decode(bytes);
          unsaved = title.endsWith('*');
          document.title = `${title.trimEnd()} - qepedit`;
        },
      },
      print: (line) => lines.push(line),
      printErr: (line) => lines.push(line),
      stdin: () => null,
      onExit: (status) => end(status),
      onAbort: (what) => end(null, `The editor failed: ${what}`),
      instantiateWasm(imports, done) {
        WebAssembly.instantiate(wasm, imports).then((instance) => done(instance, wasm));
        return {};
      },
    });
    makeRoomForSaves(module.FS, set.bytes.length);
    putFile(module.FS, set.name, set.bytes);
    if (palette) putFile(module.FS, palette.name, palette.bytes);
    // The file system has them now; the page keeps no copy of its own.
    delete set.bytes;
    if (palette) delete palette.bytes;
    savedVersion = versionOf();
    stats.runs += 1;
    module.callMain(palette ? [set.name, palette.name] : [set.name]);
  } catch (error) {
    // The exit of a program that ends before its first wait arrives here as well as at onExit.
    if (!ended) end(null, `The editor could not start: ${error.message ?? error}`);
  }
}

const readFile = async (file, handle) =>
  ({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()), handle });
const readFiles = (fileList) => Promise.all([...fileList].map((file) => readFile(file)));
const readHandles = (handles) => Promise.all(handles
  .filter((handle) => handle.kind === 'file')
  .map(async (handle) => readFile(await handle.getFile(), handle)));

function openFailed(error) {
  showProblem(`The files could not be read: ${error.message}. Choose them again.`);
}

chooser.addEventListener('change', async () => {
  const files = await readFiles(chooser.files).catch(openFailed);
  chooser.value = '';  // choosing the same file again is a new choice
  if (files) run(files);
});

// Where the browser can write back to a file, the chooser opens it so.
chooser.addEventListener('click', async (event) => {
  if (!window.showOpenFilePicker) return;
  event.preventDefault();
  let handles;
  try {
    handles = await window.showOpenFilePicker({ multiple: true, id: 'sets' });
  } catch (error) {
    if (error.name !== 'AbortError') openFailed(error);
    return;
  }
  const files = await readHandles(handles).catch(openFailed);
  if (files) run(files);
});

// Files the system hands over: an installed app chosen to open a .qep file.
if ('launchQueue' in window) {
  window.launchQueue.setConsumer(async (launch) => {
    if (launch.files.length === 0) return;
    const files = await readHandles([...launch.files]).catch(openFailed);
    if (files) run(files);
  });
}

sampleButton.addEventListener('click', async () => {
  const fetchFile = async (name) => {
    let response;
    try {
      response = await fetch(name);
    } catch {
      throw new Error(`${name} could not be fetched: the network is off or the host cannot be `
                      + 'reached');
    }
    if (!response.ok) {
      throw new Error(`the host has no ${name} (${response.status} ${response.statusText})`.trim());
    }
    return { name, bytes: new Uint8Array(await response.arrayBuffer()) };
  };
  let files;
  try {
    files = await Promise.all([fetchFile('sample.qep'), fetchFile('sample.col')]);
  } catch (error) {
    showProblem(`The sample cannot be opened: ${error.message}. Open a set of your own, or try `
                + 'again later.');
    return;
  }
  run(files);
});

// Files dropped anywhere on the open view.
document.addEventListener('dragover', (event) => {
  if (running) return;
  event.preventDefault();
  document.body.classList.add('dropping');
});
document.addEventListener('dragleave', (event) => {
  if (event.relatedTarget === null) document.body.classList.remove('dropping');
});
document.addEventListener('drop', async (event) => {
  event.preventDefault();
  document.body.classList.remove('dropping');
  if (running || !event.dataTransfer) return;
  // Handles, where there are any, must be asked for before the event is over.
  const items = [...event.dataTransfer.items].filter((item) => item.kind === 'file');
  const handles = items.every((item) => item.getAsFileSystemHandle)
    ? items.map((item) => item.getAsFileSystemHandle()) : null;
  const fileList = [...event.dataTransfer.files];
  const files = await (handles
    ? Promise.all(handles).then((found) => readHandles(found.filter(Boolean)))
    : readFiles(fileList)).catch(openFailed);
  if (files) run(files);
});

// Full screen, turned sideways where the browser allows it: the picture as large as the screen.
const fullscreenElement = document.documentElement;
if (fullscreenElement.requestFullscreen) {
  fullscreenButton.hidden = false;
  fullscreenButton.addEventListener('click', async () => {
    if (document.fullscreenElement) {
      leaveFullscreen();
      return;
    }
    try {
      await fullscreenElement.requestFullscreen({ navigationUI: 'hide' });
      await window.screen.orientation?.lock?.('landscape');
    } catch {
      // Full screen without turning: a desktop, or a browser that keeps the orientation.
    }
  });
  document.addEventListener('fullscreenchange', () => {
    const on = document.fullscreenElement !== null;
    fullscreenButton.setAttribute('aria-pressed', String(on));
    fullscreenButton.textContent = on ? 'Leave full screen' : 'Full screen';
  });
}

function leaveFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
}

window.addEventListener('beforeunload', (event) => {
  if (!unsaved) return;
  event.preventDefault();
  event.returnValue = '';
});

setView('open');
