// Watch shows the run as it was played: a run of every mode drawn frame by frame with the
// software renderer, then its Watch drawn the same way, and the run's area (all but the strip
// at the top where Watch's badge stands) compared pixel for pixel, frame against frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "menus/game.h"
#include "menus/mode_table.h"
#include "menus/replays.h"
#include "platform/sdl/renderer.h"
#include "tests/right_button.h"

namespace {

// Watch's badge stands in this strip at the top; the run's own picture is everything below.
constexpr int badge_strip = 80;

// The rendered surface below the strip, as one number: equal pictures give equal numbers, and
// any pixel that differs changes it (FNV-1a over every byte).
std::uint64_t fingerprint(platform::Renderer& renderer) {
    SDL_Surface* shot = renderer.capture();
    EXPECT_NE(shot, nullptr);
    if (!shot) return 0;
    std::uint64_t hash = 1469598103934665603ull;
    for (int y = badge_strip; y < shot->h; ++y) {
        const auto* row = static_cast<const unsigned char*>(shot->pixels) + y * shot->pitch;
        for (int x = 0; x < shot->w * shot->format->BytesPerPixel; ++x) {
            hash ^= row[x];
            hash *= 1099511628211ull;
        }
    }
    SDL_FreeSurface(shot);
    return hash;
}

class WatchPixels : public ::testing::TestWithParam<std::size_t> {
  protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        ASSERT_EQ(TTF_Init(), 0);
        window = SDL_CreateWindow("watch", 0, 0, 540, 1200, SDL_WINDOW_HIDDEN);
        sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        ASSERT_NE(sdl, nullptr);
        folder = std::filesystem::temp_directory_path() /
                 ("watch-pixels-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        if (sdl) SDL_DestroyRenderer(sdl);
        if (window) SDL_DestroyWindow(window);
        TTF_Quit();
        SDL_Quit();
        std::filesystem::remove_all(folder);
    }
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::filesystem::path folder;
};

TEST_P(WatchPixels, WatchDrawsTheRunsFramesPixelForPixel) {
    const menus::ModeRow& mode = menus::mode_table()[GetParam()];
    const std::string_view run = mode.runs[0];
    SCOPED_TRACE(std::string(mode.name));
    host::Host h(menus::game(), {folder.string(), 3, nullptr, nullptr, 540, 1200});
    ASSERT_TRUE(h.start({.launch = {.calls = engine::Launch::Calls::off}}));
    platform::Renderer renderer(sdl, {COLOUR_REFLEX_FONT_DIR "/DejaVuSans.ttf",
                                      COLOUR_REFLEX_FONT_DIR "/DejaVuSans-Bold.ttf"});
    ASSERT_EQ(renderer.error(), "");
    const auto frame = [&] {
        h.advance(1.0 / h.world().room_speed());
        renderer.draw(h);
        return fingerprint(renderer);
    };

    // The run: right taps 15 frames apart, then a wrong one; Zen's bar is filled, since only a
    // finished Zen run is kept to watch.
    ASSERT_TRUE(h.world().enter_room_now(run));
    std::vector<std::uint64_t> played;
    const auto in_run = [&] { return h.world().room().name == run; };
    const auto play_frames = [&](int n) {
        for (int f = 0; f < n && in_run(); ++f) {
            const std::uint64_t picture = frame();
            if (in_run()) played.push_back(picture);
        }
    };
    play_frames(20);
    const int right_taps = mode.better == menus::Better::lower ? 60 : 6;
    for (int tap = 0; tap < right_taps && in_run(); ++tap) {
        ASSERT_TRUE(testing_support::tap_right_button_of(h, mode));
        play_frames(15);
    }
    if (in_run()) {
        ASSERT_TRUE(testing_support::tap_wrong_button_of(h, mode));
        play_frames(5);
    }
    ASSERT_FALSE(in_run());
    ASSERT_GT(played.size(), 60u);
    for (int f = 0; f < 5; ++f) frame();
    ASSERT_NE(h.world().first(menus::watch_new_best), nullptr) << "the run was not kept";

    // Its Watch, frame after frame until the run's own frames are over.
    testing_support::tap_instance_with(h, &art::button_watch);
    std::vector<std::uint64_t> watched;
    for (int f = 0; f < 3000 && watched.size() < played.size(); ++f) {
        const std::uint64_t picture = frame();
        if (h.world().room().name != game::rooms::Replay) break;
        watched.push_back(picture);
    }
    ASSERT_GE(watched.size(), played.size() / 2) << "Watch ended early";

    // Watch's first picture is one of the run's first few; from there on frame for frame.
    std::size_t offset = 0;
    while (offset < 3 && played[offset] != watched[0]) ++offset;
    ASSERT_LT(offset, 3u) << "Watch's first picture is none of the run's first pictures";
    std::size_t alike = 0, compared = 0;
    for (std::size_t i = 0; i + offset < played.size() && i < watched.size(); ++i, ++compared)
        if (played[i + offset] == watched[i]) ++alike;
    EXPECT_EQ(alike, compared) << "frames of Watch that differ from the run's";
}

std::string mode_name(const ::testing::TestParamInfo<std::size_t>& info) {
    std::string name;
    for (char c : menus::mode_table()[info.param].name)
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(EveryMode, WatchPixels,
                         ::testing::Range(std::size_t{0}, menus::mode_table().size()), mode_name);

}  // namespace
