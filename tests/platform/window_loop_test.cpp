// The desktop's window loop with its record writes deferred until after the picture, driven
// in this process on SDL's offscreen driver: a new best stands in a result room with its
// writes still queued, then the game is left each way a player or the system may leave it,
// and the best is on disk afterwards.
#include "platform/sdl/window_loop.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/overlay.h"
#include "engine/file_calls.h"
#include "engine/record_files.h"
#include "game/globals.h"
#include "history/history.h"
#include "menus/game.h"
#include "menus/leaderboard.h"
#include "menus/overlays.h"
#include "menus/replays.h"
#include "menus/screens.h"

namespace {

namespace fs = std::filesystem;

// A click of the left button at a point of the window, queued for the loop.
void push_click(std::pair<double, double> at) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{.type = type};
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = static_cast<Sint32>(at.first);
        e.button.y = static_cast<Sint32>(at.second);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
}

struct WayOut {
    const char* name;
    std::function<void()> take;  // after the loop has taken the signals over
    long frames = -1;            // the loop's own limit, for a way out that does not close
};

// A hidden 270 x 600 window on SDL's offscreen driver with its software renderer.
class WindowLoopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0);
        ASSERT_EQ(TTF_Init(), 0);
        window = SDL_CreateWindow("test", 0, 0, 270, 600, SDL_WINDOW_HIDDEN);
        sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(sdl, nullptr);
    }
    void TearDown() override {
        if (sdl) SDL_DestroyRenderer(sdl);
        if (window) SDL_DestroyWindow(window);
        TTF_Quit();
        SDL_Quit();
    }
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    const platform::FontFiles fonts{COLOUR_REFLEX_FONT_DIR "/DejaVuSans.ttf",
                                    COLOUR_REFLEX_FONT_DIR "/DejaVuSans-Bold.ttf"};
};

// Every way a player or the system closes the game.
std::vector<WayOut> closing_ways(SDL_Window* window) {
    const auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };
    return {
        {"the window's close", [=] { push({.type = SDL_QUIT}); }},
        {"the window's close request",
         [=] {
             SDL_Event e{.type = SDL_WINDOWEVENT};
             e.window.event = SDL_WINDOWEVENT_CLOSE;
             e.window.windowID = SDL_GetWindowID(window);
             push(e);
         }},
        {"SIGTERM", [] { std::raise(SIGTERM); }},
        {"SIGINT", [] { std::raise(SIGINT); }},
        {"SIGHUP", [] { std::raise(SIGHUP); }},
    };
}

TEST_F(WindowLoopTest, ABestWaitingToBeWrittenReachesTheDiskWhicheverWayTheGameIsLeft) {
    std::vector<WayOut> ways = closing_ways(window);
    // Back leaves the result room for the menu; the loop writes after the picture.
    ways.push_back({"Back",
                    [] {
                        SDL_Event e{.type = SDL_KEYDOWN};
                        e.key.keysym.sym = SDLK_ESCAPE;
                        ASSERT_EQ(SDL_PushEvent(&e), 1);
                    },
                    30});
    for (const WayOut& way : ways) {
        const fs::path folder =
            fs::temp_directory_path() / ("window-loop-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder);
        std::ofstream(folder / "inifile3.ini") << "[Number3]\nNumber one3=5\n";
        {
            platform::Renderer renderer(sdl, fonts);
            ASSERT_TRUE(renderer.error().empty()) << renderer.error();
            host::Host host(menus::game(), {folder, 1, nullptr, nullptr, 270, 600});
            ASSERT_TRUE(host.start({.launch = {.calls = engine::Launch::Calls::off,
                                               .defer_record_writes = true}}));
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            game::globals(host.world()).score = 42;
            ASSERT_TRUE(host.world().enter_room_now("EndMenu"));  // the best keeper takes 42
            const auto on_disk = [&] {
                return engine::RecordFiles(folder).read("inifile3.ini", "Number3", "Number one3", 0);
            };
            ASSERT_EQ(on_disk(), 5) << way.name << ": the write is not waiting";
            platform::WindowLoop loop(window, sdl, renderer, host);
            way.take();
            // A way that closes ends the loop at once; the frame limit (five seconds) only
            // stops a loop that missed it, and says so.
            const long limit = host.world().frame_count() + (way.frames < 0 ? 300 : way.frames);
            EXPECT_EQ(loop.run(limit), 0) << way.name;
            if (way.frames < 0) {
                EXPECT_LT(host.world().frame_count(), limit) << way.name << " did not close the game";
            }
            EXPECT_EQ(on_disk(), 42) << way.name << ": the best was lost";
            if (way.frames >= 0) {
                EXPECT_EQ(host.world().room().name, "Menu") << way.name;
            }
        }
        fs::remove_all(folder);
    }
}

// A run still open when the game closes is in the history as one that was left, whichever
// way the game is closed.
TEST_F(WindowLoopTest, ARunOpenWhenTheGameClosesIsInTheHistoryAsLeft) {
    for (const WayOut& way : closing_ways(window)) {
        const fs::path folder =
            fs::temp_directory_path() / ("window-loop-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder);
        {
            platform::Renderer renderer(sdl, fonts);
            host::Host host(menus::game(), {folder, 1, nullptr, nullptr, 270, 600});
            ASSERT_TRUE(host.start({.launch = {.calls = engine::Launch::Calls::off,
                                               .defer_record_writes = true}}));
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
            ASSERT_TRUE(host.world().enter_room_now("Play"));
            for (int i = 0; i < 20; ++i) host.world().frame({});
            platform::WindowLoop loop(window, sdl, renderer, host);
            way.take();
            EXPECT_EQ(loop.run(host.world().frame_count() + 300), 0) << way.name;
        }
        const auto stored = history::History::parse(
            engine::RecordFiles(folder).read_document("history.ini").value_or(""));
        ASSERT_EQ(stored.runs().size(), 1u) << way.name;
        EXPECT_EQ(stored.runs()[0].mode, "Classic") << way.name;
        EXPECT_EQ(stored.runs()[0].end, history::End::left) << way.name;
        EXPECT_GE(stored.runs()[0].frames, 20) << way.name;
        fs::remove_all(folder);
    }
}

// Share on the card of bests saves the card as a picture in the pictures folder and says
// where; on a result room it copies the run's line and says so.
TEST_F(WindowLoopTest, ShareSavesTheCardAsAPictureAndSaysWhatItDid) {
    const fs::path folder =
        fs::temp_directory_path() / ("window-share-" + std::to_string(std::random_device{}()));
    const fs::path pictures = folder / "pictures";
    fs::create_directories(folder);
    setenv("XDG_PICTURES_DIR", pictures.c_str(), 1);
    for (const char* room : {"Share", "EndMenu"}) {
        platform::Renderer renderer(sdl, fonts);
        host::Host host(menus::game(), {folder, 1, nullptr, nullptr, 270, 600});
        menus::Overlays overlays(host.driver(), {});
        ASSERT_TRUE(host.start({.launch = {.calls = engine::Launch::Calls::off}, .overlay = &overlays}));
        ASSERT_TRUE(host.world().enter_room_now(room));
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        platform::WindowLoop loop(window, sdl, renderer, host);
        loop.run(host.world().frame_count() + 45);  // the room shows, and Share has come
        // A click on Share: under the card of bests, at a result room's top right.
        const bool card = std::string(room) == "Share";
        push_click(card ? host.to_output(270, 830) : host.to_output(479, 44));
        loop.run(host.world().frame_count() + 5);
        if (std::string(room) == "Share") {
            EXPECT_TRUE(fs::exists(pictures / "colour-reflex-bests.png"));
            EXPECT_EQ(overlays.telling(), "Your card is saved as a picture:");
            // The card alone, at the window's scale (half the room's here): not the room
            // with its title, "Your card is ready", Share and its ways back.
            SDL_Surface* saved = IMG_Load((pictures / "colour-reflex-bests.png").c_str());
            ASSERT_NE(saved, nullptr);
            EXPECT_EQ(saved->w, std::lround((menus::card_area.right - menus::card_area.left) / 2));
            EXPECT_EQ(saved->h, std::lround((menus::card_area.bottom - menus::card_area.top) / 2));
            SDL_FreeSurface(saved);
        } else {
            EXPECT_EQ(overlays.telling(), "Copied to the clipboard.");
        }
    }
    unsetenv("XDG_PICTURES_DIR");
    fs::remove_all(folder);
}

// The settings' text rows in a window: a click on Change opens SDL's text input; what is
// typed, Backspace and Enter make the address kept; Escape cancels the nickname without
// taking the player out of Settings (the keys go to the field, not to the game).
TEST_F(WindowLoopTest, TheSettingsTakeTheServerAndNicknameFromTheKeyboard) {
    const fs::path folder =
        fs::temp_directory_path() / ("window-text-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    platform::Renderer renderer(sdl, fonts);
    platform::SdlTextEntry text;
    host::Host host(menus::game(), {.save_folder = folder, .seed = 1, .output_width = 270,
                                    .output_height = 600, .text_entry = &text});
    ASSERT_TRUE(host.start({.launch = {.calls = engine::Launch::Calls::off}}));
    ASSERT_TRUE(host.world().enter_room_now("room36"));
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    platform::WindowLoop loop(window, sdl, renderer, host, &text);
    loop.run(host.world().frame_count() + 5);
    const auto click = [&](const engine::ObjectType& row) {
        const engine::Instance* it = host.world().first(row);
        ASSERT_NE(it, nullptr);
        push_click(host.to_output(it->x, it->y));
        loop.run(host.world().frame_count() + 3);
    };
    const auto type = [&](const char* typed) {
        SDL_Event e{.type = SDL_TEXTINPUT};
        std::snprintf(e.text.text, sizeof e.text.text, "%s", typed);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    };
    const auto key = [&](SDL_Keycode sym) {
        SDL_Event e{.type = SDL_KEYDOWN};
        e.key.keysym.sym = sym;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    };
    const auto kept = [&] {
        host.world().flush_records();
        std::ifstream in(folder / menus::LeaderboardFile::name);
        return menus::LeaderboardFile::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    };
    click(menus::leaderboard_address);
    EXPECT_TRUE(text.asking());
    type("http://x.exampl");
    type("x");
    key(SDLK_BACKSPACE);
    type("e/");
    loop.run(host.world().frame_count() + 2);
    EXPECT_EQ(text.typed(), "http://x.example/");
    key(SDLK_RETURN);
    loop.run(host.world().frame_count() + 2);
    EXPECT_FALSE(text.asking());
    EXPECT_EQ(kept().address, "http://x.example");

    click(menus::leaderboard_nickname);
    type("Ann");
    key(SDLK_ESCAPE);
    loop.run(host.world().frame_count() + 30);
    EXPECT_FALSE(text.asking());
    EXPECT_EQ(host.world().room().name, "room36") << "Escape closed the field, not the room";
    EXPECT_EQ(kept().nickname, "");
    fs::remove_all(folder);
}

// A best standing in a result room with its write queued, as in the test above.
struct BestWaiting {
    fs::path folder =
        fs::temp_directory_path() / ("window-loop-" + std::to_string(std::random_device{}()));
    BestWaiting() {
        fs::create_directories(folder);
        std::ofstream(folder / "inifile3.ini") << "[Number3]\nNumber one3=5\n";
    }
    ~BestWaiting() { fs::remove_all(folder); }
    double on_disk() const {
        return engine::RecordFiles(folder).read("inifile3.ini", "Number3", "Number one3", 0);
    }
    bool start(host::Host& host, engine::Overlay* overlay = nullptr) {
        if (!host.start({.launch = {.calls = engine::Launch::Calls::off,
                                    .defer_record_writes = true},
                         .overlay = overlay}))
            return false;
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        game::globals(host.world()).score = 42;
        return host.world().enter_room_now("EndMenu") && on_disk() == 5;
    }
};

// A window hidden or minimised waits for events a frame at a time, so a signal that comes
// while it waits still closes the game, with the best on disk. The signal comes from a
// timer while the loop waits; a second timer, much later, shows the window again, so a loop
// that missed the signal ends (and the test says so) instead of waiting for ever.
TEST_F(WindowLoopTest, AHiddenWindowStillClosesOnASignalWithItsBestOnDisk) {
    static std::atomic<int> signal_to_raise{0};
    static std::atomic<bool> shown_again{false};
    static Uint32 window_id = 0;
    window_id = SDL_GetWindowID(window);
    for (const Uint8 how : {Uint8{SDL_WINDOWEVENT_MINIMIZED}, Uint8{SDL_WINDOWEVENT_HIDDEN}})
        for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
            SCOPED_TRACE(std::string(how == SDL_WINDOWEVENT_HIDDEN ? "hidden" : "minimised") +
                         ", signal " + std::to_string(sig));
            BestWaiting best;
            platform::Renderer renderer(sdl, fonts);
            ASSERT_TRUE(renderer.error().empty()) << renderer.error();
            host::Host host(menus::game(), {best.folder.string(), 1, nullptr, nullptr, 270, 600});
            ASSERT_TRUE(best.start(host));
            platform::WindowLoop loop(window, sdl, renderer, host);
            SDL_Event e{.type = SDL_WINDOWEVENT};
            e.window.event = how;
            e.window.windowID = window_id;
            ASSERT_EQ(SDL_PushEvent(&e), 1);
            signal_to_raise = sig;
            shown_again = false;
            const SDL_TimerID raise_it = SDL_AddTimer(
                200, [](Uint32, void*) -> Uint32 {
                    // SDL's timer thread blocks signals: the process is sent it, as by kill.
                    kill(getpid(), signal_to_raise.load());
                    return 0;
                },
                nullptr);
            const SDL_TimerID show_it = SDL_AddTimer(
                5000, [](Uint32, void*) -> Uint32 {
                    shown_again = true;
                    SDL_Event shown{.type = SDL_WINDOWEVENT};
                    shown.window.event = SDL_WINDOWEVENT_SHOWN;
                    shown.window.windowID = window_id;
                    SDL_PushEvent(&shown);
                    return 0;
                },
                nullptr);
            const std::int64_t before = host.world().frame_count();
            EXPECT_EQ(loop.run(before + 100000), 0);
            SDL_RemoveTimer(raise_it);
            SDL_RemoveTimer(show_it);
            EXPECT_FALSE(shown_again) << "the signal did not close the hidden window";
            EXPECT_LT(host.world().frame_count(), before + 100) << "frames ran while hidden";
            EXPECT_EQ(best.on_disk(), 42) << "the best was lost";
        }
}

// While the loop runs, a new best reaches the disk within a few frames of its picture (the
// writes follow the present each turn), not only when the game is left. An overlay of the
// test's own looks at the disk at every turn of the loop.
class DiskWatch final : public engine::Overlay {
  public:
    DiskWatch(const BestWaiting& best, host::Host& host) : best_(best), host_(host) {}
    std::optional<std::int64_t> written_at;  // the frame count at the turn it was first seen
    bool pointer(engine::PointerKind, double, double) override { return false; }
    bool back() override { return false; }
    void attention_lost() override {}
    void tick(double) override {}
    bool holds_frames() const override { return false; }
    void draw(engine::Canvas&) const override {}
    std::optional<engine::Colour> ground() const override { return std::nullopt; }
    std::string take_share() override {  // asked once a turn, after the turn's events
        if (!written_at && best_.on_disk() == 42) written_at = host_.world().frame_count();
        return {};
    }

  private:
    const BestWaiting& best_;
    host::Host& host_;
};

TEST_F(WindowLoopTest, ANewBestIsOnDiskWithinAFewFramesOfItsPictureWhileTheLoopRuns) {
    BestWaiting best;
    platform::Renderer renderer(sdl, fonts);
    ASSERT_TRUE(renderer.error().empty()) << renderer.error();
    host::Host host(menus::game(), {best.folder.string(), 1, nullptr, nullptr, 270, 600});
    DiskWatch watch(best, host);
    ASSERT_TRUE(best.start(host, &watch));
    const std::int64_t entered = host.world().frame_count();
    platform::WindowLoop loop(window, sdl, renderer, host);
    EXPECT_EQ(loop.run(entered + 30), 0);
    ASSERT_TRUE(watch.written_at) << "on disk only once the game was left";
    EXPECT_LE(*watch.written_at, entered + 5);
    EXPECT_EQ(host.world().room().name, "EndMenu") << "the game was not left";
}

// Each mouse button reaches the game as its own (left primary, right secondary, middle
// middle; a mouse's side buttons none), and a held key's repeats are not presses: Escape held
// on a result room leaves it once, not the room after it too.
TEST_F(WindowLoopTest, EachMouseButtonReachesTheGameAsItsOwnAndAHeldKeyActsOnce) {
    BestWaiting best;
    platform::Renderer renderer(sdl, fonts);
    ASSERT_TRUE(renderer.error().empty()) << renderer.error();
    host::Host host(menus::game(), {best.folder.string(), 1, nullptr, nullptr, 270, 600});
    ASSERT_TRUE(best.start(host));
    platform::WindowLoop loop(window, sdl, renderer, host);
    const auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };
    host.world().start_recording();
    for (const Uint8 button : {Uint8{SDL_BUTTON_LEFT}, Uint8{SDL_BUTTON_RIGHT}, Uint8{SDL_BUTTON_MIDDLE},
                               Uint8{SDL_BUTTON_X1}})
        for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{.type = type};
            e.button.button = button;
            e.button.x = 5;  // the room's corner, where no button stands
            e.button.y = 5;
            push(e);
        }
    loop.run(host.world().frame_count() + 3);
    const std::optional<engine::Recording> recording = host.world().stop_recording();
    ASSERT_TRUE(recording);
    std::vector<std::pair<engine::PointerEvent::Kind, engine::Button>> reached;
    for (const engine::RecordedInput& in : recording->input)
        if (!in.back && in.pointer.kind != engine::PointerEvent::Kind::move)
            reached.emplace_back(in.pointer.kind, in.pointer.button);
    using K = engine::PointerEvent::Kind;
    using B = engine::Button;
    const std::vector<std::pair<K, B>> expected{
        {K::press, B::primary},   {K::release, B::primary}, {K::press, B::secondary},
        {K::release, B::secondary}, {K::press, B::middle},  {K::release, B::middle}};
    EXPECT_EQ(reached, expected);

    ASSERT_EQ(host.world().room().name, "EndMenu");
    SDL_Event held{.type = SDL_KEYDOWN};
    held.key.keysym.sym = SDLK_ESCAPE;
    held.key.repeat = 1;
    push(held);
    loop.run(host.world().frame_count() + 30);
    EXPECT_EQ(host.world().room().name, "EndMenu") << "a key's repeat acted";
    held.key.repeat = 0;
    push(held);
    loop.run(host.world().frame_count() + 30);
    EXPECT_EQ(host.world().room().name, "Menu") << "the key's press";
}

}  // namespace

namespace {

// A disk that is full while `full` holds: no temporary file can be made.
class FullDisk final : public engine::SystemFileCalls {
  public:
    bool full = true;
    int make_temporary(char* path_template) override {
        if (full) {
            errno = ENOSPC;
            return -1;
        }
        return SystemFileCalls::make_temporary(path_template);
    }
};

// What the window tells the player, every word of it.
class Told final : public engine::Overlay {
  public:
    std::vector<std::string> words;
    void tell(std::string text) override { words.push_back(std::move(text)); }
    bool pointer(engine::PointerKind, double, double) override { return false; }
    bool back() override { return false; }
    void attention_lost() override {}
    void tick(double) override {}
    bool holds_frames() const override { return false; }
    void draw(engine::Canvas&) const override {}
    std::optional<engine::Colour> ground() const override { return std::nullopt; }
    std::string take_share() override { return {}; }
};

// A best that cannot be written (the disk full) is said in the window once, however often
// its write fails again; at quit the player is asked, and may free some space and try again
// (the best is then on disk) or close without it (the old best stays, and the game closes).
TEST_F(WindowLoopTest, ABestTheFullDiskCannotTakeIsSaidOnceAndAskedAboutAtQuit) {
    for (const bool try_again : {true, false}) {
        SCOPED_TRACE(try_again ? "space freed, tried again" : "closed without it");
        BestWaiting best;
        FullDisk disk;
        platform::Renderer renderer(sdl, fonts);
        host::Host::Config config{best.folder.string(), 1, nullptr, nullptr, 270, 600};
        config.file_calls = &disk;
        host::Host host(menus::game(), config);
        Told told;
        ASSERT_TRUE(best.start(host, &told));
        platform::WindowLoop loop(window, sdl, renderer, host);
        std::vector<std::string> asked;
        loop.set_ask([&](std::string_view words) {
            asked.emplace_back(words);
            disk.full = !try_again;
            return try_again && asked.size() == 1;
        });
        EXPECT_EQ(loop.run(host.world().frame_count() + 120), 0);
        EXPECT_EQ(told.words, std::vector<std::string>{std::string(platform::WindowLoop::unsaved_words)});
        EXPECT_EQ(asked, std::vector<std::string>{std::string(platform::WindowLoop::unsaved_at_quit)});
        EXPECT_EQ(best.on_disk(), try_again ? 42 : 5);
    }
}

// With every write on disk, nothing is said and nothing asked.
TEST_F(WindowLoopTest, NothingIsSaidOrAskedWhenEveryWriteIsOnDisk) {
    BestWaiting best;
    platform::Renderer renderer(sdl, fonts);
    host::Host host(menus::game(), {best.folder.string(), 1, nullptr, nullptr, 270, 600});
    Told told;
    ASSERT_TRUE(best.start(host, &told));
    platform::WindowLoop loop(window, sdl, renderer, host);
    int asked = 0;
    loop.set_ask([&](std::string_view) { return ++asked, false; });
    EXPECT_EQ(loop.run(host.world().frame_count() + 10), 0);
    EXPECT_TRUE(told.words.empty());
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(best.on_disk(), 42);
}

}  // namespace

namespace {

// Two windows of the game on one save folder, each with its own loop, writing after each
// picture as the player's game does: the window whose run began before the other's better
// best neither takes that best nor keeps its own run, and offers no Watch of it.
TEST_F(WindowLoopTest, TwoWindowsOnOneSaveFolderKeepTheBetterBestAndItsRun) {
    SDL_Window* second_window = SDL_CreateWindow("second", 0, 0, 270, 600, SDL_WINDOW_HIDDEN);
    SDL_Renderer* second_sdl = SDL_CreateRenderer(second_window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(second_sdl, nullptr);
    const fs::path folder =
        fs::temp_directory_path() / ("two-windows-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder);
    {
        platform::Renderer first_renderer(sdl, fonts), second_renderer(second_sdl, fonts);
        host::Host first(menus::game(), {folder.string(), 3, nullptr, nullptr, 270, 600});
        host::Host second(menus::game(), {folder.string(), 5, nullptr, nullptr, 270, 600});
        for (host::Host* h : {&first, &second})
            ASSERT_TRUE(h->start({.launch = {.calls = engine::Launch::Calls::off,
                                             .defer_record_writes = true}}));
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        platform::WindowLoop first_loop(window, sdl, first_renderer, first);
        platform::WindowLoop second_loop(second_window, second_sdl, second_renderer, second);
        // A loop runs until its window closes: each runs once, its last turns and its close.
        const auto to_the_close = [](platform::WindowLoop& loop, host::Host& h) {
            EXPECT_EQ(loop.run(h.world().frame_count() + 5), 0);
        };
        // The first window's run begins, against no best; the second's takes 10.
        ASSERT_TRUE(first.world().enter_room_now("Play"));
        first.advance(0.1);
        ASSERT_TRUE(second.world().enter_room_now("Play"));
        second.advance(0.1);
        game::globals(second.world()).score = 10;
        ASSERT_TRUE(second.world().enter_room_now("EndMenu"));
        to_the_close(second_loop, second);
        ASSERT_TRUE(game::globals(second.world()).last_run_took_best);
        std::ifstream kept_in(folder / "replay-classic.ini");
        const std::string ten{std::istreambuf_iterator<char>(kept_in), {}};
        ASSERT_EQ(menus::kept_run_value(ten), 10);
        // The first window's run ends with 3.
        game::globals(first.world()).score = 3;
        ASSERT_TRUE(first.world().enter_room_now("EndMenu"));
        EXPECT_FALSE(game::globals(first.world()).last_run_took_best);
        EXPECT_EQ(first.world().first(menus::watch_new_best), nullptr);
        to_the_close(first_loop, first);
        EXPECT_EQ(engine::RecordFiles(folder).read("inifile3.ini", "Number3", "Number one3", 0), 10);
        std::ifstream after(folder / "replay-classic.ini");
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), ten);
    }
    SDL_DestroyRenderer(second_sdl);
    SDL_DestroyWindow(second_window);
    fs::remove_all(folder);
}

}  // namespace
