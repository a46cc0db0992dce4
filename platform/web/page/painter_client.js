// The page's side of the painter (paint.js), which draws the pictures: in a worker of its own
// with the canvas handed over where the browser can, else (no OffscreenCanvas, no typefaces
// in workers) on the page, drawing on the canvas itself. Either way it takes the same
// messages, and its answers come by kind: a request waits for the next answer of its kind.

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

// Where the painter draws, engine by engine. In Chromium (and Gecko) a worker, which takes the
// drawing and the canvas's hand-over off the thread the touches arrive on (a press's picture
// is sent within its event, frame_loop.js, so it is shown by the display's next frame either
// way). In WebKit the page itself: its page process crashed on about one load in four with
// the canvas in a worker ("malloc(): unaligned tcache chunk detected"), and on none of 24
// drawing on the page. Every WebKit, whatever its port, names Apple as the vendor.
const drawsOnThePage = () => /^Apple/.test(navigator.vendor || "");

// restored(): the canvas lost its pixels and is back, to be drawn whole again.
export function makePainterClient(canvas, restored) {
  let painter = null;  // {where, send(message, transfer)} once started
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
  function send(message, transfer) {
    painter.send(message, transfer);
  }
  function ask(kind, message = {kind}) {
    const answer = answerOf(kind);
    send(message);
    return answer;
  }

  async function start() {
    const fonts = await loadFonts();
    if (canvas.transferControlToOffscreen && window.Worker && !drawsOnThePage()) {
      try {
        const worker = new Worker("paint.js");
        const can = await new Promise((done) => {
          worker.onmessage = (e) => done(e.data);
          worker.onerror = () => done(null);
          worker.postMessage({kind: "hello"});
        });
        if (can && can.offscreen && (can.fonts || !fonts.length)) {
          const offscreen = canvas.transferControlToOffscreen();
          worker.postMessage({kind: "canvas", canvas: offscreen}, [offscreen]);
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
    // Where the pictures are drawn: "worker" (the painter's own thread), "page", or null
    // before the painter has started.
    where: () => painter && painter.where,
  };
}
