// Text as the menus' rooms draw it: their two colours, and one call that sets the font,
// colour and opacity and draws. Texts are drawn from strings that outlive the frame, so a
// frame asks for no memory.
#pragma once

#include <string_view>

#include "engine/world.h"

namespace menus {

inline constexpr engine::Colour text_colour{236, 238, 244};
inline constexpr engine::Colour quiet_colour{176, 180, 194};

inline void write(engine::World& world, const engine::Font& font, engine::Colour colour, double x,
                  double y, std::string_view text) {
    engine::Canvas& canvas = world.canvas();
    canvas.set_font(&font);
    canvas.set_colour(colour);
    canvas.set_alpha(1);
    canvas.text(x, y, text);
}

}  // namespace menus
