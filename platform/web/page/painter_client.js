// The page's side of the painter (paint.js), which draws the pictures: in a worker of its own
// with the canvas handed over where the browser can, else (no OffscreenCanvas, no typefaces
// in workers) on the page, drawing on the canvas itself. Either way it takes the same
// messages, and its answers come by kind: a request waits for the next answer of its kind.

import {SHARED_IDLE, SHARED_NONE, SHARED_PICTURE, SHARED_GIVEN_UP, SHARED_STATE, SHARED_OPS, SHARED_TEXT, SHARED_GENERATION,
        SHARED_WIDTH, SHARED_HEIGHT, SHARED_ANSWERS, SHARED_MOST_OPS, SHARED_MOST_TEXT, sharedBytes,
        sharedViews} from "./shared_picture.js";

// The typefaces, read once: for the page's own words and for the painter's canvas.
async function loadFonts() {
  if (!window.FontFace || !document.fonts) return [];
  const faces = [["DejaVuSans.woff2", "400"], ["DejaVuSans-Bold.woff2", "700"]];
  try {
    const read = await Promise.all(faces.map(async ([file, weight]) => {
      const response = await fetch(file);
      if (!response.ok) throw new Error(file);
      return {family: "DejaVu Sans", weight, bytes: await response.arrayBuffer()};
    }));
    for (const f of read) document.fonts.add(await new FontFace(f.family, f.bytes.slice(0), {weight: f.weight}).load());
    return read;
  } catch {
    return [];  // the browser's own sans-serif stands in
  }
}

// Where the painter draws, engine by engine. A worker where the browser can (measured in
// Chromium, bench/web_bench.mjs: a tap reaches the screen sooner than with the page drawing,
// and the page's thread, where the touches arrive, spends well under the floor's). In WebKit
// the page itself: its page process crashed on about one load in four with the canvas in a
// worker ("malloc(): unaligned tcache chunk detected"), and on none of 24 drawing on the page.
// Every WebKit, whatever its port, names Apple as the vendor.
const drawsOnThePage = () => /^Apple/.test(navigator.vendor || "");
// Whether the painter will draw in a worker (where the browser can and the engine is not WebKit).
export const paintsInAWorker = () =>
  !!window.HTMLCanvasElement && !!HTMLCanvasElement.prototype.transferControlToOffscreen && !!window.Worker &&
  !drawsOnThePage();

// restored(): the canvas lost its pixels and is back, to be drawn whole again.
export function makePainterClient(canvas, restored) {
  let painter = null;  // {where, send(message, transfer)} once started
  let shared = null;   // the views of the memory shared with the painter's worker, where there is one
  let holding = false;  // the painter waits for a press's picture
  let handedOver = 0;  // tests' site: pictures that went through the shared memory
  const waiting = new Map();
  function answered(m) {
    if (m.kind === "restored") restored();
    const queue = waiting.get(m.kind);
    if (queue && queue.length) queue.shift()(m);
  }
  // The painter's next answer of a kind (to be asked for before the message that brings it is
  // sent: a painter on the page answers at once).
  function answerOf(kind) {
    return new Promise((done) => {
      if (!waiting.has(kind)) waiting.set(kind, []);
      waiting.get(kind).push(done);
    });
  }
  // The press's picture written into the shared memory for the painter that waits for it;
  // false when it cannot go that way (too large, or the painter stopped waiting).
  function handOver(m) {
    const {control, numbers, ops, text} = shared;
    if (m.ops.length > SHARED_MOST_OPS || m.text.length > SHARED_MOST_TEXT || m.compare) return false;
    ops.set(m.ops);
    text.set(m.text);
    numbers.set(m.fit);
    numbers[6] = m.at || 0;
    control[SHARED_OPS] = m.ops.length;
    control[SHARED_TEXT] = m.text.length;
    control[SHARED_GENERATION] = m.generation;
    control[SHARED_WIDTH] = m.width;
    control[SHARED_HEIGHT] = m.height;
    control[SHARED_ANSWERS] = m.answers ? 1 : 0;
    if (!answer(SHARED_PICTURE)) return false;
    if (AUTOMATION) ++handedOver;
    return true;
  }
  // Tells the waiting painter what there is; false when it had stopped waiting.
  function answer(state) {
    holding = false;
    if (Atomics.compareExchange(shared.control, SHARED_STATE, SHARED_IDLE, state) === SHARED_IDLE) {
      Atomics.notify(shared.control, SHARED_STATE);
      return true;
    }
    Atomics.store(shared.control, SHARED_STATE, SHARED_IDLE);  // it gave up: the next press may hold again
    return false;
  }
  function send(message, transfer) {
    if (holding && message.kind === "picture" && handOver(message)) return;
    painter.send(message, transfer);
  }
  function ask(kind, message = {kind}) {
    const answer = answerOf(kind);
    send(message);
    return answer;
  }

  async function start() {
    const fonts = await loadFonts();
    if (paintsInAWorker()) {
      try {
        const worker = new Worker("paint.js");
        const can = await new Promise((done) => {
          worker.onmessage = (e) => done(e.data);
          worker.onerror = () => done(null);
          worker.postMessage({kind: "hello"});
        });
        if (can && can.offscreen && (can.fonts || !fonts.length)) {
          const offscreen = canvas.transferControlToOffscreen();
          const memory = window.crossOriginIsolated && can.shared ? new SharedArrayBuffer(sharedBytes) : null;
          worker.postMessage({kind: "canvas", canvas: offscreen, shared: memory}, [offscreen]);
          if (memory) shared = sharedViews(memory);
          worker.onmessage = (e) => answered(e.data);
          painter = {where: "worker", frames: can.frames, send: (m, transfer) => worker.postMessage(m, transfer || [])};
          await ask("fonts", {kind: "fonts", faces: fonts});
          return;
        }
        worker.terminate();
      } catch {
        // the page draws itself
      }
    }
    // The same file as the worker's, as a script of the page's: it leaves its factory on the
    // page (colourReflexPainter), the one name the two share.
    await new Promise((done) => {
      const script = document.createElement("script");
      script.src = "paint.js";
      script.onload = script.onerror = done;
      document.body.appendChild(script);
    });
    const made = (w, h) => Object.assign(document.createElement("canvas"), {width: w, height: h});
    const receive = window.colourReflexPainter(canvas, answered, made);
    painter = {where: "page", send: (m) => receive(m)};
  }

  return {
    // Settles once the painter takes messages (and has the typefaces).
    started: start(),
    // Calls back at the display's next frame with its time, on the page's clock (as
    // requestAnimationFrame does). Where the painter draws in a worker, the worker's animation
    // frame: the page then asks the browser for none of its own, and the browser runs no
    // rendering of the page's for it (a tenth of the whole browser's time in Play).
    nextFrame(callback) {
      if (!painter.frames) {  // the page's painter, or a worker without animation frames
        requestAnimationFrame(callback);
        return;
      }
      ask("frame").then((m) => callback(m.at - performance.timeOrigin));
    },
    send,
    ask,
    answerOf,
    // A press (or release) has reached the page: the painter waits for its picture, which the
    // next picture sent is (see above), until done() says the press is answered.
    hold() {
      if (!shared || holding) return;
      // A painter that gave up on a press the page never answered waits no more.
      Atomics.compareExchange(shared.control, SHARED_STATE, SHARED_GIVEN_UP, SHARED_IDLE);
      if (Atomics.load(shared.control, SHARED_STATE) !== SHARED_IDLE) return;  // the last not yet drawn
      holding = true;
      painter.send({kind: "hold"});
    },
    done() {
      if (holding) answer(SHARED_NONE);
    },
    // Whether a press's picture goes to the painter through shared memory (and in the tests'
    // site, how many have).
    sharesMemory: () => shared !== null,
    ...(AUTOMATION ? {sharedPictures: () => handedOver} : {}),
    // Where the pictures are drawn: "worker" (the painter's own thread), "page", or null
    // before the painter has started.
    where: () => painter && painter.where,
  };
}
