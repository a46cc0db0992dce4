// The browser build's costs, in headless Chromium against the site served on 127.0.0.1:
//   transfer  gzipped bytes of everything the page loads, with and without the typeface;
//   start     navigation to the first frame drawn (the game's first requestAnimationFrame
//             that ran a frame and drew it);
//   frame     cost of a frame run and drawn in the busiest room (Play), p50 and p99.
// Usage: node bench/web_bench.mjs   (after the web build; see the README)
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
// playwright-core is installed with the browser tests (tests/web), hence the one import.
import {devices, start, site, waitForRoom, touch, buttonFor, state} from "../tests/web/browser.mjs";

const env = await start();
const context = await env.browser.newContext({...devices["Pixel 5"]});
const page = await context.newPage();
const loaded = [];
page.on("response", (r) => loaded.push(new URL(r.url()).pathname.replace(/^\//, "") || "index.html"));

const t0 = Date.now();
await page.goto(env.game + "seed=5&intro=0");
await page.waitForFunction(() => window.colourReflex && window.colourReflex.frameTimes().length > 0);
const firstFrameMs = Date.now() - t0;
const navToFrame = await page.evaluate(() => performance.now());  // page clock since navigation

let all = 0, font = 0;
for (const name of new Set(loaded)) {
  const file = path.join(site, name === "" ? "index.html" : name);
  if (!fs.existsSync(file)) continue;
  const gz = zlib.gzipSync(fs.readFileSync(file), {level: 9}).length;
  all += gz;
  if (name.endsWith(".woff")) font += gz;
}

await waitForRoom(page, "Menu");
await touch(page, "object242");
await waitForRoom(page, "Play");
await page.evaluate(() => window.colourReflex.frameTimes().length);
const before = (await page.evaluate(() => window.colourReflex.frameTimes())).length;
for (let i = 0; i < 60; ++i) {  // answer the target for a while, about 5 s of play
  const s = await state(page);
  if (s.room !== "Play") break;
  await touch(page, buttonFor[s.instances.find((x) => x.type === "object4").face]);
  await page.waitForTimeout(80);
}
const times = (await page.evaluate(() => window.colourReflex.frameTimes())).slice(before).sort((a, b) => a - b);
const pct = (p) => times[Math.floor(p * (times.length - 1))];

console.log(`transfer (gzip): ${(all / 1024).toFixed(1)} KB in all, ${((all - font) / 1024).toFixed(1)} KB without the typeface (goals 400 / 300 KB)`);
console.log(`navigation to first drawn frame: ${Math.round(navToFrame)} ms by the page's clock, ${firstFrameMs} ms as seen by the test (goal under 1 s)`);
console.log(`frame in Play (run + draw), ${times.length} frames: p50 ${pct(0.5).toFixed(2)} ms, p99 ${pct(0.99).toFixed(2)} ms`);
await context.close();
await env.stop();
