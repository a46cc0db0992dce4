// The leaderboard in the game, over real rooms with a fake service: nothing sent while it is
// off; the day's counted run sent once, its rank shown; a run that meets no connection kept in
// leaderboard.ini and sent later (in the same launch, and at the next); each answer said as it
// means; the settings' switch, address and nickname kept only when they are allowed.
#include "menus/leaderboard.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game/rules.h"
#include "history/history.h"
#include "menus/daily_room.h"
#include "tests/fake_services.h"
#include "tests/scenario.h"

namespace {

using menus::LeaderboardFile;

// A 200 answer to a daily run. The lines expected from it use its rank and total, 12 and 340; its
// score plays no part there, so a test that scores 2 can be given it as well.
constexpr const char* daily_rank =
    R"({"board":"daily","day":"2026-12-26","mode":"Classic","score":3,"rank":12,"of":340})";
constexpr double line_y = 640 + menus::leaderboard_line_dy;  // the daily board's place + its line

// Reads in binary, so the bytes can be compared exactly with LeaderboardFile::text(). A file that
// is missing gives an empty string, not an error, so a test that cares whether it exists must ask
// the filesystem.
std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

LeaderboardFile stored_file(Scenario& s) {
    return LeaderboardFile::parse(file_bytes(s.folder() / LeaderboardFile::name));
}

void put_file(Scenario& s, const LeaderboardFile& file) {
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // whole file is on disk before the caller goes on to launch().
    std::ofstream(s.folder() / LeaderboardFile::name) << file.text();
}

// Settings as a player would have them after switching on, but with no player id. The first send
// has to make one, which the sending test relies on when it finds an id in the file afterwards.
LeaderboardFile switched_on(std::string nickname = "Ann") {
    LeaderboardFile file;
    file.on = true;
    file.address = "http://127.0.0.1:8080";
    file.nickname = std::move(nickname);
    return file;
}

// The day's run from the menu on that date: `right` right taps, then a wrong one.
void play_the_day(Scenario& s, std::string_view date, int right) {
    // The date is dereferenced unchecked, so it must be one that date_from_text can read. The
    // clock is set before the menu is entered, so the daily room opens on that day.
    s.world().set_local_seconds(*history::date_from_text(date));
    s.enter("Menu");
    s.frames(40);
    s.tap(menus::to_daily);
    s.frames();
    // A fatal assertion needs a function that returns void, and it leaves only this helper: the
    // calling test carries on after a failure here.
    ASSERT_EQ(s.room(), "Daily");
    for (int i = 0; i < right; ++i) {
        s.tap_colour(true);
        s.frames(4);
    }
    // One wrong tap ends the run, so the score is the number of right taps before it: `right` = 3
    // gives the 3 in "Daily #360: 3".
    s.tap_colour(false);
    s.frames();
    ASSERT_EQ(s.room(), "EndMenu");
}

// The first line the daily result room says of the leaderboard, if any.
std::string board_line(Scenario& s) {
    // No text at that place becomes an empty string, so comparing with "" checks that the room
    // says nothing of the leaderboard.
    const auto t = s.text_at(40, line_y);
    return t ? t->text : std::string();
}

std::size_t leaderboard_calls(Scenario& s) {
    std::size_t n = 0;
    for (const auto& call : s.calls()) n += call.service == "leaderboard";
    return n;
}

TEST(Leaderboard, OffSendsNothingAndChangesNothing) {
    // Run once with no file and once with a file that is complete but switched off. The first must
    // not create leaderboard.ini, the second must leave it byte for byte as it was.
    for (const bool file_there : {false, true}) {
        // Declared before the Scenario that is given its address, so that it is destroyed after
        // it. The other tests keep the same order.
        FakeLeaderboard board;
        Scenario s({.services = {.leaderboard = &board}});
        LeaderboardFile off = switched_on();
        off.on = false;
        // With an address, a nickname and a waiting run all present, the switch is the one thing
        // left to hold the send back.
        off.waiting = {"a run that waits from before"};
        if (file_there) put_file(s, off);
        s.launch();
        play_the_day(s, "2026-12-26 08:00:00", 3);
        // 30 * 60 * 2 is 3600 frames, a minute at 60 frames a second, which is two of the
        // half-minute waits between tries.
        s.frames(30 * 60 * 2);  // long past any second try
        EXPECT_TRUE(board.requests.empty());
        EXPECT_EQ(leaderboard_calls(s), 0u);
        EXPECT_EQ(board_line(s), "");
        EXPECT_EQ(menus::daily_said(s.world()), "Daily #360: 3, counted, streak 1");
        if (file_there)
            EXPECT_EQ(file_bytes(s.folder() / LeaderboardFile::name), off.text());
        else
            EXPECT_FALSE(std::filesystem::exists(s.folder() / LeaderboardFile::name));
    }
}

TEST(Leaderboard, TheDaysCountedRunIsSentOnceAndItsRankShown) {
    FakeLeaderboard board;
    Scenario s({.services = {.leaderboard = &board}});
    put_file(s, switched_on());
    s.launch();
    play_the_day(s, "2026-12-26 08:00:00", 3);
    // The request is out by the time the result room shows, before any answer exists. This has to
    // be an ASSERT, because the lines below index requests[0].
    ASSERT_EQ(board.requests.size(), 1u);
    EXPECT_EQ(board.requests[0].address, "http://127.0.0.1:8080");
    const nlohmann::json body = nlohmann::json::parse(board.requests[0].body);
    ASSERT_TRUE(s.g().last_recording);
    EXPECT_EQ(body.at("recording"), s.g().last_recording->text());
    // The text sent must parse back under the game's rules and start in the daily room, so it is a
    // whole recording and not just a matching string.
    EXPECT_EQ(engine::Recording::parse(body.at("recording").get<std::string>(), game::rules)->start.room, "Daily");
    EXPECT_EQ(body.at("nickname"), "Ann");
    const std::string player = body.at("player");
    EXPECT_EQ(player.size(), 32u);
    // With the length above, this fixes the id as 32 lowercase hexadecimal digits.
    EXPECT_EQ(player.find_first_not_of("0123456789abcdef"), std::string::npos) << player;
    EXPECT_EQ(body.size(), 3u) << "the run, the id and the nickname; nothing else";
    EXPECT_EQ(stored_file(s).player, player) << "the id is kept with the settings";

    // The fake has no answer queued, so the request stays open through these frames. The run is
    // already in the file by then, and it leaves the file when the answer is read.
    s.frames(10);  // the answer has not come
    EXPECT_EQ(board_line(s), "Sending to the leaderboard...");
    EXPECT_EQ(stored_file(s).waiting.size(), 1u) << "kept until answered";
    board.answers.push_back({200, daily_rank});
    s.frames();
    EXPECT_EQ(board_line(s), "#12 of 340 today");
    EXPECT_EQ(menus::daily_said(s.world()), "Daily #360: 3, counted, streak 1, #12 of 340 today");
    EXPECT_TRUE(stored_file(s).waiting.empty());

    // Practice the same day: nothing more goes, and the room says nothing of it.
    play_the_day(s, "2026-12-26 09:00:00", 5);
    // The practice run scores 5 against the counted 3, and even a better score must not be sent.
    // The wait also covers a late retry.
    s.frames(30 * 60 * 2);
    EXPECT_EQ(board.requests.size(), 1u);
    EXPECT_EQ(board_line(s), "");
}

TEST(Leaderboard, WithoutAConnectionTheRunWaitsAndGoesLater) {
    FakeLeaderboard board;
    Scenario s({.services = {.leaderboard = &board}});
    put_file(s, switched_on(""));
    s.launch();
    play_the_day(s, "2026-12-26 08:00:00", 2);
    // Status 0 stands for no HTTP answer at all, which is said as "no connection" and keeps the
    // run.
    board.answers.push_back({0, ""});
    s.frames();
    EXPECT_EQ(board_line(s), "Waiting to send: no connection");
    ASSERT_EQ(stored_file(s).waiting.size(), 1u);
    EXPECT_EQ(stored_file(s).waiting[0], s.g().last_recording->text());
    // An empty nickname is left out of the request altogether, not sent as an empty string.
    EXPECT_EQ(nlohmann::json::parse(board.requests[0].body).count("nickname"), 0u);

    // Half a minute later it goes again, and this time it is counted.
    s.frames(int(menus::retry_seconds * 60) - 5);
    EXPECT_EQ(board.requests.size(), 1u) << "no second try at once";
    s.frames(10);
    ASSERT_EQ(board.requests.size(), 2u);
    // The retry repeats the first body exactly, so the player id made for the first try must be
    // reused and not made anew.
    EXPECT_EQ(board.requests[1].body, board.requests[0].body);
    board.answers.push_back({200, daily_rank});
    s.frames();
    EXPECT_EQ(board_line(s), "#12 of 340 today");
    EXPECT_TRUE(stored_file(s).waiting.empty());
}

TEST(Leaderboard, ARunLeftWaitingGoesAtTheNextLaunch) {
    std::string recording;
    std::filesystem::path folder;
    FakeLeaderboard first;
    // Held by pointer so that the test can end this first launch by hand, after the second one has
    // used the same folder.
    auto s = std::make_unique<Scenario>(Scenario::Options{.services = {.leaderboard = &first}});
    folder = s->folder();
    put_file(*s, switched_on());
    s->launch();
    play_the_day(*s, "2026-12-26 08:00:00", 2);
    first.answers.push_back({0, ""});
    s->frames();
    recording = s->g().last_recording->text();
    // The first game quits before the second opens the folder, so the run can reach the second
    // launch through the file alone.
    s->world().quit();

    FakeLeaderboard second;
    Scenario again({.save_folder = folder, .services = {.leaderboard = &second}});
    again.launch();
    again.enter("room36");  // the settings send what waits, as the daily result room does
    again.frames();
    ASSERT_EQ(second.requests.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(second.requests[0].body).at("recording"), recording);
    second.answers.push_back({422, R"({"error":"This day is over: its runs no longer count.","reason":"wrong-day"})"});
    again.frames();
    EXPECT_TRUE(LeaderboardFile::parse(file_bytes(folder / LeaderboardFile::name)).waiting.empty())
        << "a refusal is final";
    // Two more retry periods pass without a request: a refused run is gone from memory as well as
    // from the file.
    again.frames(30 * 60 * 2);
    EXPECT_EQ(second.requests.size(), 1u);
    s.reset();
    std::filesystem::remove_all(folder);
}

TEST(Leaderboard, ANewServerAddressIsTriedAtOnce) {
    FakeLeaderboard board;
    FakeTextEntry field;
    Scenario s({.services = {.leaderboard = &board, .text_entry = &field}});
    LeaderboardFile waiting = switched_on();
    waiting.player = std::string(32, 'b');
    // This is not a recording, yet it is sent: waiting runs go out as the text they were stored
    // as.
    waiting.waiting = {"a run from before"};
    put_file(s, waiting);
    s.launch();
    s.enter("room36");
    s.frames();
    ASSERT_EQ(board.requests.size(), 1u);
    board.answers.push_back({0, ""});  // no connection: the next try waits half a minute
    s.frames();
    s.tap(menus::leaderboard_address);
    field.enter("https://other.example");
    // One frame is far short of the half-minute wait, so a second request here means that changing
    // the address ended the wait.
    s.frames();
    ASSERT_EQ(board.requests.size(), 2u) << "the new address did not wait for the old one's turn";
    EXPECT_EQ(board.requests[1].address, "https://other.example");
}

TEST(Leaderboard, ARefusalIsSaidPlainlyAndTheRunLetGo) {
    FakeLeaderboard board;
    Scenario s({.services = {.leaderboard = &board}});
    put_file(s, switched_on());
    s.launch();
    play_the_day(s, "2026-12-26 08:00:00", 2);
    board.answers.push_back(
        {422, R"({"error":"Taps faster than a person can answer.","reason":"too-fast"})"});
    s.frames();
    // The server's sentence is too long for one line, so the room breaks it at a space and draws
    // the rest 32 lower. said_of itself returns such a sentence whole, as the table in the next
    // test shows.
    EXPECT_EQ(board_line(s), "Taps faster than a person can");
    EXPECT_TRUE(s.text_at(40, line_y + 32));
    EXPECT_EQ(s.text_at(40, line_y + 32)->text, "answer.");
    EXPECT_TRUE(stored_file(s).waiting.empty());
}

TEST(Leaderboard, EachAnswerSaysWhatItMeans) {
    struct Case {
        int status;
        const char* body;
        const char* line;
        // True when the run is finished with and leaves the waiting list, false when it is kept
        // for another try.
        bool done;
    };
    // Ranks and refusals end the matter. A 409 carries a rank and is said like a 200, and a
    // refusal without a readable error gets a general sentence. Busy, failing or unreachable
    // servers keep the run, and for 429 the server's own error text is passed over. A 200 that is
    // not JSON, or that gives rank 0, counts as unreadable and not as success, so the run is not
    // lost to it.
    const Case cases[] = {
        {200, daily_rank, "#12 of 340 today", true},
        {200, R"({"board":"mode","mode":"Zen","score":3,"rank":3,"of":51,"best":4})", "#3 of 51 in Zen", true},
        {409, R"({"error":"Counted already.","board":"daily","rank":5,"of":20})", "#5 of 20 today", true},
        {422, R"({"error":"This run was played under other rules.","reason":"other-rules"})",
         "This run was played under other rules.", true},
        {400, R"({"error":"The request is not JSON."})", "The request is not JSON.", true},
        {413, "", "The leaderboard refused the run.", true},
        {429, R"({"error":"Too many."})", "Waiting to send: the leaderboard is busy", false},
        {503, "", "Waiting to send: the leaderboard is busy", false},
        {500, "", "Waiting to send: the server answered 500", false},
        {200, "<html>", "Waiting to send: the server's answer cannot be read", false},
        {200, R"({"board":"daily","rank":0,"of":3})", "Waiting to send: the server's answer cannot be read", false},
        {0, "", "Waiting to send: no connection", false},
    };
    for (const Case& c : cases) {
        const menus::AnswerSaid said = menus::said_of({c.status, c.body});
        EXPECT_EQ(said.line, c.line) << c.status << " " << c.body;
        EXPECT_EQ(said.done, c.done) << c.status << " " << c.body;
    }
}

TEST(Leaderboard, NicknamesAndAddressesAreCheckedAsTheServerChecksThem) {
    // The last name allowed has 16 characters, the longest that passes; the first long one refused
    // below has 17.
    for (const char* allowed : {"A", "Ann", "ann_2-b c", "0123456789abcdef"})
        EXPECT_TRUE(menus::nickname_allowed(allowed)) << allowed;
    for (const char* refused : {"", "0123456789abcdefg", "Ann!", "Zoë", "a\tb", "<b>"})
        EXPECT_FALSE(menus::nickname_allowed(refused)) << refused;
    // Spaces around the address and the slash at its end are dropped, so the stored form is the
    // same however it was typed.
    EXPECT_EQ(menus::address_of(" https://scores.example/ "), "https://scores.example");
    EXPECT_EQ(menus::address_of("http://127.0.0.1:8080"), "http://127.0.0.1:8080");
    // Refused are a missing or other scheme, an empty host, and a space or a quote inside the
    // address.
    for (const char* refused : {"", "scores.example", "ftp://x", "http://", "http:///x",
                                "http://a b", "https://x\"y"})
        EXPECT_FALSE(menus::address_of(refused)) << refused;
}

TEST(Leaderboard, TheFileKeepsRunsOfManyLinesAndReadsWhatItCan) {
    LeaderboardFile file = switched_on("Ann");
    file.player = std::string(32, 'a');
    // Written raw, the first run's "[start]" and "room = Daily" would read as a section and a key
    // of leaderboard.ini. The second mixes a backslash followed by the letter n with real line
    // ends, which must not be confused when the text is read back.
    file.waiting = {"; a recording\n[start]\nroom = Daily\n", "a \\n backslash\\\r\n"};
    EXPECT_EQ(LeaderboardFile::parse(file.text()).text(), file.text());
    // Bad values are dropped one by one and the rest of the file still counts: the switch stays on
    // and the run "kept" survives, while the address, the nickname, the 2-character id, the
    // garbage line and the empty run are left out.
    const LeaderboardFile damaged = LeaderboardFile::parse(
        "[leaderboard]\non = 1\naddress = gopher://x\nnickname = <script>\nplayer = 12\n"
        "garbage\n[waiting]\nrun =\nrun = kept\n");
    EXPECT_TRUE(damaged.on);
    EXPECT_EQ(damaged.address, "");
    EXPECT_EQ(damaged.nickname, "");
    EXPECT_EQ(damaged.player, "");
    EXPECT_EQ(damaged.waiting, std::vector<std::string>{"kept"});
}

TEST(LeaderboardSettings, TheSwitchAddressAndNicknameAreKeptOnlyWhenAllowed) {
    FakeTextEntry field;
    Scenario s({.services = {.text_entry = &field}});
    s.launch();
    s.enter("room36");
    s.frames();
    EXPECT_EQ(s.first(menus::leaderboard_switch)->face, &art::switch_off) << "off by default";
    s.tap(menus::leaderboard_switch);
    // Turning the switch on writes the file and makes the id at once, before there is any run to
    // send.
    const LeaderboardFile on = stored_file(s);
    EXPECT_TRUE(on.on);
    EXPECT_EQ(on.player.size(), 32u);
    s.tap(menus::leaderboard_switch);
    EXPECT_FALSE(stored_file(s).on);
    EXPECT_EQ(stored_file(s).player, on.player) << "one id for the device";

    // Each entry: the row tapped, what the field opens with, what is typed, what is kept and
    // what the row says.
    struct Entry {
        const engine::ObjectType* row;
        const char* typed;
        const char* address;
        const char* nickname;
        const char* shown;  // under the row: what it holds, or why the entry was refused
    };
    constexpr const char* bad_name = "1-16 letters, digits, spaces, - or _";
    // The entries run in order on one file, so a refused one must leave what the entry before it
    // stored. "seventeen letters" is itself 17 characters, one too many. An empty nickname is
    // accepted here and clears the stored one, although nickname_allowed refuses it.
    const Entry entries[] = {
        {&menus::leaderboard_address, "ftp://x", "", "", "Not an address: http:// or https:// and a name"},
        {&menus::leaderboard_address, "https://scores.example/", "https://scores.example", "", "https://scores.example"},
        {&menus::leaderboard_nickname, "bad!name", "https://scores.example", "", bad_name},
        {&menus::leaderboard_nickname, "Ann_1", "https://scores.example", "Ann_1", "Ann_1"},
        {&menus::leaderboard_nickname, "seventeen letters", "https://scores.example", "Ann_1", bad_name},
        {&menus::leaderboard_nickname, "", "https://scores.example", "", "None: shown as Player and 4 digits"},
    };
    for (const Entry& e : entries) {
        // Read before the tap, as the field must open with the value from before this entry.
        const std::string was = e.row == &menus::leaderboard_address ? stored_file(s).address
                                                                     : stored_file(s).nickname;
        s.tap(*e.row);
        EXPECT_TRUE(field.open);
        EXPECT_EQ(field.text, was) << "the field opens with what is kept";
        EXPECT_EQ(field.label, e.row == &menus::leaderboard_address ? "Server" : "Nickname");
        field.enter(e.typed);
        s.frames();
        EXPECT_EQ(stored_file(s).address, e.address) << e.typed;
        EXPECT_EQ(stored_file(s).nickname, e.nickname) << e.typed;
        const double value_y = s.first(*e.row)->y + 42;
        const auto shown = s.text_at(40, value_y);
        ASSERT_TRUE(shown) << e.typed;
        EXPECT_EQ(shown->text, e.shown);
    }
    for (const auto& t : s.texts())
        EXPECT_EQ(t.text.find(on.player), std::string::npos) << "the id is never shown";
    // While the field is open, a window's row shows what is typed so far; a page's shows what
    // is kept (its own field shows the typing).
    s.tap(menus::leaderboard_address);
    // Setting the text without enter() leaves the field open in mid-typing. The row then shows the
    // text with "_" after it, and nothing is stored yet.
    field.text = "http://new";
    s.frames();
    const double address_y = s.first(menus::leaderboard_address)->y + 42;
    EXPECT_EQ(s.text_at(40, address_y)->text, "http://new_");
    // Switches the fake to the kind of field that does its own drawing, so the row goes back to
    // the stored address while the field is still open.
    field.draws_field = false;
    s.frames();
    EXPECT_EQ(s.text_at(40, address_y)->text, "https://scores.example");
    field.cancel();
    s.frames();
    // A field the player cancels keeps what was there.
    s.tap(menus::leaderboard_address);
    field.cancel();
    s.frames();
    EXPECT_EQ(stored_file(s).address, "https://scores.example");
}

}  // namespace
