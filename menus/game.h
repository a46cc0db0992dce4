// The whole game as the engine runs it: the room order, what each room holds, and every
// object type by name.
#pragma once

#include "engine/room.h"

namespace menus {

// The room the game starts in is the first of game().rooms.
const engine::Game& game();

inline constexpr double room_width = 540;
inline constexpr double room_height = 1200;

}  // namespace menus
