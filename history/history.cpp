#include "history/history.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/number.h"

namespace history {

namespace {

constexpr std::string_view end_names[] = {"too slow", "wrong colour", "time's up", "finished",
                                          "left"};

std::optional<std::int64_t> whole(std::string_view text, std::int64_t low, std::int64_t high) {
    const auto n = engine::parse_whole<std::int64_t>(text);
    if (!n || *n < low || *n > high) return std::nullopt;
    return n;
}

std::optional<double> finite(std::string_view text, double low, double high) {
    const std::optional<double> n = engine::parse_number(text);
    if (!n || !std::isfinite(*n) || *n < low || *n > high) return std::nullopt;
    return n;
}

// A mode's name as the file may hold it: short, printable, nothing that would break a line
// or a section header.
bool is_name(std::string_view name) {
    if (name.empty() || name.size() > 40) return false;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '[' || c == ']' || c == '=') return false;
    }
    return true;
}

std::string number_text(double value) {
    char text[64];
    if (value == std::trunc(value) && std::fabs(value) < 1e15)
        std::snprintf(text, sizeof text, "%.0f", value);
    else
        std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Days from 1970-01-01 of a date on the proleptic Gregorian calendar, and back.
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}
void civil_from_days(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

// The ranges the file reads a run's numbers in (run_of below); a run is added within them,
// so that whatever is written reads back: a clock past year 9999 dates it on the last second
// a date can name, a length past a billion frames stops there.
constexpr std::int64_t most_number = INT64_MAX;
constexpr std::int64_t most_frames = 1'000'000'000;
constexpr double least_rate = 1, most_rate = 1000, most_value = 1e12;
constexpr int most_ms = 600'000;

Run within_file(Run run) {
    static const std::int64_t first_date = *date_from_text("0001-01-01 00:00:00");
    static const std::int64_t last_date = *date_from_text("9999-12-31 23:59:59");
    run.date = std::clamp(run.date, first_date, last_date);
    run.frames = std::clamp<std::int64_t>(run.frames, 0, most_frames);
    run.rate = std::isnan(run.rate) ? 60 : std::clamp(run.rate, least_rate, most_rate);
    if (run.value && std::isnan(*run.value)) run.value.reset();
    if (run.value) run.value = std::clamp(*run.value, -most_value, most_value);
    if (run.reactions.size() > History::most_reactions)
        run.reactions.resize(History::most_reactions);
    for (int& ms : run.reactions) ms = std::clamp(ms, 0, most_ms);
    return run;
}

struct Entry {
    std::string_view header;  // inside the brackets
    std::vector<std::pair<std::string_view, std::string_view>> keys;
    std::size_t size = 0;
    std::optional<std::string_view> value(std::string_view key) const {
        for (const auto& [k, v] : keys)
            if (k == key) return v;
        return std::nullopt;
    }
};

std::optional<Run> run_of(const Entry& e, std::string_view number) {
    Run run;
    const auto n = whole(number, 1, most_number);
    const auto mode = e.value("mode");
    const auto date = e.value("date");
    const auto frames = e.value("frames");
    const auto rate = e.value("rate");
    const auto end = e.value("end");
    if (!n || !mode || !is_name(*mode) || !date || !frames || !end) return std::nullopt;
    run.number = static_cast<std::uint64_t>(*n);
    run.mode = std::string(*mode);
    const auto when = date_from_text(*date);
    const auto length = whole(*frames, 0, most_frames);
    const auto how = end_from_name(*end);
    if (!when || !length || !how) return std::nullopt;
    run.date = *when;
    run.frames = *length;
    run.end = *how;
    if (rate) {
        const auto r = finite(*rate, least_rate, most_rate);
        if (!r) return std::nullopt;
        run.rate = *r;
    }
    if (const auto value = e.value("value"); value && *value != "none") {
        const auto v = finite(*value, -most_value, most_value);
        if (!v) return std::nullopt;
        run.value = *v;
    }
    if (const auto reactions = e.value("reactions")) {
        std::string_view rest = *reactions;
        for (std::string_view word; !(word = engine::take_word(rest)).empty();) {
            const auto ms = whole(word, 0, most_ms);
            if (!ms || run.reactions.size() == History::most_reactions) return std::nullopt;
            run.reactions.push_back(static_cast<int>(*ms));
        }
    }
    return run;
}

std::optional<Totals> totals_of_entry(const Entry& e, std::string_view mode) {
    const auto runs = e.value("runs");
    const auto seconds = e.value("seconds");
    const auto presses = e.value("presses");
    if (!is_name(mode) || !runs || !seconds || !presses) return std::nullopt;
    const auto r = whole(*runs, 0, INT64_MAX);
    const auto s = finite(*seconds, 0, 1e15);
    const auto p = whole(*presses, 0, INT64_MAX);
    if (!r || !s || !p) return std::nullopt;
    return Totals{std::string(mode), static_cast<std::uint64_t>(*r), *s,
                  static_cast<std::uint64_t>(*p)};
}

}  // namespace

std::string_view end_name(End end) {
    return end_names[static_cast<int>(end)];
}

std::optional<End> end_from_name(std::string_view name) {
    for (std::size_t i = 0; i < std::size(end_names); ++i)
        if (end_names[i] == name) return static_cast<End>(i);
    return std::nullopt;
}

Reactions reactions_of(std::span<const int> milliseconds) {
    if (milliseconds.empty()) return {};
    std::vector<int> sorted(milliseconds.begin(), milliseconds.end());
    std::sort(sorted.begin(), sorted.end());
    return {.median = sorted[(sorted.size() - 1) / 2],
            .fastest = sorted.front(),
            .count = sorted.size()};
}

void History::add(Run run) {
    // Numbers past the file's reach (a file that said its last was 2^63 - 1): the kept runs
    // are numbered again from 1, in their order, and the new one after them.
    if (last_number_ >= static_cast<std::uint64_t>(most_number)) {
        last_number_ = 0;
        for (Run& kept : runs_) kept.number = ++last_number_;
    }
    run = within_file(std::move(run));
    run.number = ++last_number_;
    runs_.push_back(std::move(run));
    while (runs_.size() > kept_whole) fold_oldest();
}

void History::fold_oldest() {
    const Run& oldest = runs_.front();
    auto it = std::find_if(folded_.begin(), folded_.end(),
                           [&](const Totals& t) { return t.mode == oldest.mode; });
    if (it == folded_.end()) it = folded_.insert(folded_.end(), Totals{oldest.mode});
    it->runs += 1;
    it->seconds += oldest.seconds();
    it->presses += oldest.reactions.size();
    runs_.erase(runs_.begin());
}

Totals History::totals_of(std::string_view mode) const {
    Totals total{std::string(mode)};
    for (const Totals& t : folded_)
        if (t.mode == mode) total = t;
    for (const Run& run : runs_)
        if (run.mode == mode) {
            total.runs += 1;
            total.seconds += run.seconds();
            total.presses += run.reactions.size();
        }
    return total;
}

std::string History::text() const {
    std::string out =
        "; Colour Reflex: the runs played here, oldest first; older runs are\n"
        "; counted in their mode's totals.\n";
    for (const Totals& t : folded_) {
        out.append("[totals ").append(t.mode).append("]\n");
        out.append("runs = ").append(std::to_string(t.runs)).append("\n");
        out.append("seconds = ").append(number_text(t.seconds)).append("\n");
        out.append("presses = ").append(std::to_string(t.presses)).append("\n");
    }
    for (const Run& run : runs_) {
        out.append("[run ").append(std::to_string(run.number)).append("]\n");
        out.append("mode = ").append(run.mode).append("\n");
        out.append("date = ").append(date_text(run.date)).append("\n");
        out.append("value = ").append(run.value ? number_text(*run.value) : "none").append("\n");
        out.append("frames = ").append(std::to_string(run.frames)).append("\n");
        out.append("rate = ").append(number_text(run.rate)).append("\n");
        out.append("end = ").append(end_name(run.end)).append("\n");
        out.append("reactions =");
        for (int ms : run.reactions) out.append(" ").append(std::to_string(ms));
        out.append("\n");
    }
    return out;
}

History History::parse(std::string_view text) {
    // The entries, each a header and the lines up to the next.
    std::vector<Entry> entries;
    Entry* current = nullptr;
    while (!text.empty()) {
        const std::string_view line = engine::take_line(text);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            current = &entries.emplace_back();
            current->header = engine::trim_blanks(line.substr(1, line.size() - 2));
            current->size = line.size();
            continue;
        }
        if (!current) continue;  // the file's own comment, or anything before an entry
        current->size += line.size() + 1;
        if (current->size > longest_entry) continue;  // skipped below, whatever it holds
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        current->keys.emplace_back(engine::trim_blanks(line.substr(0, equals)),
                                   engine::trim_blanks(line.substr(equals + 1)));
    }

    History h;
    std::set<std::uint64_t> numbers;
    std::set<std::string, std::less<>> totalled;
    for (const Entry& e : entries) {
        if (e.size > longest_entry) continue;
        if (e.header.starts_with("run ")) {
            std::optional<Run> run = run_of(e, engine::trim_blanks(e.header.substr(4)));
            if (!run || !numbers.insert(run->number).second) continue;  // the first one counts
            h.last_number_ = std::max(h.last_number_, run->number);
            h.runs_.push_back(std::move(*run));
        } else if (e.header.starts_with("totals ")) {
            const std::string_view mode = engine::trim_blanks(e.header.substr(7));
            std::optional<Totals> t = totals_of_entry(e, mode);
            if (!t || !totalled.insert(t->mode).second) continue;
            h.folded_.push_back(std::move(*t));
        }
    }
    // Run numbers are unique here (the first entry of a number counts), so the order is whole.
    std::sort(h.runs_.begin(), h.runs_.end(),
              [](const Run& a, const Run& b) { return a.number < b.number; });
    while (h.runs_.size() > kept_whole) h.fold_oldest();
    return h;
}

std::string date_text(std::int64_t seconds) {
    std::int64_t days = seconds / 86400, rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        days -= 1;
    }
    std::int64_t y;
    unsigned m, d;
    civil_from_days(days, y, m, d);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02u %02lld:%02lld:%02lld",
                  static_cast<long long>(y), m, d, static_cast<long long>(rest / 3600),
                  static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
    return text;
}

std::optional<std::int64_t> date_from_text(std::string_view text) {
    // YYYY-MM-DD HH:MM:SS, years 1 to 9999.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    const auto y = whole(text.substr(0, 4), 1, 9999);
    const auto mo = whole(text.substr(5, 2), 1, 12);
    const auto d = whole(text.substr(8, 2), 1, 31);
    const auto h = whole(text.substr(11, 2), 0, 23);
    const auto mi = whole(text.substr(14, 2), 0, 59);
    const auto s = whole(text.substr(17, 2), 0, 59);
    if (!y || !mo || !d || !h || !mi || !s) return std::nullopt;
    const std::int64_t days =
        days_from_civil(*y, static_cast<unsigned>(*mo), static_cast<unsigned>(*d));
    // A day past the month's end (February 30) reads as no date.
    std::int64_t yy;
    unsigned mm, dd;
    civil_from_days(days, yy, mm, dd);
    if (mm != *mo || dd != *d) return std::nullopt;
    return days * 86400 + *h * 3600 + *mi * 60 + *s;
}

}  // namespace history
