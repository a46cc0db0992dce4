// The page as a phone's browser treats it: storage that is missing or full, a new build
// deployed while the game is installed, the first visit's downloads, and the console of a
// first touch (sound and vibration wait for the player's gesture).
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import {devices, site, start, state, waitForRoom, touch, buttonFor} from "./browser.mjs";
import {serve} from "../../platform/web/serve.mjs";
import {stampWorker} from "../../platform/web/stamp-worker.mjs";

let env;
before(async () => { env = await start(); });
after(async () => { await env.stop(); });

const faceOfTarget = async (page) => (await state(page)).instances.find((i) => i.type === "object4").face;
const drawsText = (page, text) =>
  page.evaluate((t) => window.colourReflex.run("print draws").some((d) => d.kind === "text" && d.text === t), text);

// A Classic run from the menu that scores `points`, then ends on a wrong tap.
async function classicRun(page, points) {
  await touch(page, "object242");
  await waitForRoom(page, "Play");
  for (let score = 1; score <= points; ++score) {
    await touch(page, buttonFor[await faceOfTarget(page)]);
    await page.waitForFunction((n) => window.colourReflex.run("print state").globals.score === n, score);
  }
  await touch(page, (await faceOfTarget(page)) === "sprite14" ? "object2" : "object1");
  await waitForRoom(page, "EndMenu");
}

// The best the level picker shows beside Classic's Play button.
const classicBest = (page) => page.evaluate(() => {
  window.colourReflex.run("room NewLevelPicker");
  window.colourReflex.run("frames 1");
  const shown = window.colourReflex.run("print draws").find((d) => d.kind === "text" && d.x === 256 && d.y === 256);
  return shown ? shown.text : null;
});

test("a browser without IndexedDB starts the game, keeps the bests for the visit and says so", async () => {
  const context = await env.browser.newContext({...devices["Pixel 5"]});
  await context.addInitScript(() => {
    Object.defineProperty(window, "indexedDB", {value: undefined, configurable: true});
  });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  await page.goto(env.game + "seed=21&intro=0");
  await waitForRoom(page, "Menu");
  assert.deepEqual(errors, []);
  assert.equal(await page.evaluate(() => window.colourReflex.storage()), "memory");
  assert.match(await page.evaluate(() => window.colourReflex.notice()), /keeps no storage.*bests last until you leave/);
  assert.equal(await page.evaluate(() => window.colourReflex.storageSettled()), false);

  await classicRun(page, 2);
  assert.equal(await classicBest(page), "2", "the best is kept in memory for the visit");
  await page.evaluate(() => { window.colourReflex.run("room room34"); window.colourReflex.run("frames 1"); });
  assert.ok(await drawsText(page, "This browser does not keep"), "the statistics say so too");
  await context.close();
});

test("a storage that never answers does not hold the game: it starts within seconds, its bests kept for the visit", async () => {
  const context = await env.browser.newContext({...devices["Pixel 5"]});
  await context.addInitScript(() => {
    IDBFactory.prototype.open = function () { return {}; };  // a request that never answers
  });
  const page = await context.newPage();
  await page.goto(env.game + "seed=24&intro=0");
  await waitForRoom(page, "Menu");
  assert.equal(await page.evaluate(() => window.colourReflex.storage()), "memory");
  assert.match(await page.evaluate(() => window.colourReflex.notice()), /keeps no storage/);
  await classicRun(page, 1);
  assert.equal(await classicBest(page), "1");
  await context.close();
});

test("a save that fails (a full quota) is reported and tried again until it lands", async () => {
  const context = await env.browser.newContext({...devices["Pixel 5"]});
  await context.addInitScript(() => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function (...args) {
      if (window.storageFull) throw new DOMException("full", "QuotaExceededError");
      return put.apply(this, args);
    };
  });
  const page = await context.newPage();
  await page.goto(env.game + "seed=22&intro=0");
  await waitForRoom(page, "Menu");
  assert.equal(await page.evaluate(() => window.colourReflex.storage()), "indexeddb");
  await page.evaluate(() => { window.storageFull = true; });
  await classicRun(page, 3);
  await page.waitForFunction(() => window.colourReflex.storage() === "failing");
  assert.equal(await page.evaluate(() => window.colourReflex.storageSettled()), false);
  assert.match(await page.evaluate(() => window.colourReflex.notice()), /could not be saved/);
  // Leaving now is asked about first; staying keeps the game.
  const asked = new Promise((done) => {
    page.once("dialog", (d) => { done(d.type()); d.dismiss(); });
    page.once("close", () => done("closed without a word"));
  });
  await page.close({runBeforeUnload: true});
  assert.equal(await asked, "beforeunload");
  assert.equal(await page.evaluate(() => window.colourReflex.storage()), "failing");

  // Room freed: the next try lands, and the best survives a reload.
  await page.evaluate(() => { window.storageFull = false; });
  await page.waitForFunction(() => window.colourReflex.storageSettled(), null, {timeout: 10000});
  assert.equal(await page.evaluate(() => window.colourReflex.storage()), "indexeddb");
  await page.reload();
  await waitForRoom(page, "Menu");
  assert.equal(await classicBest(page), "3");
  await context.close();
});

// IndexedDB as the page keeps it, from the page's origin: the database "/save", its store
// "FILE_DATA", one entry a file under its path with a timestamp, a mode and the bytes (and
// one for the folder, without bytes), as every build of the game has kept it.
const storedFiles = (page) => page.evaluate(() => new Promise((done, fail) => {
  const request = indexedDB.open("/save", 21);
  request.onupgradeneeded = () => request.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp");
  request.onerror = () => fail(request.error);
  request.onsuccess = () => {
    const files = {}, reading = request.result.transaction("FILE_DATA").objectStore("FILE_DATA").openCursor();
    reading.onsuccess = () => {
      const cursor = reading.result;
      if (!cursor) { request.result.close(); return done(files); }
      const v = cursor.value;
      files[cursor.key] = {mode: v.mode, dated: v.timestamp instanceof Date,
                           text: v.contents ? new TextDecoder().decode(v.contents) : null};
      cursor.continue();
    };
  };
}));

test("the bests an earlier visit kept in IndexedDB are read, and what the game writes is kept the same way", async () => {
  const context = await env.browser.newContext({...devices["Pixel 5"]});
  const page = await context.newPage();
  // A Classic best of 12 and the folder's own entry, kept before this visit.
  await page.goto(env.base + "manifest.webmanifest");
  await page.evaluate(() => new Promise((done, fail) => {
    const request = indexedDB.open("/save", 21);
    request.onupgradeneeded = () => request.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp");
    request.onerror = () => fail(request.error);
    request.onsuccess = () => {
      const saving = request.result.transaction("FILE_DATA", "readwrite");
      const store = saving.objectStore("FILE_DATA");
      store.put({timestamp: new Date(), mode: 16877}, "/save");
      store.put({timestamp: new Date(), mode: 33206,
                 contents: new TextEncoder().encode("[Number3]\nNumber one3=12\n")}, "/save/inifile3.ini");
      saving.oncomplete = () => { request.result.close(); done(); };
      saving.onerror = () => fail(saving.error);
    };
  }));
  await page.goto(env.game + "seed=23&intro=0");
  await waitForRoom(page, "Menu");
  assert.equal(await page.evaluate(() => window.colourReflex.storage()), "indexeddb");
  assert.equal(await classicBest(page), "12");

  // A run below the best: the best stays, the run's history is kept beside it.
  await page.evaluate(() => { window.colourReflex.run("room Menu"); window.colourReflex.run("frames 1"); });
  await classicRun(page, 2);
  await page.waitForFunction(() => window.colourReflex.storageSettled());
  const files = await storedFiles(page);
  assert.match(files["/save/inifile3.ini"].text, /Number one3=12/);
  assert.match(files["/save/history.ini"].text, /mode = Classic/);
  assert.deepEqual([files["/save/history.ini"].mode, files["/save/history.ini"].dated], [33206, true]);
  assert.ok(!Object.keys(files).some((k) => /\/\.[^/]*\.ini\./.test(k)), "no temporary file is kept");
  await page.reload();
  await waitForRoom(page, "Menu");
  assert.equal(await classicBest(page), "12");
  await context.close();
});

// A run still open when the page goes is kept in the history as left, however it goes.
test("a run still open when the page goes is in the history as left", async () => {
  const ways = [
    {what: "the page reloaded", go: (page) => page.reload()},
    {what: "another address", go: (page) => page.goto(env.base + "manifest.webmanifest")},
    {what: "the page closed", go: (page) => page.close()},
  ];
  for (const way of ways) {
    const context = await env.browser.newContext({...devices["Pixel 5"]});
    const page = await context.newPage();
    await page.goto(env.game + "seed=31&intro=0");
    await waitForRoom(page, "Menu");
    await page.evaluate(() => { window.colourReflex.run("room Play"); window.colourReflex.run("frames 30"); });
    await page.waitForFunction(() => window.colourReflex.storageSettled());
    await way.go(page);
    const after = await context.newPage();
    await after.goto(env.base + "manifest.webmanifest");
    let history = null;
    for (let tries = 0; tries < 50 && !history; ++tries) {
      const file = (await storedFiles(after))["/save/history.ini"];
      if (file) history = file.text;
      else await after.waitForTimeout(100);
    }
    assert.ok(history, `${way.what}: no history was kept`);
    assert.match(history, /\[run 1\]\nmode = Classic\n[^[]*end = left\n/, way.what);
    await context.close();
  }
});

// The page's connection to its database closes under a running game: the next save opens it
// again and lands, and where the browser said so, no save is reported as failed meanwhile.
test("a storage connection that closes under the game is opened again, and the next best is kept", async () => {
  const cases = [
    {what: "the browser clears the site's data", quiet: true,
     close: async (page, context) => (await context.newCDPSession(page)).send("Storage.clearDataForOrigin",
       {origin: new URL(env.base).origin, storageTypes: "indexeddb"})},
    {what: "another page deletes the database", quiet: true,
     close: (page) => page.evaluate(() => new Promise((done) => { indexedDB.deleteDatabase("/save").onsuccess = done; }))},
    {what: "a connection closed without a word", quiet: false,
     // From now on the game's connection answers as a closed one does.
     close: (page) => page.evaluate(() => { window.connectionClosed = true; })},
  ];
  for (const c of cases) {
    const context = await env.browser.newContext({...devices["Pixel 5"]});
    await context.addInitScript(() => {
      const transaction = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = function (...args) {
        if (window.connectionClosed) {
          if (!window.firstConnection) window.firstConnection = this;
          if (this === window.firstConnection) throw new DOMException("closed", "InvalidStateError");
        }
        return transaction.apply(this, args);
      };
    });
    const page = await context.newPage();
    await page.goto(env.game + "seed=25&intro=0");
    await waitForRoom(page, "Menu");
    await classicRun(page, 1);
    await page.waitForFunction(() => window.colourReflex.storageSettled());
    await c.close(page, context);
    await page.evaluate(() => { window.colourReflex.run("room Menu"); window.colourReflex.run("frames 1"); });
    await classicRun(page, 2);
    await page.waitForFunction(() => window.colourReflex.storageSettled(), null, {timeout: 10000});
    assert.match((await storedFiles(page))["/save/inifile3.ini"].text, /Number one3=2/, c.what);
    if (c.quiet) assert.equal(await page.evaluate(() => window.colourReflex.notice()), "", c.what);
    await context.close();
  }
});

// The site's data cleared while the game is open (as a player may from the browser's settings):
// the game saves every record it holds again, at once, not only what it writes next, and says
// it has settled only once they are back; the next launch has the best.
test("storage cleared under the game is filled again with every record, and the next launch keeps the best", async () => {
  const context = await env.browser.newContext({...devices["Pixel 5"]});
  const page = await context.newPage();
  await page.goto(env.game + "seed=26&intro=0");
  await waitForRoom(page, "Menu");
  await classicRun(page, 3);
  await page.waitForFunction(() => window.colourReflex.storageSettled());
  const before = await storedFiles(page);
  assert.match(before["/save/inifile3.ini"].text, /Number one3=3/);
  await (await context.newCDPSession(page)).send("Storage.clearDataForOrigin",
    {origin: new URL(env.base).origin, storageTypes: "indexeddb"});
  // No record is written after the clearing: what comes back is the game's own copy.
  await page.waitForFunction(() => window.colourReflex.storageSettled(), null, {timeout: 10000});
  await page.waitForTimeout(200);
  await page.waitForFunction(() => window.colourReflex.storageSettled());
  const after = await storedFiles(page);
  const records = (files) => Object.keys(files).filter((k) => files[k].text !== null).sort();
  assert.deepEqual(records(after), records(before));
  for (const name of records(before)) assert.equal(after[name].text, before[name].text, name);
  await page.reload();
  await waitForRoom(page, "Menu");
  assert.equal(await classicBest(page), "3");
  await context.close();
});

// The site copied to a folder of its own, served on its own port, so that a test can deploy
// a new build of it.
async function ownSite() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "colour-reflex-site-"));
  fs.cpSync(site, folder, {recursive: true});
  const server = await serve(folder, 0);
  const requests = [];
  server.on("request", (req, res) => res.on("finish", () => requests.push({url: req.url, status: res.statusCode})));
  return {folder, server, requests, base: `http://127.0.0.1:${server.address().port}/`,
          stop() { server.close(); fs.rmSync(folder, {recursive: true, force: true}); }};
}
// Polls an async condition in the page (waitForFunction takes a promise for a truthy value).
async function until(page, condition, arg, ms = 10000) {
  for (const end = Date.now() + ms; Date.now() < end; await page.waitForTimeout(50))
    if (await page.evaluate(condition, arg)) return;
  throw new Error(`not reached in ${ms} ms: ${condition}`);
}
// What the page's own notice says to the player now, or "".
const said = (page) => page.evaluate(() => {
  const notice = document.getElementById("notice");
  return notice.classList.contains("shown") ? notice.textContent : "";
});
const workerCaches = (page) => page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith("colour-reflex-")));

test("a new build reaches an installed game at its next launch, and it still starts offline", async () => {
  const own = await ownSite();
  // A phone's screen and touch, without the emulated pixel ratio: under that emulation this
  // Chromium never looks for a new service worker, as no phone does.
  const context = await env.browser.newContext({viewport: devices["Pixel 5"].viewport, hasTouch: true});
  try {
    const page = await context.newPage();
    await page.goto(own.base + "?intro=0");
    await until(page, async () => (await navigator.serviceWorker.getRegistration())?.active?.state === "activated");
    const first = await workerCaches(page);
    assert.equal(first.length, 1);

    // A new build: a page that says so, and the worker stamped from it as the build does.
    const html = path.join(own.folder, "index.html");
    fs.writeFileSync(html, fs.readFileSync(html, "utf8").replace("<title>", '<meta name="build" content="second">\n<title>'));
    const version = stampWorker(path.join(path.dirname(new URL(import.meta.url).pathname), "../../platform/web/sw.js"), own.folder);
    assert.ok(!first[0].endsWith(version));

    // The launch after the deployment runs what was kept, and fetches the new build meanwhile;
    // its old cache is gone once the new one is complete.
    await page.reload();
    await page.waitForFunction(() => document.getElementById("screen").textContent.startsWith("Welcome to Colour Reflex"));
    await until(page, async (v) => (await caches.keys()).join() === `colour-reflex-${v}`, version);
    assert.equal(await said(page), "", "nothing to say while the old build runs");
    // The next launch runs the new build, offline too, and says so once, as it opens.
    await context.setOffline(true);
    await page.reload();
    assert.equal(await page.evaluate(() => document.querySelector('meta[name="build"]')?.content), "second");
    // The players' page opens on the first-launch card (nothing in its address skips it).
    await page.waitForFunction(() => document.getElementById("screen").textContent.startsWith("Welcome to Colour Reflex"));
    await page.waitForFunction(() => document.getElementById("notice").classList.contains("shown"));
    assert.match(await said(page), /^Updated/);
    await page.reload();
    await page.waitForFunction(() => document.getElementById("screen").textContent.startsWith("Welcome to Colour Reflex"));
    await page.waitForTimeout(300);
    assert.equal(await said(page), "", "said once");
  } finally {
    await context.close();
    own.stop();  // a failure must not leave its server holding the test run open
  }
});

test("a first visit downloads each file once", async () => {
  const own = await ownSite();
  const context = await env.browser.newContext({...devices["Pixel 5"]});
  const page = await context.newPage();
  await page.goto(own.base);
  await until(page, () => navigator.serviceWorker.controller !== null);
  const sent = new Map();  // file -> how many times its body was sent
  for (const r of own.requests) {
    const file = r.url.split("?")[0];
    if (r.status === 200) sent.set(file, (sent.get(file) || 0) + 1);
  }
  const twice = [...sent].filter(([, n]) => n > 1);
  assert.deepEqual(twice, [], `sent more than once: ${JSON.stringify(twice)}`);
  assert.equal(sent.get("/colour-reflex.wasm"), 1, JSON.stringify([...sent]));
  await context.close();
  own.stop();
});

test("a first press held 150 ms leaves the console clean: sound and vibration wait for the gesture", async () => {
  const context = await env.browser.newContext({...devices["Pixel 5"]});
  // The browser counts a player's gesture as phones do: a finger's lift, a mouse button's
  // press, a key (Playwright's own calls into the page would count as gestures otherwise).
  // Each vibration and each audio context made is noted with whether one was counted then:
  // browsers refuse the one and warn of the other.
  await context.addInitScript(() => {
    let been = false, until = 0;
    const grant = (e) => {
      if (!e.isTrusted) return;
      been = true;
      until = performance.now() + 5000;
    };
    window.addEventListener("pointerup", (e) => { if (e.pointerType !== "mouse") grant(e); }, true);
    window.addEventListener("pointerdown", (e) => { if (e.pointerType === "mouse") grant(e); }, true);
    window.addEventListener("keydown", grant, true);
    Object.defineProperty(navigator, "userActivation", {configurable: true, value: {
      get hasBeenActive() { return been; },
      get isActive() { return performance.now() < until; },
    }});
    window.effectsSeen = [];
    const vibrate = navigator.vibrate.bind(navigator);
    navigator.vibrate = (pattern) => {
      window.effectsSeen.push({what: "vibrate", allowed: been});
      return vibrate(pattern);
    };
    const Real = window.AudioContext;
    window.AudioContext = class extends Real {
      constructor(...args) {
        super(...args);
        window.effectsSeen.push({what: "audio", allowed: performance.now() < until});
      }
    };
  });
  const page = await context.newPage();
  const said = [];
  page.on("console", (m) => { if (m.type() === "error" || m.type() === "warning") said.push(`${m.type()}: ${m.text()}`); });
  page.on("pageerror", (e) => said.push(`page error: ${e.message}`));
  await page.goto(env.game + "seed=23&intro=0");
  await waitForRoom(page, "Menu");
  await page.waitForFunction(() => document.getElementById("screen").textContent === "Menu");

  // The page's first touch is a run's first press, a real finger held 150 ms on the right
  // button: it scores on touch-down, before the gesture counts (with the lift).
  await page.evaluate(() => { window.colourReflex.run("room Play"); window.colourReflex.run("frames 1"); });
  const session = await context.newCDPSession(page);
  const at = await page.evaluate((b) => window.colourReflex.centreOf(b), buttonFor[await faceOfTarget(page)]);
  await session.send("Input.dispatchTouchEvent", {type: "touchStart", touchPoints: [{x: at.x, y: at.y, id: 1}]});
  await page.waitForFunction(() => window.colourReflex.run("print state").globals.score === 1);
  await page.waitForTimeout(150);
  assert.equal(await page.evaluate(() => !!window.colourReflex.audio), false, "no sound before the gesture");
  await session.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: []});
  await page.waitForFunction(() => !!window.colourReflex.audio);  // started with the lift

  for (let score = 2; score <= 3; ++score) {  // real touches: the gesture is there
    await touch(page, buttonFor[await faceOfTarget(page)]);
    await page.waitForFunction((n) => window.colourReflex.run("print state").globals.score === n, score);
  }
  await page.waitForFunction(() => document.getElementById("screen").textContent === "Classic run, score 3");
  await touch(page, (await faceOfTarget(page)) === "sprite14" ? "object2" : "object1");
  await waitForRoom(page, "EndMenu");
  await page.waitForFunction(() => /^Classic: 3, best 3$/.test(document.getElementById("screen").textContent));
  assert.deepEqual(said, []);
  const effects = await page.evaluate(() => window.effectsSeen);
  assert.ok(effects.some((e) => e.what === "vibrate") && effects.some((e) => e.what === "audio"), JSON.stringify(effects));
  assert.deepEqual(effects.filter((e) => !e.allowed), [], "every effect inside a gesture");
  await context.close();
});
