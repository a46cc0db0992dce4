// Operations as one flat array of numbers and one string of UTF-8 text, for a platform that
// reads them straight out of the program's memory (the browser's painter, paint.js). Each
// operation is its code, then its fields at the places below, counted from the code; `end`
// is where the operation's own fields end and any list it carries begins:
//
//   Fill    then `count` points, each x y
//   Text    offset and length: the string's bytes in the text
//   Image   then `count` numbers: the operations that draw a new face image in its own
//           pixels, to keep by its number (a picture's new images come first, before the
//           picture's own operations)
//   Damage  then `count` parts, each x y w h: only these parts of the target are drawn again
//           (the rest already shows the picture), and only the operations that reach into
//           them follow; it comes after the images, before the picture's operations, which
//           are drawn once in each part
//
// This is the one definition: flat.cpp writes each field by these names, and the web build
// prints them as the painter's constants (platform/web/print_flat_layout.cpp); the painter's
// test (tests/web/painter.test.mjs) draws pictures flattened here with the built paint.js.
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

// clang-format off
enum class FlatCode { clear = 1, clip, unclip, fill, blit, text, image, damage };

enum class ClearField  { r = 1, g, b, end };
enum class ClipField   { x = 1, y, w, h, end };
enum class UnclipField { end = 1 };
enum class FillField   { r = 1, g, b, alpha, strip, count, end };
enum class BlitField   { image = 1, x, y, w, h, alpha, opaque, end };
enum class TextField   { offset = 1, length, size, bold, r, g, b, outline_r, outline_g, outline_b,
                         outline_width, x, y, align_x, align_y, alpha, end };
enum class ImageField  { number = 1, width, height, count, end };
enum class DamageField { count = 1, end };
// An item of a list: a fill's point, a damage's part.
enum class PointField  { x, y, end };
enum class PartField   { x, y, w, h, end };
// clang-format on

// Replaces what `out` held: the new face images first, then the operations; with a damage
// (see damage.h), only those that reach into it, after it.
void flatten(const Operations& operations, FlatOperations& out,
             const std::vector<NewFaceImage>& images = {}, const Damage* damage = nullptr,
             const TextBounds& text_bounds = text_bounds_at_most);

}  // namespace host
