// Extreme: the buttons never stay put. Every press, of any kind and right or wrong, sets the
// Extreme growth timer back and shuffles the four buttons by the pressed button's row; then
// the pressed button's own colour is tested against the target. The growth timer and the
// countdown end slow runs. The warm-up before it, with its precursor buttons, is warm_up.cpp.
#include "art/colours.h"
#include "art/effects.h"
#include "colour/presses.h"
#include "colour/timers.h"
#include "colour/colour_types.h"
#include "game/room_names.h"
#include "modes/timed/extreme_rows.h"
#include "modes/timed/timed_types.h"

namespace timed {

using colour::Effects;
using colour::object4;
using engine::Event;
using engine::Instance;
using engine::World;
namespace rooms = game::rooms;

namespace {

using namespace colour::colours;

// Where the short press effect of a primary press falls among the steps (the steps touch
// different things, so only the order of the two effects tells them apart).
enum class PressEffect {
    first,                 // once, before everything
    with_reset_first,      // once per growth timer, as it is set back, before the test
    with_reset_after_test  // once per growth timer, set back after the test (and its failure)
};

struct ExtremeButton {
    std::string_view name;
    const art::ColourRow& colour;
    std::array<const engine::Face*, 3> next;  // the target's next face, 1/3 each
    PressEffect effect;
    World::TypeMap shuffle;  // what each Extreme button turns into
};

// clang-format off
const ExtremeButton extreme_yellow{
    .name = "object47", .colour = yellow, .next = {blue.target, green.target, red.target},
    .effect = PressEffect::first,
    .shuffle = {{&object47, &object49}, {&object48, &object47}, {&object49, &object50}, {&object50, &object48}}};
const ExtremeButton extreme_green{
    .name = "object48", .colour = green, .next = {blue.target, red.target, yellow.target},
    .effect = PressEffect::with_reset_after_test,
    .shuffle = {{&object47, &object50}, {&object48, &object47}, {&object49, &object49}, {&object50, &object48}}};
const ExtremeButton extreme_red{
    .name = "object49", .colour = red, .next = {green.target, yellow.target, blue.target},
    .effect = PressEffect::first,
    .shuffle = {{&object47, &object47}, {&object48, &object49}, {&object49, &object48}, {&object50, &object50}}};
const ExtremeButton extreme_blue{
    .name = "object50", .colour = blue, .next = {green.target, yellow.target, red.target},
    .effect = PressEffect::with_reset_first,
    .shuffle = {{&object47, &object48}, {&object48, &object50}, {&object49, &object47}, {&object50, &object49}}};
// clang-format on

ObjectType extreme_button(const ExtremeButton& button) {
    return colour::answers_every_press(
        ObjectType(button.name).with_face(*button.colour.button), Effects::primary_press_only,
        [&button](World& world, Instance&, bool plays_effects) {
            const auto set_back = [&](bool with_effect) {
                colour::set_timers_back(world, extremething, [&] {
                    if (with_effect && plays_effects) world.haptic(effects::tap);
                });
            };
            if (button.effect == PressEffect::first && plays_effects) world.haptic(effects::tap);
            if (button.effect != PressEffect::with_reset_after_test)
                set_back(button.effect == PressEffect::with_reset_first);
            colour::shuffle(world, button.shuffle);
            colour::answer_press(world, object4, button.colour.target, button.next,
                                 rooms::EndMenuExtreme,
                                 plays_effects ? colour::Wrong::failure_effect
                                               : colour::Wrong::quietly);
            if (button.effect == PressEffect::with_reset_after_test) set_back(true);
        });
}

}  // namespace

const ObjectType object47 = extreme_button(extreme_yellow);
const ObjectType object48 = extreme_button(extreme_green);
const ObjectType object49 = extreme_button(extreme_red);
const ObjectType object50 = extreme_button(extreme_blue);

// A growth timer with the fast timer's increments.
const ObjectType extremething =
    colour::growth_timer("extremething", 0.000016, 0.000029, rooms::EndMenuExtreme);

// The second clock: nothing changes its face or speed, so every run it ends lasts the same
// number of frames. Its face (a ring around the target) has no colour code, so a run it ends
// leaves number1 and number2 as they were.
const ObjectType extremedeer =
    ObjectType("extremedeer")
        .with_face(art::countdown_ring)
        .with_speed(1)
        .on(Event::room_start, [](World& world, Instance&) { game::globals(world).score = 0; })
        .on(Event::animation_end, [](World& world, Instance&) {
            colour::record_target_colour(world, extremedeer,
                                         {&game::Globals::number2, &game::Globals::number1});
            world.go_to_room(rooms::EndMenuExtreme);
        });

const World::TypeMap* extreme_shuffle_row(const ObjectType& pressed) {
    if (&pressed == &object47) return &extreme_yellow.shuffle;
    if (&pressed == &object48) return &extreme_green.shuffle;
    if (&pressed == &object49) return &extreme_red.shuffle;
    if (&pressed == &object50) return &extreme_blue.shuffle;
    return nullptr;
}

std::span<const ObjectType* const> extreme_types() {
    static const ObjectType* const types[] = {
        &object47, &object48, &object49, &object50, &extremething, &extremedeer};
    return types;
}

}  // namespace timed
