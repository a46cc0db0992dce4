// Faces are the images instances show. The engine only needs a face's name, its number of
// animation frames and its box (for drawing and for what lies under the pointer); how a face
// looks is the platform's business. Faces are compared by identity, never by name.
#pragma once

#include <string_view>

namespace engine {

struct Face {
    std::string_view name;
    int frames = 1;
    double width = 0;
    double height = 0;
    // The point of the face that stands at the instance's position.
    double origin_x = 0;
    double origin_y = 0;
};

struct Font {
    std::string_view name;
    int size = 16;  // nominal pixel height in room units
    bool bold = false;
};

struct Colour {
    unsigned char r = 0, g = 0, b = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

}  // namespace engine
