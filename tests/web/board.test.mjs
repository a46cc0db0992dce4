// The leaderboard's board page in Chromium: the real server (the debug build's) on loopback
// with runs made by the desktop's headless runner sent to it as the game sends them; the page
// shows today's board and each mode's, under the server's Content-Security-Policy, with a
// nickname as text, never as markup.
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import {spawn} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import {chromium} from "playwright-core";
import {desktopRunner} from "./browser.mjs";

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");
const place = {sprite14: "150 720", sprite15: "390 720", sprite16: "150 960", sprite12: "390 960"};

function chromiumPath() {
  for (const dir of (process.env.PATH || "").split(":"))
    for (const name of ["chromium", "chromium-browser"])
      if (fs.existsSync(path.join(dir, name))) return path.join(dir, name);
  return process.env.CHROMIUM;
}

// The server on a free port of its own, with a fresh data folder.
async function startServer() {
  const program = ["debug", "release"].map((p) => path.join(root, "build", p, "server", "colour-reflex-server"))
    .find((p) => fs.existsSync(p));
  if (!program) throw new Error("no colour-reflex-server built (cmake --build --preset debug)");
  const data = fs.mkdtempSync(path.join(os.tmpdir(), "board-page-"));
  const child = spawn(program, ["--data", data, "--listen", "127.0.0.1:0"], {stdio: ["ignore", "ignore", "pipe"]});
  const lines = readline.createInterface({input: child.stderr});
  const port = await new Promise((resolve, reject) => {
    lines.on("line", (line) => {
      const m = /listening on 127\.0\.0\.1:(\d+)/.exec(line);
      if (m) resolve(Number(m[1]));
    });
    child.on("exit", (code) => reject(new Error(`the server ended (${code})`)));
  });
  return {base: `http://127.0.0.1:${port}`, stop() { child.kill("SIGTERM"); fs.rmSync(data, {recursive: true, force: true}); }};
}

// A Classic run (or the day's, on `day`) of `taps` right taps, as the runner keeps the best.
async function recordingOf(taps, seed, day) {
  const {say, ask, end} = desktopRunner(seed);
  if (day) say(`clock ${day} 12:00:00`);
  say("frames 60");
  say(day ? "tap @to_daily" : "tap @object242");
  for (let i = 0; i < taps; ++i) {
    const face = (await ask("print state")).instances.find((it) => it.type === "object4").face;
    say("frames 20");
    say(`tap ${place[face]}`);
  }
  say("frames 600");
  const kept = await ask("print file replay-classic.ini");
  end();
  return kept.text;
}

let server, browser;
before(async () => {
  server = await startServer();
  browser = await chromium.launch({executablePath: chromiumPath(), args: ["--disable-gpu", "--no-first-run"]});
});
after(async () => {
  await browser?.close();
  server?.stop();
});

const today = new Date(Date.now() - new Date().getTimezoneOffset() * 60000).toISOString().slice(0, 10);

test("the board page shows today's daily and the modes' boards from the server", async () => {
  const send = async (player, recording, nickname) => {
    const response = await fetch(`${server.base}/api/runs`, {
      method: "POST", headers: {"Content-Type": "application/json"},
      body: JSON.stringify({player, recording, ...(nickname ? {nickname} : {})}),
    });
    return {status: response.status, body: await response.json()};
  };
  const ada = "a".repeat(32), bo = "0000000b".padEnd(32, "0");
  const daily = await send(ada, await recordingOf(3, 1, today), "Ada <b>");
  assert.equal(daily.status, 400, "a nickname of markup is refused");
  assert.equal((await send(ada, await recordingOf(3, 1, today), "Ada")).body.board, "daily");
  assert.equal((await send(bo, await recordingOf(5, 2))).body.score, 5);

  const page = await browser.newPage();
  const problems = [];
  page.on("console", (m) => { if (m.type() === "error") problems.push(m.text()); });
  page.on("pageerror", (e) => problems.push(e.message));
  await page.goto(server.base + "/");
  await page.waitForSelector("body.loaded");
  const rows = (selector) => page.$$eval(`${selector} tbody tr`, (trs) => trs.map((tr) =>
    [...tr.cells].map((td) => td.textContent)));
  assert.match(await page.textContent("#daily-title"), new RegExp(today));
  assert.deepEqual(await rows("#daily-board"), [["1", "Ada", "3"]]);
  // Classic: Bo's 5 (no nickname: "Player 0011", of the id's first digits) above Ada's day's 3.
  assert.deepEqual(await rows('section.mode[data-mode="Classic"]'), [["1", "Player 0011", "5"], ["2", "Ada", "3"]]);
  assert.equal(await page.textContent('section.mode[data-mode="Zen"] .status'), "No run yet.");
  assert.equal(await page.locator("section.mode").count(), 7);
  assert.deepEqual(problems, [], "no script error, no refusal by the page's policy");
  await page.close();
});
