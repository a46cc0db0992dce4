// The painter players load (the site's paint.js) in Chromium, pixel by pixel: a picture drawn
// in parts over the one before must be the picture drawn whole, also where the game's surface
// is scaled onto the canvas by a scale that is no whole number (the parts then land between
// the canvas's pixels, and what is shown again must reach past them). The pictures are made
// here in the flat form (the web build's flat_layout.js names each field's place).
import {test, before, after} from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import {start, site} from "./browser.mjs";

const layout = Object.fromEntries(
  [...fs.readFileSync(path.join(site, "..", "platform", "web", "flat_layout.js"), "utf8")
    .matchAll(/^export const (\w+) = (\d+);$/gm)].map(([, name, value]) => [name, Number(value)]));

// One operation: its code, then its fields at their places.
function operation(code, prefix, fields, list = []) {
  const op = new Array(layout[prefix + "_END"]).fill(0);
  op[0] = layout[code];
  for (const [name, value] of Object.entries(fields)) op[layout[`${prefix}_${name}`]] = value;
  return [...op, ...list];
}
const clear = ([r, g, b]) => operation("CLEAR", "CLEAR", {R: r, G: g, B: b});
function rectangle([r, g, b], x, y, w, h) {
  const points = [[x, y], [x + w, y], [x + w, y + h], [x, y + h]].flatMap(([px, py]) => {
    const p = new Array(layout.POINT_END).fill(0);
    p[layout.POINT_X] = px;
    p[layout.POINT_Y] = py;
    return p;
  });
  return operation("FILL", "FILL", {R: r, G: g, B: b, ALPHA: 1, STRIP: 0, COUNT: 4}, points);
}
function damage(parts) {
  return operation("DAMAGE", "DAMAGE", {COUNT: parts.length}, parts.flatMap(([x, y, w, h]) => {
    const p = new Array(layout.PART_END).fill(0);
    Object.assign(p, {[layout.PART_X]: x, [layout.PART_Y]: y, [layout.PART_W]: w, [layout.PART_H]: h});
    return p;
  }));
}

const white = [255, 255, 255], blue = [20, 48, 170], yellow = [250, 215, 0], red = [215, 30, 40],
      green = [60, 180, 75];
// A surface of 60 by 40: the square at 20,10 (20 by 20) has blue on its left, yellow on its
// right, white above and below; it is red in the first picture, green in the second. The
// corner at 0,30 (on the surface's edge, beside the border) turns from blue to red.
const part = [20, 10, 20, 20], corner = [0, 30, 10, 10];
const picture = (square, cornerColour) => [
  ...clear(white), ...rectangle(blue, 0, 0, 20, 40), ...rectangle(yellow, 40, 0, 20, 40),
  ...rectangle(square, ...part), ...rectangle(cornerColour, ...corner)];

let env;
before(async () => { env = await start(); });
after(async () => { await env.stop(); });

// The canvas's pixels after the painter draws the pictures in turn ({ops, parts}: drawn again
// only in those parts), on a canvas of 200 by 150 with the surface at `fit`.
async function drawn(page, pictures, fit) {
  return page.evaluate(({pictures, fit}) => {
    const canvas = Object.assign(document.createElement("canvas"), {width: 200, height: 150});
    const made = (w, h) => Object.assign(document.createElement("canvas"), {width: w, height: h});
    const receive = window.colourReflexPainter(canvas, () => {}, made);
    receive({kind: "size", width: 200, height: 150});
    for (const ops of pictures)
      receive({kind: "picture", ops: new Float64Array(ops), text: new Uint8Array(0), generation: 1,
               width: 60, height: 40, fit: new Float64Array(fit)});
    return Array.from(canvas.getContext("2d").getImageData(0, 0, 200, 150).data);
  }, {pictures, fit});
}

test("a part drawn again beside content of other colours, at a scale of no whole number, is the whole picture", async () => {
  const page = await env.browser.newPage();
  await page.setContent("<!doctype html><body></body>");
  await page.addScriptTag({path: path.join(site, "paint.js")});
  // [scale, left, top, border r, g, b]: scales between the pixels, and a whole one.
  for (const fit of [[2.37, 3.4, 5.7, 9, 9, 9], [3.15, 0.5, 0.25, 9, 9, 9], [2.5, 10.5, 15, 9, 9, 9], [1.5, 7, 3, 9, 9, 9], [3, 10, 15, 9, 9, 9]]) {
    const whole = await drawn(page, [picture(green, red)], fit);
    const inParts = await drawn(page, [picture(red, blue), [...damage([part, corner]), ...picture(green, red)]], fit);
    let differ = 0;
    for (let i = 0; i < whole.length; i += 4)
      if (whole[i] !== inParts[i] || whole[i + 1] !== inParts[i + 1] || whole[i + 2] !== inParts[i + 2]) ++differ;
    assert.equal(differ, 0, `at the fit ${fit}: ${differ} pixels differ`);
    // And the part was drawn again at all: the square shows green, not the first picture's red.
    const [scale, left, top] = fit;
    const at = (Math.floor(top + 20 * scale) * 200 + Math.floor(left + 30 * scale)) * 4;
    assert.deepEqual(inParts.slice(at, at + 3), green, `at the fit ${fit}: the square's centre`);
  }
  await page.close();
});
