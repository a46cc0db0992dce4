// A recording played again runs the same frames: for a run of every mode, a world restored to
// the recording's start and handed its input draws the same list in every frame and ends in
// the same frame with the same score. The recording goes through its text, as a saved one does.
#include "art/colours.h"
#include "art/faces.h"
#include "colour/colour_types.h"
#include "menus/mode_table.h"
#include "menus/replays.h"
#include "menus/runs.h"
#include "engine/recording.h"
#include "history/history.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include "tests/scenario.h"

namespace {

using engine::Instance;

// Where a run is played for a while: the colour the target asks for where there is one, else
// a place of the grid.
std::pair<double, double> a_place(Scenario& s) {
    const std::int64_t frame = s.world().frame_count();
    const art::ColourRow* asked = art::row_of_target(s.world().face_of(colour::object4));
    double x = frame % 2 ? 150 : 390, y = frame % 3 ? 720 : 960;
    for (const auto& it : s.world().instances())
        if (asked && !it->removed && it->face == asked->button) it->centre(x, y);
    return {x, y};
}

// `taps` right taps, each a press, a frame, the release and `gap` frames more.
void tap_right(Scenario& s, int taps, int gap) {
    for (int tap = 0; tap < taps; ++tap) {
        const auto [x, y] = a_place(s);
        s.press_at(x, y);
        s.frames();
        s.release_at(x, y);
        s.frames(gap);
    }
}

TEST(Replay, ARunOfEveryModePlaysAgainFrameForFrame) {
    for (const char* room :
         {"Play", "Medium", "Extreme", "x39", "x2room", "Zen", "WordRoom", "Relay"}) {
        SCOPED_TRACE(room);
        // The game records every run from its first frame.
        Scenario s({.seed = 7});
        s.launch();
        s.enter(room);
        std::map<std::int64_t, engine::DrawList> drawn;  // by frame
        std::int64_t ended = 0;  // the frame in which the run's room gave way
        const auto step = [&] {
            s.frames();
            drawn[s.world().frame_count()] = s.world().draw_list();
            if (!ended && s.room() != room) ended = s.world().frame_count();
        };
        for (int frame = 0; frame < 900 && s.room() == room; ++frame) {
            if (frame % 23 == 11) {  // a pointer that wanders there, a press, then its release
                const auto [x, y] = a_place(s);
                s.move(x + 7, y - 5);
                s.press_at(x, y);
                step();
                s.release_at(x, y);
            }
            step();
        }
        if (s.room() == room) {  // a run still going: Back ends it
            s.back();
            step();
        }
        ASSERT_NE(ended, 0);
        const double score = s.g().score;
        const std::string next_room = s.room();
        const std::optional<engine::Recording>& made = s.g().last_recording;
        ASSERT_TRUE(made);
        EXPECT_EQ(made->last_frame, ended);
        const std::optional<engine::Recording> recording = engine::Recording::parse(made->text());
        ASSERT_TRUE(recording);
        EXPECT_EQ(recording->text(), made->text());

        engine::World again(s.world().game(),
                            {.save_folder = s.folder(), .seed = 99, .replay = true});
        ASSERT_TRUE(again.restore(recording->start));
        ASSERT_EQ(again.room().name, room);
        // Every frame of the run's room; the one that ends in the room that follows draws
        // what is no longer the run's (the history there tells the run's own figures).
        for (std::int64_t f = recording->start.frame + 1; f <= recording->last_frame; ++f) {
            again.frame(recording->input_of(f));
            if (again.room().name == room) {
                ASSERT_TRUE(drawn.count(f)) << f;
                ASSERT_EQ(again.draw_list(), drawn[f]) << "frame " << f;
            }
        }
        EXPECT_EQ(again.frame_count(), ended);
        EXPECT_EQ(game::globals(again).score, score);
        EXPECT_EQ(again.room().name, next_room);
    }
}

TEST(Replay, TextThatIsNoWholeRecordingIsRefused) {
    Scenario s;
    s.launch();
    s.enter("Play");
    s.frames(2);
    s.tap(colour::object1);
    s.back();
    s.frames();
    ASSERT_NE(s.room(), "Play");
    const std::string text = s.g().last_recording->text();
    ASSERT_TRUE(engine::Recording::parse(text));
    for (std::size_t cut : {std::size_t{0}, text.size() / 3, text.find("[globals]"),
                            text.size() - 7, text.size() - 2})
        EXPECT_FALSE(engine::Recording::parse(text.substr(0, cut))) << cut;
    for (const auto& [from, to] : {std::pair{"room = Play", "room = "},
                                   {"seed = ", "seed = -"},
                                   {"[globals]", "[glob]"},
                                   {"press primary", "press thumb"},
                                   {"type = object4", "type = "}}) {
        std::string broken = text;
        broken.replace(broken.find(from), std::string_view(from).size(), to);
        EXPECT_FALSE(engine::Recording::parse(broken)) << from;
    }
    // Input that goes back in time (a frame before the one above it).
    std::string backwards = text;
    backwards.insert(backwards.rfind("[end]"), "0 back\n");
    EXPECT_FALSE(engine::Recording::parse(backwards)) << "input that goes back in time";
    std::string later = text;
    later.insert(later.rfind("[end]"), std::to_string(s.world().frame_count()) + " back\n");
    EXPECT_TRUE(engine::Recording::parse(later)) << "input at a later frame";
    // A state that names what the game does not have is not restored.
    std::string unknown = text;
    unknown.replace(unknown.find("type = object4"), 14, "type = object9999");
    const auto parsed = engine::Recording::parse(unknown);
    ASSERT_TRUE(parsed);
    engine::World again(s.world().game(), {.save_folder = s.folder(), .replay = true});
    EXPECT_FALSE(again.restore(parsed->start));
}

std::map<std::string, std::string> folder_files(const std::filesystem::path& folder) {
    std::map<std::string, std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        out[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
    }
    return out;
}

// A run that takes the best is kept; Watch plays it again to the same score and end, writes
// nothing and plays no effect, then comes back; Back, or the badge, leaves at once.
// Zen's run ends in the frame its bar fills, so its last picture in its room shows its time
// a frame short; at its end Watch says what the run ended with, as its result room did.
TEST(Replay, WatchEndsSayingWhatTheRunEndedWith) {
    Scenario s;
    s.launch();
    s.enter("Zen");
    s.frames(2);
    for (int tap = 0; tap < 40 && s.room() == "Zen"; ++tap) {
        const auto [x, y] = a_place(s);
        s.press_at(x, y);
        s.frames();
        s.release_at(x, y);
        s.frames(8);
    }
    ASSERT_EQ(s.room(), "zenmenu");
    ASSERT_TRUE(s.g().last_run && s.g().last_run->value);
    const menus::ModeRow* zen = menus::mode_of_room("Zen");
    ASSERT_NE(zen, nullptr);
    const std::string ended = "Ended: " + menus::value_text(*zen, *s.g().last_run->value);
    s.frames(2);
    s.tap(menus::watch_new_best);
    ASSERT_EQ(s.room(), "Replay");
    bool said = false;
    for (int i = 0; i < 3000 && s.room() == "Replay"; ++i) {
        s.frames();
        if (s.g().replay.frames_after_end >= 0) {
            said = s.text(ended).has_value();
            break;
        }
    }
    EXPECT_TRUE(said) << ended;
}

TEST(Replay, WatchPlaysTheBestRunAgainWritingNothing) {
    Scenario s;
    s.launch();
    s.enter("Play");
    s.frames(2);
    tap_right(s, 3, 12);
    s.frames(300);  // the bar fills: too slow
    ASSERT_EQ(s.room(), "EndMenu");
    ASSERT_EQ(s.g().score, 3);
    EXPECT_TRUE(std::filesystem::exists(s.folder() / "replay-classic.ini"));
    s.frames(2);
    const auto before = folder_files(s.folder());
    s.calls();
    s.tap(menus::watch_new_best);
    ASSERT_EQ(s.room(), "Replay");
    double score = 0;
    for (int i = 0; i < 1000 && s.room() == "Replay"; ++i) {
        if (s.g().replay.world) score = game::globals(*s.g().replay.world).score;
        s.frames();
    }
    EXPECT_EQ(score, 3);
    EXPECT_EQ(s.room(), "EndMenu") << "back where it was watched from";
    s.frames();
    EXPECT_TRUE(s.text("New best!")) << "the room still says the run took the best";
    EXPECT_TRUE(s.haptics().empty());
    EXPECT_EQ(folder_files(s.folder()), before) << "a replay writes nothing";

    for (const bool by_badge : {false, true}) {
        s.frames(2);
        s.tap(menus::watch_new_best);
        ASSERT_EQ(s.room(), "Replay");
        s.frames(30);
        if (by_badge)
            s.tap(menus::replay_badge);
        else
            s.back();
        s.frames();
        EXPECT_EQ(s.room(), "EndMenu");
    }
    // A run that does not take the best keeps the one there.
    const std::string kept = folder_files(s.folder())["replay-classic.ini"];
    s.enter("Play");
    s.frames(2);
    s.back();
    s.frames(2);
    EXPECT_EQ(folder_files(s.folder())["replay-classic.ini"], kept);
}

// The day's run draws from a generator of its own room: a kept daily best, watched, meets the
// same targets in the same order and ends on the same score, however the launch that watches
// it has drawn before.
TEST(Replay, WatchingAKeptDailyBestMeetsTheSameTargetsToTheSameScore) {
    Scenario s({.seed = 11});
    s.launch();
    s.world().set_local_seconds(*history::date_from_text("2026-12-26 09:00:00"));
    s.enter("Daily");
    s.frames();
    std::vector<std::string> played;  // the targets, each as it first showed
    const auto note = [](std::vector<std::string>& seen, engine::World& world) {
        const engine::Face* face = world.face_of(colour::object4);
        const std::string name = face ? std::string(face->name) : std::string();
        if (seen.empty() || seen.back() != name) seen.push_back(name);
    };
    note(played, s.world());
    for (int right = 0; right < 12 && s.room() == "Daily"; ++right) {
        const auto [x, y] = a_place(s);
        s.press_at(x, y);
        s.frames();
        note(played, s.world());
        s.release_at(x, y);
        s.frames(5);
        note(played, s.world());
    }
    s.frames(400);  // the bar fills: too slow
    ASSERT_EQ(s.room(), "EndMenu");
    ASSERT_EQ(s.g().score, 12);
    ASSERT_TRUE(s.g().last_run_took_best);
    ASSERT_GE(played.size(), 12u);
    // The watching launch draws from its own generator meanwhile: nothing of it reaches the run.
    for (int i = 0; i < 50; ++i) s.world().random().below(4);
    s.frames(2);
    s.tap(menus::watch_new_best);
    ASSERT_EQ(s.room(), "Replay");
    std::vector<std::string> watched;
    double score = -1;
    for (int i = 0; i < 1500 && s.room() == "Replay"; ++i) {
        if (const auto& run = s.g().replay.world; run && run->room().name == "Daily") {
            note(watched, *run);
            score = game::globals(*run).score;
        }
        s.frames();
    }
    EXPECT_EQ(watched, played);
    EXPECT_EQ(score, 12);
    EXPECT_EQ(s.room(), "EndMenu");
}

// The room of runs offers Watch for a mode only while its kept run reads as a whole
// recording: a damaged file shows no Watch there, and a press where it would stand watches
// nothing.
TEST(Replay, ADamagedReplayFileShowsNoWatchForItsMode) {
    struct Damage {
        const char* what;
        std::function<void(std::string&)> apply;
        bool watchable;
    };
    const Damage damages[] = {
        {"whole", [](std::string&) {}, true},
        {"cut short", [](std::string& t) { t.resize(t.size() / 2); }, false},
        {"no end", [](std::string& t) { t.resize(t.find("[end]")); }, false},
        {"a broken input line",
         [](std::string& t) { t.replace(t.find("press primary"), 13, "press thumb"); }, false},
        {"garbage", [](std::string& t) { t = "\xff\xfe\x01 not a recording\n"; }, false},
        {"empty", [](std::string& t) { t.clear(); }, false},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        Scenario s;
        s.launch();
        s.enter("Play");
        s.frames(2);
        tap_right(s, 3, 12);
        s.frames(300);
        ASSERT_EQ(s.room(), "EndMenu");
        const std::filesystem::path file = s.folder() / "replay-classic.ini";
        std::string text = folder_files(s.folder())["replay-classic.ini"];
        ASSERT_TRUE(engine::Recording::parse(text));
        d.apply(text);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;

        s.enter("room34");
        s.frames(3);
        s.tap(menus::to_runs);
        s.frames(2);
        ASSERT_EQ(s.room(), "Runs");
        for (int turn = 0; turn < 20 && !(s.text_at(170, 150) && s.text_at(170, 150)->text == "Classic");
             ++turn) {
            s.tap(menus::runs_mode_after);
            s.frames();
        }
        ASSERT_EQ(s.text_at(170, 150)->text, "Classic");
        bool watch_drawn = false;
        for (const auto& command : s.world().draw_list())
            if (const auto* f = std::get_if<engine::FaceDraw>(&command))
                watch_drawn = watch_drawn || f->face == &art::button_watch;
        EXPECT_EQ(watch_drawn, d.watchable);
        s.tap(menus::watch_mode_best);
        EXPECT_EQ(s.room(), d.watchable ? "Replay" : "Runs");
    }
}

// Restoring a generator draws its numbers again, so a recording that claims more draws than
// any launch makes (of the world's generator or of its room's) is refused as it is read; one
// at the limit reads.
TEST(Replay, ARecordingClaimingMoreDrawsThanTheLimitIsRefused) {
    Scenario s;
    s.launch();
    s.world().set_local_seconds(*history::date_from_text("2026-12-26 09:00:00"));
    s.enter("Daily");
    s.frames(2);
    s.tap(colour::object1);
    s.back();
    s.frames();
    ASSERT_NE(s.room(), "Daily");
    const std::string text = s.g().last_recording->text();
    ASSERT_NE(text.find("\nroom seed = "), std::string::npos) << "the day's run has its own";
    constexpr std::uint64_t limit = 100'000'000;
    const auto with = [&](std::string_view key, std::string value) {
        std::string t = text;
        const std::size_t at = t.find("\n" + std::string(key) + " = ") + key.size() + 4;
        const std::size_t end = t.find('\n', at);
        t.replace(at, end - at, value);
        return t;
    };
    const std::string room_seed_value = [&] {
        const std::size_t at = text.find("\nroom seed = ") + 13;
        const std::string line = text.substr(at, text.find('\n', at) - at);
        return line.substr(0, line.find(' '));
    }();
    struct Case {
        std::string text;
        bool read;
    };
    const Case cases[] = {
        {with("draws", std::to_string(limit)), true},
        {with("draws", std::to_string(limit + 1)), false},
        {with("draws", "18446744073709551615"), false},
        {with("room seed", room_seed_value + " " + std::to_string(limit)), true},
        {with("room seed", room_seed_value + " " + std::to_string(limit + 1)), false},
    };
    for (const Case& c : cases) {
        const auto parsed = engine::Recording::parse(c.text);
        EXPECT_EQ(parsed.has_value(), c.read) << c.text.substr(0, 200);
    }
}

}  // namespace
