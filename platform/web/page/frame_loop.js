// The loop: at each of the display's frames (painter.nextFrame: the painter's worker's
// animation frame where it draws in a worker, else the page's) the host runs whole frames
// from the time that passed (at the room's rate, at most four after a stall; none while
// hidden), and each changed picture goes to the painter, read as one flat array out of the
// module's memory. Beside it, the text alternative to the canvas for screen readers, the
// game's name until the first picture, and in the tests' site the measurements the benchmark
// reads (automation.js).
//
// A press (or a release: the menus' buttons act on it) is answered at once: its frame runs
// within its event, and its picture goes to the painter then. A worker's canvas is handed to
// the screen as the display's frame begins, so a picture drawn in the loop's frame, which
// begins with it, is shown by the display's frame after: answered there, every tap reached
// the screen a display frame late. The frame run early takes its time from the loop's frames
// after it (`owed`, at most 50 ms ahead), so the game's clock keeps the display's.
//
// game(): the started game's calls (module_calls.js), or null; module: the Emscripten
// module, whose memory holds the pictures.
export function makeFrameLoop({game, module, painter, canvasFit, records, splash, spoken}) {
  let redraw = true, running = false, last = 0;
  let owed = 0;  // seconds of game time run ahead of the animation frames, by presses answered
  const mostOwed = 0.05;  // seconds: past it, a press waits for the next animation frame
  // When the last animation frame began (its clock), and the display's interval between two.
  let frameBegan = 0, interval = 1000 / 60;
  let pressWaiting = false;  // a press or release that no frame has run since
  const frameMs = [];  // tests' site: cost on this page of each frame run and its picture sent
  let turns = 0;  // tests' site: animation frames so far
  let answers = false;  // tests' site: the picture being sent is the first after a press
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
    if (AUTOMATION) {
      Object.assign(picture, {at: performance.timeOrigin + performance.now(), compare, answers});
      answers = false;
    }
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

  // Runs the frames `seconds` reach (their time: `shownAt`, when the display shows them) and
  // sends the picture; a press waiting is answered by the first frame that runs.
  function advance(calls, seconds, shownAt) {
    const t0 = performance.now();
    const ran = calls.advance(seconds, shownAt);
    if (AUTOMATION && ran > 0 && pressWaiting) answers = true;
    if (ran > 0) pressWaiting = false;
    // Drawn whenever the host's picture changed, whoever changed it: the game's frames, an
    // overlay of the game (the pause's 3-2-1, the first-launch card) or a resize.
    show();
    if (AUTOMATION && ran > 0) {
      frameMs.push(performance.now() - t0);
      if (frameMs.length > 2000) frameMs.shift();
    }
    return ran;
  }

  function tick(now) {
    if (document.hidden) {
      running = false;
      return;
    }
    fit();
    if (frameBegan && now > frameBegan) interval = Math.min(Math.max(now - frameBegan, 4), 50);
    frameBegan = now;
    // A press answered after this frame began has taken the time up to it already: the clock
    // never goes back (counted again, that time would run the game ahead).
    let seconds = Math.max(0, (now - last) / 1000);
    const paid = Math.min(owed, seconds);
    owed -= paid;
    seconds -= paid;
    last = Math.max(last, now);
    advance(game(), seconds, now);
    speak();
    ++turns;
    painter.nextFrame(tick);
  }

  // The press's frame, run now by advancing at least to when it is due (see above). Its
  // picture is shown by the display's next frame, which is its time. Not while the game's
  // overlay holds its frames (a pause, the first-launch card): the overlay's own time is real.
  function answerPress() {
    const calls = game();
    if (!running || !pressWaiting || !calls || calls.paused() || calls.card()) return;
    const now = performance.now();
    const passed = Math.max(0, (now - last) / 1000);
    const seconds = Math.max(passed, calls.untilNextFrame() + 1e-9);
    if (owed + seconds - passed > mostOwed) return;
    const shownAt = frameBegan + interval * Math.max(1, Math.ceil((now - frameBegan) / interval));
    last = now;
    if (advance(calls, seconds, shownAt) > 0) owed += seconds - passed;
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
      owed = 0;
      frameBegan = 0;
      redraw = true;
      painter.nextFrame(tick);
    },
    // The next picture is drawn whole (the canvas lost its pixels, or was resized).
    drawWhole() { redraw = true; },
    // A press or a release has reached the game: its frame runs now, within its own event (a
    // task posted for it would wait: after input the browser runs its next animation frame
    // first).
    pressed() {
      pressWaiting = true;
      answerPress();
      painter.done();
    },
    // A press or a release is reaching the game: the painter waits for its picture (see
    // painter_client.js), which pressed() then sends.
    pressComing() {
      if (running) painter.hold();
    },
  };
  if (AUTOMATION) {
    Object.assign(loop, {
      frameTimes: () => frameMs.slice(),
      turns: () => turns,
    });
  }
  return loop;
}
