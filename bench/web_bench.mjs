// The browser build's costs, in headless Chromium on a phone's screen (Pixel 5), against the
// site served on 127.0.0.1:
//   transfer  gzipped bytes of everything the page players load pulls in, with and without
//             the typeface;
//   start     navigation to the first frame drawn;
//   Play      side by side with the floor, a page that only fills a canvas of the same size
//             every animation frame, for the same seconds and the same input (a touch every
//             250 ms and one call from the benchmark into the page, which for the game is the
//             runner's "print state" to find the right button: counted against the game):
//             main-thread time per animation frame (Chromium's own TaskDuration); beside it
//             the CPU time of all of Chromium's processes per animation frame (every thread:
//             the page's, the game's painter's worker, the compositor's), so that work moved
//             off the main thread is still counted; the game's own frame p50 and p99 (run on
//             the page, drawn by the painter, and their sum), how many animation frames each
//             tap took to reach the screen (1: the first after its event) and how many
//             pictures the painter drew within the frame that made them; then the same without
//             input (the run's bar moving every frame); at full speed and with the CPU slowed
//             4x, as on a mid-range phone; the floor and the game take turns over several
//             rounds (COLOUR_REFLEX_BENCH_ROUNDS, 3 by default), medians and ranges given.
// Usage: node bench/web_bench.mjs   (after the web build; see the README)
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
// playwright-core is installed with the browser tests (tests/web), hence the one import.
import {devices, start, site, waitForRoom, touch, buttonFor, state} from "../tests/web/browser.mjs";

const env = await start();
const phone = {...devices["Pixel 5"]};

// --- transfer and start, on the page players load ---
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

const floorPage = `<!doctype html><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html,body{margin:0;height:100%;overflow:hidden}canvas{display:block;width:100vw;height:100dvh}</style>
<canvas id="c"></canvas><script>
  const c = document.getElementById("c"), g = c.getContext("2d");
  c.width = Math.round(c.clientWidth * devicePixelRatio); c.height = Math.round(c.clientHeight * devicePixelRatio);
  window.turns = 0;
  (function tick() { g.fillStyle = window.turns % 2 ? "#282b36" : "#2a2d38"; g.fillRect(0, 0, c.width, c.height);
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
  const cost = await mainThread(floor, floorSession, 4, () => floor.evaluate(() => window.turns), async (s) => {
    for (const end = Date.now() + s * 1000; Date.now() < end;) {
      await floor.evaluate(() => window.turns);
      await floor.touchscreen.tap(100, 600);
      await floor.waitForTimeout(250);
    }
  });
  await floorContext.close();
  return {idle: idle.msPerTurn, cost: cost.msPerTurn, cpu: cost.cpuPerTurn, idleCpu: idle.cpuPerTurn};
}

// The game in Play, answering the target every 250 ms; then a new run left alone for 2 s (its
// bar grows every frame).
async function gameRound(rate) {
  const context = await env.browser.newContext(phone);
  const page = await context.newPage();
  await page.goto(env.game + "seed=5&intro=0");
  await waitForRoom(page, "Menu");
  const session = await context.newCDPSession(page);
  await session.send("Performance.enable");
  await session.send("Emulation.setCPUThrottlingRate", {rate});
  await touch(page, "object242");
  await waitForRoom(page, "Play");
  const framesBefore = (await page.evaluate(() => window.colourReflex.frameTimes())).length;
  const tapsBefore = (await page.evaluate(() => window.colourReflex.tapTurns())).length;
  // The buttons stay where they are: their places are read once.
  const places = {};
  for (const type of Object.values(buttonFor))
    places[type] = await page.evaluate((t) => window.colourReflex.centreOf(t), type);
  const cost = await mainThread(page, session, 4, () => page.evaluate(() => window.colourReflex.turns()), async (s) => {
    for (const end = Date.now() + s * 1000; Date.now() < end;) {
      const now = await state(page);
      if (now.room !== "Play") break;
      const at = places[buttonFor[now.instances.find((x) => x.type === "object4").face]];
      await page.touchscreen.tap(at.x, at.y);
      await page.waitForTimeout(250);
    }
  });
  const frames = (await page.evaluate(() => window.colourReflex.frameTimes())).slice(framesBefore);
  const taps = (await page.evaluate(() => window.colourReflex.tapTurns())).slice(tapsBefore);
  // The painter's side of the same frames: each picture's drawing, and how long after the
  // start of the frame that made it it was drawn (within 1000/60 ms: in that frame).
  const painted = await page.evaluate(() => window.colourReflex.paintTimes());
  const draws = painted.draw.slice(-frames.length), delays = painted.delay.slice(-frames.length);
  await page.evaluate(() => { window.colourReflex.run("room Play"); window.colourReflex.run("frames 1"); });
  const idle = await mainThread(page, session, 2, () => page.evaluate(() => window.colourReflex.turns()),
                                (s) => page.waitForTimeout(s * 1000));
  const where = await page.evaluate(() => window.colourReflex.painter());
  await context.close();
  const both = frames.map((f, i) => f + (draws[i] || 0));
  return {cost: cost.msPerTurn, idle: idle.msPerTurn, cpu: cost.cpuPerTurn, idleCpu: idle.cpuPerTurn,
          p50: pct(both, 0.5), p99: pct(both, 0.99), pageP99: pct(frames, 0.99), drawP99: pct(draws, 0.99),
          taps: taps.length, late: taps.filter((t) => t > 1).length, where,
          pictures: delays.length, inFrame: delays.filter((d) => d < 1000 / 60).length};
}

for (const rate of [1, 4]) {
  const floors = [], games = [];
  for (let r = 0; r < rounds; ++r) {
    floors.push(await floorRound(rate));
    games.push(await gameRound(rate));
  }
  const ratio = (key) => games.map((g, i) => g[key] / floors[i][key]);
  const of = (list, key) => list.map((x) => x[key]);
  const total = (key) => games.reduce((n, g) => n + g[key], 0);
  const taps = total("taps"), late = total("late");
  console.log(`Play, CPU ${rate}x (${rounds} rounds, median and range): main thread ${median(of(games, "cost")).toFixed(2)} ms an animation frame ` +
              `(${spread(of(games, "cost"))}), the floor ${median(of(floors, "cost")).toFixed(2)} ms (${spread(of(floors, "cost"))}), ` +
              `${median(ratio("cost")).toFixed(2)}x (${spread(ratio("cost"))}; goal at most 1x); game frame p50 ${median(of(games, "p50")).toFixed(2)} ms, ` +
              `p99 ${median(of(games, "p99")).toFixed(2)} ms (${spread(of(games, "p99"))}; goal at 4x under 8 ms); taps drawn by the first animation frame ` +
              `after them: ${taps - late} of ${taps}`);
  console.log(`  (painter in the ${games[0].where}) game frame p99 on the page ${median(of(games, "pageP99")).toFixed(2)} ms, ` +
              `drawn ${median(of(games, "drawP99")).toFixed(2)} ms; pictures drawn within the frame that made them: ` +
              `${total("inFrame")} of ${total("pictures")}; all of Chromium's processes: ${median(of(games, "cpu")).toFixed(2)} ms ` +
              `an animation frame, the floor ${median(of(floors, "cpu")).toFixed(2)} ms, ${median(ratio("cpu")).toFixed(2)}x (${spread(ratio("cpu"))})`);
  console.log(`Play without input, CPU ${rate}x: main thread ${median(of(games, "idle")).toFixed(2)} ms an animation frame, the floor ` +
              `${median(of(floors, "idle")).toFixed(2)} ms, ${median(ratio("idle")).toFixed(2)}x (${spread(ratio("idle"))}); ` +
              `all processes ${median(of(games, "idleCpu")).toFixed(2)} ms, the floor ${median(of(floors, "idleCpu")).toFixed(2)} ms, ` +
              `${median(ratio("idleCpu")).toFixed(2)}x`);
}
await env.stop();
