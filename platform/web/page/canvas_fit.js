// The canvas at the device's pixel ratio: its size in device pixels (the painter's canvas,
// which may be in its worker, is told of every change), and the way between the page's
// coordinates and the canvas's pixels.
export function makeCanvasFit(canvas, painter) {
  const size = {width: 0, height: 0};
  return {
    size,
    // Sizes the canvas to its box on the page: true when its size changed.
    fit() {
      const dpr = window.devicePixelRatio || 1;
      const w = Math.max(1, Math.round(canvas.clientWidth * dpr));
      const h = Math.max(1, Math.round(canvas.clientHeight * dpr));
      if (size.width === w && size.height === h) return false;
      size.width = w;
      size.height = h;
      painter.send({kind: "size", width: w, height: h});
      return true;
    },
    // A pointer event's place in canvas pixels, [x, y].
    toCanvas(e) {
      const rect = canvas.getBoundingClientRect();
      return [(e.clientX - rect.left) * size.width / rect.width, (e.clientY - rect.top) * size.height / rect.height];
    },
    // A point of the canvas in page coordinates, {x, y}.
    toPage(x, y) {
      const rect = canvas.getBoundingClientRect();
      return {x: rect.left + x * rect.width / size.width, y: rect.top + y * rect.height / size.height};
    },
  };
}
