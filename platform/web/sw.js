// Keeps the whole game in the browser's cache, so it starts with no network. A new
// version of the game comes with a new cache name; the old cache is dropped.
const CACHE = "colour-reflex-v2";
const FILES = ["./", "index.html", "game.js", "colour-reflex.js", "colour-reflex.wasm", "DejaVuSans.woff",
               "DejaVuSans-Bold.woff", "manifest.webmanifest", "icon.svg", "icon-192.png", "icon-512.png",
               "apple-touch-icon.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(caches.match(event.request, {ignoreSearch: true}).then((hit) => hit || fetch(event.request)));
});
