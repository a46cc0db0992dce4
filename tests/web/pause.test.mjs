// The pause in the browser: a hidden page stops a run's frames until "Resume" and its 3-2-1,
// and the phone's Back key reaches the game (pausing a run first) without leaving the page.
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import {devices} from "playwright-core";
import {start, state, waitForRoom, touch} from "./browser.mjs";

let env;
before(async () => { env = await start(); });
after(async () => { await env.stop(); });

const frame = async (page) => (await state(page)).frame;
const paused = (page) => page.evaluate(() => window.colourReflex.paused());

test("a hidden page pauses a run, which goes on after Resume and its countdown", async () => {
  const context = await env.browser.newContext({...devices["Pixel 5"]});
  const page = await context.newPage();
  await page.goto(env.game + "seed=9&intro=0");
  await waitForRoom(page, "Menu");
  await touch(page, "object242");
  await waitForRoom(page, "Play");

  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, "hidden", {value: h, configurable: true});
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await setHidden(true);
  assert.equal(await paused(page), true);
  await setHidden(false);
  const at = await frame(page);
  await page.waitForTimeout(500);
  assert.equal(await frame(page), at, "no frame runs while paused");
  assert.equal((await state(page)).room, "Play");

  const resume = await page.evaluate(() => window.colourReflex.pageOf(270, 570));
  await page.touchscreen.tap(resume.x, resume.y);
  await page.waitForTimeout(1000);
  assert.equal(await frame(page), at, "the countdown holds the run");
  // A screen reader hears the countdown, not the pause's buttons, which are gone.
  await page.waitForFunction(() => document.getElementById("screen").textContent.startsWith("Going on after 3, 2, 1: Classic run"),
                             null, {timeout: 2000});
  await page.waitForFunction(() => !window.colourReflex.paused(), null, {timeout: 5000});
  await page.waitForFunction((n) => window.colourReflex.run("print state").frame > n, at);
  await context.close();
});

test("the phone's Back key pauses a run, then leaves it, and never leaves the page", async () => {
  const context = await env.browser.newContext({...devices["Pixel 5"]});
  const page = await context.newPage();
  await page.goto(env.game + "seed=10&intro=0");
  await waitForRoom(page, "Menu");
  const url = page.url();
  await touch(page, "object242");
  await waitForRoom(page, "Play");
  await page.goBack();
  await page.waitForFunction(() => window.colourReflex && window.colourReflex.paused());
  assert.equal(page.url(), url);
  assert.equal((await state(page)).room, "Play");
  await page.goBack();
  await waitForRoom(page, "Menu");
  assert.equal(page.url(), url);
  assert.equal(await paused(page), false);
  await context.close();
});

test("a phone turned on its side pauses the run, and a tap on the notice reaches nothing", async () => {
  const context = await env.browser.newContext({...devices["Pixel 5"]});
  const page = await context.newPage();
  await page.goto(env.game + "seed=10&intro=0");
  await waitForRoom(page, "Menu");
  await touch(page, "object242");
  await waitForRoom(page, "Play");
  const {width, height} = page.viewportSize();
  await page.setViewportSize({width: height, height: width});  // on its side
  await page.waitForFunction(() => getComputedStyle(document.getElementById("turn")).display !== "none");
  // The notice's style is read at once; the page hears of the turn at its next rendering
  // update, before any frame of the game runs in it.
  await page.waitForFunction(() => window.colourReflex.paused(), null, {timeout: 2000});
  assert.equal(await paused(page), true, "the run pauses");
  const at = await frame(page);
  // Taps on the notice, over where the buttons stood: none reaches the game.
  for (const [x, y] of [[width / 2, 80], [height / 2, width / 2], [height - 40, width - 40]])
    await page.touchscreen.tap(x, y);
  await page.waitForTimeout(600);
  assert.equal(await frame(page), at, "no frame runs while the phone is on its side");
  assert.equal((await state(page)).room, "Play");
  assert.equal((await state(page)).globals.score, 0);
  await page.setViewportSize({width, height});  // upright again: the pause, with its Resume
  await page.waitForFunction(() => getComputedStyle(document.getElementById("turn")).display === "none");
  assert.equal(await paused(page), true);
  const resume = await page.evaluate(() => window.colourReflex.pageOf(270, 570));
  await page.touchscreen.tap(resume.x, resume.y);
  await page.waitForFunction(() => !window.colourReflex.paused(), null, {timeout: 5000});
  await page.waitForFunction((n) => window.colourReflex.run("print state").frame > n, at);
  assert.equal((await state(page)).room, "Play");
  await context.close();
});
