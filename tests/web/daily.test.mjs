// The daily run is the same in the browser as on the desktop: for a given day, the page's
// first 20 targets, played right, are the runner's.
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import {start, state, waitForRoom, touch, buttonFor, desktopRunner} from "./browser.mjs";

let env;
before(async () => { env = await start(); });
after(async () => { await env.stop(); });

const day = "2027-03-14T08:00:00";  // not today: the page must take the day it is given
const place = {sprite14: "150 720", sprite15: "390 720", sprite16: "150 960", sprite12: "390 960"};
const targetOf = (s) => s.instances.find((i) => i.type === "object4").face;

async function desktopTargets(n) {
  const {say, ask, end} = desktopRunner(21);
  say("clock " + day.replace("T", " "));
  say("room Daily");
  say("frames 3");
  const faces = [];
  for (let i = 0; i < n; ++i) {
    const face = targetOf(await ask("print state"));
    faces.push(face);
    say(`tap ${place[face]}`);
    say("frames 4");
  }
  end();
  return faces;
}

test("the page's first 20 targets of a day's run are the desktop's", async () => {
  const desktop = await desktopTargets(20);
  const context = await env.browser.newContext({viewport: {width: 393, height: 851}, hasTouch: true});
  const page = await context.newPage();
  await page.goto(env.game + `seed=5&intro=0&clock=${day}`);
  await waitForRoom(page, "Menu");
  await touch(page, "to_daily");
  await waitForRoom(page, "Daily");
  const browser = [];
  for (let score = 1; score <= 20; ++score) {
    const face = targetOf(await state(page));
    browser.push(face);
    await touch(page, buttonFor[face]);
    await page.waitForFunction((n) => window.colourReflex.run("print state").globals.score >= n, score);
  }
  assert.deepEqual(browser, desktop);
  await context.close();
});
