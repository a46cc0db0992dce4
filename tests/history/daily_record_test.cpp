// The daily challenge's numbers: the day of a date, the first run of a day counted and the
// rest practice, the streak across days, a missed day, a clock set back, a damaged record.
#include "history/daily_record.h"

#include <gtest/gtest.h>

#include "history/history.h"

namespace daily {
namespace {

std::int64_t at(std::string_view date) {
    return *history::date_from_text(date);
}

TEST(Daily, DaysCountFromTheFirstDayAtThePlayersMidnight) {
    EXPECT_EQ(day_of(at("2026-01-01 00:00:00")), 1);
    EXPECT_EQ(day_of(at("2026-01-01 23:59:59")), 1);
    EXPECT_EQ(day_of(at("2026-12-26 10:30:00")), 360);
    EXPECT_EQ(day_of(at("2025-12-31 23:59:59")), 0);
    EXPECT_EQ(day_of(at("1970-01-01 00:00:00")), 1 - 20454);
    EXPECT_EQ(title_of(360), "Daily #360");
    EXPECT_EQ(title_of(0), "Daily of 2025-12-31");
    EXPECT_EQ(title_of(day_of(at("9999-12-31 12:00:00"))), "Daily #2912443");
    EXPECT_NE(seed_of(360), seed_of(361));
    EXPECT_EQ(seed_of(360), seed_of(360));
}

TEST(Daily, TheFirstRunOfADayCountsLaterOnesAndEarlierDaysArePractice) {
    struct Step {
        std::int64_t day;
        double score;
        bool counts;
        std::int64_t streak, days;
        double best;
    };
    Record r;
    for (const Step& s :
         {Step{10, 12, true, 1, 1, 12},   // the first ever
          Step{10, 30, false, 1, 1, 12},  // practice the same day
          Step{11, 8, true, 2, 2, 12},    // the next day: the streak grows
          Step{12, 20, true, 3, 3, 20}, Step{11, 40, false, 3, 3, 20},  // the clock set back a day
          Step{3, 15, true, 1, 4, 20},  // far back, to a day never counted: it counts
          Step{12, 40, false, 1, 4, 20},
          Step{14, 5, true, 1, 5, 20},  // a day missed: the streak starts again
          Step{15, 25, true, 2, 6, 25}}) {
        SCOPED_TRACE(s.day);
        EXPECT_EQ(count_run(r, s.day, s.score), s.counts);
        EXPECT_EQ(r.streak, s.streak);
        EXPECT_EQ(r.days_played, s.days);
        EXPECT_EQ(r.best, s.best);
        EXPECT_EQ(r.last_day, s.counts ? s.day : r.last_day);
    }
    EXPECT_EQ(r.streak_on(15), 2);
    EXPECT_EQ(r.streak_on(16), 2) << "today's run may still come";
    EXPECT_EQ(r.streak_on(17), 0) << "a missed day breaks it";
    // Read back as written.
    const Record back = Record::parse(r.text());
    EXPECT_EQ(back.text(), r.text());
    EXPECT_EQ(back.recent.size(), 6u);
}

TEST(Daily, OnlyTheLast30DaysAreKeptAndADamagedRecordGivesWhatItCan) {
    Record r;
    for (int day = 1; day <= 45; ++day) count_run(r, day, day);
    ASSERT_EQ(r.recent.size(), 30u);
    EXPECT_EQ(r.recent.front().first, 16);
    EXPECT_EQ(r.streak, 45);
    const Record damaged = Record::parse(
        "[daily]\nlast day = soon\nstreak = -4\nbest = 27\ndays played = 1e99\n"
        "recent = 5:10 5:4 x:3 7:-1 6:12 2:8 9:1.5 12:9\n\x01\x02 = \xff\n");  // day 5 twice: the first
    EXPECT_FALSE(damaged.last_day);
    EXPECT_EQ(damaged.streak, 0);
    EXPECT_EQ(damaged.best, 27);
    EXPECT_EQ(damaged.days_played, 0);
    EXPECT_EQ(damaged.recent,
              (std::vector<std::pair<std::int64_t, double>>{{5, 10}, {6, 12}, {12, 9}}));
    using Runs = std::vector<std::pair<std::int64_t, std::int64_t>>;
    EXPECT_EQ(damaged.counted, (Runs{{5, 6}, {12, 12}})) << "the recent days are counted";
    const Record runs = Record::parse(
        "[daily]\ncounted = 3..1 x 4..6 -2 9..y 1..2 7 99999999999999999999 -5..-3\n");
    EXPECT_EQ(runs.counted, (Runs{{-5, -2}, {1, 2}, {4, 7}}));
    Record fresh = Record::parse("");
    EXPECT_TRUE(count_run(fresh, -500, 3)) << "a day before the first still plays and counts";
}

// A visit with the device's date years ahead counts that day; once the date is right again,
// the real days count as they come, the streak joins the days before the visit, and only a
// day already counted (the real ones, and the one ahead when it comes) gives practice.
TEST(Daily, AClockOnceAheadLeavesTheRealDaysToCount) {
    Record r;
    for (int day = 355; day <= 360; ++day) ASSERT_TRUE(count_run(r, day, day - 350));
    const std::int64_t ahead = day_of(at("2030-06-01 12:00:00"));
    EXPECT_TRUE(count_run(r, ahead, 30));
    EXPECT_EQ(r.streak, 1);
    EXPECT_EQ(r.streak_on(360), 6) << "the days before the visit are still a streak";
    for (int day = 361; day <= 400; ++day) {
        SCOPED_TRACE(day);
        EXPECT_TRUE(count_run(r, day, 4));
        EXPECT_EQ(r.streak, day - 354);
        EXPECT_EQ(r.streak_on(day), day - 354);
        EXPECT_EQ(r.streak_on(day + 1), day - 354);
        EXPECT_FALSE(count_run(r, day, 50)) << "counted already";
        EXPECT_FALSE(count_run(r, day - 6, 50)) << "counted already";
    }
    EXPECT_FALSE(count_run(r, ahead, 50));
    EXPECT_EQ(r.days_played, 47);
    EXPECT_EQ(r.best, 30);
    // The last 30 days' scores are the real ones; what was counted reads back as written.
    ASSERT_EQ(r.recent.size(), 30u);
    EXPECT_EQ(r.recent.front().first, 371);
    EXPECT_EQ(r.recent.back().first, 400);
    const Record back = Record::parse(r.text());
    EXPECT_EQ(back.text(), r.text());
    Record again = back;
    EXPECT_FALSE(count_run(again, 356, 50)) << "an old day counted stays counted";
    EXPECT_FALSE(count_run(again, ahead, 50));
    EXPECT_TRUE(count_run(again, 354, 1)) << "a day never counted counts";
    EXPECT_EQ(again.streak, 1) << "the streak up to the day counted";
    EXPECT_EQ(again.streak_on(400), 47);
}

// Files as the game wrote them before it kept the days counted: what they say is taken, the
// days they name as counted stay counted, and the rest count.
TEST(Daily, AFileWithoutTheDaysCountedStillReads) {
    Record before = Record::parse(
        "; Colour Reflex: the daily challenge\n[daily]\nlast day = 360\nlast score = 7\n"
        "streak = 3\nbest = 9\ndays played = 4\nrecent = 300:9 358:5 359:6 360:7\n");
    EXPECT_EQ(before.streak_on(361), 3);
    for (std::int64_t day : {300, 358, 359, 360}) {
        Record r = before;
        EXPECT_FALSE(count_run(r, day, 50)) << day;
    }
    Record r = before;
    EXPECT_TRUE(count_run(r, 361, 8));
    EXPECT_EQ(r.streak, 4);
    EXPECT_EQ(r.days_played, 5);
    EXPECT_TRUE(count_run(r, 357, 2)) << "never counted";
    EXPECT_EQ(r.streak_on(361), 5);
    // The file of a visit with the date ahead, written before: the real days count again.
    Record visited = Record::parse(
        "; Colour Reflex: the daily challenge\n[daily]\nlast day = 1613\nlast score = 30\n"
        "streak = 1\nbest = 30\ndays played = 7\nrecent = 1613:30\n");
    EXPECT_TRUE(count_run(visited, 361, 8));
    EXPECT_EQ(visited.streak, 1);
    EXPECT_TRUE(count_run(visited, 362, 8));
    EXPECT_EQ(visited.streak_on(362), 2);
    EXPECT_FALSE(count_run(visited, 1613, 8));
    EXPECT_EQ(visited.days_played, 9);
}

// Numbers a file holds that no calendar reaches: the record reads each within the range its
// sums stay exact in, a counted run on top of them keeps every count whole and positive, and
// what it writes reads back the same.
TEST(Daily, NumbersPastAnyCalendarReadWithinRangeAndCountOn) {
    const std::string most = "9223372036854775807", least = "-9223372036854775808";
    const struct {
        const char* what;
        std::string text;
    } files[] = {
        {"the last day at the most", "[daily]\nlast day = " + most + "\nstreak = 3\n"},
        {"the last day at the least", "[daily]\nlast day = " + least + "\nstreak = 3\n"},
        {"a streak at the most", "[daily]\nlast day = 359\nstreak = " + most + "\n"},
        {"a streak at the farthest day", "[daily]\nlast day = 1000000000000000\nstreak = " +
                                             most + "\n"},
        {"days played at the most", "[daily]\nlast day = 359\ndays played = " + most + "\n"},
        {"days played past it", "[daily]\ndays played = 99999999999999999999\n"},
        {"days far apart", "[daily]\nrecent = -1000000000000000:4 1000000000000000:5\n"
                           "counted = -1000000000000000 1000000000000000\n"},
        {"scores past any run", "[daily]\nlast day = 359\nlast score = 1e308\nbest = 1e308\n"},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.what);
        Record r = Record::parse(f.text);
        for (const std::int64_t today : {std::int64_t{360}, std::int64_t{-5}}) {
            const std::int64_t streak = r.streak_on(today);
            EXPECT_GE(streak, 0);
            EXPECT_LE(streak, r.days_played + 3'000'000'000'000'000);
        }
        EXPECT_GE(r.days_played, 0);
        EXPECT_LE(r.best, 1e9);
        const std::int64_t played = r.days_played;
        const bool counts = !r.counted_on(360);
        EXPECT_EQ(count_run(r, 360, 12), counts);
        EXPECT_GE(r.days_played, played) << "a counted day never takes the count down";
        EXPECT_EQ(r.days_played > 0, counts || played > 0);
        EXPECT_GT(r.streak, 0);
        EXPECT_GE(r.streak_on(360), 1);
        const Record back = Record::parse(r.text());
        EXPECT_EQ(back.text(), r.text());
        EXPECT_EQ(back.days_played, r.days_played);
        EXPECT_EQ(back.streak, r.streak);
    }
}

}  // namespace
}  // namespace daily
