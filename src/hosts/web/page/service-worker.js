// Keeps the site for use without the network: one cache per build, filled whole from the files of
// that build or not at all, and used only once it is complete. A new build is fetched when the
// browser finds this script changed, and takes over when no page of the previous build is open,
// so a page never gets files of two builds.
const Build = /* the build's files and their integrity */ {};

const cacheName = `qepedit-${Build.version}`;
const urlOf = (name) => new URL(name, self.registration.scope).href;
const cachedUrls = new Set(Object.keys(Build.files).map(urlOf));

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    try {
      // A file of any other build fails its integrity check, and the install with it.
      await Promise.all(Object.entries(Build.files).map(async ([name, integrity]) => {
        const response = await fetch(urlOf(name), { integrity, cache: 'no-cache' });
        if (!response.ok) throw new Error(`${name}: ${response.status} ${response.statusText}`);
        await cache.put(urlOf(name), response);
      }));
    } catch (error) {
      await caches.delete(cacheName);
      throw error;
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('qepedit-') && name !== cacheName) await caches.delete(name);
    }
  })());
});

self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  // The folder's own address (an installed app's start, a file opened from the system) is the page.
  const key = url.href === self.registration.scope ? urlOf('index.html') : url.href;
  if (!cachedUrls.has(key)) return;
  event.respondWith((async () => {
    const cached = await caches.match(key, { cacheName });
    return cached ?? fetch(request);
  })());
});
