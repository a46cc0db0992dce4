/*
 * Turns the placing of an instance into a call on the device: most of these types do their work
 * once, in the create handler, and keep no state of their own. What they share is the world's
 * banner slots and its render surface. Both ads and resulation_check size that surface, so the one
 * created later decides, provided scr names a size.
 */
#include "device/device.h"

#include "art/faces.h"
#include "colour/play_state.h"
#include "records/record_table.h"

#ifndef COLOUR_REFLEX_AD_UNIT
#error "COLOUR_REFLEX_AD_UNIT is a build setting: configure with CMake"
#endif

namespace device {

using engine::Event;
using engine::Instance;
using engine::World;

std::string_view ad_unit() {
    return COLOUR_REFLEX_AD_UNIT;
}

// The comparisons are exact: 2 gives 1024 by 1024, while 0, 5 or 2.5 give nothing and the caller
// leaves the surface as it is.
std::optional<SurfaceSize> surface_for(double scr) {
    if (scr == 1) return SurfaceSize{2048, 2048};
    if (scr == 2) return SurfaceSize{1024, 1024};
    if (scr == 3) return SurfaceSize{512, 512};
    if (scr == 4) return SurfaceSize{256, 256};
    return std::nullopt;
}

void mark_screenshot_room(World& world) {
    game::globals(world).screenshot = 1;
}

namespace {
void show_slot0(World& world, Instance&) {
    world.ads_show_slot(0, 0, 0);
}
}  // namespace

const ObjectType ads = ObjectType("ads").on(Event::create, [](World& world, Instance&) {
    const engine::Size size = world.display_interface_size();
    world.display_resize_surface(static_cast<int>(size.width), static_cast<int>(size.height));
    world.ads_initialise("");
    world.ads_add_banner(ad_unit(), 1, 0, 0);
});

const ObjectType object105 = ObjectType("object105")
                                 .on(Event::create, show_slot0)
                                 .on(Event::room_start, show_slot0)
                                 .on(Event::game_start, show_slot0);

const ObjectType object107 = ObjectType("object107").on(Event::create, [](World& world, Instance&) {
    world.ads_hide_slot(0);
    world.ads_hide_slot(1);
});

const ObjectType object108 = ObjectType("object108").on(Event::create, [](World& world, Instance&) {
    world.ads_show_slot(0, 0, 0);
    world.ads_show_slot(1, 0, 1175);
});

// The value is only ever changed by editing the file; writing it back makes the key exist.
const ObjectType resulation_check =
    ObjectType("resulation_check").on(Event::create, [](World& world, Instance&) {
        // A reference to the global itself, so the loaded value stays there for other code after
        // this handler ends.
        double& scr = game::globals(world).scr;
        scr = records::load(world, records::scr);
        if (const auto size = surface_for(scr))
            world.display_resize_surface(size->width, size->height);
        // Runs whether or not a size was found, so a value that names none is written back
        // unchanged.
        records::store(world, records::scr, scr);
    });

const ObjectType loadingscreen =
    ObjectType("loadingscreen").with_depth(100).on(Event::draw, [](World& world, Instance&) {
        // Canvas::face wraps the frame position, so in a face of 30 frames the count 1 to 30
        // reaches each frame once, with 30 landing on frame 0.
        for (int frame = 1; frame <= 30; ++frame)
            world.canvas().face(art::sprite38, frame, -1000, 0);
    });

// Hands out pointers because Driver::find matches an instance to its type by address; a copy of a
// type would match nothing.
std::span<const ObjectType* const> device_types() {
    static const ObjectType* const types[] = {&ads,       &object105,        &object107,
                                              &object108, &resulation_check, &loadingscreen};
    return types;
}

}  // namespace device
