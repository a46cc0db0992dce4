// The game's module (colour-reflex.js, compiled from main.cpp): loading it, and its exported
// functions as the page calls them.

// The module is an ES module whose default export makes the game from its settings
// (`module`), which then also carry its functions and memory: imported, not loaded as a
// script, so none of Emscripten's names lands on the page's window. The address is worked out
// here, so the bundler leaves the import to the browser. A site has one colour-reflex.js: in
// the tests' site it is the build with the runner's language.
export function loadModule(module) {
  return import(new URL("colour-reflex.js", document.baseURI).href).then((made) => made.default(module));
}

// The module's functions, once its runtime is up.
export function wrapCalls(module) {
  const c = module.cwrap;
  return {
    start: c("colour_reflex_start", null, ["string", "number", "number", "number", "number", "number"]),
    quit: c("colour_reflex_quit", null, []),
    resize: c("colour_reflex_resize", null, ["number", "number"]),
    pointer: c("colour_reflex_pointer", null, ["number", "number", "number", "number", "number"]),
    back: c("colour_reflex_back", null, []),
    pause: c("colour_reflex_pause", null, []),
    paused: c("colour_reflex_paused", "number", []),
    card: c("colour_reflex_card", "number", []),
    share: c("colour_reflex_share", "string", []),
    sharePicture: c("colour_reflex_share_picture", "number", []),
    shareArea: c("colour_reflex_share_area", "number", ["number"]),
    page: c("colour_reflex_page", null, ["string"]),
    watch: c("colour_reflex_watch", "string", ["string", "number"]),
    advance: c("colour_reflex_advance", "number", ["number", "number"]),
    untilNextFrame: c("colour_reflex_until_next_frame", "number", []),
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
    leaderboardAnswer: c("colour_reflex_leaderboard_answer", null, ["number", "string"]),
    textEntered: c("colour_reflex_text_entered", null, ["number", "string"]),
    // The runner's language, in the automation build only.
    run: module._colour_reflex_run ? c("colour_reflex_run", "string", ["string"]) : null,
  };
}
