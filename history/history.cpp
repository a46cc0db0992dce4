#include "history/history.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "engine/number.h"

namespace history {

namespace {

constexpr std::string_view end_names[] = {"too slow", "wrong colour", "time's up", "finished",
                                          "left"};

// A whole number as engine::parse_whole reads it (an optional '-', then decimal digits),
// within [low, high]. A history holds a million of them: up to 18 digits (which cannot
// overflow) are read here, longer ones by the library.
std::optional<std::int64_t> whole(std::string_view text, std::int64_t low, std::int64_t high) {
    const bool negative = !text.empty() && text.front() == '-';
    const std::string_view digits = text.substr(negative ? 1 : 0);
    if (digits.empty()) return std::nullopt;
    std::optional<std::int64_t> n;
    if (digits.size() <= 18) {
        std::int64_t v = 0;
        for (char c : digits) {
            const auto d = static_cast<unsigned>(c) - unsigned{'0'};
            if (d > 9) return std::nullopt;
            v = v * 10 + static_cast<std::int64_t>(d);
        }
        n = negative ? -v : v;
    } else {
        n = engine::parse_whole<std::int64_t>(text);
    }
    if (!n || *n < low || *n > high) return std::nullopt;
    return n;
}

// The blanks that engine::trim_blanks takes off, in a loop the compiler can keep here.
constexpr bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}
std::string_view trimmed(std::string_view s) {
    std::size_t from = 0, to = s.size();
    while (from < to && is_blank(s[from])) ++from;
    while (to > from && is_blank(s[to - 1])) --to;
    return s.substr(from, to - from);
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

// The keys an entry of ours may hold; any other is passed over.
enum Key { mode_key, date_key, value_key, frames_key, rate_key, end_key, reactions_key,
           runs_key, seconds_key, presses_key, key_count };
constexpr std::string_view key_names[key_count] = {"mode", "date",      "value", "frames",
                                                   "rate", "end",       "reactions",
                                                   "runs", "seconds",   "presses"};

// An entry of the file: its header (inside the brackets) and the first value of each key.
struct Entry {
    std::string_view header;
    std::array<std::string_view, key_count> values;
    unsigned present = 0;  // a bit a key
    std::size_t size = 0;
    std::optional<std::string_view> value(Key key) const {
        if (!(present & (1u << key))) return std::nullopt;
        return values[key];
    }
    void set(std::string_view key, std::string_view value) {
        if (key.empty()) return;
        for (int k = 0; k < key_count; ++k)
            if (key.size() == key_names[k].size() && key.front() == key_names[k].front() &&
                key == key_names[k]) {
                if (!(present & (1u << k))) values[k] = value;
                present |= 1u << k;
                return;
            }
    }
};

// A number as finite() reads it; a plain whole number (most of a history's) without the
// copy that a decimal's reading makes.
std::optional<double> finite_fast(std::string_view text, double low, double high) {
    if (!text.empty() && text.size() <= 15 && text.front() != '+') {
        std::int64_t n = 0;
        const auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (error == std::errc() && at == text.data() + text.size()) {
            const auto v = static_cast<double>(n);
            if (v < low || v > high) return std::nullopt;
            return v;
        }
    }
    return finite(text, low, high);
}

// A run's entry, checked whole, its reaction times counted and not yet kept: what folding
// it needs, and where the rest stands in the text, for the runs that are kept whole.
struct Seen {
    std::uint64_t number = 0;
    std::string_view mode, reactions;
    std::int64_t date = 0, frames = 0;
    std::optional<double> value;
    double rate = 60;
    End end = End::left;
    std::size_t presses = 0;
    double seconds() const { return rate > 0 ? static_cast<double>(frames) / rate : 0; }
};

// The reaction times of an entry, each checked; their count, or none for one that breaks.
std::optional<std::size_t> count_reactions(std::string_view rest, std::vector<int>* into) {
    std::size_t count = 0;
    for (std::size_t at = 0;;) {
        // Words stand apart by spaces and tabs, as engine::take_word takes them.
        while (at < rest.size() && (rest[at] == ' ' || rest[at] == '\t')) ++at;
        if (at == rest.size()) break;
        std::size_t end = at;
        while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t') ++end;
        const auto ms = whole(rest.substr(at, end - at), 0, most_ms);
        at = end;
        if (!ms || count == History::most_reactions) return std::nullopt;
        if (into) into->push_back(static_cast<int>(*ms));
        ++count;
    }
    return count;
}

std::optional<Seen> run_of(const Entry& e, std::string_view number) {
    Seen run;
    const auto n = whole(number, 1, most_number);
    const auto mode = e.value(mode_key);
    const auto date = e.value(date_key);
    const auto frames = e.value(frames_key);
    const auto rate = e.value(rate_key);
    const auto end = e.value(end_key);
    if (!n || !mode || !is_name(*mode) || !date || !frames || !end) return std::nullopt;
    run.number = static_cast<std::uint64_t>(*n);
    run.mode = *mode;
    const auto when = date_from_text(*date);
    const auto length = whole(*frames, 0, most_frames);
    const auto how = end_from_name(*end);
    if (!when || !length || !how) return std::nullopt;
    run.date = *when;
    run.frames = *length;
    run.end = *how;
    if (rate) {
        const auto r = finite_fast(*rate, least_rate, most_rate);
        if (!r) return std::nullopt;
        run.rate = *r;
    }
    if (const auto value = e.value(value_key); value && *value != "none") {
        const auto v = finite_fast(*value, -most_value, most_value);
        if (!v) return std::nullopt;
        run.value = *v;
    }
    if (const auto reactions = e.value(reactions_key)) {
        const auto count = count_reactions(*reactions, nullptr);
        if (!count) return std::nullopt;
        run.reactions = *reactions;
        run.presses = *count;
    }
    return run;
}

std::optional<Totals> totals_of_entry(const Entry& e, std::string_view mode) {
    const auto runs = e.value(runs_key);
    const auto seconds = e.value(seconds_key);
    const auto presses = e.value(presses_key);
    if (!is_name(mode) || !runs || !seconds || !presses) return std::nullopt;
    const auto r = whole(*runs, 0, INT64_MAX);
    const auto s = finite(*seconds, 0, 1e15);
    const auto p = whole(*presses, 0, INT64_MAX);
    if (!r || !s || !p) return std::nullopt;
    return Totals{std::string(mode), static_cast<std::uint64_t>(*r), *s,
                  static_cast<std::uint64_t>(*p)};
}

// The next line of a text, its blanks trimmed, as engine::take_line gives it.
std::string_view next_line(std::string_view& text) {
    const void* newline = std::memchr(text.data(), '\n', text.size());
    const std::size_t end = newline ? static_cast<std::size_t>(
                                          static_cast<const char*>(newline) - text.data())
                                    : text.size();
    const std::string_view line = trimmed(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    return line;
}

bool same_run(const Run& a, const Run& b) {
    return a.number == b.number && a.mode == b.mode && a.date == b.date && a.value == b.value &&
           a.frames == b.frames && a.rate == b.rate && a.end == b.end &&
           a.reactions == b.reactions;
}

// What a text is known by: its size and a hash of its bytes.
std::pair<std::size_t, std::size_t> mark_of(std::string_view text) {
    return {text.size(), std::hash<std::string_view>{}(text)};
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
    // This launch's own runs (ours_) take the new numbers of the same runs.
    if (last_number_ >= static_cast<std::uint64_t>(most_number)) {
        std::vector<std::uint64_t> old;
        for (const Run& kept : runs_) old.push_back(kept.number);
        last_number_ = 0;
        for (Run& kept : runs_) kept.number = ++last_number_;
        for (Run& mine : ours_) {
            const auto at = std::lower_bound(old.begin(), old.end(), mine.number);
            if (at != old.end() && *at == mine.number) mine.number = 1 + (at - old.begin());
        }
        given_.reset();
    }
    run = within_file(std::move(run));
    run.number = ++last_number_;
    ours_.push_back(run);
    runs_.push_back(std::move(run));
    fold_oldest();
}

// Every run past the newest kept_whole into its mode's totals, oldest first, in one pass.
void History::fold_oldest() {
    if (runs_.size() <= kept_whole) return;
    const std::size_t folding = runs_.size() - kept_whole;
    std::unordered_map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < folded_.size(); ++i) index.emplace(folded_[i].mode, i);
    for (std::size_t i = 0; i < folding; ++i) {
        const Run& oldest = runs_[i];
        auto it = index.find(oldest.mode);
        if (it == index.end()) {
            it = index.emplace(oldest.mode, folded_.size()).first;
            folded_.push_back(Totals{oldest.mode});
        }
        Totals& t = folded_[it->second];
        t.runs += 1;
        t.seconds += oldest.seconds();
        t.presses += oldest.reactions.size();
    }
    runs_.erase(runs_.begin(), runs_.begin() + static_cast<std::ptrdiff_t>(folding));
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
    std::optional<History> h = read(text, true);
    if (!h) h = read(text, false);
    // Read from the file as it stands: a write while it still stands so adds to it unread.
    h->given_ = mark_of(text);
    return std::move(*h);
}

// One pass over the text, each entry checked as its header closes it; only the runs kept
// whole are made into runs. A file of ours holds its runs in number order after its totals:
// `in_order` folds the older runs into their modes' totals as soon as a thousand newer ones
// stand after them, and gives up (nothing) at the first entry that is out of that order;
// otherwise every run is held until the end, then sorted.
std::optional<History> History::read(std::string_view text, bool in_order) {
    History h;
    std::vector<Seen> seen;
    std::size_t first = 0;  // seen before it are folded
    std::unordered_set<std::string_view> totalled;
    std::unordered_map<std::string_view, std::size_t> index;  // a mode's place in h.folded_
    bool folded_any = false, out_of_order = false;
    std::string_view last_mode;  // and its place: runs of one mode often come together
    std::size_t last_place = 0;
    const auto fold = [&](const Seen& oldest) {
        if (last_mode.data() == nullptr || oldest.mode != last_mode) {
            auto it = index.find(oldest.mode);
            if (it == index.end()) {
                h.folded_.push_back(Totals{std::string(oldest.mode)});
                it = index.emplace(oldest.mode, h.folded_.size() - 1).first;
            }
            last_mode = oldest.mode;
            last_place = it->second;
        }
        Totals& t = h.folded_[last_place];
        t.runs += 1;
        t.seconds += oldest.seconds();
        t.presses += oldest.presses;
        folded_any = true;
    };
    const auto take = [&](const Entry& e) {
        if (e.size > longest_entry) return;
        if (e.header.starts_with("run ")) {
            std::optional<Seen> run = run_of(e, trimmed(e.header.substr(4)));
            if (!run) return;
            if (in_order) {
                if (seen.size() > first && run->number <= seen.back().number) {
                    out_of_order = true;
                    return;
                }
                seen.push_back(*run);
                if (seen.size() - first > kept_whole) fold(seen[first++]);
                if (first >= kept_whole) {  // the folded ones go, a thousand at a time
                    seen.erase(seen.begin(), seen.begin() + static_cast<std::ptrdiff_t>(first));
                    first = 0;
                }
            } else {
                seen.push_back(*run);
            }
        } else if (e.header.starts_with("totals ")) {
            const std::string_view mode = trimmed(e.header.substr(7));
            std::optional<Totals> t = totals_of_entry(e, mode);
            if (!t || totalled.count(mode)) return;
            // Totals after runs already folded would be added to in another order.
            if (in_order && folded_any) {
                out_of_order = true;
                return;
            }
            totalled.insert(mode);
            if (index.count(mode)) return;  // folded into before, in the sorting read only
            index.emplace(mode, h.folded_.size());
            h.folded_.push_back(std::move(*t));
        }
    };
    Entry current;
    bool in_entry = false;
    while (!text.empty() && !out_of_order) {
        const std::string_view line = next_line(text);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            if (in_entry) take(current);
            in_entry = true;
            current.header = trimmed(line.substr(1, line.size() - 2));
            current.present = 0;
            current.size = line.size();
            continue;
        }
        if (!in_entry) continue;  // the file's own comment, or anything before an entry
        current.size += line.size() + 1;
        if (current.size > longest_entry) continue;  // skipped, whatever it holds
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        current.set(trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)));
    }
    if (in_entry && !out_of_order) take(current);
    if (out_of_order) return std::nullopt;

    if (!in_order) {
        // In number order, the first entry of a number counting.
        std::stable_sort(seen.begin(), seen.end(),
                         [](const Seen& a, const Seen& b) { return a.number < b.number; });
        seen.erase(std::unique(seen.begin(), seen.end(),
                               [](const Seen& a, const Seen& b) { return a.number == b.number; }),
                   seen.end());
        while (seen.size() - first > kept_whole) fold(seen[first++]);
    }
    if (seen.size() > first) h.last_number_ = seen.back().number;
    h.runs_.reserve(seen.size() - first);
    for (std::size_t i = first; i < seen.size(); ++i) {
        const Seen& s = seen[i];
        Run& run = h.runs_.emplace_back();
        run.number = s.number;
        run.mode = std::string(s.mode);
        run.date = s.date;
        run.value = s.value;
        run.frames = s.frames;
        run.rate = s.rate;
        run.end = s.end;
        run.reactions.reserve(s.presses);
        count_reactions(s.reactions, &run.reactions);
    }
    return h;
}

std::string History::merged_text(std::string_view stored) {
    if (given_ && mark_of(stored) == *given_) {
        // Storage holds what this history last gave: its runs up to then are there.
        ours_.erase(ours_.begin(), ours_.begin() + static_cast<std::ptrdiff_t>(ours_given_));
    } else {
        History now = parse(stored);
        const bool full = now.runs_.size() >= kept_whole;
        for (std::size_t i = 0; i < ours_.size(); ++i) {
            Run& run = ours_[i];
            // Only a run given to storage before can be there: one added since shares its
            // number with whatever another copy wrote meanwhile, and may be its twin (the
            // same mode, second and score).
            if (i < ours_given_) {
                const auto at = std::lower_bound(
                    now.runs_.begin(), now.runs_.end(), run.number,
                    [](const Run& r, std::uint64_t n) { return r.number < n; });
                if (at != now.runs_.end() && same_run(*at, run)) continue;  // there
                // Older than every run the file keeps whole: it was written and folded
                // there since (another copy played a thousand runs meanwhile).
                if (full && run.number < now.runs_.front().number) continue;
            }
            run.number = ++now.last_number_;
            now.runs_.push_back(run);
            now.ours_.push_back(run);
        }
        now.fold_oldest();
        *this = std::move(now);
    }
    ours_given_ = ours_.size();
    std::string out = text();
    given_ = mark_of(out);
    return out;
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
