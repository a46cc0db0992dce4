#include "engine/recording.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "engine/number.h"

namespace engine {

namespace {

// Every double as the digits that read back to it.
std::string exact(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The words of a line.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    for (std::string_view w; !(w = take_word(line)).empty();) out.push_back(w);
    return out;
}

constexpr std::uint64_t max_draws = 100'000'000;
constexpr std::string_view button_names[] = {"primary", "secondary", "middle"};
constexpr std::string_view kind_names[] = {"move", "press", "release"};

std::optional<std::size_t> index_in(std::span<const std::string_view> names, std::string_view w) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == w) return i;
    return std::nullopt;
}

bool is_name(std::string_view name) {
    if (name.empty() || name.size() > 200) return false;
    for (char c : name)
        if (static_cast<unsigned char>(c) <= ' ' || c == '=' || c == '[' || c == ']') return false;
    return true;
}

}  // namespace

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

std::string Recording::text() const {
    std::string t = "; a recording of the game: a world's state, then its input frame by frame\n";
    const WorldState& s = start;
    t += "[start]\nroom = " + s.room + "\nframe = " + std::to_string(s.frame) +
         "\nspeed = " + exact(s.room_speed) + "\nseed = " + std::to_string(s.seed) +
         "\ndraws = " + std::to_string(s.draws) +
         (s.room_random ? "\nroom seed = " + std::to_string(s.room_random->first) + " " +
                              std::to_string(s.room_random->second)
                        : std::string()) +
         "\nnext id = " + std::to_string(s.next_id) + "\npointer = " + exact(s.pointer_x) + " " +
         exact(s.pointer_y);
    for (bool d : s.down) t += d ? " 1" : " 0";
    t += "\nlast frame = " + std::to_string(last_frame) + "\n[globals]\n";
    for (const auto& [name, value] : s.globals) t += name + " = " + exact(value) + "\n";
    for (const InstanceState& i : s.instances) {
        t += "[instance " + std::to_string(i.id) + "]\ntype = " + i.type + "\nat =";
        for (double v : {i.x, i.y, i.image_index, i.image_speed, i.xscale, i.yscale, i.alpha})
            t += " " + exact(v);
        t += i.pointer_inside ? " 1\n" : " 0\n";
        if (!i.face.empty()) t += "face = " + i.face + "\n";
        for (const auto& [name, value] : i.vars) t += "var " + name + " = " + exact(value) + "\n";
    }
    t += "[input]\n";
    for (const RecordedInput& r : input) {
        t += std::to_string(r.frame);
        if (r.back) {
            t += " back\n";
            continue;
        }
        t += " " + std::string(kind_names[static_cast<int>(r.pointer.kind)]) + " " +
             std::string(button_names[static_cast<int>(r.pointer.button)]) + " " +
             exact(r.pointer.x) + " " + exact(r.pointer.y) + "\n";
    }
    return t + "[end]\n";
}

std::optional<Recording> Recording::parse(std::string_view text) {
    Recording r;
    WorldState& s = r.start;
    std::string_view section;
    InstanceState* instance = nullptr;
    bool has_room = false, has_pointer = false, has_seed = false, ended = false;
    while (!text.empty()) {
        const std::string_view line = engine::take_line(text);
        if (line.empty() || line.front() == ';') continue;
        if (ended) return std::nullopt;  // nothing stands after the end
        if (line == "[end]") {
            ended = true;
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            section = engine::trim_blanks(line.substr(1, line.size() - 2));
            instance = nullptr;
            if (section.starts_with("instance ")) {
                const auto id = parse_whole<std::uint64_t>(engine::trim_blanks(section.substr(9)));
                if (!id) return std::nullopt;
                instance = &s.instances.emplace_back();
                instance->id = *id;
            } else if (section != "start" && section != "globals" && section != "input") {
                return std::nullopt;
            }
            continue;
        }
        if (section == "input") {
            const auto w = words(line);
            const auto frame = w.empty() ? std::nullopt : parse_whole<std::int64_t>(w[0]);
            if (!frame || (!r.input.empty() && *frame < r.input.back().frame)) return std::nullopt;
            RecordedInput in{.frame = *frame};
            if (w.size() == 2 && w[1] == "back") {
                in.back = true;
            } else {
                if (w.size() != 5) return std::nullopt;
                const auto kind = index_in(kind_names, w[1]);
                const auto button = index_in(button_names, w[2]);
                const auto x = parse_number(w[3]), y = parse_number(w[4]);
                if (!kind || !button || !x || !y) return std::nullopt;
                in.pointer = {static_cast<PointerEvent::Kind>(*kind), static_cast<Button>(*button),
                              *x, *y};
            }
            r.input.push_back(in);
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return std::nullopt;
        const std::string_view key = engine::trim_blanks(line.substr(0, equals));
        const std::string_view value = engine::trim_blanks(line.substr(equals + 1));
        if (section == "globals") {
            const auto v = parse_number(value);
            if (!is_name(key) || !v) return std::nullopt;
            s.globals.emplace_back(std::string(key), *v);
        } else if (instance) {
            if (key == "type" && is_name(value)) {
                instance->type = std::string(value);
            } else if (key == "face" && is_name(value)) {
                instance->face = std::string(value);
            } else if (key == "at") {
                const auto w = words(value);
                if (w.size() != 8) return std::nullopt;
                double* fields[] = {&instance->x,           &instance->y,
                                    &instance->image_index, &instance->image_speed,
                                    &instance->xscale,      &instance->yscale,
                                    &instance->alpha};
                for (std::size_t i = 0; i < 7; ++i) {
                    const auto v = parse_number(w[i]);
                    if (!v) return std::nullopt;
                    *fields[i] = *v;
                }
                instance->pointer_inside = w[7] == "1";
            } else if (key.starts_with("var ") && is_name(engine::trim_blanks(key.substr(4)))) {
                const auto v = parse_number(value);
                if (!v) return std::nullopt;
                instance->vars.emplace_back(std::string(engine::trim_blanks(key.substr(4))), *v);
            } else {
                return std::nullopt;
            }
        } else if (section == "start") {
            if (key == "room" && is_name(value)) {
                s.room = std::string(value);
                has_room = true;
            } else if (key == "frame" || key == "last frame") {
                const auto f = parse_whole<std::int64_t>(value);
                if (!f) return std::nullopt;
                (key == "frame" ? s.frame : r.last_frame) = *f;
            } else if (key == "speed") {
                const auto v = parse_number(value);
                if (!v || !(*v > 0)) return std::nullopt;
                s.room_speed = *v;
            } else if (key == "seed" || key == "next id" || key == "draws") {
                const auto n = parse_whole<std::uint64_t>(value);
                if (!n) return std::nullopt;
                // Restoring a generator draws its numbers again: a count beyond any launch's
                // (a hundred million) is no recording's, and would hold the game up.
                if (key == "draws" && *n > max_draws) return std::nullopt;
                (key == "seed" ? s.seed : key == "draws" ? s.draws : s.next_id) = *n;
                has_seed = has_seed || key == "seed";
            } else if (key == "room seed") {
                const auto w = words(value);
                const auto seed = w.size() == 2 ? parse_whole<std::uint64_t>(w[0]) : std::nullopt;
                const auto draws = w.size() == 2 ? parse_whole<std::uint64_t>(w[1]) : std::nullopt;
                if (!seed || !draws || *draws > max_draws) return std::nullopt;
                s.room_random = {*seed, *draws};
            } else if (key == "pointer") {
                const auto w = words(value);
                if (w.size() != 5) return std::nullopt;
                const auto x = parse_number(w[0]), y = parse_number(w[1]);
                if (!x || !y) return std::nullopt;
                s.pointer_x = *x;
                s.pointer_y = *y;
                for (std::size_t b = 0; b < 3; ++b) s.down[b] = w[2 + b] == "1";
                has_pointer = true;
            } else {
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    for (const InstanceState& i : s.instances)
        if (i.type.empty()) return std::nullopt;
    if (!ended || !has_room || !has_pointer || !has_seed || r.last_frame < s.frame)
        return std::nullopt;
    return r;
}

}  // namespace engine
