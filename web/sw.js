// The offline cache: every file of the game is stored at install, and every
// request is answered from the cache first, so the game starts at once
// whether the network is there, gone or hanging. settings.ini, which a
// deployment may change without a new build, is fetched again behind each
// answer for the next start. scripts/web fills in the file list and a version
// that changes with them.
var VERSION = '__VERSION__';
var FILES = __FILES__;
var CACHE = 'zorvanta-' + VERSION;
// A refresh behind that has no answer by then is given up.
var REFRESH_MS = 15000;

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

function refresh(request, key) {
  var abort = new AbortController();
  var timer = setTimeout(function () { abort.abort(); }, REFRESH_MS);
  return fetch(request, { signal: abort.signal }).then(function (response) {
    clearTimeout(timer);
    if (!response.ok) return response;
    var copy = response.clone();
    return caches.open(CACHE).then(function (cache) { return cache.put(key, copy); }).then(function () {
      return response;
    });
  }, function (err) {
    clearTimeout(timer);
    throw err;
  });
}

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  var url = new URL(request.url);
  var settings = url.pathname.endsWith('/settings.ini');
  var key = request.mode === 'navigate' ? './' : settings ? 'settings.ini' : request;
  event.respondWith(caches.match(key, { ignoreSearch: true }).then(function (hit) {
    if (hit) {
      if (settings) event.waitUntil(refresh(request, 'settings.ini').catch(function () {}));
      return hit;
    }
    return settings ? refresh(request, 'settings.ini') : fetch(request);
  }));
});
