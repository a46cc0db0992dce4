// A small static server for the browser build, on 127.0.0.1 unless another address is
// given (0.0.0.0 for a phone on the same network).
//   node platform/web/serve.mjs [FOLDER] [PORT]     (defaults: build/web/site, 8080)
// It answers GET and HEAD for files inside FOLDER and nothing else; paths that would leave
// the folder are refused. Responses are gzipped when the browser accepts it. Each carries
// a validator (an ETag, from the file's contents) with "no-cache": the browser asks again every time and
// is answered 304 when its copy is still the file, so nothing is downloaded twice. Its
// responses isolate the page (`isolated` below) unless it is asked to serve as a plain host.
import crypto from "node:crypto";
import http from "node:http";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";

const types = {".html": "text/html; charset=utf-8", ".js": "text/javascript", ".wasm": "application/wasm",
               ".woff2": "font/woff2", ".svg": "image/svg+xml", ".webmanifest": "application/manifest+json",
               ".json": "application/json", ".png": "image/png"};

// The page isolated from other sites' windows and resources, so that it may share memory with
// its painter's worker (a press's picture reaches the painter before the display's frame; see
// painter_client.js). A host that cannot send headers gets them from the service worker
// from the second visit on (sw.js).
export const isolated = {"Cross-Origin-Opener-Policy": "same-origin", "Cross-Origin-Embedder-Policy": "require-corp"};

// isolate: false answers as a host that sends no such headers (as the tests of the service
// worker's own need).
export function serve(folder, port = 8080, host = "127.0.0.1", {isolate = true} = {}) {
  const root = path.resolve(folder);
  const server = http.createServer((req, res) => {
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, "http://localhost").pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith("/")) name += "index.html";
    const file = path.resolve(root, "." + name);
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      const gzip = /\bgzip\b/.test(req.headers["accept-encoding"] || "");
      const tag = `"${crypto.createHash("sha1").update(data).digest("base64url")}${gzip ? "-gz" : ""}"`;
      const headers = {"Content-Type": types[path.extname(file)] || "application/octet-stream", "Cache-Control": "no-cache",
                       "ETag": tag, "Vary": "Accept-Encoding", ...(isolate ? isolated : {})};
      const asked = (req.headers["if-none-match"] || "").split(",").map((t) => t.trim().replace(/^W\//, ""));
      if (asked.includes(tag)) {
        res.writeHead(304, headers).end();
        return;
      }
      if (gzip) {
        data = zlib.gzipSync(data, {level: 9});
        headers["Content-Encoding"] = "gzip";
      }
      headers["Content-Length"] = data.length;
      res.writeHead(200, headers);
      res.end(req.method === "HEAD" ? undefined : data);
    });
  });
  return new Promise((resolve) => server.listen(port, host, () => resolve(server)));
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const folder = process.argv[2] || "build/web/site";
  const port = Number(process.argv[3] || 8080);
  const host = process.argv[4] || "127.0.0.1";
  serve(folder, port, host).then(() => console.log(`Colour Reflex: http://${host}:${port}/ (Ctrl-C stops)`));
}
