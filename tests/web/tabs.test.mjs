// Two tabs of the game on one IndexedDB: a tab whose run began before the other's better best
// neither takes it nor keeps its own run as the best, because it sees what the other saved;
// and a save merges with what the database holds even when no word of it came.
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import {start, state, waitForRoom, buttonFor} from "./browser.mjs";

let env;
before(async () => { env = await start(); });
after(async () => { await env.stop(); });

const run = (page, line) => page.evaluate((l) => window.colourReflex.run(l), line);
const file = async (page, name) => (await run(page, `print file ${name}`)).text;

async function open(context, seed) {
  const page = await context.newPage();
  await page.goto(env.game + `seed=${seed}&intro=0`);
  await waitForRoom(page, "Menu");
  assert.equal(await page.evaluate(() => window.colourReflex.storage()), "indexeddb");
  return page;
}

// A Classic run already begun: `right` right taps, then the bar fills.
async function playOn(page, right) {
  for (let score = 1; score <= right; ++score) {
    const face = (await state(page)).instances.find((i) => i.type === "object4").face;
    await run(page, `tap @${buttonFor[face]}`);
    assert.equal((await state(page)).globals.score, score);
  }
  await run(page, "frames 600");
  assert.equal((await state(page)).room, "EndMenu");
  await run(page, "frames 2");
}

test("a tab whose run began before the other tab's best keeps that best and its run", async () => {
  const context = await env.browser.newContext({viewport: {width: 393, height: 851}});
  const first = await open(context, 3), second = await open(context, 5);
  await run(first, "room Play");  // begun against no best
  await run(first, "frames 2");
  await run(second, "room Play");
  await playOn(second, 10);
  await second.waitForFunction(() => window.colourReflex.storageSettled());
  const ten = await file(second, "replay-classic.ini");
  assert.match(ten, /^; best run: 10\n/);
  // The first tab is told what the second saved.
  await first.waitForFunction(() => /=10\n/.test(window.colourReflex.run("print file inifile3.ini").text));

  await playOn(first, 3);
  const shown = await state(first);
  assert.equal(shown.globals.number3, 10);
  assert.ok(!shown.instances.some((i) => i.type === "watch_new_best"), "no Watch of the 3-point run");
  await first.waitForFunction(() => window.colourReflex.storageSettled());
  assert.equal(await file(first, "replay-classic.ini"), ten);
  // A new page of the site reads both from the database.
  const third = await open(context, 7);
  assert.match(await file(third, "inifile3.ini"), /=10\n/);
  assert.equal(await file(third, "replay-classic.ini"), ten);
  await context.close();
});

test("a save merges with a better best the database holds, though no tab said it", async () => {
  const context = await env.browser.newContext({viewport: {width: 393, height: 851}});
  const page = await open(context, 3);
  // Stored as by a tab that said nothing (its word lost): 20 in the database only.
  await page.evaluate(() => new Promise((done, failed) => {
    const request = indexedDB.open("/save");
    request.onsuccess = () => {
      const put = request.result.transaction("FILE_DATA", "readwrite").objectStore("FILE_DATA").put(
        {timestamp: new Date(), mode: 33206, contents: new TextEncoder().encode("[Number3]\nNumber one3=20\n")},
        "/save/inifile3.ini");
      put.onsuccess = () => { request.result.close(); done(); };
      put.onerror = failed;
    };
    request.onerror = failed;
  }));
  await run(page, "room Play");
  await playOn(page, 4);
  await page.waitForFunction(() => window.colourReflex.storageSettled());
  const stored = await page.evaluate(() => new Promise((done) => {
    const request = indexedDB.open("/save");
    request.onsuccess = () => {
      const get = request.result.transaction("FILE_DATA").objectStore("FILE_DATA").get("/save/inifile3.ini");
      get.onsuccess = () => { request.result.close(); done(new TextDecoder().decode(get.result.contents)); };
    };
  }));
  assert.match(stored, /=20\n/);
  // The game reads the merged best from then on.
  assert.match(await file(page, "inifile3.ini"), /=20\n/);
  await context.close();
});
