// The name of the game's rules and their version, as every recording carries them. Raise the
// version with any change that would make a kept run play differently (a room's placements,
// a handler's order, a table of speeds or colours): runs kept under the old rules are then
// refused with a word, never played as another run.
#pragma once

#include "engine/recording.h"

namespace game {

inline const engine::Rules rules{.name = "colour-reflex", .version = 1};

}  // namespace game
