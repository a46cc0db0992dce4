// The Classic run: the colour target, the four colour buttons, their pressed forms, the
// in-run score panels and the run-end recorder. The target's room start is shared by every
// mode that uses the colour target.
#include "art/colours.h"
#include "art/effects.h"
#include "colour/play_state.h"
#include "colour/presses.h"
#include "colour/styles.h"
#include "colour/colour_types.h"
#include "game/room_names.h"
#include "records/record_table.h"

namespace colour {

using engine::Event;
namespace rooms = game::rooms;

namespace {

const Face* const face_green = art::green_row.target;
const Face* const face_red = art::red_row.target;
const Face* const face_yellow = art::yellow_row.target;
const Face* const face_blue = art::blue_row.target;

struct ColourButton {
    std::string_view name;
    const art::ColourRow& colour;     // its look, and the target face it answers
    std::array<const Face*, 3> next;  // the target's next face after a correct press, 1/3 each
    Effects effects;
};

// clang-format off
const ColourButton yellow_button{.name = "object0", .colour = art::yellow_row,
                                 .next = {face_red, face_blue, face_green},
                                 .effects = Effects::primary_press_only};
const ColourButton green_button{.name = "object1", .colour = art::green_row,
                                .next = {face_blue, face_yellow, face_red},
                                .effects = Effects::every_press};
const ColourButton red_button{.name = "object2", .colour = art::red_row,
                              .next = {face_green, face_yellow, face_blue},
                              .effects = Effects::primary_press_only};
const ColourButton blue_button{.name = "object3", .colour = art::blue_row,
                               .next = {face_yellow, face_green, face_red},
                               .effects = Effects::every_press};
// clang-format on

// The timer is set back before the test, so a wrong press sets it back too.
ObjectType colour_button(std::string_view name, const ColourButton& button, const ObjectType& timer,
                         std::string_view result_room) {
    return answers_every_press(ObjectType(name).with_face(*button.colour.button), button.effects,
                               [&button, &timer, result_room](World& world, Instance&,
                                                              bool plays_effects) {
                                   set_timers_back(world, timer, [&] {
                                       if (plays_effects) world.haptic(effects::tap);
                                   });
                                   answer_press(world, object4, button.colour.target,
                                                button.next, result_room,
                                                plays_effects ? Wrong::failure_effect
                                                              : Wrong::quietly);
                               });
}
ObjectType colour_button(const ColourButton& button) {
    return colour_button(button.name, button, object227, rooms::EndMenu);
}

enum class GrowthRates { set_back, left_alone };

// Room start of an in-run score panel: clears and stores the release flag, zeroes the score,
// and (score1 only) sets the growth rates back.
ObjectType score_panel(std::string_view name, GrowthRates rates) {
    return ObjectType(name)
        .on(Event::room_start,
            [rates](World& world, Instance&) {
                Globals& g = globals(world);
                g.number7 = 0;
                g.score = 0;
                records::store(world, records::number7, g.number7);
                if (rates == GrowthRates::set_back) {
                    g.h = 0.016;
                    g.v = 0.029;
                }
            })
        .on(Event::draw, [](World& world, Instance&) {
            apply(world, script0);
            const double score = globals(world).score;
            // A one-digit score stands further right, so the number stays centred.
            world.canvas().number(score > 9 ? 230 : 250, 440, score);
        });
}

}  // namespace

const ObjectType object4 =
    ObjectType("object4")
        .with_face(*face_green)
        .with_speed(0)  // its face is Medium's countdown; here it stands still
        .on(Event::room_start, [](World& world, Instance&) {
            set_timers_back(world, object171, [&] { world.set_room_speed(60); });
            globals(world).score = 0;
            world.set_face(object4, pick(world, {face_green, face_red, face_yellow, face_blue}));
        });

const ObjectType object0 = colour_button(yellow_button);
const ObjectType object1 = colour_button(green_button);
const ObjectType object2 = colour_button(red_button);
const ObjectType object3 = colour_button(blue_button);

const ObjectType object5 = pressed_form("object5", *art::blue_row.pressed, object3);
const ObjectType object6 = pressed_form("object6", *art::green_row.pressed, object1);
const ObjectType object7 = pressed_form("object7", *art::red_row.pressed, object2);
const ObjectType object8 = pressed_form("object8", *art::yellow_row.pressed, object0);

const ObjectType score1 = score_panel("score1", GrowthRates::set_back);
const ObjectType object203 = score_panel("object203", GrowthRates::left_alone);

const ObjectType object172 = ObjectType("object172").on(Event::create, [](World& world, Instance&) {
    record_target_colour(world, object4, {&Globals::number2, &Globals::number1});
    world.go_to_room(rooms::EndMenu);
});

ObjectType classic_button(std::string_view name, int colour_code, const ObjectType& timer,
                          std::string_view result_room) {
    const ColourButton* by_code[] = {&green_button, &red_button, &yellow_button, &blue_button};
    return colour_button(name, *by_code[colour_code - 1], timer, result_room);
}

std::span<const ObjectType* const> classic_types() {
    static const ObjectType* const types[] = {&object4, &object0, &object1,   &object2,
                                              &object3, &object5, &object6,   &object7,
                                              &object8, &score1,  &object203, &object172};
    return types;
}

}  // namespace colour
