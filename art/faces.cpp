#include "art/faces.h"

namespace art {
// These are tables, laid out by hand.
// clang-format off

// Name, frames, width, height, origin x, origin y (room units; origins at the centre so that
// a placement names where a face stands and scaling grows it about its middle).
const Face sprite14{"sprite14", 1, 240, 240, 120, 120};
const Face sprite15{"sprite15", 1, 240, 240, 120, 120};
const Face sprite16{"sprite16", 1, 240, 240, 120, 120};
const Face sprite12{"sprite12", 1, 240, 240, 120, 120};

const Face button_green{"button_green", 1, 210, 210, 105, 105};
const Face button_red{"button_red", 1, 210, 210, 105, 105};
const Face button_yellow{"button_yellow", 1, 210, 210, 105, 105};
const Face button_blue{"button_blue", 1, 210, 210, 105, 105};
const Face pressed_green{"pressed_green", 6, 210, 210, 105, 105};
const Face pressed_red{"pressed_red", 6, 210, 210, 105, 105};
const Face pressed_yellow{"pressed_yellow", 6, 210, 210, 105, 105};
const Face pressed_blue{"pressed_blue", 6, 210, 210, 105, 105};

// At scale 2 the bar spans 500 of the room's 540 units.
const Face timer_bar{"timer_bar", 1, 250, 12, 125, 6};

const Face button_play{"button_play", 1, 300, 120, 150, 60};
const Face button_again{"button_again", 1, 150, 110, 75, 55};
const Face button_menu{"button_menu", 1, 150, 110, 75, 55};
const Face button_levels{"button_levels", 1, 150, 110, 75, 55};

// 31 frames at speed 1: the menu follows about half a second after launch.
const Face sprite38{"sprite38", 31, 160, 160, 80, 80};

const Face title{"title", 1, 500, 120, 250, 60};
const Face label_score{"label_score", 1, 200, 36, 0, 0};
const Face label_best{"label_best", 1, 200, 36, 0, 0};
const Face label_classic{"label_classic", 1, 200, 36, 0, 0};
const Face label_medium{"label_medium", 1, 200, 36, 0, 0};
const Face label_extreme{"label_extreme", 1, 200, 36, 0, 0};

std::span<const Face* const> all_faces() {
    static const Face* const faces[] = {
        &sprite14,      &sprite15,      &sprite16,     &sprite12,      &button_green,
        &button_red,    &button_yellow, &button_blue,  &pressed_green, &pressed_red,
        &pressed_yellow, &pressed_blue, &timer_bar,    &button_play,   &button_again,
        &button_menu,   &button_levels, &sprite38,     &title,         &label_score,
        &label_best,    &label_classic, &label_medium, &label_extreme};
    return faces;
}

// clang-format on

}  // namespace art
