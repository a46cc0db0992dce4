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
          Step{3, 40, false, 3, 3, 20},                                 // or far back
          Step{14, 5, true, 1, 4, 20},  // a day missed: the streak starts again
          Step{15, 25, true, 2, 5, 25}}) {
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
    EXPECT_EQ(back.recent.size(), 5u);
}

TEST(Daily, OnlyTheLast30DaysAreKeptAndADamagedRecordGivesWhatItCan) {
    Record r;
    for (int day = 1; day <= 45; ++day) count_run(r, day, day);
    ASSERT_EQ(r.recent.size(), 30u);
    EXPECT_EQ(r.recent.front().first, 16);
    EXPECT_EQ(r.streak, 45);
    const Record damaged = Record::parse(
        "[daily]\nlast day = soon\nstreak = -4\nbest = 27\ndays played = 1e99\n"
        "recent = 5:10 x:3 7:-1 6:12 2:8 9:1.5 12:9\n\x01\x02 = \xff\n");
    EXPECT_FALSE(damaged.last_day);
    EXPECT_EQ(damaged.streak, 0);
    EXPECT_EQ(damaged.best, 27);
    EXPECT_EQ(damaged.days_played, 0);
    EXPECT_EQ(damaged.recent,
              (std::vector<std::pair<std::int64_t, double>>{{5, 10}, {6, 12}, {12, 9}}));
    Record fresh = Record::parse("");
    EXPECT_TRUE(count_run(fresh, -500, 3)) << "a day before the first still plays and counts";
}

}  // namespace
}  // namespace daily
