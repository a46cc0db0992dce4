// What a platform draws: a flat list of simple operations in surface pixels, made by the
// lowering (lower.h) from a frame's draw list. A platform only executes them; it knows no
// look, no room and no letterbox.
//
//   Clear   the whole target in one colour
//   Clip    later operations draw only inside the rectangle; Unclip ends it
//   Fill    a convex polygon (points in order) or a triangle strip, in one colour
//   Blit    a face image, identified by its number, stretched to a rectangle; the platform
//           draws each image once from Host::face_image() and keeps it. An image is opaque
//           (drawn on the room's colour), so at full opacity it is a plain copy
//   Text    a string at a point: its box's left or middle (align_x 0 or 0.5) and top or
//           middle (align_y 0 or 0.5) stand there; an outline of the given width, if any,
//           is drawn under the letters
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/face.h"

namespace host {

using engine::Colour;

struct Point {
    float x, y;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Clear {
    Colour colour;
    friend bool operator==(const Clear&, const Clear&) = default;
};
struct Clip {
    int x, y, w, h;
    friend bool operator==(const Clip&, const Clip&) = default;
};
struct Unclip {
    friend bool operator==(const Unclip&, const Unclip&) = default;
};
struct Fill {
    Colour colour;
    double alpha;  // 0..1
    bool strip;    // a triangle strip, else a convex polygon
    std::vector<Point> points;
    friend bool operator==(const Fill&, const Fill&) = default;
};
struct Blit {
    std::uint32_t image;
    double x, y, w, h;
    double alpha;
    bool opaque;  // a plain copy will do: the image is opaque and drawn at full opacity
    friend bool operator==(const Blit&, const Blit&) = default;
};
struct Text {
    std::string text;
    int size;  // pixels
    bool bold;
    Colour colour;
    Colour outline;
    int outline_width;  // pixels; 0 for none
    double x, y;
    double align_x, align_y;
    double alpha;
    friend bool operator==(const Text&, const Text&) = default;
};

using Operation = std::variant<Clear, Clip, Unclip, Fill, Blit, Text>;
using Operations = std::vector<Operation>;

// A face image: a face's look at one frame and pixel size. label_scale turns the look's
// label size (room units) into pixels.
struct FaceImage {
    const engine::Face* face;
    int frame;  // 0 for looks whose frames all look alike
    int width, height;
    double label_scale;
    Colour ground;  // the room's colour, under the look's shape
    friend bool operator==(const FaceImage&, const FaceImage&) = default;
};

// A face image a picture is the first to blit, as it travels with the picture: its number,
// its size in pixels and the operations that draw it in its own pixels.
struct NewFaceImage {
    std::uint32_t number;
    int width, height;
    Operations operations;
};

}  // namespace host
