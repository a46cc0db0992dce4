/*
 * Builds object types that run a step for each kind of press or change type when an animation
 * ends, and holds helpers that test the target's face, copy its code into globals or replace it.
 */
#include "colour/presses.h"

namespace colour {

bool target_shows(World& world, const ObjectType& target, const Face* face) {
    return world.face_of(target) == face;
}

void record_target_colour(World& world, const ObjectType& target,
                          std::initializer_list<double Globals::*> into) {
    if (const int code = colour_code_of(world.face_of(target)))
        for (double Globals::*global : into) globals(world).*global = code;
}

void show_plain_face(World& world, const ObjectType& target, const art::ColourRow& colour) {
    if (target_shows(world, target, colour.timer)) world.set_face(target, *colour.target);
}

ObjectType answers_every_press(ObjectType type, Effects effects, PressStep step) {
    for (engine::Button b : engine::all_buttons) {
        // Fixed per button when the type is built; under primary_press_only a secondary press
        // still runs the step, but with false.
        const bool plays = b == engine::Button::primary || effects == Effects::every_press;
        type.handlers[static_cast<std::size_t>(engine::press_event(b))] =
            [step, plays](World& world, Instance& self) { step(world, self, plays); };
    }
    return type;
}

ObjectType pressed_form(std::string_view name, const Face& look, const ObjectType& becomes) {
    // The type to become is captured by reference, so it must outlive this one.
    return ObjectType(name).with_face(look).on(
        engine::Event::animation_end,
        [&becomes](World& world, Instance& self) { world.change_type(self, becomes); });
}

}  // namespace colour
