// The game's files for offline starts. Every file but the page has its
// content hash in its name; the cache is named after this build, so a new
// build fills a cache of its own in the background and takes over on the
// next start, and then drops the old one. The profile lives in IndexedDB,
// which this never touches.
const VERSION = '@VERSION@';
const CACHE = 'edgewise-' + VERSION;
const FILES = @FILES@;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    // The page from the server, not from the HTTP cache: it names the files.
    cache.addAll(FILES.map((f) => new Request(f, { cache: f === './' ? 'reload' : 'default' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((keys) => Promise.all(
    keys.filter((k) => k.startsWith('edgewise-') && k !== CACHE).map((k) => caches.delete(k)))));
});

// The page asks for this when the player taps "update ready".
self.addEventListener('message', (event) => {
  if (event.data === 'skip-waiting') self.skipWaiting();
});

const scope = new URL(self.registration.scope);

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET') return;
  const url = new URL(req.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const rest = url.pathname.slice(scope.pathname.length);
  if (req.mode === 'navigate' && (rest === '' || rest === 'index.html')) {
    event.respondWith(caches.open(CACHE)
      .then((cache) => cache.match('./'))
      .then((hit) => hit || fetch(req)));
    return;
  }
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(req, { ignoreSearch: true }))
    .then((hit) => hit || fetch(req)));
});
