// The leaderboard in the browser: the player switches it on in Settings and types the server
// and a nickname in the page's own text field; the day's run then goes out through the page's
// fetch to a loopback server of the test's that answers CORS (preflight included), and the
// result room shows the rank it answered. With the server gone the run waits, and says so.
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import http from "node:http";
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
  await page.waitForFunction((t) => window.colourReflex.run("print draws").some((d) => d.kind === "text" && d.text === t),
                             text, {timeout: 10000});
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

async function playTheDay(page) {
  await page.evaluate(() => window.colourReflex.run("room Daily"));
  await waitForRoom(page, "Daily");
  for (let score = 1; score <= 3; ++score) {
    const face = (await state(page)).instances.find((i) => i.type === "object4").face;
    await touch(page, buttonFor[face]);
    await page.waitForFunction((n) => window.colourReflex.run("print state").globals.score >= n, score);
  }
  const face = (await state(page)).instances.find((i) => i.type === "object4").face;
  const wrong = Object.entries(buttonFor).find(([f]) => f !== face)[1];
  await touch(page, wrong);
  await waitForRoom(page, "EndMenu");
}

test("the page sends the day's run through fetch and shows its rank", async () => {
  const origin = new URL(env.base).origin;
  const fake = await fakeServer(origin);
  const context = await env.browser.newContext({viewport: {width: 393, height: 851}, hasTouch: true});
  const page = await context.newPage();
  await page.goto(env.game + `seed=5&intro=0&clock=${day}`);
  await waitForRoom(page, "Menu");
  await page.evaluate(() => window.colourReflex.run("room room36"));
  await waitForRoom(page, "room36");
  await touch(page, "leaderboard_switch");
  await enter(page, "leaderboard_address", fake.address + "/");
  await enter(page, "leaderboard_nickname", "Ann");
  await page.waitForFunction(() => window.colourReflex.run("print draws").some((d) => d.text === "Ann"));
  assert.ok((await texts(page)).includes(fake.address), "the server as kept, its slash cut");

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
  assert.match(body.recording, /\[start\]\nroom = Daily\n/);
  assert.ok(!(await texts(page)).some((t) => t.includes(body.player)), "the id is never shown");

  // The next day, with the server gone: the run waits, and the room says so.
  await new Promise((done) => fake.server.close(done));
  await page.evaluate(() => window.colourReflex.run("clock 2027-03-15 08:00:00"));
  await playTheDay(page);
  await waitForText(page, "Waiting to send: no connection");
  const file = await page.evaluate(() => window.colourReflex.run("print file leaderboard.ini").text);
  assert.equal(file.match(/^run = /gm).length, 1, "the run waits in leaderboard.ini");
  await context.close();
});
