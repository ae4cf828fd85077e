// The page's service worker: keeps the whole site in the browser's cache, so the programmer
// opens and works with no network once it has been loaded (the adapter is on USB). The cache's
// name changes with every build (the build writes the version below), and a new build's worker
// drops the caches of the old ones.
'use strict';

const kVersion = '@OKRAN_SITE_VERSION@';
const kCache = `okran-site-${kVersion}`;
const kFiles = [
    './',
    'index.html',
    'style.css',
    'app.js',
    'chip.js',
    'okran.js',
    'okran.wasm',
    'okran-kx21.svg',
    'icons/new.svg',
    'icons/open.svg',
    'icons/save.svg',
    'icons/touch-memory.svg',
    'icons/rfid.svg',
];

self.addEventListener('install', (event) => {
    event.waitUntil(
        caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()),
    );
});

self.addEventListener('activate', (event) => {
    event.waitUntil(
        caches.keys()
            .then(
                (names) => Promise.all(
                    names.filter((name) => name.startsWith('okran-site-') && name !== kCache)
                        .map((name) => caches.delete(name)),
                    ),
                )
            .then(() => self.clients.claim()),
    );
});

// The site's own files come from the cache (the page's address may carry a query such as
// ?emulator=...); anything else, and a file not cached yet, from the network.
self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
    event.respondWith(
        caches.open(kCache).then(async (cache) => {
            const cached = await cache.match(request, {ignoreSearch : true});
            if (cached) return cached;
            const response = await fetch(request);
            if (response.ok) cache.put(request, response.clone());
            return response;
        }),
    );
});
