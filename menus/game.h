// The whole game as the engine runs it: the room order, what each room holds, and every
// object type by name.
#pragma once

#include "engine/room.h"
#include "menus/room_table.h"

namespace menus {

// The room the game starts in is the first of game().rooms.
const engine::Game& game();

}  // namespace menus
