// The page in WebKit (WebKitGTK, driven through its WebDriver, WebKitWebDriver): fifty loads
// in a row, each to the game's first picture, all in the one page process (WebKit keeps an
// address's pages in one WebKitWebProcess, which a crash would end), and no crash's words. With the canvas in
// the painter's worker about one load in four crashed WebKit's page process ("malloc():
// unaligned tcache chunk detected"); WebKit's page draws itself (painter_client.js).
// Skipped where WebKitGTK's driver, its MiniBrowser or an X server to show it are not
// installed (scripts/test installs them where Debian has them).
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import {spawn} from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import path from "node:path";
import {site, testSite} from "./browser.mjs";
import {serve} from "../../platform/web/serve.mjs";

const onPath = (name) => (process.env.PATH || "").split(":").map((d) => path.join(d, name)).find((p) => fs.existsSync(p));
const driver = onPath("WebKitWebDriver");
const miniBrowser = ["/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser", "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.0/MiniBrowser",
                     "/usr/libexec/webkit2gtk-4.1/MiniBrowser", "/usr/libexec/webkit2gtk-4.0/MiniBrowser"].find((p) => fs.existsSync(p));
const xvfb = onPath("Xvfb");
const missing = !driver ? "WebKitWebDriver (webkit2gtk-driver)" : !miniBrowser ? "WebKitGTK's MiniBrowser"
  : !process.env.DISPLAY && !xvfb ? "an X server (xvfb)" : null;

const freePort = () => new Promise((done) => {
  const s = net.createServer().listen(0, "127.0.0.1", () => {
    const {port} = s.address();
    s.close(() => done(port));
  });
});
const pause = (ms) => new Promise((done) => setTimeout(done, ms));

let children = [], servers = [], webdriver = null, session = null, driverProcess = null;
let said = "";  // what the driver and the browser it starts wrote: a crash's words land here

// The page processes of the browser the driver started (Linux's /proc): WebKit runs a page in
// a WebKitWebProcess, which a crash ends and the next load replaces.
function pageProcesses() {
  const childrenOf = (pid) => {
    try {
      return fs.readdirSync(`/proc/${pid}/task`).flatMap((t) =>
        fs.readFileSync(`/proc/${pid}/task/${t}/children`, "utf8").split(" ").filter(Boolean).map(Number));
    } catch {
      return [];
    }
  };
  const all = [], todo = [driverProcess.pid];
  while (todo.length) {
    const pid = todo.pop();
    for (const child of childrenOf(pid)) {
      all.push(child);
      todo.push(child);
    }
  }
  return all.filter((pid) => {
    try {
      return fs.readFileSync(`/proc/${pid}/comm`, "utf8").startsWith("WebKitWebProces");
    } catch {
      return false;
    }
  });
}
async function call(method, route, body) {
  const response = await fetch(`${webdriver}${route}`, {method, headers: {"Content-Type": "application/json"},
                                                      body: body === undefined ? undefined : JSON.stringify(body)});
  const answer = await response.json();
  if (!response.ok) throw new Error(`${method} ${route}: ${JSON.stringify(answer.value)}`);
  return answer.value;
}
const run = (script) => call("POST", `/session/${session}/execute/sync`, {script, args: []});

before(async () => {
  if (missing) return;
  const env = {...process.env};
  if (!env.DISPLAY) {
    const display = `:${90 + Math.floor(Math.random() * 100)}`;
    children.push(spawn(xvfb, [display, "-screen", "0", "1280x1024x24", "-nolisten", "tcp"], {stdio: "ignore"}));
    env.DISPLAY = display;
    await pause(1000);
  }
  const port = await freePort();
  driverProcess = spawn(driver, [`--port=${port}`], {env, stdio: ["ignore", "pipe", "pipe"]});
  for (const stream of [driverProcess.stdout, driverProcess.stderr]) stream.on("data", (d) => { said += d; });
  children.push(driverProcess);
  webdriver = `http://127.0.0.1:${port}`;
  for (let tries = 0; tries < 50; ++tries, await pause(100)) {
    try {
      await call("GET", "/status");
      break;
    } catch {
      // not listening yet
    }
  }
  const made = await call("POST", "/session", {capabilities: {alwaysMatch: {
    "webkitgtk:browserOptions": {binary: miniBrowser, args: ["--automation"]}}}});
  session = made.sessionId;
});
after(async () => {
  if (session) await call("DELETE", `/session/${session}`).catch(() => {});
  for (const server of servers) server.close();
  for (const child of children) child.kill();
});

// Loads `url` and waits for the game's first picture (its name goes from the page); false
// where the page never got there (its process lost: WebKit shows its own error page).
async function loads(url) {
  await call("POST", `/session/${session}/url`, {url});
  for (const end = Date.now() + 20000; Date.now() < end; await pause(100)) {
    try {
      if (await run('const s = document.getElementById("splash"); return !!s && s.classList.contains("gone");')) return true;
    } catch {
      return false;
    }
  }
  return false;
}

test("WebKit loads the players' page fifty times in a row and its page process never crashes", {skip: missing ? `no ${missing}` : false}, async () => {
  // Served as a host that sends no headers of its own serves it: a page that draws itself is
  // never isolated from other sites (sw.js), so WebKit keeps one page process for it.
  const plain = {isolate: false};
  const shipped = await serve(site, 0, "127.0.0.1", plain), tests = await serve(testSite, 0, "127.0.0.1", plain);
  servers.push(shipped, tests);
  // The tests' page says where its painter draws.
  assert.ok(await loads(`http://127.0.0.1:${tests.address().port}/?intro=0`));
  assert.equal(await run("return window.colourReflex.painter();"), "page");
  const failed = [], processes = new Set();
  for (let n = 1; n <= 50; ++n) {
    if (!(await loads(`http://127.0.0.1:${shipped.address().port}/?load=${n}`))) failed.push(n);
    for (const pid of pageProcesses()) processes.add(pid);
  }
  assert.deepEqual(failed, [], `loads that never reached the first picture: ${failed.join(", ")}`);
  assert.equal(await run("return window.crossOriginIsolated;"), false, "its service worker left the page as served");
  // One page process served every load of the one address: a crash would have ended it, and
  // the next load started another.
  assert.equal(processes.size, 1, `page processes: ${[...processes].join(", ")}`);
  assert.doesNotMatch(said, /malloc\(\)|crash/i);
});
