// Shared by the browser tests and the browser benchmark: serves the two built sites on
// 127.0.0.1 and starts Debian's Chromium through playwright-core (which downloads nothing).
// The tests' site (build/web/test-site) is the page with window.colourReflex and the runner's
// language, which most tests drive; the site players load (build/web/site) is served beside
// it, on a port (an origin) of its own, for the tests of what players get.
import {spawn} from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import {chromium, devices} from "playwright-core";

export {devices};
import {serve} from "../../platform/web/serve.mjs";

const built = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../../build/web");
export const site = process.env.COLOUR_REFLEX_SITE || path.join(built, "site");
export const testSite = process.env.COLOUR_REFLEX_TEST_SITE || path.join(built, "test-site");

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(":"))
    for (const name of ["chromium", "chromium-browser"])
      if (fs.existsSync(path.join(dir, name))) return path.join(dir, name);
  throw new Error("chromium not found on PATH (set CHROMIUM)");
}

export async function start() {
  // The players' site as a host that sends no headers of its own would serve it (its service
  // worker isolates the page from the second visit on); the tests' site isolated at once.
  const server = await serve(testSite, 0), players = await serve(site, 0, "127.0.0.1", {isolate: false});
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await chromium.launch({
    executablePath: chromiumPath(),
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
           "--disable-component-update", "--disable-sync"],
  });
  // base: the tests' site; game: its page, to which a test adds its own parameters
  // ("seed=7&intro=0"); shipped: the site players load.
  return {server, base, game: base + "?", shipped: `http://127.0.0.1:${players.address().port}/`, browser,
          async stop() { await browser.close(); server.close(); players.close(); }};
}

// The colour button that answers a target face.
export const buttonFor = {sprite14: "object1", sprite15: "object2", sprite16: "object0", sprite12: "object3"};
export const paintOf = {sprite14: [60, 180, 75], sprite15: [215, 30, 40], sprite16: [250, 215, 0], sprite12: [20, 48, 170]};

export const state = (page) => page.evaluate(() => window.colourReflex.run("print state"));
export async function waitForRoom(page, name) {
  await page.waitForFunction((n) => window.colourReflex.ready && window.colourReflex.run("print state").room === n, name,
                             {timeout: 10000});
}
// A real touch on the centre of the first instance of a type.
export async function touch(page, type) {
  const c = await page.evaluate((t) => window.colourReflex.centreOf(t), type);
  if (!c) throw new Error(`no ${type} on screen`);
  await page.touchscreen.tap(c.x, c.y);
}

// The desktop's headless runner (the debug build's), started on a save folder of its own:
// say(command) sends a command, ask(command) sends a print and answers its parsed line,
// end() closes it and removes its folder.
export function desktopRunner(seed) {
  const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../..");
  const program = ["debug", "release", "sanitize"].map((p) => path.join(root, "build", p, "colour-reflex-sim"))
    .find((p) => fs.existsSync(p));
  if (!program) throw new Error("no colour-reflex-sim built (cmake --build --preset debug)");
  const save = fs.mkdtempSync(path.join(os.tmpdir(), "desktop-runner-"));
  const sim = spawn(program, ["--save-dir", save, "--seed", String(seed)]);
  const answers = readline.createInterface({input: sim.stdout})[Symbol.asyncIterator]();
  const say = (command) => sim.stdin.write(command + "\n");
  return {
    say,
    async ask(command) {
      say(command);
      return JSON.parse((await answers.next()).value);
    },
    end() {
      sim.stdin.end();
      fs.rmSync(save, {recursive: true, force: true});
    },
  };
}
