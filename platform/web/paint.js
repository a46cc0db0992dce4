// Colour Reflex's painter: draws the game's pictures on its canvas. The page (game.js) sends
// each picture as the module flattened it (the host's drawing operations as one array of
// numbers and the texts' bytes); the painter turns them into canvas calls. It runs in a
// worker of its own, on the page's canvas handed over as an OffscreenCanvas, so the page's
// main thread never waits for the canvas: drawing, and handing the drawn canvas to the
// screen (the dearest part of a frame), happen beside it while it answers the player's
// touches. Where the browser cannot (no OffscreenCanvas, no typefaces in workers), the page
// loads this file itself and the painter draws on the canvas from the page's own thread:
// one painter, the same messages, either way.
//
// Messages to the painter:          its answers:
//   {kind: "size", width, height}     (the canvas in device pixels; its pixels are cleared)
//   {kind: "picture", ops, text, generation, width, height, fit}
//   {kind: "drawn"}                   {kind: "drawn"}, once every picture sent before is drawn
//   {kind: "png"}                     {kind: "png", blob}: the canvas as a PNG file
//                                     {kind: "restored"}: the canvas lost its pixels and is
//                                     back, to be drawn whole
// and in the tests' site (AUTOMATION, see game.js) only:
//   a picture's {at, compare, answers}
//                                     {kind: "compared", ...} for a picture sent to compare
//   {kind: "times"}                   {kind: "times", draw, delay}
// In a worker, first {kind: "hello"} (answered with what the worker can do: offscreen, fonts,
// frames), then
// {kind: "canvas", canvas} and {kind: "fonts", faces} (answered {kind: "fonts"} once loaded);
// and {kind: "frame"}, answered {kind: "frame", at} at the worker's next animation frame (at:
// its time, performance.timeOrigin + its timestamp), which is the page's frame loop.
import {CLEAR, CLEAR_R, CLEAR_G, CLEAR_B, CLEAR_END, CLIP, CLIP_X, CLIP_Y, CLIP_W, CLIP_H, CLIP_END, UNCLIP,
        UNCLIP_END, FILL, FILL_R, FILL_G, FILL_B, FILL_ALPHA, FILL_STRIP, FILL_COUNT, FILL_END, POINT_X, POINT_Y,
        POINT_END, BLIT, BLIT_IMAGE, BLIT_X, BLIT_Y, BLIT_W, BLIT_H, BLIT_ALPHA, BLIT_END, TEXT, TEXT_OFFSET,
        TEXT_LENGTH, TEXT_SIZE, TEXT_BOLD, TEXT_R, TEXT_G, TEXT_B, TEXT_OUTLINE_R, TEXT_OUTLINE_G, TEXT_OUTLINE_B,
        TEXT_OUTLINE_WIDTH, TEXT_X, TEXT_Y, TEXT_ALIGN_X, TEXT_ALIGN_Y, TEXT_ALPHA, TEXT_END, IMAGE, IMAGE_NUMBER,
        IMAGE_WIDTH, IMAGE_HEIGHT, IMAGE_COUNT, IMAGE_END, DAMAGE, DAMAGE_COUNT, DAMAGE_END, PART_X, PART_Y, PART_W,
        PART_H, PART_END} from "flat-layout";
import {SHARED_STATE, SHARED_IDLE, SHARED_PICTURE, SHARED_GIVEN_UP, SHARED_OPS, SHARED_TEXT, SHARED_GENERATION,
        SHARED_WIDTH, SHARED_HEIGHT, SHARED_ANSWERS, sharedViews} from "./page/shared_picture.js";

// A painter on `canvas`: its answers go to reply(message); makeCanvas(w, h) makes
// a canvas for a face image or the game's surface. What it returns takes each message.
function colourReflexPainter(canvas, reply, makeCanvas) {
  // Opaque: every picture covers the whole canvas (the border's colour around the room), so
  // the compositor copies it rather than blends it over the page.
  const screen = canvas.getContext("2d", {alpha: false});
  const surface = makeCanvas(1, 1);
  const decoder = new TextDecoder();
  // Face images by number: those drawn (canvases), and those that came with a picture and
  // are not drawn yet (their operations). A run's first picture brings the images of every
  // colour its target will show, a dozen at a phone's size: drawn all at once they held that
  // picture back by a tenth of a second on a slow phone, so each is drawn when a picture
  // first shows it, or one at a time between pictures.
  const images = new Map(), unmade = new Map();
  function imageOf(number) {
    const recipe = unmade.get(number);
    if (recipe) {
      unmade.delete(number);
      const image = makeCanvas(recipe.width, recipe.height);
      run(image.getContext("2d"), recipe.ops, recipe.bytes, 0, recipe.ops.length);
      images.set(number, image);
      return image;
    }
    return images.get(number);
  }
  let making = 0;
  function makeOneLater() {
    if (making || !unmade.size) return;
    making = setTimeout(() => {
      making = 0;
      imageOf(unmade.keys().next().value);
      makeOneLater();
    }, 0);
  }
  let imagesGeneration = -1;
  const rgba = (r, g, b, a) => `rgba(${r},${g},${b},${a})`;
  let picturesInParts = 0;
  // Lately, each picture's drawing in ms, and how long after the start of the page's frame
  // that made it it was drawn (on the same clock, whichever thread this runs on).
  const drawMs = [], delayMs = [];
  const clock = () => performance.timeOrigin + performance.now();
  canvas.addEventListener("contextrestored", () => reply({kind: "restored"}));

  // Whether a box [x0, y0, x1, y1] lies wholly outside a part [x, y, w, h] (no part: never).
  const outside = (part, x0, y0, x1, y1) =>
    part !== null && (x1 <= part[0] || x0 >= part[0] + part[2] || y1 <= part[1] || y0 >= part[1] + part[3]);

  // Runs the operations from..to; the damage's parts when it meets one (see DAMAGE), else
  // null. Drawing in a part of the picture (`part`, clipped to it), what lies wholly outside
  // the part is left out: it would draw nothing there.
  function run(g, ops, bytes, from, to, part = null) {
    for (let i = from; i < to;) {
      switch (ops[i]) {
        case CLEAR:
          g.fillStyle = rgba(ops[i + CLEAR_R], ops[i + CLEAR_G], ops[i + CLEAR_B], 1);
          g.fillRect(0, 0, g.canvas.width, g.canvas.height);
          i += CLEAR_END;
          break;
        case CLIP:
          g.save();
          g.beginPath();
          g.rect(ops[i + CLIP_X], ops[i + CLIP_Y], ops[i + CLIP_W], ops[i + CLIP_H]);
          g.clip();
          i += CLIP_END;
          break;
        case UNCLIP:
          g.restore();
          i += UNCLIP_END;
          break;
        case FILL: {  // a convex polygon, or a strip as one path of its triangles
          const count = ops[i + FILL_COUNT], p = i + FILL_END, after = p + POINT_END * count;
          if (part !== null) {
            let x0 = Infinity, y0 = Infinity, x1 = -Infinity, y1 = -Infinity;
            for (let k = p; k < after; k += POINT_END) {
              x0 = Math.min(x0, ops[k + POINT_X]), x1 = Math.max(x1, ops[k + POINT_X]);
              y0 = Math.min(y0, ops[k + POINT_Y]), y1 = Math.max(y1, ops[k + POINT_Y]);
            }
            if (outside(part, x0, y0, x1, y1)) {
              i = after;
              break;
            }
          }
          g.fillStyle = rgba(ops[i + FILL_R], ops[i + FILL_G], ops[i + FILL_B], ops[i + FILL_ALPHA]);
          g.beginPath();
          if (ops[i + FILL_STRIP]) {  // each point with the two before it
            for (let a = p, b = a + POINT_END, c = b + POINT_END; c < after; a = b, b = c, c += POINT_END) {
              g.moveTo(ops[a + POINT_X], ops[a + POINT_Y]);
              g.lineTo(ops[b + POINT_X], ops[b + POINT_Y]);
              g.lineTo(ops[c + POINT_X], ops[c + POINT_Y]);
              g.closePath();
            }
          } else {
            g.moveTo(ops[p + POINT_X], ops[p + POINT_Y]);
            for (let k = p + POINT_END; k < after; k += POINT_END) g.lineTo(ops[k + POINT_X], ops[k + POINT_Y]);
            g.closePath();
          }
          g.fill();
          i = after;
          break;
        }
        case BLIT: {  // a face image
          const x = ops[i + BLIT_X], y = ops[i + BLIT_Y], w = ops[i + BLIT_W], h = ops[i + BLIT_H];
          const image = outside(part, x, y, x + w, y + h) ? null : imageOf(ops[i + BLIT_IMAGE]);
          if (image) {
            g.globalAlpha = ops[i + BLIT_ALPHA];
            g.drawImage(image, x, y, w, h);
            g.globalAlpha = 1;
          }
          i += BLIT_END;
          break;
        }
        case TEXT: {
          const size = ops[i + TEXT_SIZE], bold = ops[i + TEXT_BOLD], outline = ops[i + TEXT_OUTLINE_WIDTH];
          const x = ops[i + TEXT_X], y = ops[i + TEXT_Y], reach = 2 * size + outline;  // past any letter
          if (outside(part, -Infinity, y - reach, Infinity, y + reach)) {
            i += TEXT_END;
            break;
          }
          g.font = `${bold ? "bold " : ""}${size}px "DejaVu Sans", sans-serif`;
          g.textAlign = ops[i + TEXT_ALIGN_X] ? "center" : "left";
          g.textBaseline = ops[i + TEXT_ALIGN_Y] ? "middle" : "top";
          g.globalAlpha = ops[i + TEXT_ALPHA];
          const at = ops[i + TEXT_OFFSET];
          const str = decoder.decode(bytes.subarray(at, at + ops[i + TEXT_LENGTH]));
          if (outline > 0) {
            g.lineJoin = "round";
            g.lineWidth = 2 * outline;
            g.strokeStyle = rgba(ops[i + TEXT_OUTLINE_R], ops[i + TEXT_OUTLINE_G], ops[i + TEXT_OUTLINE_B], 1);
            g.strokeText(str, x, y);
          }
          g.fillStyle = rgba(ops[i + TEXT_R], ops[i + TEXT_G], ops[i + TEXT_B], 1);
          g.fillText(str, x, y);
          g.globalAlpha = 1;
          i += TEXT_END;
          break;
        }
        case IMAGE: {  // a new face image: its operations, drawn onto a canvas of its own when
          // first shown, or before that in the painter's spare time
          const number = ops[i + IMAGE_NUMBER], first = i + IMAGE_END, after = first + ops[i + IMAGE_COUNT];
          images.delete(number);
          unmade.set(number, {width: Math.max(1, ops[i + IMAGE_WIDTH]), height: Math.max(1, ops[i + IMAGE_HEIGHT]),
                              ops: ops.subarray(first, after), bytes});
          i = after;
          break;
        }
        case DAMAGE: {  // the rest of the picture is drawn already; the operations that follow
          // are drawn once in each part, clipped to it
          const count = ops[i + DAMAGE_COUNT], first = i + DAMAGE_END, after = first + PART_END * count;
          const parts = [];
          for (let p = first; p < after; p += PART_END) {
            const part = [ops[p + PART_X], ops[p + PART_Y], ops[p + PART_W], ops[p + PART_H]];
            parts.push(part);
            g.save();
            g.beginPath();
            g.rect(...part);
            g.clip();
            run(g, ops, bytes, after, to, part);
            g.restore();
          }
          return parts;
        }
        default:
          return null;  // not ours: stop rather than draw garbage
      }
    }
    return null;
  }

  // Draws one picture: on the canvas straight away while the game's surface is the canvas's
  // own size, else on the surface, then scaled onto the canvas inside its border. Only the
  // damage's parts are shown again when the picture came in parts.
  function draw(m) {
    if (m.generation !== imagesGeneration) {
      images.clear();
      unmade.clear();
      imagesGeneration = m.generation;
    }
    const w = m.width, h = m.height;
    const direct = w === canvas.width && h === canvas.height;
    if (!direct && (surface.width !== w || surface.height !== h)) {
      surface.width = w;
      surface.height = h;
    }
    const g = direct ? screen : surface.getContext("2d");
    g.setTransform(1, 0, 0, 1, 0, 0);
    const part = run(g, m.ops, m.text, 0, m.ops.length);
    if (part) ++picturesInParts;
    if (!direct) {
      const [scale, left, top, ...border] = m.fit;  // where the surface goes, and the colour around it
      screen.setTransform(1, 0, 0, 1, 0, 0);
      screen.imageSmoothingEnabled = true;
      // Bilinear, as "low" is; but at "low" Chromium samples a scaled image clipped to a part
      // otherwise than the same image drawn whole (at scales such as 2.5 and 3), at "medium" alike.
      screen.imageSmoothingQuality = "medium";
      screen.fillStyle = rgba(...border, 1);
      const show = () => {
        screen.fillRect(0, 0, canvas.width, canvas.height);
        screen.drawImage(surface, left, top, w * scale, h * scale);
      };
      if (part) {
        // Only the parts drawn again are shown again: the whole picture's own drawing, clipped
        // to the canvas's whole pixels that show the part or a surface pixel beside it (the
        // scaling blends each pixel with its neighbours). The same drawing, not a copy of the
        // part alone: where the scale is no whole number the browser samples a part copied on
        // its own a little differently, and its edges would not be the picture's.
        for (const [px, py, pw, ph] of part) {
          const x0 = Math.max(0, Math.floor(left + (px - 1) * scale)), y0 = Math.max(0, Math.floor(top + (py - 1) * scale));
          const x1 = Math.min(canvas.width, Math.ceil(left + (px + pw + 1) * scale));
          const y1 = Math.min(canvas.height, Math.ceil(top + (py + ph + 1) * scale));
          if (x1 <= x0 || y1 <= y0) continue;
          screen.save();
          screen.beginPath();
          screen.rect(x0, y0, x1 - x0, y1 - y0);
          screen.clip();
          show();
          screen.restore();
        }
      } else {
        show();
      }
    }
  }

  const pixels = () => screen.getImageData(0, 0, canvas.width, canvas.height).data;
  const keep = (list, value) => {
    list.push(value);
    if (list.length > 2000) list.shift();
  };
  return function receive(m) {
    switch (m.kind) {
      case "size":
        canvas.width = m.width;
        canvas.height = m.height;
        break;
      case "picture": {
        if (!AUTOMATION) {
          draw(m);
          makeOneLater();
          break;
        }
        // A picture sent to compare is drawn whole over what the canvas shows, which must be
        // the same picture: how many pixels differ (for the tests of drawing only what changed).
        const before = m.compare ? pixels() : null;
        const t0 = clock();
        draw(m);
        if (m.answers) performance.mark("colour-reflex-answer");  // read from the browser's trace
        const t1 = clock();
        keep(drawMs, t1 - t0);
        keep(delayMs, t1 - m.at);
        makeOneLater();
        if (before) {
          const after = pixels();
          let differ = 0;
          for (let i = 0; i < after.length; i += 4)
            if (before[i] !== after[i] || before[i + 1] !== after[i + 1] || before[i + 2] !== after[i + 2]) ++differ;
          reply({kind: "compared", differ, pixels: after.length / 4, inParts: picturesInParts});
        }
        break;
      }
      case "png": {
        // The part asked for (the card alone), copied onto a canvas of its own size.
        let source = canvas;
        const [x, y, w, h] = m.area || [];
        if (w > 0 && h > 0) {
          source = typeof OffscreenCanvas !== "undefined" ? new OffscreenCanvas(w, h)
                                                          : Object.assign(document.createElement("canvas"), {width: w, height: h});
          source.getContext("2d").drawImage(canvas, x, y, w, h, 0, 0, w, h);
        }
        const made = source.convertToBlob ? source.convertToBlob({type: "image/png"})
                                          : new Promise((done) => source.toBlob(done, "image/png"));
        made.then((blob) => reply({kind: "png", blob}), () => reply({kind: "png", blob: null}));
        break;
      }
      case "drawn":
        reply({kind: "drawn"});
        break;
      case "times":
        if (AUTOMATION) reply({kind: "times", draw: drawMs.slice(), delay: delayMs.slice()});
        break;
    }
  };
}

if (typeof WorkerGlobalScope !== "undefined" && self instanceof WorkerGlobalScope) {
  // In its own worker: the page asks what it can do, then hands over the canvas and the
  // typefaces; every other message is the painter's.
  let receive = null, frameAsked = false, shared = null;
  // A press's picture, written by the page into the memory it shares with this worker (see
  // painter_client.js): waited for, at most a few frames' time, and drawn at once.
  const holdFor = () => {
    const {control, numbers, ops, text} = shared;
    Atomics.wait(control, SHARED_STATE, SHARED_IDLE, 50);
    if (Atomics.compareExchange(control, SHARED_STATE, SHARED_IDLE, SHARED_GIVEN_UP) === SHARED_IDLE) return;
    if (Atomics.load(control, SHARED_STATE) === SHARED_PICTURE)
      receive({kind: "picture", ops: ops.slice(0, control[SHARED_OPS]), text: text.slice(0, control[SHARED_TEXT]),
               fit: numbers.slice(0, 6), at: numbers[6], answers: control[SHARED_ANSWERS] === 1,
               generation: control[SHARED_GENERATION], width: control[SHARED_WIDTH], height: control[SHARED_HEIGHT]});
    Atomics.store(control, SHARED_STATE, SHARED_IDLE);
  };
  self.onmessage = async (e) => {
    const m = e.data;
    if (m.kind === "hello") {
      let offscreen = false;
      try {
        offscreen = typeof OffscreenCanvas !== "undefined" && !!new OffscreenCanvas(1, 1).getContext("2d");
      } catch {
        // no canvas here: the page draws itself
      }
      self.postMessage({kind: "hello", offscreen, fonts: typeof FontFace !== "undefined" && !!self.fonts,
                        frames: typeof self.requestAnimationFrame === "function",
                        shared: !!self.crossOriginIsolated && typeof Atomics !== "undefined"});
    } else if (m.kind === "canvas") {
      receive = colourReflexPainter(m.canvas, (answer) => self.postMessage(answer), (w, h) => new OffscreenCanvas(w, h));
      if (m.shared) shared = sharedViews(m.shared);
    } else if (m.kind === "hold") {
      if (shared && receive) holdFor();
    } else if (m.kind === "frame") {
      if (!frameAsked) {
        frameAsked = true;
        requestAnimationFrame((t) => {
          frameAsked = false;
          self.postMessage({kind: "frame", at: performance.timeOrigin + t});
        });
      }
    } else if (m.kind === "fonts") {
      try {
        const faces = m.faces.map((f) => new FontFace(f.family, f.bytes, {weight: f.weight}));
        for (const face of await Promise.all(faces.map((f) => f.load()))) self.fonts.add(face);
      } catch {
        // the worker's own sans-serif stands in
      }
      self.postMessage({kind: "fonts"});
    } else if (receive) {
      receive(m);
    }
  };
} else {
  self.colourReflexPainter = colourReflexPainter;
}
