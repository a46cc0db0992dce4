// Growth timers: bars that grow every frame by the shared rates h and v, which themselves
// grow every frame, and end the run at horizontal scale 2.
#pragma once

#include "colour/play_state.h"

namespace colour {

ObjectType growth_timer(std::string_view name, double h_per_frame, double v_per_frame,
                        std::string_view room_when_full);

// Sets every timer of a type back to scale 0.1 (h and v stay as they are), and runs
// `after` once for each of them; with no such timer, nothing happens.
template <class After>
void set_timers_back(World& world, const ObjectType& timer, After&& after) {
    world.for_each(timer, [&](Instance& it) {
        it.xscale = 0.1;
        it.yscale = 0.1;
        after();
    });
}

}  // namespace colour
