// The records' way to IndexedDB (record_storage.js), against the in-memory IndexedDB of
// page.mjs, whose readwrite transactions wait for the test, and a module that stands for the
// game's record files (stored_files.cpp): what it holds, what changed since the last save,
// and its count of writes. What is asserted is what a player or the game sees: what the
// database holds, what the game's files hold, what the notice says, what settled() answers.
import {test, mock} from "node:test";
import assert from "node:assert/strict";
import {emscriptenModule, fakeIndexedDB, installPage, pageModule} from "./page.mjs";

const {makeRecordStorage} = await pageModule("record_storage.js");
const {makeNotice} = await pageModule("notice.js");
const bytes = (text) => new TextEncoder().encode(text);
const text = (b) => new TextDecoder().decode(b);

// What the database "/save" holds in its store FILE_DATA: path -> text of each file.
const held = (idb) => new Map([...idb.records("/save", "FILE_DATA")].filter(([, v]) => v && v.contents)
                                .map(([path, v]) => [path, text(v.contents)]));

// The database an earlier build left (folders kept as entries with no contents): files is
// [path, text or undefined for a folder] ...
function earlierDatabase(files, {version = 21, index = true} = {}) {
  const idb = fakeIndexedDB();
  const records = new Map(files.map(([path, t]) => [path, t === undefined ? {timestamp: new Date(0), mode: 16877}
                                                           : {timestamp: new Date(0), mode: 33206, contents: bytes(t)}]));
  idb.create("/save", version, {FILE_DATA: {indexes: index ? {timestamp: {keyPath: "timestamp", unique: false}} : {}, records}});
  return idb;
}

// The game's side, as stored_files.cpp is to the page: its record files in memory (path ->
// bytes), those changed since the changes were last taken, every file of a folder for a whole
// save (not its hidden files, a write's temporaries), and its merge of a file with what the
// database holds, which keeps the higher "best = N" of the two (and becomes the file in memory
// where that still holds this tab's bytes). A file another tab saved is taken in unless this
// tab changed it since its changes were last taken.
function fakeGame() {
  const files = new Map(), changed = new Set();
  let writes = 0, taken = [], handedIn = 0, ours = 0, merged = 0;
  const best = (b) => Number(/best = (\d+)/.exec(text(b))?.[1] ?? -1);
  const same = (a, b) => a && b && text(a) === text(b);
  let module = null;
  const read = (at, n) => module.HEAPU8.slice(at, at + Math.max(n, 0));
  const place = (b) => {
    const at = module.alloc(b.length + 1);
    module.HEAPU8.set(b, at);
    return at;
  };
  const path = (at) => module.UTF8ToString(at);
  module = emscriptenModule({
    colour_reflex_file_buffer: (n) => (handedIn = module.alloc(Math.max(n, 0))),
    colour_reflex_put_file: (at, n) => void files.set(path(at), read(handedIn, n)),
    colour_reflex_arrived: (at, n) => void (changed.has(path(at)) || files.set(path(at), read(handedIn, n))),
    colour_reflex_ours_buffer: (n) => (ours = module.alloc(Math.max(n, 0))),
    colour_reflex_merge_stored(at, storedSize, oursSize) {
      const stored = read(handedIn, storedSize), own = read(ours, oursSize);
      const m = best(stored) > best(own) ? stored : own;
      if (m !== own && same(files.get(path(at)), own)) files.set(path(at), m);
      merged = place(m);
      return m.length;
    },
    colour_reflex_merged_bytes: () => merged,
    colour_reflex_take_changes() {
      taken = [...changed].map((p) => [p, files.get(p) ?? null]);
      changed.clear();
      return taken.length;
    },
    colour_reflex_take_folder(at) {
      const prefix = path(at).endsWith("/") ? path(at) : path(at) + "/";
      taken = [...files].filter(([p]) => p.startsWith(prefix) && /^[^./][^/]*$/.test(p.slice(prefix.length)));
      return taken.length;
    },
    colour_reflex_changed_path: (i) => place(bytes(taken[i] ? taken[i][0] : "")),
    colour_reflex_changed_bytes: (i) => (taken[i] && taken[i][1] ? place(taken[i][1]) : 0),
    colour_reflex_changed_size: (i) => (taken[i] && taken[i][1] ? taken[i][1].length : 0),
  });
  return {
    module,
    writesNow: () => writes,
    // What the game reads of a file now (undefined: it has none).
    reads: (p) => (files.has(p) ? text(files.get(p)) : undefined),
    paths: () => [...files.keys()],
    write(p, contents) {
      if (contents === null) files.delete(p);
      else files.set(p, bytes(contents));
      changed.add(p);
      writes += 1;
    },
  };
}

// The page's notice (notice.js) over an element of the test's own: shown() is what the player reads.
function pageNotice() {
  const classes = new Set();
  return makeNotice({textContent: "", classList: {add: (c) => classes.add(c), remove: (c) => classes.delete(c),
                                                  contains: (c) => classes.has(c)}});
}

// The page, its storage read and its game handed the records. Timers and the clock are the
// test's (`Date` stands still until ticked).
async function started(idb, {samePage = false, handTo = true} = {}) {
  if (!samePage) {
    installPage();
    mock.timers.enable({apis: ["setTimeout", "Date"]});
  }
  globalThis.indexedDB = window.indexedDB = idb && idb.indexedDB;
  const notice = pageNotice();
  const records = makeRecordStorage(notice);
  await records.read;
  const game = fakeGame();
  if (handTo) records.handTo(game.module, game.writesNow);
  return {records, game, notice};
}

// Lets the page's answers and promises run, and its timers of `ms`.
async function passes(ms = 0) {
  await new Promise((done) => setImmediate(done));
  mock.timers.tick(ms);
  await new Promise((done) => setImmediate(done));
}

// Whether the browser asks the player before leaving the page: a beforeunload whose default
// is prevented, or whose returnValue is set to a text.
function asksBeforeLeaving() {
  const event = {defaultPrevented: false, returnValue: "", preventDefault() { this.defaultPrevented = true; }};
  window.fire("beforeunload", event);
  return event.defaultPrevented || event.returnValue !== "";
}

// Another tab of the game, of whatever build: what it hears on the records' channel.
function otherTab() {
  const tab = new BroadcastChannel("colour-reflex-records"), heard = [];
  tab.onmessage = (e) => heard.push(e.data);
  return {tab, heard};
}

test("a record written while a save is in flight reaches IndexedDB after it, and only then is all settled", async (t) => {
  t.after(() => mock.timers.reset());
  const idb = fakeIndexedDB();
  const {records, game} = await started(idb);
  assert.equal(records.where(), "indexeddb");
  assert.equal(records.kept(), true);
  assert.equal(records.settled(), true, "nothing written yet");

  game.write("/save/classic.ini", "best = 5");
  assert.equal(records.settled(), false, "written, and its frame's save not yet begun");
  records.saveIfWritten();
  assert.equal(idb.pending.length, 1, "the first save is in flight");
  assert.equal(records.settled(), false);

  // A new best while the first save has not completed: it waits for that save.
  game.write("/save/classic.ini", "best = 6");
  game.write("/save/zen.ini", "best = 40");
  records.saveIfWritten();
  assert.equal(idb.pending.length, 1, "one transaction at a time");
  assert.equal(records.settled(), false);

  idb.pending[0].complete();
  assert.deepEqual(held(idb), new Map([["/save/classic.ini", "best = 5"]]));
  assert.equal(idb.pending.length, 1, "the second save follows the first at once");
  assert.equal(records.settled(), false, "the second save is still in flight");

  idb.pending[0].complete();  // two files put in the same millisecond: the timestamps' index is not unique
  assert.deepEqual(held(idb), new Map([["/save/classic.ini", "best = 6"], ["/save/zen.ini", "best = 40"]]));
  assert.equal(records.settled(), true);
  records.saveIfWritten();
  assert.equal(idb.pending.length, 0, "a frame that wrote nothing saves nothing");
});

test("each file is kept as the page has always kept it: a timestamp, a mode and the bytes, under its path", async (t) => {
  t.after(() => mock.timers.reset());
  const idb = fakeIndexedDB();
  const {records, game} = await started(idb);
  mock.timers.tick(5000);
  game.write("/save/classic.ini", "best = 5");
  records.saveIfWritten();
  idb.pending[0].complete();
  const kept = idb.records("/save", "FILE_DATA").get("/save/classic.ini");
  assert.deepEqual(Object.keys(kept).sort(), ["contents", "mode", "timestamp"]);
  assert.equal(kept.timestamp.getTime(), 5000);
  assert.equal(kept.mode, 0o100666, "a file anyone may read and write");
  assert.equal(text(kept.contents), "best = 5");
});

test("a save stores each file merged with what the database holds: another tab's better best stays", async (t) => {
  t.after(() => mock.timers.reset());
  const idb = earlierDatabase([["/save/classic.ini", "best = 20"]]);
  const {records, game} = await started(idb);
  game.write("/save/classic.ini", "best = 7");
  game.write("/save/zen.ini", "best = 40");
  records.saveIfWritten();
  idb.pending[0].complete();
  assert.equal(held(idb).get("/save/classic.ini"), "best = 20", "the better best in the database stays");
  assert.equal(game.reads("/save/classic.ini"), "best = 20", "and the game reads it from then on");
  assert.equal(held(idb).get("/save/zen.ini"), "best = 40", "a file the database lacks is stored as it is");
  assert.equal(records.settled(), true);
  game.write("/save/classic.ini", "best = 30");
  records.saveIfWritten();
  idb.pending[0].complete();
  assert.equal(held(idb).get("/save/classic.ini"), "best = 30", "a better best replaces it");
});

test("a save writes only the files the game changed; the others keep their time", async (t) => {
  t.after(() => mock.timers.reset());
  const idb = fakeIndexedDB();
  const {records, game} = await started(idb);
  game.write("/save/classic.ini", "best = 5");
  game.write("/save/zen.ini", "best = 40");
  records.saveIfWritten();
  idb.pending[0].complete();
  mock.timers.tick(60000);
  game.write("/save/zen.ini", "best = 41");
  records.saveIfWritten();
  idb.pending[0].complete();
  const when = (p) => idb.records("/save", "FILE_DATA").get(p).timestamp.getTime();
  assert.deepEqual([when("/save/classic.ini"), when("/save/zen.ini")], [0, 60000]);
  assert.equal(held(idb).get("/save/zen.ini"), "best = 41");
});

test("what a tab saved is handed to the other tabs' games, unless they changed that file since", async (t) => {
  t.after(() => mock.timers.reset());
  const idb = fakeIndexedDB();
  const first = await started(idb), second = await started(idb, {samePage: true});
  // The second tab saves first, a zen best worse than the one the first tab is saving.
  second.game.write("/save/zen.ini", "best = 30");
  second.records.saveIfWritten();
  first.game.write("/save/classic.ini", "best = 12");
  first.game.write("/save/zen.ini", "best = 40");
  first.records.saveIfWritten();
  idb.pending[0].complete();  // the second tab's save (begun first, it goes first)
  assert.equal(first.game.reads("/save/zen.ini"), "best = 40", "the first tab's own unsaved best is not replaced");
  idb.pending[0].complete();  // the first's, merged with the second's
  assert.equal(held(idb).get("/save/zen.ini"), "best = 40");
  assert.equal(second.game.reads("/save/classic.ini"), "best = 12", "the other tab's file reaches the game");
  assert.equal(second.game.reads("/save/zen.ini"), "best = 40");
  assert.equal(first.game.reads("/save/zen.ini"), "best = 40");
});

test("the tabs of every build speak on one channel: the files saved, said as [path, bytes] pairs", async (t) => {
  t.after(() => mock.timers.reset());
  const idb = earlierDatabase([["/save/word.ini", "best = 3"]]);
  const {records, game} = await started(idb);
  const {tab, heard} = otherTab();
  game.write("/save/classic.ini", "best = 5");
  records.saveIfWritten();
  idb.pending[0].complete();
  assert.deepEqual(heard, [{files: [["/save/classic.ini", bytes("best = 5")]]}]);
  game.write("/save/word.ini", null);
  records.saveIfWritten();
  idb.pending[0].complete();
  assert.equal(heard.length, 1, "a save that only removes a file says nothing");

  tab.postMessage({files: [["/save/zen.ini", bytes("best = 44")]]});
  assert.equal(game.reads("/save/zen.ini"), "best = 44", "another tab's save reaches the game");
});

test("a message on the channel that is not a save of the game's records is left alone", async (t) => {
  t.after(() => mock.timers.reset());
  const idb = fakeIndexedDB();
  const {game} = await started(idb);
  const {tab} = otherTab();
  for (const data of [null, 5, {}, {files: {}}, {files: 5}, {files: "ab"}, {files: [[7, bytes("best = 1")]]},
                      {files: [["/save/zen.ini", "best = 1"]]}, {files: [["/save/zen.ini", [98]]]},
                      {files: [["/saved/zen.ini", bytes("best = 1")]]}, {files: [["/visit/zen.ini", bytes("best = 1")]]},
                      {files: [["zen.ini", bytes("best = 1")]]}]) {
    assert.doesNotThrow(() => tab.postMessage(data), JSON.stringify(data));
    assert.deepEqual(game.paths(), [], JSON.stringify(data));
  }
});

test("a game kept for the visit only takes in no other tab's save", async (t) => {
  t.after(() => mock.timers.reset());
  const idb = fakeIndexedDB();
  idb.refusals = 1;
  const {records, game} = await started(idb);
  assert.equal(records.folder(), "/visit");
  otherTab().tab.postMessage({files: [["/visit/zen.ini", bytes("best = 1")], ["/save/zen.ini", bytes("best = 1")]]});
  assert.deepEqual(game.paths(), []);
});

test("a browser without BroadcastChannel saves its records all the same", async (t) => {
  t.after(() => mock.timers.reset());
  installPage();
  mock.timers.enable({apis: ["setTimeout", "Date"]});
  delete globalThis.BroadcastChannel;
  const idb = fakeIndexedDB();
  const {records, game} = await started(idb, {samePage: true});
  game.write("/save/classic.ini", "best = 5");
  records.saveIfWritten();
  idb.pending[0].complete();
  assert.equal(held(idb).get("/save/classic.ini"), "best = 5");
  assert.equal(records.settled(), true);
});

test("a failed save is told, tried again after 1 s, 2 s, 4 s, and settles once it goes through", async (t) => {
  t.after(() => mock.timers.reset());
  const idb = fakeIndexedDB();
  const {records, game, notice} = await started(idb);
  game.write("/save/classic.ini", "best = 9");
  records.saveIfWritten();
  assert.equal(asksBeforeLeaving(), false, "a save in flight is no reason to ask");
  // The browser aborts the save: at its commit, its files all put (a full quota), or with its
  // reads still unanswered (each fails, then the whole).
  for (const [wait, why] of [[1000, "QuotaExceededError"], [2000, "AbortError"], [4000, "UnknownError"]]) {
    if (wait === 1000) idb.pending[0].answer();
    idb.pending[0].fail(why);
    assert.equal(records.where(), "failing", why);
    assert.equal(records.settled(), false, why);
    assert.match(notice.shown(), /bests could not be saved/, why);
    assert.match(notice.shown(), /keeps trying/, why);
    assert.equal(asksBeforeLeaving(), true, `${why}: leaving now would lose them`);
    mock.timers.tick(wait - 1);
    assert.equal(idb.pending.length, 0, `not tried again before ${wait} ms`);
    mock.timers.tick(1);
    assert.equal(idb.pending.length, 1, `tried again after ${wait} ms`);
  }
  idb.pending[0].complete();
  assert.equal(held(idb).get("/save/classic.ini"), "best = 9");
  assert.equal(records.where(), "indexeddb");
  assert.equal(records.settled(), true);
  assert.equal(asksBeforeLeaving(), false);
});

test("a file whose stored copy cannot be read fails the save; the other files are kept", async (t) => {
  t.after(() => mock.timers.reset());
  const idb = earlierDatabase([["/save/classic.ini", "best = 20"], ["/save/zen.ini", "best = 30"]]);
  idb.unreadable.add("/save/classic.ini");
  const {records, game, notice} = await started(idb);
  game.write("/save/classic.ini", "best = 21");
  game.write("/save/zen.ini", "best = 40");
  records.saveIfWritten();
  idb.pending[0].complete();
  assert.equal(records.where(), "failing");
  assert.match(notice.shown(), /bests could not be saved/);
  assert.equal(held(idb).get("/save/zen.ini"), "best = 40");
  idb.unreadable.clear();
  await passes(1000);
  idb.pending[0].complete();
  assert.equal(held(idb).get("/save/classic.ini"), "best = 21", "tried again, it goes through");
  assert.equal(records.settled(), true);
});

test("the records IndexedDB holds are handed to the game before it starts, in the folder /save", async (t) => {
  t.after(() => mock.timers.reset());
  // The folder's own entry (no contents) and a key that is no path are not files.
  const idb = earlierDatabase([["/save", undefined], ["/save/classic.ini", "best = 12"], [7, "x"]]);
  const {records, game} = await started(idb);
  assert.equal(records.folder(), "/save");
  assert.deepEqual(game.paths(), ["/save/classic.ini"]);
  assert.equal(game.reads("/save/classic.ini"), "best = 12");
  // The tests' way to put a file in the game's folder, as if the browser had kept it.
  records.putFile("replay.ini", bytes("[end]"));
  assert.equal(game.reads("/save/replay.ini"), "[end]");
});

test("the database and its store are opened as every build has kept them, whatever the build that made them", async (t) => {
  t.after(() => mock.timers.reset());
  const cases = [
    {made: "a first visit", idb: () => fakeIndexedDB(), files: []},
    {made: "the last build", idb: () => earlierDatabase([["/save/zen.ini", "best = 4"]]), files: ["/save/zen.ini"]},
    {made: "an earlier build, with the index", idb: () => earlierDatabase([["/save/zen.ini", "best = 4"]], {version: 20}),
     files: ["/save/zen.ini"]},
    {made: "an earlier build, with no index", idb: () => earlierDatabase([["/save/zen.ini", "best = 4"]], {version: 20, index: false}),
     files: ["/save/zen.ini"]},
  ];
  for (const c of cases) {
    const idb = c.idb();
    const {records, game} = await started(idb);
    assert.equal(records.where(), "indexeddb", c.made);
    assert.deepEqual(game.paths(), c.files, c.made);
    assert.equal(idb.version("/save"), 21, c.made);
    assert.deepEqual(idb.indexes("/save", "FILE_DATA"), new Map([["timestamp", {keyPath: "timestamp", unique: false, multiEntry: false}]]),
                     c.made);
    mock.timers.reset();
  }
});

test("where IndexedDB is missing, forbidden or cannot be read, the records are kept for the visit at once", async (t) => {
  t.after(() => mock.timers.reset());
  const denied = () => { throw new DOMException("denied", "SecurityError"); };
  const cases = {
    "no IndexedDB": () => null,
    "reading IndexedDB throws": () => "denied",
    "opening throws": () => Object.assign(fakeIndexedDB(), {forbidden: new DOMException("denied", "SecurityError")}),
    "opening fails": () => Object.assign(fakeIndexedDB(), {refusals: 1}),
    "a newer build's database": () => earlierDatabase([["/save/zen.ini", "best = 4"]], {version: 22}),
    "its store is missing": () => {
      const idb = fakeIndexedDB();
      idb.create("/save", 21, {});
      return idb;
    },
    "its reading fails": () => Object.assign(earlierDatabase([["/save/zen.ini", "best = 4"]]), {readFails: true}),
  };
  for (const [how, made] of Object.entries(cases)) {
    installPage();
    mock.timers.enable({apis: ["setTimeout", "Date"]});
    const idb = made();
    if (idb === "denied") {  // as where the browser forbids the page its storage
      for (const where of [window, globalThis]) Object.defineProperty(where, "indexedDB", {get: denied, configurable: true});
    } else {
      globalThis.indexedDB = window.indexedDB = idb ? idb.indexedDB : undefined;
    }
    const records = makeRecordStorage(pageNotice());
    let read = false;
    records.read.then(() => { read = true; });
    await passes(0);
    assert.equal(read, true, `${how}: the game does not wait`);
    assert.equal(records.where(), "memory", how);
    assert.equal(records.folder(), "/visit", how);
    assert.equal(records.kept(), false, how);
    assert.equal(records.settled(), false, `${how}: nothing is ever settled where nothing is kept`);
    const game = fakeGame();
    records.handTo(game.module, game.writesNow);
    assert.deepEqual(game.paths(), [], `${how}: the game starts with no records`);
    game.write("/visit/classic.ini", "best = 5");
    records.saveIfWritten();
    records.saveBeforeGoing();
    await passes(1000);
    assert.equal(idb && idb.pending ? idb.pending.length : 0, 0, `${how}: nothing is saved where nothing is kept`);
    delete globalThis.indexedDB;
    mock.timers.reset();
  }
});

test("a file the game removes is removed from IndexedDB", async (t) => {
  t.after(() => mock.timers.reset());
  const idb = earlierDatabase([["/save/word.ini", "best = 3"]]);
  const {records, game} = await started(idb);
  game.write("/save/word.ini", null);
  records.saveIfWritten();
  idb.pending[0].complete();
  assert.equal(held(idb).has("/save/word.ini"), false);
  assert.equal(records.settled(), true);
});

// The page, two files saved, then its database lost in one of the ways a browser loses it:
// clearing the site's data (the connection is closed, its transactions aborted), another page
// deleting the database (this one is asked to close first), or a connection found closed at
// the next save (one file written, one removed), which then fails. `kept`: what the
// database is to hold once the loss is saved over.
async function lostUnder(how) {
  const idb = fakeIndexedDB();
  const page = await started(idb);
  page.game.write("/save/classic.ini", "best = 5");
  page.game.write("/save/zen.ini", "best = 40");
  page.records.saveIfWritten();
  idb.pending[0].complete();
  assert.equal(page.records.settled(), true);
  const [connection] = idb.connections;
  if (how === "closed") {
    idb.records("/save", "FILE_DATA").clear();
    idb.closeConnection(connection);
  } else if (how === "deleted") {
    idb.deleteDatabase("/save");
  } else {
    idb.closeConnection(connection, {quietly: true});
    page.game.write("/save/word.ini", "best = 2");
    page.game.write("/save/zen.ini", null);
    page.records.saveIfWritten();
  }
  const kept = how === "found closed" ? [["/save/classic.ini", "best = 5"], ["/save/word.ini", "best = 2"]]
                                      : [["/save/classic.ini", "best = 5"], ["/save/zen.ini", "best = 40"]];
  return {idb, connection, kept: new Map(kept), ...page};
}

test("a database lost under the game is opened again and every file the game holds saved in it", async (t) => {
  t.after(() => mock.timers.reset());
  // While the browser still clears the site's data, the first tries may fail: the database
  // refuses to open, or the connection opened is closed again under the save.
  for (const how of ["closed", "deleted", "found closed"]) {
    for (const [clearing, tries] of [["", 1], ["refused twice", 3], ["closed again", 2]]) {
      const {idb, connection, records, notice, kept} = await lostUnder(how);
      if (clearing === "refused twice") idb.refusals = 2;
      const at = `${how}, ${clearing || "cleared at once"}`;
      assert.equal(records.settled(), false, `${at}: a whole save is due`);
      await passes(249);
      assert.equal(idb.connections.length, 1, `${at}: the save over the loss waits a moment`);
      await passes(1);
      if (clearing === "closed again") {
        idb.closeConnection(idb.connections[1]);
        await passes(250);
      }
      for (let i = 1; i < tries && clearing === "refused twice"; ++i) await passes(250);
      assert.equal(idb.pending.length, 1, `${at}: opened again and saving, a quarter second a try`);
      assert.equal(idb.connections.length, clearing === "closed again" ? 3 : 2, at);
      assert.equal(notice.shown(), "", `${at}: a loss being cleared is not told as a failed save`);
      assert.equal(asksBeforeLeaving(), false, at);
      while (idb.pending.length) idb.pending[0].complete();
      assert.deepEqual(held(idb), kept, at);
      assert.equal(records.settled(), true, at);
      // The first connection's close, heard late, is not a second loss.
      const connections = idb.connections.length;
      if (connection.onclose) connection.onclose({target: connection});
      await passes(1000);
      assert.equal(idb.pending.length, 0, `${at}: nothing more to save`);
      assert.equal(idb.connections.length, connections, at);
      assert.equal(records.settled(), true, at);
      mock.timers.reset();
    }
  }
});

test("a database lost again while the save over the first loss is in flight is saved over once more", async (t) => {
  t.after(() => mock.timers.reset());
  const {idb, records} = await lostUnder("closed");
  await passes(250);
  assert.equal(idb.pending.length, 1, "the whole save over the first loss");
  // Another page deletes the database: this tab closes its connection, which lets the save
  // in flight end first; the database goes after it.
  idb.deleteDatabase("/save");
  idb.pending[0].complete();
  assert.deepEqual(held(idb), new Map(), "what it saved went with the database");
  assert.equal(records.settled(), false, "a whole save is due again");
  await passes(250);
  idb.pending[0].complete();
  assert.deepEqual(held(idb), new Map([["/save/classic.ini", "best = 5"], ["/save/zen.ini", "best = 40"]]));
  assert.equal(records.settled(), true);
});

test("a database lost before the game has started is saved over once it starts", async (t) => {
  t.after(() => mock.timers.reset());
  const idb = earlierDatabase([["/save/classic.ini", "best = 5"]]);
  const {records, game} = await started(idb, {handTo: false});
  idb.records("/save", "FILE_DATA").clear();
  idb.closeConnection(idb.connections[0]);
  await passes(1000);
  records.handTo(game.module, game.writesNow);
  assert.equal(records.settled(), false, "a whole save is due");
  await passes(250);
  assert.equal(idb.pending.length, 1, "made without waiting for the game to write");
  idb.pending[0].complete();
  assert.equal(held(idb).get("/save/classic.ini"), "best = 5");
  assert.equal(records.settled(), true);
});

test("a lost database that cannot be opened again is told after eight quiet tries", async (t) => {
  t.after(() => mock.timers.reset());
  const {idb, records, notice} = await lostUnder("closed");
  idb.refusals = 100;
  await passes(250);
  for (let tries = 1; tries <= 8; ++tries) {
    assert.equal(notice.shown(), "", `quiet at try ${tries}`);
    await passes(250);
  }
  assert.match(notice.shown(), /bests could not be saved/);
  assert.equal(records.where(), "failing");
});

test("a storage that does not answer within 3 s leaves the records to the visit, and is not used when it does", async (t) => {
  t.after(() => mock.timers.reset());
  const idb = earlierDatabase([["/save/classic.ini", "best = 5"]]);
  idb.held = true;
  installPage();
  globalThis.indexedDB = window.indexedDB = idb.indexedDB;
  mock.timers.enable({apis: ["setTimeout", "Date"]});
  const records = makeRecordStorage(pageNotice());
  let read = false;
  records.read.then(() => { read = true; });
  await passes(2999);
  assert.equal(read, false, "the game waits for the records");
  await passes(1);
  assert.equal(read, true);
  const game = fakeGame();
  records.handTo(game.module, game.writesNow);
  idb.release();
  await passes(0);
  assert.equal(records.where(), "memory");
  assert.equal(records.folder(), "/visit");
  assert.deepEqual(game.paths(), [], "what it answered late is not handed to the running game");
});

// The page goes with a save of the game's in flight (its reads not answered), and one more
// file written: what the browser keeps once the page is gone.
async function goes(idb) {
  const page = await started(idb);
  page.game.write("/save/classic.ini", "best = 25");
  page.records.saveIfWritten();
  page.game.write("/save/zen.ini", "best = 40");
  page.records.saveBeforeGoing();
  return page;
}

test("the page going saves what the game wrote last at once, each file as it stands", async (t) => {
  t.after(() => mock.timers.reset());
  const idb = earlierDatabase([["/save/classic.ini", "best = 20"]]);
  await goes(idb);
  idb.unload();  // no answer of the database's reaches the page again
  assert.deepEqual(held(idb), new Map([["/save/classic.ini", "best = 25"], ["/save/zen.ini", "best = 40"]]));

  // A page kept a moment longer tells the other tabs what it saved.
  mock.timers.reset();
  const again = fakeIndexedDB();
  const {game} = await goes(again);
  const {heard} = otherTab();
  again.pending[0].fail("AbortError");  // the save in flight is given up
  again.pending[0].complete();
  assert.deepEqual(heard, [{files: [["/save/classic.ini", bytes("best = 25")], ["/save/zen.ini", bytes("best = 40")]]}]);
  assert.equal(game.reads("/save/zen.ini"), "best = 40");
});

test("a save whose files are all put is kept though the page goes before it is idle again", async (t) => {
  t.after(() => mock.timers.reset());
  const idb = earlierDatabase([["/save/classic.ini", "best = 20"]]);
  const {records, game} = await started(idb);
  game.write("/save/classic.ini", "best = 7");
  game.write("/save/zen.ini", "best = 40");
  records.saveIfWritten();
  idb.pending[0].answer();  // each file read and put
  idb.unload();
  assert.deepEqual(held(idb), new Map([["/save/classic.ini", "best = 20"], ["/save/zen.ini", "best = 40"]]));
});

test("a browser whose transactions cannot be committed early saves when its transaction completes", async (t) => {
  t.after(() => mock.timers.reset());
  const idb = earlierDatabase([["/save/classic.ini", "best = 20"]]);
  idb.noCommit = true;
  const {records, game} = await started(idb);
  game.write("/save/classic.ini", "best = 27");
  records.saveIfWritten();
  idb.pending[0].complete();
  assert.equal(held(idb).get("/save/classic.ini"), "best = 27");
  assert.equal(records.settled(), true);
  game.write("/save/zen.ini", "best = 40");
  records.saveBeforeGoing();
  idb.pending[0].complete();
  assert.equal(held(idb).get("/save/zen.ini"), "best = 40");
});
