// Keeps the whole game in the browser's cache, so it starts with no network.
//
// Updates: the build names the cache after the contents of the files below
// (stamp-worker.mjs writes VERSION), so every new build is a new worker. The browser looks
// for one whenever the game is launched (and the page asks when it is shown again); a new
// worker fetches the new files in the background, takes over, deletes the old caches, and
// the next launch or reload runs the new build. The game that is running keeps its own.
//
// A first visit downloads each file once: the files are fetched past the browser's cache
// ("no-cache"), so what the page has just loaded is revalidated (304) rather than sent again.
const VERSION = "@VERSION@";
const CACHE = "colour-reflex-" + VERSION;
const FILES = ["./", "game.js", "paint.js", "colour-reflex.js", "colour-reflex.wasm", "DejaVuSans.woff2", "DejaVuSans-Bold.woff2",
               "manifest.webmanifest", "icon.svg", "icon-192.png", "icon-512.png", "apple-touch-icon.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => Promise.all(FILES.map((file) => fetch(new Request(file, {cache: "no-cache"})).then((response) => {
      if (!response.ok) throw new Error(`${file}: ${response.status}`);  // a build half served is not installed
      return cache.put(file, response);
    }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("colour-reflex-") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// Registered as "sw.js?isolate" (by a page whose painter draws in a worker), what the worker
// serves of the game's own isolates the page from other sites, whatever the host sent: a page
// so isolated may share memory with its painter (painter_client.js).
const ISOLATE = new URL(self.location.href).searchParams.has("isolate");
// The headers serve.mjs sends (`isolated` there; this worker is a stamped script of its own and
// imports nothing).
const ISOLATED = {"Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp"};
function isolated(response) {
  if (!ISOLATE || !response || response.type !== "basic" || response.status !== 200) return response;
  const headers = new Headers(response.headers);
  for (const [name, value] of Object.entries(ISOLATED)) headers.set(name, value);
  return new Response(response.body, {status: response.status, statusText: response.statusText, headers});
}

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  // The page itself, at any address of the game's ("./?seed=3", "index.html"), is "./".
  const request = event.request.mode === "navigate" ? "./" : event.request;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(request, {ignoreSearch: true}))
    .then((hit) => hit ? isolated(hit) : fetch(event.request)));
});
