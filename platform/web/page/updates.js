// The service worker keeps the game for offline play (sw.js). The browser is asked for a new
// build at every launch and whenever the page is shown again (an installed game can stay open
// for days); a new build is fetched in the background and runs from the next launch, which
// says so once ("Updated"). isolate: the worker serves the game isolated from other sites,
// for a painter in a worker to share memory with the page (painter_client.js); a page that
// draws itself has no use for it.
export function watchForUpdates({isolate}) {
  if (!("serviceWorker" in navigator) || location.protocol === "file:") return;
  navigator.serviceWorker.register(isolate ? "sw.js?isolate" : "sw.js").then((registration) => {
    const look = () => registration.update().catch(() => {});
    look();
    document.addEventListener("visibilitychange", () => { if (!document.hidden) look(); });
  }).catch(() => {});
}

// Says "Updated" at the first launch of a build after another one ran here: at launch, so
// never in a run (the game opens on its menu). The page's version is its own (the build
// writes it into index.html), remembered in the browser's local storage; where there is none
// (a first visit, storage refused or cleared) nothing is said.
export function sayIfUpdated(notice) {
  const meta = document.querySelector('meta[name="colour-reflex-build"]');
  const build = meta ? meta.content : "";
  if (!build || build.startsWith("@")) return;
  try {
    const before = localStorage.getItem("colour-reflex-build");
    if (before !== build) localStorage.setItem("colour-reflex-build", build);
    if (before && before !== build) notice.tell("updated", "Updated: this is the new version of Colour Reflex.");
  } catch {
    // no storage for the page: nothing to compare with
  }
}
