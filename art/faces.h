// Every face of the game: its name, frame count and box. The frame counts and animation
// speeds fix the game's timing (see README, "Timing"). How each face looks is in looks.h.
#pragma once

#include <span>

#include "engine/face.h"

namespace art {

using engine::Face;

// The four colour faces the target shows.
extern const Face sprite14;  // green
extern const Face sprite15;  // red
extern const Face sprite16;  // yellow
extern const Face sprite12;  // blue

// Colour buttons and their pressed forms (which play once, then become the button).
extern const Face button_green, button_red, button_yellow, button_blue;
extern const Face pressed_green, pressed_red, pressed_yellow, pressed_blue;

// The growth timers' bar: grows from a sliver to full width as the timer fills.
extern const Face timer_bar;

// Menu and result buttons.
extern const Face button_play;    // "Play"
extern const Face button_again;   // "Again"
extern const Face button_menu;    // "Menu"
extern const Face button_levels;  // "Levels"

// The loading animation of the first room (its end leads to the menu); its frames are
// warmed up while it plays.
extern const Face sprite38;

// Captions that stand beside numbers.
extern const Face title, label_score, label_best, label_classic, label_medium, label_extreme;

// Every face above, for platforms that draw from the art data elsewhere (the browser).
std::span<const Face* const> all_faces();

}  // namespace art
