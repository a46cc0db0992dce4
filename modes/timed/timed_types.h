// The object types of the timed and shuffling modes, by the game's own names: Medium,
// Extreme (with its precursor buttons) and the eight-colour run.
#pragma once

#include <span>

#include "engine/object.h"
#include "engine/world.h"

namespace timed {

using engine::ObjectType;

// Medium (medium.cpp)
extern const ObjectType MediumTimer;                             // countdown target
extern const ObjectType object76, object77, object78, object79;  // first phase: yellow, green,
                                                                 // red, blue
extern const ObjectType MediumChange;                            // phase switch
extern const ObjectType object70, object71, object72, object73;  // second phase: yellow, green,
                                                                 // red, blue
extern const ObjectType object88, object89, object90, object91;  // pressed forms

// Extreme (extreme.cpp)
extern const ObjectType object47, object48, object49, object50;  // yellow, green, red, blue
extern const ObjectType extremething;                            // growth timer
extern const ObjectType extremedeer;                             // countdown

// The warm-up before Extreme (warm_up.cpp)
extern const ObjectType object39, object40, object41, object42;  // pressed forms
extern const ObjectType object30, object43, object33, object31;  // precursor buttons
extern const ObjectType warm_up_bar;   // Extreme's bar, waiting for the last precursor press
extern const ObjectType warm_up_plan;  // keeps four colours on four buttons, the room winnable

// The eight-colour run (eight.cpp)
extern const ObjectType object169;  // target
extern const ObjectType object161, object162, object163, object164, object165, object166, object167,
    object168;

// The rooms' creation code: the targets' starting faces, which no handler sets (a colour
// face for Medium's countdown target, one of the eight for the eight-colour target, each as
// likely).
void pick_medium_starting_face(engine::World& world);
void pick_eight_starting_face(engine::World& world);

std::span<const ObjectType* const> medium_types();
std::span<const ObjectType* const> extreme_types();
std::span<const ObjectType* const> warm_up_types();
std::span<const ObjectType* const> eight_types();

}  // namespace timed
