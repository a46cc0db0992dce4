// Colour Reflex in the browser. The game itself is the WebAssembly module: the same engine,
// game and frame host as the desktop. This page only joins its parts (page/), each of which
// keeps its names to itself; the build bundles them into the one script index.html loads:
//   module_calls.js    imports the module (colour-reflex.js) and wraps its exported functions;
//   record_storage.js  the records in IndexedDB, saved after writes (the module keeps them in
//                      memory), said plainly where the browser keeps nothing or a save fails;
//   painter_client.js  the painter (paint.js), in a worker of its own where the browser can,
//                      so this page's thread never waits for the canvas;
//   canvas_fit.js      the canvas at the device's pixel ratio;
//   frame_loop.js      advance() from requestAnimationFrame with the time that passed, each
//                      changed picture to the painter, the text alternative for screen readers;
//   player_input.js    pointer events in canvas pixels, the Back key, what pauses a run;
//   sound.js           the audio context, started inside the player's own gesture;
//   share.js           the share sheet, else the clipboard (a run's link goes with a result);
//   leaderboard.js     the leaderboard's requests, with fetch;
//   text_field.js      the page's text field, for what the game asks the player to type;
//   notice.js          a word to the player from the page;
//   updates.js         the service worker, for offline play and new builds, and the word
//                      "Updated" when a new build first runs;
//   automation.js      window.colourReflex, for the tests and the benchmark: in the tests'
//                      site only.
//
// AUTOMATION is true in the tests' site (build/web/test-site) and false in the site players
// load (build/web/site): esbuild writes its value in, and what stands under `if (AUTOMATION)`
// is not in the players' script at all, nor are the modules only it uses.
import {installAutomation} from "./page/automation.js";
import {makeCanvasFit} from "./page/canvas_fit.js";
import {makeFrameLoop} from "./page/frame_loop.js";
import {makeLeaderboard} from "./page/leaderboard.js";
import {loadModule, wrapCalls} from "./page/module_calls.js";
import {makeNotice} from "./page/notice.js";
import {makePainterClient, paintsInAWorker} from "./page/painter_client.js";
import {listenToPlayer} from "./page/player_input.js";
import {makeRecordStorage} from "./page/record_storage.js";
import {makeShare} from "./page/share.js";
import {makeSound} from "./page/sound.js";
import {makeTextField} from "./page/text_field.js";
import {sayIfUpdated, watchForUpdates} from "./page/updates.js";

const canvas = document.getElementById("game");
let calls = null;  // the game's functions, once it has started
const game = () => calls;

const notice = makeNotice(document.getElementById("notice"));
const records = makeRecordStorage(notice);
// The module's settings, to which Emscripten adds the module's functions and memory (the
// object is the page's own, never a name on window). The game starts once the records are read.
const module = {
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
makeLeaderboard({module, game});
makeTextField({module, game, form: document.getElementById("entry")});
const input = listenToPlayer({canvas, game, canvasFit, frames, startAudio: makeSound(module), share});
const automation = AUTOMATION ? installAutomation({game, module, canvasFit, records, notice, painter, frames, share}) : null;

async function start() {
  const wrapped = wrapCalls(module);
  await painter.started;
  frames.fit();
  const asked = automation ? automation.seed : null;
  const seed = asked !== null ? asked : crypto.getRandomValues(new Uint32Array(1))[0];
  const card = automation ? automation.card : true;
  const kept = records.kept();
  records.handTo(module, wrapped.writes);
  wrapped.start(records.folder(), seed, canvasFit.size.width, canvasFit.size.height, card ? 1 : 0, kept ? 1 : 0);
  if (automation) automation.started(wrapped);
  if (!kept) notice.tell("memory", "This browser keeps no storage for this page: your bests last until you leave it.");
  else sayIfUpdated(notice);
  calls = wrapped;
  wrapped.page(location.origin + location.pathname);
  watchFromAddress(wrapped);
  input.checkSideways();  // a page opened on its side
  frames.resume();
}

// A link's run ("#watch=..."): played in Watch, where nothing is written; a run that is none
// of this game's is refused, and the game says why. The module is handed a link's first
// 16,000 characters and its whole length (a longer text is refused unread).
function watchFromAddress(wrapped) {
  const link = location.hash;
  if (!link.startsWith("#watch=")) return;
  const refusal = wrapped.watch(link.slice(0, 16000), link.length);
  if (refusal) console.warn(refusal);
}
window.addEventListener("hashchange", () => { if (calls) watchFromAddress(calls); });

// A page that goes (closed, reloaded, left for another) ends the game as a window's close
// does: a run still open goes into the history as left, and what the game wrote is saved at
// once. A page the browser kept to show again (its back-forward cache) starts afresh when it
// comes back, its game having ended.
let ended = false;
window.addEventListener("pagehide", () => {
  if (!calls || ended) return;
  ended = true;
  calls.quit();
  records.saveBeforeGoing();
});
window.addEventListener("pageshow", (e) => { if (e.persisted && ended) location.reload(); });

loadModule(module);
watchForUpdates({isolate: paintsInAWorker()});
