// A run sent as a link plays in the page: the desktop's runner plays a Classic run with the
// uneven positions of a finger and answers its link; the page opened at that link plays the
// run in Watch to the same end score and writes no record of it (a link's run is not the
// player's). A link cut short plays nothing, and the game says why.
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import {start, waitForRoom, desktopRunner} from "./browser.mjs";

let env;
before(async () => { env = await start(); });
after(async () => { await env.stop(); });

// Right taps a little off the buttons' middles, waits between them, then a wrong tap.
async function linkFromTheDesktop() {
  const {say, ask, end} = desktopRunner(23);
  const place = {sprite14: [150, 720], sprite15: [390, 720], sprite16: [150, 960], sprite12: [390, 960]};
  say("room Play");
  say("frames 20");
  const waits = [21, 17, 30, 25, 19, 40, 23, 12, 15];
  for (const [i, wait] of waits.entries()) {
    const face = (await ask("print state")).instances.find((it) => it.type === "object4").face;
    const [x, y] = place[face];
    say(`press primary ${x + 0.37 * i - 1.3} ${y - 0.61 * i + 2.2}`);
    say("frames 1");
    say(`release primary ${x + 0.37 * i - 1.1} ${y - 0.61 * i + 2.4}`);
    say(`frames ${wait}`);
  }
  const face = (await ask("print state")).instances.find((it) => it.type === "object4").face;
  say(`tap ${(face === "sprite14" ? place.sprite15 : place.sprite14).join(" ")}`);
  say("frames 5");
  const ended = await ask("print state");
  const link = await ask("link");
  end();
  return {room: ended.room, score: ended.globals.score, link: link.link};
}

test("a link made by the desktop's runner plays in the page to the same end score", async () => {
  const made = await linkFromTheDesktop();
  assert.equal(made.room, "EndMenu");
  assert.equal(made.score, 9);
  const fragment = made.link.slice(made.link.indexOf("#watch="));
  assert.match(fragment, /^#watch=1[A-Za-z0-9_-]+$/);

  const context = await env.browser.newContext({viewport: {width: 393, height: 851}, hasTouch: true});
  const page = await context.newPage();
  await page.goto(env.game + "seed=3&intro=0" + fragment);
  await waitForRoom(page, "Replay");
  // The run's own end, as Watch says it, before the room it was opened in returns.
  await page.waitForFunction((score) => window.colourReflex.run("print draws").some(
    (d) => d.kind === "text" && d.text === `Ended: ${score}`), made.score, {timeout: 20000});
  await waitForRoom(page, "Menu");
  // Nothing of it was kept: no best run, no run in the history, no best.
  const text = (name) => page.evaluate((n) => window.colourReflex.run(`print file ${n}`).text || "", name);
  assert.doesNotMatch(await text("replay-classic.ini"), /\[input\]/);
  assert.doesNotMatch(await text("history.ini"), /\[run /);
  assert.doesNotMatch(await text("inifile3.ini"), /=\s*9/);
  await context.close();
});

test("a link cut short plays nothing, and the page says why", async () => {
  const made = await linkFromTheDesktop();
  const fragment = made.link.slice(made.link.indexOf("#watch="));
  const context = await env.browser.newContext({viewport: {width: 393, height: 851}, hasTouch: true});
  const page = await context.newPage();
  const said = [];
  page.on("console", (message) => said.push(message.text()));
  await page.goto(env.game + "seed=3&intro=0" + fragment.slice(0, fragment.length - 30));
  await waitForRoom(page, "Menu");
  await page.waitForFunction(() => window.colourReflex.run("print state").frame > 60);
  assert.equal((await page.evaluate(() => window.colourReflex.run("print state"))).room, "Menu");
  assert.ok(said.some((s) => s.startsWith("This link holds no whole run")), said.join("\n"));
  await context.close();
});
