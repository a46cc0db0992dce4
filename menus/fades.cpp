#include "menus/fades.h"

#include <algorithm>

#include "art/faces.h"
#include "colour/colour_types.h"
#include "engine/number.h"
#include "engine/world.h"
#include "game/globals.h"
#include "game/room_names.h"

namespace menus {

using engine::Event;
using engine::Instance;
using engine::World;
namespace rooms = game::rooms;

namespace {

// Overlays stand in front of everything else of their room.
constexpr int overlay_depth = -100;

// A veil that changes its opacity each frame and removes itself when the test says so.
ObjectType fading(std::string_view name, const engine::Face& face, double change,
                  bool (*gone)(double alpha)) {
    return ObjectType(name)
        .with_face(face)
        .with_depth(overlay_depth)
        .on(Event::step, [change, gone](World& world, Instance& self) {
            self.alpha += change;
            if (gone(self.alpha)) world.remove(self);
        });
}

bool at_zero(double alpha) {
    return engine::equal(alpha, 0);
}
bool at_or_below_zero(double alpha) {
    return engine::at_most(alpha, 0);
}
bool never(double) {
    return false;
}

}  // namespace

// The tests are for equality where the steps meet 0 (twenty of 0.05, ten of 0.1) and for
// passing it where they do not (eleven of 0.09 leave 0.01, the twelfth goes below).
const ObjectType menu_fade = fading("menu_fade", art::veil_dark, -0.05, at_zero);
const ObjectType object241 = fading("object241", art::veil_light, -0.1, at_zero);
const ObjectType object228 = fading("object228", art::veil_dark, -0.09, at_or_below_zero);
const ObjectType object237 = fading("object237", art::stamp, +0.2, never);

const ObjectType object220 =
    ObjectType("object220").on(Event::room_start, [](World& world, Instance&) {
        world.create(object241, 0, 0);
    });

const ObjectType fade = ObjectType("fade")
                            .with_face(art::veil_clearing)
                            .with_depth(overlay_depth)
                            .on(Event::animation_end,
                                [](World& world, Instance& self) { world.remove(self); });

const ObjectType Transformetostart = ObjectType("Transformetostart").with_face(art::placeholder);

// Turned without creation handlers: the target that appears does not pick a colour of its
// own, it shows the colour target's face.
const ObjectType fadetts =
    ObjectType("fadetts")
        .with_face(art::veil_start)
        .with_depth(overlay_depth)
        .on(Event::animation_end, [](World& world, Instance& self) {
            world.remove(self);
            world.remap_types({{&Transformetostart, &colour::object4}});
        });

namespace {
void start_whitening(World&, Instance& self) {
    self.set_var("a", 0);
    self.set_var("fader", 1);
}
}  // namespace

const ObjectType TOchange = ObjectType("TOchange").on(Event::create, start_whitening);

// The fader takes its start values from TOchange, the type it derives from. It does not
// outlive the room change it asks for: nothing carries an instance into the next room, so
// the Word start screen opens at once rather than clearing from white.
const ObjectType obj_fade =
    ObjectType("obj_fade")
        .with_parent(TOchange)
        .with_depth(overlay_depth)
        .on(Event::create,
            [](World& world, Instance& self) { world.call_parent(obj_fade, Event::create, self); })
        .on(Event::draw, [](World& world, Instance& self) {
            const double fader = self.var("fader");
            const double a = std::clamp(self.var("a") + fader * 0.05, 0.0, 1.0);
            self.set_var("a", a);
            if (engine::equal(a, 1)) {
                world.go_to_room(rooms::wordtostart);
                self.set_var("fader", -1);
            }
            if (engine::equal(a, 0) && engine::equal(self.var("fader"), -1)) world.remove(self);
            engine::Canvas& canvas = world.canvas();
            const engine::Room& view = world.room();
            canvas.set_colour({255, 255, 255});
            canvas.set_alpha(a);
            canvas.rect(0, 0, view.width, view.height);
            canvas.set_alpha(1);
        });

const ObjectType object224 =
    ObjectType("object224")
        .with_face(art::bulb)
        .with_depth(overlay_depth)
        .on(Event::step, [](World& world, Instance& self) {
            self.alpha += 0.15;
            if (!engine::at_least(self.alpha, 100)) return;
            game::Globals& g = game::globals(world);
            if (engine::equal(g.bdp, 1)) {
                world.go_to_room(rooms::room42);
                g.bdp = 0;
            }
            world.remove(self);
        });

const ObjectType object233 =
    ObjectType("object233").with_face(art::mark).on(Event::step, [](World&, Instance&) {});
const ObjectType object234 = ObjectType("object234").with_face(art::divider);

std::span<const ObjectType* const> fade_types() {
    static const ObjectType* const types[] = {
        &menu_fade, &object241, &object228, &object237, &object220, &fade,     &fadetts,
        &Transformetostart, &TOchange, &obj_fade, &object224, &object233, &object234};
    return types;
}

}  // namespace menus
