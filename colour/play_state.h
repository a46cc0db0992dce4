// The game's globals and the colour model every mode shares: the four colour codes and
// their faces, and the random choice of the target's next face.
#pragma once

#include <array>
#include <initializer_list>

#include "art/faces.h"
#include "engine/world.h"

namespace colour {

using engine::Face;
using engine::Instance;
using engine::ObjectType;
using engine::World;

// Every global of the game, by its own name; each reads 0 until a handler sets it.
#define COLOUR_REFLEX_GLOBALS(X)                                                                \
    X(score)                                                                                    \
    X(number1) X(number2) X(number3) X(number4) X(numberMbsb) X(numberbsb) X(number7) X(h) X(v) \
        X(c) X(com) X(clp) X(g) X(f) X(fom) X(pop) X(a) X(s) X(bdp) X(zen) X(word) X(relay)     \
            X(play) X(complex) X(scr) X(screenshot)

struct Globals final : engine::GlobalStore {
#define COLOUR_REFLEX_DECLARE(name) double name = 0;
    COLOUR_REFLEX_GLOBALS(COLOUR_REFLEX_DECLARE)
#undef COLOUR_REFLEX_DECLARE

    std::vector<Field> fields() override {
        return {
#define COLOUR_REFLEX_FIELD(name) {#name, &name},
            COLOUR_REFLEX_GLOBALS(COLOUR_REFLEX_FIELD)
#undef COLOUR_REFLEX_FIELD
        };
    }
};

inline Globals& state(World& world) {
    return world.globals_as<Globals>();
}

// Colour codes: 1 green, 2 red, 3 yellow, 4 blue; anything else records no colour.
inline constexpr int no_colour = 0, green = 1, red = 2, yellow = 3, blue = 4;

// The code of a colour face; 0 for any other face.
int colour_code_of(const Face* face);
// The colour face of a code; nullptr when the value records no colour.
const Face* colour_face(double code);

inline constexpr std::array<const Face*, 4> colour_faces{&art::sprite14, &art::sprite15,
                                                         &art::sprite16, &art::sprite12};

// A uniform choice among the listed faces.
const Face& pick(World& world, std::initializer_list<const Face*> faces);

}  // namespace colour
