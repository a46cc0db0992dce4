// The browser build's C++ side: the frame host behind a handful of exported functions. The
// page (game.js) hands it pointer events in canvas pixels, the Back key and the time that
// passed; the host runs the frames and lowers the picture into operations, which the page
// reads as one flat array straight out of the module's memory and executes on its canvas.
// The runner's language is for automation only (window.colourReflex.run), never per frame,
// and only in the tests' build of the module (build/web/test-site/colour-reflex.js).
#include <emscripten/emscripten.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "art/effects.h"
#include "art/looks.h"
#include "engine/service_interfaces.h"
#include "engine/run_link.h"
#include "menus/game.h"
#include "menus/replays.h"
#include "menus/overlays.h"
#include "menus/spoken.h"
#include "platform/host/damage.h"
#include "platform/host/flat.h"
#include "platform/host/host.h"
#include "platform/web/memory_files.h"
#ifdef COLOUR_REFLEX_AUTOMATION
#include "tools/sim/runner.h"
#endif

namespace {

// navigator.vibrate where the browser has it: a short pulse, or a failure pattern. Browsers
// refuse (and complain on the console) until the player has tapped the page once, and a
// finger's first press acts before its lift, which is when that tap counts: until then the
// pulse is left out.
EM_JS(void, web_vibrate, (int failure), {
    if (!navigator.vibrate) return;
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
    try {
        navigator.vibrate(failure ? [ 90, 50, 140 ] : 20);
    } catch (e) {
    }
});

class WebHaptics final : public engine::Haptics {
  public:
    void play(int effect) override {
        if (art::effect_of(effect)) web_vibrate(effect == effects::failure ? 1 : 0);
    }
};

// The effects' sounds with Web Audio, from the samples the game makes (art/effects.h), the
// same numbers the desktop plays; each becomes an audio buffer once. The page starts the
// audio context inside a pointer event of the player's (game.js), as browsers ask: sounds
// before that are left out. A new sound cuts the one still playing, as on the desktop.
EM_JS(void, web_sound, (int effect, const float* samples, int count, int rate), {
    try {
        const ctx = Module.colourReflexAudio;
        if (!ctx || ctx.state !== "running") return;
        const buffers = Module.colourReflexSounds || (Module.colourReflexSounds = new Map());
        let buffer = buffers.get(effect);
        if (!buffer) {
            buffer = ctx.createBuffer(1, count, rate);
            buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
            buffers.set(effect, buffer);
        }
        if (Module.colourReflexPlaying) Module.colourReflexPlaying.stop();
        const source = ctx.createBufferSource();
        source.buffer = buffer;
        source.connect(ctx.destination);
        source.start();
        Module.colourReflexPlaying = source;
    } catch (e) {
    }
});

class WebSound final : public engine::Sound {
  public:
    void play(int effect) override {
        const std::span<const float> sound = art::sound_of(effect);
        if (!sound.empty())
            web_sound(effect, sound.data(), static_cast<int>(sound.size()), art::sound_rate);
    }
};

// The leaderboard's request goes out through the page's fetch (page/leaderboard.js), which
// hands the answer back through colour_reflex_leaderboard_answer; a page without it answers
// at once that no connection was made.
EM_JS(int, web_leaderboard_submit, (const char* url, const char* body), {
    if (!Module.colourReflexSubmit) return 0;
    Module.colourReflexSubmit(UTF8ToString(url), UTF8ToString(body));
    return 1;
});

class WebLeaderboard final : public engine::Leaderboard {
  public:
    bool submit(std::string_view address, std::string_view body) override {
        if (out_) return false;
        out_ = true;
        const std::string url = std::string(address) + "/api/runs";
        if (!web_leaderboard_submit(url.c_str(), std::string(body).c_str())) answer_.emplace();
        return true;
    }
    std::optional<engine::LeaderboardAnswer> poll() override {
        if (!answer_) return std::nullopt;
        out_ = false;
        return std::exchange(answer_, std::nullopt);
    }
    void answered(int status, std::string body) {
        if (out_) answer_ = engine::LeaderboardAnswer{status, std::move(body)};
    }

  private:
    bool out_ = false;
    std::optional<engine::LeaderboardAnswer> answer_;
};

// The page's own text field (page/text_field.js): the phone's keyboard, its paste, its
// autocorrection left off. What is entered comes back through colour_reflex_text_entered.
EM_JS(void, web_ask_text, (const char* label, const char* text), {
    if (Module.colourReflexAskText) Module.colourReflexAskText(UTF8ToString(label), UTF8ToString(text));
});

class WebTextEntry final : public engine::TextEntry {
  public:
    void ask(std::string_view label, std::string_view text) override {
        open_ = true;
        entered_.reset();
        web_ask_text(std::string(label).c_str(), std::string(text).c_str());
    }
    bool asking() override { return open_; }
    std::optional<std::string> typed() override { return std::nullopt; }  // the page shows it
    std::optional<std::string> take() override { return std::exchange(entered_, std::nullopt); }
    void closed(std::optional<std::string> entered) {
        open_ = false;
        entered_ = std::move(entered);
    }

  private:
    bool open_ = false;
    std::optional<std::string> entered_;
};

WebHaptics haptics;
WebSound sound;
WebLeaderboard leaderboard;
WebTextEntry text_entry;
engine::NullAds ads;  // no ad network is reached: every call is accepted, nothing is shown
std::unique_ptr<host::Host> game;
// A link's run, read and waiting for the menu.
std::optional<engine::Recording> link_run;
std::unique_ptr<menus::Overlays> overlays;
#ifdef COLOUR_REFLEX_AUTOMATION
std::unique_ptr<sim::Runner> runner;
#endif
host::FlatOperations flat;
std::optional<host::Operations> shown;  // the picture on the page's canvas, when it is whole
#ifdef COLOUR_REFLEX_AUTOMATION
std::string answer;
#endif
double point[2];

}  // namespace

extern "C" {

// Starts the game (first room, game start) with its records in the folder given, on a
// canvas of the size given; records_kept is 0 where the browser keeps them for this visit only.
EMSCRIPTEN_KEEPALIVE void colour_reflex_start(const char* save_folder, double seed, int width,
                                              int height, int first_launch_card,
                                              int records_kept) {
#ifdef COLOUR_REFLEX_AUTOMATION
    runner.reset();
#endif
    shown.reset();
    overlays.reset();
    link_run.reset();
    game = std::make_unique<host::Host>(
        menus::game(), host::Host::Config{.save_folder = save_folder,
                                          .seed = static_cast<std::uint64_t>(seed),
                                          .haptics = &haptics,
                                          .ads = &ads,
                                          .output_width = width,
                                          .output_height = height,
                                          .sound = &sound,
                                          .leaderboard = &leaderboard,
                                          .text_entry = &text_entry});
    overlays = std::make_unique<menus::Overlays>(
        game->driver(), menus::Overlays::Options{.first_launch_card = first_launch_card != 0});
    // The call log keeps the newest calls (and says how many it let go), so automation's
    // "print calls" sees the calls from the start.
    game->start({.launch = {.calls = engine::Launch::Calls::newest, .records_kept = records_kept != 0},
                 .overlay = overlays.get()});
#ifdef COLOUR_REFLEX_AUTOMATION
    runner = std::make_unique<sim::Runner>(game->driver());
#endif
    // Another tab's records meet this one's by the game's own merges.
    web::merge_stored_with([](std::string_view file, std::string_view stored, std::string_view ours) {
        return game ? game->world().records().merged_bytes(file, stored, ours) : std::string(ours);
    });
}

// The page goes (closed, reloaded, left): game end, as when a window closes, so a run still
// open goes into the history as left; every write still waiting is made.
EMSCRIPTEN_KEEPALIVE void colour_reflex_quit() {
    if (game) game->world().quit();
}

// The leaderboard's answer, as the page's fetch had it (status 0: no connection).
EMSCRIPTEN_KEEPALIVE void colour_reflex_leaderboard_answer(int status, const char* body) {
    leaderboard.answered(status, body ? body : "");
}

// The page's text field closed: with what was entered, or cancelled (entered 0).
EMSCRIPTEN_KEEPALIVE void colour_reflex_text_entered(int entered, const char* text) {
    text_entry.closed(entered ? std::optional<std::string>(text ? text : "") : std::nullopt);
}

EMSCRIPTEN_KEEPALIVE void colour_reflex_resize(int width, int height) {
    if (game) game->set_output_size(width, height);
}

// kind: 0 move, 1 press, 2 release; button: 0 primary, 1 secondary, 2 middle; time: the
// event's timeStamp (the clock of requestAnimationFrame's).
EMSCRIPTEN_KEEPALIVE void colour_reflex_pointer(int kind, int button, double x, double y,
                                                double time) {
    if (!game || kind < 0 || kind > 3 || button < 0 || button > 2) return;
    game->pointer(static_cast<host::PointerKind>(kind), static_cast<engine::Button>(button), x, y,
                  time);
}

EMSCRIPTEN_KEEPALIVE void colour_reflex_back() {
    if (game) game->back();
}

// The page was hidden or lost focus: a run pauses, to go on after "Resume" and a 3-2-1.
EMSCRIPTEN_KEEPALIVE void colour_reflex_pause() {
    if (game) game->pause();
}

EMSCRIPTEN_KEEPALIVE int colour_reflex_paused() {
    return overlays && overlays->paused() ? 1 : 0;
}

// The text a player asked to share (empty when none), taken.
EMSCRIPTEN_KEEPALIVE const char* colour_reflex_share() {
    static std::string taken;
    taken = game ? game->take_share() : std::string();
    return taken.c_str();
}

// The page's own address, for the links Share sends (without its fragment or query).
EMSCRIPTEN_KEEPALIVE void colour_reflex_page(const char* address) {
    menus::set_page_address(address);
}

// Plays the run a link carries ("#watch=..." of the page's address) in Watch, where it
// writes nothing. The text handed may be the first part of a longer one (`length`
// characters in all): a text longer than a link's limit is refused unread. Empty when it
// plays; else the words that say why not, which the game shows too.
EMSCRIPTEN_KEEPALIVE const char* colour_reflex_watch(const char* link, double length) {
    static std::string refusal;
    if (!game) return "";
    const std::string_view text(link);
    refusal.clear();
    engine::run_link::Read read;
    if (length > static_cast<double>(text.size()))
        refusal = engine::run_link::too_large;
    else if (read = engine::run_link::read(text, game->world().game().rules); !read.run)
        refusal = read.refusal;
    else if (!menus::plays_here(game->world(), *read.run))
        refusal = engine::run_link::other_version();
    else
        link_run = std::move(read.run);
    if (!refusal.empty()) game->tell(refusal);
    return refusal.c_str();
}

// Whether the share last taken is the card of bests, shared as a picture where the browser can.
EMSCRIPTEN_KEEPALIVE int colour_reflex_share_picture() {
    return game && game->share_as_picture() ? 1 : 0;
}

// The part of the canvas that picture is, in canvas pixels: x, y, width, height by `i` (the
// card alone, not the room's buttons round it).
EMSCRIPTEN_KEEPALIVE double colour_reflex_share_area(int i) {
    if (!game || i < 0 || i > 3) return 0;
    const auto area = game->share_picture_pixels();
    const host::Fit at = game->presentation();
    const double box[] = {at.x + area[0] * at.scale, at.y + area[1] * at.scale, area[2] * at.scale,
                          area[3] * at.scale};
    return box[i];
}

EMSCRIPTEN_KEEPALIVE int colour_reflex_card() {
    return overlays && overlays->showing_card() ? 1 : 0;
}

// Runs the frames the time reached; how many.
EMSCRIPTEN_KEEPALIVE int colour_reflex_advance(double seconds, double now) {
    if (!game) return 0;
    const int frames = game->advance(seconds, now);
    // A link's run starts from the menu, once the page's first rooms have led there.
    menus::watch_from_menu(game->world(), link_run);
    return frames;
}
// Seconds of game time until the next frame is due: the page runs a press's frame at once
// by advancing at least this far.
EMSCRIPTEN_KEEPALIVE double colour_reflex_until_next_frame() {
    return game ? game->until_next_frame() : 0;
}
EMSCRIPTEN_KEEPALIVE void colour_reflex_resume() {
    if (game) game->resume();
}

// The picture, flattened with its new face images, if it changed (or is asked for again):
// how many numbers; 0 when nothing changed. The canvas keeps its pixels, so after the first
// picture only what changed since the last one is drawn again (the flat form's damage);
// asked again (a new canvas size, a lost canvas), the picture is drawn whole.
EMSCRIPTEN_KEEPALIVE int colour_reflex_picture(int again) {
    if (!game) return 0;
    if (again) {
        game->redraw();
        shown.reset();
    }
    if (!game->picture_changed()) return 0;
    const host::Operations& picture = game->picture();
    std::optional<host::Damage> damage;
    if (shown) damage = host::damage_between(*shown, picture, host::text_bounds_at_most);
    const std::vector<host::NewFaceImage>& images = game->new_images();
    if (damage && damage->empty() && images.empty()) return 0;  // the canvas shows it already
    // The face images the picture is the first to use come with it, ahead of it.
    host::flatten(picture, flat, images, damage ? &*damage : nullptr);
    shown = picture;  // into the kept picture's own storage once there is one
    return static_cast<int>(flat.numbers.size());
}
EMSCRIPTEN_KEEPALIVE const double* colour_reflex_numbers() {
    return flat.numbers.data();
}
EMSCRIPTEN_KEEPALIVE const char* colour_reflex_text() {
    return flat.text.data();
}
EMSCRIPTEN_KEEPALIVE int colour_reflex_text_length() {
    return static_cast<int>(flat.text.size());
}

// The render surface, where it stands on the canvas, and when kept face images may go.
EMSCRIPTEN_KEEPALIVE int colour_reflex_surface_width() {
    return game ? game->surface_width() : 0;
}
EMSCRIPTEN_KEEPALIVE int colour_reflex_surface_height() {
    return game ? game->surface_height() : 0;
}
// Scale, left and top of the surface on the canvas, and the colour of the border around.
EMSCRIPTEN_KEEPALIVE const double* colour_reflex_presentation() {
    static double fit[6];
    const host::Fit f = game ? game->presentation() : host::Fit{};
    const engine::Colour border = art::window_border;
    const double values[6] = {f.scale,         f.x, f.y, double(border.r), double(border.g),
                              double(border.b)};
    std::copy(std::begin(values), std::end(values), fit);
    return fit;
}
EMSCRIPTEN_KEEPALIVE double colour_reflex_images_generation() {
    return game ? double(game->images_generation()) : 0;
}
EMSCRIPTEN_KEEPALIVE double colour_reflex_record_writes() {
    return game ? double(game->world().records().writes()) : 0;
}

// What is on screen, in words, for the page's text alternative to the canvas.
EMSCRIPTEN_KEEPALIVE const char* colour_reflex_describe() {
    static std::string said;
    said.clear();
    if (!game) return said.c_str();
    if (overlays && overlays->showing_card())
        said = "Welcome to Colour Reflex: tap the button of the target's colour. Got it starts.";
    else if (overlays && overlays->counting_down())
        said = "Going on after 3, 2, 1: " + menus::what_is_on_screen(game->world()) + ".";
    else if (overlays && overlays->paused())
        said = "Paused: " + menus::what_is_on_screen(game->world()) + ". Resume or Menu.";
    else
        said = menus::what_is_on_screen(game->world());
    return said.c_str();
}

// A room point in canvas pixels (two numbers).
EMSCRIPTEN_KEEPALIVE const double* colour_reflex_to_canvas(double x, double y) {
    const auto [cx, cy] = game ? game->to_output(x, y) : std::pair{x, y};
    point[0] = cx;
    point[1] = cy;
    return point;
}

#ifdef COLOUR_REFLEX_AUTOMATION
// One runner command; its answer (JSON) or the empty text. Only the automation build (the
// one the tests load) has the runner; the page players load leaves it out.
EMSCRIPTEN_KEEPALIVE const char* colour_reflex_run(const char* line) {
    answer.clear();
    if (runner)
        if (auto a = runner->run(line)) answer = *a;
    return answer.c_str();
}
#endif

}  // extern "C"

int main() {
    return 0;
}
