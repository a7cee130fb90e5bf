// The page around the editor: the open view, one run of the program per set, the console lines
// and the exit status, the download on SAVE.
import createQepEditor from './qepedit.js';

const openView = document.getElementById('open-view');
const screen = document.getElementById('screen');
const canvas = document.getElementById('canvas');
const chooser = document.getElementById('files');
const sampleButton = document.getElementById('sample');
const lastRun = document.getElementById('last-run');
const loading = document.getElementById('loading');

// Compiled once; every run instantiates it anew, so a run starts from a fresh program.
const compiled = (async () => {
  try {
    return await WebAssembly.compileStreaming(fetch('qepedit.wasm'));
  } catch {
    // A host that serves the file under another media type.
    const response = await fetch('qepedit.wasm');
    return WebAssembly.compile(await response.arrayBuffer());
  }
})();

// What the page shows of its runs, read by its tests and its benchmark.
const stats = { runs: 0, passes: 0, firstFrame_ms: null, view: 'open' };
window.qepedit = stats;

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
  screen.hidden = view !== 'editor';
  loading.hidden = view !== 'starting';
}

// The set is the .qep file, else the only or first file; the palette is the first other file.
function pickFiles(files) {
  const isSet = (file) => /\.qep$/i.test(file.name);
  const set = files.find(isSet) ?? files[0];
  const palette = files.find((file) => file !== set);
  return { set, palette };
}

function offerDownload(name, bytes) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}

function showEnd(lines, status, failure) {
  const text = document.getElementById('console');
  text.textContent = lines.join('\n');
  document.getElementById('status').textContent =
    failure ?? `The program ended with exit status ${status}.`;
  const failed = failure !== undefined || status !== 0;
  document.getElementById('last-run-title').textContent =
    failed ? 'The editor stopped' : 'The editor has ended';
  lastRun.classList.toggle('failed', failed);
  lastRun.hidden = false;
  // Announced: how it ended, and for a failure the program's last line.
  const said = [document.getElementById('last-run-title').textContent + '.'];
  if (failed && lines.length > 0) said.push(lines.at(-1));
  said.push(document.getElementById('status').textContent);
  document.getElementById('run-end').textContent = said.join(' ');
}

// Runs the program on files: [{ name, bytes }].
async function run(files) {
  if (running || files.length === 0) return;
  running = true;
  setView('starting');
  const { set, palette } = pickFiles(files);
  const lines = [];
  let module = null;
  let savedVersion = null;
  let ended = false;

  // The set's file changes only when SAVE replaces it; each new version is offered at once.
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
    offerDownload(set.name, module.FS.readFile(set.name));
  };
  const end = (status, failure) => {
    if (ended) return;
    ended = true;
    if (module) {
      watchSet();
      if (module.qepDetach) module.qepDetach();
    }
    running = false;
    unsaved = false;
    document.title = 'qepedit';
    setView('open');
    showEnd(lines, status, failure);
  };

  try {
    const wasm = await compiled;
    module = await createQepEditor({
      canvas,
      qepScreen: screen,
      qepPage: {
        showScreen: () => {
          setView('editor');
          canvas.focus();  // its keys work at once
        },
        hideScreen: () => setView('text'),  // the banner comes, then the end
        frameShown: () => { stats.firstFrame_ms ??= performance.now(); },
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
    module.FS.writeFile(set.name, set.bytes);
    if (palette) module.FS.writeFile(palette.name, palette.bytes);
    savedVersion = versionOf();
    stats.runs += 1;
    module.callMain(palette ? [set.name, palette.name] : [set.name]);
  } catch (error) {
    // The exit of a program that ends before its first wait arrives here as well as at onExit.
    if (!ended) end(null, `The editor could not start: ${error}`);
  }
}

async function readFiles(fileList) {
  return Promise.all([...fileList].map(async (file) => ({
    name: file.name, bytes: new Uint8Array(await file.arrayBuffer()),
  })));
}

chooser.addEventListener('change', async () => {
  const files = await readFiles(chooser.files);
  chooser.value = '';  // choosing the same file again is a new choice
  run(files);
});

sampleButton.addEventListener('click', async () => {
  const fetchFile = async (name) => {
    const response = await fetch(name);
    if (!response.ok) throw new Error(`${name}: ${response.status}`);
    return { name, bytes: new Uint8Array(await response.arrayBuffer()) };
  };
  run(await Promise.all([fetchFile('sample.qep'), fetchFile('sample.col')]));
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
  run(await readFiles(event.dataTransfer.files));
});

window.addEventListener('beforeunload', (event) => {
  if (!unsaved) return;
  event.preventDefault();
  event.returnValue = '';
});

setView('open');
