// The browser build played as a player on a phone would: real touch events on a phone-sized
// page in Chromium, against the build served on 127.0.0.1.
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import {devices} from "playwright-core";
import {PNG} from "pngjs";
import {start, state, waitForRoom, touch, buttonFor, paintOf} from "./browser.mjs";

let env;
before(async () => { env = await start(); });
after(async () => { await env.stop(); });

const near = (a, b, tolerance = 8) => a.every((v, i) => Math.abs(v - b[i]) <= tolerance);

async function pixel(page, x, y) {
  const png = PNG.sync.read(await page.screenshot());
  const dpr = await page.evaluate(() => window.devicePixelRatio);
  const i = (Math.round(y * dpr) * png.width + Math.round(x * dpr)) * 4;
  return [png.data[i], png.data[i + 1], png.data[i + 2]];
}

test("a phone plays Classic by touch, and the best survives a reload", async () => {
  const context = await env.browser.newContext({...devices["Pixel 5"]});
  const page = await context.newPage();
  await page.goto(env.game + "seed=7&intro=0");
  await waitForRoom(page, "Menu");

  await touch(page, "object242");
  await waitForRoom(page, "Play");
  for (let score = 1; score <= 5; ++score) {
    const face = (await state(page)).instances.find((i) => i.type === "object4").face;
    await touch(page, buttonFor[face]);
    await page.waitForFunction((n) => window.colourReflex.run("print state").globals.score === n, score);
  }

  // The screen shows the target's colour, the buttons' colours and the score.
  const s = await state(page);
  const target = s.instances.find((i) => i.type === "object4");
  const centre = await page.evaluate(() => window.colourReflex.centreOf("object4"));
  const green = await page.evaluate(() => window.colourReflex.centreOf("object1"));
  const scale = await page.evaluate(() => {
    const a = window.colourReflex.centreOf("object1"), b = window.colourReflex.centreOf("object2");
    return (b.x - a.x) / 240;  // the green and red buttons stand 240 room units apart
  });
  assert.ok(near(await pixel(page, centre.x, centre.y - 90 * scale), paintOf[target.face]), "target's paint");
  assert.ok(near(await pixel(page, green.x - 80 * scale, green.y), [60, 180, 75]), "green button's paint");
  const draws = await page.evaluate(() => window.colourReflex.run("print draws"));
  assert.ok(draws.some((d) => d.kind === "text" && d.text === "5" && d.x === 250 && d.y === 440), "score drawn");

  // A wrong tap ends the run; the result room shows the score.
  const now = (await state(page)).instances.find((i) => i.type === "object4").face;
  await touch(page, now === "sprite14" ? "object2" : "object1");
  await waitForRoom(page, "EndMenu");
  await page.waitForFunction(() =>
    window.colourReflex.run("print draws").some((d) => d.kind === "text" && d.text === "5" && d.x === 192 && d.y === 192));

  // Reloading the page (or closing the tab) keeps the best.
  assert.equal(await page.evaluate(() => window.colourReflex.storage()), "indexeddb");
  await page.waitForFunction(() => window.colourReflex.storageSettled());
  await page.reload();
  await waitForRoom(page, "Menu");
  const best = await page.evaluate(() => {
    window.colourReflex.run("room NewLevelPicker");
    window.colourReflex.run("frames 1");
    return window.colourReflex.run("print draws").find((d) => d.kind === "text" && d.x === 256 && d.y === 256);
  });
  assert.equal(best && best.text, "5");
  await context.close();
});

test("a phone reaches Medium from the level picker and plays it by touch to its result room", async () => {
  const context = await env.browser.newContext({...devices["Pixel 5"]});
  const page = await context.newPage();
  await page.goto(env.game + "seed=11&intro=0");
  await waitForRoom(page, "Menu");
  // Menu -> Play -> a wrong tap -> the result room -> Levels -> Medium.
  await touch(page, "object242");
  await waitForRoom(page, "Play");
  const first = (await state(page)).instances.find((i) => i.type === "object4").face;
  await touch(page, first === "sprite14" ? "object2" : "object1");
  await waitForRoom(page, "EndMenu");
  await touch(page, "object94");
  await waitForRoom(page, "NewLevelPicker");
  await touch(page, "object45");
  await waitForRoom(page, "Medium");

  const mediumButtonFor = {sprite14: "object77", sprite15: "object78", sprite16: "object76", sprite12: "object79"};
  for (let score = 1; score <= 3; ++score) {
    const face = (await state(page)).instances.find((i) => i.type === "MediumTimer").face;
    await touch(page, mediumButtonFor[face]);
    await page.waitForFunction((n) => window.colourReflex.run("print state").globals.score === n, score);
  }
  const now = (await state(page)).instances.find((i) => i.type === "MediumTimer").face;
  await touch(page, now === "sprite14" ? "object78" : "object77");
  await waitForRoom(page, "EndMenuMedium");
  await page.waitForFunction(() =>
    window.colourReflex.run("print draws").some((d) => d.kind === "text" && d.text === "3" && d.x === 192 && d.y === 192));
  // The new Medium best is kept at once: the level picker shows it after a reload.
  await page.waitForFunction(() => window.colourReflex.storageSettled());
  await page.reload();
  await waitForRoom(page, "Menu");
  const best = await page.evaluate(() => {
    window.colourReflex.run("room LevelPicker");
    window.colourReflex.run("frames 1");
    // The cards' bests, from the top: Classic's, Medium's, Extreme's.
    const bests = window.colourReflex.run("print draws").filter((d) => d.kind === "text" && d.x === 256);
    return bests.sort((a, b) => a.y - b.y)[1];
  });
  assert.equal(best && best.text, "3");
  await context.close();
});

test("a phone plays Relay by touch from the menu to its result room, and its best survives a reload", async () => {
  const context = await env.browser.newContext({...devices["Pixel 5"]});
  const page = await context.newPage();
  await page.goto(env.game + "seed=12&intro=0");
  await waitForRoom(page, "Menu");
  await touch(page, "object27");
  await waitForRoom(page, "RelayToStart");
  await touch(page, "object232");
  await waitForRoom(page, "Relay");
  const relayButtonFor = {sprite14: "object204", sprite15: "object205", sprite16: "object206", sprite12: "object207"};
  for (let score = 1; score <= 4; ++score) {
    const face = (await state(page)).instances.find((i) => i.type === "object4").face;
    await touch(page, relayButtonFor[face]);
    await page.waitForFunction((n) => window.colourReflex.run("print state").globals.score === n, score);
  }
  // The countdown shows the hundredths left, running down.
  const left = (await page.evaluate(() => window.colourReflex.run("print state"))).globals.relay;
  assert.ok(left > 0 && left < 1000, `countdown ${left}`);
  const now = (await state(page)).instances.find((i) => i.type === "object4").face;
  await touch(page, now === "sprite14" ? "object205" : "object204");
  await waitForRoom(page, "relayend");
  await page.waitForFunction(() =>
    window.colourReflex.run("print draws").some((d) => d.kind === "text" && d.text === "4" && d.x === 289 && d.y === 450));
  await page.waitForFunction(() => window.colourReflex.storageSettled());
  await page.reload();
  await waitForRoom(page, "Menu");
  const best = await page.evaluate(() => {
    window.colourReflex.run("room relayend");
    window.colourReflex.run("frames 1");
    return window.colourReflex.run("print draws").find((d) => d.kind === "text" && d.x === 289 && d.y === 450);
  });
  assert.equal(best && best.text, "4");
  await context.close();
});

test("the page answers automation and refuses nothing a player needs", async () => {
  const context = await env.browser.newContext({...devices["Pixel 5"]});
  const page = await context.newPage();
  await page.goto(env.game + "seed=3&intro=0");
  await waitForRoom(page, "Menu");
  assert.equal(await page.evaluate(() => window.colourReflex.centreOf("object4")), null);
  assert.deepEqual(await page.evaluate(() => window.colourReflex.run("jump")), {error: "unknown command jump"});
  assert.equal(await page.evaluate(() => window.colourReflex.run("frames 2")), null);
  // The Back key on the menu starts the menu afresh.
  await page.keyboard.press("Backspace");
  await waitForRoom(page, "Menu");
  // Installable and offline: a manifest, and a service worker that starts the game with
  // no network at all.
  const manifest = await (await page.request.get(env.base + "manifest.webmanifest")).json();
  assert.equal(manifest.display, "standalone");
  // PNG icons of the sizes phones ask for before they offer installation, maskable, and
  // the iPhone's home-screen icon.
  for (const [src, size] of [["icon-192.png", 192], ["icon-512.png", 512], ["apple-touch-icon.png", 180]]) {
    const response = await page.request.get(env.base + src);
    assert.equal(response.status(), 200, src);
    const png = PNG.sync.read(await response.body());
    assert.deepEqual([png.width, png.height], [size, size], src);
  }
  for (const size of ["192x192", "512x512"])
    assert.ok(manifest.icons.some((i) => i.sizes === size && i.type === "image/png" && i.purpose.includes("maskable")), size);
  assert.ok(await page.evaluate(() => !!document.querySelector('link[rel="apple-touch-icon"]')));
  await page.evaluate(() => navigator.serviceWorker.ready);
  await context.setOffline(true);
  await page.goto(env.game + "intro=0");
  await waitForRoom(page, "Menu");
  await context.close();
});

test("a browser that refuses storage still plays, and calls are visible to automation", async () => {
  const context = await env.browser.newContext({...devices["Pixel 5"]});
  // Every IndexedDB request fails, as in a browser whose storage is switched off.
  await context.addInitScript(() => {
    IDBFactory.prototype.open = function () { throw new DOMException("refused", "SecurityError"); };
  });
  const page = await context.newPage();
  await page.goto(env.game + "seed=4&intro=0");
  await waitForRoom(page, "Menu");
  assert.equal(await page.evaluate(() => window.colourReflex.storage()), "memory");
  await touch(page, "object242");
  await waitForRoom(page, "Play");
  const face = (await state(page)).instances.find((i) => i.type === "object4").face;
  await touch(page, buttonFor[face]);
  await page.waitForFunction(() => window.colourReflex.run("print state").globals.score === 1);
  const calls = await page.evaluate(() => window.colourReflex.run("print calls"));
  assert.ok(calls.some((c) => c.service === "ads" && c.call === "initialise"), "the launch's calls");
  assert.ok(calls.some((c) => c.service === "haptics" && c.args[0] === 2), "the press effect");
  await context.close();
});

test("a tap plays the game's own samples through Web Audio, the numbers the desktop plays", async () => {
  const context = await env.browser.newContext({...devices["Pixel 5"]});
  const page = await context.newPage();
  await page.goto(env.game + "seed=3&intro=0");
  await waitForRoom(page, "Menu");
  await touch(page, "object242");
  await waitForRoom(page, "Play");
  const face = (await state(page)).instances.find((i) => i.type === "object4").face;
  await touch(page, buttonFor[face]);
  await page.waitForFunction(() => window.colourReflex.sounds && window.colourReflex.sounds.has(2));
  const tap = await page.evaluate(() => {
    const buffer = window.colourReflex.sounds.get(2), samples = buffer.getChannelData(0);
    return {rate: buffer.sampleRate, length: buffer.length, peak: Math.max(...samples.map(Math.abs))};
  });
  // 35 ms at 44 100 samples a second, at most the tap's volume of 0.25 (art/effects.h).
  assert.equal(tap.rate, 44100);
  assert.equal(tap.length, Math.trunc(0.035 * 44100));
  assert.ok(tap.peak > 0.1 && tap.peak <= 0.25, `peak ${tap.peak}`);
  await context.close();
});

// The canvas keeps its pixels and only what changed is drawn again: after a run's taps and
// frames, drawing the same picture whole changes no pixel. Both on a page the size of the
// game's surface and on one where the surface is scaled into it; with the painter in its
// worker (as players have it) and on the page (browsers without OffscreenCanvas).
test("pictures drawn only where they changed are the pictures drawn whole", async () => {
  for (const painter of ["worker", "page"]) {
    for (const viewport of [devices["Pixel 5"].viewport, {width: 700, height: 800}]) {
      const context = await env.browser.newContext({...devices["Pixel 5"], viewport});
      // A browser that cannot hand its canvas to a worker: the page draws itself.
      if (painter === "page") await context.addInitScript(() => { delete HTMLCanvasElement.prototype.transferControlToOffscreen; });
      const page = await context.newPage();
      await page.goto(env.game + "seed=31&intro=0");
      await waitForRoom(page, "Menu");
      assert.equal(await page.evaluate(() => window.colourReflex.painter()), painter);
      await touch(page, "object242");
      await waitForRoom(page, "Play");
      // The tests' site is isolated, as a host that sends the headers or the service worker
      // makes it: in the worker, each press's picture goes through the shared memory.
      assert.equal(await page.evaluate(() => window.colourReflex.sharesMemory()), painter === "worker");
      const sharedBefore = await page.evaluate(() => window.colourReflex.sharedPictures());
      for (let score = 1; score <= 4; ++score) {
        const face = (await state(page)).instances.find((i) => i.type === "object4").face;
        await touch(page, buttonFor[face]);
        await page.waitForFunction((n) => window.colourReflex.run("print state").globals.score === n, score);
        await page.waitForTimeout(100);
        const seen = await page.evaluate(() => window.colourReflex.drawnWholeAgain());
        const where = `${painter}, ${JSON.stringify(viewport)} after ${score}`;
        assert.equal(seen.differ, 0, `${where}: ${seen.differ} of ${seen.pixels} pixels`);
        assert.ok(seen.inParts > 0, `${where}: pictures were drawn in part`);
      }
      // A press and a release a tap: the release's frame may make no picture.
      const shared = await page.evaluate(() => window.colourReflex.sharedPictures()) - sharedBefore;
      if (painter === "worker") assert.ok(shared >= 4, `${shared} pictures through the shared memory for 4 taps`);
      else assert.equal(shared, 0);
      await context.close();
    }
  }
});

// A press's frame runs within the press's own event, so its picture is on its way to the
// painter before the browser's next animation frame (drawn from that frame, a worker's
// canvas shows it a display frame later); the frames run early are paid back, so over a run
// the game has run as many frames as the time that passed.
test("a tap is answered within its own event, and the game's clock keeps the display's", async () => {
  const context = await env.browser.newContext({...devices["Pixel 5"]});
  const page = await context.newPage();
  await page.goto(env.game + "seed=13&intro=0");
  await waitForRoom(page, "Menu");
  await touch(page, "object242");
  await waitForRoom(page, "Play");
  // Read after the game's own listener (on the canvas) has taken the press.
  await page.evaluate(() => {
    window.scoreInEvent = [];
    window.addEventListener("pointerdown", () => window.scoreInEvent.push(window.colourReflex.run("print state").globals.score));
  });
  const from = await page.evaluate(() => [window.colourReflex.run("print state").frame, performance.now()]);
  const taps = 12;
  for (let score = 1; score <= taps; ++score) {
    const face = (await state(page)).instances.find((i) => i.type === "object4").face;
    await touch(page, buttonFor[face]);
    await page.waitForFunction((n) => window.colourReflex.run("print state").globals.score === n, score);
    await page.waitForTimeout(100);
  }
  assert.deepEqual(await page.evaluate(() => window.scoreInEvent), Array.from({length: taps}, (_, i) => i + 1));
  await page.waitForTimeout(500);  // the last tap's frames paid back
  const to = await page.evaluate(() => [window.colourReflex.run("print state").frame, performance.now()]);
  const due = ((to[1] - from[1]) / 1000) * 60;
  // A frame or two either way is the browser's timing on a busy machine; a clock that did not
  // pay back the frames run early would be ahead by a frame a tap (12 here).
  assert.ok(Math.abs(to[0] - from[0] - due) <= 3, `${to[0] - from[0]} frames in ${due.toFixed(1)} frames' time`);
  await context.close();
});

// The painter is chosen by engine (painter_client.js): a WebKit page draws itself (its page
// process crashed with the canvas in a worker), Chromium draws from the worker.
test("a WebKit browser draws on the page, Chromium in the painter's worker", async () => {
  for (const [vendor, where] of [["Apple Computer, Inc.", "page"], ["Google Inc.", "worker"]]) {
    const context = await env.browser.newContext({...devices["Pixel 5"]});
    await context.addInitScript((v) => Object.defineProperty(Navigator.prototype, "vendor", {get: () => v}), vendor);
    const page = await context.newPage();
    await page.goto(env.game + "seed=3&intro=0");
    await waitForRoom(page, "Menu");
    assert.equal(await page.evaluate(() => window.colourReflex.painter()), where, vendor);
    await context.close();
  }
});
