#include "engine/number.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {

bool equal(double a, double b) {
    return std::fabs(a - b) <= equality_tolerance;
}
bool at_least(double a, double b) {
    return a > b || equal(a, b);
}
bool at_most(double a, double b) {
    return a < b || equal(a, b);
}

namespace {

// Decimal only: [+-] digits [. digits] [e [+-] digits], with digits on at least one side of
// the point. strtod would also take blanks, hexadecimal, "inf" and "nan".
bool decimal(std::string_view t) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
        return i - from;
    };
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    std::size_t mantissa = digits();
    if (i < t.size() && t[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        if (digits() == 0) return false;
    }
    return i == t.size();
}

}  // namespace

// Plain loops here: a history holds tens of thousands of words (its reaction times), and
// searches over a set of blanks made its read take half as long again.
namespace {
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}
}  // namespace

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view take_line(std::string_view& text) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = trim_blanks(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    return line;
}

std::string_view take_word(std::string_view& text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t start = 0;
    while (start < text.size() && blank(text[start])) ++start;
    std::size_t end = start;
    while (end < text.size() && !blank(text[end])) ++end;
    const std::string_view word = text.substr(start, end - start);
    text.remove_prefix(end);
    return word;
}

std::optional<double> parse_number(std::string_view text) {
    if (!decimal(text)) return std::nullopt;
    const std::string digits(text);
    errno = 0;
    const double value = std::strtod(digits.c_str(), nullptr);
    // A number too large to hold is refused, and so is one so small that nothing of it is
    // left (1e-400); the smallest ones a double holds (5e-324) are numbers like any other.
    if (!std::isfinite(value) || (value == 0 && errno == ERANGE)) return std::nullopt;
    return value;
}

std::string number_text(double value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    char text[400];  // the largest finite double has 309 digits: every value is drawn whole
    const double whole = std::round(value);
    if (equal(value, whole)) {
        // %.0f of -0.0 would print "-0".
        std::snprintf(text, sizeof text, "%.0f", whole == 0 ? 0.0 : whole);
    } else {
        std::snprintf(text, sizeof text, "%.2f", value);
    }
    return text;
}

}  // namespace engine
