// A press's picture through the memory the page shares with its painter's worker; the
// memory's layout, read by both sides.
//
// A worker's canvas goes to the display as each of the display's frames begins, before the
// worker runs any script of its own: a press answered just before that (its picture posted,
// not yet read) waited a whole display frame more.
// Where the page is isolated from other sites (crossOriginIsolated: its host, or the service
// worker, sends the headers; see serve.mjs), the page tells the painter the moment a press
// reaches it ("hold"); the painter waits on the shared memory until the press's picture is
// written there (or the page says there is none) and draws it in that same task, so the
// display's frame cannot take the canvas in between. Anything else, and a picture too large
// for the memory, goes as a message.
//
// The state (the control's first number): IDLE while the painter may wait; PICTURE, the press's
// picture is written; NONE, the press made no picture; GIVEN_UP, the painter stopped waiting
// (the page then sends the picture as a message). The painter sets it IDLE again.
export const SHARED_STATE = 0, SHARED_OPS = 1, SHARED_TEXT = 2, SHARED_GENERATION = 3, SHARED_WIDTH = 4,
  SHARED_HEIGHT = 5, SHARED_ANSWERS = 6;
export const SHARED_IDLE = 0, SHARED_PICTURE = 1, SHARED_NONE = 2, SHARED_GIVEN_UP = 3;
export const SHARED_MOST_OPS = 1 << 18, SHARED_MOST_TEXT = 1 << 16;
export function sharedViews(memory) {
  return {
    control: new Int32Array(memory, 0, 16),
    numbers: new Float64Array(memory, 64, 8),  // the picture's fit (6), then its time (tests' site)
    ops: new Float64Array(memory, 128, SHARED_MOST_OPS),
    text: new Uint8Array(memory, 128 + 8 * SHARED_MOST_OPS, SHARED_MOST_TEXT),
  };
}
export const sharedBytes = 128 + 8 * SHARED_MOST_OPS + SHARED_MOST_TEXT;
