// The records in IndexedDB; a browser that refuses storage leaves them in memory for the
// visit. The module keeps the record files in memory (stored_files.cpp); this keeps them in
// IndexedDB, one entry a file under its path, in the database "/save" and its store
// "FILE_DATA", the layout the page has always kept them in (a timestamp, a mode and the
// bytes), so every best saved by an earlier build is read as it stands.
//
// Two tabs of the game share the database. A save reads what each file holds and stores it
// merged with this tab's by the game's own merges, in one transaction (which another tab's
// save waits for), so neither tab's best, best run or day is lost to the other's; what a tab
// saved is said to the others (a BroadcastChannel), whose games read it from then on.
const database = "/save", fileStore = "FILE_DATA", channelName = "colour-reflex-records";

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
  } catch {
    answer(null);
  }
}

// Hands the module a file as if it had been saved there (what IndexedDB holds, at start), or
// (`call` colour_reflex_arrived) as another tab saved it.
function putFile(module, path, bytes, call = "colour_reflex_put_file") {
  const at = module._colour_reflex_file_buffer(bytes.length);
  module.HEAPU8.set(bytes, at);
  module.ccall(call, null, ["string", "number"], [path, bytes.length]);
}

// The bytes to store under a path: what the database holds merged with this tab's.
function mergeStored(module, path, stored, ours) {
  module.HEAPU8.set(stored, module._colour_reflex_file_buffer(stored.length));
  module.HEAPU8.set(ours, module._colour_reflex_ours_buffer(ours.length));
  const n = module.ccall("colour_reflex_merge_stored", "number", ["string", "number", "number"],
                         [path, stored.length, ours.length]);
  const at = module._colour_reflex_merged_bytes();
  return module.HEAPU8.slice(at, at + n);
}

// notice: where the player is told that the bests are not kept (notice.js).
export function makeRecordStorage(notice) {
  // Where the records live: "indexeddb" (kept between visits), "failing" (kept, but the last
  // save failed and is tried again), "memory" (this browser keeps nothing for the page: the
  // bests last the visit). The game's folder is /save only once IndexedDB has answered, so a
  // storage that answers too late cannot change the records under a running game.
  let where = "memory", folder = "/visit";
  let db = null, stored = [];
  const unsaved = new Map();  // path -> bytes (null: removed), changed and not yet saved
  let syncing = false, syncAgain = false, writesSeen = 0, writesSaved = 0, retryMs = 0, retryTimer = 0;
  let going = false;  // the page is going: its last save reads nothing first
  // The database was lost under the game (the browser cleared the site's data, another page
  // deleted it, a connection closed): what it held may be gone, so the next save writes every
  // file the game holds, not only those changed, and is made at once. `losses` counts them,
  // so that a save begun before a loss does not count as the whole save after it.
  let wholeSaveDue = false, losses = 0, quietTries = 0;
  let module = null, writes = () => 0;  // the game's, once it has started

  // Opens the database (making its store where it is new): answer(db), or answer(null), at
  // once where the browser has no IndexedDB or forbids it the page (reading it throws).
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
        // again, and every file saved in it.
        const closed = () => {
          if (db !== opened) return;
          db = null;
          lost();
        };
        opened.onclose = closed;
        opened.onversionchange = () => {
          opened.close();
          closed();
        };
        answer(opened);
      };
    } catch {
      answer(null);
    }
  }

  // The records are read before the game starts: it waits for them, at most 3 s (a storage
  // that never answers does not stop the game, and one that answers later is not used).
  const read = new Promise((done) => {
    let answered = false;
    const finish = (opened, files) => {
      if (answered) return;
      answered = true;
      if (opened && files) {
        db = opened;
        stored = files;
        where = "indexeddb";
        folder = "/save";
      }
      done();
    };
    setTimeout(() => finish(null, null), 3000);
    openDatabase((opened) => (opened ? readFiles(opened, (files) => finish(opened, files)) : finish(null, null)));
  });

  // The files the module changed since the last save (or with `everything`, every file in the
  // game's folder), added to those waiting to be saved.
  function takeChanges(everything = false) {
    const n = everything ? module.ccall("colour_reflex_take_folder", "number", ["string"], [folder])
                         : module._colour_reflex_take_changes();
    for (let i = 0; i < n; ++i) {
      const path = module.UTF8ToString(module._colour_reflex_changed_path(i));
      const at = module._colour_reflex_changed_bytes(i);
      unsaved.set(path, at ? module.HEAPU8.slice(at, at + module._colour_reflex_changed_size(i)) : null);
    }
  }

  // The other tabs: told what this one saved, and telling it what they saved.
  let channel = null;
  function listen() {
    if (typeof BroadcastChannel !== "function") return;
    channel = new BroadcastChannel(channelName);
    channel.onmessage = (e) => {
      if (!e.data || !Array.isArray(e.data.files)) return;
      for (const [path, bytes] of e.data.files)
        if (typeof path === "string" && path.startsWith(folder + "/") && bytes instanceof Uint8Array && !unsaved.has(path))
          putFile(module, path, bytes, "colour_reflex_arrived");
    };
  }

  // Writes files ([path, bytes or null] ...) in one transaction, each merged with what the
  // database holds; saved(failed) once it is over (a file that fails fails the save, and the
  // next try writes them all again). The other tabs are told what was saved.
  function write(files, saved) {
    try {
      const transaction = db.transaction(fileStore, "readwrite"), stored = [];
      transaction.oncomplete = () => {
        if (channel && stored.length) channel.postMessage({files: stored});
        saved(false);
      };
      transaction.onerror = (e) => { e.preventDefault(); saved(true); };
      transaction.onabort = () => saved(true);
      const store = transaction.objectStore(fileStore);
      // Committed at once when the last file is put, not when the page next goes idle: a
      // page that is going (the save its game's end makes) may never go idle again. A put
      // waits for its file's read, so the commit waits for the last of them.
      let reading = 0;
      const commit = () => { if (reading === 0 && transaction.commit) transaction.commit(); };
      for (const [path, bytes] of files) {
        if (!bytes) {
          store.delete(path);
          continue;
        }
        if (going) {  // put as it stands: a read's answer may come after the page is gone
          store.put({timestamp: new Date(), mode: 33206, contents: bytes}, path);
          stored.push([path, bytes]);
          continue;
        }
        reading++;
        store.get(path).onsuccess = (e) => {
          const held = e.target.result && e.target.result.contents;
          const merged = ArrayBuffer.isView(held)
            ? mergeStored(module, path, new Uint8Array(held.buffer, held.byteOffset, held.byteLength), bytes)
            : bytes;
          store.put({timestamp: new Date(), mode: 33206, contents: merged}, path);
          stored.push([path, merged]);
          reading--;
          commit();
        };
      }
      commit();
    } catch (e) {
      if (e && e.name === "InvalidStateError" && db) {  // closed without a word: opened again
        db = null;
        lost();
      }
      saved(true);
    }
  }

  // Saves the records written so far to IndexedDB, in one transaction. A save that fails (a
  // full quota) is reported by where() and tried again, after 1 s, then 2, 4 ... up to 30 s.
  function persist() {
    if (where === "memory") return;
    if (syncing) {
      syncAgain = true;
      return;
    }
    clearTimeout(retryTimer);
    syncing = true;
    // A whole save answers the losses so far (`whole`, 0 where none is due).
    const written = writes(), whole = wholeSaveDue ? losses : 0;
    takeChanges();
    if (whole) takeChanges(true);
    const saving = new Map(unsaved), reopening = !db;
    let answered = false;
    const saved = (failed) => {
      if (answered) return;
      answered = true;
      syncing = false;
      if (failed && (reopening || !db) && quietTries < 8) {
        // A save over a loss, or one that found the database lost: the database lost a moment
        // ago may still be being cleared, so the save is tried again, unsaid.
        ++quietTries;
        retryTimer = setTimeout(persist, 250);
      } else if (failed) {
        where = "failing";
        notice.tell("failing", "Your bests could not be saved in this browser just now (its storage may be full). " +
                               "The game keeps them and keeps trying.");
        retryMs = Math.min(retryMs ? 2 * retryMs : 1000, 30000);
        retryTimer = setTimeout(persist, retryMs);
      } else {
        where = "indexeddb";
        retryMs = 0;
        quietTries = 0;
        writesSaved = written;
        if (whole === losses) wholeSaveDue = false;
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
        else saved(true);
      });
    } else {
      write(saving, saved);
    }
  }

  // Leaving the page while a save still fails would lose what it holds: the browser asks the
  // player first, in its own words ("Leave site? Changes that you made may not be saved").
  window.addEventListener("beforeunload", (e) => {
    if (where !== "failing") return;
    e.preventDefault();
    e.returnValue = "";
  });

  // A loss is saved over soon, not at once: while the browser still clears the site's data, a
  // database opened is closed again under the save ("The connection was closed"), which would
  // be said as a failed save.
  function lost() {
    ++losses;
    wholeSaveDue = true;
    if (module) setTimeout(persist, 250);
  }

  return {
    read,
    // "indexeddb", "failing" or "memory" (see above).
    where: () => where,
    // Where the game keeps its record files: "/save" (IndexedDB) or "/visit" (this visit).
    folder: () => folder,
    kept: () => where !== "memory",
    // Once the module is there, before the game starts: it takes the files read, and its
    // count of record writes (writesNow) says when there is something to save.
    handTo(started, writesNow) {
      module = started;
      writes = writesNow;
      for (const [path, bytes] of stored) putFile(module, path, bytes);
      stored = [];
      if (folder === "/save") listen();
      if (wholeSaveDue) setTimeout(persist, 250);  // lost before the game started
    },
    // Called after every frame: saves what the game wrote, if it wrote anything.
    saveIfWritten() {
      const now = writes();
      if (now !== writesSeen) {
        writesSeen = now;
        persist();
      }
    },
    // The page is going: what the game wrote last is saved at once, each file as it stands,
    // without waiting for a save in flight or reading the database first (this tab's files
    // already hold what the other tabs saved: each tab is told of every save).
    saveBeforeGoing() {
      if (!db) return;  // nothing kept, or the database lost
      going = true;
      takeChanges();
      if (unsaved.size) write(new Map(unsaved), () => {});
    },
    // True once every record written so far has reached the browser's storage (never where
    // the browser keeps nothing, nor while a failed save waits to be tried again).
    settled: () => where === "indexeddb" && !syncing && !syncAgain && !wholeSaveDue && writes() === writesSaved,
    // Puts a file in the game's save folder as if the browser had kept it there.
    putFile: (name, bytes) => putFile(module, folder + "/" + name, bytes),
  };
}
