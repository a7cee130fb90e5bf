// Where a saved set goes: back into the file it came from, where the browser gave the page a
// handle to it and the user lets the page write; else to the user as a download.

let queue = Promise.resolve();

// Saves `bytes` as `name`, through `handle` when there is one; one save at a time, in order.
// Resolves to { how: 'written' | 'downloaded', message, refused }, `refused` when the user said
// no to writing, so that the page asks no more.
export function saveSet(name, bytes, handle) {
  const save = queue.then(() => (handle ? writeOrDownload(name, bytes, handle)
                                        : download(name, bytes, `Downloaded ${name}.`)));
  queue = save.catch(() => {});
  return save;
}

async function writeOrDownload(name, bytes, handle) {
  let allowed;
  try {
    allowed = await mayWrite(handle);
  } catch (error) {
    return download(name, bytes, `${name} could not be written (${error.message}): downloaded `
                                 + 'instead.');
  }
  if (!allowed) {
    return { ...download(name, bytes, `Writing to ${handle.name} was not allowed: downloaded ${name} `
                                      + 'instead.'), refused: true };
  }
  try {
    await writeBack(handle, bytes);
  } catch (error) {
    return download(name, bytes, `${handle.name} could not be written (${error.message}), and is `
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
export async function writeBack(handle, bytes) {
  const writable = await handle.createWritable();
  try {
    await writable.write(bytes);
  } catch (error) {
    await writable.abort().catch(() => {});
    throw error;
  }
  await writable.close();
}

function download(name, bytes, message) {
  const url = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
  return { how: 'downloaded', message, refused: false };
}
