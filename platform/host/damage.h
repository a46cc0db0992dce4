// What changed between two pictures, for a platform whose target keeps its pixels from one
// picture to the next (SDL's software renderer, the browser's canvas): only the part of the
// target where an operation changed is drawn again; the rest is already there.
#pragma once

#include <array>
#include <functional>
#include <optional>

#include "platform/host/operations.h"

namespace host {

// A rectangle of whole target pixels.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool meets(const PixelRect& o) const {
        return !empty() && !o.empty() && x < o.x + o.w && o.x < x + w && y < o.y + o.h &&
               o.y < y + h;
    }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};
PixelRect join(const PixelRect& a, const PixelRect& b);
// The whole pixels an area with these edges touches, a pixel of margin around them (for the
// smoothing of shapes' edges).
PixelRect pixels_around(double x0, double y0, double x1, double y1);

// The parts of the target to draw again: a few rectangles apart from one another (a tap
// changes the target at the top and a button at the bottom: two parts, not the whole screen
// between them), at most `most`; rectangles that meet or nearly meet become one.
struct Damage {
    static constexpr int most = 4;
    std::array<PixelRect, most> parts{};
    int count = 0;

    bool empty() const { return count == 0; }
    void add(const PixelRect& r);
    PixelRect bounds() const;
    bool meets(const PixelRect& r) const;
    friend bool operator==(const Damage&, const Damage&) = default;
};

// Where a text draws, as the platform measures its letters; nothing when it cannot say.
using TextBounds = std::function<std::optional<PixelRect>(const Text&)>;

// Where an operation draws, a pixel of margin included; nothing for those that draw
// everywhere or nothing (clear, clip, unclip) or a text that cannot be measured.
std::optional<PixelRect> bounds_of(const Operation& op, const TextBounds& text_bounds);

// The part of the target whose picture differs from the one drawn before: the bounds of
// every operation that changed, before and after (when operations came or went, of all those
// between what the two pictures share at their start and at their end); empty when nothing
// changed. Nothing when it cannot say (a clear or a clip among the changes):
// then everything is drawn.
std::optional<Damage> damage_between(const Operations& before, const Operations& after,
                                     const TextBounds& text_bounds);

// A text's bounds without its letters at hand: wide enough for its widest letter ("W" is
// about an em) at every one of its characters, with room above and below the em square.
std::optional<PixelRect> text_bounds_at_most(const Text& text);

}  // namespace host
