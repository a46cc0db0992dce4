#include "colour/play_state.h"

#include <cmath>

namespace colour {

int colour_code_of(const Face* face) {
    for (int code = green; code <= blue; ++code)
        if (colour_faces[static_cast<std::size_t>(code - 1)] == face) return code;
    return no_colour;
}

const Face* colour_face(double code) {
    if (code != std::floor(code) || code < green || code > blue) return nullptr;
    return colour_faces[static_cast<std::size_t>(code) - 1];
}

const Face& pick(World& world, std::initializer_list<const Face*> faces) {
    return *world.random().choose(faces);
}

}  // namespace colour
