#include "art/fonts.h"

#include <algorithm>
#include <iterator>

namespace art {
// These are tables, laid out by hand.
// clang-format off

const Font font0{"font0", 64, true};
const Font font1{"font1", 44, true};
const Font font2{"font2", 32, false};
const Font font3{"font3", 56, true};
const Font font4{"font4", 32, false};
const Font font5{"font5", 44, true};
// The word label's: sized so that each word, drawn from its left edge where Word places it
// (225, 210, 210, 230 for Blue, Green, Yellow, Red), stands centred under the target at 270.
const Font font6{"font6", 36, true};
const Font font7{"font7", 32, true};
const Font font8{"font8", 36, true};
const Font font9{"font9", 32, false};
const Font font10{"font10", 32, false};
const Font font11{"font11", 72, true};
const Font font12{"font12", 44, true};
const Font font13{"font13", 56, true};

const Font text_body{"text_body", 24, false};
const Font text_heading{"text_heading", 28, true};

std::span<const Font* const> all_fonts() {
    static const Font* const fonts[] = {&font0, &font1, &font2,  &font3,  &font4,  &font5,  &font6,
                                        &font7, &font8, &font9, &font10, &font11, &font12, &font13,
                                        &text_body, &text_heading};
    return fonts;
}

// clang-format on

std::string_view characters_of(const Font& font) {
    static constexpr std::string_view printable =
        " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
        "abcdefghijklmnopqrstuvwxyz{|}~";
    if (&font == &text_body || &font == &text_heading) return printable;
    if (&font == &font6 || &font == &font7 || &font == &font8) return "BlueGreenYellowRed";
    return "0123456789.-N/A";
}

std::optional<double> number_width(const Font& font, std::string_view text, double scale) {
    // Advances in the typeface's units (2048 to the em), regular and bold; the game draws a
    // font's size as its em.
    struct Advance {
        char c;
        int regular, bold;
    };
    static constexpr Advance advances[] = {
        {'0', 1303, 1425}, {'1', 1303, 1425}, {'2', 1303, 1425}, {'3', 1303, 1425},
        {'4', 1303, 1425}, {'5', 1303, 1425}, {'6', 1303, 1425}, {'7', 1303, 1425},
        {'8', 1303, 1425}, {'9', 1303, 1425}, {'.', 651, 778},   {'+', 1716, 1716},
        {'-', 739, 850},   {'=', 1716, 1716}, {':', 690, 819},   {' ', 651, 713},
    };
    int units = 0;
    for (const char c : text) {
        const Advance* a = std::find_if(std::begin(advances), std::end(advances),
                                        [c](const Advance& row) { return row.c == c; });
        if (a == std::end(advances)) return std::nullopt;
        units += font.bold ? a->bold : a->regular;
    }
    return units / 2048.0 * font.size * scale;
}

}  // namespace art
