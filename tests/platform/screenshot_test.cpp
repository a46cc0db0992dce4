// The desktop program's offscreen screenshots, read back pixel by pixel: the target's and
// the buttons' paint, the score drawn, the result screen, the render-resolution choice and
// a save folder that cannot be written. Runs without a display.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "art/colours.h"
#include "art/looks.h"
#include "menus/game.h"

namespace {

namespace fs = std::filesystem;

struct Shot {
    SDL_Surface* image = nullptr;
    std::vector<nlohmann::json> answers;  // the script's print answers
    int status = -1;
    ~Shot() {
        if (image) SDL_FreeSurface(image);
    }
    SDL_Color at(int x, int y) const {
        SDL_Color c{0, 0, 0, 0};
        const Uint32 pixel = static_cast<const Uint32*>(image->pixels)[y * (image->pitch / 4) + x];
        SDL_GetRGBA(pixel, image->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
};

class Screenshots : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("shots-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::unique_ptr<Shot> take(const std::string& script, int frames, const fs::path& save_dir) {
        auto shot = std::make_unique<Shot>();
        const fs::path script_file = folder / "script.txt", png = folder / "shot.png";
        std::ofstream(script_file) << script;
        fs::remove(png);
        const std::string command = std::string(COLOUR_REFLEX_BINARY) + " --screenshot " +
                                    png.string() + " --frames " + std::to_string(frames) +
                                    " --save-dir " + save_dir.string() + " " + script_file.string();
        FILE* out = popen(command.c_str(), "r");
        if (!out) return shot;
        char line[1 << 16];
        while (fgets(line, sizeof line, out)) shot->answers.push_back(nlohmann::json::parse(line));
        shot->status = pclose(out);
        shot->image = IMG_Load(png.c_str());
        if (shot->image) {
            SDL_Surface* argb = SDL_ConvertSurfaceFormat(shot->image, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(shot->image);
            shot->image = argb;
        }
        return shot;
    }

    fs::path folder;
};

bool same(SDL_Color c, engine::Colour e, int tolerance = 6) {
    return std::abs(c.r - e.r) <= tolerance && std::abs(c.g - e.g) <= tolerance &&
           std::abs(c.b - e.b) <= tolerance;
}

// Whether any pixel of a box is close to a colour.
bool any_in(const Shot& s, int x0, int y0, int x1, int y1, engine::Colour e, int tolerance) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (same(s.at(x, y), e, tolerance)) return true;
    return false;
}

// The paint of a colour face, by its name, from the colour table.
engine::Colour paint_of(const std::string& face) {
    for (const art::ColourRow& row : art::colour_rows)
        if (row.target->name == face) return row.paint;
    ADD_FAILURE() << face << " is no colour face";
    return {};
}

TEST_F(Screenshots, PlayShowsTheTargetsColourTheButtonsAndTheScore) {
    const auto shot = take("frames 40\ntap @object242\nprint state\n", 1, folder / "save");
    ASSERT_EQ(shot->status, 0);
    ASSERT_NE(shot->image, nullptr);
    ASSERT_EQ(shot->image->w, 540);
    ASSERT_EQ(shot->image->h, 1200);
    ASSERT_EQ(shot->answers.size(), 1u);
    std::string face;
    for (const auto& it : shot->answers[0]["instances"])
        if (it["type"] == "object4") face = it["face"];
    ASSERT_FALSE(face.empty());

    EXPECT_TRUE(same(shot->at(270, 175), paint_of(face)));  // the target, above its symbol
    EXPECT_TRUE(same(shot->at(70, 720), art::paint_green));
    EXPECT_TRUE(same(shot->at(310, 720), art::paint_red));
    EXPECT_TRUE(same(shot->at(70, 960), art::paint_yellow));
    EXPECT_TRUE(same(shot->at(310, 960), art::paint_blue));
    EXPECT_TRUE(same(shot->at(150, 684), engine::Colour{250, 250, 250}, 10));  // green's ring
    EXPECT_TRUE(same(shot->at(150, 720), art::paint_green));                   // and its hole
    // The score 0, in black, where the panel draws a one-digit score.
    EXPECT_TRUE(any_in(*shot, 250, 440, 290, 500, engine::Colour{0, 0, 0}, 40));
    EXPECT_FALSE(any_in(*shot, 20, 440, 200, 500, engine::Colour{0, 0, 0}, 40));
}

TEST_F(Screenshots, EndMenuShowsTheScoreInWhiteOnTheResultRoom) {
    // Let the timer fill: the run ends with the score 0 and no colour recorded (white).
    const auto shot =
        take("frames 40\ntap @object242\nframes 200\nprint state\n", 1, folder / "save");
    ASSERT_EQ(shot->status, 0);
    ASSERT_NE(shot->image, nullptr);
    ASSERT_EQ(shot->answers[0]["room"], "EndMenu");
    EXPECT_TRUE(same(shot->at(20, 20), menus::game().room("EndMenu")->background));
    EXPECT_TRUE(any_in(*shot, 192, 192, 250, 260, engine::Colour{255, 255, 255}, 8));  // the score
    EXPECT_TRUE(any_in(*shot, 192, 384, 250, 450, engine::Colour{255, 255, 255}, 8));  // the best
    EXPECT_TRUE(same(shot->at(60, 535), engine::Colour{250, 250, 250}, 8));            // "Again"
}

TEST_F(Screenshots, RenderSurfaceFollowsTheStoredResolutionChoice) {
    struct Case {
        const char* value;
        int w, h;
    };
    for (const Case& c : {Case{"0", 540, 1200}, Case{"3", 512, 512}, Case{"4", 256, 256},
                          Case{"7", 540, 1200}, Case{"x", 540, 1200}}) {
        fs::create_directories(folder / "res");
        std::ofstream(folder / "res" / "data.ini") << "[ress]\nhi=" << c.value << "\n";
        const auto shot = take("", 5, folder / "res");
        ASSERT_NE(shot->image, nullptr) << c.value;
        EXPECT_EQ(shot->image->w, c.w) << c.value;
        EXPECT_EQ(shot->image->h, c.h) << c.value;
    }
    // In a square surface the room is letterboxed: the sides show the room's own colour.
    std::ofstream(folder / "res" / "data.ini") << "[ress]\nhi=3\n";
    const auto shot = take("frames 80\n", 1, folder / "res");  // the menu and its veil gone
    EXPECT_TRUE(same(shot->at(5, 256), menus::game().room("Menu")->background));
    EXPECT_TRUE(same(shot->at(256, 20), menus::game().room("Menu")->background));
}

TEST_F(Screenshots, ASaveFolderThatCannotBeWrittenLeavesTheGamePlaying) {
    std::ofstream(folder / "blocker") << "not a folder";
    const auto shot = take("frames 40\ntap @object242\ntap @object1\nprint state\n", 1,
                           folder / "blocker" / "save");
    EXPECT_EQ(shot->status, 0);
    ASSERT_NE(shot->image, nullptr);
    ASSERT_EQ(shot->answers.size(), 1u);
    const std::string room = shot->answers[0]["room"];
    EXPECT_TRUE(room == "Play" || room == "EndMenu") << room;
}

}  // namespace

namespace {

// The real program in its window loop (on the offscreen video driver): a room of 100 frames
// a second runs 100 game frames per second of real time, and a room of 60 runs 60. The
// game's clock is the point here, not speed: 300 Relay frames take 3 s, where 60 frames a
// second would take 5 s; a slow machine can only take longer, and the window loop drops no
// frame unless a turn stalls for 40 ms.
double seconds_for(const std::string& room, int frames, const fs::path& save) {
    const std::string command = "SDL_VIDEODRIVER=offscreen " + std::string(COLOUR_REFLEX_BINARY) +
                                " --room " + room + " --frames " + std::to_string(frames) +
                                " --save-dir " + save.string();
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(status, 0) << command;
    return seconds;
}

TEST(WindowLoop, RunsEachRoomAtItsOwnFrameRate) {
    const fs::path save =
        fs::temp_directory_path() / ("rate-" + std::to_string(std::random_device{}()));
    const double relay = seconds_for("Relay", 300, save);  // 100 frames a second
    const double play = seconds_for("Menu", 180, save);    // 60 frames a second
    EXPECT_GT(relay, 2.9);
    EXPECT_LT(relay, 4.5);
    EXPECT_GT(play, 2.9);
    EXPECT_LT(play, 4.5);
    fs::remove_all(save);
}

}  // namespace
