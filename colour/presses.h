// What a press on a colour button does, as small steps each mode strings together in its
// own order:
//
//   set_timers_back(world, timer, after)   (timers.h) every timer of a type back to scale
//                                          0.1, and `after` once per timer (the effect)
//   target_shows(world, target, face)      whether the target (its first instance) shows it
//   score_and_give_target(world, target, next)  a point, and every target one of the faces,
//                                          each as likely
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

#include "art/colours.h"
#include "colour/play_state.h"
#include "colour/timers.h"
#include "engine/number.h"

namespace colour {

bool target_shows(World& world, const ObjectType& target, const Face* face);

// A point, and one of the listed faces, each as likely.
template <std::size_t N>
void score_and_give_target(World& world, const ObjectType& target,
                           const std::array<const Face*, N>& next);

// The code of the target's face into each global named; a face that is no colour face
// records nothing.
void record_target_colour(World& world, const ObjectType& target,
                          std::initializer_list<double Globals::*> into);

// If the target shows the colour's timer face, it shows the colour's plain face instead.
void show_plain_face(World& world, const ObjectType& target, const art::ColourRow& colour);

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
void score_and_give_target(World& world, const ObjectType& target,
                           const std::array<const Face*, N>& next) {
    globals(world).score += 1;
    world.set_face(target, *world.random().choose(next));
}

}  // namespace colour
