// The day's run in the game: the same targets for everyone on a day whatever else the world
// drew before; Classic's result room counting the first run of a day, practice after it, the
// streak across days; a daily record that cannot be read left alone.
#include "menus/daily_room.h"

#include <filesystem>
#include <fstream>

#include "art/colours.h"
#include "colour/colour_types.h"
#include "history/history.h"
#include "tests/scenario.h"

namespace {

std::int64_t at(std::string_view date) {
    return *history::date_from_text(date);
}

// A tap on the button that shows the target's colour (or, for `right` false, another).
void tap_colour(Scenario& s, bool right) {
    const art::ColourRow* asked = art::row_of_target(s.world().face_of(colour::object4));
    ASSERT_NE(asked, nullptr);
    for (const auto& it : s.world().instances())
        for (const art::ColourRow& row : art::colour_rows)
            if (!it->removed && it->face == row.button && (&row == asked) == right) {
                double x = 0, y = 0;
                it->centre(x, y);
                s.press_at(x, y);
                s.frames();
                s.release_at(x, y);
                s.frames();
                return;
            }
    FAIL() << "no button for the colour";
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
    std::string line1, line2, title, share;
};

// A day's run of `right` right taps and a wrong one, on that date; what its result room says.
Played play_the_day(Scenario& s, std::string_view date, int right) {
    s.world().set_local_seconds(at(date));
    s.enter("Menu");
    s.frames(40);
    s.tap(menus::to_daily);
    s.frames();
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
    return {line(40), line(72), line(0), menus::result_share_text(s.world())};
}

TEST(DailyRun, TheFirstRunOfADayCountsTheRestArePracticeAndTheStreakGrows) {
    Scenario s;
    s.launch();
    Played p = play_the_day(s, "2026-12-26 09:00:00", 3);
    EXPECT_EQ(p.title, "Daily #360");
    EXPECT_EQ(p.line1, "Counted: 3, streak 1");
    EXPECT_EQ(p.line2, "Best daily: 3, 1 days");
    EXPECT_TRUE(p.share.starts_with("Colour Reflex daily #360: 3 (median ")) << p.share;
    EXPECT_TRUE(p.share.ends_with(" ms), streak 1")) << p.share;
    EXPECT_TRUE(std::filesystem::exists(s.folder() / "daily.ini"));

    p = play_the_day(s, "2026-12-26 21:00:00", 5);
    EXPECT_EQ(p.line1, "Practice: today counted 3");
    EXPECT_EQ(p.line2, "Best daily: 3, 1 days");

    p = play_the_day(s, "2026-12-27 07:00:00", 4);
    EXPECT_EQ(p.title, "Daily #361");
    EXPECT_EQ(p.line1, "Counted: 4, streak 2");
    EXPECT_TRUE(p.share.ends_with(" ms), streak 2")) << p.share;

    p = play_the_day(s, "2026-12-20 07:00:00", 9);  // the clock set back
    EXPECT_EQ(p.line1, "Practice: a later day is counted");

    p = play_the_day(s, "2026-12-29 07:00:00", 2);  // the 28th missed
    EXPECT_EQ(p.line1, "Counted: 2, streak 1");
    EXPECT_EQ(p.line2, "Best daily: 4, 3 days");
    // A Classic run after it is no day's run.
    s.enter("Play");
    s.frames();
    tap_colour(s, false);
    EXPECT_EQ(s.room(), "EndMenu");
    EXPECT_FALSE(s.text_at(40, 640));
}

TEST(DailyRun, ARecordThatCannotBeReadIsLeftAloneAndTheRunStillPlays) {
    Scenario s;
    std::filesystem::create_directories(s.folder() / "daily.ini");
    s.launch();
    const Played p = play_the_day(s, "2026-12-26 09:00:00", 2);
    EXPECT_EQ(p.line1, "Your daily record cannot be read:");
    EXPECT_EQ(p.line2, "this run counts nowhere.");
    EXPECT_TRUE(std::filesystem::is_directory(s.folder() / "daily.ini"));
}

}  // namespace
