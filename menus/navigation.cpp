#include "menus/navigation.h"

#include "art/effects.h"
#include "art/faces.h"
#include "colour/colour_types.h"
#include "engine/world.h"
#include "game/room_names.h"

namespace menus {

using engine::Event;
using engine::Instance;
using engine::World;
namespace rooms = game::rooms;

namespace {
engine::Handler go_to(std::string_view room) {
    return [room](World& world, Instance&) { world.go_to_room(room); };
}
}  // namespace

const ObjectType object44 = ObjectType("object44")
                                .with_face(art::button_play)
                                .on(Event::primary_release, go_to(rooms::Play));
const ObjectType object45 = ObjectType("object45")
                                .with_face(art::button_go)
                                .on(Event::primary_release, go_to(rooms::Medium));
const ObjectType object46 = ObjectType("object46")
                                .with_face(art::button_go)
                                .on(Event::primary_release, go_to(rooms::Extreme));

const ObjectType x2 =
    ObjectType("x2").with_face(art::button_eight).on_release(go_to(rooms::x2room));
// Turns into object143 as soon as the pointer leaves it: a finger that slides off it, or a
// mouse that passes over it, leaves a button that leads to the warm-up instead.
const ObjectType object141 = ObjectType("object141")
                                 .with_face(art::button_surprise)
                                 .on_release(go_to(rooms::x2room))
                                 .on(Event::pointer_leave, [](World& world, Instance& self) {
                                     world.change_type(self, object143);
                                 });
const ObjectType object143 = ObjectType("object143")
                                 .with_face(art::button_warmup)
                                 .on(Event::primary_release, go_to(rooms::x39));

namespace {
engine::Handler go_to_with_effect(std::string_view room) {
    return [room](World& world, Instance&) {
        world.haptic(effects::tap);
        world.go_to_room(room);
    };
}
}  // namespace

// Into the alternative runs from their start screens, and back to the start screens from
// their result rooms. The press-acting ones change the room on the press, so the release
// falls on whatever lies at that place in the new room.
const ObjectType fakeg = ObjectType("fakeg")
                             .with_face(art::button_start)
                             .on(Event::primary_release, go_to_with_effect(rooms::Zen));
const ObjectType object183 = ObjectType("object183")
                                 .with_face(art::button_again)
                                 .on(Event::primary_press, go_to(rooms::zentostart));
const ObjectType object192 = ObjectType("object192")
                                 .with_face(art::button_start)
                                 .on(Event::primary_release, go_to_with_effect(rooms::WordRoom));
const ObjectType object200 = ObjectType("object200")
                                 .with_face(art::button_again)
                                 .on(Event::primary_press, go_to(rooms::wordtostart));
const ObjectType object232 = ObjectType("object232")
                                 .with_face(art::button_start)
                                 .on(Event::primary_press, go_to_with_effect(rooms::Relay));

// The "Try" buttons of how to play act on the press, so the run's room is entered with the
// finger still down; the run's buttons answer presses, so the lift does nothing there.
const ObjectType object230 = ObjectType("object230")
                                 .with_face(art::button_try)
                                 .on(Event::primary_press, go_to(rooms::Play));
const ObjectType object11 = ObjectType("object11")
                                .with_face(art::button_try)
                                .on(Event::primary_press, go_to(rooms::Extreme));
const ObjectType object243 = ObjectType("object243")
                                 .with_face(art::button_extreme)
                                 .on(Event::primary_release, go_to_with_effect(rooms::Extreme));
const ObjectType object148 =
    ObjectType("object148")
        .with_face(art::button_back)
        .on(Event::primary_release, [](World& world, Instance&) { world.go_to_previous_room(); });

// The level picker from the alternative modes' result rooms, whose rules give them no way
// there: the way in the menu's Levels takes.
const ObjectType to_levels =
    ObjectType("to_levels").with_face(art::button_levels).on(Event::primary_release, go_to(rooms::room38));

const ObjectType backbutton = ObjectType("backbutton").on(Event::back_key, go_to(rooms::Menu));
const ObjectType loader =
    ObjectType("loader").with_face(art::sprite38).on(Event::animation_end, go_to(rooms::Menu));
const ObjectType object96 = ObjectType("object96")
                                .with_face(art::progress_credits)
                                .on(Event::animation_end, go_to(rooms::MenuForFade));
const ObjectType object34 = ObjectType("object34")
                                .with_face(art::progress_card)
                                .on(Event::animation_end, go_to(rooms::Share));
const ObjectType caption = ObjectType("caption").with_depth(1);
const ObjectType FadeIn = ObjectType("FadeIn")
                              .with_face(art::progress_levels)
                              .on(Event::animation_end, [](World& world, Instance& self) {
                                  world.go_to_room(rooms::LevelPicker);
                                  world.change_type(self, caption);
                              });
// A veil over the lead-in that clears as the picker comes.
const ObjectType FadeForPIckerFadeIn = ObjectType("FadeForPIckerFadeIn")
                                           .with_face(art::veil_levels)
                                           .with_depth(-100)
                                           .on(Event::animation_end, go_to(rooms::LevelPicker));

// Two strips that take turns under the menu's title: one fills, the other empties.
const ObjectType object140 = ObjectType("object140")
                                 .with_face(art::pulse_fill)
                                 .on(Event::animation_end, [](World& world, Instance& self) {
                                     world.change_type(self, object142);
                                 });
const ObjectType object142 = ObjectType("object142")
                                 .with_face(art::pulse_empty)
                                 .on(Event::animation_end, [](World& world, Instance& self) {
                                     world.change_type(self, object140);
                                 });

// "Tap to start" stands where the run's target will be and becomes it at the first touch,
// so the player sees what to match before the run begins. As the target it answers only
// the target's own events, so it turns once.
const ObjectType TapToStart = ObjectType("TapToStart")
                                  .with_face(art::tap_to_start)
                                  .on(Event::primary_held, [](World& world, Instance& self) {
                                      world.change_type(self, colour::object4);
                                  });
const ObjectType object95 = ObjectType("object95").with_face(art::placeholder);
const ObjectType object37 = ObjectType("object37")
                                .with_face(art::button_show)
                                .on(Event::primary_press, [](World& world, Instance&) {
                                    world.remap_types({{&object95, &colour::object4}});
                                });

const ObjectType card_ready = ObjectType("card_ready").with_face(art::card_ready);
// The share button becomes the strip that makes the card, whose end leads to it.
const ObjectType object125 = ObjectType("object125")
                                 .with_face(art::button_share)
                                 .on(Event::primary_release, [](World& world, Instance& self) {
                                     world.change_type(self, object34);
                                 });
const ObjectType object126 = ObjectType("object126")
                                 .with_face(art::progress_share)
                                 .on(Event::animation_end, [](World& world, Instance& self) {
                                     world.change_type(self, card_ready);
                                 });

// How to play's demonstration: the button of the target's colour (dummyS) earns a point, the
// others (dummy) end the run, and the strip that ran the demonstration says so.
const ObjectType dummy = ObjectType("dummy").with_face(art::badge_unknown);
const ObjectType dummyS = ObjectType("dummyS").with_face(art::badge_unknown);
const ObjectType demo_right = ObjectType("demo_right").with_face(art::badge_right);
const ObjectType demo_wrong = ObjectType("demo_wrong").with_face(art::badge_wrong);
const ObjectType demo_done = ObjectType("demo_done").with_face(art::demo_done);
const ObjectType object127 = ObjectType("object127")
                                 .with_face(art::progress_demo)
                                 .on(Event::animation_end, [](World& world, Instance& self) {
                                     world.remap_types({{&dummyS, &demo_right}, {&dummy, &demo_wrong}});
                                     world.change_type(self, demo_done);
                                 });

std::span<const ObjectType* const> navigation_types() {
    static const ObjectType* const types[] = {
        &object44,   &object45,   &object46,   &x2,         &object141,  &object143,
        &fakeg,      &object183,  &object192,  &object200,  &object232,  &object230,
        &object11,   &object243,  &object148,  &to_levels,  &backbutton, &loader,     &object96,
        &object34,   &caption,    &FadeIn,     &FadeForPIckerFadeIn,     &object140,
        &object142,  &TapToStart, &object95,   &object37,   &card_ready, &object125,
        &object126,  &dummy,      &dummyS,     &demo_right, &demo_wrong, &demo_done,
        &object127};
    return types;
}

}  // namespace menus
