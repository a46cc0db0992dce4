// The browser build's C++ side: the game behind a handful of exported functions. The page
// (game.js) drives it in the headless runner's language: it queues the player's pointer
// events and Back key as runner commands, runs whole frames, and draws the draw list that
// "print draws" answers, from the art data that colour_reflex_art() hands it once.
#include <emscripten/emscripten.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "art/faces.h"
#include "art/fonts.h"
#include "art/looks.h"
#include "engine/services.h"
#include "menus/game.h"
#include "tools/sim/runner.h"

namespace {

using json = nlohmann::ordered_json;

// navigator.vibrate where the browser has it: a short pulse, or a failure pattern.
EM_JS(void, web_vibrate, (int effect), {
    if (!navigator.vibrate) return;
    try {
        navigator.vibrate(effect == 2 ? 20 : [ 90, 50, 140 ]);
    } catch (e) {
    }
});
EM_JS(double, web_surface_width, (),
      { return Module.colourReflexSurface ? Module.colourReflexSurface.interfaceWidth() : 0; });
EM_JS(double, web_surface_height, (),
      { return Module.colourReflexSurface ? Module.colourReflexSurface.interfaceHeight() : 0; });
EM_JS(void, web_resize_surface, (int w, int h), {
    if (Module.colourReflexSurface) Module.colourReflexSurface.resize(w, h);
});

class WebHaptics final : public engine::Haptics {
  public:
    void play(int effect) override {
        if (effect == 2 || effect == 53) web_vibrate(effect);
    }
};

class WebDisplay final : public engine::Display {
  public:
    engine::Size interface_size() override { return {web_surface_width(), web_surface_height()}; }
    void resize_surface(int width, int height) override { web_resize_surface(width, height); }
};

WebHaptics haptics;
engine::NullAds ads;  // no ad network is reached: every call is accepted, nothing is shown
WebDisplay display;
std::unique_ptr<sim::Runner> runner;
std::string answer;

json colour_json(engine::Colour c) {
    return json::array({c.r, c.g, c.b});
}

}  // namespace

extern "C" {

// Starts the game (first room, game start) with its records in the folder given.
EMSCRIPTEN_KEEPALIVE void colour_reflex_start(const char* save_folder, double seed) {
    // The call log stays on (it keeps only the newest calls), so automation's "print calls"
    // sees every call from the start.
    runner =
        std::make_unique<sim::Runner>(menus::game(), save_folder, static_cast<std::uint64_t>(seed),
                                      engine::Services{&haptics, &ads, &display});
}

// One runner command; its answer (JSON) or the empty text.
EMSCRIPTEN_KEEPALIVE const char* colour_reflex_run(const char* line) {
    answer.clear();
    if (runner)
        if (auto a = runner->run(line)) answer = *a;
    return answer.c_str();
}

EMSCRIPTEN_KEEPALIVE double colour_reflex_room_speed() {
    return runner ? runner->world().room_speed() : 60;
}
EMSCRIPTEN_KEEPALIVE double colour_reflex_record_writes() {
    return runner ? double(runner->world().records().writes()) : 0;
}

// The room's name and size, for letterboxing and the background.
EMSCRIPTEN_KEEPALIVE const char* colour_reflex_room() {
    answer.clear();
    if (runner) {
        const engine::Room& r = runner->world().room();
        answer =
            json{{"name", std::string(r.name)}, {"width", r.width}, {"height", r.height}}.dump();
    }
    return answer.c_str();
}

// Every face, look, font and room background, once, as JSON.
EMSCRIPTEN_KEEPALIVE const char* colour_reflex_art() {
    json faces = json::object();
    for (const engine::Face* f : art::all_faces())
        faces[std::string(f->name)] = {{"frames", f->frames},
                                       {"width", f->width},
                                       {"height", f->height},
                                       {"origin_x", f->origin_x},
                                       {"origin_y", f->origin_y}};
    json looks = json::object();
    const char* shapes[] = {"disc", "rounded_box", "bar", "spinner", "label"};
    const char* symbols[] = {"none", "circle", "triangle", "square", "diamond"};
    for (const art::Look& l : art::all_looks())
        looks[std::string(l.face)] = {{"shape", shapes[static_cast<int>(l.shape)]},
                                      {"fill", colour_json(l.fill)},
                                      {"symbol", symbols[static_cast<int>(l.symbol)]},
                                      {"symbol_colour", colour_json(l.symbol_colour)},
                                      {"label", std::string(l.label)},
                                      {"label_colour", colour_json(l.label_colour)},
                                      {"label_size", l.label_size},
                                      {"fill_full", colour_json(l.fill_full)},
                                      {"label_at_left", l.label_at_left}};
    json fonts = json::object();
    for (const engine::Font* f : art::all_fonts())
        fonts[std::string(f->name)] = {{"size", f->size}, {"bold", f->bold}};
    json rooms = json::object();
    for (const engine::Room* r : menus::game().rooms)
        rooms[std::string(r->name)] = colour_json(art::background_of(r->name));
    answer = json{{"faces", faces},
                  {"looks", looks},
                  {"fonts", fonts},
                  {"rooms", rooms},
                  {"default_background", colour_json(art::background_of(""))}}
                 .dump();
    return answer.c_str();
}

}  // extern "C"

int main() {
    return 0;
}
