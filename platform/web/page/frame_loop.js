// The loop: from requestAnimationFrame the host runs whole frames from the time that passed
// (at the room's rate, at most four after a stall; none while hidden), and each changed
// picture goes to the painter, read as one flat array out of the module's memory. Beside it,
// the text alternative to the canvas for screen readers, the game's name until the first
// picture, and in the tests' site the measurements the benchmark reads (automation.js).
//
// game(): the started game's calls (module_calls.js), or null; module: the Emscripten
// module, whose memory holds the pictures.
export function makeFrameLoop({game, module, painter, canvasFit, records, splash, spoken}) {
  let redraw = true, running = false, last = 0;
  const frameMs = [];  // tests' site: cost on this page of each frame run and its picture sent
  // Display turns (animation frames) so far; the turn of each press not yet answered; for each
  // press answered, how many turns it took to reach the screen (1: the first turn after it).
  let turns = 0;
  const pressesWaiting = [], tapTurns = [];
  let frameAt = 0;  // when the page's frame began, on the painter's clock
  let splashGoes = false;
  let spokenAt = -Infinity;

  function fit() {
    if (!canvasFit.fit()) return;
    const calls = game();
    if (calls) calls.resize(canvasFit.size.width, canvasFit.size.height);
    redraw = true;
  }

  // Sends the picture the module has just flattened (n numbers) to the painter, copied out of
  // the module's memory and handed over whole.
  function render(calls, n, compare) {
    const ops = module.HEAPF64.slice(calls.numbers() >> 3, (calls.numbers() >> 3) + n);
    const text = module.HEAPU8.slice(calls.text(), calls.text() + calls.textLength());
    const at = calls.presentation(), fit = module.HEAPF64.slice(at >> 3, (at >> 3) + 6);
    const picture = {kind: "picture", ops, text, fit, generation: calls.imagesGeneration(),
                     width: calls.surfaceWidth(), height: calls.surfaceHeight()};
    if (AUTOMATION) Object.assign(picture, {at: frameAt || performance.timeOrigin + performance.now(), compare});
    painter.send(picture, [ops.buffer, text.buffer, fit.buffer]);
  }
  // The records written go to storage, and the picture to the painter if it changed; the
  // game's name stands over the canvas until the painter has drawn the first picture.
  function show(compare = false) {
    const calls = game();
    records.saveIfWritten();
    const n = calls.picture(redraw ? 1 : 0);
    redraw = false;
    if (n > 0) render(calls, n, compare);
    if (n > 0 && !splashGoes) {
      splashGoes = true;
      painter.ask("drawn").then(() => splash.classList.add("gone"));  // answered once that picture is drawn
    }
    return n > 0;
  }
  // The text alternative to the canvas, brought up to date at most twice a second.
  function speak() {
    const now = performance.now();
    if (now - spokenAt < 500) return;
    spokenAt = now;
    const said = game().describe();
    if (spoken.textContent !== said) spoken.textContent = said;
  }

  function tick(now) {
    if (document.hidden) {
      running = false;
      return;
    }
    fit();
    const t0 = performance.now();
    const ran = game().advance((now - last) / 1000, now);
    last = now;
    // Drawn whenever the host's picture changed, whoever changed it: the game's frames, an
    // overlay of the game (the pause's 3-2-1, the first-launch card) or a resize.
    frameAt = performance.timeOrigin + now;
    show();
    frameAt = 0;
    speak();
    ++turns;
    if (AUTOMATION && ran > 0) {
      frameMs.push(performance.now() - t0);
      if (frameMs.length > 2000) frameMs.shift();
      // The presses this frame answered are on screen now: how many turns after their event.
      for (const at of pressesWaiting) tapTurns.push(turns - at);
      pressesWaiting.length = 0;
      if (tapTurns.length > 2000) tapTurns.shift();
    }
    requestAnimationFrame(tick);
  }

  const loop = {
    fit,
    show,
    // The loop goes on (or starts), and the game resumes where it was: not while hidden.
    resume() {
      const calls = game();
      if (running || document.hidden || !calls) return;
      running = true;
      calls.resume();
      last = performance.now();
      redraw = true;
      requestAnimationFrame(tick);
    },
    // The next picture is drawn whole (the canvas lost its pixels, or was resized).
    drawWhole() { redraw = true; },
    // A press has reached the game: counted until a frame answers it.
    pressed() { if (AUTOMATION) pressesWaiting.push(turns); },
  };
  if (AUTOMATION) {
    Object.assign(loop, {
      frameTimes: () => frameMs.slice(),
      tapTurns: () => tapTurns.slice(),
      turns: () => turns,
    });
  }
  return loop;
}
