// The set's bytes in the module's in-memory file system, kept to as few copies as the toolchain's
// file system allows: a 50-MB set is loaded, edited and saved in a tab that shares its memory with
// everything else the user has open.

// Files grow by an eighth at a time past this size, each time into a new copy.
const GrowthStep = 1 << 20;

// Puts `bytes` into the file system as `name`; the file system keeps the array itself, which the
// caller gives up.
export function putFile(FS, name, bytes) {
  FS.writeFile(name, bytes, { canOwn: true });
}

// A file that grows past a megabyte is given room for `size` bytes at once, so a save of the set
// writes into one block of memory rather than into ever larger copies of what it has written.
export function makeRoomForSaves(FS, size) {
  const memory = FS.filesystems?.MEMFS;
  if (!memory?.expandFileStorage) return;
  const expand = memory.expandFileStorage;
  memory.expandFileStorage = (node, capacity) =>
    expand.call(memory, node, capacity > GrowthStep ? Math.max(capacity, size) : capacity);
}

// The file as it is now, to be read a piece at a time: { size, node, read(offset, length),
// close() }. Each piece read is good until the next read (one buffer serves them all). The file is
// opened at once, and a later save puts a new file in its place and leaves this one as it was, so
// the pieces are of one version even when the editor saves again meanwhile.
export function openSaved(FS, name) {
  const stream = FS.open(name, 'r');
  let buffer = new Uint8Array(0);
  return {
    size: FS.stat(name).size,
    node: stream.node,
    read(offset, length) {
      if (buffer.length < length) buffer = new Uint8Array(length);
      const got = FS.read(stream, buffer, 0, length, offset);
      return buffer.subarray(0, got);
    },
    close: () => FS.close(stream),
  };
}

// The editor reads its set whole when it starts and never again, and SAVE writes a new file in
// its place: once read, and once a saved version has gone out, the file system's copy is only
// weight, as large as the set. Empties `name` if it is still the file `node` (a later save has
// not replaced it); true when it did.
export function emptyFile(FS, name, node = FS.lookupPath(name).node) {
  if (FS.lookupPath(name).node !== node) return false;
  FS.truncate(name, 0);
  return true;
}
