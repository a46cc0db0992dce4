// How every face and room looks, as data the frame host lowers into drawing operations:
// shapes, paints, symbols, labels and the rules a look follows (when a bar is full, which
// frames differ); no image files. The colour faces take their paint and symbol from the
// colour table (colours.h), so a player who cannot tell red from green plays as well as
// anyone.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "art/colours.h"
#include "engine/face.h"

namespace art {

enum class Shape {
    disc,         // a filled circle filling the face's box
    rounded_box,  // a box with rounded corners
    bar,          // a growth timer: a track of its full length, filled to the scale
    fill,         // a bar that fills its track as its scale goes from empty_at to full_at
    spinner,      // a ring whose lit arc grows with the frame index
    label,        // only the label text, drawn as a text of its own
    veil,         // a plain box of the fill over everything below it (overlays)
    progress,     // a strip whose lit part grows with the frame index (or shrinks, reversed)
    spot,         // a disc of the fill, drawn in place (a press's flash, a badge on a face)
    none,         // nothing but what its rules draw (a countdown ring)
};

// A growth timer's bar: the track shows how far it has to go, and the bar shifts from its
// fill towards `full` as it grows from `empty_at` to `full_at` (horizontal scales).
struct BarRule {
    double empty_at = 0.1;  // a timer just set back
    double full_at = 2;     // the run ends here; the track is this long
    Colour track{210, 212, 220};
    // None of the buttons' paints, so a full bar pulls no thumb towards a colour.
    Colour full{20, 20, 24};
    // The bar is drawn at least this share of its track's height, so a timer just set back
    // reads as a bar from the first frame rather than a dash.
    double min_height = 0;
};

// A countdown shown as a ring that empties as the face's animation runs: lit for the part of
// the animation still to come, starting at the top, going clockwise. Radii are fractions
// of half the face's smaller side. A face at its first frame shows no ring: its countdown
// has not started (the Classic target never animates).
struct CountdownRing {
    bool shown = false;
    double inner = 0.93, outer = 1;
    Colour track{214, 216, 224};
    Colour lit{52, 56, 68};
};

struct Look {
    const engine::Face* face;
    Shape shape;
    Colour fill{};
    Symbol symbol = Symbol::none;
    Colour symbol_ink{};
    std::string_view label{};  // drawn on the face, bold
    Colour label_colour{};
    double label_size = 0;       // room units
    bool label_at_left = false;  // captions line up with the numbers below them
    BarRule bar{};               // bars only
    Colour ring{};               // spinners: the unlit part of the ring
    double disc_size = 1;        // discs: the diameter as a share of the face's smaller side
    CountdownRing countdown{};
    bool clears = false;   // veils: clearer with every frame of the animation
    bool reverse = false;  // progress strips: empty as the animation runs
    // A progress strip that is no progress: a short lit segment travels along it, with no
    // track (the menu's accent under its title, which a full track would make read as loading).
    bool travelling = false;


    // Shapes lowered straight into fills, with no face image.
    bool drawn_in_place() const {
        return shape == Shape::bar || shape == Shape::fill || shape == Shape::veil ||
               shape == Shape::progress || shape == Shape::label || shape == Shape::spinner ||
               shape == Shape::spot;
    }
};

// The look of a face, or nullptr for a face with none (drawn as `unknown_face`).
const Look* look_of(const engine::Face& face);
std::span<const Look> all_looks();

// Around the render surface in a window of another shape (inside it, the room's own colour
// fills what the room does not cover).
inline constexpr Colour window_border{12, 12, 14};
// A face without a look is a plain grey rounded box, so a missing look shows.
inline constexpr Colour unknown_face{160, 160, 160};

// The contrast ratio of two colours, 1 (the same) to 21 (black on white), as WCAG counts it.
double contrast(Colour a, Colour b);
// A shape (a button, a tile, a disc) that stands less than 3:1 from its ground gets an edge
// of this colour (ink or paper, whichever stands out more), as WCAG asks of the parts of a
// picture a player must see; nullopt for a shape that stands out by itself.
std::optional<Colour> edge_for(Colour fill, Colour ground);
// A text of this colour reads on this ground without help: a contrast of at least 4.5.
bool reads_on(Colour text, Colour ground);

// Texts that do not read on their room's ground get a thin outline of the opposite
// lightness, so every colour reads on every room:
// this wide in pixels for a text of this many pixels, and of this colour.
int outline_width(int text_pixels);
Colour outline_for(Colour text);

}  // namespace art
