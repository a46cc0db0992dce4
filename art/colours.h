// The game's four colours, one row each: the code that records the colour, the faces that
// show it (on the target, on a button, on a button's pressed form), the paint and symbol
// they are drawn with, and the text colour a result style uses for it. Every mapping from
// a colour to something reads this table.
#pragma once

#include <array>
#include <string_view>

#include "art/faces.h"

namespace art {

using engine::Colour;

// The symbols told apart by shape alone; the four colours use the first four.
enum class Symbol { none, circle, triangle, square, diamond, hexagon, plus, bars, dot };

struct ColourRow {
    int code;  // 1 green, 2 red, 3 yellow, 4 blue
    std::string_view name;
    const Face* target;   // the colour face the target shows
    const Face* button;   // the colour button
    const Face* pressed;  // the button's pressed form
    const Face* timer;    // Medium's timer face of the colour
    const Face* word;     // Word's word face that names the colour
    Colour paint;         // what the three faces are painted
    Symbol symbol;        // drawn on all three, so the colour reads without seeing hue
    Colour symbol_ink;    // the symbol's colour: white on the darker paints, ink on yellow
    Colour text;          // a score drawn "in this colour" by the result styles
};

// Apart in greyscale too: blue darkest, then red, green, yellow lightest.
inline constexpr Colour paint_green{60, 180, 75};
inline constexpr Colour paint_red{215, 30, 40};
inline constexpr Colour paint_yellow{250, 215, 0};
inline constexpr Colour paint_blue{20, 48, 170};  // 2:1 from red in lightness, so they part in grey

inline constexpr Colour paper{250, 250, 250};
inline constexpr Colour ink{30, 30, 36};

// The rooms' grounds. Play rooms are light (the score is drawn in black); result, picker and
// the menus' own rooms dark (their numbers are drawn in white and the colours).
inline constexpr Colour ground_light{242, 242, 242};
inline constexpr Colour ground_menu{236, 238, 242};
inline constexpr Colour night{40, 43, 54};

// The pace mark's inks (ahead of the best run, even with it, behind it), one set a kind of
// ground: green and red as the buttons' paints, each dark enough (or light enough) to read on
// its ground as a text must; even in the ground's quiet grey.
struct PaceInks {
    Colour ahead, even, behind;
};
inline constexpr PaceInks pace_on_light{{20, 120, 45}, {88, 92, 106}, {180, 20, 30}};
inline constexpr PaceInks pace_on_dark{{110, 215, 125}, {176, 180, 194}, {255, 125, 125}};
constexpr const PaceInks& pace_inks_on(Colour ground) {
    return ground.r + ground.g + ground.b > 3 * 128 ? pace_on_light : pace_on_dark;
}

// clang-format off
inline constexpr std::array<ColourRow, 4> colour_rows{{
    {.code = 1, .name = "green", .target = &sprite14, .button = &button_green,
     .pressed = &pressed_green, .timer = &timer_green,
     .word = &word_green, .paint = paint_green, .symbol = Symbol::circle,
     .symbol_ink = paper, .text = {0, 128, 0}},
    {.code = 2, .name = "red", .target = &sprite15, .button = &button_red,
     .pressed = &pressed_red, .timer = &timer_red,
     .word = &word_red, .paint = paint_red, .symbol = Symbol::triangle,
     .symbol_ink = paper, .text = {255, 0, 0}},
    {.code = 3, .name = "yellow", .target = &sprite16, .button = &button_yellow,
     .pressed = &pressed_yellow, .timer = &timer_yellow,
     .word = &word_yellow, .paint = paint_yellow, .symbol = Symbol::square,
     .symbol_ink = ink, .text = {255, 255, 0}},
    {.code = 4, .name = "blue", .target = &sprite12, .button = &button_blue,
     .pressed = &pressed_blue, .timer = &timer_blue,
     .word = &word_blue, .paint = paint_blue, .symbol = Symbol::diamond,
     .symbol_ink = paper, .text = {0, 0, 255}},
}};
// clang-format on

inline constexpr const ColourRow& green_row = colour_rows[0];
inline constexpr const ColourRow& red_row = colour_rows[1];
inline constexpr const ColourRow& yellow_row = colour_rows[2];
inline constexpr const ColourRow& blue_row = colour_rows[3];

// The faces that may take a face's place where it stands, so that a platform drawing faces as
// pictures can make theirs ahead: the other colours of a colour target (a right tap shows the
// next) and of Medium's timer, and a colour button's pressed form. Empty for any other face.
constexpr std::array<const Face*, 3> faces_in_its_place(const Face* face) {
    for (const ColourRow& row : colour_rows) {
        if (row.button == face) return {row.pressed};
        for (const Face* ColourRow::*kind : {&ColourRow::target, &ColourRow::timer}) {
            if (row.*kind != face) continue;
            std::array<const Face*, 3> others{};
            std::size_t n = 0;
            for (const ColourRow& other : colour_rows)
                if (&other != &row) others[n++] = other.*kind;
            return others;
        }
    }
    return {};
}

// The row whose target face this is; nullptr for any other face (timer faces included: they
// have no colour code).
constexpr const ColourRow* row_of_target(const Face* face) {
    for (const ColourRow& row : colour_rows)
        if (row.target == face) return &row;
    return nullptr;
}

// The eight-colour mode's faces, one row each: the face the target shows, the button that
// answers it, and how both are drawn. They have no colour codes.
struct EightRow {
    const Face* face;
    const Face* button;
    Colour paint;
    Symbol symbol;
    Colour symbol_ink;
};

// clang-format off
inline constexpr std::array<EightRow, 8> eight_rows{{
    {.face = &sprite144, .button = &button144, .paint = paint_green,     .symbol = Symbol::circle,   .symbol_ink = paper},
    {.face = &sprite145, .button = &button145, .paint = paint_red,       .symbol = Symbol::triangle, .symbol_ink = paper},
    {.face = &sprite146, .button = &button146, .paint = paint_yellow,    .symbol = Symbol::square,   .symbol_ink = ink},
    {.face = &sprite147, .button = &button147, .paint = paint_blue,      .symbol = Symbol::diamond,  .symbol_ink = paper},
    {.face = &sprite148, .button = &button148, .paint = {245, 130, 48},  .symbol = Symbol::hexagon,  .symbol_ink = ink},
    {.face = &sprite149, .button = &button149, .paint = {145, 30, 180},  .symbol = Symbol::plus,     .symbol_ink = paper},
    {.face = &sprite150, .button = &button150, .paint = {70, 200, 220},  .symbol = Symbol::bars,     .symbol_ink = ink},
    {.face = &sprite151, .button = &button151, .paint = {240, 50, 230},  .symbol = Symbol::dot,      .symbol_ink = paper},
}};
// clang-format on

// The row whose timer face this is; nullptr for any other face.
constexpr const ColourRow* row_of_timer(const Face* face) {
    for (const ColourRow& row : colour_rows)
        if (row.timer == face) return &row;
    return nullptr;
}

}  // namespace art
