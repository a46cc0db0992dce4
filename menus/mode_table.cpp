#include "menus/mode_table.h"

#include <algorithm>

#include "engine/number.h"
#include "modes/alternative/alternative_types.h"

namespace menus {

namespace {

bool among(const RoomNames& names, std::string_view name) {
    return !name.empty() && std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

const ModeRow* mode_of_room(std::string_view room) {
    // A result room shared by two modes (Classic's, the eight colours') is the first's.
    for (const ModeRow& m : mode_rows)
        if (among(m.runs, room) || among(m.results, room) || m.start_screen == room ||
            m.failed_result == room)
            return &m;
    return nullptr;
}

bool shows_a_value(const ModeRow& mode, std::string_view room) {
    return among(mode.results, room);
}

std::string value_text(const ModeRow& mode, double value) {
    if (mode.unit == Unit::seconds) return engine::number_text(value / 100) + " s";
    return engine::number_text(value);
}

bool holds_a_best(const ModeRow& mode, double value) {
    if (!(value > 0)) return false;  // nothing played yet, or a record that holds nothing
    return mode.better == Better::higher || value < alternative::empty_zen_best;
}

bool beats(const ModeRow& mode, double now, double before) {
    if (mode.better == Better::higher) return now > before;
    return holds_a_best(mode, now) && (!holds_a_best(mode, before) || now < before);
}

std::string share_text(const ModeRow& mode, double value) {
    std::string text(mode.share);
    if (const auto at = text.find("{}"); at != std::string::npos)
        text.replace(at, 2, value_text(mode, value));
    return text;
}

}  // namespace menus
