// The player's input as the page hands it to the game (player_input.js): which button each
// press is, and what a press or a release brings about.
import {test} from "node:test";
import assert from "node:assert/strict";
import {eventTarget, installPage, pageModule} from "./page.mjs";

const {listenToPlayer} = await pageModule("player_input.js");
const press = 1, release = 2, lift = 3;

// The page listening, with a game that keeps every call.
function listening() {
  const page = installPage();
  const calls = [];
  const game = {
    pointer: (...args) => calls.push(["pointer", ...args]),
    back: () => calls.push(["back"]),
    pause: () => calls.push(["pause"]),
  };
  const canvas = eventTarget();
  const frames = {pressed: () => calls.push(["frame"]), drawWhole() {}, resume() {}};
  const canvasFit = {toCanvas: (e) => [e.clientX * 2, e.clientY * 2]};
  listenToPlayer({canvas, game: () => game, canvasFit, frames, startAudio() {}, share: {afterPress() {}}});
  return {...page, canvas, calls};
}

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
});
