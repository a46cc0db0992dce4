#include "colour/presses.h"

#include "colour/types.h"

namespace colour {

bool target_shows(World& world, const Face* face) {
    return world.face_of(object4) == face;
}

void score_and_give_target(World& world, const std::array<const Face*, 3>& next) {
    globals(world).score += 1;
    world.set_face(object4, pick(world, {next[0], next[1], next[2]}));
}

void record_target_colour(World& world, std::initializer_list<double Globals::*> into) {
    if (const int code = colour_code_of(world.face_of(object4)))
        for (double Globals::*global : into) globals(world).*global = code;
}

ObjectType answers_every_press(ObjectType type, Effects effects, PressStep step) {
    for (engine::Button b : engine::all_buttons) {
        const bool plays = b == engine::Button::primary || effects == Effects::every_press;
        type.handlers[static_cast<std::size_t>(engine::press_event(b))] =
            [step, plays](World& world, Instance& self) { step(world, self, plays); };
    }
    return type;
}

}  // namespace colour
