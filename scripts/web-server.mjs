// Serves a folder over HTTP on 127.0.0.1, as any static file host would: no special headers.
//   node scripts/web-server.mjs FOLDER [PORT]   (PORT 0 or absent: any free port)
// Prints the address on its one line of output.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm', '.png': 'image/png', '.svg': 'image/svg+xml',
  '.webmanifest': 'application/manifest+json',
};

// `under` serves the folder at that sub-path ('/apps/qepedit/') in place of the root; `types`
// replaces media types by extension (for tests of a host that gets them wrong).
export function serveFolder(folder, port = 0, { under = '/', types: typeChanges = {} } = {}) {
  const root = resolve(folder);
  const typeOf = { ...types, ...typeChanges };
  const server = createServer(async (request, response) => {
    const fullPath = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    // A folder's address without its closing / gets the folder's page, as some hosts do.
    const path = `${fullPath}/` === under ? '/' : fullPath.startsWith(under)
      ? `/${fullPath.slice(under.length)}` : null;
    if (path === null) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    const file = normalize(join(root, path.endsWith('/') ? `${path}index.html` : path));
    if (file !== root && !file.startsWith(root + sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, {
        'Content-Type': typeOf[extname(file)] ?? 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      response.end(body);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
    }
  });
  return new Promise((done) => {
    server.listen(port, '127.0.0.1', () => done(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [folder, port] = process.argv.slice(2);
  if (!folder) {
    console.error('usage: node scripts/web-server.mjs FOLDER [PORT]');
    process.exit(2);
  }
  const server = await serveFolder(folder, Number(port ?? 0));
  console.log(`Serving ${folder} at http://127.0.0.1:${server.address().port}/ (Ctrl+C stops)`);
}
