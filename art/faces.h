// Every face of the game: its name, frame count and box. The frame counts and animation
// speeds fix the game's timing (see docs/choices.md, "Timing"). How each face looks is in looks.h.
#pragma once

#include <span>

#include "engine/face.h"

namespace art {

using engine::Face;

// The four colour faces the target shows. Their animation is Medium's countdown (the
// Classic target does not animate), drawn as a ring around the disc that empties.
extern const Face sprite14;                    // green
extern const Face sprite15;                    // red
extern const Face sprite16;                    // yellow
extern const Face sprite12;                    // blue
inline constexpr int countdown_frames = 2700;  // 45 s at 60 frames a second, at speed 1

// Medium's timer faces: each stands for the colour face of its colour and is replaced by it
// within the handler that picks it, so none is ever drawn.
extern const Face timer_green, timer_red, timer_yellow, timer_blue;

// Extreme's countdown: a ring around the target that empties over the run.
extern const Face countdown_ring;
inline constexpr int extreme_countdown_frames = 1800;  // 30 s at 60 frames a second

// The eight-colour mode's faces, and the buttons that answer them.
extern const Face sprite144, sprite145, sprite146, sprite147, sprite148, sprite149, sprite150,
    sprite151;
extern const Face button144, button145, button146, button147, button148, button149, button150,
    button151;

// Colour buttons and their pressed forms (which play once, then become the button).
extern const Face button_green, button_red, button_yellow, button_blue;
extern const Face pressed_green, pressed_red, pressed_yellow, pressed_blue;

// The growth timers' bar: grows from a sliver to full width as the timer fills.
extern const Face timer_bar;

// Word's word faces, named by the colour they name; the word label draws the word itself.
extern const Face word_green, word_blue, word_red, word_yellow;

// Zen's fill bar: full at horizontal scale 2; a run starts it at fill_bar_start.
extern const Face fill_bar;
inline constexpr double fill_bar_start = -1.2;  // 20 presses of +0.16 to reach 2

// Menu and result buttons.
extern const Face button_play;      // "Play"
extern const Face button_again;     // "Again"
extern const Face button_menu;      // "Menu"
extern const Face button_levels;    // "Levels"
extern const Face button_practice;  // "Practice": the day's run again, after the day's run
extern const Face button_go;        // a small "Play" beside a best on the level pickers
extern const Face button_eight;     // "8 Colours"
extern const Face button_surprise;  // "Surprise": the button that turns into the warm-up
extern const Face button_warmup;    // "Warm-up": leads to the Extreme warm-up
extern const Face button_zen, button_word, button_relay;  // the menu's mode buttons
extern const Face button_start;                           // "Start" on a start screen
extern const Face title_zen, title_word, title_relay;     // start screens' titles
extern const Face hint_zen, hint_word, hint_relay;        // and what to do

// The loading animation of the first room (its end leads to the menu); its frames are
// warmed up while it plays.
extern const Face sprite38;

// Captions that stand beside numbers.
extern const Face title, label_score, label_best, label_time;

// The menus: mode buttons, the smaller buttons to the rooms below them, and the buttons of
// those rooms.
extern const Face button_classic, button_medium, button_extreme, button_level_picker;
// A mode's button with no word of its own: the button draws the mode's name on it.
extern const Face button_mode;
extern const Face button_howto, button_stats, button_settings, button_about, button_tips;
extern const Face button_another_tip, button_try, button_help, button_back, button_share,
    button_show, button_small_menu;
extern const Face switch_on, switch_off;  // the vibration switch in its two states
// The history of runs: the statistics' way to it, its mode before and after, and its title.
extern const Face button_runs, button_mode_before, button_mode_after, title_runs;
extern const Face button_watch, button_replay;  // "Watch" a best run; the "Replay" badge
extern const Face button_daily;                 // the menu's "Daily"
extern const Face title_howto, title_stats, title_settings, title_about, title_tips, title_share,
    title_levels;

// Overlays, drawn above what they cover. Veils cover the whole room from its top left (the
// start screens' only their placeholder); an animated veil clears as its animation runs.
extern const Face veil_dark, veil_light, veil_clearing, veil_start, veil_levels;
// Strips that fill (or empty) as their animation runs: their end is what leads on.
extern const Face pulse_fill, pulse_empty;  // under the menu's title, one after the other
extern const Face progress_card, progress_credits, progress_levels, progress_demo,
    progress_share;
// Placeholders and what the demonstration turns them into.
extern const Face placeholder, tap_to_start, badge_unknown, badge_right, badge_wrong;
extern const Face demo_done, card_ready, bulb, mark, divider, stamp;
// The loading room's splash: "BEST" over the Classic best, in ink on its light ground.
extern const Face label_splash_best;

// The game's overlays above the rooms: the pause's texts and its 3-2-1, Share on a result
// room, and the flash where a press landed (a translucent disc).
extern const Face overlay_paused, overlay_resume, overlay_menu, overlay_share;
extern const Face overlay_count_1, overlay_count_2, overlay_count_3;
extern const Face press_flash;

// Every face above, for platforms that draw from the art data elsewhere (the browser).
std::span<const Face* const> all_faces();

}  // namespace art
