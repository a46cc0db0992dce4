// The font assets by the game's names. Sizes are in room units (the room is 540 wide), chosen
// to read at a glance on a phone held at arm's length.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "engine/face.h"

namespace art {

using engine::Font;

extern const Font font0;  // result-screen numbers
extern const Font font1;  // the in-run score
extern const Font font2, font3, font4, font5, font6, font7, font8, font9, font10, font11, font12,
    font13;

// The menus' own rooms: running text and its headings.
extern const Font text_body, text_heading;

std::span<const Font* const> all_fonts();

// The characters the game draws in a font (numbers, "N/A", the word label's words, the
// menus' running text), for a platform that renders them ahead of need.
std::string_view characters_of(const Font& font);

// The width of a number's text ("161.10", "-4", "+0.35", "=") in a font at a scale of its
// size, in room units, by the advances of the game's typeface (DejaVu Sans, its bold for a
// bold font); nothing for a text of other characters.
std::optional<double> number_width(const Font& font, std::string_view text, double scale = 1);

}  // namespace art
