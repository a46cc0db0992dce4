// The object types of the alternative modes, by the game's own names: Zen, Word, Relay and
// the mode records with their score panels.
#pragma once

#include <span>

#include "engine/object.h"

namespace alternative {

using engine::ObjectType;

// Zen (zen.cpp)
// The Zen best kept while no run has been completed ("N/A"), in frames like every Zen time.
inline constexpr double empty_zen_best = 999999;
extern const ObjectType object177;                                   // Zen starter
extern const ObjectType object173, object174, object175, object176;  // yellow, green, red, blue
extern const ObjectType object178;                                   // fill bar
extern const ObjectType speedtest;                                   // stopwatch
extern const ObjectType zenscore;                                    // the Zen time
extern const ObjectType ZenGame, Zenrest;                            // the best time's keepers
extern const ObjectType zensscore, FailZenscore;                     // result panels

// Word (word.cpp)
extern const ObjectType wordpick;                                    // Word starter
extern const ObjectType object189;                                   // word holder
extern const ObjectType object196, object197, object198, object199;  // green, blue, red, yellow
extern const ObjectType object238;                                   // word label
extern const ObjectType WordGame, wordscorek;
extern const ObjectType word_score;  // the running score in the room WordRoom

// Relay (relay.cpp)
extern const ObjectType object201;                                   // countdown
extern const ObjectType object204, object205, object206, object207;  // green, red, yellow, blue
extern const ObjectType relayscore, RelayGame, object223;

// Mode records (records.cpp)
extern const ObjectType PlayGame, scoredisplay, object239, object240;

std::span<const ObjectType* const> zen_types();
std::span<const ObjectType* const> word_types();
std::span<const ObjectType* const> relay_types();
std::span<const ObjectType* const> record_types();

}  // namespace alternative
