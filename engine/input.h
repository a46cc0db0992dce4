// What a platform hands the world each frame: the pointer events in the order they happened
// and the presses of the Back key. The world keeps the pointer's position and which buttons
// are down between frames.
#pragma once

#include <limits>
#include <vector>

#include "engine/object.h"

namespace engine {

inline constexpr double no_time = std::numeric_limits<double>::quiet_NaN();

struct PointerEvent {
    enum class Kind { move, press, release };
    Kind kind = Kind::move;
    Button button = Button::primary;
    double x = 0, y = 0;  // room coordinates
    // When it happened, in milliseconds of the platform's clock, where the platform says.
    double time_ms = no_time;
};

struct Input {
    std::vector<PointerEvent> pointer;
    int back_presses = 0;
    // About when this frame's picture is shown, on the same clock as the events' times,
    // where the platform says.
    double time_ms = no_time;

    Input& move(double x, double y) {
        pointer.push_back({PointerEvent::Kind::move, Button::primary, x, y});
        return *this;
    }
    Input& press(Button b, double x, double y, double at_ms = no_time) {
        pointer.push_back({PointerEvent::Kind::press, b, x, y, at_ms});
        return *this;
    }
    Input& release(Button b, double x, double y) {
        pointer.push_back({PointerEvent::Kind::release, b, x, y});
        return *this;
    }
    bool empty() const { return pointer.empty() && back_presses == 0; }
};

}  // namespace engine
