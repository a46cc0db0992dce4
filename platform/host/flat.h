// Operations as one flat array of numbers and one string of UTF-8 text, for a platform that
// reads them straight out of the program's memory (the browser's canvas executor). Each
// operation is its code, then its fields in this order:
//
//   1 Clear   r g b
//   2 Clip    x y w h
//   3 Unclip
//   4 Fill    r g b alpha strip n  x1 y1 ... xn yn
//   5 Blit    image x y w h alpha opaque
//   6 Text    offset length size bold  r g b  outline-r g b  outline-width  x y  align-x
//             align-y alpha      (offset and length: the string's bytes in the text)
//   7 Image   number width height count, then `count` numbers: the operations that draw
//             a new face image in its own pixels, to keep by its number (a picture's new
//             images come first, before the picture's own operations)
//   8 Damage  count, then count times x y w h: only these parts of the target are drawn
//             again (the rest already shows the picture), and only the operations that reach
//             into them follow; it comes after the images, before the picture's operations,
//             which are drawn once in each part
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/damage.h"
#include "platform/host/operations.h"

namespace host {

struct FlatOperations {
    std::vector<double> numbers;
    std::string text;
};

enum class FlatCode { clear = 1, clip, unclip, fill, blit, text, image, damage };

// Replaces what `out` held: the new face images first, then the operations; with a damage
// (see damage.h), only those that reach into it, after it.
void flatten(const Operations& operations, FlatOperations& out,
             const std::vector<NewFaceImage>& images = {}, const Damage* damage = nullptr,
             const TextBounds& text_bounds = text_bounds_at_most);

}  // namespace host
