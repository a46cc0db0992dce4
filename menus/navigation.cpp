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

const ObjectType object44 =
    ObjectType("object44").with_face(art::button_play).on(Event::primary_release, go_to(rooms::Play));
const ObjectType backbutton = ObjectType("backbutton").on(Event::back_key, go_to(rooms::Menu));
const ObjectType loader =
    ObjectType("loader").with_face(art::sprite38).on(Event::animation_end, go_to(rooms::Menu));
const ObjectType caption = ObjectType("caption").with_depth(1);

std::span<const ObjectType* const> navigation_types() {
    static const ObjectType* const types[] = {&object44, &backbutton, &loader, &caption};
    return types;
}

}  // namespace menus
