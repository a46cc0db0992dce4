#include "menus/mode_table.h"

#include <algorithm>

#include "engine/number.h"
#include "game/room_names.h"
#include "menus/menu_buttons.h"
#include "menus/navigation.h"
#include "modes/alternative/types.h"

namespace menus {

namespace rooms = game::rooms;
using game::Globals;

namespace {

constexpr std::string_view scored = "I scored {} in Colour Reflex";

// Made at its first use, so a type made as the program starts may read it.
const std::vector<ModeRow>& rows() {
    // clang-format off
    static const std::vector<ModeRow> modes{
    {.name = "Classic", .runs = {rooms::Play}, .results = {rooms::EndMenu},
     .record = &records::number3, .best = &Globals::number3,
     .better = Better::higher, .unit = Unit::points,
     .rule = "Match before the bar fills.", .menu_button = &object230,
     .statistics = "Classic", .share = scored},
    {.name = "Medium", .runs = {rooms::Medium}, .results = {rooms::EndMenuMedium},
     .record = &records::numberMbsb, .best = &Globals::numberMbsb,
     .better = Better::higher, .unit = Unit::points,
     .rule = "Beat the target's ring.", .menu_button = &object45,
     .statistics = "Medium", .share = scored},
    // The warm-up's precursors turn into Extreme's buttons, and its run is an Extreme run.
    {.name = "Extreme", .runs = {rooms::Extreme, rooms::x39}, .results = {rooms::EndMenuExtreme},
     .record = &records::numberbsb, .best = &Globals::numberbsb,
     .better = Better::higher, .unit = Unit::points,
     .rule = "Beat the bar and the ring.", .menu_button = &object11,
     .statistics = "Extreme", .share = scored},
    // Its best is Classic's: the statistics show the two on one line.
    {.name = "8 Colours", .runs = {rooms::x2room}, .results = {rooms::EndMenu},
     .record = &records::number3, .best = &Globals::number3,
     .better = Better::higher, .unit = Unit::points,
     .rule = "Eight colours and symbols.", .menu_button = &x2,
     .statistics = "8 Colours", .share = scored},
    {.name = "Zen", .runs = {rooms::Zen}, .start_screen = rooms::zentostart,
     .results = {rooms::zenmenu}, .failed_result = rooms::zenfail,
     .record = &records::zen, .best = &Globals::zen,
     .better = Better::lower, .unit = Unit::seconds,
     .rule = "Fill the bar: right and fast.", .menu_button = &object183,
     .statistics = "Zen (fastest)", .share = "I filled Zen in {} in Colour Reflex"},
    {.name = "Word", .runs = {rooms::WordRoom}, .start_screen = rooms::wordtostart,
     .results = {rooms::wordend},
     .record = &records::word, .best = &Globals::word,
     .better = Better::higher, .unit = Unit::points,
     .rule = "Tap the colour named.", .menu_button = &object211,
     .statistics = "Word", .share = scored},
    {.name = "Relay", .runs = {rooms::Relay}, .start_screen = rooms::RelayToStart,
     .results = {rooms::relayend},
     .record = &records::relay, .best = &Globals::relay,
     .better = Better::higher, .unit = Unit::points,
     .rule = "Most points in 10 seconds.", .menu_button = &object27,
     .statistics = "Relay", .share = scored},
    };
    // clang-format on
    return modes;
}

bool among(const std::vector<std::string_view>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::span<const ModeRow> mode_table() {
    return rows();
}

const ModeRow* mode_of_room(std::string_view room) {
    // A result room shared by two modes (Classic's, the eight colours') is the first's.
    for (const ModeRow& m : rows())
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
