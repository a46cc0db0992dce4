/*
 * Defines the constant face objects that the game's tables point at, each with a name, a frame
 * count, a box in room units and the point in that box where it stands. Two small helpers fill in
 * that point, and a few animated veils are written out in full instead. The colour tables hold the
 * addresses of these objects and compare them, so a face is recognised by its address and a copy
 * of one would not match. The function at the end gathers the addresses into one list for code
 * that has to visit them all.
 */
#include "art/faces.h"

namespace art {

namespace {

// Most faces stand at their middle, so that a placement names where a face stands and
// scaling grows it about its middle; captions stand at their top left, like the numbers.
constexpr Face centred(std::string_view name, int frames, double width, double height) {
    // The last two values are the standing point, measured from the box's top left: a 210 by 120
    // button gets 105 and 60, so placed at x 270 at scale 1 it covers 165 to 375.
    return Face{name, frames, width, height, width / 2, height / 2};
}
constexpr Face top_left(std::string_view name, double width, double height) {
    // The frame count is fixed at one, so an animated face that stands at its top left can't come
    // from here and is written out as a Face.
    return Face{name, 1, width, height, 0, 0};
}

}  // namespace

// These are tables, laid out by hand.
// clang-format off
//                        name              frames  width  height (room units)
const Face sprite14       = centred("sprite14",     countdown_frames, 240, 240);
const Face sprite15       = centred("sprite15",     countdown_frames, 240, 240);
const Face sprite16       = centred("sprite16",     countdown_frames, 240, 240);
const Face sprite12       = centred("sprite12",     countdown_frames, 240, 240);
// Same frame count and box as the colour faces above, so the swap from a timer face to its colour
// face changes neither the length of the countdown nor the size on screen.
const Face timer_green    = centred("timer_green",  countdown_frames, 240, 240);
const Face timer_red      = centred("timer_red",    countdown_frames, 240, 240);
const Face timer_yellow   = centred("timer_yellow", countdown_frames, 240, 240);
const Face timer_blue     = centred("timer_blue",   countdown_frames, 240, 240);
// The box is 300 against the target's 240, which leaves 30 units on each side for the ring when
// both stand at the same point. Its 1800 frames are the run's length at speed 1, so the count is
// timing and not only drawing.
const Face countdown_ring = centred("countdown_ring", extreme_countdown_frames, 300, 300);

// One frame each, unlike the four colour faces: these have no countdown of their own. The box is
// the same 240 square, so they fill the target's place exactly.
const Face sprite144      = centred("sprite144",      1, 240, 240);
const Face sprite145      = centred("sprite145",      1, 240, 240);
const Face sprite146      = centred("sprite146",      1, 240, 240);
const Face sprite147      = centred("sprite147",      1, 240, 240);
const Face sprite148      = centred("sprite148",      1, 240, 240);
const Face sprite149      = centred("sprite149",      1, 240, 240);
const Face sprite150      = centred("sprite150",      1, 240, 240);
const Face sprite151      = centred("sprite151",      1, 240, 240);
// Each button answers the sprite of the same number; the pairing itself is made in the
// eight-colour table, not by the order here.
const Face button144      = centred("button144",      1, 210, 120);
const Face button145      = centred("button145",      1, 210, 120);
const Face button146      = centred("button146",      1, 210, 120);
const Face button147      = centred("button147",      1, 210, 120);
const Face button148      = centred("button148",      1, 210, 120);
const Face button149      = centred("button149",      1, 210, 120);
const Face button150      = centred("button150",      1, 210, 120);
const Face button151      = centred("button151",      1, 210, 120);

const Face button_green   = centred("button_green",   1, 210, 210);
const Face button_red     = centred("button_red",     1, 210, 210);
const Face button_yellow  = centred("button_yellow",  1, 210, 210);
const Face button_blue    = centred("button_blue",    1, 210, 210);
// The pressed forms keep the button's 210 square, so a press and the return to the button don't
// shift anything. Six frames at speed 1 last a tenth of a second at 60 frames a second; a higher
// count would hold the pressed look longer.
const Face pressed_green  = centred("pressed_green",  6, 210, 210);
const Face pressed_red    = centred("pressed_red",    6, 210, 210);
const Face pressed_yellow = centred("pressed_yellow", 6, 210, 210);
const Face pressed_blue   = centred("pressed_blue",   6, 210, 210);

// At scale 2 (where a growth timer is full) the bar spans 500 of the room's 540 units.
const Face timer_bar      = centred("timer_bar",      1, 250, 24);

const Face button_play    = centred("button_play",    1, 300, 120);
const Face button_again   = centred("button_again",   1, 150, 110);
const Face button_menu    = centred("button_menu",    1, 150, 110);
const Face button_levels  = centred("button_levels",  1, 150, 110);
const Face button_practice = centred("button_practice", 1, 150, 110);
const Face button_go      = centred("button_go",      1, 120, 100);
const Face button_zen     = centred("button_zen",     1, 220, 95);
const Face button_word    = centred("button_word",    1, 220, 95);
const Face button_relay   = centred("button_relay",   1, 220, 95);
const Face button_start   = centred("button_start",   1, 300, 120);
const Face title_zen      = centred("title_zen",      1, 500, 120);
const Face title_word     = centred("title_word",     1, 500, 120);
const Face title_relay    = centred("title_relay",    1, 500, 120);
const Face hint_zen       = centred("hint_zen",       1, 520, 60);
const Face hint_word      = centred("hint_word",      1, 520, 60);
const Face hint_relay     = centred("hint_relay",     1, 520, 60);
// The name of a word face is the bare colour, not the variable's name: code that looks a face up
// by name has to ask for "green", not "word_green".
const Face word_green     = centred("green",          1, 240, 80);
const Face word_blue      = centred("blue",           1, 240, 80);
const Face word_red       = centred("red",            1, 240, 80);
const Face word_yellow    = centred("yellow",         1, 240, 80);
// Standing at its middle lets the bar pass through a negative scale: it starts at -1.2, mirrored
// and 300 units wide, shrinks towards nothing, then grows to 500 units at scale 2. With steps of
// 0.16 it is at -0.08 after seven presses and 0.08 after eight.
const Face fill_bar       = centred("fill_bar",       1, 250, 12);
const Face button_eight   = centred("button_eight",   1, 220, 95);
// Surprise and Warm-up share one box, because the first turns into the second where it stands.
const Face button_surprise = centred("button_surprise", 1, 220, 90);
const Face button_warmup  = centred("button_warmup",  1, 220, 90);

// 31 frames at speed 1: the menu follows about half a second after launch.
const Face sprite38       = centred("sprite38",      31, 160, 160);

const Face title          = centred("title",          1, 500, 120);
const Face label_score    = top_left("label_score",      200, 36);
const Face label_best     = top_left("label_best",       200, 36);
const Face label_time     = top_left("label_time",       200, 36);

// The mode buttons here have the same 220 by 95 box as those for Zen, Word, Relay and 8 Colours
// above, so a change of size has to be made in both groups to keep them alike.
const Face button_classic      = centred("button_classic",      1, 220, 95);
const Face button_medium       = centred("button_medium",       1, 220, 95);
const Face button_extreme      = centred("button_extreme",      1, 220, 95);
const Face button_level_picker = centred("button_level_picker", 1, 220, 95);
const Face button_mode         = centred("button_mode",         1, 220, 95);
const Face button_howto        = centred("button_howto",        1, 220, 75);
const Face button_stats        = centred("button_stats",        1, 220, 75);
const Face button_settings     = centred("button_settings",     1, 220, 75);
const Face button_about        = centred("button_about",        1, 220, 75);
const Face button_tips         = centred("button_tips",         1, 220, 75);
const Face button_another_tip  = centred("button_another_tip",  1, 260, 90);
const Face button_try          = centred("button_try",          1, 100, 56);
const Face button_help         = centred("button_help",         1, 80, 80);
const Face button_back         = centred("button_back",         1, 150, 80);
const Face button_share        = centred("button_share",        1, 220, 80);
const Face button_show         = centred("button_show",         1, 150, 60);
const Face button_small_menu   = centred("button_small_menu",   1, 130, 64);
const Face button_runs         = centred("button_runs",         1, 220, 80);
const Face button_mode_before  = centred("button_mode_before",  1, 90, 80);
const Face button_mode_after   = centred("button_mode_after",   1, 90, 80);
const Face title_runs          = centred("title_runs",          1, 500, 80);
const Face button_watch        = centred("button_watch",        1, 130, 64);
const Face button_replay       = centred("button_replay",       1, 160, 64);
const Face button_daily        = centred("button_daily",        1, 220, 75);
// Both states of the switch have one box, so flipping it moves no edge.
const Face switch_on           = centred("switch_on",           1, 160, 72);
const Face switch_off          = centred("switch_off",          1, 160, 72);
const Face title_howto         = centred("title_howto",         1, 500, 80);
const Face title_stats         = centred("title_stats",         1, 500, 80);
const Face title_settings      = centred("title_settings",      1, 500, 80);
const Face title_about         = centred("title_about",         1, 500, 80);
const Face title_tips          = centred("title_tips",          1, 500, 80);
const Face title_share         = centred("title_share",         1, 500, 80);
const Face title_levels        = centred("title_levels",        1, 500, 80);

//                             name              frames  width  height
const Face veil_dark        = top_left("veil_dark",        540, 1200);
const Face veil_light       = top_left("veil_light",       540, 1200);
// Written out because it has 20 frames and stands at its top left. At speed 1 it clears in a third
// of a second.
const Face veil_clearing    = Face{"veil_clearing",   20, 540, 1200, 0, 0};
// Over the start screen's placeholder only, so the screen's button is there at once.
const Face veil_start       = Face{"veil_start",      30, 300, 300, 150, 150};
// 30 frames, the same as progress_levels below: at the same speed, a veil and a strip started
// together also end together.
const Face veil_levels      = Face{"veil_levels",     30, 540, 1200, 0, 0};
// 60 frames each way: the strip under the menu's title fills in a second and empties in one.
const Face pulse_fill       = centred("pulse_fill",        60, 300, 8);
const Face pulse_empty      = centred("pulse_empty",       60, 300, 8);
// The frame counts of these strips are waiting times, since the end of a strip is what leads on.
// At speed 1 and 60 frames a second, 45 frames make three quarters of a second.
const Face progress_card    = centred("progress_card",     45, 300, 14);
// Twenty seconds of credits, then the menu.
const Face progress_credits = centred("progress_credits", 1200, 400, 8);
const Face progress_levels  = centred("progress_levels",   30, 300, 14);
// 120 frames give two seconds at speed 1, the longest of the strips apart from the credits.
const Face progress_demo    = centred("progress_demo",    120, 400, 14);
const Face progress_share   = centred("progress_share",    60, 300, 14);
// The placeholder and its tap form take the target's 240 square. The start veil's 300 square
// covers it with 30 units to spare on each side.
const Face placeholder      = centred("placeholder",        1, 240, 240);
const Face tap_to_start     = centred("tap_to_start",       1, 240, 240);
// The three badges share a box, so an unknown one can become right or wrong in place.
const Face badge_unknown    = centred("badge_unknown",      1, 44, 44);
const Face badge_right      = centred("badge_right",        1, 44, 44);
const Face badge_wrong      = centred("badge_wrong",        1, 44, 44);
const Face demo_done        = centred("demo_done",          1, 500, 40);
const Face card_ready       = centred("card_ready",         1, 400, 40);
const Face bulb             = centred("bulb",               1, 90, 90);
const Face mark             = centred("mark",               1, 120, 120);
const Face divider          = centred("divider",            1, 460, 4);
const Face stamp            = centred("stamp",              1, 280, 60);
const Face label_splash_best = top_left("label_splash_best", 200, 36);
const Face overlay_paused   = centred("overlay_paused",     1, 400, 80);
const Face overlay_resume   = centred("overlay_resume",     1, 260, 100);
const Face overlay_menu     = centred("overlay_menu",       1, 260, 90);
const Face overlay_share    = centred("overlay_share",      1, 130, 64);
// One box for all three digits keeps the count from jumping as one replaces another.
const Face overlay_count_1  = centred("overlay_count_1",    1, 200, 200);
const Face overlay_count_2  = centred("overlay_count_2",    1, 200, 200);
const Face overlay_count_3  = centred("overlay_count_3",    1, 200, 200);
// Centred, so that placing it at the point of a press puts the disc's middle there.
const Face press_flash      = centred("press_flash",        1, 92, 92);

// The list is kept by hand and nothing checks it against the definitions above: a face left out
// still compiles, but code that walks this list will not see it. Add each new face here as well as
// in the header. The order follows neither the header nor the definitions, so don't rely on
// positions.
std::span<const Face* const> all_faces() {
    static const Face* const faces[] = {
        &sprite14,      &sprite15,      &sprite16,      &sprite12,
        &button_green,  &button_red,    &button_yellow, &button_blue,
        &pressed_green, &pressed_red,   &pressed_yellow, &pressed_blue,
        &timer_bar,     &button_play,   &button_again,  &button_menu,
        &button_levels, &button_practice, &sprite38,      &title,         &label_score,
        &label_best,    &label_time,
        &timer_green,   &timer_red,     &timer_yellow,  &timer_blue,
        &countdown_ring, &button_go,    &button_eight,  &button_surprise,
        &button_warmup, &button_zen,    &button_word,   &button_relay,
        &button_start,  &title_zen,     &title_word,    &title_relay,
        &hint_zen,      &hint_word,     &hint_relay,    &word_green,
        &word_blue,     &word_red,      &word_yellow,   &fill_bar,
        &sprite144, &sprite145, &sprite146, &sprite147, &sprite148, &sprite149, &sprite150, &sprite151,
        &button144, &button145, &button146, &button147, &button148, &button149, &button150, &button151,
        &button_classic, &button_medium, &button_extreme, &button_level_picker, &button_mode,
        &button_howto, &button_stats, &button_settings, &button_about, &button_tips,
        &button_another_tip, &button_try, &button_help, &button_back, &button_share,
        &button_show, &button_small_menu, &switch_on, &switch_off,
        &button_runs, &button_mode_before, &button_mode_after, &title_runs,
        &button_watch, &button_replay, &button_daily,
        &title_howto, &title_stats, &title_settings, &title_about, &title_tips, &title_share,
        &title_levels,
        &veil_dark, &veil_light, &veil_clearing, &veil_start, &veil_levels,
        &pulse_fill, &pulse_empty, &progress_card, &progress_credits, &progress_levels,
        &progress_demo, &progress_share,
        &placeholder, &tap_to_start, &badge_unknown, &badge_right, &badge_wrong,
        &demo_done, &card_ready, &bulb, &mark, &divider, &stamp, &label_splash_best,
        &overlay_paused, &overlay_resume, &overlay_menu, &overlay_share,
        &overlay_count_1, &overlay_count_2, &overlay_count_3, &press_flash};
    // The span only refers to the array, which is static so that it outlives the call. Its length
    // is taken from the array, so a new entry needs no count changed.
    return faces;
}
// clang-format on

}  // namespace art
