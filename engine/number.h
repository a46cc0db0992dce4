// The number rules every handler relies on. All game values are 64-bit reals; fractional
// values (opacities, scales) are compared with a small tolerance so that sums of 0.05 steps
// meet their targets, and a number drawn as text shows whole values without decimals.
#pragma once

#include <charconv>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Far above the rounding error of any chain of steps the game takes (thousands of 0.05
// additions stay below 1e-12), far below the smallest step it takes (0.000008).
inline constexpr double equality_tolerance = 1e-6;

// a equals b within the tolerance.
bool equal(double a, double b);
// a >= b, where "equal" counts with the tolerance.
bool at_least(double a, double b);
// a <= b, where "equal" counts with the tolerance.
bool at_most(double a, double b);
// A condition holds when its value is above 0.5.
inline bool holds(double condition) {
    return condition > 0.5;
}
// The whole text as a finite number (decimal digits, a point, an exponent), else nothing.
std::optional<double> parse_number(std::string_view text);
// The text without the blanks (spaces, tabs, line ends) at either end: how the game's files
// read a value or a line.
std::string_view trim_blanks(std::string_view text);
// The next line of a text, its blanks trimmed; the text keeps what follows it.
std::string_view take_line(std::string_view& text);
// The next word of a text (words stand apart by spaces and tabs); empty at its end.
std::string_view take_word(std::string_view& text);
// The whole text as a whole number of the type (decimal digits, and a sign for a signed
// type), else nothing.
template <class T>
std::optional<T> parse_whole(std::string_view text) {
    T n{};
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, n);
    if (error != std::errc() || at != end) return std::nullopt;
    return n;
}
// A whole value as plain digits (3, -12), any other with two decimals (3.45, 3.40).
std::string number_text(double value);

}  // namespace engine
