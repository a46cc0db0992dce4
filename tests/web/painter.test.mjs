// The painter players load (the site's paint.js) against the C++ flat form: pictures made by
// the host's own flatten() are drawn on canvases that record their calls, which must be the
// operations' own (their colours, places, texts and images). The pictures and their
// operations come from the web build's print-flat-layout program, so a painter that reads
// a field where platform/host/flat.h does not put it, or a paint.js built from another
// layout, fails here. No browser: node runs the painter as a page's script.
import {test} from "node:test";
import assert from "node:assert/strict";
import {execFileSync} from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import vm from "node:vm";
import {site} from "./browser.mjs";

const printer = path.join(site, "..", "tools", "print-flat-layout.js");
const samples = JSON.parse(execFileSync(process.execPath, [printer, "sample"], {encoding: "utf8"}));
const sample = (name) => samples.find((s) => s.name === name);

const drawing = new Set(["fillRect", "save", "restore", "beginPath", "rect", "clip", "moveTo", "lineTo", "closePath",
                         "fill", "drawImage", "strokeText", "fillText"]);
const styles = ["fillStyle", "strokeStyle", "globalAlpha", "font", "textAlign", "textBaseline", "lineWidth", "lineJoin"];

// A canvas whose context records each drawing call with the style it was made in.
function recordingCanvas(width, height) {
  const canvas = {width, height, calls: [], addEventListener() {}};
  const g = {canvas, fillStyle: "", strokeStyle: "", globalAlpha: 1, font: "", textAlign: "", textBaseline: "",
             lineWidth: 1, lineJoin: "", imageSmoothingEnabled: false, setTransform() {}};
  for (const name of drawing)
    g[name] = (...args) => canvas.calls.push({name, args, style: Object.fromEntries(styles.map((s) => [s, g[s]]))});
  canvas.getContext = () => g;
  return canvas;
}

// The site's painter, loaded as the page loads it when it draws itself: a script that leaves
// its factory on the page.
function painterOn(canvas) {
  const page = {};
  vm.runInNewContext(fs.readFileSync(path.join(site, "paint.js"), "utf8"),
                     {self: page, TextDecoder, performance, setTimeout, clearTimeout});
  const made = [];
  const receive = page.colourReflexPainter(canvas, () => {}, (w, h) => {
    const c = recordingCanvas(w, h);
    made.push(c);
    return c;
  });
  return {receive, made};
}

function draw(s, width, height) {
  const canvas = recordingCanvas(width, height);
  const painter = painterOn(canvas);
  painter.receive({kind: "size", width, height});
  painter.receive({kind: "picture", ops: new Float64Array(s.numbers), text: new TextEncoder().encode(s.text),
                   generation: 1, width, height, fit: new Float64Array([1, 0, 0, 0, 0, 0]), at: 0, compare: false});
  return {canvas, made: painter.made};
}

// The canvas calls an operation stands for, each with the style it must be drawn in.
const rgba = ([r, g, b], a) => `rgba(${r},${g},${b},${a})`;
function callsOf(op, canvas) {
  const call = (name, args, style = {}) => ({name, args, style});
  switch (op.kind) {
    case "clear":
      return [call("fillRect", [0, 0, canvas.width, canvas.height], {fillStyle: rgba(op.colour, 1)})];
    case "clip":
      return [call("save", []), call("beginPath", []), call("rect", [op.x, op.y, op.w, op.h]), call("clip", [])];
    case "unclip":
      return [call("restore", [])];
    case "fill": {
      const path = [];
      const p = op.points;
      if (op.strip) {
        for (let k = 0; k + 2 < p.length; ++k)
          path.push(call("moveTo", p[k]), call("lineTo", p[k + 1]), call("lineTo", p[k + 2]), call("closePath", []));
      } else {
        path.push(call("moveTo", p[0]), ...p.slice(1).map((q) => call("lineTo", q)), call("closePath", []));
      }
      return [call("beginPath", []), ...path, call("fill", [], {fillStyle: rgba(op.colour, op.alpha)})];
    }
    case "blit":
      return [call("drawImage", [`image ${op.image}`, op.x, op.y, op.w, op.h], {globalAlpha: op.alpha})];
    case "text": {
      const style = {font: `${op.bold ? "bold " : ""}${op.size}px "DejaVu Sans", sans-serif`,
                     textAlign: op.align_x ? "center" : "left", textBaseline: op.align_y ? "middle" : "top",
                     globalAlpha: op.alpha};
      const outline = op.outline_width > 0
        ? [call("strokeText", [op.text, op.x, op.y],
                {...style, strokeStyle: rgba(op.outline, 1), lineWidth: 2 * op.outline_width, lineJoin: "round"})]
        : [];
      return [...outline, call("fillText", [op.text, op.x, op.y], {...style, fillStyle: rgba(op.colour, 1)})];
    }
  }
  throw new Error(`no calls known for ${op.kind}`);
}

// What was drawn, as the expectations name it: each call's arguments (an image canvas by the
// face image it was made for) and only the styles the expectation says.
function drawn(canvas, expected, imageNames) {
  return canvas.calls.map((c, i) => ({
    name: c.name,
    args: c.args.map((a) => (imageNames.has(a) ? imageNames.get(a) : a)),
    style: Object.fromEntries(Object.keys(expected[i] ? expected[i].style : {}).map((s) => [s, c.style[s]])),
  }));
}

test("the painter draws each operation of a whole picture, with its face image, as flat.h lays it out", () => {
  const s = sample("whole");
  const {canvas, made} = draw(s, 320, 480);
  // The face image came with the picture: drawn on a canvas of its own size, from its own operations.
  assert.equal(s.images.length, 1);
  const [image] = s.images;
  const imageCanvas = made.find((c) => c.width === image.width && c.height === image.height);
  assert.ok(imageCanvas, "a canvas made for the face image");
  const names = new Map([[imageCanvas, `image ${image.number}`]]);
  const imageCalls = image.operations.flatMap((op) => callsOf(op, imageCanvas));
  assert.deepEqual(drawn(imageCanvas, imageCalls, names), imageCalls);

  const expected = s.operations.flatMap((op) => callsOf(op, canvas));
  assert.ok(expected.some((c) => c.name === "strokeText") && expected.some((c) => c.name === "drawImage"));
  assert.deepEqual(drawn(canvas, expected, names), expected);
});

test("the painter draws a picture in parts once in each part, only what reaches into it", () => {
  const s = sample("in parts");
  assert.equal(s.parts.length, 2);
  const {canvas} = draw(s, 320, 480);
  const reaches = (op, [x, y, w, h]) => op.points.some(([px, py]) => px >= x && px <= x + w && py >= y && py <= y + h);
  const expected = s.parts.flatMap((part) => [
    {name: "save", args: [], style: {}}, {name: "beginPath", args: [], style: {}},
    {name: "rect", args: part, style: {}}, {name: "clip", args: [], style: {}},
    ...s.operations.filter((op) => reaches(op, part)).flatMap((op) => callsOf(op, canvas)),
    {name: "restore", args: [], style: {}},
  ]);
  // Each shape lies in one part, and the one in neither is not drawn at all.
  assert.equal(expected.filter((c) => c.name === "fill").length, 2);
  assert.deepEqual(drawn(canvas, expected, new Map()), expected);
});
