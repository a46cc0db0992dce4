#include "art/faces.h"

namespace art {

namespace {

// Most faces stand at their middle, so that a placement names where a face stands and
// scaling grows it about its middle; captions stand at their top left, like the numbers.
constexpr Face centred(std::string_view name, int frames, double width, double height) {
    return Face{name, frames, width, height, width / 2, height / 2};
}
constexpr Face top_left(std::string_view name, double width, double height) {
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
const Face timer_green    = centred("timer_green",  countdown_frames, 240, 240);
const Face timer_red      = centred("timer_red",    countdown_frames, 240, 240);
const Face timer_yellow   = centred("timer_yellow", countdown_frames, 240, 240);
const Face timer_blue     = centred("timer_blue",   countdown_frames, 240, 240);
const Face countdown_ring = centred("countdown_ring", extreme_countdown_frames, 300, 300);

const Face sprite144      = centred("sprite144",      1, 240, 240);
const Face sprite145      = centred("sprite145",      1, 240, 240);
const Face sprite146      = centred("sprite146",      1, 240, 240);
const Face sprite147      = centred("sprite147",      1, 240, 240);
const Face sprite148      = centred("sprite148",      1, 240, 240);
const Face sprite149      = centred("sprite149",      1, 240, 240);
const Face sprite150      = centred("sprite150",      1, 240, 240);
const Face sprite151      = centred("sprite151",      1, 240, 240);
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
const Face pressed_green  = centred("pressed_green",  6, 210, 210);
const Face pressed_red    = centred("pressed_red",    6, 210, 210);
const Face pressed_yellow = centred("pressed_yellow", 6, 210, 210);
const Face pressed_blue   = centred("pressed_blue",   6, 210, 210);

// At scale 2 (where a growth timer is full) the bar spans 500 of the room's 540 units.
const Face timer_bar      = centred("timer_bar",      1, 250, 12);

const Face button_play    = centred("button_play",    1, 300, 120);
const Face button_again   = centred("button_again",   1, 150, 110);
const Face button_menu    = centred("button_menu",    1, 150, 110);
const Face button_levels  = centred("button_levels",  1, 150, 110);
const Face button_go      = centred("button_go",      1, 150, 100);
const Face button_zen     = centred("button_zen",     1, 150, 100);
const Face button_word    = centred("button_word",    1, 150, 100);
const Face button_relay   = centred("button_relay",   1, 150, 100);
const Face button_start   = centred("button_start",   1, 300, 120);
const Face title_zen      = centred("title_zen",      1, 500, 120);
const Face title_word     = centred("title_word",     1, 500, 120);
const Face title_relay    = centred("title_relay",    1, 500, 120);
const Face hint_zen       = centred("hint_zen",       1, 520, 60);
const Face hint_word      = centred("hint_word",      1, 520, 60);
const Face hint_relay     = centred("hint_relay",     1, 520, 60);
const Face word_green     = centred("green",          1, 240, 80);
const Face word_blue      = centred("blue",           1, 240, 80);
const Face word_red       = centred("red",            1, 240, 80);
const Face word_yellow    = centred("yellow",         1, 240, 80);
const Face fill_bar       = centred("fill_bar",       1, 250, 12);
const Face button_eight   = centred("button_eight",   1, 220, 90);
const Face button_surprise = centred("button_surprise", 1, 220, 90);
const Face button_warmup  = centred("button_warmup",  1, 220, 90);

// 31 frames at speed 1: the menu follows about half a second after launch.
const Face sprite38       = centred("sprite38",      31, 160, 160);

const Face title          = centred("title",          1, 500, 120);
const Face label_score    = top_left("label_score",      200, 36);
const Face label_best     = top_left("label_best",       200, 36);
const Face label_classic  = top_left("label_classic",    200, 36);
const Face label_medium   = top_left("label_medium",     200, 36);
const Face label_extreme  = top_left("label_extreme",    200, 36);
const Face label_time     = top_left("label_time",       200, 36);

std::span<const Face* const> all_faces() {
    static const Face* const faces[] = {
        &sprite14,      &sprite15,      &sprite16,      &sprite12,
        &button_green,  &button_red,    &button_yellow, &button_blue,
        &pressed_green, &pressed_red,   &pressed_yellow, &pressed_blue,
        &timer_bar,     &button_play,   &button_again,  &button_menu,
        &button_levels, &sprite38,      &title,         &label_score,
        &label_best,    &label_classic, &label_medium,  &label_extreme, &label_time,
        &timer_green,   &timer_red,     &timer_yellow,  &timer_blue,
        &countdown_ring, &button_go,    &button_eight,  &button_surprise,
        &button_warmup, &button_zen,    &button_word,   &button_relay,
        &button_start,  &title_zen,     &title_word,    &title_relay,
        &hint_zen,      &hint_word,     &hint_relay,    &word_green,
        &word_blue,     &word_red,      &word_yellow,   &fill_bar,
        &sprite144, &sprite145, &sprite146, &sprite147, &sprite148, &sprite149, &sprite150, &sprite151,
        &button144, &button145, &button146, &button147, &button148, &button149, &button150, &button151};
    return faces;
}
// clang-format on

}  // namespace art
