// The records' way to IndexedDB (record_storage.js), against a database of the test's own
// whose transactions complete when the test says, and a module that stands for the game's
// record files (what it wrote since the last save, and its count of writes).
import {test, mock} from "node:test";
import assert from "node:assert/strict";
import {installPage, pageModule} from "./page.mjs";

const {makeRecordStorage} = await pageModule("record_storage.js");
const bytes = (text) => new TextEncoder().encode(text);
const text = (b) => new TextDecoder().decode(b);

// A database in memory: open() answers at once; every readwrite transaction waits in
// `pending` until the test completes (or fails) it.
function fakeDatabase(files = new Map()) {
  const pending = [];
  const db = {
    objectStoreNames: {contains: () => true},
    close() {},
    transaction(store, mode) {
      const writes = [];
      const transaction = {
        objectStore: () => ({
          put: (value, key) => writes.push([key, value.contents]),
          delete: (key) => writes.push([key, null]),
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
          for (const [key, contents] of writes) contents ? files.set(key, contents) : files.delete(key);
          transaction.oncomplete();
        },
        fail() {
          transaction.error = {name: "QuotaExceededError"};
          transaction.onerror({target: transaction, preventDefault() {}});
        },
      };
      if (mode === "readwrite") pending.push(transaction);
      return transaction;
    },
  };
  const indexedDB = {
    open() {
      const request = {result: db};
      queueMicrotask(() => request.onsuccess());
      return request;
    },
  };
  return {indexedDB, files, pending};
}

// The game's side: files it writes (path -> bytes), taken as changes at the next save.
function fakeGame() {
  const heap = new Uint8Array(1 << 16), changed = [];
  let top = 8, writes = 0, taken = [];  // 0 is no file (a file removed)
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
    _colour_reflex_file_buffer: (n) => place(new Uint8Array(n)),
    ccall() { return 0; },
  };
  return {
    module,
    writesNow: () => writes,
    write(path, contents) {
      changed.push([path, bytes(contents)]);
      writes += 1;
    },
  };
}

async function started(database) {
  installPage();
  globalThis.indexedDB = window.indexedDB = database.indexedDB;
  mock.timers.enable({apis: ["setTimeout"]});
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
});

test("a failed save is told, tried again after 1 s, 2 s, 4 s, and settles once it goes through", async (t) => {
  t.after(() => mock.timers.reset());
  const database = fakeDatabase();
  const {records, game, notice} = await started(database);
  game.write("/save/classic.ini", "best = 9");
  records.saveIfWritten();
  for (const wait of [1000, 2000, 4000]) {
    database.pending.shift().fail();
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
  const database = fakeDatabase(new Map([["/save/classic.ini", bytes("best = 12")]]));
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
