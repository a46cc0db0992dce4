// The object types of the colour match core: the Classic run, the growth timers, the result
// screens and the result buttons, by the game's own names.
#pragma once

#include <span>
#include <string_view>

#include "engine/object.h"

namespace colour {

using engine::ObjectType;

// Classic run (classic.cpp)
extern const ObjectType object4;                             // colour target
extern const ObjectType object0, object1, object2, object3;  // yellow, green, red, blue
extern const ObjectType object5, object6, object7, object8;  // their pressed forms
extern const ObjectType score1, object203;                   // in-run score panels
extern const ObjectType object172;                           // run-end recorder

// A colour button by Classic's rules (the target's next faces, its effects), of a colour
// code (1 green .. 4 blue, play_state.h), for a run of another mode: it sets that run's
// growth timer back and ends the run in its result room.
ObjectType classic_button(std::string_view name, int colour_code, const ObjectType& timer,
                          std::string_view result_room);

// Growth timers (timers.cpp)
extern const ObjectType object227;  // slow (Classic)
extern const ObjectType object171;  // fast (Medium, Zen, Word)

// Result screens (results.cpp)
extern const ObjectType obj_green, obj_red, obj_yellow, obj_blue;  // result colour display
extern const ObjectType bestscoreGreen3, bestscoreRED2, bestscoreYellow4, bestscoreblue1;
extern const ObjectType MBSG3, MBSR2, MBSY4, MBSB1;  // Medium best display
extern const ObjectType BSG3, BSR2, BSY4, BSB1;      // Extreme best display
extern const ObjectType endscore;                    // Classic best keeper
extern const ObjectType ScoreForLPNormal, ScoreForLPMedium, ScoreForLPExtreme;

// Result buttons and the best reset (result_buttons.cpp)
extern const ObjectType object10, object12, object94, object61, object93, object86, object92,
    object100;
extern const ObjectType object109;

// Each family's types, for the game to register.
std::span<const ObjectType* const> classic_types();
std::span<const ObjectType* const> timer_types();
std::span<const ObjectType* const> result_types();
std::span<const ObjectType* const> result_button_types();

}  // namespace colour
