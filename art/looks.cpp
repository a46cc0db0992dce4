#include "art/looks.h"

#include <algorithm>
#include <cmath>
#include <array>
#include <vector>

namespace art {

namespace {

constexpr Colour slate{52, 56, 68};
constexpr Colour caption_grey{200, 204, 214};

// The looks are constant data, made when the program is compiled: a list of room enough
// that they are gathered in, then copied into a table of their own number.
struct LookList {
    std::array<Look, 256> looks{};
    std::size_t size = 0;
    constexpr void push_back(const Look& look) { looks[size++] = look; }
};

constexpr Colour darker(Colour c) {
    return Colour{static_cast<unsigned char>(c.r * 3 / 4), static_cast<unsigned char>(c.g * 3 / 4),
                  static_cast<unsigned char>(c.b * 3 / 4)};
}

// Each colour's target disc, button and pressed form (a darker button), from its row.
// The target's disc leaves room for Medium's countdown ring around it; a timer face looks
// like its colour face (none is ever drawn: each is replaced within the handler that picks
// it).
constexpr void add_colour_looks(LookList& looks) {
    for (const ColourRow& row : colour_rows) {
        for (const Face* face : {row.target, row.timer})
            looks.push_back({.face = face,
                             .shape = Shape::disc,
                             .fill = row.paint,
                             .symbol = row.symbol,
                             .symbol_ink = row.symbol_ink,
                             .disc_size = 0.88,
                             .countdown = {.shown = true}});
        looks.push_back({.face = row.button,
                         .shape = Shape::rounded_box,
                         .fill = row.paint,
                         .symbol = row.symbol,
                         .symbol_ink = row.symbol_ink});
        looks.push_back({.face = row.pressed,
                         .shape = Shape::rounded_box,
                         .fill = darker(row.paint),
                         .symbol = row.symbol,
                         .symbol_ink = row.symbol_ink});
    }
}

constexpr void add_eight_looks(LookList& looks) {
    for (const EightRow& row : eight_rows) {
        looks.push_back({.face = row.face,
                         .shape = Shape::disc,
                         .fill = row.paint,
                         .symbol = row.symbol,
                         .symbol_ink = row.symbol_ink});
        looks.push_back({.face = row.button,
                         .shape = Shape::rounded_box,
                         .fill = row.paint,
                         .symbol = row.symbol,
                         .symbol_ink = row.symbol_ink});
    }
}

// Labels and texts keep to a few sizes (bold 24, 28, 34, 44, 56, 64 and 72; regular 24 and
// 32, see fonts.cpp), so the typeface is rendered at few sizes and a room that opens finds
// most of its letters already drawn for another.
constexpr Look button(const engine::Face& face, std::string_view text, Colour fill, Colour colour,
            double size) {
    return {.face = &face,
            .shape = Shape::rounded_box,
            .fill = fill,
            .label = text,
            .label_colour = colour,
            .label_size = size};
}

constexpr Look caption(const engine::Face& face, std::string_view text) {
    return {.face = &face,
            .shape = Shape::label,
            .label = text,
            .label_colour = caption_grey,
            .label_size = 28,
            .label_at_left = true};
}

constexpr Look title_label(const engine::Face& face, std::string_view text, double size = 56) {
    return {.face = &face,
            .shape = Shape::label,
            .label = text,
            .label_colour = paper,
            .label_size = size};
}

constexpr Look badge(const engine::Face& face, std::string_view text, Colour fill, Colour colour,
           double size) {
    return {.face = &face,
            .shape = Shape::disc,
            .fill = fill,
            .label = text,
            .label_colour = colour,
            .label_size = size};
}

// A badge that stands on another face (the demo's marks on its buttons): drawn in place.
constexpr Look badge_on_a_face(const engine::Face& face, std::string_view text, Colour fill,
                               Colour colour, double size) {
    Look look = badge(face, text, fill, colour, size);
    look.shape = Shape::spot;
    return look;
}

constexpr Look strip(const engine::Face& face, Colour lit, bool reverse = false) {
    return {.face = &face,
            .shape = Shape::progress,
            .fill = lit,
            .bar = {.track = {88, 92, 108}},
            .reverse = reverse};
}

constexpr Colour menu_grey{96, 104, 128};   // the menu's smaller buttons, on its light ground
constexpr Colour quiet_grey{150, 156, 172};  // a result room's second buttons, on its dark one
constexpr Colour placeholder_grey{120, 124, 138};

// The overlays' texts stand on their own boxes or on the pause's veil, drawn in place.
constexpr void add_overlay_looks(LookList& looks) {
    const auto text = [](const engine::Face& face, std::string_view label, Colour colour,
                         double size) {
        return Look{.face = &face,
                    .shape = Shape::label,
                    .label = label,
                    .label_colour = colour,
                    .label_size = size};
    };
    looks.push_back(text(overlay_paused, "Paused", paper, 56));
    looks.push_back(text(overlay_resume, "Resume", ink, 34));
    looks.push_back(text(overlay_menu, "Menu", ink, 34));
    // Share at a result room's top right: Watch's size and shape at the other corner.
    looks.push_back(button(overlay_share, "Share", paper, ink, 28));
    looks.push_back(text(overlay_count_1, "1", paper, 110));
    looks.push_back(text(overlay_count_2, "2", paper, 110));
    looks.push_back(text(overlay_count_3, "3", paper, 110));
    looks.push_back({.face = &press_flash, .shape = Shape::spot, .fill = ink});
}

constexpr void add_menu_looks(LookList& looks) {
    for (const auto& [face, text] : {std::pair{&button_classic, "Classic"},
                                     {&button_medium, "Medium"},
                                     {&button_extreme, "Extreme"},
                                     {&button_level_picker, "Levels"}})
        looks.push_back(button(*face, text, slate, paper, 34));
    looks.push_back(button(button_mode, "", slate, paper, 34));
    for (const auto& [face, text] :
         {std::pair{&button_howto, "How to play"}, {&button_stats, "Statistics"},
          {&button_settings, "Settings"}, {&button_about, "About"}, {&button_tips, "Tips"}})
        looks.push_back(button(*face, text, menu_grey, paper, 28));
    looks.push_back(button(button_another_tip, "Another tip", paper, ink, 28));
    looks.push_back(button(button_try, "Try", paper, ink, 28));
    looks.push_back(button(button_help, "?", paper, ink, 44));
    looks.push_back(button(button_back, "Back", paper, ink, 28));
    looks.push_back(button(button_share, "Share", paper, ink, 28));
    looks.push_back(button(button_runs, "Your runs", paper, ink, 28));
    looks.push_back(button(button_mode_before, "<", paper, ink, 40));
    looks.push_back(button(button_mode_after, ">", paper, ink, 40));
    looks.push_back(button(button_watch, "Watch", paint_yellow, ink, 28));
    // Watch's way out: it leads back to where Watch was pressed.
    looks.push_back(button(button_replay, "Done", paint_yellow, ink, 30));
    looks.push_back(button(button_daily, "Daily", paint_yellow, ink, 28));
    looks.push_back(button(button_show, "Show", paper, ink, 28));
    looks.push_back(button(button_small_menu, "Menu", paper, ink, 28));
    looks.push_back(button(switch_on, "On", paint_green, paper, 34));
    looks.push_back(button(switch_off, "Off", placeholder_grey, paper, 34));
    for (const auto& [face, text] :
         {std::pair{&title_stats, "Statistics"}, {&title_runs, "Your runs"},
          {&title_settings, "Settings"}, {&title_about, "About"}, {&title_tips, "Tips"},
          {&title_share, "Your card"}, {&title_levels, "Levels"}})
        looks.push_back(title_label(*face, text));
    // How to play's title shares its line with Menu: a size smaller, so the two stand apart.
    looks.push_back(title_label(title_howto, "How to play", 48));

    looks.push_back({.face = &veil_dark, .shape = Shape::veil, .fill = night});
    looks.push_back({.face = &veil_light, .shape = Shape::veil, .fill = paper});
    looks.push_back({.face = &veil_clearing, .shape = Shape::veil, .fill = night, .clears = true});
    looks.push_back({.face = &veil_start, .shape = Shape::veil, .fill = night, .clears = true});
    looks.push_back({.face = &veil_levels, .shape = Shape::veil, .fill = paper, .clears = true});
    looks.push_back({.face = &divider, .shape = Shape::veil, .fill = {88, 92, 108}});

    // The menu's accent under its title: a short segment that goes along and comes back.
    for (auto [face, back] : {std::pair{&pulse_fill, false}, std::pair{&pulse_empty, true}}) {
        Look accent = strip(*face, paint_blue, back);
        accent.travelling = true;
        looks.push_back(accent);
    }
    looks.push_back(strip(progress_card, paint_green));
    looks.push_back(strip(progress_credits, caption_grey));
    looks.push_back(strip(progress_levels, paper));
    looks.push_back(strip(progress_demo, paint_yellow));
    looks.push_back(strip(progress_share, paint_green));

    looks.push_back(badge(placeholder, "?", placeholder_grey, paper, 72));
    looks.push_back({.face = &tap_to_start,
                     .shape = Shape::disc,
                     .fill = placeholder_grey,
                     .label = "Tap to start",
                     .label_colour = paper,
                     // Word's start shows it at three quarters of its size, and a label keeps
                     // its own size: at 28 it ran past the disc.
                     .label_size = 22,
                     .disc_size = 0.88});
    looks.push_back(badge_on_a_face(badge_unknown, "?", placeholder_grey, paper, 24));
    looks.push_back(badge_on_a_face(badge_right, "+1", paint_green, paper, 24));
    looks.push_back(badge_on_a_face(badge_wrong, "\u00d7", paint_red, paper, 24));
    looks.push_back({.face = &demo_done,
                     .shape = Shape::label,
                     .label = "Right: a point. Wrong or late: the end.",
                     .label_colour = caption_grey,
                     .label_size = 24});
    looks.push_back({.face = &card_ready,
                     .shape = Shape::label,
                     .label = "Your card is ready",
                     .label_colour = caption_grey,
                     .label_size = 28});
    looks.push_back(badge(bulb, "!", paint_yellow, ink, 44));
    looks.push_back(badge(mark, "CR", slate, paper, 56));
    looks.push_back(button(stamp, "Colour Reflex", paint_blue, paper, 28));
    looks.push_back({.face = &label_splash_best,
                     .shape = Shape::label,
                     .label = "BEST",
                     .label_colour = slate,
                     .label_size = 28,
                     .label_at_left = true});
}

constexpr LookList make_looks() {
    LookList looks;
    add_colour_looks(looks);
    add_eight_looks(looks);
    looks.push_back({.face = &countdown_ring,
                     .shape = Shape::none,
                     .countdown = {.shown = true, .inner = 0.9}});
    looks.push_back({.face = &timer_bar,
                     .shape = Shape::bar,
                     .fill = {96, 104, 128},
                     .bar = {.empty_at = 0.1, .full_at = 2, .min_height = 0.7}});
    // On the dark rooms the way on is white ("Again", "Play", "Start"), the ways back grey.
    looks.push_back(button(button_play, "Play", paper, ink, 56));
    looks.push_back(button(button_again, "Again", paper, ink, 34));
    looks.push_back(button(button_menu, "Menu", quiet_grey, ink, 34));
    looks.push_back(button(button_levels, "Levels", quiet_grey, ink, 34));
    looks.push_back(button(button_practice, "Practice", paper, ink, 28));
    looks.push_back(button(button_go, "Play", paper, ink, 34));
    looks.push_back(button(button_zen, "Zen", slate, paper, 34));
    looks.push_back(button(button_word, "Word", slate, paper, 34));
    looks.push_back(button(button_relay, "Relay", slate, paper, 34));
    looks.push_back(button(button_start, "Start", paper, ink, 56));
    for (const auto& [face, text] :
         {std::pair{&title_zen, "Zen"}, {&title_word, "Word"}, {&title_relay, "Relay"}})
        looks.push_back({.face = face,
                         .shape = Shape::label,
                         .label = text,
                         .label_colour = paper,
                         .label_size = 64});
    for (const auto& [face, text] : {std::pair{&hint_zen, "Fill the bar: the right colours, fast"},
                                     {&hint_word, "Tap the colour the word names"},
                                     {&hint_relay, "As many points as you can in 10 s"}})
        looks.push_back({.face = face,
                         .shape = Shape::label,
                         .label = text,
                         .label_colour = caption_grey,
                         .label_size = 24});
    // The word label draws the word; the holder's faces show nothing of their own.
    for (const Face* word : {&word_green, &word_blue, &word_red, &word_yellow})
        looks.push_back({.face = word, .shape = Shape::none});
    // Zen's bar fills its track over the presses of a run, from its starting scale to 2.
    looks.push_back({.face = &fill_bar,
                     .shape = Shape::fill,
                     .fill = paint_green,
                     .bar = {.empty_at = fill_bar_start,
                             .full_at = 2,
                             .track = {70, 74, 90},
                             .full = paint_green}});
    looks.push_back(button(button_eight, "8 Colours", slate, paper, 34));
    looks.push_back(button(button_surprise, "Surprise", paper, ink, 28));
    looks.push_back(button(button_warmup, "Warm-up", paint_yellow, ink, 28));
    looks.push_back(
        {.face = &sprite38, .shape = Shape::spinner, .fill = paint_blue, .ring = {220, 222, 228}});
    looks.push_back({.face = &title,
                     .shape = Shape::label,
                     .label = "Colour Reflex",
                     .label_colour = ink,
                     .label_size = 56});
    looks.push_back(caption(label_score, "SCORE"));
    looks.push_back(caption(label_best, "BEST"));
    looks.push_back(caption(label_time, "TIME"));
    add_menu_looks(looks);
    add_overlay_looks(looks);
    return looks;
}

constexpr std::size_t look_count = make_looks().size;
constexpr auto look_table = [] {
    const LookList all = make_looks();
    std::array<Look, look_count> table{};
    std::copy_n(all.looks.begin(), look_count, table.begin());
    return table;
}();

}  // namespace

std::span<const Look> all_looks() {
    return look_table;
}

const Look* look_of(const engine::Face& face) {
    for (const Look& look : all_looks())
        if (look.face == &face) return &look;
    return nullptr;
}


namespace {
double channel(unsigned char c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double luminance(Colour c) {
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}
}  // namespace

double contrast(Colour a, Colour b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::optional<Colour> edge_for(Colour fill, Colour ground) {
    if (contrast(fill, ground) >= 3) return std::nullopt;
    return contrast(ink, ground) >= contrast(paper, ground) ? ink : paper;
}

bool reads_on(Colour text, Colour ground) {
    return contrast(text, ground) >= 4.5;
}

int outline_width(int text_pixels) {
    return std::max(1, text_pixels / 18);
}

Colour outline_for(Colour text) {
    const double lightness = (0.2126 * text.r + 0.7152 * text.g + 0.0722 * text.b) / 255;
    return lightness > 0.5 ? Colour{20, 20, 24} : Colour{255, 255, 255};
}

}  // namespace art
