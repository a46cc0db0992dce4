// Writes the site's service worker with its version: a digest of the contents of the files
// it keeps, so any change to any of them makes a new worker (see sw.js). What the worker does
// not keep is not the site's, and goes from the folder (a file an earlier build left there),
// so that the folder a host serves holds the game and nothing else.
//   node platform/web/stamp-worker.mjs TEMPLATE SITE     (writes SITE/sw.js)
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
  const digest = crypto.createHash("sha256");
  for (const file of files) {
    digest.update(file + "\0");
    digest.update(fs.readFileSync(path.join(site, file === "./" ? "index.html" : file)));
  }
  const version = digest.digest("hex").slice(0, 16);
  fs.writeFileSync(path.join(site, "sw.js"), text.replace("@VERSION@", version));
  return version;
}

if (import.meta.url === `file://${process.argv[1]}`) stampWorker(process.argv[2], process.argv[3]);
