// The menus in the browser: a mouse that hovers dims the buttons that dim on enter and
// clicks through the rooms; a finger that slides across buttons enters and leaves them, and
// its lift leaves what it lay over.
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import {devices} from "playwright-core";
import {PNG} from "pngjs";
import {start, state, waitForRoom, touch} from "./browser.mjs";

// The colour on screen at a point of the page.
async function pixel(page, at) {
  const png = PNG.sync.read(await page.screenshot());
  const dpr = await page.evaluate(() => window.devicePixelRatio);
  const i = (Math.round(at.y * dpr) * png.width + Math.round(at.x * dpr)) * 4;
  return [png.data[i], png.data[i + 1], png.data[i + 2]];
}
const dark = ([r, g, b]) => r < 90 && g < 90 && b < 100;

let env;
before(async () => { env = await start(); });
after(async () => { await env.stop(); });

const centreOf = (page, type) => page.evaluate((t) => window.colourReflex.centreOf(t), type);
const alphaOf = async (page, type) => (await state(page)).instances.find((i) => i.type === type).alpha;
const globals = async (page) => (await state(page)).globals;
async function settled(page, type, alpha) {
  await page.waitForFunction(([t, a]) => {
    const it = window.colourReflex.run("print state").instances.find((i) => i.type === t);
    return it && Math.abs(it.alpha - a) < 1e-6;
  }, [type, alpha], {timeout: 5000});
}

test("a mouse hovers over the menu's buttons and clicks through its rooms", async () => {
  const context = await env.browser.newContext({viewport: {width: 540, height: 1200}});
  const page = await context.newPage();
  await page.goto(env.game + "seed=3&intro=0");
  await waitForRoom(page, "Menu");
  await page.waitForFunction(() =>  // the veil over the menu clears by itself
    !window.colourReflex.run("print state").instances.some((i) => i.type === "menu_fade"));

  // Resting on Settings dims its group (stopped by Classic at 0.75); leaving brightens it.
  const settings = await centreOf(page, "object213");
  await page.mouse.move(settings.x, settings.y);
  await settled(page, "object213", 0.75);
  assert.equal((await globals(page)).c, 1);
  await page.mouse.move(5, 5);
  await page.waitForFunction(() => window.colourReflex.run("print state").globals.c === 2);
  // Resting on Zen (a button that does not dim on enter) leaves it as it is.
  const zen = await centreOf(page, "object25");
  await page.mouse.move(zen.x, zen.y);
  await page.waitForTimeout(200);
  assert.equal(await alphaOf(page, "object25"), 1);

  // Through the rooms below the menu and back, by clicks.
  for (const [button, room, back] of [["simple", "room33", "homemenubuton"],
                                      ["object236", "room34", "balc"],
                                      ["object213", "room36", "balc"],
                                      ["object215", "room37", "homemenubuton"],
                                      ["againbut", "room42", "homemenubuton"]]) {
    const b = await centreOf(page, button);
    await page.mouse.click(b.x, b.y);
    await waitForRoom(page, room);
    const m = await centreOf(page, back);
    await page.mouse.click(m.x, m.y);
    await waitForRoom(page, "Menuback");
  }
  // Levels leads through its lead-in to the picker.
  const levels = await centreOf(page, "object212");
  await page.mouse.click(levels.x, levels.y);
  await waitForRoom(page, "LevelPicker");
  await context.close();
});

test("a finger slides across the menu's buttons and its lift leaves them", async () => {
  const context = await env.browser.newContext({...devices["Pixel 5"]});
  const page = await context.newPage();
  await page.goto(env.game + "seed=5&intro=0");
  await waitForRoom(page, "Menu");
  const cdp = await context.newCDPSession(page);
  const finger = (type, x, y) => cdp.send("Input.dispatchTouchEvent", {
    type, touchPoints: type === "touchEnd" ? [] : [{x, y, id: 1}]});

  // Down on empty ground, slide onto Settings: it dims (entered), but the lift there does
  // not open it, since the press did not begin on it.
  const settings = await centreOf(page, "object213");
  await finger("touchStart", 5, 5);
  await finger("touchMove", settings.x, settings.y);
  await page.waitForFunction(() => window.colourReflex.run("print state").globals.c === 1);
  await finger("touchEnd");
  // The lift leaves it: the group brightens again, and the menu stays.
  await page.waitForFunction(() => window.colourReflex.run("print state").globals.c === 2);
  assert.equal((await state(page)).room, "Menu");

  // A tap on Statistics opens it.
  await touch(page, "object236");
  await waitForRoom(page, "room34");
  await context.close();
});

test("a first launch shows the card with the rule once, and never again after Got it", async () => {
  // A phone a little wider than the room, so the page shows a stripe beside it.
  const context = await env.browser.newContext({...devices["Pixel 5"], viewport: {width: 460, height: 851}});
  const page = await context.newPage();
  await page.goto(env.game + "seed=6");
  await waitForRoom(page, "Menu");
  await page.waitForFunction(() => window.colourReflex.card());
  // The card is on screen, not only in the game: its dark veil over the menu's light ground
  // (between two buttons), "Got it" light on it, and the page beside the room as dark.
  await page.waitForTimeout(200);
  const veil = await page.evaluate(() => window.colourReflex.pageOf(270, 800));
  assert.ok(dark(await pixel(page, veil)), `the card's veil: ${await pixel(page, veil)}`);
  const button = await page.evaluate(() => window.colourReflex.pageOf(160, 990));  // beside its text
  assert.ok(!dark(await pixel(page, button)), "Got it");
  const left = await page.evaluate(() => window.colourReflex.pageOf(0, 600));
  assert.ok(left.x >= 10, `a stripe beside the room: ${left.x}`);
  assert.ok(dark(await pixel(page, {x: 2, y: left.y})), `beside the room: ${await pixel(page, {x: 2, y: left.y})}`);
  const frame = (await state(page)).frame;
  await touch(page, "object242");  // under the card: nothing happens
  await page.waitForTimeout(300);
  assert.equal((await state(page)).room, "Menu");
  assert.equal((await state(page)).frame, frame);
  const gotIt = await page.evaluate(() => window.colourReflex.pageOf(270, 950));
  await page.touchscreen.tap(gotIt.x, gotIt.y);
  await page.waitForFunction(() => !window.colourReflex.card());
  await page.waitForFunction(() => window.colourReflex.storageSettled());
  await page.reload();
  await waitForRoom(page, "Menu");
  await page.waitForTimeout(300);
  assert.equal(await page.evaluate(() => window.colourReflex.card()), false);
  await context.close();
});

// The canvas is drawn from the painter's worker, which the browser does not count as the
// page's first paint: the game's name, shown while it loads, is. It goes once the first
// picture is drawn, and the menu's light ground is on screen.
test("while the game loads its name is the page's first paint, and it goes with the game's first picture", async () => {
  const context = await env.browser.newContext(devices["Pixel 5"]);
  const page = await context.newPage();
  await page.goto(env.game + "seed=6&intro=0");
  await page.waitForFunction(() => window.colourReflex && window.colourReflex.frameTimes().length > 0);
  const paint = await page.evaluate(() => performance.getEntriesByType("paint").map((e) => [e.name, e.startTime]));
  const first = paint.find(([name]) => name === "first-contentful-paint");
  assert.ok(first && first[1] < 2000, `first contentful paint: ${JSON.stringify(paint)}`);
  await page.waitForFunction(() => document.getElementById("splash").classList.contains("gone"));
  await page.waitForTimeout(100);
  const ground = await page.evaluate(() => window.colourReflex.pageOf(270, 800));
  assert.ok(!dark(await pixel(page, ground)), `the menu's ground: ${await pixel(page, ground)}`);
  await context.close();
});

// Share comes a little after its room (where a run's pause stood, a tap meant for the
// pause shares nothing).
const shareHasCome = (page) => page.waitForTimeout(700);

test("Share on a result room hands the run's text to the clipboard", async () => {
  const context = await env.browser.newContext({...devices["Pixel 5"]});
  await context.grantPermissions(["clipboard-read", "clipboard-write"], {origin: env.base});
  const page = await context.newPage();
  await page.goto(env.game + "seed=8&intro=0");
  await waitForRoom(page, "Menu");
  await page.evaluate(() => { window.colourReflex.run("room EndMenu"); window.colourReflex.run("set score 4"); });
  const share = await page.evaluate(() => window.colourReflex.pageOf(480, 44));
  await shareHasCome(page);
  await page.touchscreen.tap(share.x, share.y);
  await page.waitForFunction(() => window.colourReflex.shared);
  assert.equal(await page.evaluate(() => window.colourReflex.shared), "I scored 4 in Colour Reflex");
  if (!(await page.evaluate(() => !!navigator.share))) {
    assert.equal(await page.evaluate(() => navigator.clipboard.readText()), "I scored 4 in Colour Reflex");
    // The player is told it was copied.
    await page.waitForFunction(() => window.colourReflex.notice() === 'Copied: "I scored 4 in Colour Reflex"');
  }
  assert.equal((await state(page)).room, "EndMenu");
  // The card of bests shares the bests, from its Share under the card.
  await page.evaluate(() => { window.colourReflex.run("room Share"); window.colourReflex.run("frames 1"); });
  const underTheCard = await page.evaluate(() => window.colourReflex.pageOf(270, 830));
  await shareHasCome(page);
  await page.touchscreen.tap(underTheCard.x, underTheCard.y);
  await page.waitForFunction(() => window.colourReflex.shared.startsWith("My bests in Colour Reflex:"));
  await context.close();
});

test("the card of bests is shared as a PNG picture where the browser shares files", async () => {
  const context = await env.browser.newContext({...devices["Pixel 5"]});
  // A phone's share sheet that takes files, as Chromium on Android has it.
  await context.addInitScript(() => {
    window.sharedWith = null;
    navigator.canShare = (data) => !!(data && data.files && data.files.every((f) => f.type === "image/png"));
    navigator.share = async (data) => {
      const file = data.files && data.files[0];
      const size = file ? await createImageBitmap(file).then((b) => [b.width, b.height]) : null;
      window.sharedWith = {names: (data.files || []).map((f) => f.name), types: (data.files || []).map((f) => f.type),
                           bytes: file ? file.size : 0, size, text: data.text};
    };
  });
  const page = await context.newPage();
  await page.goto(env.game + "seed=8&intro=0");
  await waitForRoom(page, "Menu");
  await page.evaluate(() => { window.colourReflex.run("room Share"); window.colourReflex.run("frames 1"); });
  const underTheCard = await page.evaluate(() => window.colourReflex.pageOf(270, 830));
  await shareHasCome(page);
  await page.touchscreen.tap(underTheCard.x, underTheCard.y);
  await page.waitForFunction(() => window.sharedWith);
  const shared = await page.evaluate(() => window.sharedWith);
  assert.deepEqual(shared.names, ["colour-reflex-bests.png"]);
  assert.deepEqual(shared.types, ["image/png"]);
  assert.ok(shared.bytes > 1000, "a picture, not an empty file");
  // The card alone (500 x 492 of the room's units), not the whole canvas with its buttons.
  const corner = await page.evaluate(() => [window.colourReflex.pageOf(20, 180), window.colourReflex.pageOf(520, 672)]);
  const canvasScale = await page.evaluate(() => window.devicePixelRatio);
  const expected = [(corner[1].x - corner[0].x) * canvasScale, (corner[1].y - corner[0].y) * canvasScale];
  assert.ok(Math.abs(shared.size[0] - expected[0]) <= 2 && Math.abs(shared.size[1] - expected[1]) <= 2,
            `the card's picture is ${shared.size}, the card ${expected}`);
  assert.match(shared.text, /^My bests in Colour Reflex:/);
  // A result room's line stays text.
  await page.evaluate(() => { window.sharedWith = null; window.colourReflex.run("room EndMenu"); window.colourReflex.run("set score 4"); });
  const share = await page.evaluate(() => window.colourReflex.pageOf(480, 44));
  await shareHasCome(page);
  await page.touchscreen.tap(share.x, share.y);
  await page.waitForFunction(() => window.sharedWith);
  assert.deepEqual(await page.evaluate(() => window.sharedWith.names), []);
  await context.close();
});
