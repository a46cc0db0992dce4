#include "colour/styles.h"

namespace colour {
// These are tables, laid out by hand.
// clang-format off

using art::font0;
using art::font1;

void apply(World& world, const Style& style, double from_x, double from_y) {
    auto& canvas = world.canvas();
    canvas.set_colour(style.ink.colour);
    canvas.set_font(style.ink.font);
    const Style::Draws& d = style.draws;
    if (d.value)
        canvas.number(from_x + d.x, from_y + d.y, globals(world).*d.value);
    else
        canvas.text(from_x + d.x, from_y + d.y, "");
}

//                     name        ink                draws         at
const Style script0{"script0", {black, &font1}, {nullptr, 240, 440}};
const Style script1{"script1", {white, &font0}, {nullptr, 192, 192}};
// The red and green result colour displays draw the score in their own colour.
const Style script2{"script2", {red_text, &font0}, {nullptr, 192, 192}};
const Style script3{"script3", {green_text, &font0}, {nullptr, 192, 192}};
const Style script4{"script4", {white, &font0}, {nullptr, 256, 448}};
const Style script5{"script5", {white, &font0}, {&Globals::number3, 192, 384}};
const Style script6{"script6", {yellow_text, &font0}, {&Globals::number3, 192, 384}};
const Style script7{"script7", {red_text, &font0}, {&Globals::number3, 192, 384}};
const Style script8{"script8", {green_text, &font0}, {&Globals::number3, 192, 384}};
const Style script9{"script9", {blue_text, &font0}, {&Globals::numberbsb, 192, 384}};
const Style script10{"script10", {yellow_text, &font0}, {&Globals::numberbsb, 192, 384}};
const Style script11{"script11", {red_text, &font0}, {&Globals::numberbsb, 192, 384}};
const Style script12{"script12", {green_text, &font0}, {&Globals::numberbsb, 192, 384}};
const Style script13{"script13", {blue_text, &font0}, {&Globals::numberMbsb, 192, 384}};
const Style script14{"script14", {yellow_text, &font0}, {&Globals::numberMbsb, 192, 384}};
const Style script15{"script15", {red_text, &font0}, {&Globals::numberMbsb, 192, 384}};
const Style script16{"script16", {green_text, &font0}, {&Globals::numberMbsb, 192, 384}};
// From the top left of the level picker's card the best stands on.
const Style script17{"script17", {white, &font0}, {&Globals::number3, 256, 76}};
const Style script18{"script18", {white, &font0}, {&Globals::numberMbsb, 256, 76}};
const Style script19{"script19", {white, &font0}, {&Globals::numberbsb, 256, 76}};

// clang-format on

}  // namespace colour
