// Colour Reflex in the browser. The game itself is the WebAssembly module: the same engine,
// game and frame host as the desktop. This page only joins its parts (page/), each of which
// keeps its names to itself; the build bundles them into the one script index.html loads:
//   module_calls.js    loads the module (colour-reflex.js, or with ?automation=1 the build
//                      with the runner's language) and wraps its exported functions;
//   record_storage.js  the records in IndexedDB, saved after writes (the module keeps them in
//                      memory), said plainly where the browser keeps nothing or a save fails;
//   painter_client.js  the painter (paint.js), in a worker of its own where the browser can,
//                      so this page's thread never waits for the canvas;
//   canvas_fit.js      the canvas at the device's pixel ratio;
//   frame_loop.js      advance() from requestAnimationFrame with the time that passed, each
//                      changed picture to the painter, the text alternative for screen readers;
//   player_input.js    pointer events in canvas pixels, the Back key, what pauses a run;
//   sound.js           the audio context, started inside the player's own gesture;
//   share.js           the share sheet, else the clipboard;
//   notice.js          a word to the player from the page;
//   updates.js         the service worker, for offline play and new builds;
//   automation.js      window.colourReflex, for the tests and the benchmark.
import {installAutomation} from "./page/automation.js";
import {makeCanvasFit} from "./page/canvas_fit.js";
import {makeFrameLoop} from "./page/frame_loop.js";
import {loadModule, wrapCalls} from "./page/module_calls.js";
import {makeNotice} from "./page/notice.js";
import {makePainterClient} from "./page/painter_client.js";
import {listenToPlayer} from "./page/player_input.js";
import {makeRecordStorage} from "./page/record_storage.js";
import {makeShare} from "./page/share.js";
import {makeSound} from "./page/sound.js";
import {watchForUpdates} from "./page/updates.js";

const params = new URLSearchParams(location.search);
const canvas = document.getElementById("game");
let calls = null;  // the game's functions, once it has started
const game = () => calls;

const notice = makeNotice(document.getElementById("notice"));
const records = makeRecordStorage(notice);
// Emscripten reads the module's settings from window.Module and adds the module's functions
// and memory to the same object. The game starts once the records are read.
const module = window.Module = {
  preRun: [() => {
    module.addRunDependency("records");
    records.read.then(() => module.removeRunDependency("records"));
  }],
  onRuntimeInitialized: () => { start(); },
  print: (text) => console.log(text),
  printErr: (text) => console.warn(text),
};
const painter = makePainterClient(canvas, () => frames.drawWhole());
const canvasFit = makeCanvasFit(canvas, painter);
const frames = makeFrameLoop({game, module, painter, canvasFit, records, splash: document.getElementById("splash"),
                              spoken: document.getElementById("screen")});
const share = makeShare({game, painter, notice});
const input = listenToPlayer({canvas, game, canvasFit, frames, startAudio: makeSound(module), share});
installAutomation({game, module, canvasFit, records, notice, painter, frames, share});

async function start() {
  const wrapped = wrapCalls(module);
  await painter.started;
  frames.fit();
  const asked = params.get("seed");
  const seed = asked !== null ? Number(asked) : crypto.getRandomValues(new Uint32Array(1))[0];
  // ?intro=0 skips the first-launch card (for automation that starts from the menu).
  const card = params.get("intro") !== "0";
  const kept = records.kept();
  records.handTo(module, wrapped.writes);
  wrapped.start(records.folder(), seed, canvasFit.size.width, canvasFit.size.height, card ? 1 : 0, kept ? 1 : 0);
  // ?clock=2026-12-26T08:00:00 stops the game's clock there (the day of the daily run), for
  // tests: only the automation build has the runner that sets it, so a player's page
  // always reads the device's clock.
  if (params.get("clock") && wrapped.run) wrapped.run("clock " + params.get("clock").replace("T", " "));
  if (!kept) notice.tell("memory", "This browser keeps no storage for this page: your bests last until you leave it.");
  calls = wrapped;
  input.checkSideways();  // a page opened on its side
  frames.resume();
}

loadModule(params.get("automation") === "1");
watchForUpdates();
