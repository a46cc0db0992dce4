// colour-reflex: the game in a desktop window. Each turn of the loop hands the events to the
// frame host, lets it run the whole frames the clock has reached, and draws only when the
// picture changed; vsync paces the drawing, a sleep the idle turns. Nothing runs while the
// window is minimised or hidden.
//
//   colour-reflex [--save-dir DIR] [--seed N] [--frames N] [--room NAME] [--window WxH]
//                 [--watch FILE]
//   colour-reflex --screenshot FILE --frames N [--paused] [--card] [--save-dir DIR] [--seed N]
//                 [SCRIPT]
//
// --watch FILE plays the run a file holds (a run Share saved, a link sent from a phone) in
// Watch; a file that holds no run of this game is refused with the word why. In a window,
// --frames N quits after N game frames (for timing start-up and idling), and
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
#include <vector>

#include "menus/game.h"
#include "menus/overlays.h"
#include "platform/host/host.h"
#include "platform/sdl/http_leaderboard.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/run_files.h"
#include "platform/sdl/services.h"
#include "platform/sdl/window_loop.h"
#include "tools/sim/runner.h"

#ifndef COLOUR_REFLEX_FONT_DIR
#define COLOUR_REFLEX_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif
#ifndef COLOUR_REFLEX_VERSION
#define COLOUR_REFLEX_VERSION "development"
#endif

namespace {

struct Options {
    std::string save_dir;
    std::optional<std::uint64_t> seed;
    std::string screenshot;
    long frames = -1;  // -1: no limit
    std::string script;
    std::string room;
    std::string watch;  // --watch FILE: the run it holds, in Watch
    int window_w = 0, window_h = 0;  // --window WxH: the window's size, else from the screen
    bool paused = false;             // --paused: the screenshot shows the run's pause
    bool card = false;               // --card: the screenshot shows the first-launch card
    bool help = false, version = false;
};

void usage(std::ostream& out) {
    out << "usage: colour-reflex [--save-dir DIR] [--seed N] [--frames N] [--room NAME] "
           "[--window WxH] [--watch FILE]\n"
           "       colour-reflex --screenshot FILE --frames N [--paused] [--card] [--save-dir DIR] "
           "[--seed N] [SCRIPT]\n"
           "       colour-reflex --help | --version\n"
           "\n"
           "Tap the button of the target's colour before the bar fills. Bests are kept in the\n"
           "user's data folder (or DIR). Backspace or Escape goes back, F11 toggles fullscreen.\n"
           "--watch FILE plays a run sent as a link, or saved by Share, in Watch.\n";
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
        } else if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--paused") {
            o.paused = true;
        } else if (arg == "--card") {
            o.card = true;
        } else if (arg == "--watch" && has_value) {
            o.watch = argv[++i];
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

// The DejaVu typeface, found where the system keeps it when the game starts: the folder
// $COLOUR_REFLEX_FONT_DIR names, else the fonts of each XDG data folder (Debian's
// fonts-dejavu-core puts it in /usr/share/fonts/truetype/dejavu), else the folder the build
// was told of. Nothing if none holds both faces.
std::optional<platform::FontFiles> find_fonts() {
    std::vector<std::filesystem::path> folders;
    if (const char* dir = std::getenv("COLOUR_REFLEX_FONT_DIR"); dir && *dir) folders.emplace_back(dir);
    std::vector<std::filesystem::path> data;
    if (const char* home = std::getenv("XDG_DATA_HOME"); home && *home)
        data.emplace_back(home);
    else if (const char* user = std::getenv("HOME"); user && *user)
        data.emplace_back(std::filesystem::path(user) / ".local/share");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    for (std::size_t start = 0; start <= list.size();) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        if (end > start) data.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    for (const auto& d : data)
        for (const char* sub : {"fonts/truetype/dejavu", "fonts/dejavu", "fonts/TTF", "fonts"})
            folders.push_back(d / sub);
    folders.emplace_back(COLOUR_REFLEX_FONT_DIR);
    for (const auto& dir : folders) {
        platform::FontFiles files{(dir / "DejaVuSans.ttf").string(),
                                  (dir / "DejaVuSans-Bold.ttf").string()};
        std::error_code none;
        if (std::filesystem::is_regular_file(files.regular, none) &&
            std::filesystem::is_regular_file(files.bold, none))
            return files;
    }
    return std::nullopt;
}

host::Host::Config host_config(const Options& o, SDL_Renderer* renderer, std::uint64_t seed,
                               engine::Haptics& haptics, engine::Ads& ads) {
    const auto [w, h] = platform::output_size(renderer);
    return host::Host::Config{save_dir_of(o), o.seed.value_or(seed), &haptics, &ads, w, h};
}

// The run of a --watch file, in Watch; false, the word said and shown, for none.
bool watch(host::Host& host, const std::string& file) {
    const std::string refused = platform::watch_file(host.world(), file);
    if (refused.empty()) return true;
    std::cerr << "colour-reflex: " << file << ": " << refused << "\n";
    host.tell(refused);
    return false;
}

int screenshot(const Options& o, SDL_Renderer* sdl_renderer, platform::Renderer& renderer,
               engine::Haptics& haptics, engine::Ads& ads) {
    // A script may send a run to a real server (and wait for its answer, "wait answer").
    platform::HttpLeaderboard leaderboard;
    host::Host::Config config = host_config(o, sdl_renderer, 1, haptics, ads);
    config.leaderboard = &leaderboard;
    host::Host host(menus::game(), config);
    menus::Overlays overlays(host.driver(), {.first_launch_card = o.card});
    // The script's commands and the frames asked for make the picture: no frame of its own.
    host.start({.launch = {.first_frame = false}, .overlay = &overlays});
    // A run refused is said in the picture too; the program ends with status 3.
    const bool refused = !o.watch.empty() && !watch(host, o.watch);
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
    return refused ? 3 : 0;
}

// The player's game in a window: the frame host with its sound and the game's overlays,
// launched as a player's launch is, then the window loop until the window closes.
int run_window(const Options& o, SDL_Window* window, SDL_Renderer* sdl_renderer,
               platform::Renderer& renderer, engine::Haptics& haptics, engine::Ads& ads) {
    platform::SdlSound sound;
    platform::HttpLeaderboard leaderboard;
    platform::SdlTextEntry text;
    host::Host::Config config =
        host_config(o, sdl_renderer, SDL_GetPerformanceCounter(), haptics, ads);
    config.sound = &sound;
    config.leaderboard = &leaderboard;
    config.text_entry = &text;
    host::Host host(menus::game(), config);
    // A tester's --room goes straight there, and --frames N (timing a launch) counts game
    // frames, which the card would hold back.
    menus::Overlays overlays(host.driver(),
                             {.first_launch_card = o.room.empty() && o.frames < 0 && o.watch.empty()});
    // Nobody reads the call log in a player's game; records are written once each frame's
    // picture is shown, so the disk never holds up the answer to a tap.
    const engine::Launch launch{
        .calls = engine::Launch::Calls::off, .defer_record_writes = true, .room = o.room};
    if (!host.start({.launch = launch, .overlay = &overlays})) {
        std::cerr << "colour-reflex: no room " << o.room << "\n";
        return 2;
    }
    if (!o.watch.empty()) watch(host, o.watch);  // a run refused leaves the game open, saying why
    platform::WindowLoop loop(window, sdl_renderer, renderer, host, &text);
    return loop.run(o.frames);
}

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

// The window goes only once nothing sent to it is still on its way. On X11, SDL wakes its wait
// for events with a message to the window, sent on a second connection to the display by the
// thread that queues an event while the loop waits. SDL's sound keeps such a thread from the
// first sound on (its device watch, "SDLHotplugALSA" here), until SDL_Quit: on a loaded
// machine it can be held up between finding the window to wake and sending, and send once the
// window is destroyed; the message fails (BadWindow, X_SendEvent), the failure is read as SDL
// closes that connection, and Xlib's default answer to an X error ends the program with status
// 1, after every record was written. So SDL's threads that may queue events (sound, haptics,
// controllers) end first, while the window still stands; then the window is hidden and the
// pointer asked for (the server answers both, having run any message sent before), and only
// then is the window destroyed.
void close_window(SDL_Window* window, SDL_Renderer* sdl_renderer) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO | SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER);
    SDL_HideWindow(window);
    SDL_GetGlobalMouseState(nullptr, nullptr);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_DestroyRenderer(sdl_renderer);
    SDL_DestroyWindow(window);
}

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        usage(std::cerr);
        return 2;
    }
    if (o.help) {
        usage(std::cout);
        return 0;
    }
    if (o.version) {
        std::cout << "colour-reflex " << COLOUR_REFLEX_VERSION << "\n";
        return 0;
    }
    const std::optional<platform::FontFiles> fonts = find_fonts();
    if (!fonts) {
        std::cerr << "colour-reflex: cannot find the DejaVu Sans typeface (DejaVuSans.ttf and "
                     "DejaVuSans-Bold.ttf); install fonts-dejavu-core, or name its folder in "
                     "COLOUR_REFLEX_FONT_DIR\n";
        return 1;
    }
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
        platform::Renderer renderer(sdl_renderer, *fonts);
        if (!renderer.error().empty()) {
            std::cerr << "colour-reflex: " << renderer.error() << "\n";
            return 1;
        }
        platform::SdlHaptics haptics;
        platform::DesktopAds ads;
        if (offscreen)
            status = screenshot(o, sdl_renderer, renderer, haptics, ads);
        else
            status = run_window(o, window, sdl_renderer, renderer, haptics, ads);
    }
    close_window(window, sdl_renderer);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return status;
}
