// The records' way to IndexedDB (record_storage.js), against a database of the test's own
// whose transactions complete when the test says, and a module that stands for the game's
// record files (what it wrote since the last save, and its count of writes).
import {test, mock} from "node:test";
import assert from "node:assert/strict";
import {installPage, pageModule} from "./page.mjs";

const {makeRecordStorage} = await pageModule("record_storage.js");
const bytes = (text) => new TextEncoder().encode(text);
const text = (b) => new TextDecoder().decode(b);

// A database in memory: open() answers at once with a connection of its own (or an error
// while `refusals` lasts, or never once `silent`; a database with no store yet is upgraded
// first, its stores and indexes kept in `made`); every readwrite transaction waits in
// `pending` until the test completes, fails or aborts it (its reads answer as it completes,
// before its writes are applied, as IndexedDB answers a transaction's requests before it
// ends). `connections` are those opened so far; one marked `dead` throws as a connection
// closed without a word does.
function fakeDatabase(files = new Map(), {stores = ["FILE_DATA"]} = {}) {
  const pending = [], connections = [], made = [];
  const database = {files, pending, connections, made, refusals: 0, silent: false};
  const connection = () => ({
    objectStoreNames: {contains: (name) => stores.includes(name)},
    createObjectStore(name) {
      stores.push(name);
      made.push(["store", name]);
      return {indexNames: {contains: () => false}, createIndex: (index, key) => made.push(["index", index, key])};
    },
    close() {},
    transaction(store, mode) {
      if (this.dead) throw Object.assign(new Error("closed"), {name: "InvalidStateError"});
      assert.equal(store, "FILE_DATA", "the store the page has always kept the records in");
      const writes = [], reads = [];
      const transaction = {
        objectStore: () => ({
          put: (value, key) => writes.push(["put", key, value.contents]),
          get(key) {
            const request = {};
            reads.push(() => request.onsuccess({target: {result: files.has(key) ? {contents: files.get(key)} : undefined}}));
            return request;
          },
          delete: (key) => writes.push(["delete", key]),
          openCursor() {
            const request = {};
            const entries = [...files];
            const step = () => queueMicrotask(() => {
              const next = entries.shift();
              request.onsuccess({target: {result: next && {key: next[0], value: {contents: next[1]},
                                                           continue: step}}});
            });
            step();
            return request;
          },
        }),
        complete() {
          for (const read of reads.splice(0)) read();
          for (const [how, key, contents] of writes) how === "put" ? files.set(key, contents) : files.delete(key);
          transaction.oncomplete();
        },
        fail() {
          transaction.error = {name: "QuotaExceededError"};
          transaction.onerror({target: transaction, preventDefault() {}});
        },
        abort() {
          transaction.error = {name: "AbortError"};
          transaction.onabort();
        },
      };
      if (mode === "readwrite") pending.push(transaction);
      return transaction;
    },
  });
  database.indexedDB = {
    open() {
      const request = {};
      if (database.silent) return request;
      queueMicrotask(() => {
        if (database.refusals > 0) {
          database.refusals -= 1;
          request.onerror({preventDefault() {}});
          return;
        }
        request.result = connection();
        connections.push(request.result);
        if (!request.result.objectStoreNames.contains("FILE_DATA")) request.onupgradeneeded();
        request.onsuccess();
      });
      return request;
    },
  };
  return database;
}

// The game's side: the files it holds (path -> bytes; null once removed), those changed
// since the last save taken at the next, and every file of a folder for a whole save. Its
// merge of a file with what the database holds keeps the higher "best = N" of the two.
function fakeGame() {
  const heap = new Uint8Array(1 << 16), changed = [], held = new Map();
  let top = 8, writes = 0, taken = [], stored = 0, ours = 0, merged = 0;  // 0 is no file (a file removed)
  const arrived = [];  // what another tab saved, as it was handed in: [path, text]
  const best = (at, n) => Number(/best = (\d+)/.exec(text(heap.subarray(at, at + n)))?.[1] ?? -1);
  const place = (b) => {
    heap.set(b, top);
    top += b.length;
    return top - b.length;
  };
  const module = {
    HEAPU8: heap,
    _colour_reflex_take_changes: () => {
      taken = changed.splice(0);
      return taken.length;
    },
    _colour_reflex_changed_path: (i) => i,
    UTF8ToString: (i) => taken[i][0],
    _colour_reflex_changed_bytes: (i) => (taken[i][1] ? place(taken[i][1]) : 0),
    _colour_reflex_changed_size: (i) => (taken[i][1] ? taken[i][1].length : 0),
    _colour_reflex_file_buffer: (n) => (stored = place(new Uint8Array(n))),
    _colour_reflex_ours_buffer: (n) => (ours = place(new Uint8Array(n))),
    _colour_reflex_merged_bytes: () => merged,
    ccall(name, _returns, _types, [folder, storedSize, oursSize]) {
      if (name === "colour_reflex_arrived") return void arrived.push([folder, text(heap.subarray(stored, stored + storedSize))]);
      if (name === "colour_reflex_merge_stored") {
        const keepStored = best(stored, storedSize) > best(ours, oursSize);
        merged = keepStored ? stored : ours;
        return keepStored ? storedSize : oursSize;
      }
      if (name !== "colour_reflex_take_folder") return 0;
      changed.splice(0);
      taken = [...held].filter(([path, b]) => b && path.startsWith(folder + "/"));
      return taken.length;
    },
  };
  return {
    module,
    arrived,
    writesNow: () => writes,
    write(path, contents) {
      const b = contents === null ? null : bytes(contents);
      changed.push([path, b]);
      held.set(path, b);
      writes += 1;
    },
  };
}

async function started(database, {samePage = false} = {}) {
  if (!samePage) installPage();
  globalThis.indexedDB = window.indexedDB = database.indexedDB;
  if (!samePage) mock.timers.enable({apis: ["setTimeout"]});
  const notice = {told: [], tell(kind) { this.told.push(kind); }};
  const records = makeRecordStorage(notice);
  await records.read;
  const game = fakeGame();
  records.handTo(game.module, game.writesNow);
  return {records, game, notice};
}

test("a record written while a save is in flight reaches IndexedDB after it, and only then is all settled", async (t) => {
  t.after(() => mock.timers.reset());
  const database = fakeDatabase();
  const {records, game} = await started(database);
  assert.equal(records.where(), "indexeddb");
  assert.equal(records.kept(), true);
  assert.equal(records.settled(), true, "nothing written yet");

  game.write("/save/classic.ini", "best = 5");
  assert.equal(records.settled(), false, "written, and its frame's save not yet begun");
  records.saveIfWritten();
  assert.equal(database.pending.length, 1, "the first save is in flight");
  assert.equal(records.settled(), false);

  // A new best while the first save has not completed: it waits for that save.
  game.write("/save/classic.ini", "best = 6");
  game.write("/save/zen.ini", "best = 40");
  records.saveIfWritten();
  assert.equal(database.pending.length, 1, "one transaction at a time");
  assert.equal(records.settled(), false);

  database.pending.shift().complete();
  assert.equal(text(database.files.get("/save/classic.ini")), "best = 5");
  assert.equal(database.pending.length, 1, "the second save follows the first at once");
  assert.equal(records.settled(), false, "the second save is still in flight");

  database.pending.shift().complete();
  assert.equal(text(database.files.get("/save/classic.ini")), "best = 6");
  assert.equal(text(database.files.get("/save/zen.ini")), "best = 40");
  assert.equal(records.settled(), true);
  assert.equal(database.pending.length, 0);
  records.saveIfWritten();
  assert.equal(database.pending.length, 0, "a frame that wrote nothing saves nothing");
});

test("a save stores each file merged with what the database holds: another tab's better best stays", async (t) => {
  t.after(() => mock.timers.reset());
  const database = fakeDatabase(new Map([["/save/classic.ini", bytes("best = 20")]]));
  const {records, game} = await started(database);
  game.write("/save/classic.ini", "best = 7");
  game.write("/save/zen.ini", "best = 40");
  records.saveIfWritten();
  database.pending.shift().complete();
  assert.equal(text(database.files.get("/save/classic.ini")), "best = 20", "the better best in the database stays");
  assert.equal(text(database.files.get("/save/zen.ini")), "best = 40", "a file the database lacks is stored as it is");
  assert.equal(records.settled(), true);
  game.write("/save/classic.ini", "best = 30");
  records.saveIfWritten();
  database.pending.shift().complete();
  assert.equal(text(database.files.get("/save/classic.ini")), "best = 30", "a better best replaces it");
});

test("what a tab saved is handed to the other tabs' games, unless they changed that file since", async (t) => {
  t.after(() => mock.timers.reset());
  const database = fakeDatabase();
  const first = await started(database), second = await started(database, {samePage: true});
  second.game.write("/save/zen.ini", "best = 50");  // the second tab's own, its save in flight
  second.records.saveIfWritten();
  first.game.write("/save/classic.ini", "best = 12");
  first.game.write("/save/zen.ini", "best = 40");
  first.records.saveIfWritten();
  database.pending.pop().complete();  // the first tab's save
  assert.deepEqual(second.game.arrived, [["/save/classic.ini", "best = 12"]]);
  assert.deepEqual(first.game.arrived, [], "a tab is not told its own");
  database.pending.pop().complete();  // the second's, merged with the first's
  assert.equal(text(database.files.get("/save/zen.ini")), "best = 50");
  assert.deepEqual(first.game.arrived, [["/save/zen.ini", "best = 50"]]);
});

test("a failed save is told, tried again after 1 s, 2 s, 4 s, and settles once it goes through", async (t) => {
  t.after(() => mock.timers.reset());
  const database = fakeDatabase();
  const {records, game, notice} = await started(database);
  game.write("/save/classic.ini", "best = 9");
  records.saveIfWritten();
  for (const wait of [1000, 2000, 4000]) {
    const transaction = database.pending.shift();
    if (wait === 2000) transaction.abort();  // an aborted save is a failed one too
    else transaction.fail();
    assert.equal(records.where(), "failing");
    assert.equal(records.settled(), false);
    mock.timers.tick(wait - 1);
    assert.equal(database.pending.length, 0, `not tried again before ${wait} ms`);
    mock.timers.tick(1);
    assert.equal(database.pending.length, 1, `tried again after ${wait} ms`);
  }
  assert.deepEqual(notice.told, ["failing", "failing", "failing"]);
  database.pending.shift().complete();
  assert.equal(text(database.files.get("/save/classic.ini")), "best = 9");
  assert.equal(records.where(), "indexeddb");
  assert.equal(records.settled(), true);
});

test("the records IndexedDB holds are handed to the game before it starts, in the folder /save", async (t) => {
  t.after(() => mock.timers.reset());
  // The folder's own entry (no contents) and a key that is no path are not files.
  const database = fakeDatabase(new Map([["/save", undefined], ["/save/classic.ini", bytes("best = 12")],
                                         [7, bytes("x")]]));
  installPage();
  globalThis.indexedDB = window.indexedDB = database.indexedDB;
  mock.timers.enable({apis: ["setTimeout"]});
  const records = makeRecordStorage({tell() {}});
  await records.read;
  const put = [];
  const game = fakeGame();
  game.module.ccall = (name, _returns, _types, [path, length]) => put.push([name, path, length]);
  records.handTo(game.module, game.writesNow);
  assert.equal(records.folder(), "/save");
  assert.deepEqual(put, [["colour_reflex_put_file", "/save/classic.ini", 9]]);
  // The tests' way to put a file in the game's folder, as if the browser had kept it.
  records.putFile("replay.ini", bytes("[end]"));
  assert.deepEqual(put[1], ["colour_reflex_put_file", "/save/replay.ini", 5]);
});

test("a first visit makes the store and its index the page has always kept the records in", async (t) => {
  t.after(() => mock.timers.reset());
  const database = fakeDatabase(new Map(), {stores: []});
  installPage();
  globalThis.indexedDB = window.indexedDB = database.indexedDB;
  mock.timers.enable({apis: ["setTimeout"]});
  const records = makeRecordStorage({tell() {}});
  await records.read;
  assert.deepEqual(database.made, [["store", "FILE_DATA"], ["index", "timestamp", "timestamp"]]);
  assert.equal(records.where(), "indexeddb");
});

test("a browser without IndexedDB keeps the records for the visit and says so", async () => {
  installPage();
  window.indexedDB = undefined;
  const records = makeRecordStorage({tell() {}});
  await records.read;
  assert.equal(records.where(), "memory");
  assert.equal(records.folder(), "/visit");
  assert.equal(records.kept(), false);
  assert.equal(records.settled(), false);
});

test("a file the game removes is removed from IndexedDB", async (t) => {
  t.after(() => mock.timers.reset());
  const database = fakeDatabase(new Map([["/save/word.ini", bytes("best = 3")]]));
  const {records, game} = await started(database);
  game.write("/save/word.ini", null);
  records.saveIfWritten();
  database.pending.shift().complete();
  assert.equal(database.files.has("/save/word.ini"), false);
  assert.equal(records.settled(), true);
});

// Lets the page's promises and timers of `ms` run.
async function passes(ms) {
  await new Promise((done) => setImmediate(done));
  mock.timers.tick(ms);
  await new Promise((done) => setImmediate(done));
}

test("a database lost under the game is opened again and every file the game holds saved in it", async (t) => {
  t.after(() => mock.timers.reset());
  // The browser clears the site's data (the connection closes), another page upgrades the
  // database (this one is asked to close), or a connection is found closed at the next save.
  for (const how of ["closed", "version change", "found closed"]) {
    const database = fakeDatabase();
    const {records, game, notice} = await started(database);
    game.write("/save/classic.ini", "best = 5");
    game.write("/save/zen.ini", "best = 40");
    records.saveIfWritten();
    database.pending.shift().complete();
    assert.equal(records.settled(), true);

    database.files.clear();  // what it held is gone
    database.refusals = 2;  // still being cleared: the first tries to open it fail, unsaid
    if (how === "closed") database.connections[0].onclose();
    else if (how === "version change") database.connections[0].onversionchange();
    else {
      database.connections[0].dead = true;
      game.write("/save/word.ini", "best = 2");
      records.saveIfWritten();
    }
    assert.equal(records.settled(), false, `${how}: a whole save is due`);
    mock.timers.tick(249);
    assert.equal(database.connections.length, 1, `${how}: the save over the loss waits a moment`);
    for (let tries = 0; tries < 4 && database.pending.length === 0; ++tries) await passes(250);
    assert.equal(database.connections.length, 2, `${how}: opened again`);
    if (how !== "found closed")
      assert.deepEqual(notice.told, [], `${how}: a loss being cleared is not told as a failed save`);
    database.pending.shift().complete();
    assert.equal(text(database.files.get("/save/classic.ini")), "best = 5", how);
    assert.equal(text(database.files.get("/save/zen.ini")), "best = 40", how);
    assert.equal(records.settled(), true, how);
    mock.timers.reset();
  }
});

test("a lost database that cannot be opened again is told after eight quiet tries", async (t) => {
  t.after(() => mock.timers.reset());
  const database = fakeDatabase();
  const {records, game, notice} = await started(database);
  game.write("/save/classic.ini", "best = 5");
  records.saveIfWritten();
  database.pending.shift().complete();
  database.refusals = 100;
  database.connections[0].onclose();
  await passes(250);
  for (let tries = 1; tries <= 8; ++tries) {
    assert.deepEqual(notice.told, [], `quiet at try ${tries}`);
    await passes(250);
  }
  assert.deepEqual(notice.told, ["failing"]);
  assert.equal(records.where(), "failing");
});

test("a storage that does not answer within 3 s leaves the records to the visit, and is not used when it does", async (t) => {
  t.after(() => mock.timers.reset());
  const database = fakeDatabase();
  database.silent = true;
  installPage();
  globalThis.indexedDB = window.indexedDB = database.indexedDB;
  mock.timers.enable({apis: ["setTimeout"]});
  const records = makeRecordStorage({tell() {}});
  let read = false;
  records.read.then(() => { read = true; });
  mock.timers.tick(2999);
  await new Promise((done) => setImmediate(done));
  assert.equal(read, false, "the game waits for the records");
  mock.timers.tick(1);
  await records.read;
  assert.equal(records.where(), "memory");
  assert.equal(records.folder(), "/visit");
});

test("a storage that refuses to open leaves the records to the visit", async (t) => {
  t.after(() => mock.timers.reset());
  const database = fakeDatabase();
  database.refusals = 1;
  installPage();
  globalThis.indexedDB = window.indexedDB = database.indexedDB;
  mock.timers.enable({apis: ["setTimeout"]});
  const records = makeRecordStorage({tell() {}});
  await records.read;
  assert.equal(records.where(), "memory");
  const game = fakeGame();
  records.handTo(game.module, game.writesNow);
  game.write("/visit/classic.ini", "best = 5");
  records.saveIfWritten();
  await passes(1000);
  assert.equal(database.pending.length + database.connections.length, 0, "nothing is saved where nothing is kept");
});
