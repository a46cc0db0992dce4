// The game's effects by name, and how each feels and sounds: a haptic pulse and a sound made
// in code (no sample files), lowered to samples once, here, so the desktop and the browser
// play the same sound from the same numbers.
#pragma once

#include <span>
#include <vector>

namespace effects {

inline constexpr int tap = 2;       // a press the game answers: a short pulse, a click
inline constexpr int failure = 53;  // a run that ends: a longer buzz, a low falling tone

}  // namespace effects

namespace art {

// A tone whose pitch slides from one frequency to another, fading out over its length.
struct Tone {
    double seconds, from_hz, to_hz, volume;
};
// A pulse of the device's rumble: its strength (0..1) and length.
struct Pulse {
    float strength;
    int milliseconds;
};
struct Effect {
    int number;
    Tone tone;
    Pulse pulse;
};

// clang-format off
inline constexpr Effect effect_table[] = {
    {.number = effects::tap,     .tone = {0.035, 1400, 1100, 0.25}, .pulse = {0.45f, 35}},
    {.number = effects::failure, .tone = {0.32,  320,  140,  0.35}, .pulse = {0.9f,  320}},
};
// clang-format on

// The row of an effect, or nullptr for a number that is no effect of the game.
const Effect* effect_of(int number);

inline constexpr int sound_rate = 44100;  // samples a second, one channel
// An effect's sound as samples in -1..1 at sound_rate, made at its first use; empty for a
// number that is no effect of the game.
std::span<const float> sound_of(int number);

}  // namespace art
