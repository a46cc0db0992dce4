// The table of modes: one row a mode, in the order how to play lists them. A row names the
// mode's rooms, where its best is kept, which value is the better, how the value is said,
// its rule, the button that leads into it, its label on the statistics and the text a
// player shares. How to play, the statistics, the share card, "New best!" and Share are
// drawn from these rows, so a new mode is one more row.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "colour/colour_types.h"
#include "engine/object.h"
#include "game/best.h"
#include "game/globals.h"
#include "game/room_names.h"
#include "menus/menu_buttons.h"
#include "art/faces.h"
#include "menus/navigation.h"
#include "modes/alternative/alternative_types.h"
#include "modes/timed/timed_types.h"
#include "records/record_table.h"

namespace menus {

using game::Better;
enum class Unit { points, seconds };  // Zen's value is a time in frames of 1/100 s
enum class Ending { bar, time, filled };

// A few rooms of a mode; the places not used are empty.
using RoomNames = std::array<std::string_view, 2>;
// A family of object types, as its file lists them (`medium_types`).
using Family = std::span<const engine::ObjectType* const> (*)();

// The mode's button on the menu: a button of the game's, shown with its own face or another;
// a mode without one gets a button made from its row (its name on a plain button, leading to
// its start screen or its run).
struct MenuEntry {
    const engine::ObjectType* type = nullptr;
    const engine::Face* face = nullptr;  // the type's own face when empty
};

struct ModeRow {
    std::string_view name;            // as how to play says it
    RoomNames runs;                   // its run's room first, then any other (a warm-up)
    std::string_view start_screen{};  // empty when the run starts at once
    RoomNames results;                // the rooms that show a run's value
    // A result room of a run that ended with no value to keep or share (Zen failed).
    std::string_view failed_result{};
    const records::Record* record;  // where its best is kept
    game::Global best;              // the best while the game runs
    Better better;
    Unit unit;
    std::string_view rule;  // one line on how to play
    MenuEntry menu{};       // its button on the menu
    // How to play's "Try" for it; the menu's button when empty.
    const engine::ObjectType* try_button = nullptr;
    std::string_view statistics;  // its label on the statistics
    // What a player shares from its result room; "{}" stands for the run's value.
    std::string_view share;
    // What the player reads to know what to press: a right press changes it, so the time
    // from its change to the next right press is a reaction time.
    std::array<const engine::ObjectType*, 2> shows{};
    // Its own object types (the colour core, the menus and the screens are every mode's).
    std::array<Family, 2> types{};
    // A clock shown as a countdown face: its last frame ends the run ("Time's up").
    const engine::ObjectType* countdown = nullptr;
    // What a result room asked for in a run's step means: its bar filled too late, its time
    // is up, or (Zen) the bar it fills is full.
    Ending ending = Ending::bar;
    // Further globals the mode's file names for itself (game::Global by name), besides its best.
    std::array<std::string_view, 4> own_globals{};
};

namespace rooms = game::rooms;
inline constexpr std::string_view scored = "I scored {} in Colour Reflex";

// clang-format off
inline constexpr ModeRow mode_rows[] = {
    // The day's run is a Classic run whose generator the day seeds.
    {.name = "Classic", .runs = {rooms::Play, rooms::Daily}, .results = {rooms::EndMenu},
     .record = &records::number3, .best = &game::Globals::number3,
     .better = Better::higher, .unit = Unit::points,
     .rule = "Match before the bar fills.", .menu = {&object242}, .try_button = &object230,
     .statistics = "Classic", .share = scored, .shows = {&colour::object4}},
    {.name = "Medium", .runs = {rooms::Medium}, .results = {rooms::EndMenuMedium},
     .record = &records::numberMbsb, .best = &game::Globals::numberMbsb,
     .better = Better::higher, .unit = Unit::points,
     .rule = "Beat the target's ring.", .menu = {&object45, &art::button_medium},
     .try_button = &object45, .statistics = "Medium", .share = scored,
     .shows = {&timed::MediumTimer}, .types = {timed::medium_types},
     .countdown = &timed::MediumTimer},
    // The warm-up's precursors turn into Extreme's buttons, and its run is an Extreme run.
    {.name = "Extreme", .runs = {rooms::Extreme, rooms::x39}, .results = {rooms::EndMenuExtreme},
     .record = &records::numberbsb, .best = &game::Globals::numberbsb,
     .better = Better::higher, .unit = Unit::points,
     .rule = "Beat the bar and the ring.", .menu = {&object243}, .try_button = &object11,
     .statistics = "Extreme", .share = scored, .shows = {&colour::object4},
     .types = {timed::extreme_types, timed::warm_up_types}, .countdown = &timed::extremedeer},
    // Its best is Classic's: the statistics show the two on one line.
    {.name = "8 Colours", .runs = {rooms::x2room}, .results = {rooms::EndMenu},
     .record = &records::number3, .best = &game::Globals::number3,
     .better = Better::higher, .unit = Unit::points,
     .rule = "Eight colours and symbols.", .menu = {&object24}, .try_button = &x2,
     .statistics = "8 Colours", .share = scored, .shows = {&timed::object169},
     .types = {timed::eight_types}},
    {.name = "Zen", .runs = {rooms::Zen}, .start_screen = rooms::zentostart,
     .results = {rooms::zenmenu}, .failed_result = rooms::zenfail,
     .record = &records::zen, .best = &game::Globals::zen,
     .better = Better::lower, .unit = Unit::seconds,
     .rule = "Fill the bar: right and fast.", .menu = {&object25}, .try_button = &object183,
     .statistics = "Zen (fastest)", .share = "I filled Zen in {} in Colour Reflex",
     .shows = {&colour::object4}, .types = {alternative::zen_types}, .ending = Ending::filled},
    {.name = "Word", .runs = {rooms::WordRoom}, .start_screen = rooms::wordtostart,
     .results = {rooms::wordend},
     .record = &records::word, .best = &game::Globals::word,
     .better = Better::higher, .unit = Unit::points,
     .rule = "Tap the colour named.", .menu = {&object26}, .try_button = &object211,
     .statistics = "Word", .share = scored,
     .shows = {&colour::object4, &alternative::object189}, .types = {alternative::word_types}},
    {.name = "Relay", .runs = {rooms::Relay}, .start_screen = rooms::RelayToStart,
     .results = {rooms::relayend},
     .record = &records::relay, .best = &game::Globals::relay,
     .better = Better::higher, .unit = Unit::points,
     .rule = "Most points in 10 seconds.", .menu = {&object27}, .try_button = &object27,
     .statistics = "Relay", .share = scored, .shows = {&colour::object4},
     .types = {alternative::relay_types}, .ending = Ending::time},
};
// clang-format on

inline std::span<const ModeRow> mode_table() {
    return mode_rows;
}

// The button that leads into a mode from the menu, and from how to play's "Try": the row's
// own, or the one made from the row.
const engine::ObjectType& menu_entry_of(const ModeRow& mode);
const engine::ObjectType& try_button_of(const ModeRow& mode);
// The buttons made for modes without one of the game's, for the game to register.
std::span<const engine::ObjectType* const> mode_button_types();
// Every global the modes' files name for themselves (their bests and further ones).
std::span<const std::string_view> own_global_names();

// The mode whose run, start screen or result room this is; nullptr for the other rooms.
const ModeRow* mode_of_room(std::string_view room);
// The mode a result room speaks of: the mode whose run just ended there (8 Colours in the
// result room it shares with Classic), else the room's own.
const ModeRow* mode_of_result(engine::World& world);
// Whether a room is a result room that shows a run's value (where Share stands).
bool shows_a_value(const ModeRow& mode, std::string_view room);

// A value as the mode says it: "12", or Zen's "7.45 s".
std::string value_text(const ModeRow& mode, double value);
// Whether a kept value is a best at all: anything but nothing played, or Zen's empty best.
bool holds_a_best(const ModeRow& mode, double value);
// Whether `now` beats `before` as the mode counts.
bool beats(const ModeRow& mode, double now, double before);
// The bests' record files: a write keeps the better of the file's best and this copy's, so
// a copy of the game whose best is older never writes a worse one over another's.
void merge_bests(engine::RecordFiles& records);

// The share text of a run that ended with this value.
std::string share_text(const ModeRow& mode, double value);

}  // namespace menus
