// Relay: as many points as possible before the countdown runs out. The countdown lives in
// the global relay (frames left, 1000 at the start, shown divided by 100); in the result room
// the same global holds the best Relay score instead.
#include "art/colours.h"
#include "art/effects.h"
#include "colour/presses.h"
#include "colour/colour_types.h"
#include "game/room_names.h"
#include "modes/alternative/panels.h"
#include "modes/alternative/alternative_types.h"

namespace alternative {

using engine::Event;
using engine::Instance;
using engine::World;
using game::Globals;
namespace rooms = game::rooms;

namespace {

using namespace colour::colours;
using Button = colour::PlainColourButton;

// clang-format off
const Button relay_green{"object204", green, {blue.target, yellow.target, red.target}};
// The three next targets leave out the button's own colour, so a right press brings a different
// target.
const Button relay_red{"object205", red, {blue.target, yellow.target, green.target}};
const Button relay_yellow{"object206", yellow, {blue.target, green.target, red.target}};
const Button relay_blue{"object207", blue, {green.target, yellow.target, red.target}};
// clang-format on

ObjectType relay_button(const Button& button) {
    // The handler holds a reference to the button, so it must be given a lasting constant such as
    // those above, not a temporary.
    return ObjectType(button.name)
        .with_face(*button.colour.button)
        .on(Event::primary_press, [&button](World& world, Instance&) {
            // Felt on right and wrong presses alike, since it comes before the press is judged.
            world.haptic(effects::tap);
            colour::answer_press(world, colour::object4, button.colour.target, button.next,
                                 rooms::relayend, colour::Wrong::failure_effect);
        });
}

}  // namespace

// Its room start must run before its first step, because relay may still hold a best from an
// earlier result room.
const ObjectType object201 =
    ObjectType("object201")
        .on(Event::room_start, [](World& world, Instance&) { game::globals(world).relay = 1000; })
        .on(Event::step,
            [](World& world, Instance&) {
                Globals& g = game::globals(world);
                // Counts steps, not seconds: after 250 of them relay is 750, drawn as 7.5, and the
                // thousandth reaches 0.
                g.relay -= 1;
                // The exact comparison works because a whole number lowered by 1 at a time stays
                // exact in a double.
                if (g.relay == 0) world.go_to_room(rooms::relayend);
            })
        .on(Event::draw, [](World& world, Instance&) { draw(world, script21); });

const ObjectType object204 = relay_button(relay_green);
const ObjectType object205 = relay_button(relay_red);
const ObjectType object206 = relay_button(relay_yellow);
const ObjectType object207 = relay_button(relay_blue);

const ObjectType relayscore = ObjectType("relayscore").on(Event::draw, [](World& world, Instance&) {
    draw(world, zenss_new);
});

// Loading the best into relay discards the frames left when a wrong press ended the run: with 640
// left and a stored 12, a score of 9 is compared with 12, not 640.
const ObjectType RelayGame =
    best_keeper("RelayGame", &Globals::relay, records::relay, game::Better::higher);

// Needs RelayGame's room start to have run first; until then relay holds what the countdown left,
// not a best.
const ObjectType object223 = ObjectType("object223").on(Event::draw, [](World& world, Instance&) {
    endmenus(world);
    draw(world, relayscores);
});

std::span<const ObjectType* const> relay_types() {
    static const ObjectType* const types[] = {&object201, &object204,  &object205, &object206,
                                              &object207, &relayscore, &RelayGame, &object223};
    return types;
}

}  // namespace alternative
