// The one lowering of the game's pictures: a frame's draw list, in room units, becomes
// operations in surface pixels (operations.h). The room is fitted into the surface and
// letterboxed; faces become blits of face images, which are lowered on their own, once;
// growth-timer bars, rectangles and texts are lowered in place. Every look's geometry,
// the culling of what lies outside the room, the bar's track and colour mix and the text
// outline live here and nowhere else.
#pragma once

#include <optional>

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include "engine/draw.h"
#include "engine/room.h"
#include "platform/host/operations.h"

namespace host {

// How one rectangle is fitted into another: scaled to fit whole, centred.
struct Fit {
    double scale = 1, x = 0, y = 0;
    static Fit of(double inner_w, double inner_h, double outer_w, double outer_h);
    double out_x(double in_x) const { return x + in_x * scale; }
    double out_y(double in_y) const { return y + in_y * scale; }
    double in_x(double out) const { return (out - x) / scale; }
    double in_y(double out) const { return (out - y) / scale; }
};

// Numbers for the face images a picture uses. A number is never given twice in a process,
// by any host, so a platform may keep images by number for as long as it likes (a renderer
// that outlives one host and draws for the next finds no number meaning another image);
// forget() starts afresh (after a change of surface size, when every image would be drawn
// at another size anyway).
class FaceImages {
  public:
    std::uint32_t number_of(const FaceImage& image);
    const FaceImage* find(std::uint32_t number) const;
    void forget() { by_key_.clear(), by_number_.clear(); }
    // The number the next new image will get: numbers only grow.
    static std::uint32_t next_number();
    std::size_t size() const { return by_number_.size(); }

  private:
    using Key = std::tuple<const engine::Face*, int, int, int, double, int, int, int>;
    std::map<Key, std::uint32_t> by_key_;
    std::map<std::uint32_t, FaceImage> by_number_;
};

// A frame's picture on a surface of the given pixel size.
// `ground`: what the picture stands on, when not the room's background (World::ground).
Operations lower_frame(const engine::DrawList& list, const engine::Room& room, int surface_w,
                       int surface_h, FaceImages& images,
                       std::optional<engine::Colour> ground = std::nullopt);

// The face images that may take the place of a frame's faces where they stand (the target's
// other colours, a button's pressed form), numbered now so that they come with the picture
// as new images: a platform that draws faces as pictures has them from a room's first
// picture on, to make then or in its spare time, rather than learning of one in the frame
// of the tap that first shows it.
void number_ahead(const engine::DrawList& list, const engine::Room& room, int surface_w,
                  int surface_h, FaceImages& images,
                  std::optional<engine::Colour> ground = std::nullopt);

// Another draw list lowered above a frame's picture, inside the room's clip: an overlay's
// drawing, whose faces stand on the ground given.
void lower_above(Operations& picture, const engine::DrawList& list, const engine::Room& room,
                 Colour ground, int surface_w, int surface_h, FaceImages& images);

// One face image, in its own pixels (0..width, 0..height), on the ground it stands on.
Operations lower_face_image(const FaceImage& image);

// A filled circle in surface pixels, as the lowering draws discs.
Fill circle(Colour colour, double alpha, double cx, double cy, double radius);

// Texts as the lowering would draw them at this fit's scale: every face's label, and the
// printable characters in every font a frame's texts use. A platform may draw them ahead,
// in spare time, so that a room full of new texts costs no more than any other frame.
Operations text_samples(double scale);

}  // namespace host
