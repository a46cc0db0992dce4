// The headless runner's language, driven as another program would drive it: commands in,
// one line of JSON out per print or error.
#include "tools/sim/runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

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
    say("tap @object44");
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
    const char* bad[] = {"jump",          "frames many",
                         "frames -1",     "press thumb 1 2",
                         "press primary", "press primary @nothing",
                         "tap @object1",  "move 1",
                         "room Nowhere",  "set nothing 1",
                         "set score x",   "print everything",
                         "back now",      "frames 1 2"};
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

TEST_F(RunnerTest, SameSeedAndScriptReplayTheSameRun) {
    auto play = [&](std::uint64_t seed) {
        sim::Runner r(menus::game(), folder, seed);
        r.run("frames 40");
        r.run("tap @object44");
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
