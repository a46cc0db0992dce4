/*
 * Answers questions about the rows of `mode_rows`: which button leads into a mode, which mode a
 * room belongs to, and how a value is judged, kept and worded. Lookups scan the rows in table
 * order, so the first match wins. Buttons for rows without a menu type are built on first request
 * and then kept in one static store. `holds_a_best` is the base of `beats`, which in turn decides
 * what `merge_bests` writes.
 */
#include "menus/mode_table.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/number.h"
#include "modes/alternative/alternative_types.h"

namespace menus {

namespace {

// Unused places in a row are empty strings, so an empty name is refused before it could match one.
bool among(const RoomNames& names, std::string_view name) {
    return !name.empty() && std::find(names.begin(), names.end(), name) != names.end();
}

// The buttons made for the modes that bring none of the game's, by mode, made once.
struct MadeButtons {
    std::map<const ModeRow*, const engine::ObjectType*> of;
    std::vector<const engine::ObjectType*> all;
    // A deque leaves its existing elements in place as it grows; a vector would move the strings
    // and break the views.
    std::deque<std::string> names;  // the types keep views of these
};

const MadeButtons& made_buttons() {
    static MadeButtons made;
    static const bool filled = [] {
        for (const ModeRow& mode : mode_rows) {
            if (mode.menu.type) continue;
            std::string& name = made.names.emplace_back("mode_button_" + std::string(mode.name));
            // "Two Hands" would give mode_button_Two_Hands.
            for (char& c : name)
                if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
            const std::string_view room =
                mode.start_screen.empty() ? mode.runs[0] : mode.start_screen;
            const engine::ObjectType& type = mode_menu_button(name, mode.name, room);
            made.of[&mode] = &type;
            made.all.push_back(&type);
        }
        return true;
    }();
    (void)filled;
    return made;
}

}  // namespace

const engine::ObjectType& menu_entry_of(const ModeRow& mode) {
    if (mode.menu.type) return *mode.menu.type;
    // The key is the row's address, so pass a row of `mode_rows` itself: for a copy, `at` throws.
    return *made_buttons().of.at(&mode);
}

const engine::ObjectType& try_button_of(const ModeRow& mode) {
    return mode.try_button ? *mode.try_button : menu_entry_of(mode);
}

std::span<const engine::ObjectType* const> mode_button_types() {
    return made_buttons().all;
}

std::span<const std::string_view> own_global_names() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> all;
        for (const ModeRow& mode : mode_rows) {
            if (!mode.best.is_field()) all.push_back(mode.best.own_name());
            for (std::string_view name : mode.own_globals)
                if (!name.empty()) all.push_back(name);
        }
        return all;
    }();
    return names;
}

const ModeRow* mode_of_room(std::string_view room) {
    // A result room shared by two modes (Classic's, the eight colours') is the first's.
    for (const ModeRow& m : mode_rows)
        if (among(m.runs, room) || among(m.results, room) || m.start_screen == room ||
            m.failed_result == room)
            return &m;
    return nullptr;
}

const ModeRow* mode_of_result(engine::World& world) {
    const std::string_view room = world.room().name;
    const game::Globals& g = game::globals(world);
    // The last run counts only in its own result rooms; elsewhere the room alone decides.
    if (g.last_run)
        for (const ModeRow& m : mode_rows)
            if (m.name == g.last_run->mode && (among(m.results, room) || m.failed_result == room))
                return &m;
    return mode_of_room(room);
}

bool shows_a_value(const ModeRow& mode, std::string_view room) {
    return among(mode.results, room);
}

std::string value_text(const ModeRow& mode, double value) {
    // 745 hundredths become "7.45 s".
    if (mode.unit == Unit::seconds) return engine::number_text(value / 100) + " s";
    return engine::number_text(value);
}

bool holds_a_best(const ModeRow& mode, double value) {
    if (!(value > 0)) return false;  // nothing played yet, or a record that holds nothing
    // Where lower is better, a value at or above the empty mark is no record.
    return mode.better == Better::higher || value < alternative::empty_zen_best;
}

bool beats(const ModeRow& mode, double now, double before) {
    if (!holds_a_best(mode, now)) return false;
    // Without a real best before, a valid value wins outright; otherwise a stored 0 would look
    // faster than a Zen time of 745.
    return !holds_a_best(mode, before) || game::is_better(mode.better, now, before);
}

void merge_bests(engine::RecordFiles& records) {
    for (const ModeRow& mode : mode_table()) {
        const records::Record& r = *mode.record;
        // With 12 in the file and 9 here, 12 stays; on a tie ours is written. The captured row is
        // static, so the reference stays valid.
        records.merge_value(r.file, r.section, r.key, [&mode](double in_file, double ours) {
            return beats(mode, in_file, ours) ? in_file : ours;
        });
    }
}

std::string share_text(const ModeRow& mode, double value) {
    std::string text(mode.share);
    // Only the first "{}" is replaced; a text without one is returned unchanged.
    if (const auto at = text.find("{}"); at != std::string::npos)
        text.replace(at, 2, value_text(mode, value));
    return text;
}

}  // namespace menus
