// The pace mark races the mode's kept best run: real runs are played frame by frame, what the
// best showed at every moment is noted as it is played, and the next run's mark must read
// that best at the same moment: its score at the same frame (Classic's family), its score at
// the same reading of the countdown (Relay), its time at the same count of right taps (Zen).
// A run that takes the best is raced by the next; the setting turns the mark off.
#include "menus/pace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "art/looks.h"
#include "engine/number.h"
#include "menus/mode_table.h"
#include "menus/replays.h"
#include "menus/room_table.h"
#include "menus/screens.h"
#include "menus/spoken.h"
#include "records/record_table.h"
#include "tests/right_button.h"
#include "tests/scenario.h"

namespace {

const menus::ModeRow& mode_named(std::string_view name) {
    for (const menus::ModeRow& m : menus::mode_table())
        if (m.name == name) return m;
    ADD_FAILURE() << "no mode " << name;
    return menus::mode_table()[0];
}

// A press on the button that answers what the run shows (`right`), or on another of its
// colour buttons.
void press_button(Scenario& s, const menus::ModeRow& mode, bool right) {
    const engine::Face* answer = testing_support::button_answering(s.world(), mode);
    ASSERT_TRUE(answer) << s.room();
    std::vector<const engine::Face*> buttons;
    for (const art::ColourRow& row : art::colour_rows) buttons.push_back(row.button);
    for (const art::EightRow& row : art::eight_rows) buttons.push_back(row.button);
    for (const auto& it : s.world().instances()) {
        if (it->removed) continue;
        const bool wanted = right ? it->face == answer
                                  : it->face != answer && std::find(buttons.begin(), buttons.end(),
                                                                    it->face) != buttons.end();
        if (!wanted) continue;
        double x = 0, y = 0;
        it->centre(x, y);
        s.press_at(x, y);
        return;
    }
    ADD_FAILURE() << "no button to press in " << s.room();
}

// A run as played: by the frame since its room was entered, what the run's clock read (the
// frame itself, or Relay's countdown), its score then, and its score after each right tap.
struct Played {
    std::map<double, double> score_by_clock;
    std::vector<double> score_at_tap;
    std::vector<std::string> marks;  // the mark drawn in every frame ("" for none)
    std::set<std::string> said;      // what the screen reader was given
    std::string ended_in;
};

// Plays the mode's run from its room: a right tap at each of `taps` (frames since the room
// was entered), a wrong tap at `wrong_at` (0 for none), until the room gives way or `frames`
// have run, then Back.
Played play(Scenario& s, const menus::ModeRow& mode, const std::set<int>& taps, int wrong_at,
            int frames) {
    Played run;
    const std::string room(mode.runs[0]);
    s.enter(room);
    const bool by_countdown = mode.ending == menus::Ending::time;
    for (int f = 1; f <= frames && s.room() == room; ++f) {
        const bool tap = taps.count(f) > 0;
        if (tap) press_button(s, mode, true);
        if (f == wrong_at) press_button(s, mode, false);
        const double score_before = s.g().score;
        s.frames();
        s.world().calls().take();
        if (s.room() != room) break;
        const menus::ModeRow* m = menus::mode_of_room(s.room());
        if (!m) break;
        // A right tap in Zen changes its target and leaves its score a frame's count.
        if (tap && (mode.unit == menus::Unit::seconds || s.g().score > score_before))
            run.score_at_tap.push_back(s.g().score);
        run.score_by_clock[by_countdown ? s.g().relay : f] = s.g().score;
        const game::PaceNow* mark = menus::pace_mark_now(s.world());
        run.marks.push_back(mark ? mark->text : "");
        run.said.insert(menus::what_is_on_screen(s.world()));
        if (mark) {
            EXPECT_TRUE(s.text(mark->text)) << "the mark \"" << mark->text << "\" is not drawn";
        }
        if (tap) {
            const double x = s.world().pointer_x(), y = s.world().pointer_y();
            s.release_at(x, y);
        }
    }
    if (s.room() == room) s.back();
    s.frames(2);
    run.ended_in = s.room();
    return run;
}

std::string points_mark(double by) {
    if (engine::equal(by, 0)) return "=";
    return (by > 0 ? "+" : "-") + engine::number_text(std::fabs(by));
}

// The marks a run against `best` must have shown, frame by frame.
std::vector<std::string> marks_against(const Played& best, const Played& run, bool by_countdown) {
    std::vector<std::string> out;
    for (const auto& [clock, score] : run.score_by_clock) {
        const auto at = best.score_by_clock.find(clock);
        // Past the best's last frame, its last score stands.
        const double best_score = at != best.score_by_clock.end()
                                      ? at->second
                                      : (by_countdown ? best.score_by_clock.begin()->second
                                                      : best.score_by_clock.rbegin()->second);
        out.push_back(points_mark(score - best_score));
    }
    if (by_countdown) std::reverse(out.begin(), out.end());  // the countdown falls
    return out;
}

std::set<int> every(int from, int step, int count) {
    std::set<int> frames;
    for (int i = 0; i < count; ++i) frames.insert(from + step * i);
    return frames;
}

TEST(Pace, TheMarkReadsTheBestRunsScoreAtTheSameFrameAndRacesANewBest) {
    Scenario s({.seed = 3});
    s.launch();
    const menus::ModeRow& classic = mode_named("Classic");
    // No best run kept yet: no mark.
    const Played first = play(s, classic, every(10, 20, 4), 95, 200);
    ASSERT_EQ(first.ended_in, "EndMenu");
    for (const std::string& m : first.marks) EXPECT_EQ(m, "");

    // Faster at first, slower later, more taps in the end: ahead, even, behind, ahead.
    const Played second = play(s, classic, {25, 28, 31, 60, 75, 80, 85, 90, 95}, 110, 200);
    ASSERT_EQ(second.ended_in, "EndMenu");
    const auto wanted = marks_against(first, second, false);
    EXPECT_EQ(second.marks, wanted);
    const std::set<std::string> kinds(second.marks.begin(), second.marks.end());
    EXPECT_TRUE(kinds.count("+3") && kinds.count("=") && kinds.count("-1")) << "too tame a race";
    EXPECT_TRUE(second.said.count("Classic run, score 0, 1 behind your best"));
    EXPECT_TRUE(second.said.count("Classic run, score 8, 4 ahead of your best"));

    // The second took the best (9 > 4): the third races it, not the first.
    const Played third = play(s, classic, every(30, 10, 6), 100, 200);
    EXPECT_EQ(third.marks, marks_against(second, third, false));
    EXPECT_NE(third.marks, marks_against(first, third, false));
}

// Every mode of the frame-by-frame kind reads its best the same way; Relay by its countdown.
TEST(Pace, EveryModeWithPointsRacesItsBestByTheMoment) {
    for (const menus::ModeRow& mode : menus::mode_table()) {
        if (mode.unit != menus::Unit::points) continue;
        SCOPED_TRACE(mode.name);
        Scenario s({.seed = 11});
        s.launch();
        const bool relay = mode.ending == menus::Ending::time;
        const Played best = play(s, mode, every(20, 25, 5), relay ? 0 : 160, 1100);
        const Played run = play(s, mode, every(8, 12, 7), relay ? 0 : 100, 1100);
        EXPECT_FALSE(run.marks.empty());
        EXPECT_EQ(run.marks, marks_against(best, run, relay));
        if (relay) {  // it ran its whole countdown: every reading was raced
            EXPECT_EQ(run.score_by_clock.size(), 999u);
            EXPECT_EQ(run.marks.back(), points_mark(7 - 5));
        }
    }
}

std::string zen_mark(double frames_ahead) {
    if (engine::equal(frames_ahead, 0)) return "=";
    char text[32];
    std::snprintf(text, sizeof text, "%+.2f", -frames_ahead / 100);
    return text;
}

// Zen races by taps: after each right tap, the mark says the time this run took to reach that
// many taps against the time the best took (less is ahead).
TEST(Pace, ZenRacesTheBestsTimeToTheSameCountOfTaps) {
    Scenario s({.seed = 5});
    s.launch();
    const menus::ModeRow& zen = mode_named("Zen");
    const Played best = play(s, zen, every(10, 9, 30), 0, 400);
    ASSERT_EQ(best.ended_in, "zenmenu");
    ASSERT_GE(best.score_at_tap.size(), 10u);
    // Faster for ten taps, then slower.
    std::set<int> taps = every(5, 6, 10);
    for (int t : every(70, 14, 20)) taps.insert(t);
    const Played run = play(s, zen, taps, 0, 600);
    ASSERT_EQ(run.ended_in, "zenmenu");
    // Before the first tap no mark; then each frame shows the mark of the last tap.
    std::vector<std::string> wanted;
    std::size_t taps_made = 0;
    for (const auto& [frame, score] : run.score_by_clock) {
        (void)score;
        if (taps.count(static_cast<int>(frame))) ++taps_made;
        wanted.push_back(taps_made == 0 ? ""
                                        : zen_mark(best.score_at_tap[taps_made - 1] -
                                                   run.score_at_tap[taps_made - 1]));
    }
    EXPECT_EQ(run.marks, wanted);
    const std::set<std::string> kinds(run.marks.begin(), run.marks.end());
    EXPECT_TRUE(kinds.count("-0.30") && kinds.count("+0.05")) << "too tame a race";
    EXPECT_TRUE(run.said.count("Zen run, 0.30 s ahead of your best"));
    EXPECT_TRUE(run.said.count("Zen run, 0.05 s behind your best"));
    EXPECT_TRUE(run.said.count("Zen run, level with your best"));
}

// The mark is said with the run; Settings turns it off for this launch and the next.
TEST(Pace, IsSaidWithTheRunAndSettingsTurnItOff) {
    Scenario s({.seed = 3});
    s.launch();
    const menus::ModeRow& classic = mode_named("Classic");
    play(s, classic, every(10, 20, 4), 95, 200);
    s.enter("Play");
    s.frames(5);
    ASSERT_TRUE(menus::pace_mark_now(s.world()));
    EXPECT_EQ(menus::what_is_on_screen(s.world()), "Classic run, score 0, level with your best");
    s.enter("room36");
    s.tap(menus::pace_switch);
    EXPECT_EQ(s.stored(records::pace), 0.0);
    s.enter("Play");
    s.frames(40);
    EXPECT_FALSE(menus::pace_mark_now(s.world()));
    EXPECT_EQ(menus::what_is_on_screen(s.world()), "Classic run, score 0");
    for (const auto& t : s.texts()) EXPECT_NE(t.text, "=");
}

}  // namespace

namespace {

// Ahead, even and behind read on the ground of every run, light or dark, with no outline.
TEST(Pace, ItsInksReadOnEveryRunsGround) {
    std::size_t runs = 0;
    for (const menus::RoomRow& row : menus::room_table()) {
        if (row.kind != menus::RoomKind::run) continue;
        ++runs;
        const art::PaceInks& inks = art::pace_inks_on(row.colour);
        for (const engine::Colour ink : {inks.ahead, inks.even, inks.behind})
            EXPECT_TRUE(art::reads_on(ink, row.colour))
                << row.name << ": " << int(ink.r) << " " << int(ink.g) << " " << int(ink.b);
        EXPECT_NE(inks.ahead, inks.behind);
    }
    EXPECT_GE(runs, 8u);
}

}  // namespace

namespace {

// A kept best run that cannot be raced (not a recording, cut short, another mode's run) shows
// no mark, and the run plays on.
TEST(Pace, ABestRunThatIsNoRunOfTheModeRacesNothing) {
    Scenario s({.seed = 3});
    s.launch();
    play(s, mode_named("Relay"), every(20, 25, 5), 0, 1100);
    const auto relay = s.world().records().read_document(menus::replay_file("Relay"));
    ASSERT_TRUE(relay);
    const std::string cut = relay->substr(0, relay->size() / 2);
    for (const std::string& kept : {std::string("not a run"), cut, *relay}) {
        s.world().records().write_document(menus::replay_file("Classic"), kept);
        s.g().pace_lines.clear();  // as a new launch finds it
        const Played run = play(s, mode_named("Classic"), every(10, 20, 4), 95, 200);
        EXPECT_EQ(run.ended_in, "EndMenu");
        for (const std::string& m : run.marks) EXPECT_EQ(m, "");
    }
}

}  // namespace
