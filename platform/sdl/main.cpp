// colour-reflex: the game in a desktop window. Each turn of the loop hands the events to the
// frame host, lets it run the whole frames the clock has reached, and draws only when the
// picture changed; vsync paces the drawing, a sleep the idle turns. Nothing runs while the
// window is minimised or hidden.
//
//   colour-reflex [--save-dir DIR] [--seed N] [--frames N] [--room NAME] [--window WxH]
//   colour-reflex --screenshot FILE --frames N [--paused] [--card] [--save-dir DIR] [--seed N]
//                 [SCRIPT]
//
// In a window, --frames N quits after N game frames (for timing start-up and idling), and
// --room NAME goes to that room as soon as the game has started (for testers). The
// second form runs without a window: the script's runner commands first, then N more
// frames, and writes the last frame as a PNG.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "menus/game.h"
#include "menus/overlays.h"
#include "platform/host/host.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/services.h"
#include "tools/sim/runner.h"

#ifndef COLOUR_REFLEX_FONT_DIR
#define COLOUR_REFLEX_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace {

struct Options {
    std::string save_dir;
    std::optional<std::uint64_t> seed;
    std::string screenshot;
    long frames = -1;  // -1: no limit
    std::string script;
    std::string room;
    int window_w = 0, window_h = 0;  // --window WxH: the window's size, else from the screen
    bool paused = false;             // --paused: the screenshot shows the run's pause
    bool card = false;               // --card: the screenshot shows the first-launch card
};

int usage() {
    std::cerr << "usage: colour-reflex [--save-dir DIR] [--seed N] [--frames N] [--room NAME] "
                 "[--window WxH]\n"
                 "       colour-reflex --screenshot FILE --frames N [--paused] [--card] [--save-dir DIR] "
                 "[--seed N] [SCRIPT]\n";
    return 2;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        char* end = nullptr;
        if (arg == "--save-dir" && has_value) {
            o.save_dir = argv[++i];
        } else if (arg == "--seed" && has_value) {
            o.seed = std::strtoull(argv[++i], &end, 10);
            if (*end) return false;
        } else if (arg == "--screenshot" && has_value) {
            o.screenshot = argv[++i];
        } else if (arg == "--paused") {
            o.paused = true;
        } else if (arg == "--card") {
            o.card = true;
        } else if (arg == "--room" && has_value) {
            o.room = argv[++i];
        } else if (arg == "--window" && has_value) {
            if (std::sscanf(argv[++i], "%dx%d", &o.window_w, &o.window_h) != 2 ||
                o.window_w <= 0 || o.window_h <= 0)
                return false;
        } else if (arg == "--frames" && has_value) {
            o.frames = std::strtol(argv[++i], &end, 10);
            if (*end || o.frames < 0) return false;
        } else if (!arg.empty() && arg[0] != '-' && o.script.empty()) {
            o.script = arg;
        } else {
            return false;
        }
    }
    return o.script.empty() || !o.screenshot.empty();
}

// The folder given, else the user's data folder for the game (or the current folder if SDL
// has none). A folder that cannot be made leaves the records in memory; the game plays on.
std::string save_dir_of(const Options& o) {
    std::string dir = o.save_dir;
    if (dir.empty()) {
        char* path = SDL_GetPrefPath("ColourReflex", "colour-reflex");
        dir = path ? path : ".";
        SDL_free(path);
    }
    std::error_code unmade;
    std::filesystem::create_directories(dir, unmade);
    return dir;
}

platform::FontFiles fonts() {
    const std::string dir = COLOUR_REFLEX_FONT_DIR;
    return {dir + "/DejaVuSans.ttf", dir + "/DejaVuSans-Bold.ttf"};
}

std::optional<engine::Button> button_of(Uint8 sdl_button) {
    switch (sdl_button) {
        case SDL_BUTTON_LEFT:
            return engine::Button::primary;
        case SDL_BUTTON_RIGHT:
            return engine::Button::secondary;
        case SDL_BUTTON_MIDDLE:
            return engine::Button::middle;
        default:
            return std::nullopt;
    }
}

// The host's output is the renderer's output, in pixels.
std::pair<int, int> output_size(SDL_Renderer* renderer) {
    int w = 1, h = 1;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    return {w, h};
}

host::Host::Config host_config(const Options& o, SDL_Renderer* renderer, std::uint64_t seed,
                               engine::Haptics& haptics, engine::Ads& ads) {
    const auto [w, h] = output_size(renderer);
    return host::Host::Config{save_dir_of(o), o.seed.value_or(seed), &haptics, &ads, w, h};
}

int screenshot(const Options& o, SDL_Renderer* sdl_renderer, platform::Renderer& renderer,
               engine::Haptics& haptics, engine::Ads& ads) {
    host::Host host(menus::game(), host_config(o, sdl_renderer, 1, haptics, ads));
    menus::Overlays overlays(host.driver(), {.first_launch_card = o.card});
    // The script's commands and the frames asked for make the picture: no frame of its own.
    host.start({.launch = {.first_frame = false}, .overlay = &overlays});
    sim::Runner runner(host.driver());
    if (!o.script.empty()) {
        std::ifstream in(o.script);
        if (!in) {
            std::cerr << "colour-reflex: cannot read " << o.script << "\n";
            return 2;
        }
        for (std::string line; !runner.finished() && std::getline(in, line);)
            if (auto answer = runner.run(line)) std::cout << *answer << std::endl;
    }
    if (o.frames > 0) host.driver().frames(o.frames);
    if (o.paused) host.pause();
    host.advance(0);  // the overlays take their turn (the first-launch card)
    renderer.draw(host);
    SDL_Surface* shot = renderer.capture();
    const bool saved = shot && IMG_SavePNG(shot, o.screenshot.c_str()) == 0;
    if (shot) SDL_FreeSurface(shot);
    runner.finish();
    if (!saved) {
        std::cerr << "colour-reflex: cannot write " << o.screenshot << ": " << SDL_GetError()
                  << "\n";
        return 1;
    }
    return 0;
}

// The player's game in a window. Each turn of the loop: the event pump hands the window's
// events to the host, the frame step runs the frames the clock has reached, the present
// draws the picture if it changed, and the records are written after it; what time is
// left before the next frame prepares texts ahead or sleeps.
class WindowGame {
  public:
    WindowGame(const Options& o, SDL_Window* window, SDL_Renderer* sdl_renderer,
               platform::Renderer& renderer, engine::Haptics& haptics, engine::Ads& ads)
        : o_(o),
          window_(window),
          sdl_renderer_(sdl_renderer),
          renderer_(renderer),
          host_(menus::game(), with_sound(host_config(o, sdl_renderer, SDL_GetPerformanceCounter(),
                                                      haptics, ads))),
          // A tester's --room goes straight there, and --frames N (timing a launch) counts
          // game frames, which the card would hold back.
          overlays_(host_.driver(), {.first_launch_card = o.room.empty() && o.frames < 0}) {}

    int run() {
        // Nobody reads the call log in a player's game; records are written once each
        // frame's picture is shown, so the disk never holds up the answer to a tap.
        const engine::Launch launch{.calls = engine::Launch::Calls::off,
                                    .defer_record_writes = true,
                                    .room = o_.room};
        if (!host_.start({.launch = launch, .overlay = &overlays_})) {
            std::cerr << "colour-reflex: no room " << o_.room << "\n";
            return 2;
        }
        last_ = SDL_GetPerformanceCounter();
        while (pump_events()) {
            step_frames();
            present();
            host_.world().flush_records();
            wait_for_next_frame();
        }
        host_.world().quit();
        return 0;
    }

  private:
    host::Host::Config with_sound(host::Host::Config config) {
        config.sound = &sound_;
        return config;
    }

    // The event pump: every waiting event (while the window is hidden, it waits for one).
    // False once the window is closed.
    bool pump_events() {
        SDL_Event e;
        while (hidden_ && running_) {
            if (SDL_WaitEvent(&e)) handle(e);
            last_ = SDL_GetPerformanceCounter();  // the game resumes where it was
            host_.resume();
        }
        while (running_ && SDL_PollEvent(&e)) handle(e);
        // "Share" on a result room: the run's text goes to the clipboard.
        if (const std::string text = host_.take_share(); !text.empty())
            SDL_SetClipboardText(text.c_str());
        return running_;
    }

    // The frame step: the whole frames the clock has reached.
    void step_frames() {
        const Uint64 now = SDL_GetPerformanceCounter();
        host_.advance(double(now - last_) / frequency_);
        last_ = now;
        if (o_.frames >= 0 && host_.world().frame_count() >= o_.frames) running_ = false;
    }

    // The present: the picture, if it changed; it waits for vsync where the renderer has it.
    void present() {
        if (!host_.picture_changed()) return;
        renderer_.draw(host_);
        renderer_.present(host_.presentation());
    }

    // What time is left before the next frame prepares texts ahead, keeping a margin; else
    // the loop sleeps until the frame is due.
    void wait_for_next_frame() {
        const double spare_ms = host_.until_next_frame() * 1000 - 4;
        if (spare_ms > 1 && renderer_.prepare(host_, std::min(spare_ms, 8.0))) return;
        if (!host_.picture_changed())
            SDL_Delay(static_cast<Uint32>(std::max(1.0, host_.until_next_frame() * 1000)));
    }

    // Mouse positions come in window units, fingers in 0..1 of the window; the host takes
    // output pixels.
    std::pair<double, double> from_window(double wx, double wy) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_, &ww, &wh);
        return {wx * host_.output_width() / ww, wy * host_.output_height() / wh};
    }

    void mouse(host::PointerKind kind, Uint8 sdl_button, double wx, double wy) {
        const auto [x, y] = from_window(wx, wy);
        if (kind == host::PointerKind::move)
            host_.pointer(kind, engine::Button::primary, x, y);
        else if (auto b = button_of(sdl_button))
            host_.pointer(kind, *b, x, y);
    }

    // Every finger is the primary button at its own place, so taps with two thumbs in quick
    // succession are all answered. When the last finger is lifted, the pointer leaves what
    // it lay over.
    void finger(host::PointerKind kind, const SDL_TouchFingerEvent& f) {
        host_.pointer(kind, engine::Button::primary, double(f.x) * host_.output_width(),
                      double(f.y) * host_.output_height());
    }

    void key(const SDL_KeyboardEvent& k) {
        if (k.repeat) return;
        const SDL_Keycode sym = k.keysym.sym;
        if (sym == SDLK_BACKSPACE || sym == SDLK_AC_BACK || sym == SDLK_ESCAPE)
            host_.back();  // in a run, the first opens the pause
        if (sym == SDLK_F11) {
            const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
    }

    void window_event(const SDL_WindowEvent& w) {
        switch (w.event) {
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                hidden_ = true;
                host_.pause();  // a run waits for the player, with its 3-2-1 after
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                host_.pause();
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_MAXIMIZED:
            case SDL_WINDOWEVENT_EXPOSED:
                hidden_ = false;
                host_.redraw();
                renderer_.invalidate();
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED: {
                const auto [w_px, h_px] = output_size(sdl_renderer_);
                host_.set_output_size(w_px, h_px);
                host_.redraw();
                renderer_.invalidate();
                break;
            }
            default:
                break;
        }
    }

    void handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                running_ = false;
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    mouse(host::PointerKind::move, 0, e.motion.x, e.motion.y);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID)
                    mouse(e.type == SDL_MOUSEBUTTONDOWN ? host::PointerKind::press
                                                        : host::PointerKind::release,
                          e.button.button, e.button.x, e.button.y);
                break;
            case SDL_FINGERDOWN:
                ++fingers_down_;
                finger(host::PointerKind::press, e.tfinger);
                break;
            case SDL_FINGERUP:
                finger(host::PointerKind::release, e.tfinger);
                if (fingers_down_ > 0 && --fingers_down_ == 0)
                    finger(host::PointerKind::lift, e.tfinger);
                break;
            case SDL_FINGERMOTION:
                finger(host::PointerKind::move, e.tfinger);
                break;
            case SDL_KEYDOWN:
                key(e.key);
                break;
            case SDL_WINDOWEVENT:
                window_event(e.window);
                break;
            default:
                break;
        }
    }

    const Options& o_;
    SDL_Window* window_;
    SDL_Renderer* sdl_renderer_;
    platform::Renderer& renderer_;
    platform::SdlSound sound_;
    host::Host host_;
    menus::Overlays overlays_;
    const double frequency_ = double(SDL_GetPerformanceFrequency());
    Uint64 last_ = 0;
    bool hidden_ = false, running_ = true;
    int fingers_down_ = 0;
};

}  // namespace

// Without a GPU (no DRM render node), the GL renderer would be Mesa's software rasteriser:
// as much CPU as SDL's own software renderer and some 80 MB more memory. Use SDL's, unless
// the player chose a renderer with SDL_RENDER_DRIVER.
bool machine_has_no_gpu() {
#ifdef __linux__
    std::error_code none;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", none))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return false;
    return true;
#else
    return false;
#endif
}

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) return usage();
    const bool offscreen = !o.screenshot.empty();
    if (offscreen) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");  // no GL driver for a picture
    }
    if (!offscreen && !SDL_getenv("SDL_RENDER_DRIVER") && machine_has_no_gpu()) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches come as finger events only
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 || TTF_Init() != 0) {
        std::cerr << "colour-reflex: cannot start SDL: " << SDL_GetError() << "\n";
        return 1;
    }
    if (offscreen) IMG_Init(IMG_INIT_PNG);

    int width = int(menus::room_width), height = int(menus::room_height);
    if (!offscreen && o.window_w > 0) {
        width = o.window_w;
        height = o.window_h;
    } else if (!offscreen) {
        SDL_Rect usable{0, 0, 1920, 1080};
        SDL_GetDisplayUsableBounds(0, &usable);
        height = int(usable.h * 0.9);
        width = height * int(menus::room_width) / int(menus::room_height);
        if (width > usable.w) {
            width = usable.w;
            height = width * int(menus::room_height) / int(menus::room_width);
        }
    }
    const Uint32 flags =
        offscreen ? SDL_WINDOW_HIDDEN : (SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_Window* window = SDL_CreateWindow("Colour Reflex", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, flags);
    SDL_Renderer* sdl_renderer =
        window
            ? SDL_CreateRenderer(window, -1,
                                 offscreen ? SDL_RENDERER_SOFTWARE
                                           : (SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC))
            : nullptr;
    if (window && !sdl_renderer)
        sdl_renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!sdl_renderer) {
        std::cerr << "colour-reflex: cannot open a window: " << SDL_GetError() << "\n";
        return 1;
    }

    int status = 0;
    {
        platform::Renderer renderer(sdl_renderer, fonts());
        if (!renderer.error().empty()) {
            std::cerr << "colour-reflex: " << renderer.error() << "\n";
            return 1;
        }
        platform::SdlHaptics haptics;
        platform::DesktopAds ads;
        if (offscreen)
            status = screenshot(o, sdl_renderer, renderer, haptics, ads);
        else
            status = WindowGame(o, window, sdl_renderer, renderer, haptics, ads).run();
    }
    SDL_DestroyRenderer(sdl_renderer);
    SDL_DestroyWindow(window);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return status;
}
