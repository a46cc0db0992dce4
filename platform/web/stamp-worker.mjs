// Writes the site's service worker with its version: a digest of the contents of the files
// it keeps, so any change to any of them makes a new worker (see sw.js). What the worker does
// not keep is not the site's, and goes from the folder (a file an earlier build left there),
// so that the folder a host serves holds the game and nothing else. The page is told its own
// version too (its <meta name="colour-reflex-build">, read by page/updates.js): the digest
// reads the page as it stands before that, so stamping a site twice gives one version.
//   node platform/web/stamp-worker.mjs TEMPLATE SITE     (writes SITE/sw.js, SITE/index.html)
// It also writes the digest of the page's style sheet into its Content-Security-Policy.
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";

export function stampWorker(template, site) {
  const text = fs.readFileSync(template, "utf8");
  const list = text.match(/const FILES = (\[[^\]]*\])/);
  if (!list) throw new Error(`${template}: no FILES list`);
  const files = JSON.parse(list[1]);
  const kept = new Set([...files.map((f) => (f === "./" ? "index.html" : f)), "sw.js"]);
  for (const entry of fs.readdirSync(site))
    if (!kept.has(entry)) fs.rmSync(path.join(site, entry), {recursive: true, force: true});
  const pagePath = path.join(site, "index.html");
  const build = /(<meta name="colour-reflex-build" content=")[^"]*(">)/;
  // The page's one style sheet is let in by its digest, so no other style runs inline.
  const style = /<style>([\s\S]*?)<\/style>/;
  let page = fs.readFileSync(pagePath, "utf8");
  if (!build.test(page)) throw new Error(`${pagePath}: no colour-reflex-build meta`);
  const sheet = page.match(style);
  if (page.includes("'@STYLE@'")) {
    if (!sheet) throw new Error(`${pagePath}: a policy for a style sheet the page has not`);
    const hash = crypto.createHash("sha256").update(sheet[1], "utf8").digest("base64");
    page = page.replace("'@STYLE@'", `'sha256-${hash}'`);
  }
  const digest = crypto.createHash("sha256");
  for (const file of files) {
    digest.update(file + "\0");
    digest.update(file === "./" ? page.replace(build, "$1@VERSION@$2") : fs.readFileSync(path.join(site, file)));
  }
  const version = digest.digest("hex").slice(0, 16);
  // The worker last: the build takes the site as done once it is newer than the files it keeps.
  fs.writeFileSync(pagePath, page.replace(build, `$1${version}$2`));
  fs.writeFileSync(path.join(site, "sw.js"), text.replace("@VERSION@", version));
  return version;
}

if (import.meta.url === `file://${process.argv[1]}`) stampWorker(process.argv[2], process.argv[3]);
