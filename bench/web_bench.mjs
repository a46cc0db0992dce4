// The browser build's costs, in headless Chromium on a phone's screen (Pixel 5), against the
// sites served on 127.0.0.1:
//   transfer  gzipped bytes of everything the page players load (build/web/site) pulls in,
//             with and without the typeface;
//   start     navigation to the first picture drawn, on the same page;
//   Play      (the tests' site, for its runner) side by side with the floor, a page that only
//             fills a canvas of the same size every animation frame and answers a touch in its
//             next one, for the same seconds and the same input (a touch every 250 ms and one
//             call from the benchmark into the page, which for the game is the runner's
//             "print state" to find the right button: counted against the game):
//             main-thread time per animation frame (Chromium's own TaskDuration); beside it
//             the CPU time of all of Chromium's processes per animation frame (every thread:
//             the page's, the game's painter's worker, the compositor's), so that work moved
//             off the main thread is still counted; the game's own frame p50 and p99 (run on
//             the page, drawn by the painter, and their sum); then, from a trace of Chromium's
//             own, each tap's way to the screen as the browser sees it: from the touch's
//             creation (where its EventLatency starts) to the presentation of the display frame
//             that carries the picture answering it (the painter's and the floor's user-timing
//             mark "colour-reflex-answer", handed to the compositor, aggregated by the display,
//             presented), and whether that was the first display frame begun after the touch
//             reached the page; the painter's own thread's time (Chromium's CPU throttling
//             slows the page's main thread, not a worker: at 4x the worker's figures are its
//             full-speed ones); then the same without input (the run's bar moving every
//             frame); at full speed and with the CPU slowed 4x, as on a mid-range phone; the
//             floor and the game take turns over several rounds (COLOUR_REFLEX_BENCH_ROUNDS, 3
//             by default), medians and ranges given.
// Usage: node bench/web_bench.mjs   (after the web build; see the README)
//        COLOUR_REFLEX_BENCH_PAINTER=page node bench/web_bench.mjs   (the game drawn by the page
//        itself, as in a browser without OffscreenCanvas)
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
// playwright-core is installed with the browser tests (tests/web), hence the one import.
import {devices, start, site, waitForRoom, touch, buttonFor, state} from "../tests/web/browser.mjs";

const env = await start();
const phone = {...devices["Pixel 5"]};

// --- transfer and start, on the page players load ---
// (The players' page has no measurement of its own: the first picture is drawn when its name
// goes from the page.)
{
  const context = await env.browser.newContext(phone);
  const page = await context.newPage();
  const loaded = [];
  page.on("response", (r) => loaded.push(new URL(r.url()).pathname.replace(/^\//, "") || "index.html"));
  await page.goto(env.shipped);
  // The game's name goes once the painter has drawn the first picture.
  await page.waitForFunction(() => document.getElementById("splash").classList.contains("gone"), null, {polling: "raf"});
  const navToFrame = await page.evaluate(() => performance.now());
  let all = 0, font = 0;
  for (const name of new Set(loaded)) {
    const file = path.join(site, name);
    if (!fs.existsSync(file)) continue;
    const gz = zlib.gzipSync(fs.readFileSync(file), {level: 9}).length;
    all += gz;
    if (name.endsWith(".woff2")) font += gz;
  }
  console.log(`transfer (gzip): ${(all / 1024).toFixed(1)} KB in all, ${((all - font) / 1024).toFixed(1)} KB without the typeface (goal under 150 KB)`);
  console.log(`navigation to first drawn frame: ${Math.round(navToFrame)} ms by the page's clock (goal under 1 s)`);
  await context.close();
}

// Main-thread time of a page over `seconds`, per animation frame, measured by Chromium; and
// the CPU time of all of Chromium's processes over the same time, per animation frame.
const browserSession = await env.browser.newBrowserCDPSession();
const allProcesses = async () =>
  (await browserSession.send("SystemInfo.getProcessInfo")).processInfo.reduce((sum, p) => sum + p.cpuTime, 0);
async function mainThread(page, session, seconds, turns, during) {
  const taskTime = async () => (await session.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  const t0 = await taskTime(), c0 = await allProcesses(), f0 = await turns();
  await during(seconds);
  const t1 = await taskTime(), c1 = await allProcesses(), f1 = await turns();
  const n = Math.max(1, f1 - f0);
  return {msPerTurn: (1000 * (t1 - t0)) / n, cpuPerTurn: (1000 * (c1 - c0)) / n, turns: f1 - f0};
}

// Chromium's trace of what `during` does, as a list of events sorted by time. Read as text:
// the graphics pipeline's frame ids are 64-bit numbers, kept as strings.
const traced = ["__metadata", "toplevel", "benchmark", "viz", "graphics.pipeline", "input", "latencyInfo", "blink",
                "blink.user_timing", "devtools.timeline", "disabled-by-default-devtools.timeline"];
async function traceOf(session, during) {
  const over = new Promise((done) => session.once("Tracing.tracingComplete", done));
  await session.send("Tracing.start", {transferMode: "ReturnAsStream", traceConfig: {includedCategories: traced}});
  await during();
  await session.send("Tracing.end");
  const {stream} = await over;
  let text = "";
  for (;;) {
    const chunk = await session.send("IO.read", {handle: stream, size: 1 << 20});
    text += chunk.base64Encoded ? Buffer.from(chunk.data, "base64").toString() : chunk.data;
    if (chunk.eof) break;
  }
  await session.send("IO.close", {handle: stream});
  const parsed = JSON.parse(text.replace(/([:[,]\s*)(-?\d{16,})(?=\s*[,\]}])/g, '$1"$2"'));
  return (parsed.traceEvents || parsed).sort((a, b) => a.ts - b.ts);
}

// Each tap's way to the screen in a trace: {ms, first} from the touch's creation to the
// presentation of the display frame carrying its answer; first: that display frame was the
// first begun after the page received the touch. And the painter's worker thread's time, ms
// per display frame (0 where the page draws itself).
function tapsToScreen(events) {
  const pipeline = (e) => e.name === "Graphics.Pipeline" && e.args && e.args.chrome_graphics_pipeline;
  const step = (e, name) => pipeline(e) && e.args.chrome_graphics_pipeline.step === name;
  const threads = new Map(events.filter((e) => e.name === "thread_name").map((e) => [`${e.pid}:${e.tid}`, e.args.name]));
  const presses = events.filter((e) => e.name === "EventDispatch" && e.args.data && e.args.data.type === "pointerdown");
  const created = events.filter((e) => e.name === "EventLatency" && e.ph === "b" && e.args.event_latency &&
                                       e.args.event_latency.event_type === "TOUCH_PRESSED");
  const marks = events.filter((e) => e.name === "colour-reflex-answer");
  const handed = events.filter((e) => e.name === "Commit" || e.name === "OffscreenCanvas::PushFrame");
  const received = events.filter((e) => step(e, "STEP_RECEIVE_COMPOSITOR_FRAME"));
  const aggregated = events.filter((e) => step(e, "STEP_SURFACE_AGGREGATION"));
  const presented = events.filter((e) => e.name === "Display::FrameDisplayed");
  // The display's frames as they begin (an event may be written twice for one frame).
  const begun = events.filter((e) => e.name === "DisplayScheduler::BeginFrame")
    .filter((e, i, all) => i === 0 || e.ts - all[i - 1].ts > 4000);
  const taps = [];
  for (const press of presses) {
    const creation = created.filter((c) => c.ts <= press.ts).pop();
    const mark = marks.find((m) => m.ts > press.ts);
    const hand = mark && handed.find((h) => h.ts > mark.ts && h.tid === mark.tid);
    const frame = hand && received.find((r) => r.ts > hand.ts + (hand.dur || 0));
    const id = frame && frame.args.chrome_graphics_pipeline.surface_frame_trace_id;
    const display = id && aggregated.find((a) => a.ts >= frame.ts && a.args.chrome_graphics_pipeline.aggregated_surface_frame_trace_ids.includes(id));
    const shown = display && presented.find((p) => p.ts > display.ts);
    if (!creation || !shown) continue;
    const turns = begun.filter((b) => b.ts > press.ts && b.ts <= display.ts).length;
    taps.push({ms: (shown.ts - creation.ts) / 1000, first: turns === 1});
  }
  const worker = events.filter((e) => e.name === "ThreadControllerImpl::RunTask" && e.ph === "X" &&
                                      threads.get(`${e.pid}:${e.tid}`) === "DedicatedWorker thread");
  const painterMs = worker.reduce((sum, e) => sum + (e.dur || 0), 0) / 1000 / Math.max(1, begun.length);
  return {taps, painterMs};
}

// The floor answers a touch as a page that draws its own canvas can at best: in its next
// animation frame, with a mark the trace finds.
const floorPage = `<!doctype html><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html,body{margin:0;height:100%;overflow:hidden}canvas{display:block;width:100vw;height:100dvh}</style>
<canvas id="c"></canvas><script>
  const c = document.getElementById("c"), g = c.getContext("2d");
  c.width = Math.round(c.clientWidth * devicePixelRatio); c.height = Math.round(c.clientHeight * devicePixelRatio);
  window.turns = 0;
  let touched = false, lit = false;
  c.addEventListener("pointerdown", () => { touched = true; });
  (function tick() {
    if (touched) lit = !lit;
    g.fillStyle = lit ? "#eceef4" : window.turns % 2 ? "#282b36" : "#2a2d38"; g.fillRect(0, 0, c.width, c.height);
    if (touched) performance.mark("colour-reflex-answer");
    touched = false;
    ++window.turns; requestAnimationFrame(tick); })();
</script>`;

const pct = (list, p) => {
  const sorted = [...list].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.floor(p * (sorted.length - 1))] : NaN;
};

// The floor and the game take turns, several rounds at each speed (COLOUR_REFLEX_BENCH_ROUNDS,
// 3 by default): the machine's own load moves the figures by a fifth from run to run, and a
// round's game and floor share it. Each line gives the median of the rounds and their range.
const rounds = Number(process.env.COLOUR_REFLEX_BENCH_ROUNDS || 3);
const median = (list) => pct(list, 0.5);
const spread = (list) => `${Math.min(...list).toFixed(2)}-${Math.max(...list).toFixed(2)}`;
const tapping = 4, tracing = 8;  // seconds of taps measured for the CPU, then traced (some 30 taps a round)

async function floorRound(rate) {
  const floorContext = await env.browser.newContext(phone);
  const floor = await floorContext.newPage();
  await floor.setContent(floorPage);
  const floorSession = await floorContext.newCDPSession(floor);
  await floorSession.send("Performance.enable");
  await floorSession.send("Emulation.setCPUThrottlingRate", {rate});
  await floor.waitForTimeout(500);
  const idle = await mainThread(floor, floorSession, 2, () => floor.evaluate(() => window.turns),
                                (s) => floor.waitForTimeout(s * 1000));
  const tap = async (s) => {
    for (const end = Date.now() + s * 1000; Date.now() < end;) {
      await floor.evaluate(() => window.turns);
      await floor.touchscreen.tap(100, 600);
      await floor.waitForTimeout(250);
    }
  };
  const cost = await mainThread(floor, floorSession, tapping, () => floor.evaluate(() => window.turns), tap);
  const {taps} = tapsToScreen(await traceOf(floorSession, () => tap(tracing)));
  await floorContext.close();
  return {idle: idle.msPerTurn, cost: cost.msPerTurn, cpu: cost.cpuPerTurn, idleCpu: idle.cpuPerTurn, taps};
}

// The game in Play, answering the target every 250 ms; then a new run left alone for 2 s (its
// bar grows every frame).
async function gameRound(rate) {
  const context = await env.browser.newContext(phone);
  // A browser that cannot hand its canvas to a worker: the page draws itself.
  if (process.env.COLOUR_REFLEX_BENCH_PAINTER === "page")
    await context.addInitScript(() => { delete HTMLCanvasElement.prototype.transferControlToOffscreen; });
  const page = await context.newPage();
  await page.goto(env.game + "seed=5&intro=0");
  await waitForRoom(page, "Menu");
  // A first visit's service worker fetches the whole game into its cache: done before Play is
  // measured, as on every later visit.
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForTimeout(500);
  const session = await context.newCDPSession(page);
  await session.send("Performance.enable");
  await session.send("Emulation.setCPUThrottlingRate", {rate});
  await touch(page, "object242");
  await waitForRoom(page, "Play");
  const framesBefore = (await page.evaluate(() => window.colourReflex.frameTimes())).length;
  // The buttons stay where they are: their places are read once.
  const places = {};
  for (const type of Object.values(buttonFor))
    places[type] = await page.evaluate((t) => window.colourReflex.centreOf(t), type);
  const play = async (s) => {
    for (const end = Date.now() + s * 1000; Date.now() < end;) {
      const now = await state(page);
      if (now.room !== "Play") break;
      const at = places[buttonFor[now.instances.find((x) => x.type === "object4").face]];
      await page.touchscreen.tap(at.x, at.y);
      await page.waitForTimeout(250);
    }
  };
  const cost = await mainThread(page, session, tapping, () => page.evaluate(() => window.colourReflex.turns()), play);
  const frames = (await page.evaluate(() => window.colourReflex.frameTimes())).slice(framesBefore);
  // The painter's side of the same frames: each picture's drawing.
  const painted = await page.evaluate(() => window.colourReflex.paintTimes());
  const draws = painted.draw.slice(-frames.length);
  const {taps, painterMs} = tapsToScreen(await traceOf(session, () => play(tracing)));
  await page.evaluate(() => { window.colourReflex.run("room Play"); window.colourReflex.run("frames 1"); });
  const idle = await mainThread(page, session, 2, () => page.evaluate(() => window.colourReflex.turns()),
                                (s) => page.waitForTimeout(s * 1000));
  const where = await page.evaluate(() => window.colourReflex.painter());
  await context.close();
  const both = frames.map((f, i) => f + (draws[i] || 0));
  return {cost: cost.msPerTurn, idle: idle.msPerTurn, cpu: cost.cpuPerTurn, idleCpu: idle.cpuPerTurn,
          p50: pct(both, 0.5), p99: pct(both, 0.99), pageP99: pct(frames, 0.99), drawP99: pct(draws, 0.99),
          taps, painterMs, where};
}

for (const rate of [1, 4]) {
  const floors = [], games = [];
  for (let r = 0; r < rounds; ++r) {
    floors.push(await floorRound(rate));
    games.push(await gameRound(rate));
  }
  const ratio = (key) => games.map((g, i) => g[key] / floors[i][key]);
  const of = (list, key) => list.map((x) => x[key]);
  const tapsOf = (list) => list.flatMap((x) => x.taps);
  const screenMs = (list) => list.map((x) => median(x.taps.map((t) => t.ms)));
  const firsts = (list) => `${tapsOf(list).filter((t) => t.first).length} of ${tapsOf(list).length}`;
  console.log(`Play, CPU ${rate}x (${rounds} rounds, median and range): main thread ${median(of(games, "cost")).toFixed(2)} ms an animation frame ` +
              `(${spread(of(games, "cost"))}), the floor ${median(of(floors, "cost")).toFixed(2)} ms (${spread(of(floors, "cost"))}), ` +
              `${median(ratio("cost")).toFixed(2)}x (${spread(ratio("cost"))}; goal at most 1x); all of Chromium's processes: ` +
              `${median(of(games, "cpu")).toFixed(2)} ms an animation frame, the floor ${median(of(floors, "cpu")).toFixed(2)} ms, ` +
              `${median(ratio("cpu")).toFixed(2)}x (${spread(ratio("cpu"))}; goal at most 1x)`);
  console.log(`  tap to screen (Chromium's trace: the touch's creation to the presentation of the frame with the answer): ` +
              `median ${median(screenMs(games)).toFixed(1)} ms (${spread(screenMs(games))}), the floor ${median(screenMs(floors)).toFixed(1)} ms ` +
              `(${spread(screenMs(floors))}); in the first display frame after the touch reached the page: ${firsts(games)} ` +
              `(the floor ${firsts(floors)})`);
  console.log(`  game frame p50 ${median(of(games, "p50")).toFixed(2)} ms, p99 ${median(of(games, "p99")).toFixed(2)} ms ` +
              `(${spread(of(games, "p99"))}; goal at 4x under 8 ms): on the page p99 ${median(of(games, "pageP99")).toFixed(2)} ms, ` +
              `drawn by the painter (in the ${games[0].where}) p99 ${median(of(games, "drawP99")).toFixed(2)} ms; the painter's worker ` +
              `thread ${median(of(games, "painterMs")).toFixed(2)} ms a display frame` +
              (rate > 1 && games[0].where === "worker" ? ` (at full speed: the throttling slows the main thread only)` : ""));
  console.log(`Play without input, CPU ${rate}x: main thread ${median(of(games, "idle")).toFixed(2)} ms an animation frame, the floor ` +
              `${median(of(floors, "idle")).toFixed(2)} ms, ${median(ratio("idle")).toFixed(2)}x (${spread(ratio("idle"))}); ` +
              `all processes ${median(of(games, "idleCpu")).toFixed(2)} ms, the floor ${median(of(floors, "idleCpu")).toFixed(2)} ms, ` +
              `${median(ratio("idleCpu")).toFixed(2)}x`);
}
await env.stop();
