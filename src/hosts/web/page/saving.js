// Where a saved set goes: back into the file it came from, where the browser gave the page a
// handle to it and the user lets the page write; else to the user as a download. Either way it
// goes a piece at a time, the page's turn between pieces, so a large set does not hold up the
// tab (nor the editor, which goes on playing).

const PieceBytes = 4 << 20;
let queue = Promise.resolve();

// Saves `saved` ({ size, read(offset, length), close() }) as `name`, through `handle` when there
// is one; one save at a time, in order. Resolves to { how: 'written' | 'downloaded', message,
// refused }, `refused` when the user said no to writing, so that the page asks no more.
export function saveSet(name, saved, handle) {
  const save = queue.then(() => (handle ? writeOrDownload(name, saved, handle)
                                        : download(name, saved, `Downloaded ${name}.`)))
    .finally(() => saved.close());
  queue = save.catch(() => {});
  return save;
}

const nextTurn = () => new Promise((done) => { setTimeout(done, 0); });

async function* pieces(saved) {
  for (let offset = 0; offset < saved.size; offset += PieceBytes) {
    if (offset > 0) await nextTurn();
    yield saved.read(offset, Math.min(PieceBytes, saved.size - offset));
  }
}

async function writeOrDownload(name, saved, handle) {
  let allowed;
  try {
    allowed = await mayWrite(handle);
  } catch (error) {
    return download(name, saved, `${name} could not be written (${error.message}): downloaded `
                                 + 'instead.');
  }
  if (!allowed) {
    const outcome = await download(name, saved, `Writing to ${handle.name} was not allowed: `
                                                + `downloaded ${name} instead.`);
    return { ...outcome, refused: true };
  }
  try {
    await writeBack(handle, saved);
  } catch (error) {
    return download(name, saved, `${handle.name} could not be written (${error.message}), and is `
                                 + `as it was: downloaded ${name} instead.`);
  }
  return { how: 'written', message: `Saved to ${handle.name}.`, refused: false };
}

async function mayWrite(handle) {
  const mode = { mode: 'readwrite' };
  if (!handle.queryPermission || await handle.queryPermission(mode) === 'granted') return true;
  return await handle.requestPermission(mode) === 'granted';
}

// The file gets the new bytes whole or keeps its old ones: the browser writes a copy and puts it
// in the file's place only when the stream closes.
async function writeBack(handle, saved) {
  const writable = await handle.createWritable();
  try {
    for await (const piece of pieces(saved)) await writable.write(piece);
  } catch (error) {
    await writable.abort().catch(() => {});
    throw error;
  }
  await writable.close();
}

async function download(name, saved, message) {
  // A blob made of a blob and a piece refers to the first one's bytes rather than copying them.
  let blob = new Blob([]);
  for await (const piece of pieces(saved)) blob = new Blob([blob, piece]);
  const url = URL.createObjectURL(new Blob([blob], { type: 'application/octet-stream' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
  return { how: 'downloaded', message, refused: false };
}
