// Zen: no points and no growth timer. Every press scales the fill bar up, right or wrong; a
// right one gives the target a new colour, a wrong one fails the run (zenfail). The run is
// complete when the bar reaches horizontal scale 2 (zenmenu), and its score is its length in
// frames, which every display shows divided by 100. The lowest time is the best; 999999 in
// "zen.ini" is the empty best, shown as "N/A".
#include "art/colours.h"
#include "art/effects.h"
#include "colour/presses.h"
#include "colour/colour_types.h"
#include "engine/number.h"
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
const Button zen_yellow{"object173", yellow, {blue.target, green.target, red.target}};
const Button zen_green{"object174", green, {blue.target, yellow.target, red.target}};
const Button zen_red{"object175", red, {blue.target, yellow.target, green.target}};
const Button zen_blue{"object176", blue, {green.target, yellow.target, red.target}};
// clang-format on

// Only the primary press: the short effect, the bar up, then the colour test (which gives no
// point). A wrong press also scales the bar up before the run fails; if that filled it, the
// failure still wins, since the press's room change comes before the bar's next test.
ObjectType zen_button(const Button& button) {
    return ObjectType(button.name)
        .with_face(*button.colour.button)
        .on(Event::primary_press, [&button](World& world, Instance&) {
            world.haptic(effects::tap);
            world.for_each(object178, [](Instance& bar) {
                bar.xscale += 0.16;
                bar.yscale += 0.29;
            });
            colour::answer_press(world, colour::object4, button.colour.target, button.next,
                                 rooms::zenfail, colour::Wrong::failure_effect,
                                 colour::Right::face_only);
        });
}

}  // namespace

// The target's own room start, but for the face, which is the starter's own (nothing reads
// it; the starter stands outside the room, so it is never seen).
const ObjectType object177 =
    ObjectType("object177").on(Event::room_start, [](World& world, Instance&) {
        colour::set_timers_back(world, colour::object171, [&] { world.set_room_speed(60); });
        game::globals(world).score = 0;
        world.set_face(object177,
                       colour::pick(world, {blue.target, yellow.target, red.target, green.target}));
    });

const ObjectType object173 = zen_button(zen_yellow);
const ObjectType object174 = zen_button(zen_green);
const ObjectType object175 = zen_button(zen_red);
const ObjectType object176 = zen_button(zen_blue);

const ObjectType object178 =
    ObjectType("object178")
        .with_face(art::fill_bar)
        .on(Event::step, [](World& world, Instance& self) {
            if (!engine::at_least(self.xscale, 2)) return;
            colour::record_target_colour(world, colour::object4, {&Globals::number1});
            world.go_to_room(rooms::zenmenu);
        });

const ObjectType speedtest =
    ObjectType("speedtest")
        .on(Event::step, [](World& world, Instance&) { game::globals(world).score += 1; })
        .on(Event::draw, [](World& world, Instance&) { draw(world, script0_new); });

const ObjectType zenscore =
    ObjectType("zenscore").on(Event::draw, [](World& world, Instance&) { draw(world, zenss); });

const ObjectType ZenGame = best_keeper("ZenGame", &Globals::zen, records::zen, game::Better::lower);

// A missing record reads as 0, which no time could beat: it becomes the empty best.
const ObjectType Zenrest = ObjectType("Zenrest").on(Event::room_start, [](World& world, Instance&) {
    Globals& g = game::globals(world);
    g.zen = records::load(world, records::zen);
    if (g.zen == 0) g.zen = empty_zen_best;
    records::store(world, records::zen, g.zen);
});

const ObjectType zensscore = ObjectType("zensscore").on(Event::draw, [](World& world, Instance&) {
    draw(world, endecnew);
    endec(world);
});
const ObjectType FailZenscore =
    ObjectType("FailZenscore").on(Event::draw, [](World& world, Instance&) { endec(world); });

std::span<const ObjectType* const> zen_types() {
    static const ObjectType* const types[] = {&object177, &object173, &object174, &object175,
                                              &object176, &object178, &speedtest, &zenscore,
                                              &ZenGame,   &Zenrest,   &zensscore, &FailZenscore};
    return types;
}

}  // namespace alternative
