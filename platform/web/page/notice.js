// A word to the player from the page itself (a browser that keeps no storage, a save that
// failed, a share that went to the clipboard): over the top of the game for seven seconds,
// never in the way of a tap (index.html).
export function makeNotice(element) {
  const told = new Set();
  let timer = 0;
  function say(text) {
    element.textContent = text;
    element.classList.add("shown");
    clearTimeout(timer);
    timer = setTimeout(() => element.classList.remove("shown"), 7000);
  }
  return {
    say,
    // Says it once a visit: `what` names the word, whatever its text.
    tell(what, text) {
      if (told.has(what)) return;
      told.add(what);
      say(text);
    },
    // What the player reads now, or "".
    shown: () => (element.classList.contains("shown") ? element.textContent : ""),
  };
}
