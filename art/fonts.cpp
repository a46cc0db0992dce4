#include "art/fonts.h"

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

}  // namespace art
