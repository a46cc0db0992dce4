// Dimming buttons keep their state in globals shared by a whole group: the group's state
// (0 idle, 1 dimming, 2 brightening) and either a step that every fixed-step member moves its
// opacity by each frame (the first member to reach its target sets it to 0 and so stops the
// whole group) or, for the counted members, a counter of frames dimmed. The held-button mark
// bdp records which button was pressed last. A mode button acts on any release over it.
#include "menus/menu_buttons.h"

#include "art/faces.h"
#include "engine/number.h"
#include "engine/world.h"
#include "game/globals.h"
#include "game/rooms.h"
#include "records/records.h"

namespace menus {

using engine::Event;
using engine::Instance;
using engine::World;
using game::Globals;
namespace rooms = game::rooms;

namespace {

constexpr double step_size = 0.05;

struct DimButton {
    std::string_view name;
    const engine::Face* face;
    double Globals::*state;    // the group's state
    double Globals::*step;     // fixed-step members: the group's step
    double Globals::*counter;  // counted members: their counter (then step is nullptr)
    double target;             // the opacity a fixed-step member dims to
    double mark;               // its bdp value
    std::string_view room;
};

// clang-format off
const DimButton zen_button{.name = "object25", .face = &art::button_zen, .state = &Globals::com,
                           .step = &Globals::fom, .counter = nullptr, .target = 0.75, .mark = 3,
                           .room = rooms::zentostart};
const DimButton word_button{.name = "object26", .face = &art::button_word, .state = &Globals::g,
                            .step = nullptr, .counter = &Globals::s, .target = 0.70, .mark = 4,
                            .room = rooms::wordtostart};
const DimButton relay_button{.name = "object27", .face = &art::button_relay, .state = &Globals::clp,
                             .step = &Globals::pop, .counter = nullptr, .target = 0.75, .mark = 2,
                             .room = rooms::RelayToStart};
// clang-format on

void move_opacity(World& world, Instance& self, const DimButton& b) {
    Globals& g = game::globals(world);
    if (b.counter) {  // counted: 0.05 a frame for six frames, whatever the step holds
        if (engine::equal(g.*b.state, 1) && g.*b.counter <= 5) {
            g.*b.counter += 1;
            self.alpha -= step_size;
        } else if (engine::equal(g.*b.state, 2) && g.*b.counter >= 0) {
            g.*b.counter -= 1;
            self.alpha += step_size;
        }
        return;
    }
    // The test is for equality, not for passing the target.
    if (engine::equal(g.*b.state, 1)) {
        self.alpha -= g.*b.step;
        if (engine::equal(self.alpha, b.target)) g.*b.step = 0;
    } else if (engine::equal(g.*b.state, 2)) {
        self.alpha += g.*b.step;
        if (engine::equal(self.alpha, 1)) g.*b.step = 0;
    }
}

void set_moving(World& world, const DimButton& b, double state) {
    Globals& g = game::globals(world);
    g.*b.state = state;
    if (b.step) g.*b.step = step_size;
}

// A mode button: dims on a press (the short effect, its mark in bdp), brightens when the
// pointer leaves (bdp cleared), and on a release stops where it is and goes to its room
// whatever bdp holds.
ObjectType mode_button(const DimButton& b) {
    return ObjectType(b.name)
        .with_face(*b.face)
        .on(Event::step, [&b](World& world, Instance& self) { move_opacity(world, self, b); })
        .on(Event::primary_press,
            [&b](World& world, Instance&) {
                set_moving(world, b, 1);
                game::globals(world).bdp = b.mark;
                world.haptic(2);
            })
        .on(Event::pointer_leave,
            [&b](World& world, Instance&) {
                set_moving(world, b, 2);
                game::globals(world).bdp = 0;
            })
        .on(Event::primary_release, [&b](World& world, Instance&) {
            set_moving(world, b, 0);
            game::globals(world).bdp = 0;
            world.go_to_room(b.room);
        });
}

}  // namespace

// Its room start also clears the release flag (stored) and the score.
const ObjectType object25 =
    mode_button(zen_button).on(Event::room_start, [](World& world, Instance&) {
        Globals& g = game::globals(world);
        g.number7 = 0;
        records::store(world, records::number7, g.number7);
        g.score = 0;
    });
const ObjectType object26 = mode_button(word_button);
// Its leave runs once for each object24 in the room, and not at all without one: so today
// it stays dimmed, and bdp keeps 2, after the pointer has left it.
const ObjectType object27 =
    mode_button(relay_button).on(Event::pointer_leave, [](World& world, Instance&) {
        if (const engine::ObjectType* object24 = world.game().type("object24"))
            world.for_each(*object24, [&](Instance&) {
                set_moving(world, relay_button, 2);
                game::globals(world).bdp = 0;
            });
    });

const ObjectType object202 =
    ObjectType("object202").on(Event::room_start, [](World& world, Instance&) {
        Globals& g = game::globals(world);
        g.c = g.com = g.clp = g.g = 0;
        g.f = g.fom = g.pop = step_size;
        g.a = g.s = 0;
        g.bdp = 0;
        g.relay = 0;
        for (const char* name : {"object24", "object25", "object26", "object27"})
            if (const engine::ObjectType* t = world.game().type(name))
                world.for_each(*t, [](Instance& it) { it.alpha = 1; });
    });

const ObjectType object181 =
    ObjectType("object181")
        .with_face(art::button_menu)
        .on(Event::primary_press,
            [](World&, Instance& self) {
                if (engine::at_most(self.xscale, 0.06)) {
                    self.xscale += 0.02;
                    self.yscale += 0.01;
                }
            })
        .on(Event::primary_release, [](World& world, Instance&) { world.go_to_room(rooms::Menu); });

std::span<const ObjectType* const> menu_button_types() {
    static const ObjectType* const types[] = {&object25, &object26, &object27, &object202,
                                              &object181};
    return types;
}

}  // namespace menus
