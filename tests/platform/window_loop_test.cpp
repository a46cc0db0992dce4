// The desktop's window loop with its record writes deferred until after the picture, driven
// in this process on SDL's offscreen driver: a new best stands in a result room with its
// writes still queued, then the game is left each way a player or the system may leave it,
// and the best is on disk afterwards.
#include "platform/sdl/window_loop.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "engine/record_files.h"
#include "game/globals.h"
#include "menus/game.h"
#include "menus/overlays.h"
#include "menus/screens.h"

namespace {

namespace fs = std::filesystem;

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

TEST_F(WindowLoopTest, ABestWaitingToBeWrittenReachesTheDiskWhicheverWayTheGameIsLeft) {
    const auto push = [](SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); };
    const WayOut ways[] = {
        {"the window's close", [&] { push({.type = SDL_QUIT}); }},
        {"the window's close request",
         [&] {
             SDL_Event e{.type = SDL_WINDOWEVENT};
             e.window.event = SDL_WINDOWEVENT_CLOSE;
             e.window.windowID = SDL_GetWindowID(window);
             push(e);
         }},
        {"SIGTERM", [] { std::raise(SIGTERM); }},
        {"SIGINT", [] { std::raise(SIGINT); }},
        {"SIGHUP", [] { std::raise(SIGHUP); }},
        // Back leaves the result room for the menu; the loop writes after the picture.
        {"Back",
         [&] {
             SDL_Event e{.type = SDL_KEYDOWN};
             e.key.keysym.sym = SDLK_ESCAPE;
             push(e);
         },
         30},
    };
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
        loop.run(host.world().frame_count() + 20);  // the room shows
        // A click on Share: under the card of bests, at a result room's top right.
        const bool card = std::string(room) == "Share";
        const auto [x, y] = card ? host.to_output(270, 830) : host.to_output(479, 44);
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{.type = type};
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<Sint32>(x);
            e.button.y = static_cast<Sint32>(y);
            ASSERT_EQ(SDL_PushEvent(&e), 1);
        }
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

}  // namespace
