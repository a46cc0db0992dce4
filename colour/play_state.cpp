/*
 * Maps a target face to its colour code and back by searching the colour rows, and picks faces at
 * random.
 */
#include "colour/play_state.h"

#include <cmath>

#include "art/colours.h"

namespace colour {

int colour_code_of(const Face* face) {
    const art::ColourRow* row = art::row_of_target(face);
    return row ? row->code : no_colour;
}

const Face* colour_face(double code) {
    // Compared as doubles, so 2.5 matches no row.
    for (const art::ColourRow& row : art::colour_rows)
        if (code == row.code) return row.target;
    return nullptr;
}

const Face& pick(World& world, std::initializer_list<const Face*> faces) {
    return *world.random().choose(faces);
}

}  // namespace colour
