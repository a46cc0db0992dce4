// Object types are data: a name, an optional parent, a depth, a default face and a table of
// handlers, one per event. An instance points at its type; changing type is reassigning that
// pointer, so no creation or destruction handler runs and the instance keeps everything else.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/face.h"

namespace engine {

class World;
struct Instance;

enum class Button { primary, secondary, middle };
inline constexpr std::array<Button, 3> all_buttons{Button::primary, Button::secondary,
                                                   Button::middle};

enum class Event {
    create,
    step,
    draw,
    room_start,
    game_start,
    game_end,
    animation_end,
    primary_press,
    secondary_press,
    middle_press,
    primary_release,
    secondary_release,
    middle_release,
    primary_held,
    secondary_held,
    middle_held,
    pointer_enter,
    pointer_leave,
    back_key,
};
inline constexpr std::size_t event_count = static_cast<std::size_t>(Event::back_key) + 1;

constexpr Event press_event(Button b) {
    return static_cast<Event>(static_cast<int>(Event::primary_press) + static_cast<int>(b));
}
constexpr Event release_event(Button b) {
    return static_cast<Event>(static_cast<int>(Event::primary_release) + static_cast<int>(b));
}
constexpr Event held_event(Button b) {
    return static_cast<Event>(static_cast<int>(Event::primary_held) + static_cast<int>(b));
}

using Handler = std::function<void(World&, Instance&)>;

struct ObjectType {
    explicit ObjectType(std::string_view type_name) : name(type_name) {}

    std::string_view name;
    const ObjectType* parent = nullptr;
    // Larger depths draw first (further back); overlays take negative depths.
    int depth = 0;
    const Face* face = nullptr;  // the face a new instance shows
    double image_speed = 1;      // animation frames per game frame of a new instance
    std::array<Handler, event_count> handlers{};

    const Handler& handler(Event e) const { return handlers[static_cast<std::size_t>(e)]; }
    bool has(Event e) const { return static_cast<bool>(handler(e)); }

    // Builder steps, so a type reads as one declaration:
    //   ObjectType("object44").with_face(sprite3).on(Event::primary_release, go_to("Play"))
    ObjectType&& on(Event e, Handler h) && {
        handlers[static_cast<std::size_t>(e)] = std::move(h);
        return std::move(*this);
    }
    ObjectType&& on_press(Handler h) && {  // the same handler for all three buttons
        for (Button b : all_buttons) handlers[static_cast<std::size_t>(press_event(b))] = h;
        return std::move(*this);
    }
    ObjectType&& on_release(Handler h) && {  // the same handler for all three buttons
        for (Button b : all_buttons) handlers[static_cast<std::size_t>(release_event(b))] = h;
        return std::move(*this);
    }
    ObjectType&& with_face(const Face& f) && {
        face = &f;
        return std::move(*this);
    }
    ObjectType&& with_speed(double s) && {
        image_speed = s;
        return std::move(*this);
    }
    ObjectType&& with_depth(int d) && {
        depth = d;
        return std::move(*this);
    }
    ObjectType&& with_parent(const ObjectType& p) && {
        parent = &p;
        return std::move(*this);
    }
};

struct Box {
    double left, top, right, bottom;
    bool contains(double x, double y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
};

struct Instance {
    std::uint64_t id = 0;
    const ObjectType* type = nullptr;
    double x = 0, y = 0;
    const Face* face = nullptr;
    double image_index = 0;
    double image_speed = 1;
    double xscale = 1, yscale = 1;
    double alpha = 1;  // unbounded; drawing clamps it to 0..1
    bool removed = false;
    bool pointer_inside = false;  // as of the last pointer check

    bool is(const ObjectType& t) const { return type == &t; }

    // Instance variables of the types that need them; an unset one reads as 0.
    double var(std::string_view name) const {
        auto it = vars.find(name);
        return it == vars.end() ? 0.0 : it->second;
    }
    void set_var(std::string_view name, double value) { vars[std::string(name)] = value; }

    // The face's box at the instance's position and scale; none without a face.
    bool box(Box& out) const;
    // The middle of the box; the position itself without a face.
    void centre(double& cx, double& cy) const {
        Box b{};
        if (box(b)) {
            cx = (b.left + b.right) / 2;
            cy = (b.top + b.bottom) / 2;
        } else {
            cx = x;
            cy = y;
        }
    }

    std::map<std::string, double, std::less<>> vars;
};

}  // namespace engine
