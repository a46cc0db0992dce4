// What the tests and the benchmark reach the page by: window.colourReflex, in the tests' site
// only (built with AUTOMATION true, with the module that has the runner's language; see
// platform/web/CMakeLists.txt). The site players load has none of it: no window.colourReflex,
// no runner, and nothing it reads from its address.
//
// The tests' address may ask, of a launch: ?seed=N fixes the seed; ?intro=0 skips the
// first-launch card (for automation that starts from the menu); ?clock=2026-12-26T08:00:00
// stops the game's clock there (the day of the daily run).
export function installAutomation({game, module, canvasFit, records, notice, painter, frames, share}) {
  const params = new URLSearchParams(location.search);
  const automation = {
    get ready() { return game() !== null; },
    // One command of the headless runner's language; the parsed answer of a print, else
    // null (also before the game has started).
    run(line) {
      const calls = game();
      if (!calls || !calls.run) return null;
      const answer = calls.run(String(line));
      frames.show();
      return answer ? JSON.parse(answer) : null;
    },
    paused() { return game() ? game().paused() === 1 : false; },
    card() { return game() ? game().card() === 1 : false; },
    // Page coordinates of the centre of the first instance of a type in the room, or null.
    centreOf(type) {
      const calls = game();
      if (!calls || !calls.run) return null;
      const state = JSON.parse(calls.run("print state"));
      const it = state.instances.find((i) => i.type === type);
      if (!it) return null;
      const [x, y] = it.box ? [(it.box[0] + it.box[2]) / 2, (it.box[1] + it.box[3]) / 2] : [it.x, it.y];
      return automation.pageOf(x, y);
    },
    // Page coordinates of a point of the room.
    pageOf(x, y) {
      const at = game().toCanvas(x, y), p = module.HEAPF64.subarray(at >> 3, (at >> 3) + 2);
      return canvasFit.toPage(p[0], p[1]);
    },
    storage: () => records.where(),
    saveFolder: () => records.folder(),
    storageSettled: () => records.settled(),
    // Puts a file in the game's save folder as if the browser had kept it there (for tests:
    // a record or a replay made elsewhere).
    writeFile(name, text) {
      records.putFile(name, new TextEncoder().encode(text));
    },
    notice: () => notice.shown(),
    // The text of the last share, and the name of the last picture shared.
    get shared() { return share.last().text; },
    get sharedPicture() { return share.last().picture; },
    // The game's audio context once a gesture has started it, and the sounds made so far
    // (effect -> audio buffer), as main.cpp keeps them on the module.
    get audio() { return module.colourReflexAudio || null; },
    get sounds() { return module.colourReflexSounds || null; },
    // The canvas's pixels now, then drawn whole again at once, which must be the same picture
    // (for tests of the drawing of only what changed): how many pixels differ, and how many
    // pictures were drawn in part so far.
    drawnWholeAgain() {
      const compared = painter.answerOf("compared");
      frames.drawWhole();
      frames.show(true);
      return compared.then(({differ, pixels, inParts}) => ({differ, pixels, inParts}));
    },
    // Where the pictures are drawn: "worker" (the painter's own thread) or "page".
    painter: () => painter.where(),
    // Whether presses' pictures reach the painter through the memory the page shares with it
    // (an isolated page: painter_client.js), and how many have so far.
    sharesMemory: () => painter.sharesMemory(),
    sharedPictures: () => painter.sharedPictures(),
    // Cost on the page of the frames run lately (running them and sending their pictures), in
    // milliseconds; and, from the painter, each picture's drawing and how long after the
    // start of the page's frame it was drawn (a promise).
    frameTimes: () => frames.frameTimes(),
    paintTimes: () => painter.ask("times").then(({draw, delay}) => ({draw, delay})),
    // Animation frames so far. (When a press reaches the screen the benchmark reads from the
    // browser's own trace: the painter marks each picture that answers a press with the
    // user-timing mark "colour-reflex-answer" as it is drawn.)
    turns: () => frames.turns(),
  };
  window.colourReflex = automation;
  const seed = params.get("seed"), clock = params.get("clock");
  return {
    // The seed asked for, or null (the page then draws one).
    seed: seed !== null ? Number(seed) : null,
    card: params.get("intro") !== "0",
    // Once the game has started.
    started(calls) {
      if (clock) calls.run("clock " + clock.replace("T", " "));
    },
  };
}
