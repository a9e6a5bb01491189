// The floor page's offline copy, answered as the game's worker answers.
const CACHE = 'floor';
const FILES = ['./', 'floor.js', 'floor.wasm', 'floor.data'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) =>
    cache.addAll(FILES.map((f) => new Request(f, { cache: 'reload' })))));
});

self.addEventListener('fetch', (event) => {
  const req = event.request;
  if (req.method !== 'GET') return;
  const key = req.mode === 'navigate' ? './' : req;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(key, { ignoreSearch: true }))
    .then((hit) => hit || fetch(req)));
});
