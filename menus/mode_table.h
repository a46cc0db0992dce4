// The table of modes: one row a mode, in the order how to play lists them. A row names the
// mode's rooms, where its best is kept, which value is the better, how the value is said,
// its rule, the button that leads into it, its label on the statistics and the text a
// player shares. How to play, the statistics, the share card, "New best!" and Share are
// drawn from these rows, so a new mode is one more row.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "game/globals.h"
#include "records/records.h"

namespace menus {

enum class Better { higher, lower };  // Zen keeps its lowest time
enum class Unit { points, seconds };  // Zen's value is a time in frames of 1/100 s

struct ModeRow {
    std::string_view name;                // as how to play says it
    std::vector<std::string_view> runs;   // its run's room first, then any other (a warm-up)
    std::string_view start_screen{};      // empty when the run starts at once
    std::vector<std::string_view> results;  // the rooms that show a run's value
    // A result room of a run that ended with no value to keep or share (Zen failed).
    std::string_view failed_result{};
    const records::Record* record;        // where its best is kept
    double game::Globals::*best;          // the best while the game runs
    Better better;
    Unit unit;
    std::string_view rule;                // one line on how to play
    const engine::ObjectType* menu_button;  // how to play's "Try" for it
    std::string_view statistics;          // its label on the statistics
    // What a player shares from its result room; "{}" stands for the run's value.
    std::string_view share;
};

std::span<const ModeRow> mode_table();

// The mode whose run, start screen or result room this is; nullptr for the other rooms.
const ModeRow* mode_of_room(std::string_view room);
// Whether a room is a result room that shows a run's value (where Share stands).
bool shows_a_value(const ModeRow& mode, std::string_view room);

// A value as the mode says it: "12", or Zen's "7.45 s".
std::string value_text(const ModeRow& mode, double value);
// Whether a kept value is a best at all: anything but nothing played, or Zen's empty best.
bool holds_a_best(const ModeRow& mode, double value);
// Whether `now` beats `before` as the mode counts.
bool beats(const ModeRow& mode, double now, double before);
// The share text of a run that ended with this value.
std::string share_text(const ModeRow& mode, double value);

}  // namespace menus
