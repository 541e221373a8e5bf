// Offline play: keeps every file of this version of the site (MF_BUILD, listed when the site was
// built, above this text) and answers from it first. A new version's worker fetches its own files
// in the background, takes over, and drops the old copy; the page running meanwhile already has
// all it needs.
/* global MF_BUILD */
'use strict';
var CACHE = 'midnight-forage-' + MF_BUILD.version;
var FILES = ['./'].concat(Object.keys(MF_BUILD.files));

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(CACHE).then(function (cache) {
    // Checked with the server: an older file in the browser's cache must not be kept under this
    // version's name, while an unchanged one costs no second download.
    return cache.addAll(FILES.map(function (f) { return new Request(f, { cache: 'no-cache' }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (e) {
  e.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.indexOf('midnight-forage-') === 0 && n !== CACHE; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (e) {
  var request = e.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  e.respondWith(caches.open(CACHE).then(function (cache) {
    // The page's own address carries ?touch=1 and the like: the page is the same file.
    var key = request.mode === 'navigate' ? './' : request;
    return cache.match(key, { ignoreSearch: request.mode === 'navigate' }).then(function (hit) {
      return hit || fetch(request);
    });
  }));
});
