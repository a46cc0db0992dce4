// Dimming buttons keep their state in globals shared by a whole group: the group's state
// (0 idle, 1 dimming, 2 brightening) and either a step that every fixed-step member moves its
// opacity by each frame (a member that reaches its target sets it to 0 and so stops the
// whole group) or, for the counted members, a counter of frames dimmed. The held-button mark
// bdp records which button was pressed last; a gated button acts on a release only while
// bdp still holds its own mark, so a release that did not begin as a press on it does
// nothing. Mode and plain buttons act on any release over them.
//
// A group moves as one: the first of its fixed-step members to take its step in a frame
// moves every fixed-step member of the group in the room, then stops the group if one of
// them has reached its target. So the members of a group always stand at one opacity, in
// whatever order the room places them (a member with target 0.5 beside one with 0.75 stops
// at 0.75 with it, as does every other).
#include "menus/menu_buttons.h"

#include <deque>
#include <map>

#include "art/colours.h"
#include "art/effects.h"
#include "art/faces.h"
#include "art/fonts.h"
#include "engine/number.h"
#include "engine/world.h"
#include "game/globals.h"
#include "game/room_names.h"
#include "menus/fades.h"
#include "records/record_table.h"

namespace menus {

using engine::Event;
using engine::Instance;
using engine::World;
using game::Globals;
namespace rooms = game::rooms;

namespace {

constexpr double step_size = 0.05;

// A dim group: the globals its members share.
struct DimGroup {
    std::string_view name;
    std::size_t index;                   // its place in Globals::dim_group_moved
    double Globals::*state;              // 0 idle, 1 dimming, 2 brightening
    double Globals::*step;               // the fixed-step members' step; nullptr for none
    double Globals::*counter = nullptr;  // the one counted member's frames dimmed
};

// clang-format off
constexpr DimGroup c_group{  .name = "c-group",   .index = 0, .state = &Globals::c,   .step = &Globals::f,   .counter = &Globals::a};
constexpr DimGroup com_group{.name = "com-group", .index = 1, .state = &Globals::com, .step = &Globals::fom};
constexpr DimGroup clp_group{.name = "clp-group", .index = 2, .state = &Globals::clp, .step = &Globals::pop};
constexpr DimGroup g_group{  .name = "g-group",   .index = 3, .state = &Globals::g,   .step = nullptr,       .counter = &Globals::s};
// clang-format on

enum class Release { gated, mode, plain };
enum class Moves { fixed_step, counted };  // a counted member moves by the group's counter

struct DimButton {
    std::string_view name;
    const engine::Face* face;
    const DimGroup* group;
    Moves moves = Moves::fixed_step;
    double target = 0.5;      // the opacity a member dims to
    bool enter_dims = false;  // dims while the pointer rests on it
    double mark = 0;          // its bdp value; 0 for none
    Release release = Release::plain;
    bool haptic = true;  // the short press effect
    std::string_view room;
    std::string_view label{};  // drawn on its face (a mode's button with no word of its own)
};

// Every fixed-step member of the game, by its type's name, for its group to move it.
std::map<std::string_view, const DimButton*>& fixed_step_members() {
    static std::map<std::string_view, const DimButton*> all;
    return all;
}

void move_counted(World& world, Instance& self, const DimButton& b) {
    Globals& g = game::globals(world);
    const DimGroup& group = *b.group;
    // 0.05 a frame for six frames, whatever the step holds.
    if (engine::equal(g.*group.state, 1) && engine::at_most(g.*group.counter, 5)) {
        g.*group.counter += 1;
        self.alpha -= step_size;
    } else if (engine::equal(g.*group.state, 2) && engine::at_least(g.*group.counter, 0)) {
        g.*group.counter -= 1;
        self.alpha += step_size;
    }
}

// The group's step for this frame, taken once for all its fixed-step members in the room.
// The test is for equality, not for passing the target.
void move_group(World& world, const DimGroup& group) {
    Globals& g = game::globals(world);
    std::int64_t& moved = g.dim_group_moved[group.index];
    if (moved == world.frame_count()) return;
    moved = world.frame_count();
    const double state = g.*group.state;
    if (!engine::equal(state, 1) && !engine::equal(state, 2)) return;
    const double step = g.*group.step;
    bool arrived = false;
    const auto& known = fixed_step_members();
    const auto& instances = world.instances();
    const std::size_t n = instances.size();
    for (std::size_t i = 0; i < n; ++i) {
        Instance& it = *instances[i];
        const auto member = known.find(it.type->name);
        if (it.removed || member == known.end() || member->second->group != &group) continue;
        if (engine::equal(state, 1)) {
            it.alpha -= step;
            if (engine::equal(it.alpha, member->second->target)) arrived = true;
        } else {
            it.alpha += step;
            if (engine::equal(it.alpha, 1)) arrived = true;
        }
    }
    if (arrived) g.*group.step = 0;
}

void set_moving(World& world, const DimGroup& group, double state) {
    Globals& g = game::globals(world);
    g.*group.state = state;
    if (group.step) g.*group.step = step_size;
}

ObjectType dim_button(const DimButton& b) {
    if (b.moves == Moves::fixed_step) fixed_step_members()[b.name] = &b;
    ObjectType t =
        ObjectType(b.name)
            .with_face(*b.face)
            .on(Event::step,
                [&b](World& world, Instance& self) {
                    if (b.moves == Moves::counted)
                        move_counted(world, self, b);
                    else
                        move_group(world, *b.group);
                })
            .on(Event::primary_press,
                [&b](World& world, Instance&) {
                    set_moving(world, *b.group, 1);
                    if (b.mark != 0) game::globals(world).bdp = b.mark;
                    if (b.haptic) world.haptic(effects::tap);
                })
            .on(Event::pointer_leave,
                [&b](World& world, Instance&) {
                    set_moving(world, *b.group, 2);
                    if (b.mark != 0) game::globals(world).bdp = 0;
                })
            .on(Event::primary_release, [&b](World& world, Instance&) {
                // A release never brightens: it stops the movement where it is.
                set_moving(world, *b.group, 0);
                Globals& g = game::globals(world);
                switch (b.release) {
                    case Release::gated:
                        if (!engine::equal(g.bdp, b.mark)) return;
                        world.go_to_room(b.room);
                        g.bdp = 0;
                        return;
                    case Release::mode:
                        g.bdp = 0;
                        world.go_to_room(b.room);
                        return;
                    case Release::plain:
                        world.go_to_room(b.room);
                        return;
                }
            });
    if (b.enter_dims)
        std::move(t).on(Event::pointer_enter,
                        [&b](World& world, Instance&) { set_moving(world, *b.group, 1); });
    if (!b.label.empty())
        std::move(t).on(Event::draw, [&b](World& world, Instance& self) {
            world.draw_self(self);
            // Placed with a face of its own (how to play's "Try"), it shows that face's word.
            if (self.face != b.face) return;
            engine::Canvas& canvas = world.canvas();
            canvas.set_font(&art::text_heading);
            canvas.set_colour(art::paper);
            canvas.set_alpha(self.alpha);
            // At the size the other mode buttons' words have (34).
            constexpr double word_size = 34;
            canvas.text_centred(self.x, self.y - word_size / 2, b.label,
                                word_size / art::text_heading.size);
        });
    return t;
}

// The buttons, one row each.
// clang-format off
const DimButton eight_button{.name = "object24", .face = &art::button_eight,
    .group = &c_group, .moves = Moves::counted, .target = 0.70,
    .mark = 1, .release = Release::mode, .room = rooms::x2room};
const DimButton zen_button{.name = "object25", .face = &art::button_zen,
    .group = &com_group, .target = 0.75,
    .mark = 3, .release = Release::mode, .room = rooms::zentostart};
const DimButton word_button{.name = "object26", .face = &art::button_word,
    .group = &g_group, .moves = Moves::counted, .target = 0.70,
    .mark = 4, .release = Release::mode, .room = rooms::wordtostart};
const DimButton relay_button{.name = "object27", .face = &art::button_relay,
    .group = &clp_group, .target = 0.75,
    .mark = 2, .release = Release::mode, .room = rooms::RelayToStart};
const DimButton home_button{.name = "homemenubuton", .face = &art::button_menu,
    .group = &com_group, .enter_dims = true,
    .mark = 2, .release = Release::gated, .room = rooms::Menuback};
const DimButton again_button{.name = "againbut", .face = &art::button_another_tip,
    .group = &c_group, .enter_dims = true,
    .mark = 1, .release = Release::gated, .room = rooms::room42};
const DimButton button211{.name = "object211", .face = &art::button_try,
    .group = &c_group, .enter_dims = true,
    .mark = 1, .release = Release::gated, .room = rooms::room41};
const DimButton button212{.name = "object212", .face = &art::button_level_picker,
    .group = &c_group, .enter_dims = true,
    .mark = 1, .release = Release::gated, .haptic = false, .room = rooms::room38};
const DimButton button213{.name = "object213", .face = &art::button_settings,
    .group = &c_group, .enter_dims = true,
    .mark = 1, .release = Release::gated, .room = rooms::room36};
const DimButton button215{.name = "object215", .face = &art::button_about,
    .group = &c_group, .enter_dims = true,
    .mark = 1, .release = Release::gated, .haptic = false, .room = rooms::room37};
const DimButton button236{.name = "object236", .face = &art::button_stats,
    .group = &com_group, .room = rooms::room34};
const DimButton simple_button{.name = "simple", .face = &art::button_howto,
    .group = &c_group, .room = rooms::room33};
const DimButton classic_button{.name = "object242", .face = &art::button_classic,
    .group = &c_group, .target = 0.75, .room = rooms::Play};
const DimButton balc_button{.name = "balc", .face = &art::button_menu,
    .group = &clp_group, .enter_dims = true, .room = rooms::Menuback};
// clang-format on

}  // namespace

const ObjectType object24 = dim_button(eight_button);
// Its room start also clears the release flag (stored) and the score.
const ObjectType object25 =
    dim_button(zen_button).on(Event::room_start, [](World& world, Instance&) {
        Globals& g = game::globals(world);
        g.number7 = 0;
        records::store(world, records::number7, g.number7);
        g.score = 0;
    });
const ObjectType object26 = dim_button(word_button);
// Its leave runs once for each object24 in the room, and not at all without one: so in a
// room without the 8-colour button it stays dimmed, and bdp keeps 2, after the pointer has
// left it.
const ObjectType object27 =
    dim_button(relay_button).on(Event::pointer_leave, [](World& world, Instance&) {
        world.for_each(object24, [&](Instance&) {
            set_moving(world, *relay_button.group, 2);
            game::globals(world).bdp = 0;
        });
    });

const ObjectType homemenubuton = dim_button(home_button);
// Its press also hides every object224 at once, which then fades back in and counts again.
const ObjectType againbut = [] {
    ObjectType t = dim_button(again_button);
    engine::Handler press = t.handler(Event::primary_press);
    return std::move(t).on(Event::primary_press, [press](World& world, Instance& self) {
        press(world, self);
        world.for_each(object224, [](Instance& it) { it.alpha = 0; });
    });
}();
const ObjectType object211 = dim_button(button211);
const ObjectType object212 = dim_button(button212);
const ObjectType object213 = dim_button(button213);
const ObjectType object215 = dim_button(button215);
const ObjectType object236 = dim_button(button236);
const ObjectType simple = dim_button(simple_button);
const ObjectType object242 = dim_button(classic_button);
const ObjectType balc = dim_button(balc_button);

const ObjectType object202 =
    ObjectType("object202").on(Event::room_start, [](World& world, Instance&) {
        Globals& g = game::globals(world);
        g.c = g.com = g.clp = g.g = 0;
        g.f = g.fom = g.pop = step_size;
        g.a = g.s = 0;
        g.bdp = 0;
        g.relay = 0;
        for (const ObjectType* t : {&object24, &object25, &object26, &object27})
            world.for_each(*t, [](Instance& it) { it.alpha = 1; });
    });

namespace {
void set_scale(Instance& self, double scale) {
    self.xscale = scale;
    self.yscale = scale;
}
}  // namespace

// Answers by its scale, with any of the three buttons: smaller while pressed, back to its
// size when the pointer leaves or on the release, which also leads to how to play.
const ObjectType object244 =
    ObjectType("object244")
        .with_face(art::button_help)
        .on_press([](World&, Instance& self) { set_scale(self, 0.75); })
        .on(Event::pointer_leave, [](World&, Instance& self) { set_scale(self, 1); })
        .on_release([](World& world, Instance& self) {
            set_scale(self, 1);
            world.go_to_room(rooms::room33);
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

const ObjectType& mode_menu_button(std::string_view name, std::string_view label,
                                   std::string_view room) {
    // Made once each, at the game's making, and kept for the program's life (the types'
    // handlers refer to their rows).
    static std::deque<DimButton> rows;
    static std::deque<ObjectType> made;
    rows.push_back({.name = name, .face = &art::button_mode, .group = &c_group,
                    .room = room, .label = label});
    return made.emplace_back(dim_button(rows.back()));
}

std::span<const ObjectType* const> menu_button_types() {
    static const ObjectType* const types[] = {
        &object24,  &object25,  &object26,  &object27,  &homemenubuton, &againbut,
        &object211, &object212, &object213, &object215, &object236,     &simple,
        &object242, &balc,      &object202, &object244, &object181};
    return types;
}

}  // namespace menus
