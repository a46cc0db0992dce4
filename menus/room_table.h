// The table of rooms: one row a room, in the room order (the first row is where a launch
// starts). A row says what the room is (its kind), how it looks (its colour), how fast it
// runs and what it holds; everything else that depends on a room is derived from its row:
// the ads it holds (by its kind), the watch that ends a run's room, the pause (runs only),
// Share (result rooms), the engine's room itself.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "engine/room.h"

namespace menus {

inline constexpr double room_width = 540;
inline constexpr double room_height = 1200;

enum class RoomKind {
    unset,         // a row that forgot its kind (a test finds it)
    loading,       // where a launch starts: it sets the ads and the display up
    menu,          // the menus and the level pickers
    start_screen,  // a mode's start: its rule, and Start
    run,           // a run is played here; the pause can stop it
    result,        // where a run ends, with its score
    screen,        // the menus' own rooms: how to play, statistics, settings, about, tips
    lead_in,       // a short animation on the way into a room
    replay,        // a best run played again: no ad, no pause, nothing written
};

struct RoomRow {
    std::string_view name;
    RoomKind kind;
    engine::Colour colour;
    double speed = 60;  // frames per second
    double width = room_width, height = room_height;
    // What the room holds, in the order of creation, besides the ads object of its kind
    // (made first) and, in a run, the watch of how it ended (made last).
    std::span<const engine::Placement> holds{};
    // For a room whose contents follow from the tables (the menu's grid of modes, how to
    // play's rows): what it holds, made when the game is made; used in place of `holds`.
    std::vector<engine::Placement> (*made_from_tables)() = nullptr;
    // The room's own creation code (see engine::Room).
    void (*on_create)(engine::World&) = nullptr;
    // What a screen reader says the room is; the rooms of a mode take the mode's name.
    std::string_view title{};
};

// Every row, in the room order.
std::span<const RoomRow> room_table();
// The row of a room, or nullptr for a name that is no room of the game.
const RoomRow* room_row(std::string_view name);
// The kind of a room of the game (unset for a room that is not in the table).
RoomKind kind_of(const engine::Room& room);
// The ads object that a room of this kind holds first; nullptr for none.
const engine::ObjectType* ads_of(RoomKind kind);

}  // namespace menus
