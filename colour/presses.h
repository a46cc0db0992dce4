// What a press on a colour button does, as small steps each mode strings together in its
// own order:
//
//   set_timers_back(world, timer, after)   (timers.h) every timer of a type back to scale
//                                          0.1, and `after` once per timer (the effect)
//   target_shows(world, face)              whether the colour target shows that face
//   score_and_give_target(world, next)     a point, and the target one of the faces, 1/3 each
//   record_target_colour(world, into...)   the target's colour code into globals
//   answers_every_press(type, effects, step)  the press step for the three kinds of press
#pragma once

#include <array>
#include <functional>
#include <initializer_list>

#include "colour/play_state.h"
#include "colour/timers.h"

namespace colour {

bool target_shows(World& world, const Face* face);

// One of the listed faces, 1/3 each, after a point.
void score_and_give_target(World& world, const std::array<const Face*, 3>& next);

// The code of the target's face into each global named; a face that is no colour face
// records nothing.
void record_target_colour(World& world, std::initializer_list<double Globals::*> into);

// Which kinds of press play haptic effects.
enum class Effects { primary_press_only, every_press };

// The step runs for a primary, a secondary and a middle press alike, told whether this
// press plays effects.
using PressStep = std::function<void(World&, Instance&, bool plays_effects)>;
ObjectType answers_every_press(ObjectType type, Effects effects, PressStep step);

}  // namespace colour
