#include "menus/navigation.h"

#include "art/faces.h"
#include "engine/world.h"
#include "game/rooms.h"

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
        world.haptic(2);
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

const ObjectType backbutton = ObjectType("backbutton").on(Event::back_key, go_to(rooms::Menu));
const ObjectType loader =
    ObjectType("loader").with_face(art::sprite38).on(Event::animation_end, go_to(rooms::Menu));
const ObjectType caption = ObjectType("caption").with_depth(1);

std::span<const ObjectType* const> navigation_types() {
    static const ObjectType* const types[] = {
        &object44,  &object45,  &object46,  &x2,        &object141,  &object143, &fakeg,
        &object183, &object192, &object200, &object232, &backbutton, &loader,    &caption};
    return types;
}

}  // namespace menus
