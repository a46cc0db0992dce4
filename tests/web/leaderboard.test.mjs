// The leaderboard in the browser: the player switches it on in Settings and types the server
// and a nickname in the page's own text field; the day's run then goes out through the page's
// fetch to a loopback server of the test's that answers CORS (preflight included), and the
// result room shows the rank it answered. With the server gone the run waits, and says so.
// Then the same against the real server (the debug build's colour-reflex-server), which
// replays the run and ranks it.
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import {spawn} from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import {start, state, waitForRoom, touch, buttonFor} from "./browser.mjs";

let env;
before(async () => { env = await start(); });
after(async () => { await env.stop(); });

const day = "2027-03-14T08:00:00";
const rank = {board: "daily", day: "2027-03-14", mode: "Classic", score: 3, rank: 12, of: 340};

// A server that speaks the leaderboard's API as far as the page needs: POST /api/runs kept and
// answered with `rank`, CORS for the page's origin only.
async function fakeServer(origin) {
  const received = [];
  const server = http.createServer((request, response) => {
    const cors = request.headers.origin === origin ?
      {"Access-Control-Allow-Origin": origin, "Access-Control-Allow-Methods": "POST, GET, OPTIONS",
       "Access-Control-Allow-Headers": "Content-Type", "Vary": "Origin"} : {};
    if (request.method === "OPTIONS") { response.writeHead(204, cors); response.end(); return; }
    let body = "";
    request.on("data", (chunk) => { body += chunk; });
    request.on("end", () => {
      if (request.method !== "POST" || request.url !== "/api/runs") {
        response.writeHead(404, cors);
        response.end();
        return;
      }
      received.push({headers: request.headers, body: JSON.parse(body)});
      response.writeHead(200, {...cors, "Content-Type": "application/json"});
      response.end(JSON.stringify(rank));
    });
  });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return {server, received, address: `http://127.0.0.1:${server.address().port}`};
}

const texts = (page) => page.evaluate(() => window.colourReflex.run("print draws").filter((d) => d.kind === "text").map((d) => d.text));
async function waitForText(page, text) {
  try {
    await page.waitForFunction((t) => window.colourReflex.run("print draws").some((d) => d.kind === "text" && d.text === t),
                               text, {timeout: 10000});
  } catch (e) {
    throw new Error(`no "${text}" among ${JSON.stringify(await texts(page))}`, {cause: e});
  }
}

// The settings' text field: the row's Change, the page's field filled, OK.
async function enter(page, row, text) {
  await touch(page, row);
  const field = page.locator("#entry input");
  await field.waitFor({state: "visible"});
  await field.fill(text);
  await page.locator("#entry button[type=submit]").click();
  await page.locator("#entry").waitFor({state: "hidden"});
}

// The real server on loopback, for the page's origin; null where it is not built.
async function realServer(origin) {
  const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");
  const program = path.join(root, "build/debug/server/colour-reflex-server");
  if (!fs.existsSync(program)) return null;
  const data = fs.mkdtempSync(path.join(os.tmpdir(), "leaderboard-page-"));
  const server = spawn(program, ["--data", data, "--listen", "127.0.0.1:0", "--allow-origin", origin]);
  const lines = readline.createInterface({input: server.stderr});
  const port = await new Promise((found, failed) => {
    lines.on("line", (line) => { const m = /listening on 127\.0\.0\.1:(\d+)/.exec(line); if (m) found(m[1]); });
    server.on("exit", () => failed(new Error("the server ended before it listened")));
  });
  return {address: `http://127.0.0.1:${port}`,
          async stop() {
            const ended = new Promise((done) => server.on("exit", done));
            server.kill("SIGTERM");
            await ended;
            fs.rmSync(data, {recursive: true, force: true});
          }};
}

// Today on the machine's calendar, as the page's clock parameter takes it.
function today() {
  const d = new Date(), two = (n) => String(n).padStart(2, "0");
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}T12:00:00`;
}

// The day's run from the menu's Daily, as a player starts it (the server checks that the run
// begins as the game begins one): three right taps (`pause` ms apart: a person's pace), then
// a wrong one.
async function playTheDay(page, pause = 0) {
  await page.evaluate(() => window.colourReflex.run("room Menu"));
  await waitForRoom(page, "Menu");
  await page.waitForFunction(() =>  // the veil over the menu clears by itself
    !window.colourReflex.run("print state").instances.some((i) => i.type === "menu_fade"));
  await touch(page, "to_daily");
  await waitForRoom(page, "Daily");
  for (let score = 1; score <= 3; ++score) {
    await page.waitForTimeout(pause);
    const face = (await state(page)).instances.find((i) => i.type === "object4").face;
    await touch(page, buttonFor[face]);
    await page.waitForFunction((n) => window.colourReflex.run("print state").globals.score >= n, score);
  }
  await page.waitForTimeout(pause);
  const face = (await state(page)).instances.find((i) => i.type === "object4").face;
  const wrong = Object.entries(buttonFor).find(([f]) => f !== face)[1];
  await touch(page, wrong);
  await waitForRoom(page, "EndMenu");
}

// A phone's page on that day, its leaderboard switched on in Settings for the server at
// `address`, with the nickname typed in the page's field.
async function playerAt(address, date) {
  const context = await env.browser.newContext({viewport: {width: 393, height: 851}, hasTouch: true});
  const page = await context.newPage();
  await page.goto(env.game + `seed=5&intro=0&clock=${date}`);
  await waitForRoom(page, "Menu");
  await page.evaluate(() => window.colourReflex.run("room room36"));
  await waitForRoom(page, "room36");
  await touch(page, "leaderboard_switch");
  await enter(page, "leaderboard_address", address + "/");
  await enter(page, "leaderboard_nickname", "Ann");
  await page.waitForFunction(() => window.colourReflex.run("print draws").some((d) => d.text === "Ann"));
  assert.ok((await texts(page)).includes(address), "the server as kept, its slash cut");
  return {context, page};
}

test("the page sends the day's run through fetch and shows its rank", async () => {
  const origin = new URL(env.base).origin;
  const fake = await fakeServer(origin);
  const {context, page} = await playerAt(fake.address, day);
  try {
    await theRunGoesAndThenWaits(page, fake, origin);
  } finally {  // a failed test leaves nothing open that would keep node running
    await context.close();
    if (fake.server.listening) fake.server.close();
    fake.server.closeAllConnections();
  }
});

async function theRunGoesAndThenWaits(page, fake, origin) {
  await playTheDay(page);
  await waitForText(page, "#12 of 340 today");
  assert.equal(fake.received.length, 1);
  const {headers, body} = fake.received[0];
  assert.equal(headers.origin, origin);
  assert.equal(headers["content-type"], "application/json");
  assert.equal(headers.cookie, undefined);
  assert.deepEqual(Object.keys(body).sort(), ["nickname", "player", "recording"]);
  assert.equal(body.nickname, "Ann");
  assert.match(body.player, /^[0-9a-f]{32}$/);
  assert.match(body.recording, /\[start\]\n(.*\n)*?room = Daily\n/);
  assert.ok(!(await texts(page)).some((t) => t.includes(body.player)), "the id is never shown");

  // The next day, with the server gone: the run waits, and the room says so.
  fake.server.close();
  fake.server.closeAllConnections();
  await page.evaluate(() => window.colourReflex.run("clock 2027-03-15 08:00:00"));
  await playTheDay(page);
  await waitForText(page, "Waiting to send: no connection");
  const file = await page.evaluate(() => window.colourReflex.run("print file leaderboard.ini").text);
  assert.equal(file.match(/^run = /gm).length, 1, "the run waits in leaderboard.ini");
}

test("the real server replays the page's run and ranks it", async (t) => {
  const server = await realServer(new URL(env.base).origin);
  if (!server) { t.skip("no colour-reflex-server built (cmake --build --preset debug)"); return; }
  const {context, page} = await playerAt(server.address, today());
  try {
    await playTheDay(page, 600);
    await waitForText(page, "#1 of 1 today");
  } finally {
    await context.close();
    await server.stop();
  }
});
