#include "history/daily_record.h"

#include <algorithm>
#include <cmath>

#include "engine/number.h"
#include "history/history.h"

namespace daily {

namespace {

constexpr std::int64_t seconds_a_day = 86400;
constexpr std::size_t recent_days = 30;
// Days a file may name: far beyond any calendar's, near enough that their sums stay exact.
constexpr std::int64_t farthest_day = 1'000'000'000'000'000;
// Days played and a streak: no more than the days there are between the farthest two.
constexpr std::int64_t most_days = 2 * farthest_day + 1;
// Runs of days counted: a missed day starts a new one, so a player who misses every other day
// fills it in five years; then the run farthest from the day counted is forgotten (its days
// could count again).
constexpr std::size_t most_runs = 1000;

using Runs = std::vector<std::pair<std::int64_t, std::int64_t>>;

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Day 1's local midnight, in local seconds.
std::int64_t first_midnight() {
    static const std::int64_t at = *history::date_from_text("2026-01-01 00:00:00");
    return at;
}

// A score as a daily run can make one: whole, 0 or more.
std::optional<double> score_of(std::string_view text) {
    const auto n = engine::parse_number(text);
    if (!n || !std::isfinite(*n) || *n < 0 || *n > 1e9 || *n != std::trunc(*n)) return std::nullopt;
    return n;
}

// A count of days as a file may hold it: 0 to most_days.
std::int64_t days_in(std::string_view text) {
    return std::clamp<std::int64_t>(engine::parse_whole<std::int64_t>(text).value_or(0), 0,
                                    most_days);
}

std::optional<std::int64_t> day_in(std::string_view text) {
    const auto day = engine::parse_whole<std::int64_t>(text);
    if (!day || *day < -farthest_day || *day > farthest_day) return std::nullopt;
    return day;
}

// The days first to last among the runs, joined to the runs they touch.
void add_days(Runs& runs, std::int64_t first, std::int64_t last) {
    auto from =
        std::lower_bound(runs.begin(), runs.end(), first - 1,
                         [](const auto& run, std::int64_t day) { return run.second < day; });
    auto to = from;
    for (; to != runs.end() && to->first <= last + 1; ++to) {
        first = std::min(first, to->first);
        last = std::max(last, to->second);
    }
    runs.insert(runs.erase(from, to), {first, last});
}

// The days counted in a row up to `day`, 0 when it is not counted.
std::int64_t run_up_to(const Runs& runs, std::int64_t day) {
    const auto run = std::lower_bound(runs.begin(), runs.end(), day,
                                      [](const auto& r, std::int64_t d) { return r.second < d; });
    return run != runs.end() && run->first <= day ? day - run->first + 1 : 0;
}

// Of a list in the order of days, from `first` to `last`, the end farther from `day` (the
// earlier of two as far).
template <class List>
auto farther_end(List& list, std::int64_t first, std::int64_t last, std::int64_t day) {
    return day - first >= last - day ? list.begin() : std::prev(list.end());
}

void keep_most_runs(Runs& runs, std::int64_t day) {
    while (runs.size() > most_runs)
        runs.erase(farther_end(runs, runs.front().first, runs.back().second, day));
}

}  // namespace

std::int64_t day_of(std::int64_t local_seconds) {
    return floor_div(local_seconds - first_midnight(), seconds_a_day) + 1;
}

std::uint64_t seed_of(std::int64_t day) {
    // splitmix64 of the day: neighbouring days get unrelated seeds.
    std::uint64_t z = static_cast<std::uint64_t>(day) + 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

std::string title_of(std::int64_t day) {
    if (day >= 1) return "Daily #" + std::to_string(day);
    return "Daily of " +
           history::date_text(first_midnight() + (day - 1) * seconds_a_day).substr(0, 10);
}

bool Record::counted_on(std::int64_t day) const {
    return run_up_to(counted, day) > 0;
}

std::optional<double> Record::score_on(std::int64_t day) const {
    for (const auto& [d, score] : recent)
        if (d == day) return score;
    if (last_day && *last_day == day) return last_score;
    return std::nullopt;
}

std::int64_t Record::streak_on(std::int64_t today) const {
    const std::int64_t up_to_today = run_up_to(counted, today);
    return up_to_today ? up_to_today : run_up_to(counted, today - 1);
}

std::string Record::text() const {
    std::string t = "; Colour Reflex: the daily challenge\n[daily]\n";
    if (last_day) {
        t += "last day = " + std::to_string(*last_day) + "\n";
        t += "last score = " + engine::number_text(last_score) + "\n";
    }
    t += "streak = " + std::to_string(streak) + "\n";
    t += "best = " + engine::number_text(best) + "\n";
    t += "days played = " + std::to_string(days_played) + "\n";
    t += "recent =";
    for (const auto& [day, score] : recent)
        t += " " + std::to_string(day) + ":" + engine::number_text(score);
    t += "\ncounted =";
    for (const auto& [first, last] : counted)
        t += " " + std::to_string(first) + (last > first ? ".." + std::to_string(last) : "");
    return t + "\n";
}

Record Record::parse(std::string_view text) {
    Record r;
    while (!text.empty()) {
        const std::string_view line = engine::take_line(text);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = engine::trim_blanks(line.substr(0, equals));
        std::string_view value = engine::trim_blanks(line.substr(equals + 1));
        if (key == "last day") {
            r.last_day = day_in(value);
        } else if (key == "last score") {
            r.last_score = score_of(value).value_or(0);
        } else if (key == "streak") {
            r.streak = days_in(value);
        } else if (key == "best") {
            r.best = score_of(value).value_or(0);
        } else if (key == "days played") {
            r.days_played = days_in(value);
        } else if (key == "recent") {
            for (std::string_view pair;
                 r.recent.size() < recent_days && !(pair = engine::take_word(value)).empty();) {
                const std::size_t colon = pair.find(':');
                if (colon == std::string_view::npos) continue;
                const auto day = day_in(pair.substr(0, colon));
                const auto score = score_of(pair.substr(colon + 1));
                if (day && score && (r.recent.empty() || *day > r.recent.back().first))
                    r.recent.emplace_back(*day, *score);
            }
        } else if (key == "counted") {
            for (std::string_view run;
                 r.counted.size() < most_runs && !(run = engine::take_word(value)).empty();) {
                const std::size_t dots = run.find("..");
                const auto first = day_in(run.substr(0, dots));
                const auto last =
                    dots == std::string_view::npos ? first : day_in(run.substr(dots + 2));
                if (first && last && *first <= *last) add_days(r.counted, *first, *last);
            }
        }
    }
    // What the other keys say was counted is counted too: the streak's days up to the last
    // day, and the recent days (all a file from before the days were kept can tell).
    for (const auto& entry : r.recent) add_days(r.counted, entry.first, entry.first);
    if (r.last_day) {
        // The streak's days reach back no farther than a file's day may: what is written
        // of them reads back.
        const std::int64_t back =
            std::clamp<std::int64_t>(r.streak, 1, *r.last_day + farthest_day + 1);
        add_days(r.counted, *r.last_day - back + 1, *r.last_day);
        r.streak = run_up_to(r.counted, *r.last_day);
    }
    keep_most_runs(r.counted, r.last_day.value_or(0));
    return r;
}

namespace {

// How many days of first to last the runs hold.
std::int64_t days_held(const Runs& runs, std::int64_t first, std::int64_t last) {
    std::int64_t held = 0;
    for (const auto& [from, to] : runs)
        if (from <= last && to >= first) held += std::min(to, last) - std::max(from, first) + 1;
    return held;
}

// The recent days, in the order of days, kept to the 30 nearest `day`.
void keep_recent(std::vector<std::pair<std::int64_t, double>>& recent, std::int64_t day) {
    while (recent.size() > recent_days)
        recent.erase(farther_end(recent, recent.front().first, recent.back().first, day));
}

}  // namespace

Record merge(const Record& in_file, const Record& ours) {
    Record r = in_file;
    for (const auto& [first, last] : ours.counted) {
        r.days_played += (last - first + 1) - days_held(in_file.counted, first, last);
        add_days(r.counted, first, last);
    }
    if (ours.last_day && (!r.last_day || *ours.last_day > *r.last_day)) {
        r.last_day = ours.last_day;
        r.last_score = ours.last_score;
    }
    r.best = std::max(r.best, ours.best);
    for (const auto& entry : ours.recent) {
        const auto at =
            std::lower_bound(r.recent.begin(), r.recent.end(), entry.first,
                             [](const auto& e, std::int64_t d) { return e.first < d; });
        if (at == r.recent.end() || at->first != entry.first) r.recent.insert(at, entry);
    }
    const std::int64_t day = r.last_day.value_or(0);
    keep_recent(r.recent, day);
    keep_most_runs(r.counted, day);
    r.streak = r.last_day ? run_up_to(r.counted, *r.last_day) : 0;
    return r;
}

bool count_run(Record& r, std::int64_t day, double score) {
    if (r.counted_on(day)) return false;  // counted already, whatever the clock did since
    add_days(r.counted, day, day);
    keep_most_runs(r.counted, day);
    r.last_day = day;
    r.last_score = score;
    r.streak = run_up_to(r.counted, day);
    r.best = std::max(r.best, score);
    r.days_played = std::min(r.days_played + 1, most_days);
    const auto at =
        std::lower_bound(r.recent.begin(), r.recent.end(), day,
                         [](const auto& entry, std::int64_t d) { return entry.first < d; });
    r.recent.insert(at, {day, score});
    // A day far from today's (a visit with the clock years off) goes before the days around it.
    keep_recent(r.recent, day);
    return true;
}

}  // namespace daily
