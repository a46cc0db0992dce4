// The day's run in the game: the same targets for everyone on a day whatever else the world
// drew before; Classic's result room counting the first run of a day, practice after it, the
// streak across days; a daily record that cannot be read left alone.
#include "menus/daily_room.h"

#include <filesystem>
#include <fstream>

#include "art/colours.h"
#include "art/faces.h"
#include "colour/colour_types.h"
#include "history/history.h"
#include "menus/screens.h"
#include "menus/spoken.h"
#include "engine/run_link.h"
#include "menus/replays.h"
#include "tests/scenario.h"

namespace {

std::int64_t at(std::string_view date) {
    return *history::date_from_text(date);
}

void tap_colour(Scenario& s, bool right) {
    s.tap_colour(right);
}

// The first n targets of a room played right, one tap every few frames.
std::string targets(Scenario& s, const char* room, int n) {
    s.enter(room);
    s.frames();
    std::string faces;
    for (int i = 0; i < n && s.room() == room; ++i) {
        faces += std::string(s.world().face_of(colour::object4)->name) + " ";
        tap_colour(s, true);
        s.frames(4);
    }
    EXPECT_EQ(s.room(), room) << "the run went on";
    return faces;
}

TEST(DailyRun, EveryPlayerMeetsTheSameTargetsOnADay) {
    const auto day_of = [](std::uint64_t seed, std::string_view date, bool play_first) {
        Scenario s({.seed = seed});
        s.launch();
        s.world().set_local_seconds(at(date));
        if (play_first) targets(s, "Play", 7);  // other draws first: they shift nothing
        return targets(s, "Daily", 50);
    };
    const std::string first = day_of(3, "2026-12-26 08:00:00", false);
    EXPECT_EQ(day_of(8, "2026-12-26 23:30:00", true), first);
    EXPECT_NE(day_of(3, "2026-12-27 08:00:00", false), first) << "the next day is another run";
    // A Classic run is not the day's: two players' differ.
    Scenario a({.seed = 3}), b({.seed = 8});
    a.launch();
    b.launch();
    EXPECT_NE(targets(a, "Play", 20), targets(b, "Play", 20));
}

struct Played {
    std::string line1, line2, title, share, said;
    std::string link;  // the line after the share's: the link that plays the run
};

// The day's run already entered played: `right` right taps and a wrong one; what its result
// room says.
Played finish_the_run(Scenario& s, int right) {
    EXPECT_EQ(s.room(), "Daily");
    for (int i = 0; i < right; ++i) {
        tap_colour(s, true);
        s.frames(4);
    }
    tap_colour(s, false);
    s.frames();
    EXPECT_EQ(s.room(), "EndMenu");
    const auto line = [&](double dy) {
        const auto t = s.text_at(40, 640 + dy);
        return t ? t->text : std::string();
    };
    const std::string shared = menus::result_share_text(s.world());
    const std::size_t parted = shared.find('\n');
    return {line(40), line(72), line(0), shared.substr(0, parted),
            menus::what_is_on_screen(s.world()),
            parted == std::string::npos ? std::string() : shared.substr(parted + 1)};
}

// A day's run from the menu, on that date.
Played play_the_day(Scenario& s, std::string_view date, int right) {
    s.world().set_local_seconds(at(date));
    s.enter("Menu");
    s.frames(40);
    s.tap(menus::to_daily);
    s.frames();
    return finish_the_run(s, right);
}

// The statistics' daily line, on that date.
std::string statistics_line(Scenario& s, std::string_view date) {
    s.world().set_local_seconds(at(date));
    s.enter("room34");
    s.frames();
    for (const auto& t : s.texts())
        if (t.text.starts_with("Streak ")) return t.text;
    return "";
}

TEST(DailyRun, TheFirstRunOfADayCountsTheRestArePracticeAndTheStreakGrows) {
    Scenario s;
    s.launch();
    Played p = play_the_day(s, "2026-12-26 09:00:00", 3);
    EXPECT_EQ(p.title, "Daily #360");
    EXPECT_EQ(p.line1, "Counted: 3, streak 1");
    EXPECT_EQ(p.line2, "Best daily: 3, 1 day");
    EXPECT_TRUE(p.share.starts_with("Colour Reflex daily #360: 3 (median ")) << p.share;
    EXPECT_TRUE(p.share.ends_with(" ms), streak 1")) << p.share;
    // The day's run goes with it as a link, which plays it in a world of its own to its score.
    ASSERT_TRUE(p.link.starts_with("Watch it: " + menus::page_address() + "#watch=")) << p.link;
    const engine::run_link::Read sent = engine::run_link::read(p.link, s.world().game().rules);
    ASSERT_TRUE(sent.run) << sent.refusal;
    engine::World watched(s.world().game(), {.save_folder = s.folder(), .replay = true});
    ASSERT_TRUE(watched.play(*sent.run));
    while (watched.playing()) watched.frame({});
    EXPECT_EQ(watched.room().name, "EndMenu");
    EXPECT_EQ(game::globals(watched).score, 3);
    EXPECT_TRUE(std::filesystem::exists(s.folder() / "daily.ini"));
    EXPECT_EQ(statistics_line(s, "2026-12-26 10:00:00"), "Streak 1, 1 day played");

    // Practice shares as practice, beside the run that counted.
    p = play_the_day(s, "2026-12-26 21:00:00", 5);
    EXPECT_EQ(p.line1, "Practice: today counted 3");
    EXPECT_EQ(p.line2, "Best daily: 3, 1 day");
    EXPECT_EQ(p.share, "Colour Reflex daily #360 practice: 5 (counted: 3), streak 1");

    p = play_the_day(s, "2026-12-27 07:00:00", 4);
    EXPECT_EQ(p.title, "Daily #361");
    EXPECT_EQ(p.line1, "Counted: 4, streak 2");
    EXPECT_EQ(p.line2, "Best daily: 4, 2 days");
    EXPECT_TRUE(p.share.ends_with(" ms), streak 2")) << p.share;
    EXPECT_EQ(statistics_line(s, "2026-12-27 10:00:00"), "Streak 2, 2 days played");

    // The clock set back: to a day counted, practice that says that day's run; to a day never
    // counted, the day's run.
    p = play_the_day(s, "2026-12-26 07:00:00", 6);
    EXPECT_EQ(p.title, "Daily #360");
    EXPECT_EQ(p.line1, "Practice: today counted 3");
    EXPECT_EQ(p.share, "Colour Reflex daily #360 practice: 6 (counted: 3), streak 1");
    p = play_the_day(s, "2026-12-20 07:00:00", 2);
    EXPECT_EQ(p.title, "Daily #354");
    EXPECT_EQ(p.line1, "Counted: 2, streak 1");
    EXPECT_TRUE(p.share.starts_with("Colour Reflex daily #354: 2 (median ")) << p.share;

    p = play_the_day(s, "2026-12-29 07:00:00", 2);  // the 28th missed
    EXPECT_EQ(p.line1, "Counted: 2, streak 1");
    EXPECT_EQ(p.line2, "Best daily: 4, 4 days");
    // A Classic run after it is no day's run.
    s.enter("Play");
    s.frames();
    tap_colour(s, false);
    EXPECT_EQ(s.room(), "EndMenu");
    EXPECT_FALSE(s.text_at(40, 640));
}

// A visit with the device's date years ahead counts that day, and leaves the real days, once
// the date is right, to count as they come, the streak joining the days before the visit.
TEST(DailyRun, AClockOnceAheadLeavesTheRealDaysToCount) {
    Scenario s;
    s.launch();
    play_the_day(s, "2026-12-24 08:00:00", 3);
    play_the_day(s, "2026-12-25 08:00:00", 4);
    Played p = play_the_day(s, "2030-06-01 08:00:00", 5);
    EXPECT_EQ(p.line1, "Counted: 5, streak 1");
    p = play_the_day(s, "2026-12-26 08:00:00", 6);
    EXPECT_EQ(p.line1, "Counted: 6, streak 3");
    EXPECT_EQ(p.line2, "Best daily: 6, 4 days");
    EXPECT_TRUE(p.share.ends_with(" ms), streak 3")) << p.share;
    EXPECT_EQ(statistics_line(s, "2026-12-26 20:00:00"), "Streak 3, 4 days played");
    p = play_the_day(s, "2026-12-26 21:00:00", 2);
    EXPECT_EQ(p.line1, "Practice: today counted 6");
    p = play_the_day(s, "2026-12-27 08:00:00", 1);
    EXPECT_EQ(p.line1, "Counted: 1, streak 4");
    p = play_the_day(s, "2030-06-01 09:00:00", 2);
    EXPECT_EQ(p.line1, "Practice: today counted 5");
}

// A record file as the game wrote it before it kept the days counted, after such a visit:
// the real day counts.
TEST(DailyRun, ARecordWrittenBeforeStillReads) {
    Scenario s;
    {
        std::ofstream(s.folder() / "daily.ini")
            << "; Colour Reflex: the daily challenge\n[daily]\nlast day = 1613\n"
               "last score = 5\nstreak = 1\nbest = 5\ndays played = 3\nrecent = 1613:5\n";
    }
    s.launch();
    Played p = play_the_day(s, "2026-12-26 08:00:00", 2);
    EXPECT_EQ(p.line1, "Counted: 2, streak 1");
    EXPECT_EQ(p.line2, "Best daily: 5, 4 days");
    p = play_the_day(s, "2030-06-01 08:00:00", 2);
    EXPECT_EQ(p.line1, "Practice: today counted 5");
}

// A day counted so long ago that the record keeps no score for it is practice all the same,
// and shared as practice.
TEST(DailyRun, ADayCountedLongAgoIsPracticeWithoutItsScore) {
    Scenario s;
    {
        std::ofstream(s.folder() / "daily.ini")
            << "[daily]\nbest = 9\ndays played = 2\ncounted = 300..301\n";
    }
    s.launch();
    const Played p = play_the_day(s, "2026-10-27 08:00:00", 2);
    EXPECT_EQ(p.title, "Daily #300");
    EXPECT_EQ(p.line1, "Practice: today is counted");
    EXPECT_EQ(p.share, "Colour Reflex daily #300 practice: 2, streak 1");
    EXPECT_EQ(p.said, "Daily #300: 2, practice");
}

// After the day's run the "Again" place offers the day's practice and says so, and the button
// that leads to Classic says "Classic"; the screen reader hears which day's run it was.
TEST(DailyRun, AfterTheDaysRunTheAgainPlaceOffersPractice) {
    Scenario s;
    s.launch();
    const auto again_place = [&]() -> const engine::Instance* {
        for (const auto& it : s.world().instances())
            if (!it->removed && it->x == 110 && it->y == 560) return it.get();
        return nullptr;
    };
    Played p = play_the_day(s, "2026-12-26 09:00:00", 3);
    EXPECT_EQ(p.said, "Daily #360: 3, counted, streak 1");
    ASSERT_NE(again_place(), nullptr);
    EXPECT_EQ(again_place()->type, &menus::daily_again);
    EXPECT_EQ(again_place()->face, &art::button_practice);
    ASSERT_NE(s.first(colour::object10), nullptr);
    EXPECT_EQ(s.first(colour::object10)->face, &art::button_classic);
    EXPECT_EQ(s.first(menus::eight_again), nullptr);

    s.frames(30);
    s.tap(menus::daily_again);
    s.frames();
    p = finish_the_run(s, 2);
    EXPECT_EQ(p.line1, "Practice: today counted 3");
    EXPECT_EQ(p.said, "Daily #360: 2, practice, today counted 3");
    ASSERT_NE(again_place(), nullptr);
    EXPECT_EQ(again_place()->type, &menus::daily_again);

    // "Classic" starts Classic, and after it "Again" is Classic's again.
    s.frames(30);
    s.tap(colour::object10);
    s.frames();
    ASSERT_EQ(s.room(), "Play");
    tap_colour(s, false);
    s.frames();
    ASSERT_EQ(s.room(), "EndMenu");
    ASSERT_NE(again_place(), nullptr);
    EXPECT_EQ(again_place()->type, &colour::object10);
    EXPECT_EQ(again_place()->face, &art::button_again);
    EXPECT_EQ(s.first(menus::daily_again), nullptr);
    EXPECT_TRUE(menus::what_is_on_screen(s.world()).starts_with("Classic: "))
        << menus::what_is_on_screen(s.world());
}

TEST(DailyRun, ARecordThatCannotBeReadIsLeftAloneAndTheRunStillPlays) {
    Scenario s;
    std::filesystem::create_directories(s.folder() / "daily.ini");
    s.launch();
    const Played p = play_the_day(s, "2026-12-26 09:00:00", 2);
    EXPECT_EQ(p.line1, "Your daily record cannot be read:");
    EXPECT_EQ(p.line2, "this run counts nowhere.");
    EXPECT_EQ(p.share, "Colour Reflex daily #360 practice: 2");
    EXPECT_EQ(p.said, "Daily #360: 2, counts nowhere");
    EXPECT_TRUE(std::filesystem::is_directory(s.folder() / "daily.ini"));
}

}  // namespace
