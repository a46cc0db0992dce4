// What the page's modules (platform/web/page) reach of a browser, made in node for their unit
// tests: event targets whose listeners a test calls itself, the globals the modules read, and
// the page module itself, imported from the source.
import path from "node:path";

const source = path.resolve(path.dirname(new URL(import.meta.url).pathname), "../../../platform/web/page");
export const pageModule = (name) => import(path.join(source, name));

// A target that keeps its listeners: fire(type, event) calls them as the browser would;
// options(type) is what each listener of the type was added with.
export function eventTarget(extra = {}) {
  const listeners = new Map(), added = new Map();
  return {
    ...extra,
    addEventListener(type, listener, options) {
      if (!listeners.has(type)) listeners.set(type, []), added.set(type, []);
      listeners.get(type).push(listener);
      added.get(type).push(options);
    },
    options: (type) => added.get(type) || [],
    fire(type, event = {}) {
      for (const listener of listeners.get(type) || []) listener(event);
    },
    listens: (type) => (listeners.get(type) || []).length > 0,
  };
}

// BroadcastChannel as the page reads it: the channels of one name hear each other's messages
// at once (a copy, as a message is), never their own; `channels` holds those made since the page was installed.
export const channels = [];
class Channel {
  constructor(name) {
    this.name = name;
    channels.push(this);
  }
  postMessage(data) {
    for (const other of channels)
      if (other !== this && other.name === this.name && other.onmessage) other.onmessage({data: structuredClone(data)});
  }
}

// window, document and history as the modules read them; globalThis is the window. The
// media queries asked for are kept (window.queries: the query and its answer, whose
// `matches` a test may set).
export function installPage() {
  const queries = [];
  const window = eventTarget({
    devicePixelRatio: 1,
    queries,
    matchMedia: (query) => {
      const answer = eventTarget({matches: false});
      queries.push({query, answer});
      return answer;
    },
  });
  const document = eventTarget({hidden: false});
  const history = {entries: 0, pushState() { this.entries += 1; }};
  channels.length = 0;
  Object.assign(globalThis, {window, document, history, BroadcastChannel: Channel});
  return {window, document, history};
}

// IndexedDB as the page uses it, kept in memory: databases by name and version, each of
// object stores (out-of-line keys; values kept and read back as structured clones) with their
// indexes (a unique one refuses a second record of the same key). A connection's open answers
// after the page's own code has run (never, while `held`, until release()), and upgrades a
// database older than the version asked for in onupgradeneeded, where alone stores and
// indexes are made. Transactions of one database that share a store, one of them readwrite,
// run one after another in the order they were begun. A readonly one runs by itself; a
// readwrite one waits in `pending` until the test answers its requests (answer()), completes
// it (complete()) or has the browser abort it (fail(name)). A request that fails, or a
// success handler that throws, aborts its transaction unless the error event's default is
// prevented; an abort first fails every request still waiting, each error event bubbling to
// the transaction. unload() is the page going: a transaction committed (commit()) is carried
// out, every other one is aborted, and no handler of the page runs. The test's knobs:
// `refusals` (opens that fail), `forbidden` (what open throws), `readFails` (a cursor that
// fails), `unreadable` (keys whose get fails), `noCommit` (a browser whose transactions have
// no commit()).
export function fakeIndexedDB() {
  const databases = new Map();  // name -> {version, stores: name -> {indexes, records}}
  const live = [], begun = [], waitingOpens = [], deleting = new Set();
  const idb = {pending: [], connections: [], refusals: 0, forbidden: null, readFails: false, unreadable: new Set(),
               noCommit: false, held: false};
  const error = (name) => new DOMException(name, name);
  const order = (a, b) => (typeof a === typeof b ? (a < b ? -1 : a > b ? 1 : 0) : typeof a === "number" ? -1 : 1);

  // The test's own look at a database, and an earlier build's database made for it.
  idb.records = (name, store) => databases.get(name)?.stores.get(store)?.records ?? new Map();
  idb.version = (name) => databases.get(name)?.version;
  idb.indexes = (name, store) => databases.get(name)?.stores.get(store)?.indexes;
  idb.create = (name, version, stores) => {
    const made = new Map();
    for (const [store, {indexes = {}, records = new Map()}] of Object.entries(stores)) {
      const kept = new Map([...records].map(([k, v]) => [k, structuredClone(v)]));
      made.set(store, {indexes: new Map(Object.entries(indexes).map(([n, {keyPath, unique, multiEntry}]) =>
                                      [n, {keyPath, unique: !!unique, multiEntry: !!multiEntry}])), records: kept});
    }
    databases.set(name, {version, stores: made});
  };

  function blocked(t) {
    for (const u of begun) {
      if (u === t) return false;
      if (u.database === t.database && (u.mode !== "readonly" || t.mode !== "readonly") &&
          u.scope.some((s) => t.scope.includes(s))) return true;
    }
    return false;
  }

  function finish(t) {
    t.state = "finished";
    begun.splice(begun.indexOf(t), 1);
    if (idb.pending.includes(t)) idb.pending.splice(idb.pending.indexOf(t), 1);
    closeIfDone(t.connection);
    runReadonly();
  }

  function abort(t, why, {quiet = false} = {}) {
    if (t.state === "finished") return;
    for (const r of t.requests.splice(0)) {
      r.error = error("AbortError");
      if (!quiet) bubble(t, r, {target: r, type: "error", preventDefault() {}});
    }
    for (const undo of t.undo.reverse()) undo();
    t.error = why;
    finish(t);
    if (!quiet && t.onabort) t.onabort({target: t});
  }

  function bubble(t, r, event) {
    if (r.onerror) r.onerror(event);
    if (t.onerror) t.onerror(event);
  }

  // Answers the transaction's requests in turn, those its handlers make included.
  function answer(t, {quiet = false} = {}) {
    while (t.requests.length && t.state !== "finished") {
      const r = t.requests.shift();
      let result, failed = null;
      try {
        result = r.run();
      } catch (e) {
        failed = e;
      }
      if (quiet) {
        if (failed) abort(t, failed, {quiet});
        continue;
      }
      if (failed) {
        r.error = failed;
        let prevented = false;
        bubble(t, r, {target: r, type: "error", preventDefault() { prevented = true; }});
        if (!prevented) abort(t, failed);
        continue;
      }
      r.result = result;
      try {
        if (r.onsuccess) r.onsuccess({target: r});
      } catch {
        abort(t, error("AbortError"));
      }
    }
  }

  function complete(t) {
    if (t.state === "finished") return;
    answer(t);
    if (t.state === "finished") return;
    finish(t);
    if (t.oncomplete) t.oncomplete({target: t});
  }

  function runReadonly() {
    for (const t of [...begun])
      if (t.mode === "readonly" && t.state !== "finished" && !blocked(t)) complete(t);
  }

  function storeOf(t, name) {
    const store = t.database.stores.get(name);
    const request = (run, writes) => {
      if (t.state !== "active") throw error("TransactionInactiveError");
      if (writes && t.mode === "readonly") throw error("ReadOnlyError");
      const r = {result: undefined, error: null, onsuccess: null, onerror: null, run};
      t.requests.push(r);
      return r;
    };
    const set = (key, value) => {
      const had = store.records.has(key), before = store.records.get(key);
      t.undo.push(() => (had ? store.records.set(key, before) : store.records.delete(key)));
      if (value === undefined) store.records.delete(key);
      else store.records.set(key, value);
    };
    return {
      indexNames: {contains: (index) => store.indexes.has(index)},
      createIndex(index, keyPath, options = {}) {
        if (t.mode !== "versionchange") throw error("InvalidStateError");
        if (store.indexes.has(index)) throw error("ConstraintError");
        store.indexes.set(index, {keyPath, unique: !!options.unique, multiEntry: !!options.multiEntry});
      },
      put(value, key) {
        if (key === undefined || !(typeof key === "string" || typeof key === "number")) throw error("DataError");
        const kept = structuredClone(value);
        return request(() => {
          for (const {keyPath, unique} of store.indexes.values()) {
            if (!unique || !(keyPath in kept)) continue;
            const same = (v) => v && keyPath in v && order(+v[keyPath], +kept[keyPath]) === 0;
            for (const [k, v] of store.records)
              if (k !== key && same(v)) throw error("ConstraintError");
          }
          set(key, kept);
          return key;
        }, true);
      },
      delete: (key) => request(() => set(key, undefined), true),
      get: (key) => request(() => {
        if (idb.unreadable.has(key)) throw error("NotReadableError");
        return structuredClone(store.records.get(key));
      }),
      openCursor() {
        const keys = [...store.records.keys()].sort(order);
        let r = null;
        const at = () => {
          if (idb.readFails) throw error("UnknownError");
          const key = keys.shift();
          if (key === undefined) return null;
          return {key, value: structuredClone(store.records.get(key)), continue() { t.requests.push(r); }};
        };
        r = request(at);
        return r;
      },
    };
  }

  function transaction(connection, scope, mode) {
    const t = {connection, database: connection.database, scope, mode, state: "active", requests: [], undo: [],
               error: null, oncomplete: null, onerror: null, onabort: null};
    t.objectStore = (name) => {
      if (!scope.includes(name)) throw error("NotFoundError");
      if (t.state === "finished") throw error("InvalidStateError");
      return storeOf(t, name);
    };
    if (mode !== "versionchange") {
      if (!idb.noCommit) t.commit = () => {
        if (t.state !== "active") throw error("InvalidStateError");
        t.state = "committing";
      };
      t.answer = () => {
        if (blocked(t)) throw new Error("this transaction waits for one begun before it");
        answer(t);
      };
      t.complete = () => {
        if (blocked(t)) throw new Error("this transaction waits for one begun before it");
        complete(t);
      };
      t.fail = (name) => abort(t, error(name));
      begun.push(t);
      if (mode === "readwrite") idb.pending.push(t);
      else queueMicrotask(runReadonly);
    }
    return t;
  }

  function closeIfDone(c) {
    if (!c || c.closed || !c.closePending || begun.some((t) => t.connection === c)) return;
    c.closed = true;
    live.splice(live.indexOf(c), 1);
    for (const name of [...deleting]) deleteIfFree(name);
  }

  function deleteIfFree(name) {
    if (live.some((c) => c.name === name)) return;
    databases.delete(name);
    deleting.delete(name);
    for (const run of waitingOpens.splice(0)) run();
  }

  function connect(name, database) {
    const c = {
      name, database, closed: false, closePending: false, onclose: null, onversionchange: null,
      objectStoreNames: {contains: (store) => database.stores.has(store)},
      transaction(stores, mode = "readonly") {
        if (c.closed || c.closePending) throw error("InvalidStateError");
        if (mode !== "readonly" && mode !== "readwrite") throw new TypeError(`'${mode}' is not a transaction mode`);
        const scope = [].concat(stores);
        if (c.upgrading || !scope.length) throw error("InvalidStateError");
        for (const store of scope) if (!database.stores.has(store)) throw error("NotFoundError");
        return transaction(c, scope, mode);
      },
      createObjectStore(store, options = {}) {
        if (!c.upgrading) throw error("InvalidStateError");
        if (database.stores.has(store)) throw error("ConstraintError");
        if (options.keyPath !== undefined || options.autoIncrement) throw new Error("the fake keeps out-of-line keys only");
        database.stores.set(store, {indexes: new Map(), records: new Map()});
        return c.upgrading.objectStore(store);
      },
      close() {
        c.closePending = true;
        closeIfDone(c);
      },
    };
    return c;
  }

  idb.indexedDB = {
    open(name, version) {
      if (idb.forbidden) throw idb.forbidden;
      if (version !== undefined && !(version >= 1)) throw new TypeError("a version is a positive number");
      const request = {result: undefined, error: null, transaction: null, onsuccess: null, onerror: null, onupgradeneeded: null};
      const refuse = (why) => {
        request.error = why;
        if (request.onerror) request.onerror({target: request, preventDefault() {}});
      };
      const run = () => {
        if (deleting.has(name)) return waitingOpens.push(run);
        if (idb.refusals > 0) {
          idb.refusals -= 1;
          return refuse(error("UnknownError"));
        }
        const made = !databases.has(name);
        if (made) databases.set(name, {version: 0, stores: new Map()});
        const database = databases.get(name), wanted = version ?? Math.max(database.version, 1);
        if (wanted < database.version) return refuse(error("VersionError"));
        const c = connect(name, database);
        request.result = c;
        if (wanted > database.version) {
          const before = new Map([...database.stores].map(([s, v]) => [s, {indexes: new Map(v.indexes), records: v.records}]));
          c.upgrading = transaction(c, [...database.stores.keys()], "versionchange");
          c.upgrading.objectStore = (store) => {
            if (!database.stores.has(store)) throw error("NotFoundError");
            return storeOf(c.upgrading, store);
          };
          request.transaction = c.upgrading;
          try {
            if (request.onupgradeneeded) request.onupgradeneeded({target: request, oldVersion: database.version, newVersion: wanted});
          } catch {
            database.stores = before;
            if (made) databases.delete(name);
            return refuse(error("AbortError"));
          }
          database.version = wanted;
          c.upgrading = null;
          request.transaction = null;
        }
        live.push(c);
        idb.connections.push(c);
        if (request.onsuccess) request.onsuccess({target: request});
      };
      queueMicrotask(() => (idb.held ? waitingOpens.push(run) : run()));
      return request;
    },
  };
  // Opens held back answer now.
  idb.release = () => {
    idb.held = false;
    for (const run of waitingOpens.splice(0)) run();
  };
  // Another page deletes the database: every connection to it is asked to close
  // (versionchange), and it goes once they have, their transactions over.
  idb.deleteDatabase = (name) => {
    deleting.add(name);
    for (const c of live.filter((l) => l.name === name)) if (c.onversionchange) c.onversionchange({oldVersion: c.database.version, newVersion: null});
    deleteIfFree(name);
  };
  // The browser closes a connection (the site's data cleared): its transactions are aborted,
  // then it hears close. Quietly: closed without a word, as some browsers do.
  idb.closeConnection = (c, {quietly = false} = {}) => {
    for (const t of begun.filter((u) => u.connection === c)) abort(t, error("AbortError"));
    c.closePending = true;
    closeIfDone(c);
    if (!quietly && c.onclose) c.onclose({target: c});
  };
  idb.unload = () => {
    for (const t of [...begun]) {
      if (t.state === "committing") {
        answer(t, {quiet: true});
        if (t.state !== "finished") finish(t);
      } else {
        abort(t, error("AbortError"), {quiet: true});
      }
    }
  };
  return idb;
}

// An Emscripten module as the page calls it: its memory (HEAPU8), UTF8ToString, and ccall as
// Emscripten's own makes a call: an argument of the type "string" goes in as a pointer to its
// UTF-8 bytes and a NUL, on the stack for the call; an argument of any other type goes as it
// stands, and a WebAssembly function takes each as a 32-bit integer (a string that is no
// number is 0, the null pointer); the answer is read as a string where the type asked is
// "string". `functions` are the C functions by name, called with those integers; each is
// also the module's _name. alloc(n) is room for n bytes of the C side's own.
export function emscriptenModule(functions) {
  const heap = new Uint8Array(1 << 20);
  let top = 16, stack = heap.length;
  const i32 = (x) => Number(x) | 0;
  const module = {
    HEAPU8: heap,
    UTF8ToString(at) {
      let end = at;
      while (heap[end] !== 0) ++end;
      return new TextDecoder().decode(heap.subarray(at, end));
    },
    alloc(n) {
      top += n;
      if (top > stack) throw new RangeError("the heap is full");
      return top - n;
    },
    ccall(name, returns, types, args) {
      const f = functions[name];
      if (!f) throw new Error(`the module has no function ${name}`);
      const before = stack;
      const c = args.map((a, i) => {
        if (types[i] !== "string") return a;
        const b = new TextEncoder().encode(a);
        stack -= b.length + 1;
        heap.set(b, stack);
        heap[stack + b.length] = 0;
        return stack;
      });
      const answer = f(...c.map(i32));
      stack = before;
      return returns === "string" ? module.UTF8ToString(answer) : answer;
    },
  };
  for (const [name, f] of Object.entries(functions)) module["_" + name] = (...a) => f(...a.map(i32));
  return module;
}
