// A run recorded by the desktop's runner plays again in the browser to the same score: the
// recording is text, and the engine runs the same frames on both.
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import {start, waitForRoom, touch, desktopRunner} from "./browser.mjs";

let env;
before(async () => { env = await start(); });
after(async () => { await env.stop(); });

// Plays a Classic run in the desktop's runner: right taps with waits between them, then a
// wrong one. Its best run is kept; the answer is its recording and its score.
async function recordOnTheDesktop() {
  const {say, ask, end} = desktopRunner(11);
  const place = {sprite14: "150 720", sprite15: "390 720", sprite16: "150 960", sprite12: "390 960"};
  say("room Play");
  say("frames 20");
  for (const wait of [21, 17, 30, 25, 19, 40, 23]) {
    const face = (await ask("print state")).instances.find((i) => i.type === "object4").face;
    say("move 200 600");
    say(`tap ${place[face]}`);
    say(`frames ${wait}`);
  }
  const face = (await ask("print state")).instances.find((i) => i.type === "object4").face;
  say(`tap ${face === "sprite14" ? place.sprite15 : place.sprite14}`);
  say("frames 5");
  const ended = await ask("print state");
  const file = await ask("print file replay-classic.ini");
  end();
  return {room: ended.room, score: ended.globals.score, text: file.text};
}

test("a best run recorded on the desktop plays again in the browser to the same score", async () => {
  const recorded = await recordOnTheDesktop();
  assert.equal(recorded.room, "EndMenu");
  assert.equal(recorded.score, 7);
  assert.match(recorded.text, /^\[end [0-9a-f]{16}\]$/m);

  const context = await env.browser.newContext({viewport: {width: 393, height: 851}, hasTouch: true});
  const page = await context.newPage();
  await page.goto(env.game + "seed=3&intro=0");
  await waitForRoom(page, "Menu");
  await page.evaluate((text) => window.colourReflex.writeFile("replay-classic.ini", text), recorded.text);
  await page.evaluate(() => window.colourReflex.run("room Runs"));
  await waitForRoom(page, "Runs");
  await touch(page, "watch_mode_best");
  await waitForRoom(page, "Replay");
  // The run's own score, drawn where Classic draws it, before the room it was watched from
  // returns.
  await page.waitForFunction((score) => window.colourReflex.run("print draws").some(
    (d) => d.kind === "text" && d.text === String(score) && d.x === 250 && d.y === 440), recorded.score,
    {timeout: 20000});
  await waitForRoom(page, "Runs");
  await context.close();
});
