// Tests that keep a run going through the frame host: a press and a release on the button
// that shows the target's colour (its bar set back, the score up).
#pragma once

#include "art/colours.h"
#include "colour/play_state.h"
#include "colour/colour_types.h"
#include "engine/world.h"
#include "platform/host/host.h"

namespace testing_support {

// Whether there was such a button to tap.
inline bool tap_right_button(host::Host& h) {
    engine::World& world = h.world();
    const int code = colour::colour_code_of(world.face_of(colour::object4));
    if (!code) return false;
    const engine::Face* button = art::colour_rows[std::size_t(code - 1)].button;
    for (const auto& it : world.instances())
        if (!it->removed && it->face == button) {
            double x = 0, y = 0;
            it->centre(x, y);
            h.driver().press(engine::Button::primary, x, y);
            h.driver().release(engine::Button::primary, x, y);
            return true;
        }
    return false;
}

}  // namespace testing_support
