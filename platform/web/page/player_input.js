// The player's input, handed to the host: pointer events in canvas pixels with the kinds
// 0 move, 1 press, 2 release, 3 lift (the last finger has left the screen, so what it lay
// over gets its pointer leave), and buttons 0 primary, 1 secondary, 2 middle; the Back key
// (Backspace, Escape, a phone's Back); and what pauses a run: a hidden page, a window that
// lost focus, a phone turned on its side.
const move = 0, press = 1, release = 2, lift = 3;

function buttonOf(e) {
  if (e.pointerType !== "mouse") return 0;  // a finger or a pen is the primary button
  return {0: 0, 1: 2, 2: 1}[e.button];
}

// game(): the started game's calls, or null (before it, input reaches nothing).
export function listenToPlayer({canvas, game, canvasFit, frames, startAudio, share}) {
  const fingers = new Set();
  // A phone held on its side shows the notice to turn it upright (index.html): meanwhile a run
  // pauses as on a hidden page, and no press reaches the game, the notice's own included.
  const sideways = window.matchMedia("(orientation: landscape) and (max-height: 540px) and (pointer: coarse)");
  const onSide = () => {
    if (sideways.matches && game()) game().pause();
    fingers.clear();
  };
  sideways.addEventListener("change", onSide);

  function pointer(kind) {
    return (e) => {
      const calls = game();
      if (!calls || sideways.matches) return;
      if (e.cancelable) e.preventDefault();
      const [x, y] = canvasFit.toCanvas(e);
      const b = kind === move ? 0 : buttonOf(e);
      if (b === undefined) return;
      if (kind !== move) frames.pressComing();
      if (kind === press && e.pointerType !== "mouse") fingers.add(e.pointerId);
      // The event's own time (on requestAnimationFrame's clock): a reaction time to the ms.
      calls.pointer(kind, b, x, y, e.timeStamp);
      // A finger's press is not yet a gesture (its lift is); a mouse button's press is.
      if (kind !== move) startAudio(kind === release || e.pointerType === "mouse");
      // "Share" on a result room is answered within the tap, as the share sheet asks.
      if (kind === press) share.afterPress();
      // The press's (or release's) frame runs now, and its picture is on its way to the screen.
      if (kind !== move) frames.pressed();
      if (kind === release && fingers.delete(e.pointerId) && fingers.size === 0)
        calls.pointer(lift, 0, x, y, e.timeStamp);
    };
  }
  canvas.addEventListener("pointerdown", pointer(press), {passive: false});
  window.addEventListener("pointerup", pointer(release), {passive: false});
  window.addEventListener("pointercancel", pointer(release), {passive: false});
  window.addEventListener("pointermove", pointer(move), {passive: false});
  for (const type of ["contextmenu", "touchstart", "touchmove", "dblclick", "gesturestart"])
    canvas.addEventListener(type, (e) => e.preventDefault(), {passive: false});
  window.addEventListener("keydown", (e) => {
    if (e.key !== "Backspace" && e.key !== "Escape") return;
    e.preventDefault();
    if (!e.repeat && game()) game().back();
    startAudio(true);
  });
  // A phone's Back key is the browser's history: one entry of our own is kept on top, so
  // Back reaches the game (in a run, its pause first) and never leaves the page.
  history.pushState({colourReflex: true}, "");
  window.addEventListener("popstate", () => {
    history.pushState({colourReflex: true}, "");
    if (game()) game().back();
  });
  window.addEventListener("resize", () => frames.drawWhole());
  // A hidden page or one that lost focus pauses a run; it goes on after "Resume" and 3-2-1.
  document.addEventListener("visibilitychange", () => {
    if (document.hidden && game()) game().pause();
    frames.resume();
  });
  window.addEventListener("blur", () => { if (game()) game().pause(); });

  return {
    // For a page opened on its side: the run pauses at once.
    checkSideways: onSide,
  };
}
