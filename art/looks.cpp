#include "art/looks.h"

#include <array>

namespace art {
// These are tables, laid out by hand.
// clang-format off

namespace {

constexpr Colour ink{30, 30, 36};
constexpr Colour paper{250, 250, 250};
constexpr Colour slate{52, 56, 68};
constexpr Colour pressed(Colour c) {
    return Colour{static_cast<unsigned char>(c.r * 3 / 4), static_cast<unsigned char>(c.g * 3 / 4),
                  static_cast<unsigned char>(c.b * 3 / 4)};
}

// Symbols are white on the darker paints and ink on yellow, for contrast.
constexpr std::array looks{
    Look{"sprite14", Shape::disc, paint_green, Symbol::circle, paper},
    Look{"sprite15", Shape::disc, paint_red, Symbol::triangle, paper},
    Look{"sprite16", Shape::disc, paint_yellow, Symbol::square, ink},
    Look{"sprite12", Shape::disc, paint_blue, Symbol::diamond, paper},
    Look{"button_green", Shape::rounded_box, paint_green, Symbol::circle, paper},
    Look{"button_red", Shape::rounded_box, paint_red, Symbol::triangle, paper},
    Look{"button_yellow", Shape::rounded_box, paint_yellow, Symbol::square, ink},
    Look{"button_blue", Shape::rounded_box, paint_blue, Symbol::diamond, paper},
    Look{"pressed_green", Shape::rounded_box, pressed(paint_green), Symbol::circle, paper},
    Look{"pressed_red", Shape::rounded_box, pressed(paint_red), Symbol::triangle, paper},
    Look{"pressed_yellow", Shape::rounded_box, pressed(paint_yellow), Symbol::square, ink},
    Look{"pressed_blue", Shape::rounded_box, pressed(paint_blue), Symbol::diamond, paper},
    Look{"timer_bar", Shape::bar, Colour{70, 74, 90}, Symbol::none, {}, {}, {}, 0, Colour{215, 30, 40}},
    Look{"button_play", Shape::rounded_box, slate, Symbol::none, {}, "Play", paper, 52},
    Look{"button_again", Shape::rounded_box, paper, Symbol::none, {}, "Again", ink, 34},
    Look{"button_menu", Shape::rounded_box, paper, Symbol::none, {}, "Menu", ink, 34},
    Look{"button_levels", Shape::rounded_box, paper, Symbol::none, {}, "Levels", ink, 34},
    Look{"sprite38", Shape::spinner, paint_blue},
    Look{"title", Shape::label, {}, Symbol::none, {}, "Colour Reflex", ink, 56},
    Look{"label_score", Shape::label, {}, Symbol::none, {}, "SCORE", Colour{200, 204, 214}, 30, {}, true},
    Look{"label_best", Shape::label, {}, Symbol::none, {}, "BEST", Colour{200, 204, 214}, 30, {}, true},
    Look{"label_classic", Shape::label, {}, Symbol::none, {}, "CLASSIC", Colour{200, 204, 214}, 30, {}, true},
    Look{"label_medium", Shape::label, {}, Symbol::none, {}, "MEDIUM", Colour{200, 204, 214}, 30, {}, true},
    Look{"label_extreme", Shape::label, {}, Symbol::none, {}, "EXTREME", Colour{200, 204, 214}, 30, {}, true},
};

struct RoomColour {
    std::string_view room;
    Colour colour;
};
// Play rooms are light (the score is drawn in black); result and picker rooms dark (their
// numbers are drawn in white and the colours).
constexpr std::array room_colours{
    RoomColour{"room40", paper},          RoomColour{"Menu", Colour{236, 238, 242}},
    RoomColour{"Play", Colour{242, 242, 242}}, RoomColour{"EndMenu", Colour{40, 43, 54}},
    RoomColour{"LevelPicker", Colour{40, 43, 54}}, RoomColour{"NewLevelPicker", Colour{40, 43, 54}},
};

}  // namespace

std::span<const Look> all_looks() { return looks; }

const Look* look_of(const engine::Face& face) {
    for (const Look& look : looks)
        if (look.face == face.name) return &look;
    return nullptr;
}

Colour background_of(std::string_view room) {
    for (const RoomColour& r : room_colours)
        if (r.room == room) return r.colour;
    return Colour{242, 242, 242};
}

// clang-format on

}  // namespace art
