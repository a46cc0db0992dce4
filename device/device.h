// Objects that call the device's services: advertising, the render surface and the image
// warm-up. (The haptic calls live in the buttons that make them.)
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "engine/object.h"
#include "engine/world.h"

namespace device {

using engine::ObjectType;

extern const ObjectType ads;               // creation: size the surface, start ads, add the banner
extern const ObjectType object105;         // creation, room start, game start: show slot 0
extern const ObjectType object107;         // creation: hide slots 0 and 1
extern const ObjectType object108;         // creation: show slots 0 and 1
extern const ObjectType resulation_check;  // creation: render resolution from "data.ini"
extern const ObjectType loadingscreen;     // draw: warms up the frames of sprite38

// This family's types, for the game to register.
std::span<const ObjectType* const> device_types();

// The render surface for a resolution choice; nothing for a value that leaves it alone.
struct SurfaceSize {
    int width, height;
};
std::optional<SurfaceSize> surface_for(double scr);

// room40's creation code.
void mark_screenshot_room(engine::World& world);

// The banner's ad-unit identifier, a setting of the build.
std::string_view ad_unit();

}  // namespace device
