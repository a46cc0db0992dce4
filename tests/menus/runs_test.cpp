// Every run remembered: right presses timed from the frame the target first showed its face,
// at each room's own rate; the run in the history once its room gives way (how it ended, its
// value, its length); the result room's chart; a history file that cannot be read left alone.
#include "menus/runs.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "art/colours.h"
#include "colour/colour_types.h"
#include "engine/number.h"
#include "menus/mode_table.h"
#include "tests/scenario.h"

namespace {

using engine::Instance;

// The instance that shows the colour the target asks for (right) or another colour (wrong).
const Instance* button_for(Scenario& s, bool right) {
    const art::ColourRow* asked = art::row_of_target(s.world().face_of(colour::object4));
    if (!asked) return nullptr;
    for (const auto& it : s.world().instances())
        for (const art::ColourRow& row : art::colour_rows)
            if (!it->removed && it->face == row.button && (&row == asked) == right) return it.get();
    return nullptr;
}

// A tap on that button: the press reaches the next frame, the release the one after. The
// frame of the press.
std::int64_t tap_button(Scenario& s, bool right) {
    const Instance* it = button_for(s, right);
    EXPECT_NE(it, nullptr);
    if (!it) return 0;
    double x = 0, y = 0;
    it->centre(x, y);
    s.press_at(x, y);
    s.frames();
    const std::int64_t at = s.world().frame_count();
    s.release_at(x, y);
    s.frames();
    return at;
}

std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct TimedCase {
    const char* room;
    double rate;
    std::vector<int> waits;  // frames from one right press (or the first picture) to the next
    const char* mode;
};

TEST(Runs, RightPressesAreTimedFromTheFrameTheirTargetFirstShowed) {
    for (const TimedCase& c : {TimedCase{"Play", 60, {30, 18, 45, 7}, "Classic"},
                               TimedCase{"Relay", 100, {30, 25, 61, 9}, "Relay"}}) {
        SCOPED_TRACE(c.room);
        Scenario s;
        s.launch();
        s.world().set_local_seconds(*history::date_from_text("2026-12-26 10:30:15"));
        s.enter(c.room);
        s.frames();  // the room's first picture
        const std::int64_t first = s.world().frame_count();
        std::int64_t shown = first;
        std::vector<int> expected;
        for (std::size_t i = 0; i < c.waits.size(); ++i) {
            const int wait = c.waits[i];
            // Up to the frame before the press; a tap's release took one frame already.
            const std::int64_t already = s.world().frame_count() - shown;
            s.frames(static_cast<int>(wait - already - 1));
            const std::int64_t at = tap_button(s, true);
            ASSERT_EQ(at - shown, wait);
            // The first right press answers no change of colour: it is not a reaction time.
            if (i > 0) expected.push_back(static_cast<int>(std::lround(wait * 1000 / c.rate)));
            shown = at;
        }
        EXPECT_EQ(s.g().run.reactions, expected);
        const std::int64_t ended = tap_button(s, false);  // a wrong colour ends the run
        ASSERT_NE(s.room(), c.room);

        const history::History& h = menus::history_of(s.world());
        ASSERT_EQ(h.runs().size(), 1u);
        const history::Run& run = h.runs().back();
        EXPECT_EQ(run.mode, c.mode);
        EXPECT_EQ(run.value, double(c.waits.size()));
        EXPECT_EQ(run.end, history::End::wrong_colour);
        EXPECT_EQ(run.reactions, expected);
        EXPECT_EQ(run.frames, ended - first + 1);
        EXPECT_EQ(run.rate, c.rate);
        EXPECT_EQ(history::date_text(run.date), "2026-12-26 10:30:15");
        // On storage at once (this world does not defer its writes), and read back whole.
        const history::History stored =
            history::History::parse(file_text(s.folder() / "history.ini"));
        ASSERT_EQ(stored.runs().size(), 1u);
        EXPECT_EQ(stored.runs()[0].reactions, expected);

        // The result room's chart: the captions and a bar a right press.
        s.frames();
        const history::Reactions figures = history::reactions_of(expected);
        EXPECT_TRUE(s.text("median " + std::to_string(figures.median) + " ms"));
        EXPECT_TRUE(s.text("fastest " + std::to_string(figures.fastest) + " ms"));
        int bars = 0;
        for (const auto& d : s.world().draw_list())
            if (const auto* r = std::get_if<engine::RectDraw>(&d))
                if (r->y > menus::chart_top && r->w < 100 && r->y + r->h == 1170) ++bars;
        EXPECT_EQ(bars, static_cast<int>(expected.size()));
    }
}

// One slow tap does not flatten the chart: its scale stops at twice the median, the slow
// bar stands at the top with a mark over it, and the others keep their heights.
TEST(Runs, TheReactionChartIsNotScaledToOneSlowTap) {
    Scenario s;
    s.launch();
    history::Run run;
    run.mode = "Classic";
    run.value = 5;
    run.reactions = {300, 310, 290, 9500, 305};
    s.g().last_run = run;
    s.g().last_figures = history::reactions_of(run.reactions);
    s.enter("EndMenu");
    s.frames(2);
    std::vector<double> heights;
    int marks = 0;
    for (const auto& d : s.world().draw_list())
        if (const auto* r = std::get_if<engine::RectDraw>(&d); r && r->y > menus::chart_top) {
            if (r->w < 100 && r->y + r->h == 1170) heights.push_back(r->h);
            if (r->h == 3) ++marks;
        }
    ASSERT_EQ(heights.size(), 5u);
    EXPECT_EQ(heights[3], 120) << "the slow tap stands at the top";
    EXPECT_EQ(marks, 1) << "with a mark over it";
    // 300 ms against a scale of 610 (twice the median of 305), not of 9500 ms.
    EXPECT_NEAR(heights[0], 120 * 300 / 610.0, 1e-9);
    EXPECT_GT(heights[0], 50);
}

// A run that the game's end interrupts (the window closed) is kept as left, on storage.
TEST(Runs, ARunInterruptedByTheGamesEndIsKeptAsLeft) {
    Scenario s;
    s.launch();
    s.enter("Play");
    s.frames();
    tap_button(s, true);
    s.frames(10);
    s.world().quit();
    const history::History stored = history::History::parse(file_text(s.folder() / "history.ini"));
    ASSERT_EQ(stored.runs().size(), 1u);
    EXPECT_EQ(stored.runs()[0].end, history::End::left);
    EXPECT_EQ(stored.runs()[0].mode, "Classic");
    EXPECT_FALSE(stored.runs()[0].value.has_value());
}

// Two copies of the game on one save folder (two windows), taking turns at Classic runs: the
// history keeps all 40, numbered without a repeat, whether each writes at once or after its
// frame's picture, as the window does.
TEST(Runs, TwoCopiesOnOneSaveFolderKeepEveryRunOfBoth) {
    for (const bool deferred : {false, true}) {
        SCOPED_TRACE(deferred ? "writes after the picture" : "writes at once");
        Scenario one;
        Scenario two({.save_folder = one.folder()});
        for (Scenario* s : {&one, &two}) {
            s->world().defer_record_writes(deferred);
            s->launch();
        }
        for (int i = 0; i < 40; ++i) {
            Scenario& s = i % 2 ? two : one;
            s.enter("Play");
            s.frames();
            tap_button(s, false);  // a wrong tap: the result room
            ASSERT_EQ(s.room(), "EndMenu");
            s.world().flush_records();
        }
        const history::History stored =
            history::History::parse(file_text(one.folder() / "history.ini"));
        ASSERT_EQ(stored.runs().size(), 40u);
        for (std::size_t i = 0; i < 40; ++i) {
            EXPECT_EQ(stored.runs()[i].number, i + 1) << "numbered one after another";
            EXPECT_EQ(stored.runs()[i].end, history::End::wrong_colour);
        }
        EXPECT_EQ(stored.totals_of("Classic").runs, 40u);
        EXPECT_EQ(menus::history_of(two.world()).totals_of("Classic").runs, 40u)
            << "Runs played counts the other copy's runs";
    }
}

TEST(Runs, HowARunEndedAndWhatItLeftIsKept) {
    // A bar that fills: too slow, with its score.
    {
        Scenario s;
        s.launch();
        s.enter("Play");
        s.frames();
        tap_button(s, true);
        for (int i = 0; i < 400 && s.room() == "Play"; ++i) s.frames();
        ASSERT_EQ(s.room(), "EndMenu");
        const history::Run& run = menus::history_of(s.world()).runs().back();
        EXPECT_EQ(run.end, history::End::too_slow);
        EXPECT_EQ(run.value, 1);
        EXPECT_TRUE(run.reactions.empty()) << "its one right press answered the first target";
    }
    // Back in the middle of a run: left, no value; the menu shows no chart.
    {
        Scenario s;
        s.launch();
        s.enter("Play");
        s.frames();
        tap_button(s, true);
        s.back();
        s.frames(3);
        ASSERT_NE(s.room(), "Play");
        const history::Run& run = menus::history_of(s.world()).runs().back();
        EXPECT_EQ(run.end, history::End::left);
        EXPECT_EQ(run.value, std::nullopt);
        EXPECT_FALSE(s.g().last_run);
    }
    // A wrong colour in Zen: its fail room says so, and when.
    {
        Scenario s;
        s.launch();
        s.enter("Zen");
        s.frames(50);
        tap_button(s, false);
        ASSERT_EQ(s.room(), "zenfail");
        s.frames();
        const history::Run& run = menus::history_of(s.world()).runs().back();
        EXPECT_EQ(run.end, history::End::wrong_colour);
        EXPECT_EQ(run.value, std::nullopt);
        EXPECT_TRUE(s.text("Wrong colour at " + engine::number_text(s.g().score / 100) + " s"));
    }
    // Relay's ten seconds: time's up.
    {
        Scenario s;
        s.launch();
        s.enter("Relay");
        for (int i = 0; i < 1200 && s.room() == "Relay"; ++i) s.frames();
        ASSERT_EQ(s.room(), "relayend");
        EXPECT_EQ(menus::history_of(s.world()).runs().back().end, history::End::times_up);
        EXPECT_TRUE(s.text("No right taps to time"));
    }
}

// A run of more right taps than an entry holds reaction times keeps the first ones up to the
// limit, so its entry is one the next launch reads back.
TEST(Runs, ARunPastTheReactionLimitKeepsTheLimitsWorthAndReadsBack) {
    constexpr std::size_t limit = history::History::most_reactions;
    Scenario s;
    s.launch();
    s.enter("Play");
    s.frames();
    // The first right tap answers no change of colour; each after it is timed.
    for (std::size_t tap = 0; tap < limit + 3; ++tap) {
        tap_button(s, true);
        ASSERT_EQ(s.room(), "Play") << "tap " << tap;
    }
    tap_button(s, false);
    ASSERT_EQ(s.room(), "EndMenu");
    EXPECT_EQ(s.g().score, static_cast<double>(limit + 3));
    EXPECT_EQ(menus::history_of(s.world()).runs().back().reactions.size(), limit);
    const history::History stored = history::History::parse(file_text(s.folder() / "history.ini"));
    ASSERT_EQ(stored.runs().size(), 1u) << "the run's entry reads back";
    const history::Run& run = stored.runs()[0];
    EXPECT_EQ(run.mode, "Classic");
    EXPECT_EQ(run.value, static_cast<double>(limit + 3));
    ASSERT_EQ(run.reactions.size(), limit);
    // A tap every two frames: each kept time is two frames at 60 a second.
    EXPECT_EQ(run.reactions.front(), 33);
    EXPECT_EQ(run.reactions.back(), 33);
}

TEST(Runs, AHistoryThatCannotBeReadIsLeftAloneAndTheGamePlaysOn) {
    // A folder where the file should be: runs still play and are kept for the launch.
    Scenario s;
    std::filesystem::create_directories(s.folder() / "history.ini");
    s.launch();
    for (int run = 0; run < 2; ++run) {
        s.enter("Play");
        s.frames();
        tap_button(s, true);
        tap_button(s, false);
        ASSERT_EQ(s.room(), "EndMenu");
    }
    EXPECT_EQ(menus::history_of(s.world()).runs().size(), 2u);
    EXPECT_TRUE(std::filesystem::is_directory(s.folder() / "history.ini"));

    // A file with a broken entry among good ones: the good ones stay, the next run follows.
    Scenario t;
    std::ofstream(t.folder() / "history.ini")
        << "[run 4]\nmode = Zen\ndate = 2026-12-25 09:00:00\nvalue = 745\nframes = 745\n"
           "rate = 100\nend = finished\nreactions = 300 290\n"
           "[run 5]\nmode = \x01\x02\nframes = what\n";
    t.launch();
    t.enter("Play");
    t.frames();
    tap_button(t, false);
    const history::History stored = history::History::parse(file_text(t.folder() / "history.ini"));
    ASSERT_EQ(stored.runs().size(), 2u);
    EXPECT_EQ(stored.runs()[0].mode, "Zen");
    EXPECT_EQ(stored.runs()[1].number, 5u) << "numbered after the last good one";
    EXPECT_EQ(stored.runs()[1].mode, "Classic");
}

// The room's line over the reaction times reads as a person would say it, for none, one and many.
TEST(Runs, TheRoomOfRunsCountsItsTimedTapsInWords) {
    const struct {
        std::vector<int> reactions;
        const char* line;
    } cases[] = {{{}, "No right taps timed yet"}, {{300}, "Your one right tap timed"},
                 {{300, 420}, "Your last 2 right taps"}};
    for (const auto& c : cases) {
        history::History h;
        history::Run run;
        run.mode = "Classic";
        run.date = *history::date_from_text("2026-12-20 18:00:00");
        run.value = 3;
        run.frames = 600;
        run.rate = 60;
        run.end = history::End::too_slow;
        run.reactions = c.reactions;
        h.add(std::move(run));
        Scenario s;
        std::ofstream(s.folder() / "history.ini") << h.text();
        s.launch();
        s.enter("Runs");
        s.frames(2);
        EXPECT_TRUE(s.text(c.line)) << c.line;
    }
}

// The room of the history of runs, opened on a full history: every run counted (the folded
// ones too), the last 50 values charted with the best in yellow, and the reaction times; the
// arrows turn to the other modes.
TEST(Runs, TheRoomOfRunsShowsAModeAtATimeFromAFullHistory) {
    // Classic is the mode table's first: before it comes its last.
    const std::string last_mode(menus::mode_table().back().name);
    history::History full;
    for (int i = 0; i < 1500; ++i) {
        history::Run run;
        run.mode = i % 3 ? "Classic" : last_mode;
        run.date = *history::date_from_text("2026-12-20 18:00:00") + i * 60;
        run.value = i % 40;
        run.frames = 600;
        run.rate = 60;
        run.end = history::End::too_slow;
        run.reactions = {250 + i % 400, 600, 900 + i % 300};
        full.add(std::move(run));
    }
    Scenario s;
    std::ofstream(s.folder() / "history.ini") << full.text();
    s.launch();
    s.enter("room34");
    s.frames(3);
    s.tap(menus::to_runs);
    s.frames(2);
    ASSERT_EQ(s.room(), "Runs");
    EXPECT_TRUE(s.text("Classic"));
    EXPECT_TRUE(s.text("Runs played: 1000")) << "folded runs count too";
    EXPECT_TRUE(s.text("Time played: 2 h 46 min"));
    EXPECT_TRUE(s.text("Best of these: 39"));
    EXPECT_TRUE(s.text("Your last 1000 right taps"));
    int yellow = 0, bars = 0;
    for (const auto& d : s.world().draw_list())
        if (const auto* r = std::get_if<engine::RectDraw>(&d); r && r->y > 420 && r->y < 600) {
            ++bars;
            if (r->colour == art::paint_yellow) ++yellow;
        }
    EXPECT_EQ(bars, 50);
    EXPECT_EQ(yellow, 1);
    s.tap(menus::runs_mode_before);  // Classic is first: before it, the last mode
    s.frames();
    EXPECT_TRUE(s.text(last_mode));
    EXPECT_TRUE(s.text("Runs played: 500"));
    s.tap(menus::runs_mode_after);
    s.tap(menus::runs_mode_after);
    s.frames();
    EXPECT_TRUE(s.text("Medium"));
    EXPECT_TRUE(s.text("Runs played: 0"));
    EXPECT_TRUE(s.text("No runs with a score yet"));
    EXPECT_TRUE(s.text("No right taps timed yet"));
    s.tap(menus::runs_back);
    EXPECT_EQ(s.room(), "room34");
}

}  // namespace

// 40,000 short entries (about 2.4 MB): read over the run's first frames, a slice each.
std::string large_history() {
    std::string text;
    for (int n = 1; n <= 40'000; ++n)
        text += "[run " + std::to_string(n) + "]\nmode=Zen\ndate=2026-12-26 10:30:15\nframes=" +
                std::to_string(n % 10) + "\nend=left\n";
    return text;
}

TEST(Runs, ALargeHistoryIsReadOverTheRunsFramesASliceEach) {
    const std::string text = large_history();
    const std::size_t slices = text.size() / menus::history_slice + 1;
    ASSERT_GE(slices, 8u);
    Scenario s;
    std::ofstream(s.folder() / "history.ini") << text;
    s.launch();
    s.enter("Play");  // its bytes, as the run starts; its entries from the next frame
    ASSERT_TRUE(s.g().history_reading);
    int frames = 0;
    for (; s.g().history_reading && frames < 100; ++frames) s.frames();
    EXPECT_GE(frames, static_cast<int>(slices) - 1) << "read in slices, none much larger";
    EXPECT_LE(frames, static_cast<int>(slices) + 1) << "read a slice a frame";
    EXPECT_EQ(s.room(), "Play");
    EXPECT_EQ(s.g().history.text(), history::History::parse(text).text());
    EXPECT_EQ(s.g().history.totals_of("Zen").runs, 40'000u);
}

TEST(Runs, ARunThatEndsBeforeItsHistoryIsReadWritesItWhole) {
    const std::string text = large_history();
    Scenario s;
    std::ofstream(s.folder() / "history.ini") << text;
    s.launch();
    s.enter("Play");
    s.frames();
    ASSERT_TRUE(s.g().history_reading) << "still being read";
    tap_button(s, false);  // a wrong colour, three frames in
    ASSERT_EQ(s.room(), "EndMenu");
    EXPECT_FALSE(s.g().history_reading);
    const history::History stored = history::History::parse(file_text(s.folder() / "history.ini"));
    EXPECT_EQ(stored.last_number(), 40'001u);
    EXPECT_EQ(stored.totals_of("Zen").runs, 40'000u);
    EXPECT_EQ(stored.totals_of("Classic").runs, 1u);
}
