/*
 * Turns a recording (a world's start state and the input that follows it) into plain text, and
 * turns such text back into a recording or a refusal with its reason. Writing builds the sections
 * in order and closes them with a line that carries a sum of the text above. Reading first looks
 * at the last line, the format and the rules, to tell a cut or foreign text from a damaged one,
 * then goes through the lines once, summing and checking them strictly. Checks that compare
 * several values come last, when all keys are in. The writer and the reader share the name tables
 * and the sum, so a change to one side needs the same change on the other.
 */
#include "engine/recording.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "engine/number.h"

namespace engine {

namespace {

// Every double as the digits that read back to it.
std::string exact(double value) {
    // The longest text is 24 characters (sign, 17 digits, point, and an exponent such as e-308),
    // so 40 leaves room. 17 significant digits tell any two doubles apart: 0.1 is written
    // 0.10000000000000001.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The words of a line.
std::vector<std::string_view> words(std::string_view line) {
    // take_word shortens the local view as it goes, and the first empty word ends the loop; a
    // blank line therefore gives an empty vector, which callers must expect before they index it.
    std::vector<std::string_view> out;
    for (std::string_view w; !(w = take_word(line)).empty();) out.push_back(w);
    return out;
}

// Bounds both counts of draws: the one under "draws" and the second number of "room seed".
constexpr std::uint64_t max_draws = 100'000'000;
// The position of a name is the value of its enumerator: text() indexes these two tables by the
// enum, and read() casts the index found back to it. Reordering one without the other would swap
// buttons or kinds silently.
constexpr std::string_view button_names[] = {"primary", "secondary", "middle"};
constexpr std::string_view kind_names[] = {"move", "press", "release"};

// The ranges a recording's numbers are read in: what the world and its painters can hold.
// Places (a pointer out of the window stands at -1e9), scales and image indices stay far
// within the 64-bit integers a painter rounds them to; globals and variables within the
// whole numbers a double holds exactly; frames and ids within both.
constexpr double most_place = 1e10;
// The limit itself is accepted. Above it doubles skip whole numbers: 2^53 + 1 has no double of its
// own.
constexpr double most_value = 9007199254740992.0;  // 2^53
// Also the upper limit of "next id", and through it of the instance ids.
constexpr std::int64_t most_frame = std::int64_t{1} << 53;
constexpr double most_speed = 1000;  // frames a second

// The keys of [start] and of an instance, each to stand once.
constexpr std::string_view start_keys[] = {"format", "rules",   "room",    "frame",
                                           "speed",  "seed",    "draws",   "room seed",
                                           "next id", "pointer", "last frame"};
// The position is also the key's bit in instance_seen: type 1, at 2, face 4. Variables are not
// listed, since an instance may have none or many; they are checked for repeats by name.
constexpr std::string_view instance_keys[] = {"type", "at", "face"};

// The index serves as an enum value or as a bit number, so the order of the table passed in
// matters, not just its contents.
std::optional<std::size_t> index_in(std::span<const std::string_view> names, std::string_view w) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == w) return i;
    return std::nullopt;
}

// Names stand bare in "name = value" lines and are trimmed when read, so a blank, a control
// character, '=' or a bracket inside one would change how its line splits. The length is in bytes.
// The cast to unsigned keeps bytes above 127 (UTF-8 letters) from comparing as negative and being
// refused.
bool is_name(std::string_view name) {
    if (name.empty() || name.size() > 200) return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) <= ' ' || c == '=' || c == '[' || c == ']') return false;
    return true;
}

// FNV-1a over the lines that say something, each as read (its blanks trimmed) with one line
// end: the same recording sums the same whatever its line ends, and a remark (a line that
// starts with ';', as a kept run's "; best run: 12") or a blank line changes nothing.
struct Sum {
    // The standard 64-bit starting value; the multiplications in add() rely on unsigned arithmetic
    // wrapping at 2^64.
    std::uint64_t value = 14695981039346656037ull;
    void add(std::string_view line) {
        // The empty test must come first, as front() of an empty view is undefined. The same two
        // kinds of line are skipped by read().
        if (line.empty() || line.front() == ';') return;
        for (char c : line) value = (value ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        // The line end is part of the sum so that moving a break counts: "ab" then "c" differs
        // from "a" then "bc".
        value = (value ^ '\n') * 1099511628211ull;
    }
    std::string hex() const {
        // 16 digits and the closing zero. Leading zeros are kept, because read() compares the end
        // line as text.
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
        return text;
    }
};

RecordingRead refused(Refusal refusal, std::string detail) {
    return {.recording = std::nullopt, .refusal = refusal, .detail = std::move(detail)};
}

// The value of a key of [start], if it stands there.
std::optional<std::string_view> start_value(std::string_view text, std::string_view key) {
    // A look ahead for single keys, before the strict pass. The first match wins; a key that
    // stands twice is left for that pass to refuse. An empty value is returned as an empty view,
    // which differs from the nothing given for an absent key.
    bool in_start = false;
    while (!text.empty()) {
        const std::string_view line = take_line(text);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            in_start = line == "[start]";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (in_start && equals != std::string_view::npos &&
            trim_blanks(line.substr(0, equals)) == key)
            return trim_blanks(line.substr(equals + 1));
    }
    return std::nullopt;
}

// Used both to write the rules and to compare them, so name and version must both match: a set
// named "classic" at version 3 gives "classic 3", and version 4 is refused.
std::string rules_text(const Rules& rules) {
    return rules.name + " " + std::to_string(rules.version);
}

}  // namespace

// Needs `input` sorted by frame, which read() enforces. With entries at frames 3, 5, 5, 9, asking
// for 5 starts at the second and takes two; asking for 4 also lands on the second, whose frame
// differs, and gives an empty Input. Pointer events keep their order, but back presses are only
// counted, so their place among the pointer events of the frame is not kept.
Input Recording::input_of(std::int64_t frame) const {
    Input out;
    auto it = std::lower_bound(input.begin(), input.end(), frame,
                               [](const RecordedInput& r, std::int64_t f) { return r.frame < f; });
    for (; it != input.end() && it->frame == frame; ++it) {
        if (it->back)
            ++out.back_presses;
        else
            out.pointer.push_back(it->pointer);
    }
    return out;
}

// Writes the values as they are, without the checks read() makes: names that is_name() refuses, or
// input out of frame order, would give a text that does not read back.
std::string Recording::text() const {
    std::string t = "; a recording of the game: a world's state, then its input frame by frame\n";
    const WorldState& s = start;
    t += "[start]\nformat = " + std::to_string(recording_format) + "\nrules = " + rules_text(rules) +
         "\nroom = " + s.room + "\nframe = " + std::to_string(s.frame) +
         "\nspeed = " + exact(s.room_speed) + "\nseed = " + std::to_string(s.seed) +
         "\ndraws = " + std::to_string(s.draws) +
         (s.room_random ? "\nroom seed = " + std::to_string(s.room_random->first) + " " +
                              std::to_string(s.room_random->second)
                        : std::string("\nroom seed = none")) +
         "\nnext id = " + std::to_string(s.next_id) + "\npointer = " + exact(s.pointer_x) + " " +
         exact(s.pointer_y);
    // The button flags follow x and y on the same line; read() wants exactly three of them, five
    // words in all.
    for (bool d : s.down) t += d ? " 1" : " 0";
    t += "\nlast frame = " + std::to_string(last_frame) + "\n[globals]\n";
    for (const auto& [name, value] : s.globals) t += name + " = " + exact(value) + "\n";
    for (const InstanceState& i : s.instances) {
        t += "[instance " + std::to_string(i.id) + "]\ntype = " + i.type + "\nat =";
        // This order is the order of `fields` in read(), with the pointer flag as the eighth word.
        for (double v : {i.x, i.y, i.image_index, i.image_speed, i.xscale, i.yscale, i.alpha})
            t += " " + exact(v);
        t += i.pointer_inside ? " 1\n" : " 0\n";
        // The key is written even when the face is empty, since read() refuses an instance that
        // lacks it.
        t += i.face.empty() ? "face =\n" : "face = " + i.face + "\n";
        // The prefix keeps a variable named "type" or "at" apart from the instance's own keys.
        for (const auto& [name, value] : i.vars) t += "var " + name + " = " + exact(value) + "\n";
    }
    t += "[input]\n";
    for (const RecordedInput& r : input) {
        t += std::to_string(r.frame);
        if (r.back) {
            t += " back\n";
            continue;
        }
        // Both enum values must lie within their tables; nothing here checks them.
        t += " " + std::string(kind_names[static_cast<int>(r.pointer.kind)]) + " " +
             std::string(button_names[static_cast<int>(r.pointer.button)]) + " " +
             exact(r.pointer.x) + " " + exact(r.pointer.y) + "\n";
    }
    return seal(t);
}

// Expects a text without an end line, as read() accepts only one, at the close. The sum counts one
// line end per line whether or not the last line has its own, so adding the missing newline here
// does not change it.
std::string Recording::seal(std::string_view text_above) {
    Sum sum;
    for (std::string_view rest = text_above; !rest.empty();) sum.add(take_line(rest));
    std::string out(text_above);
    if (!out.empty() && out.back() != '\n') out += '\n';
    return out + "[end " + sum.hex() + "]\n";
}

// Indexed by the enum's value: a new Refusal needs its word at the same position.
std::string_view refusal_word(Refusal refusal) {
    constexpr std::string_view words[] = {"none",        "missing",      "cut",
                                          "old-format",  "other-format", "other-rules",
                                          "damaged",     "out-of-range"};
    return words[static_cast<std::size_t>(refusal)];
}

// There is no default case, so a compiler can warn of a refusal without a sentence; the return
// after the switch serves only values outside the enum.
std::string_view refusal_sentence(Refusal refusal) {
    switch (refusal) {
        case Refusal::none:
            return "";
        case Refusal::missing:
            return "No run is kept to watch.";
        case Refusal::cut:
            return "This run's recording was cut short.";
        case Refusal::old_format:
            return "This run was recorded by an older version of the game.";
        case Refusal::other_format:
        case Refusal::other_rules:
            return "This run was made by another version of the game.";
        case Refusal::damaged:
            return "This run's recording is damaged.";
        case Refusal::out_of_range:
            return "This run's recording holds numbers no run can reach.";
    }
    return "";
}

// For callers that need only the recording: the reason for a refusal is dropped.
std::optional<Recording> Recording::parse(std::string_view text, const Rules& rules) {
    return read(text, rules).recording;
}

// The order of the checks decides the reason given: missing, then cut, then format, then rules,
// and only then damage or range, by the first line at fault. No partly filled recording is ever
// returned.
RecordingRead Recording::read(std::string_view text, const Rules& rules) {
    // Cut short: its last line is not its end.
    std::string_view last;
    // Blank lines after the end are passed over, but a remark there becomes the last line and the
    // text counts as cut, so remarks belong above the end line.
    for (std::string_view rest = text; !rest.empty();)
        if (const std::string_view line = take_line(rest); !line.empty()) last = line;
    if (last.empty()) return refused(Refusal::missing, "no recording");
    if (!last.starts_with("[end")) return refused(Refusal::cut, "no end");
    // Its format and rules before anything else: another version's keys are not damage.
    const auto format = start_value(text, "format");
    // A bare "[end]" without a format marks the old format; an end that carries a sum should have
    // had the key, so its absence is damage.
    if (!format)
        return last == "[end]" ? refused(Refusal::old_format, "no format")
                               : refused(Refusal::damaged, "missing key: format");
    // A format that is not a whole number is refused the same way as a different number.
    if (const auto f = parse_whole<std::int64_t>(*format); !f || *f != recording_format)
        return refused(Refusal::other_format, "format " + std::string(*format));
    const auto made_under = start_value(text, "rules");
    if (!made_under) return refused(Refusal::damaged, "missing key: rules");
    if (*made_under != rules_text(rules))
        return refused(Refusal::other_rules, "rules " + std::string(*made_under));

    Recording r;
    r.rules = rules;
    WorldState& s = r.start;
    std::string_view section;
    // Points into s.instances, which may move its elements when it grows. It is cleared at each
    // section header and set again after the new element is added, so it is not used across a
    // growth.
    InstanceState* instance = nullptr;
    // Bit k is set once the key at index k of its table has been seen; this finds both repeated
    // and missing keys.
    unsigned start_seen = 0, instance_seen = 0;
    bool ended = false;
    Sum sum;
    const auto damaged = [](std::string_view what, std::string_view line) {
        return refused(Refusal::damaged, std::string(what) + ": " + std::string(line));
    };
    const auto beyond = [](std::string_view line) {
        return refused(Refusal::out_of_range, std::string(line));
    };
    // Inclusive at both ends; a NaN fails both comparisons and so counts as out of range.
    const auto within = [](double v, double most) { return v >= -most && v <= most; };
    // Gives a refusal if the current instance lacks one of its keys, nothing if it is complete or
    // there is none. It has to run before `instance` is cleared or moved on.
    const auto instance_whole = [&]() -> std::optional<RecordingRead> {
        if (!instance) return std::nullopt;
        for (std::size_t k = 0; k < std::size(instance_keys); ++k)
            if (!(instance_seen & (1u << k)))
                return refused(Refusal::damaged, "missing key: " + std::string(instance_keys[k]) +
                                                     " of instance " + std::to_string(instance->id));
        return std::nullopt;
    };
    while (!text.empty()) {
        const std::string_view line = engine::take_line(text);
        if (ended) {
            if (line.empty()) continue;
            return damaged("after the end", line);
        }
        // Compared before the line is added, since the sum covers only what stands above it. The
        // first line that starts this way closes the recording, so no section name may start with
        // "end".
        if (line.starts_with("[end")) {
            if (line != "[end " + sum.hex() + "]") return damaged("wrong sum", line);
            ended = true;
            continue;
        }
        // Comes before the line is interpreted, so that sections, keys and input all count in the
        // sum.
        sum.add(line);
        if (line.empty() || line.front() == ';') continue;
        // One character cannot be both brackets, so the line has at least two and size() - 2 below
        // cannot wrap.
        if (line.front() == '[' && line.back() == ']') {
            if (auto refusal = instance_whole()) return *refusal;
            section = engine::trim_blanks(line.substr(1, line.size() - 2));
            instance = nullptr;
            instance_seen = 0;
            // The prefix is 9 characters long: "instance 12" leaves "12".
            if (section.starts_with("instance ")) {
                const auto id = parse_whole<std::uint64_t>(engine::trim_blanks(section.substr(9)));
                if (!id) return damaged("unreadable", line);
                for (const InstanceState& other : s.instances)
                    if (other.id == *id) return damaged("twice", line);
                instance = &s.instances.emplace_back();
                instance->id = *id;
            } else if (section != "start" && section != "globals" && section != "input") {
                return damaged("unknown section", line);
            }
            continue;
        }
        // Handled before the search for '=', which input lines do not have.
        if (section == "input") {
            const auto w = words(line);
            const auto frame = w.empty() ? std::nullopt : parse_whole<std::int64_t>(w[0]);
            if (!frame) return damaged("unreadable", line);
            // Equal frames are allowed, as several events may fall in one frame; a step back would
            // break the binary search in input_of().
            if (!r.input.empty() && *frame < r.input.back().frame)
                return damaged("out of order", line);
            RecordedInput in{.frame = *frame};
            // Two forms: "12 back", or five words such as "12 press primary 40.5 -3".
            if (w.size() == 2 && w[1] == "back") {
                in.back = true;
            } else {
                if (w.size() != 5) return damaged("unreadable", line);
                const auto kind = index_in(kind_names, w[1]);
                const auto button = index_in(button_names, w[2]);
                const auto x = parse_number(w[3]), y = parse_number(w[4]);
                if (!kind || !button || !x || !y) return damaged("unreadable", line);
                if (!within(*x, most_place) || !within(*y, most_place)) return beyond(line);
                in.pointer = {static_cast<PointerEvent::Kind>(*kind), static_cast<Button>(*button),
                              *x, *y};
            }
            r.input.push_back(in);
            continue;
        }
        // Splits at the first '='; names cannot contain one, so the key is never cut short.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return damaged("unreadable", line);
        const std::string_view key = engine::trim_blanks(line.substr(0, equals));
        const std::string_view value = engine::trim_blanks(line.substr(equals + 1));
        if (section == "globals") {
            const auto v = parse_number(value);
            if (!is_name(key) || !v) return damaged("unreadable", line);
            if (!within(*v, most_value)) return beyond(line);
            for (const auto& [name, _] : s.globals)
                if (name == key) return damaged("twice", line);
            s.globals.emplace_back(std::string(key), *v);
        } else if (instance) {
            // "var score" gives "score". Other keys leave this empty, which is_name() refuses, so
            // they cannot be taken for variables below.
            const std::string_view var = key.starts_with("var ")
                                             ? engine::trim_blanks(key.substr(4))
                                             : std::string_view();
            if (const auto k = index_in(instance_keys, key)) {
                if (instance_seen & (1u << *k)) return damaged("twice", line);
                instance_seen |= 1u << *k;
            }
            // A type or face whose value is not a proper name falls through to the last branch,
            // which reports it as unreadable because the key itself is known.
            if (key == "type" && is_name(value)) {
                instance->type = std::string(value);
            } else if (key == "face" && (value.empty() || is_name(value))) {
                instance->face = std::string(value);
            } else if (key == "at") {
                const auto w = words(value);
                if (w.size() != 8 || (w[7] != "0" && w[7] != "1"))
                    return damaged("unreadable", line);
                double* fields[] = {&instance->x,           &instance->y,
                                    &instance->image_index, &instance->image_speed,
                                    &instance->xscale,      &instance->yscale,
                                    &instance->alpha};
                for (std::size_t i = 0; i < 7; ++i) {
                    const auto v = parse_number(w[i]);
                    if (!v) return damaged("unreadable", line);
                    if (!within(*v, most_place)) return beyond(line);
                    *fields[i] = *v;
                }
                instance->pointer_inside = w[7] == "1";
            } else if (is_name(var)) {
                const auto v = parse_number(value);
                if (!v) return damaged("unreadable", line);
                if (!within(*v, most_value)) return beyond(line);
                for (const auto& [name, _] : instance->vars)
                    if (name == var) return damaged("twice", line);
                instance->vars.emplace_back(std::string(var), *v);
            } else {
                return damaged(index_in(instance_keys, key) ? "unreadable" : "unknown key", line);
            }
        } else if (section == "start") {
            const auto k = index_in(start_keys, key);
            if (!k) return damaged("unknown key", line);
            if (start_seen & (1u << *k)) return damaged("twice", line);
            start_seen |= 1u << *k;
            // Their values were checked before this pass; the branch is here so that they are
            // marked as seen and not refused as unknown.
            if (key == "format" || key == "rules") {
                // read above
            } else if (key == "room") {
                if (!is_name(value)) return damaged("unreadable", line);
                s.room = std::string(value);
            } else if (key == "frame" || key == "last frame") {
                const auto f = parse_whole<std::int64_t>(value);
                if (!f) return damaged("unreadable", line);
                if (*f < 0 || *f > most_frame) return beyond(line);
                (key == "frame" ? s.frame : r.last_frame) = *f;
            } else if (key == "speed") {
                const auto v = parse_number(value);
                if (!v) return damaged("unreadable", line);
                // Written as "not above zero" so that a NaN is refused along with zero and
                // negative speeds.
                if (!(*v > 0) || *v > most_speed) return beyond(line);
                s.room_speed = *v;
            } else if (key == "seed" || key == "next id" || key == "draws") {
                // A seed may be any 64-bit value; only the other two have a limit.
                const auto n = parse_whole<std::uint64_t>(value);
                if (!n) return damaged("unreadable", line);
                // Restoring a generator draws its numbers again: a count beyond any launch's
                // (a hundred million) is no recording's, and would hold the game up.
                if ((key == "draws" && *n > max_draws) ||
                    (key == "next id" && *n > std::uint64_t{most_frame}))
                    return beyond(line);
                (key == "seed" ? s.seed : key == "draws" ? s.draws : s.next_id) = *n;
            } else if (key == "room seed") {
                if (value != "none") {
                    const auto w = words(value);
                    // The word count is tested before the words are indexed; a wrong count leaves
                    // both empty and ends as unreadable.
                    const auto seed =
                        w.size() == 2 ? parse_whole<std::uint64_t>(w[0]) : std::nullopt;
                    const auto draws =
                        w.size() == 2 ? parse_whole<std::uint64_t>(w[1]) : std::nullopt;
                    if (!seed || !draws) return damaged("unreadable", line);
                    if (*draws > max_draws) return beyond(line);
                    s.room_random = {*seed, *draws};
                }
            } else if (key == "pointer") {
                const auto w = words(value);
                if (w.size() != 5) return damaged("unreadable", line);
                const auto x = parse_number(w[0]), y = parse_number(w[1]);
                if (!x || !y) return damaged("unreadable", line);
                if (!within(*x, most_place) || !within(*y, most_place)) return beyond(line);
                s.pointer_x = *x;
                s.pointer_y = *y;
                for (std::size_t b = 0; b < 3; ++b) {
                    if (w[2 + b] != "0" && w[2 + b] != "1") return damaged("unreadable", line);
                    s.down[b] = w[2 + b] == "1";
                }
            }
        } else {
            // Reached only by a "key = value" line above the first section header, while `section`
            // is still empty.
            return damaged("outside a section", line);
        }
    }
    // The last instance has no header after it to trigger this check.
    if (auto refusal = instance_whole()) return *refusal;
    for (std::size_t k = 0; k < std::size(start_keys); ++k)
        if (!(start_seen & (1u << k)))
            return refused(Refusal::damaged, "missing key: " + std::string(start_keys[k]));
    // Compared only now because keys may come in any order. Equal frames pass: such a recording
    // has no frames after its start, and so no input.
    if (r.last_frame < s.frame) return refused(Refusal::out_of_range, "last frame before frame");
    // Ids run below next id: with next id 7, an instance may be 6 but not 7, so the next id handed
    // out is not already taken.
    for (const InstanceState& i : s.instances)
        if (i.id >= s.next_id) return refused(Refusal::out_of_range, "instance past next id");
    // The start state already stands at its frame, so input begins one later: from frame 100 to
    // last frame 160, input may lie in 101 to 160.
    for (const RecordedInput& in : r.input)
        if (in.frame <= s.frame || in.frame > r.last_frame)
            return refused(Refusal::out_of_range, "input outside its frames");
    return {.recording = std::move(r), .refusal = Refusal::none, .detail = {}};
}

}  // namespace engine
