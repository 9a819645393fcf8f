// The page's service worker: it keeps every file of the site, so that after one visit the page
// opens, reloads and runs any seed without a network. The build writes the site's version (a
// digest of its files) in place of VERSION, so that a new site is a new service worker: the
// browser, which compares this script with the server's at each visit, installs it, and it
// takes the new files into a cache of their own and drops the old one.
const VERSION = '@SITE_VERSION@';
const CACHE = `seminar-${VERSION}`;
const FILES = ['index.html', 'app.js', 'runner.js', 'style.css', 'lecturer.js', 'explore.js', 'seminar.wasm'];

const scoped = (name) => new URL(name, self.registration.scope).href;

self.addEventListener('install', (event) => {
  // Asked of the server, not of the browser's HTTP cache, which may hold an older site.
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(FILES.map((name) => new Request(scoped(name), { cache: 'no-cache' }))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((name) => name.startsWith('seminar-') && name !== CACHE).map((name) => caches.delete(name))))
      .then(() => self.clients.claim()),
  );
});

// Every address of the page (any query, any hash) is index.html; the other files are
// themselves. What the cache lacks comes from the network. (caches.match with the cache's name
// opens no cache: a worker that a newer one has replaced creates none anew.)
self.addEventListener('fetch', (event) => {
  const { request } = event;
  if (request.method !== 'GET' || !request.url.startsWith(self.registration.scope)) return;
  const path = new URL(request.url).pathname.slice(new URL(self.registration.scope).pathname.length);
  const name = request.mode === 'navigate' && (path === '' || path === 'index.html') ? 'index.html' : path;
  if (!FILES.includes(name)) return;
  event.respondWith(caches.match(scoped(name), { cacheName: CACHE }).then((kept) => kept ?? fetch(request)));
});
