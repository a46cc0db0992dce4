// Colour Reflex in the browser. The game itself is the WebAssembly module: the same engine,
// game and frame host as the desktop. This page only
//   - hands the host its pointer events in canvas pixels and the Back key (Backspace);
//   - calls advance() from requestAnimationFrame with the time that passed (the host runs
//     whole frames at the room's rate, at most four after a stall; none while hidden);
//   - sends the host's drawing operations, read as one flat array out of the module's
//     memory, to the painter (paint.js) when the picture changed: it draws them on the
//     canvas, from a worker of its own where the browser can, so this page's thread never
//     waits for the canvas;
//   - keeps the records in IndexedDB, saved after writes (the module keeps them in memory),
//     and says so plainly where the browser keeps nothing or a save fails;
//   - starts the sound inside the player's own pointer event, as browsers ask;
//   - keeps a text alternative to the canvas (what is on screen) for screen readers.
// It loads the game's module itself: colour-reflex.js, or with ?automation=1 the build that
// adds the runner's language, for the tests: window.colourReflex.run(line), centreOf(type).
"use strict";

(function () {
  const canvas = document.getElementById("game");
  // The canvas's size in device pixels (the painter's canvas, which may be in its worker).
  const size = {width: 0, height: 0};

  const params = new URLSearchParams(location.search);
  let api = null;
  // Where the records live: "indexeddb" (kept between visits), "failing" (kept, but the
  // last save failed and is tried again), "memory" (this browser keeps nothing for the page:
  // the bests last the visit). The game's folder is /save only once IndexedDB has answered,
  // so a storage that answers too late cannot change the records under a running game.
  let storage = "memory", saveFolder = "/visit";
  let syncing = false, syncAgain = false, writesSeen = 0, writesSaved = 0, retryMs = 0, retryTimer = 0;
  let redraw = true, running = false, last = 0;
  const frameMs = [];  // cost on this page of each frame run and its picture sent, for measurements
  // Display turns (animation frames) so far; the turn of each press not yet answered; for each
  // press answered, how many turns it took to reach the screen (1: the first turn after it).
  let turns = 0;
  const pressesWaiting = [], tapTurns = [];

  window.Module = {
    // The game starts once the records are read.
    preRun: [() => {
      Module.addRunDependency("records");
      storageRead.then(() => Module.removeRunDependency("records"));
    }],
    onRuntimeInitialized: () => { start(); },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };

  // --- a word to the player from the page: each said once a visit ---
  const notice = document.getElementById("notice");
  const told = new Set();
  let noticeTimer = 0;
  function tell(what, text) {
    if (told.has(what)) return;
    told.add(what);
    say(text);
  }
  function say(text) {
    notice.textContent = text;
    notice.classList.add("shown");
    clearTimeout(noticeTimer);
    noticeTimer = setTimeout(() => notice.classList.remove("shown"), 7000);
  }

  // --- records in IndexedDB; a browser that refuses storage leaves them in memory ---
  // The module keeps the record files in memory (stored_files.cpp); the page keeps them in
  // IndexedDB, one entry a file under its path, in the database "/save" and its store
  // "FILE_DATA", the layout the page has always kept them in (a timestamp, a mode and the
  // bytes), so every best saved by an earlier build is read as it stands.
  const database = "/save", fileStore = "FILE_DATA";
  let db = null, stored = [];
  const unsaved = new Map();  // path -> bytes (null: removed), changed and not yet saved
  function indexedDBAvailable() {
    try {
      return !!window.indexedDB;  // reading it can throw where storage is forbidden
    } catch (e) {
      return false;
    }
  }
  // Opens the database (making its store where it is new): answer(db), or answer(null).
  function openDatabase(answer) {
    try {
      const request = indexedDB.open(database, 21);
      request.onupgradeneeded = () => {
        const store = request.result.objectStoreNames.contains(fileStore)
          ? request.transaction.objectStore(fileStore) : request.result.createObjectStore(fileStore);
        if (!store.indexNames.contains("timestamp")) store.createIndex("timestamp", "timestamp", {unique: false});
      };
      request.onerror = (e) => { e.preventDefault(); answer(null); };
      request.onsuccess = () => {
        const opened = request.result;
        // A connection that closes (the browser cleared the site's data, or another page
        // deletes or upgrades the database, which waits for this one to close) is opened
        // again for the next save.
        const closed = () => { if (db === opened) db = null; };
        opened.onclose = closed;
        opened.onversionchange = () => {
          opened.close();
          closed();
        };
        answer(opened);
      };
    } catch (e) {
      answer(null);
    }
  }
  // Every file the database holds, [[path, bytes], ...], or null where it cannot be read.
  function readFiles(from, answer) {
    try {
      const files = [], reading = from.transaction(fileStore, "readonly");
      reading.objectStore(fileStore).openCursor().onsuccess = (e) => {
        const cursor = e.target.result;
        if (!cursor) return answer(files);
        const contents = cursor.value && cursor.value.contents;  // folders have none
        if (typeof cursor.key === "string" && ArrayBuffer.isView(contents))
          files.push([cursor.key, new Uint8Array(contents.buffer, contents.byteOffset, contents.byteLength)]);
        cursor.continue();
      };
      reading.onerror = (e) => { e.preventDefault(); answer(null); };
    } catch (e) {
      answer(null);
    }
  }
  // The records are read before the game starts: it waits for them, at most 3 s (a storage
  // that never answers does not stop the game, and one that answers later is not used).
  const storageRead = new Promise((done) => {
    if (!indexedDBAvailable()) return done();
    let answered = false;
    const finish = (opened, files) => {
      if (answered) return;
      answered = true;
      if (opened && files) {
        db = opened;
        stored = files;
        storage = "indexeddb";
        saveFolder = "/save";
      }
      done();
    };
    setTimeout(() => finish(null, null), 3000);
    openDatabase((opened) => (opened ? readFiles(opened, (files) => finish(opened, files)) : finish(null, null)));
  });
  // Hands the module a file as if it had been saved there (what IndexedDB holds, at start).
  function putFile(path, bytes) {
    const at = Module._colour_reflex_file_buffer(bytes.length);
    Module.HEAPU8.set(bytes, at);
    Module.ccall("colour_reflex_put_file", null, ["string", "number"], [path, bytes.length]);
  }
  // The files the module changed since the last save, added to those waiting to be saved.
  function takeChanges() {
    const n = Module._colour_reflex_take_changes();
    for (let i = 0; i < n; ++i) {
      const path = Module.UTF8ToString(Module._colour_reflex_changed_path(i));
      const at = Module._colour_reflex_changed_bytes(i);
      unsaved.set(path, at ? Module.HEAPU8.slice(at, at + Module._colour_reflex_changed_size(i)) : null);
    }
  }
  // Saves the records written so far to IndexedDB, in one transaction. A save that fails (a
  // full quota) is reported by storage() and tried again, after 1 s, then 2, 4 ... up to 30 s.
  function persist() {
    if (storage === "memory") return;
    if (syncing) {
      syncAgain = true;
      return;
    }
    clearTimeout(retryTimer);
    syncing = true;
    const writes = api.writes();
    takeChanges();
    const saving = new Map(unsaved);
    let answered = false;
    const saved = (err) => {
      if (answered) return;
      answered = true;
      syncing = false;
      if (err) {
        storage = "failing";
        tell("failing", "Your bests could not be saved in this browser just now (its storage may be full). " +
                        "The game keeps them and keeps trying.");
        retryMs = Math.min(retryMs ? 2 * retryMs : 1000, 30000);
        retryTimer = setTimeout(persist, retryMs);
      } else {
        storage = "indexeddb";
        retryMs = 0;
        writesSaved = writes;
        for (const [path, bytes] of saving) if (unsaved.get(path) === bytes) unsaved.delete(path);
      }
      if (syncAgain) {
        syncAgain = false;
        persist();
      }
    };
    if (!db) {  // closed by the browser: opened again for this save
      openDatabase((opened) => {
        db = opened;
        if (opened) write(saving, saved);
        else saved("not opened");
      });
    } else {
      write(saving, saved);
    }
  }
  // Writes files ([path, bytes or null] ...) in one transaction; saved(error) once it is over
  // (a file that fails fails the save, and the next try writes them all again).
  function write(files, saved) {
    try {
      const transaction = db.transaction(fileStore, "readwrite");
      transaction.oncomplete = () => saved(null);
      transaction.onerror = (e) => { e.preventDefault(); saved(e.target.error || "failed"); };
      transaction.onabort = () => saved(transaction.error || "aborted");
      const store = transaction.objectStore(fileStore);
      for (const [path, bytes] of files) {
        if (bytes) store.put({timestamp: new Date(), mode: 33206, contents: bytes}, path);
        else store.delete(path);
      }
    } catch (e) {
      if (e && e.name === "InvalidStateError") db = null;  // closed without a word: opened again
      saved(e);
    }
  }

  // --- sound: the audio context starts (or resumes) inside a pointer event or key press
  // of the player's, once the browser counts it as the player's gesture ---
  function startAudio(gesture) {
    if (navigator.userActivation ? !navigator.userActivation.isActive : !gesture) return;
    try {
      const AudioContext = window.AudioContext || window.webkitAudioContext;
      if (!AudioContext) return;
      if (!Module.colourReflexAudio) Module.colourReflexAudio = new AudioContext();
      else if (Module.colourReflexAudio.state !== "running") Module.colourReflexAudio.resume().catch(() => {});
    } catch (e) {
      // no sound, the game goes on
    }
  }

  // --- the canvas, at the device's pixel ratio ---
  function fitCanvas() {
    const dpr = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(canvas.clientWidth * dpr));
    const h = Math.max(1, Math.round(canvas.clientHeight * dpr));
    if (size.width !== w || size.height !== h) {
      size.width = w;
      size.height = h;
      painter.send({kind: "size", width: w, height: h});
      if (api) api.resize(w, h);
      redraw = true;
    }
  }
  function toCanvas(e) {
    const rect = canvas.getBoundingClientRect();
    return [(e.clientX - rect.left) * size.width / rect.width,
            (e.clientY - rect.top) * size.height / rect.height];
  }

  // --- the painter: draws the pictures, in a worker of its own where the browser can ---
  // (paint.js). Its answers by kind; a request waits for the next answer of its kind.
  let painter = null;
  const waiting = new Map();
  function answered(m) {
    if (m.kind === "restored") redraw = true;  // the canvas lost its pixels: drawn whole again
    const queue = waiting.get(m.kind);
    if (queue && queue.length) queue.shift()(m);
  }
  // The painter's next answer of a kind (to be asked for before the message that brings it is
  // sent: a painter on the page answers at once).
  function answerOf(kind) {
    return new Promise((done) => {
      if (!waiting.has(kind)) waiting.set(kind, []);
      waiting.get(kind).push(done);
    });
  }
  function ask(kind, message = {kind}) {
    const answer = answerOf(kind);
    painter.send(message);
    return answer;
  }
  // The typefaces, read once: for the page's own words and for the painter's canvas.
  async function loadFonts() {
    if (!window.FontFace || !document.fonts) return [];
    const faces = [["DejaVuSans.woff2", "400"], ["DejaVuSans-Bold.woff2", "700"]];
    try {
      const read = await Promise.all(faces.map(async ([file, weight]) => {
        const response = await fetch(file);
        if (!response.ok) throw new Error(file);
        return {family: "DejaVu Sans", weight, bytes: await response.arrayBuffer()};
      }));
      for (const f of read) document.fonts.add(await new FontFace(f.family, f.bytes.slice(0), {weight: f.weight}).load());
      return read;
    } catch (e) {
      return [];  // the browser's own sans-serif stands in
    }
  }
  // The painter in its worker, with the canvas handed over; else (no OffscreenCanvas, no
  // typefaces in workers) on the page, drawing on the canvas itself.
  async function startPainter() {
    const fonts = await loadFonts();
    if (canvas.transferControlToOffscreen && window.Worker) {
      try {
        const worker = new Worker("paint.js");
        const can = await new Promise((done) => {
          worker.onmessage = (e) => done(e.data);
          worker.onerror = () => done(null);
          worker.postMessage({kind: "hello"});
        });
        if (can && can.offscreen && (can.fonts || !fonts.length)) {
          const offscreen = canvas.transferControlToOffscreen();
          worker.postMessage({kind: "canvas", canvas: offscreen}, [offscreen]);
          worker.onmessage = (e) => answered(e.data);
          painter = {where: "worker", send: (m, transfer) => worker.postMessage(m, transfer || [])};
          await ask("fonts", {kind: "fonts", faces: fonts});
          return;
        }
        worker.terminate();
      } catch (e) {
        // the page draws itself
      }
    }
    await new Promise((done) => {
      const script = document.createElement("script");
      script.src = "paint.js";
      script.onload = script.onerror = done;
      document.body.appendChild(script);
    });
    const made = (w, h) => Object.assign(document.createElement("canvas"), {width: w, height: h});
    const receive = window.colourReflexPainter(canvas, answered, made);
    painter = {where: "page", send: (m) => receive(m)};
  }
  const painting = startPainter();

  // Sends the picture the module has just flattened (n numbers) to the painter, copied out of
  // the module's memory and handed over whole.
  let frameAt = 0;  // when the page's frame began, on the painter's clock
  function render(n, compare) {
    const ops = Module.HEAPF64.slice(api.numbers() >> 3, (api.numbers() >> 3) + n);
    const text = Module.HEAPU8.slice(api.text(), api.text() + api.textLength());
    const at = api.presentation(), fit = Module.HEAPF64.slice(at >> 3, (at >> 3) + 6);
    painter.send({kind: "picture", ops, text, fit, generation: api.imagesGeneration(),
                  width: api.surfaceWidth(), height: api.surfaceHeight(),
                  at: frameAt || performance.timeOrigin + performance.now(), compare},
                 [ops.buffer, text.buffer, fit.buffer]);
  }
  // The game's name stands over the canvas until the painter has drawn the first picture.
  const splash = document.getElementById("splash");
  let splashGoes = false;
  function show(compare = false) {
    const writes = api.writes();
    if (writes !== writesSeen) {
      writesSeen = writes;
      persist();
    }
    const n = api.picture(redraw ? 1 : 0);
    redraw = false;
    if (n > 0) render(n, compare);
    if (n > 0 && !splashGoes) {
      splashGoes = true;
      ask("times").then(() => splash.classList.add("gone"));  // answered once that picture is drawn
    }
    return n > 0;
  }
  // The text alternative to the canvas, brought up to date at most twice a second.
  const spoken = document.getElementById("screen");
  let spokenAt = -Infinity;
  function speak() {
    const now = performance.now();
    if (now - spokenAt < 500) return;
    spokenAt = now;
    const said = api.describe();
    if (spoken.textContent !== said) spoken.textContent = said;
  }

  // --- the loop: the host runs whole frames from the time that passed ---
  function tick(now) {
    if (document.hidden) {
      running = false;
      return;
    }
    fitCanvas();
    const t0 = performance.now();
    const ran = api.advance((now - last) / 1000, now);
    last = now;
    // Drawn whenever the host's picture changed, whoever changed it: the game's frames, an
    // overlay of the game (the pause's 3-2-1, the first-launch card) or a resize.
    frameAt = performance.timeOrigin + now;
    show();
    frameAt = 0;
    speak();
    ++turns;
    if (ran > 0) {
      frameMs.push(performance.now() - t0);
      if (frameMs.length > 2000) frameMs.shift();
      // The presses this frame answered are on screen now: how many turns after their event.
      for (const at of pressesWaiting) tapTurns.push(turns - at);
      pressesWaiting.length = 0;
      if (tapTurns.length > 2000) tapTurns.shift();
    }
    requestAnimationFrame(tick);
  }
  function resume() {
    if (running || document.hidden || !api) return;
    running = true;
    api.resume();  // the game resumes where it was
    last = performance.now();
    redraw = true;
    requestAnimationFrame(tick);
  }

  // --- input: kinds 0 move, 1 press, 2 release, 3 lift (the last finger has left the screen,
  // so what it lay over gets its pointer leave); buttons 0 primary, 1 secondary, 2 middle ---
  function buttonOf(e) {
    if (e.pointerType !== "mouse") return 0;  // a finger or a pen is the primary button
    return {0: 0, 1: 2, 2: 1}[e.button];
  }
  // The system's share sheet where the browser has one, else the clipboard.
  // The card of bests as a picture: the canvas as a PNG file, through the share sheet where
  // the browser shares files (phones); else its text, as any share.
  function shareCard(text) {
    ask("png").then(({blob}) => {
      const file = blob && new File([blob], "colour-reflex-bests.png", {type: "image/png"});
      if (file && navigator.canShare && navigator.canShare({files: [file]})) {
        window.colourReflex.sharedPicture = file.name;
        navigator.share({files: [file], text}).catch(() => {});
      } else {
        shareText(text);
      }
    });
  }
  function share(text) {
    window.colourReflex.shared = text;
    if (api.sharePicture() === 1 && navigator.canShare) shareCard(text);
    else shareText(text);
  }
  function shareText(text) {
    if (navigator.share) {
      navigator.share({text}).catch(() => {});
    } else if (navigator.clipboard) {
      navigator.clipboard.writeText(text).then(() => say(`Copied: "${text}"`),
                                               () => say("This browser did not let the game copy it."));
    } else {
      say("This browser can neither share nor copy.");
    }
  }
  const fingers = new Set();
  // A phone held on its side shows the notice to turn it upright (index.html): meanwhile a run
  // pauses as on a hidden page, and no press reaches the game, the notice's own included.
  const sideways = window.matchMedia("(orientation: landscape) and (max-height: 540px) and (pointer: coarse)");
  const onSide = () => {
    if (sideways.matches && api) api.pause();
    fingers.clear();
  };
  sideways.addEventListener("change", onSide);
  function pointer(kind) {
    return (e) => {
      if (!api || sideways.matches) return;
      if (e.cancelable) e.preventDefault();
      const [x, y] = toCanvas(e);
      const b = kind === 0 ? 0 : buttonOf(e);
      if (b === undefined) return;
      if (kind === 1 && e.pointerType !== "mouse") fingers.add(e.pointerId);
      if (kind === 1) pressesWaiting.push(turns);
      // The event's own time (on requestAnimationFrame's clock): a reaction time to the ms.
      api.pointer(kind, b, x, y, e.timeStamp);
      // A finger's press is not yet a gesture (its lift is); a mouse button's press is.
      if (kind !== 0) startAudio(kind === 2 || e.pointerType === "mouse");
      // "Share" on a result room is answered within the tap, as the share sheet asks.
      if (kind === 1) {
        const text = api.share();
        if (text) share(text);
      }
      if (kind === 2 && fingers.delete(e.pointerId) && fingers.size === 0)
        api.pointer(3, 0, x, y, e.timeStamp);
    };
  }
  canvas.addEventListener("pointerdown", pointer(1), {passive: false});
  window.addEventListener("pointerup", pointer(2), {passive: false});
  window.addEventListener("pointercancel", pointer(2), {passive: false});
  window.addEventListener("pointermove", pointer(0), {passive: false});
  for (const type of ["contextmenu", "touchstart", "touchmove", "dblclick", "gesturestart"])
    canvas.addEventListener(type, (e) => e.preventDefault(), {passive: false});
  window.addEventListener("keydown", (e) => {
    if (e.key !== "Backspace" && e.key !== "Escape") return;
    e.preventDefault();
    if (!e.repeat && api) api.back();
    startAudio(true);
  });
  // A phone's Back key is the browser's history: one entry of our own is kept on top, so
  // Back reaches the game (in a run, its pause first) and never leaves the page.
  history.pushState({colourReflex: true}, "");
  window.addEventListener("popstate", () => {
    history.pushState({colourReflex: true}, "");
    if (api) api.back();
  });
  window.addEventListener("resize", () => { redraw = true; });
  // A hidden page or one that lost focus pauses a run; it goes on after "Resume" and 3-2-1.
  document.addEventListener("visibilitychange", () => {
    if (document.hidden && api) api.pause();
    resume();
  });
  window.addEventListener("blur", () => { if (api) api.pause(); });

  // --- start ---
  async function start() {
    const c = Module.cwrap;
    const calls = {
      start: c("colour_reflex_start", null, ["string", "number", "number", "number", "number", "number"]),
      resize: c("colour_reflex_resize", null, ["number", "number"]),
      pointer: c("colour_reflex_pointer", null, ["number", "number", "number", "number", "number"]),
      back: c("colour_reflex_back", null, []),
      pause: c("colour_reflex_pause", null, []),
      paused: c("colour_reflex_paused", "number", []),
      card: c("colour_reflex_card", "number", []),
      share: c("colour_reflex_share", "string", []),
      sharePicture: c("colour_reflex_share_picture", "number", []),
      advance: c("colour_reflex_advance", "number", ["number", "number"]),
      resume: c("colour_reflex_resume", null, []),
      picture: c("colour_reflex_picture", "number", ["number"]),
      numbers: c("colour_reflex_numbers", "number", []),
      text: c("colour_reflex_text", "number", []),
      textLength: c("colour_reflex_text_length", "number", []),
      surfaceWidth: c("colour_reflex_surface_width", "number", []),
      surfaceHeight: c("colour_reflex_surface_height", "number", []),
      presentation: c("colour_reflex_presentation", "number", []),
      imagesGeneration: c("colour_reflex_images_generation", "number", []),
      writes: c("colour_reflex_record_writes", "number", []),
      toCanvas: c("colour_reflex_to_canvas", "number", ["number", "number"]),
      describe: c("colour_reflex_describe", "string", []),
      // The runner's language, in the automation build only.
      run: Module._colour_reflex_run ? c("colour_reflex_run", "string", ["string"]) : null,
    };
    await painting;
    fitCanvas();
    const asked = params.get("seed");
    const seed = asked !== null ? Number(asked) : crypto.getRandomValues(new Uint32Array(1))[0];
    // ?intro=0 skips the first-launch card (for automation that starts from the menu).
    const card = params.get("intro") !== "0";
    const kept = storage !== "memory";
    for (const [path, bytes] of stored) putFile(path, bytes);
    stored = [];
    calls.start(saveFolder, seed, size.width, size.height, card ? 1 : 0, kept ? 1 : 0);
    // ?clock=2026-12-26T08:00:00 stops the game's clock there (the day of the daily run), for
    // tests: only the automation build has the runner that sets it, so a player's page
    // always reads the device's clock.
    if (params.get("clock") && calls.run) calls.run("clock " + params.get("clock").replace("T", " "));
    if (!kept)
      tell("memory", "This browser keeps no storage for this page: your bests last until you leave it.");
    api = calls;
    onSide();  // a page opened on its side
    window.colourReflex.ready = true;
    resume();
  }

  window.colourReflex = {
    ready: false,
    // One command of the headless runner's language; the parsed answer of a print, else
    // null (also before the game has started).
    run(line) {
      if (!api || !api.run) return null;
      const answer = api.run(String(line));
      show();
      return answer ? JSON.parse(answer) : null;
    },
    // Page coordinates of the centre of the first instance of a type in the room, or null.
    paused() { return api ? api.paused() === 1 : false; },
    card() { return api ? api.card() === 1 : false; },
    centreOf(type) {
      if (!api || !api.run) return null;
      const state = JSON.parse(api.run("print state"));
      const it = state.instances.find((i) => i.type === type);
      if (!it) return null;
      const [x, y] = it.box ? [(it.box[0] + it.box[2]) / 2, (it.box[1] + it.box[3]) / 2] : [it.x, it.y];
      return window.colourReflex.pageOf(x, y);
    },
    // Page coordinates of a point of the room.
    pageOf(x, y) {
      const at = api.toCanvas(x, y), p = Module.HEAPF64.subarray(at >> 3, (at >> 3) + 2);
      const rect = canvas.getBoundingClientRect();
      return {x: rect.left + p[0] * rect.width / size.width, y: rect.top + p[1] * rect.height / size.height};
    },
    storage: () => storage,
    // Where the game keeps its record files: "/save" (IndexedDB) or "/visit" (this visit).
    saveFolder: () => saveFolder,
    // True once every record written so far has reached the browser's storage (never where
    // the browser keeps nothing, nor while a failed save waits to be tried again).
    storageSettled: () => storage === "indexeddb" && !syncing && !syncAgain && api.writes() === writesSaved,
    // Puts a file in the game's save folder as if the browser had kept it there (for tests:
    // a record or a replay made elsewhere).
    writeFile(name, text) {
      putFile(saveFolder + "/" + name, new TextEncoder().encode(text));
    },
    notice: () => (notice.classList.contains("shown") ? notice.textContent : ""),
    // The canvas's pixels now, then drawn whole again at once, which must be the same picture
    // (for tests of the drawing of only what changed): how many pixels differ, and how many
    // pictures were drawn in part so far.
    drawnWholeAgain() {
      const compared = answerOf("compared");
      redraw = true;
      show(true);
      return compared.then(({differ, pixels, inParts}) => ({differ, pixels, inParts}));
    },
    // Where the pictures are drawn: "worker" (the painter's own thread) or "page".
    painter: () => painter && painter.where,
    // Cost on the page of the frames run lately (running them and sending their pictures), in
    // milliseconds; and, from the painter, each picture's drawing and how long after the
    // start of the page's frame it was drawn (a promise).
    frameTimes: () => frameMs.slice(),
    paintTimes: () => ask("times").then(({draw, delay}) => ({draw, delay})),
    // For each press lately, the display turns it took to be drawn (1: the first after it).
    tapTurns: () => tapTurns.slice(),
    turns: () => turns,
  };

  // The game's module: the one players load, or with ?automation=1 the one with the runner.
  const module = document.createElement("script");
  module.src = params.get("automation") === "1" ? "colour-reflex-automation.js" : "colour-reflex.js";
  document.body.appendChild(module);

  // The service worker keeps the game for offline play. The browser is asked for a new build
  // at every launch and whenever the page is shown again (an installed game can stay open for
  // days); a new build is fetched in the background and runs from the next launch (sw.js).
  if ("serviceWorker" in navigator && location.protocol !== "file:") {
    navigator.serviceWorker.register("sw.js").then((registration) => {
      const look = () => registration.update().catch(() => {});
      look();
      document.addEventListener("visibilitychange", () => { if (!document.hidden) look(); });
    }).catch(() => {});
  }
})();
