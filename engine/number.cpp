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

std::optional<double> parse_number(std::string_view text) {
    // strtod would skip leading blanks; a number here is the whole text.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return std::nullopt;
    const std::string digits(text);
    char* end = nullptr;
    errno = 0;
    const double value = std::strtod(digits.c_str(), &end);
    if (end != digits.c_str() + digits.size() || errno == ERANGE || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string number_text(double value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    char text[64];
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
