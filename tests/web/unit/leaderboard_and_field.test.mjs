// The page's leaderboard and text field in node (leaderboard.js, text_field.js): what the
// request carries and how each answer (or none) reaches the game; the field opened with the
// game's text, handing back what is entered or nothing, and keeping its keys and pointers
// from the game.
import {test, mock} from "node:test";
import assert from "node:assert/strict";
import {eventTarget, installPage, pageModule} from "./page.mjs";

const {makeLeaderboard} = await pageModule("leaderboard.js");
const {makeTextField} = await pageModule("text_field.js");

// A game that keeps what reaches it.
function recordingGame() {
  const calls = [];
  return {calls, game: {leaderboardAnswer: (...a) => calls.push(["answer", ...a]),
                        textEntered: (...a) => calls.push(["text", ...a])}};
}
const settle = () => new Promise((done) => setImmediate(done));

// The browser's fetch as the page calls it: the request made from the page's settings (an
// invalid one throws, as a browser's does), kept, and answered as the case says.
function fetchAnswering(answered) {
  const asked = [];
  globalThis.fetch = (url, settings) => {
    const request = new Request(url, settings);
    asked.push(request);
    return answered(request);
  };
  return asked;
}

test("a run goes out as a JSON POST with no cookie, referrer or cache, and its answer reaches the game", async () => {
  const cases = [
    {fetched: () => Promise.resolve({status: 200, text: () => Promise.resolve('{"rank":1}')}), answer: [200, '{"rank":1}']},
    {fetched: () => Promise.resolve({status: 422, text: () => Promise.resolve('{"error":"No."}')}), answer: [422, '{"error":"No."}']},
    {fetched: () => Promise.reject(new TypeError("Failed to fetch")), answer: [0, ""]},
    {fetched: () => Promise.resolve({status: 200, text: () => Promise.reject(new Error("cut"))}), answer: [0, ""]},
  ];
  for (const c of cases) {
    const asked = fetchAnswering(c.fetched);
    const module = {}, {calls, game} = recordingGame();
    makeLeaderboard({module, game: () => game});
    module.colourReflexSubmit("http://127.0.0.1:8080/api/runs", '{"player":"p"}');
    await settle();
    assert.equal(asked.length, 1);
    const [request] = asked;
    assert.equal(request.url, "http://127.0.0.1:8080/api/runs");
    assert.equal(request.method, "POST");
    assert.equal(await request.text(), '{"player":"p"}');
    assert.equal(request.headers.get("Content-Type"), "application/json");
    assert.equal(request.credentials, "omit");
    assert.equal(request.referrerPolicy, "no-referrer");
    assert.equal(request.cache, "no-store", "a run always reaches the server");
    assert.deepEqual(calls, [["answer", ...c.answer]]);
  }
  delete globalThis.fetch;
});

test("a server that does not answer within 20 seconds is given up, where the browser can time a request out", async (t) => {
  t.after(() => mock.timers.reset());
  const timeout = AbortSignal.timeout;
  t.after(() => { AbortSignal.timeout = timeout; delete globalThis.fetch; });
  mock.timers.enable({apis: ["setTimeout"]});
  // The browser's own, on the test's timers.
  const timing = (ms) => {
    const controller = new AbortController();
    setTimeout(() => controller.abort(new DOMException("timed out", "TimeoutError")), ms);
    return controller.signal;
  };
  for (const browser of ["times out", "cannot time out"]) {
    AbortSignal.timeout = browser === "times out" ? timing : undefined;
    let serverAnswers = null;
    const asked = fetchAnswering((request) => new Promise((done, refused) => {
      request.signal.addEventListener("abort", () => refused(request.signal.reason));
      serverAnswers = () => done({status: 200, text: () => Promise.resolve("late")});
    }));
    const module = {}, {calls, game} = recordingGame();
    makeLeaderboard({module, game: () => game});
    module.colourReflexSubmit("http://127.0.0.1:8080/api/runs", "{}");
    assert.equal(asked.length, 1, `${browser}: the run goes out`);
    mock.timers.tick(19999);
    await settle();
    assert.deepEqual(calls, [], browser);
    mock.timers.tick(1);
    await settle();
    if (browser === "times out") {
      assert.deepEqual(calls, [["answer", 0, ""]], "given up at 20 s");
    } else {
      assert.deepEqual(calls, [], "waits for the server");
      serverAnswers();
      await settle();
      assert.deepEqual(calls, [["answer", 200, "late"]]);
    }
  }
});

// The form of index.html as text_field.js reads it.
function form() {
  const span = {textContent: ""};
  const input = eventTarget({value: "", focused: false, focus() { this.focused = true; }, blur() { this.focused = false; }, select() {}});
  const cancel = eventTarget();
  const f = eventTarget({hidden: true, querySelector: (q) => ({span, input, "button[type=button]": cancel})[q]});
  return {f, span, input, cancel};
}

test("the field opens with the game's text and hands back what is entered, or nothing", () => {
  installPage();
  for (const way of ["ok", "cancel", "escape"]) {
    const module = {}, {calls, game} = recordingGame(), {f, span, input, cancel} = form();
    makeTextField({module, game: () => game, form: f});
    module.colourReflexAskText("Server", "http://old");
    assert.equal(f.hidden, false);
    assert.equal(span.textContent, "Server");
    assert.equal(input.value, "http://old");
    assert.ok(input.focused);
    input.value = "https://new";
    if (way === "ok") f.fire("submit", {preventDefault() {}});
    if (way === "cancel") cancel.fire("click");
    if (way === "escape") f.fire("keydown", {key: "Escape", preventDefault() {}, stopPropagation() {}});
    assert.equal(f.hidden, true);
    assert.deepEqual(calls, [way === "ok" ? ["text", 1, "https://new"] : ["text", 0, ""]]);
    f.fire("submit", {preventDefault() {}});  // closed once: nothing more reaches the game
    assert.equal(calls.length, 1);
  }
});

test("no key or pointer of the field reaches the game", () => {
  installPage();
  const module = {}, {game} = recordingGame(), {f} = form();
  makeTextField({module, game: () => game, form: f});
  for (const type of ["keydown", "pointerdown", "pointerup", "pointermove", "pointercancel"]) {
    let stopped = false;
    f.fire(type, {key: "Backspace", stopPropagation() { stopped = true; }, preventDefault() {}});
    assert.ok(stopped, type);
  }
});

test("a key other than Escape is the field's own: it neither closes it nor reaches the game", () => {
  installPage();
  const module = {}, {calls, game} = recordingGame(), {f} = form();
  makeTextField({module, game: () => game, form: f});
  module.colourReflexAskText("Nickname", "");
  for (const key of ["a", "Enter", "Backspace", "Tab"]) {
    let prevented = false;
    f.fire("keydown", {key, stopPropagation() {}, preventDefault() { prevented = true; }});
    assert.equal(f.hidden, false, key);
    assert.equal(prevented, false, `${key} does what it does in a field`);
  }
  assert.deepEqual(calls, []);
});
