// Keeps the site for play without a network: every file of this build is cached at
// install, under a name that changes with the build, and served from there first.
// The list and the version are filled in by the build (platform/web/stamp_worker.cmake).
const VERSION = '@ZEKO_SITE_VERSION@';
const CACHE = `zeko7000-${VERSION}`;
const FILES = [
  './',
@ZEKO_SITE_FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

// A new build takes over at once and drops the caches of the builds before it.
self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('zeko7000-') && n !== CACHE)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page's query (?mono ...) is the program's, not another file.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET' || new URL(event.request.url).origin !== location.origin) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((hit) => hit || fetch(event.request)));
});
