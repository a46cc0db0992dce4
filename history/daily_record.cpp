#include "history/daily_record.h"

#include <algorithm>
#include <cmath>

#include "engine/number.h"
#include "history/history.h"

namespace daily {

namespace {

constexpr std::int64_t seconds_a_day = 86400;
constexpr std::size_t recent_days = 30;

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

std::int64_t Record::streak_on(std::int64_t today) const {
    if (!last_day || today > *last_day + 1) return 0;
    return streak;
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
            r.last_day = engine::parse_whole<std::int64_t>(value);
        } else if (key == "last score") {
            r.last_score = score_of(value).value_or(0);
        } else if (key == "streak") {
            r.streak =
                std::max<std::int64_t>(0, engine::parse_whole<std::int64_t>(value).value_or(0));
        } else if (key == "best") {
            r.best = score_of(value).value_or(0);
        } else if (key == "days played") {
            r.days_played =
                std::max<std::int64_t>(0, engine::parse_whole<std::int64_t>(value).value_or(0));
        } else if (key == "recent") {
            for (std::string_view pair;
                 r.recent.size() < recent_days && !(pair = engine::take_word(value)).empty();) {
                const std::size_t colon = pair.find(':');
                if (colon == std::string_view::npos) continue;
                const auto day = engine::parse_whole<std::int64_t>(pair.substr(0, colon));
                const auto score = score_of(pair.substr(colon + 1));
                if (day && score && (r.recent.empty() || *day > r.recent.back().first))
                    r.recent.emplace_back(*day, *score);
            }
        }
    }
    return r;
}

bool count_run(Record& r, std::int64_t day, double score) {
    if (r.last_day && day <= *r.last_day) return false;  // counted already, or a clock set back
    r.streak = r.last_day && day == *r.last_day + 1 ? r.streak + 1 : 1;
    r.last_day = day;
    r.last_score = score;
    r.best = std::max(r.best, score);
    r.days_played += 1;
    r.recent.emplace_back(day, score);
    std::erase_if(r.recent, [&](const auto& entry) {
        return entry.first <= day - static_cast<std::int64_t>(recent_days);
    });
    return true;
}

}  // namespace daily
