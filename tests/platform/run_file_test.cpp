// A run saved as a file in one world plays the same in another: the file Share saves (the
// run's line and its link) opened by a world of another save folder and seed plays the run
// in Watch to the score it ended with, and writes nothing there; the program's --watch plays
// it in the window's picture, and refuses a file that holds no whole run.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/run_link.h"
#include "menus/daily_room.h"
#include "menus/replays.h"
#include "platform/sdl/run_files.h"
#include "tests/right_button.h"
#include "tests/scenario.h"

namespace {

namespace fs = std::filesystem;

struct Folder {
    fs::path path =
        fs::temp_directory_path() / ("run-file-" + std::to_string(std::random_device{}()));
    Folder() { fs::create_directories(path); }
    ~Folder() { fs::remove_all(path); }
};

// A Classic run of `right` right taps where a finger lands, then a wrong one.
void play_classic(Scenario& s, int right) {
    const menus::ModeRow& classic = menus::mode_table()[0];
    s.enter("Play");
    s.frames(3);
    for (int tap = 0; tap <= right; ++tap) {
        const engine::Face* answer = testing_support::button_answering(s.world(), classic);
        // The right button, or at the end a colour button that is not.
        const engine::Face* pressed = answer;
        for (const art::ColourRow& row : art::colour_rows)
            if (tap == right && row.button != answer) pressed = row.button;
        double x = 0, y = 0;
        for (const auto& it : s.world().instances())
            if (!it->removed && it->face == pressed) it->centre(x, y);
        s.press_at(x + 0.3 * tap, y - 0.45);
        s.frames();
        s.release_at(x + 0.3 * tap, y - 0.45);
        s.frames(9);
    }
}

TEST(RunFile, ARunSavedInOneWorldPlaysTheSameInAnother) {
    Folder saved;
    fs::path file;
    std::int64_t length = 0;
    {
        Scenario one({.seed = 5});
        one.launch();
        play_classic(one, 12);
        ASSERT_EQ(one.room(), "EndMenu");
        ASSERT_EQ(one.g().score, 12);
        length = one.g().last_recording->last_frame - one.g().last_recording->start.frame;
        const auto made = platform::save_run(saved.path, menus::result_share_text(one.world()));
        ASSERT_TRUE(made);
        file = *made;
    }
    Folder other;
    engine::World two(menus::game(), {.save_folder = other.path.string(), .seed = 77});
    two.start();
    const std::string from(two.room().name);
    ASSERT_EQ(platform::watch_file(two, file), "");
    double score = -1;
    std::string ended_in;
    for (int frame = 0; frame < 2000 && (frame < 2 || two.room().name == "Replay"); ++frame) {
        two.frame({});
        const auto& replay = game::globals(two).replay;
        if (replay.world && replay.frames_after_end == 0) {
            score = game::globals(*replay.world).score;
            ended_in = replay.world->room().name;
        }
    }
    EXPECT_EQ(score, 12);
    EXPECT_EQ(ended_in, "EndMenu");
    EXPECT_EQ(two.room().name, from);  // and back where it was watched from
    // A watched run is no run of this player's: nothing of it is kept.
    EXPECT_FALSE(fs::exists(other.path / "history.ini"));
    EXPECT_FALSE(fs::exists(other.path / menus::replay_file("Classic")));

    // The program plays it in its window's picture, and says where it ended.
    const fs::path script = saved.path / "script.txt", png = saved.path / "shot.png";
    const auto run_program = [&](const fs::path& watched) {
        const std::string command =
            std::string(COLOUR_REFLEX_BINARY) + " --watch " + watched.string() + " --screenshot " +
            png.string() + " --save-dir " + other.path.string() + " --frames " +
            std::to_string(length + 30) + " " + script.string() + " 2>/dev/null";
        FILE* out = popen(command.c_str(), "r");
        std::string answer;
        char line[1 << 16];
        while (out && fgets(line, sizeof line, out)) answer += line;
        const int status = out ? pclose(out) : -1;
        return std::pair{status, answer};
    };
    std::ofstream(script) << "frames " << length + 30 << "\nprint draws\n";
    const auto [status, answer] = run_program(file);
    EXPECT_EQ(status, 0);
    ASSERT_FALSE(answer.empty());
    EXPECT_NE(answer.find("\"Ended: 12\""), std::string::npos) << answer.substr(0, 400);

    // A file cut short plays nothing, and the program says so.
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const fs::path cut = saved.path / "cut.txt";
    std::ofstream(cut) << text.substr(0, text.size() - 20);
    EXPECT_EQ(platform::watch_file(two, cut), engine::run_link::not_whole);
    EXPECT_NE(run_program(cut).first, 0);
    EXPECT_EQ(platform::watch_file(two, saved.path / "no-such-file.txt"),
              "No run can be read from no-such-file.txt");
}

}  // namespace
