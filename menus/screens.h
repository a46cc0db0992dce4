// The rooms the menu opens, their own content: the settings and their keeper, the
// statistics, how to play, the tips, about and the share card.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/overlay.h"

namespace menus {

using engine::ObjectType;

// Game start: reads "settings.ini" (vibration and sound on when missing or broken) and
// applies it.
extern const ObjectType settings_keeper;
extern const ObjectType vibration_switch;  // shows On or Off; a release over it switches
extern const ObjectType sound_switch;
extern const ObjectType pace_switch;  // the pace mark against the best run, in a run
extern const ObjectType stats_board;       // every mode's best, read at room start
extern const ObjectType howto_rows;        // one line of rules per mode, beside its "Try"
extern const ObjectType tip_card;          // a new tip at each visit
extern const ObjectType about_text;        // the version and the typeface's licence
extern const ObjectType share_card;        // the bests, as a card to share
extern const ObjectType eight_again;       // 8 Colours again, after an eight colours' run
extern const ObjectType eight_note;        // "8 Colours", and that it counts toward Classic's
extern const ObjectType failed_at;         // Zen's fail room: "Wrong colour at 4.52 s"
extern const ObjectType result_panel;      // the box behind every result room's two numbers
// The level pickers' cards, one a mode: its name and rule beside its best and its Play.
extern const ObjectType classic_card, medium_card, extreme_card;

// "New best!" in a result room whose best was just taken: it reads the stored best of the
// room's mode as the room is made (before the room's best display or keeper takes the run's
// score) and shows the caption while the best held in play is better than that.
extern const ObjectType new_best;

// How a run ended, as its result room says: a watch of ours, placed last in a run's room,
// notes in each frame's step pass whether the run's clock ends it (a full bar, a countdown
// at its last frame, the relay's time) rather than a tap; no rule of the run changes.
extern const ObjectType run_watch;
extern const ObjectType run_end_caption;  // "Too slow" (a bar), "Time's up" (a countdown, the relay's time), "Wrong colour"

// The level pickers' cards: Classic's holds the eight colours' run and the warm-up's button
// under its best; the others, their best and Play.
inline constexpr double classic_card_height = 330, mode_card_height = 170;

// The card of bests, in the room's units: its panel, and what a picture of it shares.
inline constexpr engine::Overlay::PictureArea card_area{20, 180, 520, 672};

// The game's version, as the about room shows it.
std::string_view version();
// The card of bests as a text to share: each record that holds a best, with its value.
std::string bests_card_text(engine::World& world);

std::span<const ObjectType* const> screen_types();

}  // namespace menus
