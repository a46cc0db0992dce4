// Writes the site's service worker with its version: a digest of the contents of the files
// it keeps, so any change to any of them makes a new worker (see sw.js).
//   node platform/web/stamp-worker.mjs TEMPLATE SITE     (writes SITE/sw.js)
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";

export function stampWorker(template, site) {
  const text = fs.readFileSync(template, "utf8");
  const list = text.match(/const FILES = (\[[^\]]*\])/);
  if (!list) throw new Error(`${template}: no FILES list`);
  const digest = crypto.createHash("sha256");
  for (const file of JSON.parse(list[1])) {
    digest.update(file + "\0");
    digest.update(fs.readFileSync(path.join(site, file === "./" ? "index.html" : file)));
  }
  const version = digest.digest("hex").slice(0, 16);
  fs.writeFileSync(path.join(site, "sw.js"), text.replace("@VERSION@", version));
  return version;
}

if (import.meta.url === `file://${process.argv[1]}`) stampWorker(process.argv[2], process.argv[3]);
