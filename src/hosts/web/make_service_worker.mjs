// Writes the site's service worker: its template with the build's files named, each with its
// Subresource Integrity digest, and a version drawn from all of them, so that any change to the
// site is a new service worker.
//   node make_service_worker.mjs TEMPLATE SITE_FOLDER FILE...
import { createHash } from 'node:crypto';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [template, folder, ...names] = process.argv.slice(2);
const files = {};
for (const name of names) {
  const digest = createHash('sha384').update(readFileSync(join(folder, name))).digest('base64');
  files[name] = `sha384-${digest}`;
}
const version = createHash('sha256').update(JSON.stringify(files)).digest('hex').slice(0, 16);
const marker = '/* the build\'s files and their integrity */ {}';
const source = readFileSync(template, 'utf8');
if (!source.includes(marker)) throw new Error(`${template} lacks its marker`);
writeFileSync(join(folder, 'service-worker.js'),
              source.replace(marker, JSON.stringify({ version, files }, null, 2)));
