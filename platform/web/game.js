// Colour Reflex in the browser. The game itself is the WebAssembly module (the same engine
// and game as the desktop); this page drives it in the headless runner's language:
//   - pointer events become "press"/"release"/"move" commands, Backspace "back", delivered
//     to the next frame;
//   - requestAnimationFrame runs whole 60 Hz frames ("frames 1"), at most four after a
//     stall, and none while the page is hidden;
//   - the draw list ("print draws") is drawn on a 2D canvas from the art data, only when it
//     changed; the room is letterboxed into the render surface, the surface into the page;
//   - records live in IndexedDB (Emscripten's IDBFS at /save), flushed after every write.
// window.colourReflex.run(line) and centreOf(type) are for automation.
"use strict";

(function () {
  const canvas = document.getElementById("game");
  const screen = canvas.getContext("2d");
  const surface = {canvas: document.createElement("canvas"), ctx: null, w: 0, h: 0, follows: true};
  surface.ctx = surface.canvas.getContext("2d");

  let api = null;
  let art = null;
  let storage = "memory";  // "indexeddb" once the browser lets us keep records
  let syncing = false, syncAgain = false, writesSeen = 0;
  let lastDraws = "", redraw = true, running = false, last = 0, behind = 0;
  const frameMs = [];  // cost of each frame run and drawn, for measurements

  // --- the render surface the game sizes ---
  function fitCanvas() {
    const dpr = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(canvas.clientWidth * dpr));
    const h = Math.max(1, Math.round(canvas.clientHeight * dpr));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
      if (surface.follows) setSurface(w, h, true);
      redraw = true;
    }
  }
  function setSurface(w, h, follows) {
    surface.w = surface.canvas.width = w;
    surface.h = surface.canvas.height = h;
    surface.follows = follows;
    redraw = true;
  }

  window.Module = {
    colourReflexSurface: {
      interfaceWidth: () => canvas.width,
      interfaceHeight: () => canvas.height,
      resize: (w, h) => setSurface(w, h, w === canvas.width && h === canvas.height),
    },
    preRun: [mountStorage],
    onRuntimeInitialized: () => { start(); },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };

  // --- records in IndexedDB; a browser that refuses storage leaves them in memory ---
  function mountStorage() {
    const FS = Module.FS;
    FS.mkdir("/save");
    try {
      FS.mount(IDBFS, {}, "/save");
    } catch (e) {
      return;
    }
    Module.addRunDependency("records");
    let done = false;
    const finish = (ok) => {
      if (done) return;
      done = true;
      storage = ok ? "indexeddb" : "memory";
      Module.removeRunDependency("records");
    };
    try {
      FS.syncfs(true, (err) => finish(!err));
    } catch (e) {
      finish(false);
    }
    setTimeout(() => finish(false), 3000);  // a storage that never answers does not stop the game
  }
  function persist() {
    if (storage !== "indexeddb") return;
    if (syncing) {
      syncAgain = true;
      return;
    }
    syncing = true;
    Module.FS.syncfs(false, () => {
      syncing = false;
      if (syncAgain) {
        syncAgain = false;
        persist();
      }
    });
  }

  // --- geometry ---
  function fit(innerW, innerH, outerW, outerH) {
    const scale = Math.min(outerW / innerW, outerH / innerH);
    return {scale, x: (outerW - innerW * scale) / 2, y: (outerH - innerH * scale) / 2};
  }
  function room() {
    return JSON.parse(api.room());
  }
  // Page (client) coordinates to room coordinates, and back.
  function toRoom(clientX, clientY) {
    const rect = canvas.getBoundingClientRect();
    const px = (clientX - rect.left) * canvas.width / rect.width;
    const py = (clientY - rect.top) * canvas.height / rect.height;
    const r = room();
    const s = fit(surface.w, surface.h, canvas.width, canvas.height);
    const f = fit(r.width, r.height, surface.w, surface.h);
    return [((px - s.x) / s.scale - f.x) / f.scale, ((py - s.y) / s.scale - f.y) / f.scale];
  }
  function toPage(x, y) {
    const rect = canvas.getBoundingClientRect();
    const r = room();
    const s = fit(surface.w, surface.h, canvas.width, canvas.height);
    const f = fit(r.width, r.height, surface.w, surface.h);
    const px = (x * f.scale + f.x) * s.scale + s.x, py = (y * f.scale + f.y) * s.scale + s.y;
    return {x: rect.left + px * rect.width / canvas.width, y: rect.top + py * rect.height / canvas.height};
  }

  // --- drawing the draw list ---
  const rgb = (c, a) => `rgba(${c[0]},${c[1]},${c[2]},${a === undefined ? 1 : a})`;
  const font = (size, bold) => `${bold ? "bold " : ""}${size}px "DejaVu Sans", sans-serif`;
  const luminance = (c) => (0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]) / 255;

  function roundedBox(g, x, y, w, h) {
    const r = 0.2 * Math.min(w, h);
    g.beginPath();
    g.moveTo(x + r, y);
    g.arcTo(x + w, y, x + w, y + h, r);
    g.arcTo(x + w, y + h, x, y + h, r);
    g.arcTo(x, y + h, x, y, r);
    g.arcTo(x, y, x + w, y, r);
    g.closePath();
    g.fill();
  }
  function ring(g, cx, cy, outer, inner, from, to) {
    g.beginPath();
    g.arc(cx, cy, outer, from, to);
    g.arc(cx, cy, inner, to, from, true);
    g.closePath();
    g.fill();
  }
  function symbol(g, kind, x, y, w, h, colour) {
    const cx = x + w / 2, cy = y + h / 2, r = 0.22 * Math.min(w, h);
    g.fillStyle = rgb(colour);
    const poly = (pts) => {
      g.beginPath();
      g.moveTo(pts[0][0], pts[0][1]);
      for (const p of pts.slice(1)) g.lineTo(p[0], p[1]);
      g.closePath();
      g.fill();
    };
    if (kind === "circle") ring(g, cx, cy, r, r * 0.55, 0, 2 * Math.PI);
    if (kind === "triangle") poly([[cx, cy - r * 1.1], [cx + r * 1.05, cy + r * 0.75], [cx - r * 1.05, cy + r * 0.75]]);
    if (kind === "square") poly([[cx - r * 0.8, cy - r * 0.8], [cx + r * 0.8, cy - r * 0.8], [cx + r * 0.8, cy + r * 0.8], [cx - r * 0.8, cy + r * 0.8]]);
    if (kind === "diamond") poly([[cx, cy - r * 1.1], [cx + r * 1.1, cy], [cx, cy + r * 1.1], [cx - r * 1.1, cy]]);
  }

  function drawFace(g, d) {
    const face = art.faces[d.face];
    if (!face) return;
    const look = art.looks[d.face];
    const left = d.x - face.origin_x * d.xscale, top = d.y - face.origin_y * d.yscale;
    const w = face.width * Math.abs(d.xscale), h = face.height * Math.abs(d.yscale);
    const x = Math.min(left, left + face.width * d.xscale), y = Math.min(top, top + face.height * d.yscale);
    // A face wholly outside the room (the image warm-up draws far to its left) costs nothing.
    if (look && look.shape !== "bar" && (x + w <= 0 || y + h <= 0 || x >= roomSize.width || y >= roomSize.height)) return;
    g.globalAlpha = d.alpha;
    if (!look) {
      g.fillStyle = "rgb(160,160,160)";
      roundedBox(g, x, y, w, h);
    } else if (look.shape === "bar") {
      // The track shows how far the bar has to go: it is full at horizontal scale 2.
      const trackH = Math.max(h, face.height);
      g.fillStyle = "rgb(210,212,220)";
      g.fillRect(d.x - face.origin_x * 2, d.y - trackH / 2, face.width * 2, trackH);
      const t = Math.min(1, Math.max(0, (Math.abs(d.xscale) - 0.1) / 1.9));
      const mix = look.fill.map((c, i) => Math.round(c + (look.fill_full[i] - c) * t));
      g.fillStyle = rgb(mix);
      g.fillRect(x, y, w, h);
    } else {
      if (look.shape === "disc") {
        g.fillStyle = rgb(look.fill);
        g.beginPath();
        g.arc(x + w / 2, y + h / 2, Math.min(w, h) / 2, 0, 2 * Math.PI);
        g.fill();
      } else if (look.shape === "rounded_box") {
        g.fillStyle = rgb(look.fill);
        roundedBox(g, x, y, w, h);
      } else if (look.shape === "spinner") {
        const outer = Math.min(w, h) / 2, inner = outer * 0.78;
        g.fillStyle = "rgb(220,222,228)";
        ring(g, x + w / 2, y + h / 2, outer, inner, 0, 2 * Math.PI);
        g.fillStyle = rgb(look.fill);
        const lit = 2 * Math.PI * (d.frame + 1) / Math.max(face.frames, 1);
        ring(g, x + w / 2, y + h / 2, outer, inner, -Math.PI / 2, -Math.PI / 2 + lit);
      }
      symbol(g, look.symbol, x, y, w, h, look.symbol_colour);
      if (look.label) {
        g.font = font(look.label_size, true);
        g.fillStyle = rgb(look.label_colour);
        g.textBaseline = "middle";
        g.textAlign = look.label_at_left ? "left" : "center";
        g.fillText(look.label, look.label_at_left ? x : x + w / 2, y + h / 2);
      }
    }
    g.globalAlpha = 1;
  }

  function drawText(g, d, scale) {
    if (!d.text) return;
    const f = d.font ? art.fonts[d.font] : {size: 32, bold: false};
    g.globalAlpha = d.alpha;
    g.font = font(f.size, f.bold);
    g.textBaseline = "top";
    g.textAlign = "left";
    // A thin outline in the opposite lightness keeps every text colour readable on any room.
    g.lineJoin = "round";
    g.lineWidth = 2 * Math.max(1 / scale, f.size / 18);
    g.strokeStyle = luminance(d.colour) > 0.5 ? "rgb(20,20,24)" : "rgb(255,255,255)";
    g.strokeText(d.text, d.x, d.y);
    g.fillStyle = rgb(d.colour);
    g.fillText(d.text, d.x, d.y);
    g.globalAlpha = 1;
  }

  let roomSize = {width: 0, height: 0};
  function render(list) {
    const r = room();
    roomSize = r;
    // While the surface is the page's own size, draw straight onto the page.
    const direct = surface.w === canvas.width && surface.h === canvas.height;
    const g = direct ? screen : surface.ctx;
    const f = fit(r.width, r.height, surface.w, surface.h);
    g.setTransform(1, 0, 0, 1, 0, 0);
    g.fillStyle = "rgb(18,18,22)";
    g.fillRect(0, 0, surface.w, surface.h);
    g.fillStyle = rgb(art.rooms[r.name] || art.default_background);
    g.fillRect(f.x, f.y, r.width * f.scale, r.height * f.scale);
    g.save();
    g.beginPath();
    g.rect(f.x, f.y, r.width * f.scale, r.height * f.scale);
    g.clip();
    g.setTransform(f.scale, 0, 0, f.scale, f.x, f.y);  // draw in room units
    for (const d of list) {
      if (d.kind === "face") drawFace(g, d);
      else if (d.kind === "text") drawText(g, d, f.scale);
      else if (d.kind === "rect") {
        g.globalAlpha = d.alpha;
        g.fillStyle = rgb(d.colour);
        g.fillRect(d.x, d.y, d.w, d.h);
        g.globalAlpha = 1;
      }
    }
    g.restore();
    if (!direct) {
      screen.setTransform(1, 0, 0, 1, 0, 0);
      screen.fillStyle = "rgb(12,12,14)";
      screen.fillRect(0, 0, canvas.width, canvas.height);
      const s = fit(surface.w, surface.h, canvas.width, canvas.height);
      screen.imageSmoothingEnabled = true;
      screen.drawImage(surface.canvas, s.x, s.y, surface.w * s.scale, surface.h * s.scale);
    }
  }

  function show() {
    const writes = api.writes();
    if (writes !== writesSeen) {
      writesSeen = writes;
      persist();
    }
    const draws = api.run("print draws");
    if (draws !== lastDraws || redraw) {
      render(JSON.parse(draws));
      lastDraws = draws;
      redraw = false;
    }
  }

  // --- the loop: whole 60 Hz frames from the animation callback ---
  function tick(now) {
    if (document.hidden) {
      running = false;
      return;
    }
    fitCanvas();
    const step = 1000 / api.speed();
    behind = Math.min(behind + (now - last), 4 * step);
    last = now;
    let ran = false;
    const t0 = performance.now();
    while (behind >= step) {
      api.run("frames 1");
      behind -= step;
      ran = true;
    }
    if (ran || redraw) show();
    if (ran) {
      frameMs.push(performance.now() - t0);
      if (frameMs.length > 2000) frameMs.shift();
    }
    requestAnimationFrame(tick);
  }
  function resume() {
    if (running || document.hidden || !api) return;
    running = true;
    behind = 0;  // the game resumes where it was
    last = performance.now();
    redraw = true;
    requestAnimationFrame(tick);
  }

  // --- input ---
  const fmt = (v) => v.toFixed(2);
  function buttonOf(e) {
    if (e.pointerType !== "mouse") return "primary";  // a finger or a pen is the primary button
    return {0: "primary", 1: "middle", 2: "secondary"}[e.button] || null;
  }
  function pointer(kind) {
    return (e) => {
      if (!api) return;
      if (e.cancelable) e.preventDefault();
      const [x, y] = toRoom(e.clientX, e.clientY);
      if (kind === "move") {
        api.run(`move ${fmt(x)} ${fmt(y)}`);
        return;
      }
      const b = buttonOf(e);
      if (b) api.run(`${kind} ${b} ${fmt(x)} ${fmt(y)}`);
    };
  }
  canvas.addEventListener("pointerdown", pointer("press"), {passive: false});
  window.addEventListener("pointerup", pointer("release"), {passive: false});
  window.addEventListener("pointercancel", pointer("release"), {passive: false});
  window.addEventListener("pointermove", pointer("move"), {passive: false});
  for (const type of ["contextmenu", "touchstart", "touchmove", "dblclick", "gesturestart"])
    canvas.addEventListener(type, (e) => e.preventDefault(), {passive: false});
  window.addEventListener("keydown", (e) => {
    if (e.key !== "Backspace") return;
    e.preventDefault();
    if (!e.repeat && api) api.run("back");
  });
  window.addEventListener("resize", () => { redraw = true; });
  document.addEventListener("visibilitychange", resume);

  // --- start ---
  async function loadFonts() {
    if (!window.FontFace || !document.fonts) return;
    const faces = [new FontFace("DejaVu Sans", "url(DejaVuSans.woff)", {weight: "400"}),
                   new FontFace("DejaVu Sans", "url(DejaVuSans-Bold.woff)", {weight: "700"})];
    try {
      for (const f of await Promise.all(faces.map((f) => f.load()))) document.fonts.add(f);
    } catch (e) {
      // the browser's own sans-serif stands in
    }
  }

  async function start() {
    const c = Module.cwrap;
    api = {
      start: c("colour_reflex_start", null, ["string", "number"]),
      run: c("colour_reflex_run", "string", ["string"]),
      room: c("colour_reflex_room", "string", []),
      speed: c("colour_reflex_room_speed", "number", []),
      writes: c("colour_reflex_record_writes", "number", []),
    };
    art = JSON.parse(c("colour_reflex_art", "string", [])());
    await loadFonts();
    fitCanvas();
    const asked = new URLSearchParams(location.search).get("seed");
    const seed = asked !== null ? Number(asked) : crypto.getRandomValues(new Uint32Array(1))[0];
    api.start("/save", seed);
    window.colourReflex.ready = true;
    resume();
  }

  window.colourReflex = {
    ready: false,
    // One command of the headless runner's language; the parsed answer of a print, else null.
    run(line) {
      if (!api) return null;
      const answer = api.run(line);
      show();
      return answer ? JSON.parse(answer) : null;
    },
    // Page coordinates of the centre of the first instance of a type in the room, or null.
    centreOf(type) {
      if (!api) return null;
      const state = JSON.parse(api.run("print state"));
      const it = state.instances.find((i) => i.type === type);
      if (!it) return null;
      const face = it.face && art.faces[it.face];
      let x = it.x, y = it.y;
      if (face) {
        x = it.x - face.origin_x * it.xscale + face.width * it.xscale / 2;
        y = it.y - face.origin_y * it.yscale + face.height * it.yscale / 2;
      }
      return toPage(x, y);
    },
    storage: () => storage,
    // True once every record written so far has reached the browser's storage.
    storageSettled: () => storage !== "indexeddb" || (!syncing && !syncAgain && api.writes() === writesSeen),
    // Cost of the frames run and drawn lately, in milliseconds.
    frameTimes: () => frameMs.slice(),
  };

  if ("serviceWorker" in navigator && location.protocol !== "file:")
    navigator.serviceWorker.register("sw.js").catch(() => {});
})();
