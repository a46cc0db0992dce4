// The animation speeds the timed modes set when a press leaves the score at a threshold.
#pragma once

#include <array>

#include "colour/presses.h"

namespace timed {

// Medium's countdown, after a second-phase press; above 50 it stays at 7.
inline constexpr std::array<colour::SpeedStep, 6> medium_speed_steps{
    {{5, 1}, {10, 1.5}, {15, 2}, {25, 3.5}, {40, 5}, {50, 7}}};

// The precursor buttons' target and the eight-colour run's images; above 50 it stays at 10.
inline constexpr std::array<colour::SpeedStep, 6> speed_steps{
    {{5, 1}, {10, 2}, {15, 3}, {25, 5}, {40, 7}, {50, 10}}};

}  // namespace timed
