// The headless runner's language, driven as another program would drive it: commands in,
// one line of JSON out per print or error.
#include "tools/sim/runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/recording.h"
#include "engine/record_files.h"
#include "history/history.h"
#include "menus/game.h"

namespace {

using nlohmann::json;

class RunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("runner-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        runner = std::make_unique<sim::Runner>(menus::game(), folder, 5);
    }
    void TearDown() override {
        runner.reset();
        std::filesystem::remove_all(folder);
    }
    json ask(const std::string& line) {
        auto answer = runner->run(line);
        EXPECT_TRUE(answer) << line;
        return answer ? json::parse(*answer) : json();
    }
    void say(const std::string& line) {
        auto answer = runner->run(line);
        EXPECT_FALSE(answer) << line << " answered " << *answer;
    }
    std::string room() { return ask("print state")["room"]; }
    // The colour button that matches the target, by the target's face in the state.
    std::string matching_button() {
        const json state = ask("print state");
        for (const auto& it : state["instances"])
            if (it["type"] == "object4") {
                const std::string face = it["face"];
                if (face == "sprite14") return "object1";
                if (face == "sprite15") return "object2";
                if (face == "sprite16") return "object0";
                if (face == "sprite12") return "object3";
            }
        return "";
    }
    // A Classic run of `right` right taps, then a wrong one: it ends in its result room.
    // `first`: a command of the script's own before the first tap.
    void classic_run(int right, const std::string& first = "") {
        say("room Play");
        say("frames 10");
        if (!first.empty()) say(first);
        for (int i = 0; i < right; ++i) {
            say("tap @" + matching_button());
            say("frames 9");
        }
        say("tap @" + std::string(matching_button() == "object1" ? "object2" : "object1"));
    }
    // Every file of the save folder and what it holds.
    std::map<std::string, std::string> folder_files() const {
        std::map<std::string, std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            out[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
        }
        return out;
    }
    std::optional<double> stored(const char* file, const char* section, const char* key) {
        const double v = engine::RecordFiles(folder).read(file, section, key, NAN);
        return std::isnan(v) ? std::nullopt : std::optional<double>(v);
    }

    std::filesystem::path folder;
    std::unique_ptr<sim::Runner> runner;
};

TEST_F(RunnerTest, PlaysMenuPlayEndMenuPlayAndLeavesTheRecords) {
    EXPECT_EQ(room(), "room40");
    say("frames 40");
    EXPECT_EQ(room(), "Menu");
    say("tap @object242");
    EXPECT_EQ(room(), "Play");
    for (int i = 0; i < 5; ++i) say("tap @" + matching_button());
    json state = ask("print state");
    EXPECT_EQ(state["globals"]["score"], 5);
    const std::string right = matching_button();
    say(std::string("tap @") + (right == "object1" ? "object2" : "object1"));  // wrong
    EXPECT_EQ(room(), "EndMenu");

    const json draws = ask("print draws");
    bool score_drawn = false;
    for (const auto& d : draws)
        if (d["kind"] == "text" && d["text"] == "5" && d["x"] == 192 && d["y"] == 192)
            score_drawn = true;
    EXPECT_TRUE(score_drawn) << draws.dump();

    say("tap @object10");
    EXPECT_EQ(room(), "Play");
    EXPECT_EQ(stored("inifile3.ini", "Number3", "Number one3"), 5);
    EXPECT_EQ(stored("inifile7.ini", "Number7", "Number one7"), 0);  // cleared by the new run
    EXPECT_TRUE(stored("inifile2.ini", "Number2", "Number one2"));
    EXPECT_TRUE(stored("inifile4.ini", "Number4", "Number one4"));

    const json calls = ask("print calls");
    bool interstitial = false;
    for (const auto& call : calls)
        if (call["service"] == "ads" && call["call"] == "show_interstitial") interstitial = true;
    EXPECT_TRUE(interstitial) << calls.dump();
    EXPECT_TRUE(ask("print calls").empty());  // only the calls since the last print
}

TEST_F(RunnerTest, StateListsEveryGlobalAndInstanceField) {
    say("set number4 3");
    const json state = ask("print state");
    EXPECT_EQ(state["frame"], 0);
    EXPECT_EQ(state["globals"]["number4"], 3);
    EXPECT_EQ(state["globals"]["score"], 0);
    EXPECT_TRUE(state["globals"].contains("number7"));
    ASSERT_FALSE(state["instances"].empty());
    const json& loader = state["instances"].back();
    for (const char* field : {"id", "type", "x", "y", "face", "image_index", "image_speed",
                              "xscale", "yscale", "alpha"})
        EXPECT_TRUE(loader.contains(field)) << field;
    EXPECT_EQ(loader["type"], "loader");
    EXPECT_EQ(loader["face"], "sprite38");
}

TEST_F(RunnerTest, BadCommandsAnswerAnErrorAndTheRunnerGoesOn) {
    const char* bad[] = {"jump",
                         "frames many",
                         "frames -1",
                         "press thumb 1 2",
                         "press primary",
                         "press primary @nothing",
                         "tap @object1",
                         "move 1",
                         "room Nowhere",
                         "set nothing 1",
                         "set score x",
                         "print everything",
                         "back now",
                         "frames 1 2",
                         "quit now",
                         "print state please",
                         "room Menu now",
                         "set score 0x10",
                         "set score 1 2",
                         "tap @object44 9",
                         "create",
                         "create nothing 1 2",
                         "destroy",
                         "destroy @loader#0",
                         "destroy #999",
                         "set @loader colour 1",
                         "set @loader face nothing",
                         "set @loader#2 x 1"};
    for (const char* line : bad) {
        const json answer = ask(line);
        EXPECT_TRUE(answer.contains("error")) << line;
    }
    EXPECT_NE(ask("tap @nothing")["error"].get<std::string>().find("unknown type"),
              std::string::npos);
    EXPECT_NE(ask("tap @object1")["error"].get<std::string>().find("no object1"),
              std::string::npos);
    say("# a comment");
    say("   ");
    say("frames");
    EXPECT_EQ(ask("print state")["frame"], 1);
}

// The language prints its own usage from its table of commands, every command there is
// answered as a command (not as an unknown one), and docs/runner.md documents each.
TEST_F(RunnerTest, HelpListsEveryCommandOfTheTableAndTheREADMEDocumentsEach) {
    const json help = ask("help");
    ASSERT_EQ(help["usage"].size(), sim::commands().size());
    // The rows of docs/runner.md's tables that name commands.
    std::ifstream in(COLOUR_REFLEX_SOURCE_DIR "/docs/runner.md");
    std::string rows;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("| `", 0) == 0) rows += line.substr(0, line.find(" | ")) + "\n";
    for (std::size_t i = 0; i < sim::commands().size(); ++i) {
        const sim::Command& command = sim::commands()[i];
        EXPECT_EQ(help["usage"][i], sim::command_usage(command));
        EXPECT_NE(rows.find("`" + std::string(command.name)), std::string::npos)
            << command.name << " is not in docs/runner.md's table";
        // Too many words: the command's own complaint, never "unknown command".
        const auto answer = runner->run(std::string(command.name) + " x y z w v");
        ASSERT_TRUE(answer) << command.name;
        EXPECT_EQ(answer->find("unknown command"), std::string::npos) << *answer;
    }
    EXPECT_EQ(ask("bogus")["error"], "unknown command bogus");
}

TEST_F(RunnerTest, NumbersAreReadOneWayEverywhere) {
    say("set score 5e-324");
    EXPECT_EQ(ask("print state")["globals"]["score"].get<double>(), 5e-324);
    for (const char* bad : {"set score 0x10", "set score inf", "frames 0x2", "move 0x1 2"})
        EXPECT_TRUE(ask(bad).contains("error")) << bad;
    say("frames 2");
    EXPECT_EQ(ask("print state")["frame"], 2);
}

TEST_F(RunnerTest, AnUnknownRoomIsNamedWithTheRoomsThereAre) {
    const std::string error = ask("room Nowhere")["error"];
    for (const char* room : {"Nowhere", "room40", "Menu", "Play", "EndMenu", "LevelPicker"})
        EXPECT_NE(error.find(room), std::string::npos) << error;
}

TEST_F(RunnerTest, PrintRoomsGivesTheRoomOrderWithSizesAndRates) {
    const json rooms = ask("print rooms");
    ASSERT_EQ(rooms.size(), menus::game().rooms.size());
    EXPECT_EQ(rooms[0]["name"], "room40");
    for (const auto& r : rooms) {
        EXPECT_EQ(r["width"], 540);
        EXPECT_EQ(r["height"], 1200);
        // Zen and Relay count hundredths of a second.
        EXPECT_EQ(r["speed"], r["name"] == "Zen" || r["name"] == "Relay" ? 100 : 60) << r["name"];
    }
}

TEST_F(RunnerTest, InstancesAreReachedByTypeByNumberAndByIdAndCanBeMadeAndChanged) {
    say("room Play");
    json state = ask("print state");
    EXPECT_EQ(state["speed"], 60);
    json green;
    for (const auto& it : state["instances"])
        if (it["type"] == "object1") green = it;
    // The box and the face's frame count come with every instance.
    EXPECT_EQ(green["box"], json::array({45, 615, 255, 825}));
    EXPECT_EQ(green["frames"], 1);

    say("create object1 390 1100");  // a second green button, below the others
    say("set @object1#2 face sprite15");
    say("set @object1#2 scale 0.5");
    say("set @object1#2 alpha 0.25");
    state = ask("print state");
    json second;
    int greens = 0;
    for (const auto& it : state["instances"])
        if (it["type"] == "object1" && ++greens == 2) second = it;
    EXPECT_EQ(second["x"], 390);
    EXPECT_EQ(second["face"], "sprite15");
    EXPECT_EQ(second["xscale"], 0.5);
    EXPECT_EQ(second["yscale"], 0.5);
    EXPECT_EQ(second["alpha"], 0.25);

    const std::string id = "#" + std::to_string(second["id"].get<int>());
    say("set " + id + " frame 0.5");
    say("set " + id + " speed 0");
    EXPECT_TRUE(ask("set " + id + " speed fast").contains("error"));
    // A tap at the second one, by number: it answers as a green button.
    const double score = ask("print state")["globals"]["score"];
    say("set @object4 face sprite14");
    say("tap @object1#2");
    EXPECT_EQ(ask("print state")["globals"]["score"], score + 1);

    say("destroy " + id);
    EXPECT_TRUE(ask("tap @object1#2").contains("error"));
    say("destroy @object1");
    EXPECT_TRUE(ask("tap @object1").contains("error"));
}

TEST_F(RunnerTest, CallsAreAllAnsweredAndTheDisplaySizeIsShown) {
    // Far more calls than a player's log keeps: the runner answers every one of them.
    say("room Play");
    runner->run("print calls");
    const std::size_t visits = engine::CallLog::max_kept / 2 + 10;
    for (std::size_t i = 0; i < visits; ++i) say("room EndMenu");
    const json calls = ask("print calls");
    EXPECT_EQ(calls.size(), visits * 2);    // two slot ads a visit
    EXPECT_EQ(calls[0]["service"], "ads");  // and none let go

    sim::Runner fresh(menus::game(), folder, 1);
    const json launch = json::parse(*fresh.run("print calls"));
    ASSERT_FALSE(launch.empty());
    EXPECT_EQ(launch[0]["call"], "interface_size");
    EXPECT_EQ(launch[0]["returned"], json::array({1080, 1920}));
}

TEST(RunnerOnAPlatformsWorld, ALogThatLetCallsGoSaysHowMany) {
    const auto folder = std::filesystem::temp_directory_path() / "runner-log";
    std::filesystem::create_directories(folder);
    engine::World world(menus::game(), engine::WorldConfig{folder, 1, {}});
    world.calls().set_limit(10);
    engine::Driver driver(world);
    sim::Runner runner(driver);
    for (int i = 0; i < 20; ++i) world.enter_room_now("EndMenu");
    const json calls = json::parse(*runner.run("print calls"));
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0]["service"], "log");
    EXPECT_EQ(calls[0]["call"], "dropped");
    const std::size_t dropped = calls[0]["args"][0];
    EXPECT_EQ(dropped + calls.size() - 1, 4 + 40u);  // the launch's four, two for each visit
    std::filesystem::remove_all(folder);
}

TEST_F(RunnerTest, AnswersAreValidJsonWhateverTheBytes) {
    for (const char* line : {"\xff", "set \xff\xfe 1", "tap @\xc3", "room \xe2\x82"}) {
        const auto answer = runner->run(line);
        ASSERT_TRUE(answer) << line;
        EXPECT_NO_THROW(json::parse(*answer)) << *answer;
    }
}

TEST_F(RunnerTest, BackKeyAndRoomCommandsMoveBetweenRooms) {
    say("room EndMenu");
    EXPECT_EQ(room(), "EndMenu");
    say("back");
    EXPECT_EQ(room(), "EndMenu");  // delivered in the next frame
    say("frames");
    EXPECT_EQ(room(), "Menu");
}

TEST_F(RunnerTest, QuitRunsGameEndAndIgnoresTheRest) {
    say("set number3 9");
    say("quit");
    EXPECT_TRUE(runner->finished());
    EXPECT_EQ(stored("inifile3.ini", "Number3", "Number one3"), 9);  // the keeper's game end
    EXPECT_FALSE(runner->run("print state"));
}

// The history and a best run, printed and played again by the runner, as a bug report would.
TEST_F(RunnerTest, PrintsTheHistoryAndPlaysABestRunAgain) {
    say("clock 2026-12-26 10:30:00");
    classic_run(4);
    ASSERT_EQ(room(), "EndMenu");
    const json history = ask("print file history.ini");
    const std::string text = history["text"];
    EXPECT_NE(text.find("[run 1]\nmode = Classic\ndate = 2026-12-26 10:30:00\nvalue = 4\n"),
              std::string::npos)
        << text;
    ASSERT_NE(ask("print file replay-classic.ini")["text"], "");

    say("room Menu");
    say("replay replay-classic.ini");
    EXPECT_EQ(room(), "Play");
    EXPECT_EQ(ask("print state")["globals"]["score"], 0);
    say("frames 200");
    EXPECT_EQ(room(), "EndMenu");
    EXPECT_EQ(ask("print state")["globals"]["score"], 4);
    for (const char* bad : {"replay history.ini", "replay nothing.ini", "replay ../x.ini", "replay"})
        EXPECT_TRUE(ask(bad).contains("error")) << bad;
}

// A run whose state a script changed by hand (a global, an instance's field, one made or
// removed) would not play back as it was shown: its recording ends there, and the run is
// neither kept to watch nor linked; a state set before the run's room is its start.
TEST_F(RunnerTest, ARunChangedByHandIsNotKeptToWatch) {
    for (const char* change : {"set score 3", "set @object4 face sprite14", "create object0 270 600",
                               "destroy @object1"}) {
        SCOPED_TRACE(change);
        TearDown();
        SetUp();
        classic_run(4, change);
        ASSERT_EQ(room(), "EndMenu");
        EXPECT_EQ(ask("print file replay-classic.ini")["text"], "");  // none kept
        EXPECT_TRUE(ask("link").contains("error"));
    }
    TearDown();
    SetUp();
    say("set score 0");  // in the menu, before the run
    classic_run(4);
    EXPECT_NE(ask("print file replay-classic.ini")["text"], "");
    EXPECT_EQ(ask("link").count("link"), 1u);
}

// `print file` shows a record as the game holds it: over a world whose writes wait for the
// frame's flush (a platform's), the value written and waiting, not the disk's older one.
TEST_F(RunnerTest, PrintFileShowsTheValueWaitingNotTheDisks) {
    runner->world().defer_record_writes(true);
    runner->world().records().write("inifile3.ini", "Number3", "Number one3", 9);
    const std::string text = ask("print file inifile3.ini")["text"];
    EXPECT_EQ(engine::RecordFiles::parse_file(text, "Number3", "Number one3", -1), 9);
    std::ifstream disk(folder / "inifile3.ini", std::ios::binary);
    const std::string on_disk{std::istreambuf_iterator<char>(disk), {}};
    EXPECT_NE(engine::RecordFiles::parse_file(on_disk, "Number3", "Number one3", -1), 9)
        << "not written yet";
    runner->world().flush_records();
    EXPECT_EQ(ask("print file inifile3.ini")["text"], text);
}

// A run played again by `replay` writes nothing into the save folder, as Watch: a kept run
// whose score was edited to 1e308 does not become the stored best, and the runner's world
// writes nothing after it either.
TEST_F(RunnerTest, AReplayWritesNothingIntoTheSaveFolder) {
    classic_run(3);
    ASSERT_EQ(room(), "EndMenu");
    say("room Menu");
    say("frames 2");
    // The kept run, its score at the start edited to a best no run makes, and its sum made
    // again: it reads as a whole recording.
    const std::filesystem::path kept = folder / "replay-classic.ini";
    std::string recording = std::string(ask("print file replay-classic.ini")["text"]);
    const std::size_t at = recording.find("\nnumber3 = ") + 1;
    recording.replace(at, recording.find('\n', at) - at, "number3 = 9000000000000000");
    recording = engine::Recording::seal(recording.substr(0, recording.rfind("[end")));
    std::ofstream(kept, std::ios::binary | std::ios::trunc) << recording;
    const auto before = folder_files();
    say("replay replay-classic.ini");
    say("frames 200");
    EXPECT_EQ(room(), "EndMenu");
    say("room Play");
    say("frames 30");
    say("quit");
    EXPECT_EQ(folder_files(), before);
}

// A run still open when the script ends, or at its quit, is in the history as left.
TEST_F(RunnerTest, ARunOpenAtTheEndIsInTheHistoryAsLeft) {
    for (const bool quit : {false, true}) {
        SCOPED_TRACE(quit ? "quit" : "the script's end");
        std::filesystem::remove(folder / "history.ini");
        runner = std::make_unique<sim::Runner>(menus::game(), folder, 5);
        say("room Play");
        say("frames 30");
        if (quit)
            say("quit");
        else
            runner->finish();  // what the program does at the script's end
        const auto stored = history::History::parse(
            engine::RecordFiles(folder).read_document("history.ini").value_or(""));
        ASSERT_EQ(stored.runs().size(), 1u);
        EXPECT_EQ(stored.runs()[0].end, history::End::left);
        EXPECT_EQ(stored.runs()[0].frames, 30);
    }
}

// Two runners on one save folder, taking turns at 20 Classic runs each: 40 runs in the
// history, numbered without a repeat.
TEST_F(RunnerTest, TwoRunnersOnOneSaveFolderKeepEveryRunOfBoth) {
    sim::Runner other(menus::game(), folder, 6);
    for (int i = 0; i < 40; ++i) {
        sim::Runner& r = i % 2 ? other : *runner;
        r.run("room Play");
        r.run("frames 2");
        // A wrong tap, on the button of a colour the target does not show.
        const json state = json::parse(*r.run("print state"));
        std::string face;
        for (const auto& it : state["instances"])
            if (it["type"] == "object4") face = it["face"];
        r.run(face == "sprite14" ? "tap @object2" : "tap @object1");
        ASSERT_EQ(json::parse(*r.run("print state"))["room"], "EndMenu");
    }
    const auto stored = history::History::parse(
        engine::RecordFiles(folder).read_document("history.ini").value_or(""));
    ASSERT_EQ(stored.runs().size(), 40u);
    for (std::size_t i = 0; i < 40; ++i) EXPECT_EQ(stored.runs()[i].number, i + 1);
}

TEST_F(RunnerTest, SameSeedAndScriptReplayTheSameRun) {
    auto play = [&](std::uint64_t seed) {
        sim::Runner r(menus::game(), folder, seed);
        r.run("frames 40");
        r.run("tap @object242");
        std::string faces;
        for (int i = 0; i < 20; ++i) {
            const json state = json::parse(*r.run("print state"));
            for (const auto& it : state["instances"])
                if (it["type"] == "object4") faces += it["face"].get<std::string>() + " ";
            r.run("tap @object1");
            if (json::parse(*r.run("print state"))["room"] != "Play") r.run("room Play");
        }
        return faces;
    };
    EXPECT_EQ(play(11), play(11));
    EXPECT_NE(play(11), play(12));
}

}  // namespace
