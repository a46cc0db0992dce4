// The leaderboard server as players and cheats meet it: the real program on loopback, its
// runs kept in SQLite and in a PostgreSQL started for the tests, sent runs made in the game's
// own world: what it counts, how it ranks, what it refuses and why, and that it loses
// nothing it accepted when it is stopped.
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <regex>

#include "engine/recording.h"
#include "game/rules.h"
#include "history/history.h"
#include "server/store.h"
#include "server/verify.h"
#include "tests/server/made_runs.h"
#include "tests/server/processes.h"

namespace {

using json = nlohmann::json;
using test_processes::Postgres;
using test_processes::Server;

// Runs made once for the whole suite (a run takes the game a moment to play).
const made_runs::Made& run_of(const made_runs::Run& run) {
    static std::map<std::string, made_runs::Made> made;
    const std::string key = std::to_string(run.taps) + " " + std::to_string(run.gap) + " " +
                            std::to_string(run.seed) + " " + std::to_string(run.daily) + " " + run.date;
    auto it = made.find(key);
    if (it == made.end()) it = made.emplace(key, made_runs::make(run)).first;
    return it->second;
}
const made_runs::Made& classic(int taps, std::uint64_t seed = 1, int gap = 30) {
    return run_of({.taps = taps, .gap = gap, .seed = seed});
}
const made_runs::Made& daily(int taps, int days_from_today = 0, int gap = 30) {
    return run_of({.taps = taps, .gap = gap, .daily = true, .date = made_runs::today_text(days_from_today)});
}

std::string a_player() {
    static std::mt19937_64 random{std::random_device{}()};
    char id[33];
    std::snprintf(id, sizeof id, "%016llx%016llx", static_cast<unsigned long long>(random()),
                  static_cast<unsigned long long>(random()));
    return id;
}

std::string submission(const std::string& player, const std::string& recording,
                       std::optional<std::string> nickname = std::nullopt) {
    json body{{"player", player}, {"recording", recording}};
    if (nickname) body["nickname"] = *nickname;
    return body.dump();
}

struct Answer {
    int status = 0;
    json body;
    std::string retry_after;
};

Answer post(int port, const std::string& body, const std::string& type = "application/json") {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(60, 0);
    client.set_tcp_nodelay(true);
    const auto res = client.Post("/api/runs", body, type.c_str());
    if (!res) return {};
    return {res->status, json::parse(res->body, nullptr, false), res->get_header_value("Retry-After")};
}

json get(int port, const std::string& path) {
    httplib::Client client("127.0.0.1", port);
    const auto res = client.Get(path.c_str());
    return res && res->status == 200 ? json::parse(res->body, nullptr, false) : json{{"status", res ? res->status : 0}};
}

// An edited text summed again, as anyone can: the sum tells a damaged file, not a cheat.
std::string sealed(const std::string& text) {
    return engine::Recording::seal(text.substr(0, text.rfind("[end")));
}

// The recording with its first `from` replaced by `to`, summed again unless told.
std::string edited(std::string text, const std::string& from, const std::string& to, bool seal = true) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return seal ? sealed(text) : text;
}

// The recording with its last frame `frames` after its first: it stops there (the input after
// it let go), or goes on with no input that long.
std::string cut_at(const std::string& text, std::int64_t frames) {
    std::optional<engine::Recording> recording = engine::Recording::parse(text, game::rules);
    EXPECT_TRUE(recording);
    if (!recording) return text;
    recording->last_frame = recording->start.frame + frames;
    std::erase_if(recording->input, [&](const auto& in) { return in.frame > recording->last_frame; });
    return recording->text();
}

// One PostgreSQL for the whole suite, each test a database of its own.
Postgres& postgres() {
    static Postgres started;
    return started;
}

class Leaderboard : public testing::TestWithParam<std::string> {
  protected:
    void SetUp() override { server_ = start({"--per-minute", "1000"}); }
    void TearDown() override { std::filesystem::remove_all(data_); }

    // A server on this test's own store, with these further arguments.
    std::unique_ptr<Server> start(std::vector<std::string> arguments) {
        if (data_.empty()) data_ = test_processes::fresh_folder("leaderboard-test");
        arguments.insert(arguments.end(), {"--data", data_.string()});
        if (GetParam() == "postgresql") {
            if (database_.empty()) {
                static int made = 0;
                database_ = postgres().fresh_database("test" + std::to_string(::getpid()) + "_" + std::to_string(++made));
            }
            arguments.insert(arguments.end(), {"--database", database_});
        }
        return std::make_unique<Server>(arguments);
    }
    int port() const { return server_->port(); }

    std::filesystem::path data_;
    std::string database_;
    std::unique_ptr<Server> server_;
};

TEST_P(Leaderboard, CountsTheScoreTheReplayReachesAndAnswersTheSameRunAgainAsBefore) {
    const made_runs::Made& run = classic(4);
    ASSERT_EQ(run.score, 4);
    const std::string player = a_player();
    const Answer first = post(port(), submission(player, run.recording, "Ada_Lovelace"));
    ASSERT_EQ(first.status, 200) << first.body;
    EXPECT_EQ(first.body, (json{{"board", "mode"}, {"mode", "Classic"}, {"score", 4}, {"rank", 1}, {"of", 1}, {"best", 4}}));

    // A better run of another player ranks first; the first player's same run answers as before.
    const Answer better = post(port(), submission(a_player(), classic(6, 2).recording));
    ASSERT_EQ(better.status, 200) << better.body;
    EXPECT_EQ(better.body["rank"], 1);
    EXPECT_EQ(better.body["of"], 2);
    EXPECT_EQ(post(port(), submission(player, run.recording, "Ada_Lovelace")).body, first.body);

    const json board = get(port(), "/api/boards/mode?mode=Classic");
    EXPECT_EQ(board["of"], 2);
    ASSERT_EQ(board["entries"].size(), 2u) << board;
    EXPECT_EQ(board["entries"][0]["score"], 6);
    EXPECT_EQ(board["entries"][0]["name"].get<std::string>().substr(0, 7), "Player ");
    EXPECT_EQ(board["entries"][1], (json{{"rank", 2}, {"name", "Ada_Lovelace"}, {"score", 4}, {"shown", "4"}}));
    EXPECT_EQ(get(port(), "/api/boards/mode?mode=Zen")["entries"], json::array());

    // A weaker later run of the first player leaves their best where it stands.
    const Answer weaker = post(port(), submission(player, classic(2, 3).recording, "Ada_Lovelace"));
    ASSERT_EQ(weaker.status, 200) << weaker.body;
    EXPECT_EQ(weaker.body["best"], 4);
    EXPECT_EQ(get(port(), "/api/boards/mode?mode=Classic")["entries"][1]["score"], 4);
}

TEST_P(Leaderboard, RanksTheDaysRunsAndKeepsEachPlayersFirst) {
    const std::string ada = a_player(), bo = a_player();
    const Answer a = post(port(), submission(ada, daily(3).recording, "Ada"));
    ASSERT_EQ(a.status, 200) << a.body;
    EXPECT_EQ(a.body, (json{{"board", "daily"}, {"day", made_runs::today_text()}, {"mode", "Classic"}, {"score", 3},
                            {"rank", 1}, {"of", 1}}));
    const Answer b = post(port(), submission(bo, daily(5).recording));
    ASSERT_EQ(b.status, 200) << b.body;
    EXPECT_EQ(b.body["rank"], 1);
    EXPECT_EQ(b.body["of"], 2);

    // Ada's second run of the day is practice: the answer is her counted run's.
    const Answer again = post(port(), submission(ada, daily(4).recording, "Ada"));
    EXPECT_EQ(again.status, 409) << again.body;
    EXPECT_EQ(again.body["score"], 3);
    EXPECT_EQ(again.body["rank"], 1);
    EXPECT_TRUE(again.body.contains("error"));
    EXPECT_EQ(post(port(), submission(ada, daily(3).recording, "Ada")).body, a.body);

    const json board = get(port(), "/api/boards/daily?day=" + made_runs::today_text());
    EXPECT_EQ(board["of"], 2);
    ASSERT_EQ(board["entries"].size(), 2u) << board;
    EXPECT_EQ(board["entries"][0]["score"], 5);
    EXPECT_EQ(board["entries"][1]["name"], "Ada");
    EXPECT_EQ(get(port(), "/api/boards/daily")["day"], made_runs::today_text());
    // Yesterday's run still counts, on yesterday's board.
    const Answer yesterday = post(port(), submission(ada, daily(2, -1).recording));
    EXPECT_EQ(yesterday.status, 200) << yesterday.body;
    EXPECT_EQ(yesterday.body["day"], made_runs::today_text(-1));
}

// Every request a client can craft that the server must not count, with what it answers.
TEST_P(Leaderboard, RefusesEveryRunItCannotTrustAndSaysWhy) {
    const std::string good = classic(4).recording;
    const std::string player = a_player();
    struct Case {
        std::string what, body;
        int status;
        std::string reason;  // 422's
    };
    const Case cases[] = {
        {"an edited score", submission(player, edited(good, "score = 0", "score = 40")), 422, "edited"},
        {"a slower bar", submission(player, edited(good, "\nh = 0.016008", "\nh = 0.000008")), 422, "edited"},
        {"a recording cut short", submission(player, good.substr(0, good.size() / 2)), 422, "cut"},
        {"a recording that stops before the run ends",
         submission(player, cut_at(good, 100)), 422, "no-result"},
        {"the menu, not a run", submission(player, edited(good, "room = Play", "room = Menu")), 422, "no-run"},
        {"other rules (a version of the game's rules to come)",
         submission(player, edited(good, "rules = colour-reflex 1", "rules = colour-reflex 2")), 422, "other-rules"},
        {"other rules (a type the game lacks)", submission(player, edited(good, "type = object4", "type = object4x")),
         422, "other-rules"},
        {"an edit not summed again", submission(player, edited(good, "score = 0", "score = 40", false)), 422,
         "damaged"},
        {"a run longer than it plays", submission(player, cut_at(good, 60 * 60 * 31)), 422,
         "too-long"},
        {"a daily of four days ago", submission(player, daily(3, -4).recording), 422, "wrong-day"},
        {"a bot's taps (5 frames after each change)", submission(player, daily(6, 0, 5).recording), 422, "too-fast"},
        {"taps a steady 117 ms after each change, none under 100", submission(player, classic(6, 4, 7).recording), 422,
         "too-fast"},
        {"malformed JSON", "{\"player\": ", 400, ""},
        {"JSON that is no object", "[1, 2]", 400, ""},
        {"a player id that is not 32 hex digits", submission("ABC", good), 400, ""},
        {"a nickname of markup", submission(player, good, "<b>me</b>"), 400, ""},
        {"a nickname too long", submission(player, good, "seventeen letters"), 400, ""},
        {"a nickname that tries SQL", submission(player, good, "x'); DROP TABLE"), 400, ""},
        {"no recording", json{{"player", player}}.dump(), 400, ""},
        {"a body over 256 KiB", submission(player, good + std::string(300 * 1024, ' ')), 413, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Answer answer = post(port(), c.body);
        EXPECT_EQ(answer.status, c.status) << answer.body;
        ASSERT_TRUE(answer.body.is_object()) << "every refusal is JSON";
        EXPECT_TRUE(answer.body.contains("error") && answer.body.at("error").is_string()) << answer.body;
        if (!c.reason.empty()) {
            EXPECT_EQ(answer.body.value("reason", ""), c.reason) << answer.body;
        }
    }
    // Nothing of them reached a board; the good run still counts.
    EXPECT_EQ(get(port(), "/api/boards/mode?mode=Classic")["of"], 0);
    EXPECT_EQ(post(port(), submission(player, good)).status, 200);
    // Nor does a board's question reach the database but as a value.
    EXPECT_EQ(get(port(), "/api/boards/mode?mode=Classic'%20OR%20'1'='1")["status"], 400);
    EXPECT_EQ(get(port(), "/api/boards/daily?day=2026-12-26'--")["status"], 400);
    EXPECT_EQ(get(port(), "/api/boards/mode?mode=Classic")["of"], 1);
}

TEST_P(Leaderboard, LosesNoAcceptedRunWhenStoppedAndLogsEachRequest) {
    // Runs in flight as SIGTERM comes: every one answered 200 is on the board afterwards.
    std::vector<std::string> recordings;  // a run of its own for each player
    for (std::uint64_t seed = 1; seed <= 12; ++seed) recordings.push_back(classic(3, seed).recording);
    std::vector<std::future<int>> sent;
    for (int i = 0; i < 12; ++i)
        sent.push_back(std::async(std::launch::async, [&, i] {
            std::this_thread::sleep_for(std::chrono::milliseconds(5 * i));
            return post(port(), submission(a_player(), recordings[static_cast<std::size_t>(i)])).status;
        }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(server_->terminate(), 0);
    int accepted = 0;
    for (auto& s : sent) accepted += s.get() == 200;
    EXPECT_GT(accepted, 0);
    const std::vector<std::string> log = server_->log();
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("POST /api/runs ", 0) == 0; }),
              accepted);
    server_ = start({});
    EXPECT_EQ(get(port(), "/api/boards/mode?mode=Classic")["of"], accepted);
}

INSTANTIATE_TEST_SUITE_P(Stores, Leaderboard, testing::Values("sqlite", "postgresql"),
                         [](const testing::TestParamInfo<std::string>& p) { return p.param; });

// What a store does not change: limits on requests and the queue, CORS and the page.
class Requests : public testing::Test {
  protected:
    void TearDown() override { std::filesystem::remove_all(data_); }
    std::unique_ptr<Server> start(std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), {"--data", data_.string()});
        return std::make_unique<Server>(arguments);
    }
    std::filesystem::path data_ = test_processes::fresh_folder("leaderboard-test");
};

TEST_F(Requests, AFloodFromOnePlayerOrOneAddressWaitsItsMinute) {
    const auto server = start({"--per-minute", "3"});
    const std::string player = a_player();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(post(server->port(), submission(player, classic(4).recording)).status, 200);
    const Answer flooded = post(server->port(), submission(player, classic(4).recording));
    EXPECT_EQ(flooded.status, 429) << flooded.body;
    EXPECT_GE(std::stoi(flooded.retry_after.empty() ? "0" : flooded.retry_after), 1);
    // Another player from the same address waits too: the address has had its three.
    EXPECT_EQ(post(server->port(), submission(a_player(), classic(4).recording)).status, 429);
}

TEST_F(Requests, AFullQueueOfReplaysAnswersBusy) {
    const auto server = start({"--per-minute", "1000", "--workers", "1", "--queue", "1"});
    const std::string long_run = classic(60, 3).recording;
    std::vector<std::future<Answer>> sent;
    for (int i = 0; i < 16; ++i)
        sent.push_back(std::async(std::launch::async, [&] {
            return post(server->port(), submission(a_player(), long_run));
        }));
    std::map<int, int> statuses;
    for (auto& s : sent) {
        const Answer answer = s.get();
        ++statuses[answer.status];
        if (answer.status == 503) {
            EXPECT_FALSE(answer.retry_after.empty());
        }
    }
    EXPECT_GE(statuses[503], 1);
    EXPECT_GE(statuses[200], 1);
    EXPECT_EQ(statuses[200] + statuses[503], 16);
}

TEST_F(Requests, AnswersCorsForTheOriginsItIsToldAndServesItsPageUnderAPolicy) {
    const auto server = start({"--allow-origin", "https://play.example"});
    httplib::Client client("127.0.0.1", server->port());
    const auto told = client.Options("/api/runs", {{"Origin", "https://play.example"},
                                                    {"Access-Control-Request-Method", "POST"}});
    ASSERT_TRUE(told);
    EXPECT_EQ(told->status, 204);
    EXPECT_EQ(told->get_header_value("Access-Control-Allow-Origin"), "https://play.example");
    EXPECT_NE(told->get_header_value("Access-Control-Allow-Methods").find("POST"), std::string::npos);
    const auto other = client.Get("/api/boards/modes", {{"Origin", "https://elsewhere.example"}});
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->has_header("Access-Control-Allow-Origin"));
    const auto page = client.Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->get_header_value("Content-Security-Policy").find("script-src 'self'"), std::string::npos);
    EXPECT_EQ(page->body.find("<script>"), std::string::npos) << "no inline script";
    EXPECT_EQ(json::parse(client.Get("/api/boards/modes")->body)["modes"][0], "Classic");
}

TEST_F(Requests, ARunOfEveryModeCountsOnItsModesBoard) {
    const auto server = start({"--per-minute", "1000"});
    struct Case {
        std::string mode;
        int taps;
        bool wrong_tap_at_end;  // a mode whose run goes on until a wrong tap
        std::string shown;
    };
    const Case cases[] = {
        {"Classic", 3, false, "3"}, {"Medium", 3, false, "3"},   {"Extreme", 3, false, "3"},
        {"8 Colours", 3, true, "3"}, {"Zen", 80, false, "4.80 s"}, {"Word", 3, true, "3"},
        {"Relay", 3, false, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const made_runs::Made run = made_runs::make({.mode = c.mode, .taps = c.taps, .gap = 24,
                                                     .wrong_tap_at_end = c.wrong_tap_at_end});
        const Answer answer = post(server->port(), submission(a_player(), run.recording));
        ASSERT_EQ(answer.status, 200) << answer.body;
        EXPECT_EQ(answer.body["mode"], c.mode);
        EXPECT_EQ(answer.body["score"], run.score);
        const json board = get(server->port(), "/api/boards/mode?mode=" + std::regex_replace(c.mode, std::regex(" "), "%20"));
        ASSERT_EQ(board["entries"].size(), 1u) << board;
        EXPECT_EQ(board["entries"][0]["shown"], c.shown);
    }
    // A Zen run that failed has no value to rank.
    const Answer failed = post(server->port(),
                               submission(a_player(), made_runs::make({.mode = "Zen", .taps = 5, .wrong_tap_at_end = true}).recording));
    EXPECT_EQ(failed.status, 422);
    EXPECT_EQ(failed.body.value("reason", ""), "no-result");
}

// A replay that takes more of a worker's time than it is given stops there.
TEST(Verify, AReplayOverItsTimeIsRefused) {
    const std::string recording = classic(4).recording;
    EXPECT_TRUE(server::verify(recording, server::now_seconds()).run);
    const server::Verdict over = server::verify(recording, server::now_seconds(), {.most_cpu = std::chrono::milliseconds(0)});
    EXPECT_FALSE(over.run);
    EXPECT_EQ(over.refusal.reason, "too-long");
}

// A day's run counts from the day's first midnight anywhere (UTC+14) to a day after its last
// (UTC-12), whatever the server's own zone: a player far east of the server sends the day
// their clock shows, and one kept offline has a day to arrive.
TEST(Verify, ADailyRunCountsWhileItsDayIsTodaySomewhereOrWasYesterday) {
    const std::string text = made_runs::today_text();
    const std::int64_t day = *server::day_from_text(text);
    const std::int64_t midnight = *history::date_from_text(text + " 00:00:00");  // at UTC
    const std::string recording = daily(3).recording;
    constexpr std::int64_t hour = 3600;
    const struct {
        const char* when;
        std::int64_t now;
        bool counts;
    } cases[] = {
        {"a second before the day begins at UTC+14", midnight - 14 * hour - 1, false},
        {"as it begins at UTC+14", midnight - 14 * hour, true},
        {"its noon at UTC", midnight + 12 * hour, true},
        {"as it ends at UTC-12", midnight + 36 * hour, true},
        {"the last second of the day after at UTC-12", midnight + 60 * hour - 1, true},
        {"a day after it ended at UTC-12", midnight + 60 * hour, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(server::daily_open(day, c.now), c.counts) << c.when;
        const server::Verdict verdict = server::verify(recording, c.now);
        ASSERT_EQ(verdict.run.has_value(), c.counts) << c.when << ": " << verdict.refusal.reason;
        if (c.counts) EXPECT_EQ(verdict.run->day, day) << c.when;
        else EXPECT_EQ(verdict.refusal.reason, "wrong-day") << c.when;
    }
}

TEST(PlayerNames, APlayerWithoutANicknameIsFourDigitsOfTheirId) {
    EXPECT_EQ(server::default_name("0000000000000000ffffffffffffffff"), "Player 0000");
    EXPECT_EQ(server::default_name("000004d2000000000000000000000000"), "Player 1234");
    EXPECT_EQ(server::default_name("ffffffff000000000000000000000000"), "Player 7295");  // 4294967295
}

}  // namespace
