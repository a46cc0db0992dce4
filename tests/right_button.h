// Tests that keep a run going through the frame host: a press and a release on the button
// that shows the target's colour (its bar set back, the score up), or on the button a mode's
// run asks for, whichever mode it is.
#pragma once

#include "art/colours.h"
#include "colour/play_state.h"
#include "colour/colour_types.h"
#include "engine/world.h"
#include "menus/mode_table.h"
#include "platform/host/host.h"

namespace testing_support {

inline bool tap_instance_with(host::Host& h, const engine::Face* face) {
    for (const auto& it : h.world().instances())
        if (!it->removed && it->face == face) {
            double x = 0, y = 0;
            it->centre(x, y);
            h.driver().press(engine::Button::primary, x, y);
            h.driver().release(engine::Button::primary, x, y);
            return true;
        }
    return false;
}

// Whether there was such a button to tap.
inline bool tap_right_button(host::Host& h) {
    const int code = colour::colour_code_of(h.world().face_of(colour::object4));
    if (!code) return false;
    return tap_instance_with(h, art::colour_rows[std::size_t(code - 1)].button);
}

// The button that answers what a mode's run shows: the target's colour, Medium's timer, the
// word Word names (the last of what the mode shows is what counts), an eight-colour face.
inline const engine::Face* button_answering(engine::World& world, const menus::ModeRow& mode) {
    for (auto shown = mode.shows.rbegin(); shown != mode.shows.rend(); ++shown) {
        if (!*shown) continue;
        const engine::Face* face = world.face_of(**shown);
        for (const art::ColourRow& row : art::colour_rows)
            if (face == row.target || face == row.timer || face == row.word) return row.button;
        for (const art::EightRow& row : art::eight_rows)
            if (face == row.face) return row.button;
    }
    return nullptr;
}

inline bool tap_right_button_of(host::Host& h, const menus::ModeRow& mode) {
    const engine::Face* right = button_answering(h.world(), mode);
    return right && tap_instance_with(h, right);
}

// A colour button of the run that is not the right one.
inline bool tap_wrong_button_of(host::Host& h, const menus::ModeRow& mode) {
    const engine::Face* right = button_answering(h.world(), mode);
    if (!right) return false;
    for (const art::ColourRow& row : art::colour_rows)
        if (row.button != right && tap_instance_with(h, row.button)) return true;
    for (const art::EightRow& row : art::eight_rows)
        if (row.button != right && tap_instance_with(h, row.button)) return true;
    return false;
}

}  // namespace testing_support
