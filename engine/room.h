// Rooms are the game's screens: a name, a size, a frame rate, a colour and the instances
// placed in it, in the order they are created. A Game is the room order (the first room is
// where a launch starts), every object type and face by name, and the maker of the game's
// globals.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/face.h"
#include "engine/global_fields.h"
#include "engine/object.h"
#include "engine/recording.h"

namespace engine {

class RecordFiles;

class World;

struct Placement {
    const ObjectType* type;
    double x = 0, y = 0;
    double xscale = 1, yscale = 1;
    const Face* face = nullptr;           // the type's face when not given
    std::optional<double> image_speed{};  // the type's speed when not given
};

struct Room {
    std::string_view name;
    double width = 0, height = 0;
    double speed = 60;  // frames per second
    std::vector<Placement> placements;
    // The room's own creation code: runs after its instances' creation handlers, before
    // game start and room start.
    std::function<void(World&)> on_create{};
    Colour background{242, 242, 242};  // what the room shows where nothing is drawn
};

struct Game {
    std::vector<const Room*> rooms;  // the room order
    std::vector<const ObjectType*> types;
    std::vector<const Face*> faces;
    std::function<std::unique_ptr<GlobalStore>()> make_globals;
    // The game's name and the version of its rules: its recordings carry them, and one made
    // under other rules is not played.
    Rules rules;
    // How the game's records meet what another copy of it stored in the same save folder
    // (RecordFiles::merge_value, merge_document); every world's records are given them.
    std::function<void(RecordFiles&)> merge_records{};

    const Room* room(std::string_view name) const;
    const ObjectType* type(std::string_view name) const;
    const Face* face(std::string_view name) const;
};

}  // namespace engine
