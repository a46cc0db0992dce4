// The page's own text field for what the game asks the player to type (the leaderboard's
// server, a nickname): a small form over the game (index.html), so a phone brings up its own
// keyboard with its paste and a window its own editing. OK (or Enter) hands the text to the
// game, Cancel (or Escape) hands nothing; no key or pointer of the form reaches the game.
export function makeTextField({module, game, form}) {
  const title = form.querySelector("span"), input = form.querySelector("input");
  const cancel = form.querySelector("button[type=button]");
  function close(entered) {
    if (form.hidden) return;
    form.hidden = true;
    input.blur();
    if (game()) game().textEntered(entered ? 1 : 0, entered ? input.value : "");
  }
  module.colourReflexAskText = (label, text) => {
    title.textContent = label;
    input.value = text;
    form.hidden = false;
    input.focus();
    input.select();
  };
  form.addEventListener("submit", (e) => { e.preventDefault(); close(true); });
  cancel.addEventListener("click", () => close(false));
  form.addEventListener("keydown", (e) => {
    e.stopPropagation();
    if (e.key === "Escape") { e.preventDefault(); close(false); }
  });
  for (const type of ["pointerdown", "pointerup", "pointermove", "pointercancel"])
    form.addEventListener(type, (e) => e.stopPropagation());
}
