// The world's one source of randomness: seeded, so a seed and the same input replay a run
// exactly. The bounded draw is our own (rejection sampling over the 64-bit generator) rather
// than std::uniform_int_distribution, whose results differ between standard libraries.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <random>

namespace engine {

class Random {
  public:
    explicit Random(std::uint64_t seed) : generator_(seed) {}

    // Uniform in [0, n); n must be at least 1.
    std::uint64_t below(std::uint64_t n) {
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % n;
        std::uint64_t draw;
        do draw = generator_();
        while (draw >= limit);
        return draw % n;
    }

    // A uniform choice among the listed values.
    template <class T>
    T choose(std::initializer_list<T> options) {
        return *(options.begin() + below(options.size()));
    }

    template <class T, std::size_t N>
    T choose(const std::array<T, N>& options) {
        return options[below(N)];
    }

  private:
    std::mt19937_64 generator_;
};

}  // namespace engine
