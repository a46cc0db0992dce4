// What players get: the folder a host serves (build/web/site) holds the game and nothing of
// the tests; its page takes no word from its address (the tests' ?seed=, ?intro=, ?clock=
// and the old ?automation=1 change nothing there) and leaves nothing on its window. The tests'
// own site (build/web/test-site) is the same page with window.colourReflex, served apart.
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import {buttonFor, devices, site, state, testSite, start, touch, waitForRoom} from "./browser.mjs";

let env;
before(async () => { env = await start(); });
after(async () => { await env.stop(); });

// The files the service worker keeps, as the site's own sw.js lists them ("./" is the page).
function workerFiles(folder) {
  const list = fs.readFileSync(path.join(folder, "sw.js"), "utf8").match(/const FILES = (\[[^\]]*\])/);
  return JSON.parse(list[1]).map((f) => (f === "./" ? "index.html" : f));
}
const addressed = (base, url) => decodeURIComponent(new URL(url).pathname).slice(new URL(base).pathname.length) || "index.html";

// Whether the text of a module script has the runner's language in it.
const hasRunner = (folder) => fs.readFileSync(path.join(folder, "colour-reflex.js"), "utf8").includes("colour_reflex_run");

test("the folder a host serves holds only what players load, and the tests' build is a folder of its own", () => {
  const served = fs.readdirSync(site).sort();
  assert.deepEqual(served, [...workerFiles(site), "sw.js"].sort());
  assert.equal(hasRunner(site), false, "the players' module has no runner");
  assert.equal(hasRunner(testSite), true, "the tests' module has it");
  for (const script of ["game.js", "paint.js"]) {
    const text = fs.readFileSync(path.join(site, script), "utf8");
    for (const hook of ["colourReflex=", "drawnWholeAgain", "writeFile", "frameTimes", "tapTurns", "clock"])
      assert.ok(!text.includes(hook), `${script} has ${hook}`);
  }
  assert.ok(fs.readFileSync(path.join(testSite, "game.js"), "utf8").includes("drawnWholeAgain"));
});

test("the players' page loads its own files whatever its address says, and leaves no name on window", async () => {
  const context = await env.browser.newContext({...devices["Pixel 5"]});
  const page = await context.newPage();
  await page.goto(env.shipped + "manifest.webmanifest");  // a page of the same origin without the game
  const blank = new Set(await page.evaluate(() => Object.getOwnPropertyNames(window)));
  const asked = [];
  page.on("request", (r) => asked.push(addressed(env.shipped, r.url())));
  await page.goto(env.shipped + "?automation=1&seed=5&intro=0&clock=2030-01-01T08:00:00");
  await page.waitForFunction(() => document.getElementById("splash").classList.contains("gone"));
  const files = new Set([...workerFiles(site), "sw.js"]);
  assert.deepEqual([...new Set(asked)].filter((f) => !files.has(f)), [], `asked for: ${[...new Set(asked)]}`);
  assert.equal(await page.evaluate(() => typeof window.colourReflex), "undefined");
  // Neither Emscripten's runtime (Module, HEAPU8, ccall, the exports) nor anything of the
  // page's: the painter draws from its worker, so the page has no name at all.
  const added = (await page.evaluate(() => Object.getOwnPropertyNames(window))).filter((n) => !blank.has(n));
  assert.deepEqual(added, []);
  // The address asked for no card to be skipped: a first launch shows it.
  await page.waitForFunction(() => document.getElementById("screen").textContent.startsWith("Welcome to Colour Reflex"));
  await context.close();
});

// A host that sends no headers of its own: the first visit plays as it is served; from the
// second on the service worker serves the game isolated from other sites, so that a press's
// picture may reach the painter through shared memory (painter_client.js).
test("the service worker isolates the page from the second visit on, on any host", async () => {
  const context = await env.browser.newContext({...devices["Pixel 5"]});
  const page = await context.newPage();
  await page.goto(env.shipped);
  await page.waitForFunction(() => document.getElementById("splash").classList.contains("gone"));
  assert.equal(await page.evaluate(() => window.crossOriginIsolated), false, "the host's own answer");
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.reload();
  await page.waitForFunction(() => document.getElementById("splash").classList.contains("gone"));
  assert.equal(await page.evaluate(() => window.crossOriginIsolated && !!navigator.serviceWorker.controller), true);
  // The painter's worker is isolated too: it may share memory with the page.
  assert.equal(await page.evaluate(() => typeof SharedArrayBuffer), "function");
  await context.close();
});

// The day's number as the game counts it (history/daily_record.cpp): 1 on 2026-01-01, local time.
const dayOf = (date) => Math.floor((new Date(date.getFullYear(), date.getMonth(), date.getDate()) - new Date(2026, 0, 1)) / 86400000) + 1;

test("an address with a clock in it does not change a player's daily record", async () => {
  const viewport = {...devices["Pixel 5"]};
  // Where the card's Got it and the menu's Daily are, read from the tests' page of the same size:
  // the players' page is the same page, and is played here by place alone.
  const measuring = await env.browser.newContext(viewport);
  const tests = await measuring.newPage();
  await tests.goto(env.game + "seed=5&intro=0");
  await waitForRoom(tests, "Menu");
  const gotIt = await tests.evaluate(() => window.colourReflex.pageOf(270, 950));
  const daily = await tests.evaluate(() => window.colourReflex.centreOf("to_daily"));
  await measuring.close();

  const context = await env.browser.newContext(viewport);
  const page = await context.newPage();
  await page.goto(env.shipped + "?automation=1&intro=0&clock=2030-01-01T08:00:00");
  // The menu, then the first-launch card over it (which the address does not skip). A tap
  // that lands while a room still fades in is tried again.
  const screen = () => page.evaluate(() => document.getElementById("screen").textContent);
  const tapUntil = async (at, gone) => {
    for (let tries = 0; tries < 10 && (await screen()).startsWith(gone); ++tries) {
      await page.touchscreen.tap(at.x, at.y);
      await page.waitForTimeout(300);
    }
  };
  // (The text is brought up to date twice a second, so the menu alone may never be read.)
  await page.waitForFunction(() => /^(Menu|Welcome)/.test(document.getElementById("screen").textContent));
  if (await page.waitForFunction(() => document.getElementById("screen").textContent.startsWith("Welcome"), null,
                                 {timeout: 3000}).then(() => true, () => false))
    await tapUntil(gotIt, "Welcome");
  await tapUntil(daily, "Menu");
  // Left alone, the day's run ends when its bar fills, and is counted in daily.ini.
  const record = await page.evaluate(() => new Promise((done, fail) => {
    const look = () => {
      const request = indexedDB.open("/save", 21);
      request.onerror = () => fail(request.error);
      request.onsuccess = () => {
        const db = request.result;
        if (!db.objectStoreNames.contains("FILE_DATA")) { db.close(); return setTimeout(look, 200); }
        const reading = db.transaction("FILE_DATA").objectStore("FILE_DATA").get("/save/daily.ini");
        reading.onsuccess = () => {
          db.close();
          if (reading.result) done(new TextDecoder().decode(reading.result.contents));
          else setTimeout(look, 200);
        };
      };
    };
    look();
  }));
  const counted = Number(record.match(/^last day = (\d+)$/m)[1]);
  assert.equal(counted, dayOf(new Date()), record);
  await context.close();
});

// The page's Content-Security-Policy lets in what the game needs and nothing more: a run
// played from the menu to its result room, with its sound, its painter's worker, its
// typefaces and its records, meets no refusal, while a script put inline is refused.
test("the page plays under its Content-Security-Policy, which refuses what is not its own", async () => {
  for (const folder of [site, testSite]) {
    const policy = fs.readFileSync(path.join(folder, "index.html"), "utf8")
      .match(/<meta http-equiv="Content-Security-Policy" content="([^"]*)">/);
    assert.ok(policy, `${folder}: no policy`);
    assert.match(policy[1], /script-src 'self' 'wasm-unsafe-eval';/);
    assert.match(policy[1], /style-src 'sha256-[A-Za-z0-9+/=]{44}';/, "the style sheet by its digest, filled in");
    assert.doesNotMatch(policy[1], /'unsafe-inline'|'unsafe-eval'|(^|[ ;])\*( |;|$)/, "no inline script, no eval, no host at all");
  }
  const context = await env.browser.newContext({...devices["Pixel 5"]});
  await context.addInitScript(() => {
    window.refusals = [];
    document.addEventListener("securitypolicyviolation", (e) => window.refusals.push(`${e.violatedDirective} ${e.blockedURI}`));
  });
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(env.game + "seed=7&intro=0");
  await waitForRoom(page, "Menu");
  await touch(page, "object242");
  await waitForRoom(page, "Play");
  for (let score = 1; score <= 3; ++score) {
    const face = (await state(page)).instances.find((i) => i.type === "object4").face;
    await touch(page, buttonFor[face]);
    await page.waitForFunction((n) => window.colourReflex.run("print state").globals.score === n, score);
  }
  const face = (await state(page)).instances.find((i) => i.type === "object4").face;
  await touch(page, face === "sprite14" ? "object2" : "object1");
  await waitForRoom(page, "EndMenu");
  await page.waitForFunction(() => window.colourReflex.storageSettled());
  assert.deepEqual(await page.evaluate(() => window.refusals), [], "nothing the game does is refused");
  assert.deepEqual(errors, []);
  // What is not the page's own is refused: a script written inline never runs.
  const ran = await page.evaluate(async () => {
    window.inlineRan = false;
    const s = document.createElement("script");
    s.textContent = "window.inlineRan = true";
    document.body.append(s);
    await new Promise((done) => setTimeout(done, 100));
    return window.inlineRan;
  });
  assert.equal(ran, false, "an inline script ran");
  assert.ok((await page.evaluate(() => window.refusals)).some((r) => r.startsWith("script-src")), "the inline script was refused");
  // The players' page too starts under it with no refusal.
  const players = await context.newPage();
  await players.goto(env.shipped);
  await players.waitForFunction(() => document.getElementById("splash").classList.contains("gone"));
  assert.deepEqual(await players.evaluate(() => window.refusals), []);
  await context.close();
});
