// The Extreme buttons' shuffle rows, for the warm-up, whose plan works out what they do to a
// board before the player presses them.
#pragma once

#include "engine/world.h"

namespace timed {

// The row a press on this Extreme button runs over every Extreme button; nullptr for any other
// type.
const engine::World::TypeMap* extreme_shuffle_row(const engine::ObjectType& pressed);

}  // namespace timed
