// The offline cache: the game's files are stored at install, and every
// request is answered from the cache first, so the game starts at once
// whether the network is there, gone or hanging. settings.ini, which a
// deployment may change without a new build, is fetched again behind each
// answer for the next start. The sounds and icons are kept as they are first
// fetched (the game asks for its sounds when the first level opens, the
// browser for its icons when it installs the game). scripts/web fills in the
// file list and a version that changes with them.
//
// The first install takes the files the page has just downloaded from the
// browser's cache instead of downloading them again. A later version installs
// beside the running one and waits: the page lets it take over between
// levels (never during one) and says "Updated"; else it takes over at the
// next start.
var VERSION = '__VERSION__';
var FILES = __FILES__;
var CACHE = 'zorvanta-' + VERSION;
// A refresh behind that has no answer by then is given up.
var REFRESH_MS = 15000;

self.addEventListener('install', function (event) {
  var first = !self.registration.active;
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(FILES.map(function (f) {
      return new Request(f, { cache: first ? 'force-cache' : 'no-cache' });
    }));
  }).then(function () {
    if (first) return self.skipWaiting();
  }));
});

// The page says when a waiting version may take over.
self.addEventListener('message', function (event) {
  if (event.data === 'zorvanta-take-over') self.skipWaiting();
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

// Files kept as they are first fetched.
function keptOnFirstUse(url) {
  return /\/(sounds|icons)\/[^/]+$/.test(url.pathname);
}

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  var url = new URL(request.url);
  var settings = url.pathname.endsWith('/settings.ini');
  var key = request.mode === 'navigate' ? './' : settings ? 'settings.ini' : request;
  // This version's own files only: a newer one may be waiting beside it.
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(key, { ignoreSearch: true });
  }).then(function (hit) {
    if (hit) {
      if (settings) event.waitUntil(refresh(request, 'settings.ini').catch(function () {}));
      return hit;
    }
    if (settings) return refresh(request, 'settings.ini');
    return keptOnFirstUse(url) ? refresh(request, request) : fetch(request);
  }));
});
