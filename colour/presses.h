// What a press on a colour button does, as small steps each mode strings together in its
// own order:
//
//   set_timers_back(world, timer, after)   (timers.h) every timer of a type back to scale
//                                          0.1, and `after` once per timer (the effect)
//   target_shows(world, target, face)      whether the target (its first instance) shows it
//   answer_press(world, target, face, next, result_room, wrong)  the step of every colour
//                                          press: if the target shows `face`, a point and one
//                                          of `next`; else the failure effect (when `wrong`
//                                          asks for it) and the result room
//   record_target_colour(world, target, into...)  the target's colour code into globals
//   show_plain_face(world, target, row)    the colour's plain face for its timer face
//   answers_every_press(type, effects, step)  the press step for the three kinds of press
//   shuffle(world, table)                  every button turns at once by one shuffle row
//
// The target is a type: the colour target object4 in most modes, Medium's countdown target
// MediumTimer in Medium.
#pragma once

#include <array>
#include <functional>
#include <initializer_list>
#include <string_view>

#include "art/colours.h"
#include "art/effects.h"
#include "colour/play_state.h"
#include "colour/timers.h"
#include "engine/number.h"

namespace colour {

bool target_shows(World& world, const ObjectType& target, const Face* face);

// The code of the target's face into each global named; a face that is no colour face
// records nothing.
void record_target_colour(World& world, const ObjectType& target,
                          std::initializer_list<double Globals::*> into);

// If the target shows the colour's timer face, it shows the colour's plain face instead.
void show_plain_face(World& world, const ObjectType& target, const art::ColourRow& colour);

// What a wrong press does before the result room, and what a right one gives.
enum class Wrong { failure_effect, quietly };
enum class Right { a_point, face_only };  // Zen's right press fills its bar, not a score

// The step every colour press takes: the target shows `face` (a right press: a point, and
// one of `next`, each as likely, for the target) or not (the failure effect when asked for,
// and the result room). Whether the press was right.
template <std::size_t N>
bool answer_press(World& world, const ObjectType& target, const Face* face,
                  const std::array<const Face*, N>& next, std::string_view result_room, Wrong wrong,
                  Right right = Right::a_point);

// A speed step: the animation speed a score sets, if the table has a row for it.
struct SpeedStep {
    double score, speed;
};
template <std::size_t N>
void step_speed(World& world, const ObjectType& of, const std::array<SpeedStep, N>& table) {
    const double score = globals(world).score;
    for (const SpeedStep& row : table)
        if (engine::equal(score, row.score)) world.set_image_speed(of, row.speed);
}

// Every instance of a type the row names turns into the type it maps to, all at once.
inline void shuffle(World& world, const World::TypeMap& row) {
    world.remap_types(row);
}

// The row of a colour button's table in the modes whose buttons differ only by their colour
// and the target's next faces.
struct PlainColourButton {
    std::string_view name;
    const art::ColourRow& colour;
    std::array<const Face*, 3> next;  // the target's next face after a right press, 1/3 each
};

// The four rows of the colour table, by name, for the buttons' tables.
namespace colours {
inline constexpr const art::ColourRow& green = art::green_row;
inline constexpr const art::ColourRow& red = art::red_row;
inline constexpr const art::ColourRow& yellow = art::yellow_row;
inline constexpr const art::ColourRow& blue = art::blue_row;
}  // namespace colours

// Which kinds of press play haptic effects.
enum class Effects { primary_press_only, every_press };

// The step runs for a primary, a secondary and a middle press alike, told whether this
// press plays effects.
using PressStep = std::function<void(World&, Instance&, bool plays_effects)>;
ObjectType answers_every_press(ObjectType type, Effects effects, PressStep step);

// A pressed form: shows its face once through, then turns into the button it stands for.
ObjectType pressed_form(std::string_view name, const Face& look, const ObjectType& becomes);

template <std::size_t N>
bool answer_press(World& world, const ObjectType& target, const Face* face,
                  const std::array<const Face*, N>& next, std::string_view result_room, Wrong wrong,
                  Right right) {
    if (target_shows(world, target, face)) {
        if (right == Right::a_point) globals(world).score += 1;
        world.set_face(target, *world.random().choose(next));
        return true;
    }
    if (wrong == Wrong::failure_effect) world.haptic(effects::failure);
    world.go_to_room(result_room);
    return false;
}

}  // namespace colour
