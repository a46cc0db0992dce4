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
    // A generator seeded so, with `draws` of its numbers already taken: the seed and the
    // count say its whole state, so a recording keeps just the two.
    explicit Random(std::uint64_t seed, std::uint64_t draws = 0) : seed_(seed), generator_(seed) {
        generator_.discard(draws);
        draws_ = draws;
    }
    std::uint64_t seed() const { return seed_; }
    std::uint64_t draws() const { return draws_; }

    // Uniform in [0, n); n must be at least 1.
    std::uint64_t below(std::uint64_t n) {
        const std::uint64_t limit = UINT64_MAX - UINT64_MAX % n;
        std::uint64_t draw;
        do {
            draw = generator_();
            ++draws_;
        } while (draw >= limit);
        return draw % n;
    }

    // A uniform choice among the listed values.
    template <class T>
    T choose(std::initializer_list<T> options) {
        return *(options.begin() + below(options.size()));
    }

    template <class T, std::size_t N>
    T choose(const std::array<T, N>& options) {
        return options[static_cast<std::size_t>(below(N))];
    }

  private:
    std::uint64_t seed_;
    std::uint64_t draws_ = 0;
    std::mt19937_64 generator_;
};

}  // namespace engine
