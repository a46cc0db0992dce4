// The service worker keeps the game for offline play (sw.js). The browser is asked for a new
// build at every launch and whenever the page is shown again (an installed game can stay open
// for days); a new build is fetched in the background and runs from the next launch.
export function watchForUpdates() {
  if (!("serviceWorker" in navigator) || location.protocol === "file:") return;
  navigator.serviceWorker.register("sw.js").then((registration) => {
    const look = () => registration.update().catch(() => {});
    look();
    document.addEventListener("visibilitychange", () => { if (!document.hidden) look(); });
  }).catch(() => {});
}
