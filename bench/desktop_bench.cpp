// The desktop program's costs, measured in one run:
//   frame   the game's whole turn in Play (frame, lowering, drawing, present) beside a bare
//           loop that only clears and presents a window of the same size with the same
//           renderer, at 540x1200 and 1080x2400, as the game runs on a machine without a GPU
//           (SDL's software renderer, no emulated GL framebuffer);
//   start   process start to exit after the first frame, the program started afresh; and
//           the game's own share, from the frame host's creation to its first picture;
//   release a result button's release frame, its record writes reaching this disk;
//   idle    CPU time per second of wall time while the menu runs at 60 Hz;
//   memory  peak resident memory of that run, and where there is a display, of the menu,
//           Play and its result room in a real 1080x2400 window beside the floor: an SDL
//           program (this one, run as `desktop_bench --floor`) that opens the same window
//           with the same renderer and presents it once.
// Usage: desktop_bench PATH-TO-colour-reflex
#include <SDL.h>
#include <SDL_ttf.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "colour/play_state.h"
#include "colour/colour_types.h"
#include "menus/game.h"
#include "menus/menu_buttons.h"
#include "menus/navigation.h"
#include "platform/host/host.h"
#include "platform/sdl/renderer.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * double(v.size() - 1))];
}

struct Child {
    double wall_ms, cpu_ms, max_rss_mb;
    int status;
};

pid_t spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// Waits for a child, reading its own peak resident memory while it runs (rusage's maximum
// would be the largest of all children so far).
Child wait_for(pid_t pid, Clock::time_point start) {
    Child c{0, 0, 0, -1};
    if (pid < 0) return c;
    int status = 0;
    rusage use{};
    const std::string proc_status = "/proc/" + std::to_string(pid) + "/status";
    long peak_kb = 0;
    while (wait4(pid, &status, WNOHANG, &use) == 0) {
        if (FILE* f = std::fopen(proc_status.c_str(), "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, f))
                if (std::sscanf(line, "VmHWM: %ld kB", &peak_kb) == 1) break;
            std::fclose(f);
        }
        usleep(2000);
    }
    c.wall_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    c.cpu_ms = double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 +
               double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3;
    c.max_rss_mb = double(peak_kb) / 1024.0;
    c.status = status;
    return c;
}

Child run(const std::vector<std::string>& args) {
    const auto start = Clock::now();
    return wait_for(spawn(args), start);
}

}  // namespace

// The memory floor: a window of the size asked for, cleared and presented once, shown for a
// second as a game's window would be, then closed.
int floor_window(int width, int height) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          width, height, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
    if (!renderer) return 1;
    SDL_SetRenderDrawColor(renderer, 40, 43, 54, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    for (const Uint32 end = SDL_GetTicks() + 1000; SDL_GetTicks() < end;) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        SDL_Delay(16);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--floor")
        return floor_window(std::atoi(argv[2]), std::atoi(argv[3]));
    if (argc < 2) {
        std::fprintf(stderr, "usage: desktop_bench PATH-TO-colour-reflex\n");
        return 2;
    }
    const std::string program = argv[1];
    const auto save = std::filesystem::temp_directory_path() / "colour-reflex-bench";
    std::filesystem::create_directories(save);

    // --- frame cost, in this process, as the game runs on this machine ---
    // The floor a user would compare with is a bare loop that only clears and presents a
    // window of the same size with the same renderer; the game's frame is its whole turn:
    // a game frame, the lowering, the drawing and the present. Both alternate in one run.
    // In a real window where there is a display (an X server, Xvfb), else offscreen, where a
    // present costs nothing and only the drawing is measured.
    if (!SDL_getenv("DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) return 1;
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{540, 1200}, Size{1080, 2400}}) {
        // Each loop has a window of its own, as each would be the only one on the screen.
        SDL_Window* window = SDL_CreateWindow("bench", 0, 0, size.w, size.h, SDL_WINDOW_HIDDEN);
        SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        SDL_Window* bare_window = SDL_CreateWindow("bare", 0, 0, size.w, size.h, SDL_WINDOW_HIDDEN);
        SDL_Renderer* bare_sdl = SDL_CreateRenderer(bare_window, -1, SDL_RENDERER_SOFTWARE);
        std::vector<double> game, bare;
        {
            platform::Renderer renderer(sdl, {COLOUR_REFLEX_FONT_DIR "/DejaVuSans.ttf",
                                              COLOUR_REFLEX_FONT_DIR "/DejaVuSans-Bold.ttf"});
            host::Host game_host(menus::game(), {save, 1, nullptr, nullptr, size.w, size.h});
            engine::World& world = game_host.world();
            world.calls().set_enabled(false);
            world.start();
            world.enter_room_now("Play");
            const engine::ObjectType* buttons[] = {&colour::object1, &colour::object2,
                                                   &colour::object0, &colour::object3};
            int presents = 0;
            for (int i = 0; i < 1500; ++i) {
                if (i % 20 == 0) {  // answer the target, so the run goes on and the score grows
                    const int code = colour::colour_code_of(world.face_of(colour::object4));
                    double x = 0, y = 0;
                    world.first(*buttons[std::max(code, 1) - 1])->centre(x, y);
                    game_host.driver().press(engine::Button::primary, x, y);
                    game_host.driver().release(engine::Button::primary, x, y);
                }
                auto t0 = Clock::now();
                game_host.driver().frames(1);
                if (game_host.picture_changed()) {
                    renderer.draw(game_host);
                    renderer.present(game_host.presentation());
                    ++presents;
                }
                auto t1 = Clock::now();
                SDL_SetRenderDrawColor(bare_sdl, 40, 40, 40, 255);
                SDL_RenderClear(bare_sdl);
                SDL_RenderPresent(bare_sdl);
                auto t2 = Clock::now();
                if (i >= 100) {  // after the caches are warm
                    game.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
                    bare.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
                }
            }
        }
        // Tap to present: a tap's events wait for the next frame (at worst a whole frame),
        // that frame runs and its picture is drawn and presented. The worst case is a tap
        // that changes the room (a new room, new texts and images): here the menu's
        // buttons into a run, how to play, the statistics and about, and a run's tap.
        double worst_ms = 0;
        const char* worst_room = "";
        {
            platform::Renderer renderer(sdl, {COLOUR_REFLEX_FONT_DIR "/DejaVuSans.ttf",
                                              COLOUR_REFLEX_FONT_DIR "/DejaVuSans-Bold.ttf"});
            host::Host h(menus::game(), {save, 2, nullptr, nullptr, size.w, size.h});
            h.world().calls().set_enabled(false);
            h.world().defer_record_writes(true);  // as the game runs: written after the picture
            h.world().start();
            struct Tap {
                const char* room;
                const engine::ObjectType* button;
            };
            const Tap taps[] = {{"Menu", &menus::object242}, {"Play", &colour::object1},
                                {"Menu", &menus::simple},    {"Menu", &menus::object236},
                                {"Menu", &menus::object215}, {"Menu", &menus::object25}};
            for (int trial = 0; trial < 20; ++trial) {
                for (const Tap& tap : taps) {
                    // The room shows for a third of a second before the tap, as the game
                    // loop runs it: each frame drawn, and its spare time preparing texts.
                    h.world().enter_room_now(tap.room);
                    for (int f = 0; f < 20; ++f) {
                        const auto start = Clock::now();
                        h.driver().frames(1);
                        if (h.picture_changed()) {
                            renderer.draw(h);
                            renderer.present(h.presentation());
                        }
                        h.world().flush_records();
                        const double spent =
                            std::chrono::duration<double, std::milli>(Clock::now() - start)
                                .count();
                        const double spare = 1000.0 / 60 - spent - 4;
                        if (spare > 1) renderer.prepare(h, std::min(spare, 8.0));
                    }
                    double x = 0, y = 0;
                    h.world().first(*tap.button)->centre(x, y);
                    const auto t0 = Clock::now();
                    h.driver().press(engine::Button::primary, x, y);
                    h.driver().release(engine::Button::primary, x, y);
                    h.driver().frames(1);
                    renderer.draw(h);
                    renderer.present(h.presentation());
                    const double took =
                        std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                    h.world().flush_records();
                    if (took > worst_ms) {
                        worst_ms = took;
                        worst_room = tap.button->name.data();
                    }
                }
            }
        }
        std::printf(
            "tap to present at %dx%d, worst (a room change among them): %.2f frames "
            "(a frame's wait for the tick, then %.2f ms, tapping %s) (goal 2)\n",
            size.w, size.h, 1 + worst_ms / (1000.0 / 60), worst_ms, worst_room);
        // The game's own share of a launch: from the frame host's creation (the world, the
        // first room, its records read) to its first picture drawn and presented; SDL's own
        // set-up and the window are the platform's and come before.
        std::vector<double> own_starts;
        for (int trial = 0; trial < 10; ++trial) {
            const auto fresh = save / ("start-" + std::to_string(trial));
            std::filesystem::create_directories(fresh);
            const auto t0 = Clock::now();
            platform::Renderer renderer(sdl, {COLOUR_REFLEX_FONT_DIR "/DejaVuSans.ttf",
                                              COLOUR_REFLEX_FONT_DIR "/DejaVuSans-Bold.ttf"});
            host::Host h(menus::game(), {fresh, 3, nullptr, nullptr, size.w, size.h});
            h.world().calls().set_enabled(false);
            h.driver().frames(1);
            renderer.draw(h);
            renderer.present(h.presentation());
            own_starts.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        // A result button's release: the frame that asks for its record writes and changes
        // the room, with every record missing first, so that each write reaches the disk; as
        // the game runs, the writes follow once the frame's picture is shown (timed apart).
        std::vector<double> releases, flushes;
        {
            const auto folder = save / "release";
            std::filesystem::create_directories(folder);
            host::Host h(menus::game(), {folder, 4, nullptr, nullptr, size.w, size.h});
            h.world().calls().set_enabled(false);
            h.world().defer_record_writes(true);
            h.world().start();
            for (int trial = 0; trial < 30; ++trial) {
                for (const auto& file : std::filesystem::directory_iterator(folder))
                    std::filesystem::remove(file.path());
                h.world().enter_room_now("EndMenu");
                h.driver().frames(1);
                double x = 0, y = 0;
                h.world().first(colour::object10)->centre(x, y);
                h.driver().press(engine::Button::primary, x, y);
                h.driver().frames(1);
                h.driver().release(engine::Button::primary, x, y);
                const auto t0 = Clock::now();
                h.driver().frames(1);
                const auto t1 = Clock::now();
                h.world().flush_records();
                const auto t2 = Clock::now();
                releases.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
                flushes.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
            }
        }
        std::printf(
            "the game's own start at %dx%d (frame host, first room, first picture): median "
            "%.1f ms (goal 10 ms)\n",
            size.w, size.h, percentile(own_starts, 0.5));
        std::printf(
            "a result button's release frame: p50 %.0f us, worst %.0f us (goal 2 ms); its four "
            "record writes on this disk after the picture: p50 %.2f ms, worst %.2f ms\n",
            1000 * percentile(releases, 0.5), 1000 * percentile(releases, 1),
            percentile(flushes, 0.5),
            percentile(flushes, 1));
        std::printf(
            "frame in Play at %dx%d: p50 %.0f us, p99 %.0f us; bare clear + present "
            "p50 %.0f us, p99 %.0f us; ratio p50 %.2f, p99 %.2f (goal 1.3)\n",
            size.w, size.h, percentile(game, 0.5), percentile(game, 0.99), percentile(bare, 0.5),
            percentile(bare, 0.99), percentile(game, 0.5) / percentile(bare, 0.5),
            percentile(game, 0.99) / percentile(bare, 0.99));
        SDL_DestroyRenderer(sdl);
        SDL_DestroyWindow(window);
        SDL_DestroyRenderer(bare_sdl);
        SDL_DestroyWindow(bare_window);
    }
    TTF_Quit();
    SDL_Quit();

    // --- memory in a real window, where there is a display: the game from its menu through
    // Play to the result room (a run's timer ends it), beside the floor, both with the
    // renderer the game uses without a GPU ---
    Child window_game{0, 0, 0, -1}, window_floor{0, 0, 0, -1};
    bool in_window = false;
    if (SDL_getenv("DISPLAY")) {
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        // The game opens in its menu; a click on Classic's Play (xdotool, as a player's
        // click) starts a run, which its timer ends in the result room.
        const auto folder = save / "window";
        std::filesystem::remove_all(folder);
        const auto start = Clock::now();
        const pid_t game = spawn({program, "--save-dir", folder.string(), "--window", "1080x2400",
                                  "--frames", "600"});
        usleep(1500 * 1000);
        const int clicked = std::system(
            "w=$(xdotool search --sync --name 'Colour Reflex' | head -1) && "
            "xdotool mousemove --window \"$w\" 300 680 click 1");
        window_game = wait_for(game, start);
        // The run is in the history of runs only if the click started it.
        std::ifstream runs(folder / "history.ini");
        const std::string history{std::istreambuf_iterator<char>(runs), {}};
        in_window = clicked == 0 && window_game.status == 0 &&
                    history.find("mode = Classic") != std::string::npos;
        window_floor = run({argv[0], "--floor", "1080", "2400"});
        unsetenv("SDL_RENDER_DRIVER");
        unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    }

    // --- start-up, idle and memory, each a fresh process on the offscreen driver ---
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::vector<double> starts, start_cpu;
    for (int i = 0; i < 15; ++i) {
        const Child c = run({program, "--save-dir", save.string(), "--frames", "1"});
        starts.push_back(c.wall_ms);
        start_cpu.push_back(c.cpu_ms);
    }
    // Idling: 10 s, all but the first half second in the menu; the start-up's own CPU time
    // (driver set-up, shader compiles) is taken off, so what remains is the idle loop's.
    const Child idle = run({program, "--save-dir", save.string(), "--frames", "600"});
    const double idle_share =
        (idle.cpu_ms - percentile(start_cpu, 0.5)) / (idle.wall_ms - percentile(starts, 0.5));

    // A phone's window through a run and its result room (the run ends by its timer).
    const Child phone = run({program, "--save-dir", save.string(), "--window", "1080x2400",
                             "--room", "Play", "--frames", "400"});
    const Child big = run({program, "--save-dir", save.string(), "--window", "1440x3200", "--room",
                           "Play", "--frames", "400"});

    // The same with SDL's software renderer forced, straight to the window, no GL driver.
    setenv("SDL_RENDER_DRIVER", "software", 1);
    setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
    const Child plain = run({program, "--save-dir", save.string(), "--frames", "600"});

    std::printf("start to first frame and exit: median %.0f ms (goal under 150 ms)\n",
                percentile(starts, 0.5));
    std::printf(
        "idle: %.1f%% of one core in the menu (%.1f%% including start-up) (goal well under 10%%)\n",
        100 * idle_share, 100 * idle.cpu_ms / idle.wall_ms);
    std::printf(
        "peak memory: %.1f MB with the renderer the program picks on this machine (goal under 50 "
        "MB)\n",
        idle.max_rss_mb);
    std::printf(
        "peak memory: %.1f MB with SDL's software renderer forced (idle %.1f%% incl. start-up)\n",
        plain.max_rss_mb, 100 * plain.cpu_ms / plain.wall_ms);
    std::printf(
        "peak memory through Play and its result room: %.1f MB at 1080x2400 (goal 35 MB), "
        "%.1f MB at 1440x3200 (goal 50 MB)\n",
        phone.max_rss_mb, big.max_rss_mb);
    if (SDL_getenv("DISPLAY") && !in_window)
        std::printf("peak memory in a real window: not measured (install xdotool, which clicks "
                    "Classic's Play in the menu, or the click started no run)\n");
    if (in_window)
        std::printf(
            "peak memory in a real 1080x2400 window, the menu, Play and its result room: %.1f MB "
            "(goal under 35 MB); an SDL program that opens the same window and presents once: "
            "%.1f MB\n",
            window_game.max_rss_mb, window_floor.max_rss_mb);
    std::filesystem::remove_all(save);
    return 0;
}
