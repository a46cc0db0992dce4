/*
 * Makes bars that fill at a quickening pace: every step raises the shared rates h and v first,
 * then adds them to the bar's own scales, until the horizontal scale reaches 2 and the room
 * changes.
 */
#include "colour/timers.h"

#include <string>

#include "art/faces.h"
#include "colour/colour_types.h"
#include "engine/number.h"
#include "game/room_names.h"

namespace colour {

ObjectType growth_timer(std::string_view name, double h_per_frame, double v_per_frame,
                        std::string_view room_when_full) {
    return ObjectType(name)
        .with_face(art::timer_bar)
        .on(engine::Event::step, [=](World& world, Instance& timer) {
            Globals& g = globals(world);
            // From h = 0.016, an increment of 0.000016 gives 0.016016, taking a bar at 0.1 to
            // 0.116016. With two timers alive, both raise the same rates.
            g.h += h_per_frame;
            g.v += v_per_frame;
            timer.xscale += g.h;
            timer.yscale += g.v;
            if (engine::at_least(timer.xscale, 2)) world.go_to_room(room_when_full);
        });
}

// The increments stand 16 to 29, like the starting rates 0.016 and 0.029.
const ObjectType object227 = growth_timer("object227", 0.000008, 0.0000145, game::rooms::EndMenu);
const ObjectType object171 = growth_timer("object171", 0.000016, 0.000029, game::rooms::EndMenu);

std::span<const ObjectType* const> timer_types() {
    static const ObjectType* const types[] = {&object227, &object171};
    return types;
}

}  // namespace colour
