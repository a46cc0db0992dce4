// The colour model every mode shares: the four colour codes and their faces, and the
// random choice of the target's next face.
#pragma once

#include <array>
#include <initializer_list>

#include "art/faces.h"
#include "engine/world.h"
#include "game/globals.h"

namespace colour {

using engine::Face;
using engine::Instance;
using engine::ObjectType;
using engine::World;

using game::Globals;
using game::globals;

// Colour codes: 1 green, 2 red, 3 yellow, 4 blue (the rows of art/colours.h); anything else
// records no colour.
inline constexpr int no_colour = 0, green = 1, red = 2, yellow = 3, blue = 4;

// The code of a colour face; 0 for any other face.
int colour_code_of(const Face* face);
// The colour face of a code; nullptr when the value records no colour.
const Face* colour_face(double code);

// A uniform choice among the listed faces.
const Face& pick(World& world, std::initializer_list<const Face*> faces);

}  // namespace colour
