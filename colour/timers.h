// Growth timers: bars that grow every frame by the shared rates h and v, which themselves
// grow every frame, and end the run at horizontal scale 2.
#pragma once

#include "colour/play_state.h"

namespace colour {

ObjectType growth_timer(std::string_view name, double h_per_frame, double v_per_frame,
                        std::string_view room_when_full);

// Sets a timer back to scale 0.1; h and v stay as they are.
void reset_growth_timer(Instance& timer);

}  // namespace colour
