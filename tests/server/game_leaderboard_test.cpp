// The game against the real server on loopback: the day's run played in real rooms, frame by
// frame, sent by the desktop's own HTTP client; the room shows the rank the server's replay
// gave. A run played while no server listens waits in leaderboard.ini, and goes once the
// server is up; a bot's taps come back refused, in the server's own sentence.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "history/history.h"
#include "menus/daily_room.h"
#include "menus/leaderboard.h"
#include "platform/sdl/http_leaderboard.h"
#include "tests/platform/loopback_http.h"
#include "tests/scenario.h"
#include "tests/server/made_runs.h"
#include "tests/server/processes.h"

namespace {

using menus::LeaderboardFile;

constexpr double line_y = 640 + menus::leaderboard_line_dy;

// A port of this machine that nobody listens on: a loopback server's, once it is gone.
int unused_port() {
    const LoopbackHttp gone;
    return gone.port();
}

std::string address(int port) {
    return "http://127.0.0.1:" + std::to_string(port);
}

// A player of this machine's today, with the leaderboard on at `server`.
struct Player {
    platform::HttpLeaderboard board;
    Scenario s;
    Player(const std::string& server, const std::string& nickname, std::uint64_t seed)
        : s({.seed = seed, .services = {.leaderboard = &board}}) {
        LeaderboardFile file;
        file.on = true;
        file.address = server;
        file.nickname = nickname;
        std::ofstream(s.folder() / LeaderboardFile::name) << file.text();
        s.launch();
    }
    LeaderboardFile file() {
        std::ifstream in(s.folder() / LeaderboardFile::name);
        std::stringstream text;
        text << in.rdbuf();
        return LeaderboardFile::parse(text.str());
    }
    // The day's run from the menu: right taps `gap` frames after each change of the target,
    // then a wrong one.
    void play_the_day(int right, int gap) {
        s.world().set_local_seconds(*history::date_from_text(made_runs::today_text() + " 12:00:00"));
        s.enter("Menu");
        s.frames(40);
        s.tap(menus::to_daily);
        s.frames(gap);
        for (int i = 0; i < right; ++i) {
            s.tap_colour(true);
            s.frames(gap);
        }
        s.tap_colour(false);
        s.frames();
        ASSERT_EQ(s.room(), "EndMenu");
    }
    // The room's line once the answer on its way has come and a frame has taken it.
    std::string line_after_answer() {
        EXPECT_TRUE(s.world().leaderboard_wait(60)) << "no answer";
        s.frames();
        const auto t = s.text_at(40, line_y);
        return t ? t->text : std::string();
    }
};

TEST(GameAndServer, TheDaysRunIsRankedByTheServersReplay) {
    const auto data = test_processes::fresh_folder("game-server");
    test_processes::Server server({"--data", data.string()});
    const std::string at = address(server.port());
    Player ann(at, "Ann", 3), bob(at, "", 8);
    ann.play_the_day(4, 30);
    EXPECT_EQ(ann.line_after_answer(), "#1 of 1 today");
    EXPECT_TRUE(ann.file().waiting.empty());
    bob.play_the_day(2, 30);
    EXPECT_EQ(bob.line_after_answer(), "#2 of 2 today") << "fewer right taps than Ann's";
    EXPECT_EQ(server.terminate(), 0);
    std::filesystem::remove_all(data);
}

TEST(GameAndServer, ARunPlayedWithNoServerWaitsAndGoesOnceItIsUp) {
    const int port = unused_port();
    Player ann(address(port), "Ann", 3);
    ann.play_the_day(3, 30);
    EXPECT_EQ(ann.line_after_answer(), "Waiting to send: no connection");
    ASSERT_EQ(ann.file().waiting.size(), 1u);

    const auto data = test_processes::fresh_folder("game-server-later");
    test_processes::Server server({"--data", data.string(), "--listen", "127.0.0.1:" + std::to_string(port)});
    ASSERT_EQ(server.port(), port);
    ann.s.frames(int(menus::retry_seconds * 60));  // the room tries again by itself
    EXPECT_EQ(ann.line_after_answer(), "#1 of 1 today");
    EXPECT_TRUE(ann.file().waiting.empty());
    EXPECT_EQ(server.terminate(), 0);
    std::filesystem::remove_all(data);
}

TEST(GameAndServer, ABotsTapsAreRefusedInTheServersOwnWords) {
    const auto data = test_processes::fresh_folder("game-server-bot");
    test_processes::Server server({"--data", data.string()});
    Player bot(address(server.port()), "Bot", 5);
    bot.play_the_day(12, 3);  // a right tap every 3 frames: 50 ms
    // The server's sentence, in the lines the room has for it.
    const std::string line = bot.line_after_answer();
    EXPECT_EQ(line, "This run has right taps faster");
    EXPECT_EQ(bot.s.g().leaderboard.line, "This run has right taps faster than anyone can see a colour.");
    EXPECT_TRUE(bot.file().waiting.empty()) << "a refusal is final";
    EXPECT_EQ(server.terminate(), 0);
    std::filesystem::remove_all(data);
}

}  // namespace
