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
#include "game/rules.h"
#include "history/history.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include "tests/scenario.h"

namespace {

// A recording's text edited by hand, with the sum of what it now says: what it says is read,
// not only its sum.
std::string resealed(std::string_view text) {
    return engine::Recording::seal(text.substr(0, text.rfind("[end")));
}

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
        const std::optional<engine::Recording> recording = engine::Recording::parse(made->text(), game::rules);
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
    ASSERT_TRUE(engine::Recording::parse(text, game::rules));
    for (std::size_t cut : {std::size_t{0}, text.size() / 3, text.find("[globals]"),
                            text.size() - 7, text.size() - 2})
        EXPECT_FALSE(engine::Recording::parse(text.substr(0, cut), game::rules)) << cut;
    for (const auto& [from, to] : {std::pair{"room = Play", "room = "},
                                   {"seed = ", "seed = -"},
                                   {"[globals]", "[glob]"},
                                   {"press primary", "press thumb"},
                                   {"type = object4", "type = "}}) {
        std::string broken = text;
        broken.replace(broken.find(from), std::string_view(from).size(), to);
        EXPECT_FALSE(engine::Recording::parse(resealed(broken), game::rules)) << from;
    }
    // Input that goes back in time (a frame before the one above it).
    std::string backwards = text;
    backwards.insert(backwards.rfind("[end"), "1 back\n");
    EXPECT_FALSE(engine::Recording::parse(resealed(backwards), game::rules))
        << "input that goes back in time";
    std::string later = text;
    later.insert(later.rfind("[end"),
                 std::to_string(s.g().last_recording->last_frame) + " back\n");
    EXPECT_TRUE(engine::Recording::parse(resealed(later), game::rules)) << "input at a later frame";
    // A state that names what the game does not have is not restored.
    std::string unknown = text;
    unknown.replace(unknown.find("type = object4"), 14, "type = object9999");
    const auto parsed = engine::Recording::parse(resealed(unknown), game::rules);
    ASSERT_TRUE(parsed);
    engine::World again(s.world().game(), {.save_folder = s.folder(), .replay = true});
    EXPECT_FALSE(again.restore(parsed->start));
}

// A first launch's Classic run of three right taps, left to its bar (too slow): a new best,
// kept, and its result room.
void a_classic_best_of_3(Scenario& s) {
    s.launch();
    s.enter("Play");
    s.frames(2);
    tap_right(s, 3, 12);
    s.frames(300);
    ASSERT_EQ(s.room(), "EndMenu");
}

// A day's run (it has a room generator of its own) ended by Back: its recording's text.
std::string a_daily_recording(Scenario& s) {
    s.launch();
    s.world().set_local_seconds(*history::date_from_text("2026-12-26 09:00:00"));
    s.enter("Daily");
    s.frames(2);
    s.tap(colour::object1);
    s.back();
    s.frames();
    return s.g().last_recording->text();
}

// The text without its first line that starts with `line` (its line end too).
std::string without_line(std::string text, std::string_view line) {
    const std::size_t at = text.find("\n" + std::string(line)) + 1;
    text.erase(at, text.find('\n', at) + 1 - at);
    return text;
}

// Every line a recording must hold, lost: the recording is refused and says which, whether
// its sum was made again or not. A lost line of globals or input is caught by the sum.
TEST(Replay, ARecordingThatLostALineIsRefusedSayingWhich) {
    Scenario s;
    const std::string text = a_daily_recording(s);
    ASSERT_TRUE(engine::Recording::read(text, game::rules));
    struct Lost {
        const char* line;
        const char* detail;  // with the sum made again
    };
    const Lost table[] = {
        {"format = ", "missing key: format"},       {"rules = ", "missing key: rules"},
        {"room = ", "missing key: room"},           {"frame = ", "missing key: frame"},
        {"speed = ", "missing key: speed"},         {"seed = ", "missing key: seed"},
        {"draws = ", "missing key: draws"},         {"room seed = ", "missing key: room seed"},
        {"next id = ", "missing key: next id"},     {"pointer = ", "missing key: pointer"},
        {"last frame = ", "missing key: last frame"}, {"type = ", "missing key: type"},
        {"at = ", "missing key: at"},               {"face = ", "missing key: face"},
        {"score = ", nullptr},                      {"3 press", nullptr},
    };
    for (const Lost& lost : table) {
        SCOPED_TRACE(lost.line);
        const std::string cut = without_line(text, lost.line);
        ASSERT_NE(cut, text);
        const engine::RecordingRead as_left = engine::Recording::read(cut, game::rules);
        EXPECT_EQ(as_left.refusal, engine::Refusal::damaged) << as_left.detail;
        EXPECT_FALSE(as_left.recording);
        const engine::RecordingRead resealed_read =
            engine::Recording::read(resealed(cut), game::rules);
        if (lost.detail) {
            EXPECT_EQ(resealed_read.refusal, engine::Refusal::damaged);
            EXPECT_EQ(resealed_read.detail.substr(0, std::string_view(lost.detail).size()),
                      lost.detail);
        }
    }
}

// A recording from another version of the game, in another format, of before recordings
// named theirs, cut short or of nothing: each refused with its own reason and a sentence.
TEST(Replay, ARecordingOfOtherRulesOrFormatIsRefusedSayingWhy) {
    Scenario s;
    const std::string text = a_daily_recording(s);
    const auto with = [&](std::string_view from, std::string_view to) {
        std::string t = text;
        t.replace(t.find(from), from.size(), to);
        return resealed(t);
    };
    // As the game wrote recordings before they named their format and rules.
    std::string old = without_line(without_line(text, "format = "), "rules = ");
    old = old.substr(0, old.rfind("[end")) + "[end]\n";
    struct Case {
        const char* what;
        std::string text;
        engine::Refusal refusal;
    };
    const Case cases[] = {
        {"whole", text, engine::Refusal::none},
        {"a later version's rules", with("rules = colour-reflex 1", "rules = colour-reflex 2"),
         engine::Refusal::other_rules},
        {"another game", with("rules = colour-reflex", "rules = another-game"),
         engine::Refusal::other_rules},
        {"another format", with("format = 2", "format = 3"), engine::Refusal::other_format},
        {"the format before", old, engine::Refusal::old_format},
        {"cut short", text.substr(0, text.size() / 2), engine::Refusal::cut},
        {"no end", text.substr(0, text.rfind("[end")), engine::Refusal::cut},
        {"a line changed", [&] {
             std::string t = text;
             t.replace(t.find("draws = ") + 8, 1, "9");
             return t;
         }(), engine::Refusal::damaged},
        {"a key of no recording", with("[globals]", "colour = red\n[globals]"),
         engine::Refusal::damaged},
        {"nothing", "", engine::Refusal::missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::RecordingRead read = engine::Recording::read(c.text, game::rules);
        EXPECT_EQ(read.refusal, c.refusal) << read.detail;
        EXPECT_EQ(read.recording.has_value(), c.refusal == engine::Refusal::none);
        EXPECT_EQ(engine::refusal_sentence(c.refusal).empty(), c.refusal == engine::Refusal::none);
        EXPECT_FALSE(engine::refusal_word(c.refusal).empty());
    }
    EXPECT_EQ(engine::refusal_sentence(engine::Refusal::other_rules),
              "This run was made by another version of the game.");
    // A recording made under other rules is not played, however it reached the world.
    engine::Recording made = *engine::Recording::parse(text, game::rules);
    engine::World again(s.world().game(), {.save_folder = s.folder(), .replay = true});
    made.rules.version += 1;
    EXPECT_FALSE(again.play(made));
    made.rules = game::rules;
    EXPECT_TRUE(again.play(made));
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
    ASSERT_NO_FATAL_FAILURE(a_classic_best_of_3(s));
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

// A result room after a new best whose kept run cannot be read back says why where its
// Watch would stand, and a press there watches nothing.
TEST(Replay, AResultRoomSaysWhyItsNewBestCannotBeWatched) {
    Scenario s;
    ASSERT_NO_FATAL_FAILURE(a_classic_best_of_3(s));
    ASSERT_TRUE(s.g().last_run_took_best);
    const std::filesystem::path file = s.folder() / "replay-classic.ini";
    const std::string text = folder_files(s.folder())["replay-classic.ini"];
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        << without_line(text, "rules = ");
    s.enter("EndMenu");
    s.frames(2);
    std::string note;
    bool watch_drawn = false;
    for (const auto& command : s.world().draw_list()) {
        if (const auto* f = std::get_if<engine::FaceDraw>(&command))
            watch_drawn = watch_drawn || f->face == &art::button_watch;
        if (const auto* t = std::get_if<engine::TextDraw>(&command); t && t->x == 16)
            note += (note.empty() ? "" : " ") + t->text;
    }
    EXPECT_FALSE(watch_drawn);
    EXPECT_EQ(note, engine::refusal_sentence(engine::Refusal::damaged));
    s.tap(menus::watch_new_best);
    EXPECT_EQ(s.room(), "EndMenu");
}

// The room of runs offers Watch for a mode only while its kept run reads as a whole
// recording: a damaged file shows no Watch there but says why in its place, and a press where
// it would stand watches nothing.
TEST(Replay, ADamagedReplayFileShowsNoWatchForItsMode) {
    using engine::Refusal;
    struct Damage {
        const char* what;
        std::function<void(std::string&)> apply;
        Refusal refusal;
    };
    const Damage damages[] = {
        {"whole", [](std::string&) {}, Refusal::none},
        {"cut short", [](std::string& t) { t.resize(t.size() / 2); }, Refusal::cut},
        {"no end", [](std::string& t) { t.resize(t.find("[end")); }, Refusal::cut},
        {"a broken input line",
         [](std::string& t) { t.replace(t.find("press primary"), 13, "press thumb"); },
         Refusal::damaged},
        {"the format before",
         [](std::string& t) {
             t = without_line(without_line(t, "format = "), "rules = ");
             t = t.substr(0, t.rfind("[end")) + "[end]\n";
         },
         Refusal::old_format},
        {"garbage", [](std::string& t) { t = "\xff\xfe\x01 not a recording\n"; }, Refusal::cut},
        {"empty", [](std::string& t) { t.clear(); }, Refusal::missing},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        Scenario s;
        ASSERT_NO_FATAL_FAILURE(a_classic_best_of_3(s));
        const std::filesystem::path file = s.folder() / "replay-classic.ini";
        std::string text = folder_files(s.folder())["replay-classic.ini"];
        ASSERT_TRUE(engine::Recording::parse(text, game::rules));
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
        std::string note;  // what stands where Watch would, its lines joined
        for (const auto& command : s.world().draw_list()) {
            if (const auto* f = std::get_if<engine::FaceDraw>(&command))
                watch_drawn = watch_drawn || f->face == &art::button_watch;
            if (const auto* t = std::get_if<engine::TextDraw>(&command); t && t->x == 272)
                note += (note.empty() ? "" : " ") + t->text;
        }
        const bool watchable = d.refusal == Refusal::none;
        EXPECT_EQ(watch_drawn, watchable);
        EXPECT_EQ(note, d.refusal == Refusal::missing ? "" : engine::refusal_sentence(d.refusal));
        s.tap(menus::watch_mode_best);
        EXPECT_EQ(s.room(), watchable ? "Replay" : "Runs");
    }
}

// Every number of a recording is read within the range the world holds it in: restoring a
// generator draws its numbers again, so a recording that claims more draws than any launch
// makes is refused, and so is a place or frame position past what a painter rounds, a frame
// rate of none, a frame before the first, a global past the whole numbers a double holds.
// Each refused with its reason; one at its limit reads.
TEST(Replay, ANumberBeyondItsRangeIsRefused) {
    Scenario s;
    const std::string text = a_daily_recording(s);
    ASSERT_NE(text.find("\nroom seed = "), std::string::npos) << "the day's run has its own";
    constexpr std::uint64_t limit = 100'000'000;
    // The text with the value after the first "KEY = " (or the whole line starting so) set.
    const auto with = [&](std::string_view key, std::string value) {
        std::string t = text;
        const std::size_t at = t.find("\n" + std::string(key) + " = ") + key.size() + 4;
        const std::size_t end = t.find('\n', at);
        t.replace(at, end - at, value);
        return resealed(t);
    };
    const auto input_line = [&](std::string line) {
        std::string t = text;
        t.insert(t.rfind("[end"), line + "\n");
        return resealed(t);
    };
    const std::string room_seed_value = [&] {
        const std::size_t at = text.find("\nroom seed = ") + 13;
        const std::string line = text.substr(at, text.find('\n', at) - at);
        return line.substr(0, line.find(' '));
    }();
    const std::string last_frame = [&] {
        const std::size_t at = text.find("\nlast frame = ") + 14;
        return text.substr(at, text.find('\n', at) - at);
    }();
    using engine::Refusal;
    struct Case {
        const char* what;
        std::string text;
        Refusal refusal;
    };
    const Case cases[] = {
        {"draws at the limit", with("draws", std::to_string(limit)), Refusal::none},
        {"draws past it", with("draws", std::to_string(limit + 1)), Refusal::out_of_range},
        {"draws at the most", with("draws", "18446744073709551615"), Refusal::out_of_range},
        {"draws past the most", with("draws", "18446744073709551616"), Refusal::damaged},
        {"room draws at the limit", with("room seed", room_seed_value + " " + std::to_string(limit)),
         Refusal::none},
        {"room draws past it", with("room seed", room_seed_value + " " + std::to_string(limit + 1)),
         Refusal::out_of_range},
        {"a frame position of 1e308", with("at", "270 260 1e308 1e308 1 1 1 0"),
         Refusal::out_of_range},
        {"a place past a painter's", with("at", "1e11 260 0 1 1 1 1 0"), Refusal::out_of_range},
        {"a place at the limit", with("at", "-1e10 1e10 0 1 1 1 1 0"), Refusal::none},
        {"a pointer past a painter's", with("pointer", "1e300 0 0 0 0"), Refusal::out_of_range},
        {"a pointer held by 2", with("pointer", "0 0 2 0 0"), Refusal::damaged},
        {"no frame rate", with("speed", "0"), Refusal::out_of_range},
        {"a frame rate past any room's", with("speed", "1e6"), Refusal::out_of_range},
        {"a frame before the first", with("frame", "-1"), Refusal::out_of_range},
        {"a frame past the last", with("frame", "9223372036854775807"), Refusal::out_of_range},
        {"a last frame past 2^53", with("last frame", "9007199254740993"), Refusal::out_of_range},
        {"a global past 2^53", with("score", "1e300"), Refusal::out_of_range},
        {"a global at 2^53", with("score", "9007199254740992"), Refusal::none},
        {"instances past the next id", with("next id", "1"), Refusal::out_of_range},
        {"a tap past a painter's", input_line(last_frame + " press primary 1e300 5"),
         Refusal::out_of_range},
        {"a tap after the last frame",
         input_line(std::to_string(std::stoll(last_frame) + 1) + " press primary 5 5"),
         Refusal::out_of_range},
    };
    for (const Case& c : cases) {
        const engine::RecordingRead read = engine::Recording::read(c.text, game::rules);
        EXPECT_EQ(read.refusal, c.refusal) << c.what << ": " << read.detail;
    }
}

}  // namespace
