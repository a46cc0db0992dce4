// Score-text styles: routines without arguments that set the text colour and font and draw
// one value (or an empty text, which only sets colour and font) at a fixed point. A display
// applies its style first, then draws its own number in that colour and font.
#pragma once

#include <string_view>

#include "art/colours.h"
#include "art/fonts.h"
#include "colour/play_state.h"

namespace colour {

using engine::Colour;

inline constexpr Colour white{255, 255, 255};
inline constexpr Colour black{0, 0, 0};
inline constexpr Colour red_text = art::red_row.text;
inline constexpr Colour green_text = art::green_row.text;
inline constexpr Colour yellow_text = art::yellow_row.text;
inline constexpr Colour blue_text = art::blue_row.text;

struct Style {
    struct Ink {
        Colour colour;
        const engine::Font* font;
    };
    struct Draws {
        double Globals::*value;  // the global drawn; nullptr draws an empty text
        double x, y;
    };
    std::string_view name;
    Ink ink;
    Draws draws;
};

// The level-picker bests' places are from their display's place (their card's top left);
// every other style's from the room's corner.
void apply(World& world, const Style& style, double from_x = 0, double from_y = 0);

extern const Style script0;                                 // in-run score panels
extern const Style script1, script2, script3, script4;      // result colour displays
extern const Style script5, script6, script7, script8;      // Classic best display
extern const Style script9, script10, script11, script12;   // Extreme best display
extern const Style script13, script14, script15, script16;  // Medium best display
extern const Style script17, script18, script19;            // level-picker bests

}  // namespace colour
