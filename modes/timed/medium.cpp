// Medium: the target is its own clock. MediumTimer's face animation is the run's countdown
// (it runs once over the whole run: no press renews it). The run starts with the first-phase
// buttons; when the phase switch sees a score of exactly 10 they become the second-phase
// buttons, which change colours among themselves after every press, record the colour in
// number1 and speed the countdown up at set scores. No handler of the mode plays an effect.
#include "art/colours.h"
#include "colour/presses.h"
#include "colour/colour_types.h"
#include "game/room_names.h"
#include "modes/timed/speed_steps.h"
#include "modes/timed/timed_types.h"

namespace timed {

using colour::Effects;
using engine::Event;
using engine::Instance;
using engine::World;
namespace rooms = game::rooms;

namespace {

using namespace colour::colours;
using Button = colour::PlainColourButton;

// --- the first phase ---

// clang-format off
const Button first_yellow{"object76", yellow, {blue.target, green.target, red.target}};
const Button first_green{"object77", green, {blue.target, yellow.target, red.target}};
const Button first_red{"object78", red, {blue.target, yellow.target, green.target}};
const Button first_blue{"object79", blue, {yellow.target, green.target, red.target}};
// clang-format on

// Only the primary press sets a fast growth timer back (Medium's room holds none).
ObjectType first_phase_button(const Button& button) {
    return colour::answers_every_press(
        ObjectType(button.name).with_face(*button.colour.button), Effects::primary_press_only,
        [&button](World& world, Instance&, bool primary) {
            if (primary) colour::set_timers_back(world, colour::object171, [] {});
            colour::answer_press(world, MediumTimer, button.colour.target, button.next,
                                 rooms::EndMenuMedium, colour::Wrong::quietly);
        });
}

const World::TypeMap to_second_phase{
    {&object76, &object70}, {&object77, &object71}, {&object78, &object72}, {&object79, &object73}};

// Every test sees the score; only a score of exactly 10 switches (10 to 11 before any test
// has seen it leaves the first phase for good).
void phase_switch_test(World& world, Instance&) {
    if (engine::equal(game::globals(world).score, 10)) colour::shuffle(world, to_second_phase);
}

// --- the second phase ---

struct SecondPhaseButton {
    std::string_view name;
    const art::ColourRow& colour;
    World::TypeMap shuffle;                        // what each second-phase button turns into
    std::array<const engine::Face*, 3> next;       // timer faces, 1/3 each
    std::array<const art::ColourRow*, 3> replace;  // the colours step 3 runs for, in order
};

// clang-format off
//                                      shuffle: object70 -> , object71 -> , object72 -> , object73 ->
const SecondPhaseButton second_yellow{
    .name = "object70", .colour = yellow,
    .shuffle = {{&object70, &object72}, {&object71, &object71}, {&object72, &object73}, {&object73, &object70}},
    .next = {blue.timer, green.timer, red.timer}, .replace = {&green, &blue, &red}};
const SecondPhaseButton second_green{
    .name = "object71", .colour = green,
    .shuffle = {{&object70, &object73}, {&object71, &object70}, {&object72, &object72}, {&object73, &object71}},
    .next = {blue.timer, yellow.timer, red.timer}, .replace = {&red, &blue, &yellow}};
const SecondPhaseButton second_red{
    .name = "object72", .colour = red,
    .shuffle = {{&object70, &object70}, {&object71, &object72}, {&object72, &object71}, {&object73, &object73}},
    .next = {blue.timer, yellow.timer, green.timer}, .replace = {&yellow, &green, &blue}};
const SecondPhaseButton second_blue{
    .name = "object73", .colour = blue,
    .shuffle = {{&object70, &object70}, {&object71, &object72}, {&object72, &object71}, {&object73, &object73}},
    .next = {yellow.timer, green.timer, red.timer}, .replace = {&green, &yellow, &red}};
// clang-format on

// Shuffle, test, then for each of the other colours: plain face, speed step, record. A wrong
// press still shuffles and records the colour that was shown.
ObjectType second_phase_button(const SecondPhaseButton& button) {
    return colour::answers_every_press(
        ObjectType(button.name).with_face(*button.colour.button), Effects::primary_press_only,
        [&button](World& world, Instance&, bool) {
            colour::shuffle(world, button.shuffle);
            colour::answer_press(world, MediumTimer, button.colour.target, button.next,
                                 rooms::EndMenuMedium, colour::Wrong::quietly);
            for (const art::ColourRow* other : button.replace) {
                colour::show_plain_face(world, MediumTimer, *other);
                colour::step_speed(world, MediumTimer, medium_speed_steps);
                colour::record_target_colour(world, MediumTimer, {&game::Globals::number1});
            }
        });
}

}  // namespace

// The starting face is the room's (a random colour); the countdown starts at speed 1.
const ObjectType MediumTimer =
    ObjectType("MediumTimer")
        .with_face(*green.target)
        .with_speed(1)
        .on(Event::room_start, [](World& world, Instance&) { game::globals(world).score = 0; })
        .on(Event::animation_end, [](World& world, Instance&) {
            colour::record_target_colour(world, MediumTimer,
                                         {&game::Globals::number2, &game::Globals::number1});
            world.go_to_room(rooms::EndMenuMedium);
        });

const ObjectType object76 = first_phase_button(first_yellow);
const ObjectType object77 = first_phase_button(first_green);
const ObjectType object78 = first_phase_button(first_red);
const ObjectType object79 = first_phase_button(first_blue);

// The creation test comes before the countdown target's room start sets the score to 0, so a
// room entered with a score of 10 starts in the second phase.
const ObjectType MediumChange = ObjectType("MediumChange")
                                    .on(Event::create, phase_switch_test)
                                    .on(Event::primary_held, phase_switch_test)
                                    .on(Event::secondary_held, phase_switch_test)
                                    .on(Event::middle_held, phase_switch_test);

const ObjectType object70 = second_phase_button(second_yellow);
const ObjectType object71 = second_phase_button(second_green);
const ObjectType object72 = second_phase_button(second_red);
const ObjectType object73 = second_phase_button(second_blue);

const ObjectType object88 = colour::pressed_form("object88", *blue.pressed, object79);
const ObjectType object89 = colour::pressed_form("object89", *green.pressed, object77);
const ObjectType object90 = colour::pressed_form("object90", *red.pressed, object78);
const ObjectType object91 = colour::pressed_form("object91", *yellow.pressed, object76);

void pick_medium_starting_face(World& world) {
    world.set_face(MediumTimer,
                   colour::pick(world, {green.target, red.target, yellow.target, blue.target}));
}

std::span<const ObjectType* const> medium_types() {
    static const ObjectType* const types[] = {
        &MediumTimer, &object76, &object77, &object78, &object79, &MediumChange, &object70,
        &object71,    &object72, &object73, &object88, &object89, &object90,     &object91};
    return types;
}

}  // namespace timed
