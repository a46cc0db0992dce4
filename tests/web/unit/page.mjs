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
// at once, never their own; `channels` holds those made since the page was installed.
export const channels = [];
class Channel {
  constructor(name) {
    this.name = name;
    channels.push(this);
  }
  postMessage(data) {
    for (const other of channels)
      if (other !== this && other.name === this.name && other.onmessage) other.onmessage({data});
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
