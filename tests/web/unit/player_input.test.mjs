// The player's input as the page hands it to the game (player_input.js): which button each
// press is, and what a press or a release brings about.
import {test} from "node:test";
import assert from "node:assert/strict";
import {eventTarget, installPage, pageModule} from "./page.mjs";

const {listenToPlayer} = await pageModule("player_input.js");
const press = 1, release = 2, lift = 3;

// The page listening, with a game (none before it has started) and a page around it that
// keep every call.
function listening({started = true} = {}) {
  const page = installPage();
  const calls = [];
  const game = {
    pointer: (...args) => calls.push(["pointer", ...args]),
    back: () => calls.push(["back"]),
    pause: () => calls.push(["pause"]),
  };
  const canvas = eventTarget();
  const frames = {pressed: () => calls.push(["frame"]), pressComing: () => calls.push(["coming"]),
                  drawWhole: () => calls.push(["draw whole"]), resume: () => calls.push(["resume"])};
  const canvasFit = {toCanvas: (e) => [e.clientX * 2, e.clientY * 2]};
  const listener = listenToPlayer({canvas, game: () => (started ? game : null), canvasFit, frames,
                                   startAudio: (gesture) => calls.push(["audio", gesture]),
                                   share: {afterPress: () => calls.push(["share"])}});
  const sideways = page.window.queries.find((q) => q.query.includes("orientation: landscape")).answer;
  return {...page, canvas, calls, listener, sideways};
}
const only = (calls, ...kinds) => calls.filter((c) => kinds.includes(c[0]));

const pointerEvent = (fields) => ({pointerType: "mouse", pointerId: 1, button: 0, clientX: 10, clientY: 20,
                                   timeStamp: 1234.5, cancelable: true, preventDefault() {}, ...fields});

test("each mouse button reaches the game as its own: left primary, right secondary, middle middle", () => {
  // The DOM's button numbers (0 left, 1 middle, 2 right) against the game's (0 primary,
  // 1 secondary, 2 middle); a finger and a pen are the primary button whatever they say.
  const cases = [
    {pointerType: "mouse", button: 0, game: 0},
    {pointerType: "mouse", button: 2, game: 1},
    {pointerType: "mouse", button: 1, game: 2},
    {pointerType: "touch", button: 0, game: 0},
    {pointerType: "pen", button: 2, game: 0},
  ];
  for (const c of cases) {
    const {window, canvas, calls} = listening();
    canvas.fire("pointerdown", pointerEvent({pointerType: c.pointerType, button: c.button}));
    window.fire("pointerup", pointerEvent({pointerType: c.pointerType, button: c.button}));
    const pointers = calls.filter((call) => call[0] === "pointer");
    const what = `${c.pointerType} button ${c.button}`;
    assert.deepEqual(pointers[0], ["pointer", press, c.game, 20, 40, 1234.5], `${what}: its press`);
    assert.deepEqual(pointers[1], ["pointer", release, c.game, 20, 40, 1234.5], `${what}: its release`);
  }
});

test("a mouse's back and forward buttons reach nothing, and the browser's own menu stays shut", () => {
  const {window, canvas, calls} = listening();
  for (const button of [3, 4]) {
    canvas.fire("pointerdown", pointerEvent({button}));
    window.fire("pointerup", pointerEvent({button}));
  }
  assert.deepEqual(calls, []);
  let prevented = false;
  canvas.fire("contextmenu", {preventDefault: () => { prevented = true; }});
  assert.ok(prevented, "a right click opens no menu over the game");
});

test("a press's frame runs at once, and the last finger lifted leaves what it lay over", () => {
  const {window, canvas, calls} = listening();
  canvas.fire("pointerdown", pointerEvent({pointerType: "touch", pointerId: 7}));
  canvas.fire("pointerdown", pointerEvent({pointerType: "touch", pointerId: 8}));
  window.fire("pointerup", pointerEvent({pointerType: "touch", pointerId: 7}));
  assert.equal(calls.filter((c) => c[0] === "pointer" && c[1] === lift).length, 0, "a finger is still down");
  window.fire("pointerup", pointerEvent({pointerType: "touch", pointerId: 8}));
  assert.deepEqual(calls.slice(-2), [["frame"], ["pointer", lift, 0, 20, 40, 1234.5]]);
  assert.equal(calls.filter((c) => c[0] === "frame").length, 4, "every press and release runs its frame");
  // The painter hears of each press and release before the game does, and its frame follows.
  const order = only(calls, "coming", "pointer", "frame").filter((c) => c[0] !== "pointer" || c[1] !== lift)
    .map((c) => c[0]);
  assert.deepEqual(order, ["coming", "pointer", "frame", "coming", "pointer", "frame", "coming", "pointer", "frame",
                           "coming", "pointer", "frame"]);
  canvas.fire("pointermove", pointerEvent({pointerType: "touch", pointerId: 8}));
  assert.notDeepEqual(calls.at(-1), ["coming"], "a move is no press");
});

test("Backspace and Escape are Back, once for a key held down; other keys are the browser's", () => {
  const cases = [
    {key: "Escape", repeat: false, back: true},
    {key: "Backspace", repeat: false, back: true},
    {key: "Escape", repeat: true, back: false},
    {key: "Enter", repeat: false, back: false, untouched: true},
    {key: "b", repeat: false, back: false, untouched: true},
  ];
  for (const c of cases) {
    const {window, calls} = listening();
    let prevented = false;
    window.fire("keydown", {key: c.key, repeat: c.repeat, preventDefault: () => { prevented = true; }});
    const what = `${c.key}${c.repeat ? " held" : ""}`;
    assert.deepEqual(only(calls, "back"), c.back ? [["back"]] : [], what);
    assert.equal(prevented, !c.untouched, `${what}: kept from the browser`);
    assert.deepEqual(only(calls, "audio"), c.untouched ? [] : [["audio", true]], `${what}: a gesture that may start the sound`);
  }
  const {window, calls} = listening({started: false});
  window.fire("keydown", {key: "Escape", repeat: false, preventDefault() {}});
  assert.deepEqual(only(calls, "back"), [], "no game yet: Back reaches nothing");
});

test("a phone's Back is the game's: an entry of the page's own stays on top of the history", () => {
  const {window, history, calls} = listening();
  assert.equal(history.entries, 1);
  window.fire("popstate");
  window.fire("popstate");
  assert.deepEqual(only(calls, "back"), [["back"], ["back"]]);
  assert.equal(history.entries, 3, "each Back puts the page's entry back");
});

test("a hidden page, a window that lost focus or a phone on its side pauses the run", () => {
  const {window, document, calls, sideways, listener, canvas} = listening();
  document.hidden = true;
  document.fire("visibilitychange");
  assert.deepEqual(calls, [["pause"], ["resume"]]);
  document.hidden = false;
  document.fire("visibilitychange");
  assert.deepEqual(calls.slice(2), [["resume"]], "shown again: no pause, the frames go on");
  window.fire("blur");
  assert.deepEqual(calls.slice(3), [["pause"]]);
  window.fire("resize");
  assert.deepEqual(calls.slice(4), [["draw whole"]], "a new size is drawn whole");

  calls.length = 0;
  sideways.fire("change");
  assert.deepEqual(calls, [], "still upright: nothing pauses");
  sideways.matches = true;
  sideways.fire("change");
  listener.checkSideways();
  assert.deepEqual(calls, [["pause"], ["pause"]]);
  // On its side no press reaches the game, the notice's own included.
  canvas.fire("pointerdown", pointerEvent({pointerType: "touch"}));
  assert.deepEqual(only(calls, "pointer"), []);
  assert.ok(window.queries.some((q) => q.query.includes("pointer: coarse")), "only a phone's screen, not a wide window");
});

test("a press is a gesture for the sound at once for a mouse, at its release for a finger; Share is asked after a press", () => {
  for (const [pointerType, atPress] of [["mouse", true], ["touch", false], ["pen", false]]) {
    const {window, canvas, calls} = listening();
    canvas.fire("pointerdown", pointerEvent({pointerType}));
    assert.deepEqual(only(calls, "audio", "share"), [["audio", atPress], ["share"]], pointerType);
    window.fire("pointermove", pointerEvent({pointerType}));
    window.fire("pointerup", pointerEvent({pointerType}));
    assert.deepEqual(only(calls, "audio", "share").slice(2), [["audio", true]], `${pointerType}: its release`);
    assert.deepEqual(only(calls, "pointer")[1], ["pointer", 0, 0, 20, 40, 1234.5], `${pointerType}: a move is a move`);
  }
});

test("the page keeps the browser from scrolling, zooming or opening menus over the game", () => {
  const {window, canvas, calls} = listening();
  for (const type of ["contextmenu", "touchstart", "touchmove", "dblclick", "gesturestart"]) {
    let prevented = false;
    canvas.fire(type, {preventDefault: () => { prevented = true; }});
    assert.ok(prevented, type);
    assert.deepEqual(canvas.options(type), [{passive: false}], `${type}: a listener that may prevent`);
  }
  for (const [target, type] of [[canvas, "pointerdown"], [window, "pointerup"], [window, "pointercancel"],
                                [window, "pointermove"]]) {
    assert.deepEqual(target.options(type), [{passive: false}], type);
    let prevented = 0;
    const event = (cancelable) => pointerEvent({cancelable, preventDefault: () => { prevented += 1; }});
    target.fire(type, event(true));
    target.fire(type, event(false));
    assert.equal(prevented, 1, `${type}: only a cancelable event is prevented`);
  }
  // A pointer cancelled (a finger taken over by the browser) is a release.
  assert.equal(only(calls, "pointer").filter((c) => c[1] === release).length, 4);
});

test("before the game has started, input reaches nothing", () => {
  const {window, canvas, calls} = listening({started: false});
  canvas.fire("pointerdown", pointerEvent({}));
  window.fire("pointerup", pointerEvent({}));
  window.fire("popstate");
  window.fire("blur");
  assert.deepEqual(calls.filter((c) => c[0] !== "resume"), []);
});

test("a move reaches the game whatever button the browser says (-1: none), and runs no frame early", () => {
  const {window, calls} = listening();
  window.fire("pointermove", pointerEvent({button: -1}));
  window.fire("pointermove", pointerEvent({pointerType: "touch", button: -1}));
  assert.deepEqual(calls.filter((c) => c[0] === "pointer" || c[0] === "frame"),
                   [["pointer", 0, 0, 20, 40, 1234.5], ["pointer", 0, 0, 20, 40, 1234.5]]);
});

test("only fingers and pens are counted down: a mouse's release, or a pen that hovered, still ends in a lift when due", () => {
  {  // A mouse is not lifted: what it lies over keeps it.
    const {window, canvas, calls} = listening();
    canvas.fire("pointerdown", pointerEvent({}));
    window.fire("pointerup", pointerEvent({}));
    assert.deepEqual(only(calls, "pointer").map((c) => c[1]), [press, release]);
  }
  {  // A pen hovering (moves before any press), then a finger's tap: the tap's release lifts.
    const {window, canvas, calls} = listening();
    window.fire("pointermove", pointerEvent({pointerType: "pen", pointerId: 9, button: -1}));
    canvas.fire("pointerdown", pointerEvent({pointerType: "touch", pointerId: 7}));
    window.fire("pointerup", pointerEvent({pointerType: "touch", pointerId: 7}));
    assert.deepEqual(only(calls, "pointer").map((c) => c[1]), [0, press, release, lift]);
  }
});
