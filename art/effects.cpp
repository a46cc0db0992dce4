/*
 * Turns a row of the effect table into playable samples: a lookup by number finds the row, its
 * tone is lowered once, and later calls share the stored result.
 */
#include "art/effects.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace art {

namespace {

constexpr double pi = 3.14159265358979323846;

std::vector<float> samples(const Tone& tone) {
    const int n = static_cast<int>(tone.seconds * sound_rate);
    std::vector<float> out(static_cast<std::size_t>(std::max(n, 0)));
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / n;
        // The phase is summed step by step because the pitch moves; multiplying the current pitch
        // by the elapsed time would overshoot the slide.
        phase += 2 * pi * (tone.from_hz + (tone.to_hz - tone.from_hz) * t) / sound_rate;
        const double fade = std::exp(-4 * t) * std::min(1.0, i / 40.0);  // no click at the start
        out[std::size_t(i)] = static_cast<float>(tone.volume * fade * std::sin(phase));
    }
    return out;
}

}  // namespace

const Effect* effect_of(int number) {
    for (const Effect& e : effect_table)
        if (e.number == number) return &e;
    return nullptr;
}

std::span<const float> sound_of(int number) {
    constexpr std::size_t n = std::size(effect_table);
    static std::vector<float> made[n];  // by the effect's row, at its first sound
    for (std::size_t i = 0; i < n; ++i) {
        if (effect_table[i].number != number) continue;
        // Filled once and then left alone, so spans already handed out stay valid.
        if (made[i].empty()) made[i] = samples(effect_table[i].tone);
        return made[i];
    }
    return {};
}

}  // namespace art
