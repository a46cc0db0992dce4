// The daily challenge's numbers: one Classic run a day, the same for every player, because
// the day's run draws its targets from a generator seeded by the day alone. A day is counted
// on the player's own calendar from a fixed first day (2026-01-01 is day 1). The first run
// of a day that ends is the day's run; later ones that day are practice. A day never counted
// counts whenever it is played, before or after the days counted: a device's clock that was
// once years ahead must not make every real day practice until it is caught up. What is
// kept, in a record file of our own ("daily.ini"): every day counted (as runs of days), the
// last day counted and its score, the streak up to it, the best daily score, the days played
// and the scores of the 30 counted days nearest the last.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace daily {

inline constexpr std::string_view file = "daily.ini";

// The day of a local time (seconds, engine::Clock), day 1 being 2026-01-01.
std::int64_t day_of(std::int64_t local_seconds);
// The generator's seed for a day: the same everywhere, different for every day.
std::uint64_t seed_of(std::int64_t day);
// "Daily #360"; a day before the first reads as its date, "Daily of 2025-12-31".
std::string title_of(std::int64_t day);

struct Record {
    std::optional<std::int64_t> last_day;  // the day of the last run counted
    double last_score = 0;
    std::int64_t streak = 0;  // consecutive days counted, up to the last one counted
    double best = 0;
    std::int64_t days_played = 0;
    // Day and score, in the order of days: the 30 counted days nearest the last one counted
    // (the statistics show the last 30 days'; a day far from it goes first).
    std::vector<std::pair<std::int64_t, double>> recent;
    // Every day counted, as runs of consecutive days (first, last), in the order of days. A
    // file from before it was kept gives what it knows: the streak's days and the recent ones.
    std::vector<std::pair<std::int64_t, std::int64_t>> counted;

    bool counted_on(std::int64_t day) const;
    // The score that counted on a day, where it is still known.
    std::optional<double> score_on(std::int64_t day) const;
    // The streak as it stands on `today`: the days counted in a row up to today, or up to
    // yesterday while today's run may still come; 0 once a day has been missed.
    std::int64_t streak_on(std::int64_t today) const;
    std::string text() const;
    // Each key that reads is taken, the rest left out: a damaged record gives what it can
    // and never stops the day's run.
    static Record parse(std::string_view text);
};

// What two copies of the game on one save folder counted, as one record: every day either
// counted (a day both counted keeps the file's score, the run that counted first), the days
// played with each day once, the better best, and the later last day with its score.
Record merge(const Record& in_file, const Record& ours);

// A day's run that ended with `score`: whether it counts (the first of a day never counted;
// a day already counted gives practice, however the clock came to it).
bool count_run(Record& record, std::int64_t day, double score);

}  // namespace daily
