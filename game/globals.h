// The game's globals: every one by its own name, each a number that reads 0 until a
// handler sets it. Every folder of the game reaches them here, through globals(world).
#pragma once

#include <vector>

#include "engine/globals.h"
#include "engine/world.h"

namespace game {

// clang-format off
#define COLOUR_REFLEX_GLOBALS(X)                                                     \
    X(score)                                                /* points of the run */  \
    X(number1) X(number2) X(number3) X(number4)             /* colours and bests */  \
    X(numberMbsb) X(numberbsb) X(number7) X(h) X(v)                                  \
    X(c) X(com) X(clp) X(g) X(f) X(fom) X(pop) X(a) X(s) X(bdp) /* menu buttons */   \
    X(zen) X(word) X(relay) X(play) X(complex)              /* the mode records */   \
    X(scr) X(screenshot)                                    /* the device */        \
    X(vibration) X(sound) X(tip)                            /* settings, tips */    \
    X(run_end)           /* how the last run ended: 1 its bar, 2 a tap, 3 its time */  \
    X(eight_run)         /* 1 when the last run was the eight colours' */
// clang-format on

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

inline Globals& globals(engine::World& world) {
    return world.globals_as<Globals>();
}

}  // namespace game
