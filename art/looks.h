// How every face and room looks, as data a renderer draws from: shapes, colours, symbols
// and labels; no image files. The four colours are told apart in greyscale too (blue
// darkest, then red, green, yellow lightest), and each carries its own symbol, so a player
// who cannot tell red from green plays as well as anyone.
#pragma once

#include <span>
#include <string_view>

#include "engine/face.h"

namespace art {

using engine::Colour;

enum class Shape {
    disc,         // a filled circle filling the face's box
    rounded_box,  // a box with rounded corners
    bar,          // a growth timer: a track of twice the face's width, filled to the scale
    spinner,      // a ring whose lit arc grows with the frame index
    label,        // only the label text
};

enum class Symbol { none, circle, triangle, square, diamond };

struct Look {
    std::string_view face;
    Shape shape;
    Colour fill{};
    Symbol symbol = Symbol::none;
    Colour symbol_colour{};
    std::string_view label{};  // drawn centred on the face
    Colour label_colour{};
    double label_size = 0;       // room units
    Colour fill_full{};          // bar: the colour it turns to as it fills
    bool label_at_left = false;  // captions line up with the numbers below them
};

// The look of a face, or nullptr for a face with none (drawn as a plain grey box).
const Look* look_of(const engine::Face& face);
std::span<const Look> all_looks();
// A room's background colour.
Colour background_of(std::string_view room);

// The four game colours as painted on faces and buttons.
inline constexpr Colour paint_green{60, 180, 75};
inline constexpr Colour paint_red{215, 30, 40};
inline constexpr Colour paint_yellow{250, 215, 0};
inline constexpr Colour paint_blue{25, 60, 200};

}  // namespace art
