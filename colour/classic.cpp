// The Classic run: the colour target, the four colour buttons, their pressed forms, the
// in-run score panels and the run-end recorder. The target's room start is shared by every
// mode that uses the colour target.
#include "art/faces.h"
#include "colour/play_state.h"
#include "colour/styles.h"
#include "colour/timers.h"
#include "colour/types.h"
#include "records/records.h"

namespace colour {

using engine::Button;
using engine::Event;

namespace {

const Face* const face_green = &art::sprite14;
const Face* const face_red = &art::sprite15;
const Face* const face_yellow = &art::sprite16;
const Face* const face_blue = &art::sprite12;

struct ColourButton {
    std::string_view name;
    const Face* look;
    const Face* counts;               // the target face this button answers
    std::array<const Face*, 3> next;  // the target's next face after a correct press, 1/3 each
    bool haptics_on_every_press;      // else only the primary press plays effects
};

// One press on a colour button, of a kind that does or does not play haptic effects.
void press_colour_button(World& world, const ColourButton& button, bool haptics) {
    world.for_each(object227, [&](Instance& timer) {
        reset_growth_timer(timer);
        if (haptics) world.haptic(2);
    });
    if (world.face_of(object4) == button.counts) {
        state(world).score += 1;
        world.set_face(object4, pick(world, {button.next[0], button.next[1], button.next[2]}));
    } else {
        if (haptics) world.haptic(53);
        world.go_to_room("EndMenu");
    }
}

ObjectType colour_button(const ColourButton& button) {
    ObjectType type(button.name);
    type.face = button.look;
    for (Button b : engine::all_buttons) {
        const bool haptics = b == Button::primary || button.haptics_on_every_press;
        type.handlers[static_cast<std::size_t>(engine::press_event(b))] =
            [&button, haptics](World& world, Instance&) {
                press_colour_button(world, button, haptics);
            };
    }
    return type;
}

// clang-format off
//                                   look                 counts       next (1/3 each)
const ColourButton yellow_button{"object0", &art::button_yellow, face_yellow,
                                 {face_red, face_blue, face_green}, false};
const ColourButton green_button{"object1", &art::button_green, face_green,
                                {face_blue, face_yellow, face_red}, true};
const ColourButton red_button{"object2", &art::button_red, face_red,
                              {face_green, face_yellow, face_blue}, false};
const ColourButton blue_button{"object3", &art::button_blue, face_blue,
                               {face_yellow, face_green, face_red}, true};
// clang-format on

ObjectType pressed_form(std::string_view name, const Face& look, const ObjectType& becomes) {
    return ObjectType(name).with_face(look).on(
        Event::animation_end,
        [&becomes](World& world, Instance& self) { world.change_type(self, becomes); });
}

// Room start of an in-run score panel: clears and stores the release flag, zeroes the score,
// and (score1 only) sets the growth rates back.
ObjectType score_panel(std::string_view name, bool sets_growth_rates) {
    return ObjectType(name)
        .on(Event::room_start,
            [sets_growth_rates](World& world, Instance&) {
                Globals& g = state(world);
                g.number7 = 0;
                g.score = 0;
                records::store(world, records::number7, g.number7);
                if (sets_growth_rates) {
                    g.h = 0.016;
                    g.v = 0.029;
                }
            })
        .on(Event::draw, [](World& world, Instance&) {
            apply(world, script0);
            const double score = state(world).score;
            // A one-digit score stands further right, so the number stays centred.
            world.canvas().number(score > 9 ? 230 : 250, 440, score);
        });
}

}  // namespace

const ObjectType object4 =
    ObjectType("object4")
        .with_face(art::sprite14)
        .on(Event::room_start, [](World& world, Instance&) {
            world.for_each(object171, [&](Instance& timer) {
                reset_growth_timer(timer);
                world.set_room_speed(60);
            });
            state(world).score = 0;
            world.set_face(object4, pick(world, {face_green, face_red, face_yellow, face_blue}));
        });

const ObjectType object0 = colour_button(yellow_button);
const ObjectType object1 = colour_button(green_button);
const ObjectType object2 = colour_button(red_button);
const ObjectType object3 = colour_button(blue_button);

const ObjectType object5 = pressed_form("object5", art::pressed_blue, object3);
const ObjectType object6 = pressed_form("object6", art::pressed_green, object1);
const ObjectType object7 = pressed_form("object7", art::pressed_red, object2);
const ObjectType object8 = pressed_form("object8", art::pressed_yellow, object0);

const ObjectType score1 = score_panel("score1", true);
const ObjectType object203 = score_panel("object203", false);

const ObjectType object172 = ObjectType("object172").on(Event::create, [](World& world, Instance&) {
    Globals& g = state(world);
    if (const int code = colour_code_of(world.face_of(object4))) {
        g.number2 = code;
        g.number1 = code;
    }
    world.go_to_room("EndMenu");
});

}  // namespace colour
