#include "engine/number.h"

#include <cmath>
#include <cstdio>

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
