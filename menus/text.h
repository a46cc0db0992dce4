// Text as the menus' rooms draw it: their two colours, and one call that sets the font,
// colour and opacity and draws; and the bar their charts are made of. Texts are drawn from strings that outlive the frame, so a
// frame asks for no memory.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "art/colours.h"
#include "engine/world.h"

namespace menus {

inline constexpr engine::Colour text_colour{236, 238, 244};
inline constexpr engine::Colour quiet_colour{176, 180, 194};

inline void write(engine::World& world, const engine::Font& font, engine::Colour colour, double x,
                  double y, std::string_view text, double scale = 1) {
    engine::Canvas& canvas = world.canvas();
    canvas.set_font(&font);
    canvas.set_colour(colour);
    canvas.set_alpha(1);
    canvas.text(x, y, text, scale);
}

// Splits a text into lines of at most this many characters, at spaces.
inline std::vector<std::string> lines_of(std::string_view text, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(start, end - start);
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(std::move(line));
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
        start = end + 1;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

// One bar of the menus' charts: in the place from `x`, `step` wide (the bar 3 units
// narrower, at least 2), standing on `floor`, `height` tall (at least 2), the lit one yellow.
inline void draw_bar(engine::Canvas& canvas, double x, double step, double floor, double height,
                     bool lit) {
    const double h = height < 2 ? 2 : height;
    canvas.set_colour(lit ? art::paint_yellow : quiet_colour);
    canvas.set_alpha(1);
    canvas.rect(x + 1, floor - h, step - 3 < 2 ? 2 : step - 3, h);
}

}  // namespace menus
