// The offline cache: every file of the game is stored at install, and pages
// are answered from the cache first, so the game starts without a network.
// scripts/web fills in the file list and a version that changes with them.
var VERSION = '__VERSION__';
var FILES = __FILES__;
var CACHE = 'zorvanta-' + VERSION;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (f) { return new Request(f, { cache: 'no-cache' }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) {
      return k.indexOf('zorvanta-') === 0 && k !== CACHE;
    }).map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  var url = new URL(request.url);
  // The settings may change without a new build: the network first, the cache offline.
  if (url.pathname.endsWith('/settings.ini')) {
    event.respondWith(fetch(request).then(function (response) {
      if (response.ok) {
        var copy = response.clone();
        caches.open(CACHE).then(function (cache) { cache.put('settings.ini', copy); });
      }
      return response;
    }).catch(function () {
      return caches.match('settings.ini', { ignoreSearch: true });
    }));
    return;
  }
  event.respondWith(caches.match(request, { ignoreSearch: true }).then(function (hit) {
    if (hit) return hit;
    if (request.mode === 'navigate') {
      return caches.match('./').then(function (page) { return page || fetch(request); });
    }
    return fetch(request);
  }));
});
