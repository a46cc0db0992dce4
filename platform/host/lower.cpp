#include "platform/host/lower.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "art/colours.h"
#include "art/fonts.h"
#include "art/looks.h"

namespace host {

namespace {

constexpr double pi = 3.14159265358979323846;

Point at(double x, double y) {
    return Point{static_cast<float>(x), static_cast<float>(y)};
}

Fill polygon(Colour c, double alpha, std::vector<Point> points) {
    return Fill{c, alpha, false, std::move(points)};
}

Fill rectangle(Colour c, double alpha, double x, double y, double w, double h) {
    return polygon(c, alpha, {at(x, y), at(x + w, y), at(x + w, y + h), at(x, y + h)});
}

// Points on an arc, both ends included.
void arc(std::vector<Point>& out, double cx, double cy, double radius, double from, double to,
         int segments) {
    for (int i = 0; i <= segments; ++i) {
        const double a = from + (to - from) * i / segments;
        out.push_back(at(cx + radius * std::cos(a), cy + radius * std::sin(a)));
    }
}

// A ring between two radii over an angle range: a strip that steps outer, inner, outer...
Fill ring(Colour c, double cx, double cy, double outer, double inner, double from, double to) {
    const int segments = std::max(8, static_cast<int>(64 * (to - from) / (2 * pi)));
    std::vector<Point> outside, inside, strip;
    arc(outside, cx, cy, outer, from, to, segments);
    arc(inside, cx, cy, inner, from, to, segments);
    strip.reserve(outside.size() * 2);
    for (std::size_t i = 0; i < outside.size(); ++i) {
        strip.push_back(outside[i]);
        strip.push_back(inside[i]);
    }
    return Fill{c, 1, true, std::move(strip)};
}

Fill disc(Colour c, double cx, double cy, double radius) {
    std::vector<Point> points;
    arc(points, cx, cy, radius, 0, 2 * pi * 95 / 96, 95);
    return polygon(c, 1, std::move(points));
}

Fill rounded_box(Colour c, double w, double h) {
    const double r = 0.2 * std::min(w, h);
    std::vector<Point> points;
    arc(points, w - r, r, r, -pi / 2, 0, 10);
    arc(points, w - r, h - r, r, 0, pi / 2, 10);
    arc(points, r, h - r, r, pi / 2, pi, 10);
    arc(points, r, r, r, pi, 3 * pi / 2, 10);
    return polygon(c, 1, std::move(points));
}

// The outer pixel of a convex shape, blended half with the ground it stands on: a cheap
// anti-aliasing for renderers that draw shapes with hard edges (SDL's software one), and
// all but invisible on those that smooth them already (a canvas).
Fill feather(const Fill& shape, Colour ground, double width) {
    double cx = 0, cy = 0;
    for (const Point& p : shape.points) cx += p.x, cy += p.y;
    cx /= double(shape.points.size());
    cy /= double(shape.points.size());
    std::vector<Point> strip;
    strip.reserve(shape.points.size() * 2 + 2);
    for (std::size_t i = 0; i <= shape.points.size(); ++i) {
        const Point& p = shape.points[i % shape.points.size()];
        const double dx = p.x - cx, dy = p.y - cy, length = std::hypot(dx, dy);
        strip.push_back(p);
        strip.push_back(length > width ? at(p.x - dx / length * width, p.y - dy / length * width)
                                       : at(cx, cy));
    }
    return Fill{ground, 0.5, true, std::move(strip)};
}

// The colour's symbol in the middle of a face image: ring, triangle (point up), square,
// diamond.
void symbol(Operations& out, art::Symbol kind, Colour c, double w, double h) {
    const double cx = w / 2, cy = h / 2, r = 0.22 * std::min(w, h);
    switch (kind) {
        case art::Symbol::none:
            return;
        case art::Symbol::circle:
            out.push_back(ring(c, cx, cy, r, r * 0.55, 0, 2 * pi));
            return;
        case art::Symbol::triangle:
            out.push_back(polygon(c, 1,
                                  {at(cx, cy - r * 1.1), at(cx + r * 1.05, cy + r * 0.75),
                                   at(cx - r * 1.05, cy + r * 0.75)}));
            return;
        case art::Symbol::square:
            out.push_back(rectangle(c, 1, cx - r * 0.8, cy - r * 0.8, r * 1.6, r * 1.6));
            return;
        case art::Symbol::diamond:
            out.push_back(polygon(c, 1,
                                  {at(cx, cy - r * 1.1), at(cx + r * 1.1, cy), at(cx, cy + r * 1.1),
                                   at(cx - r * 1.1, cy)}));
            return;
        case art::Symbol::hexagon: {
            std::vector<Point> points;
            arc(points, cx, cy, r, -pi / 2, -pi / 2 + 2 * pi * 5 / 6, 5);
            out.push_back(polygon(c, 1, std::move(points)));
            return;
        }
        case art::Symbol::plus:
            out.push_back(rectangle(c, 1, cx - r, cy - r * 0.3, r * 2, r * 0.6));
            out.push_back(rectangle(c, 1, cx - r * 0.3, cy - r, r * 0.6, r * 2));
            return;
        case art::Symbol::bars:
            out.push_back(rectangle(c, 1, cx - r, cy - r * 0.75, r * 2, r * 0.5));
            out.push_back(rectangle(c, 1, cx - r, cy + r * 0.25, r * 2, r * 0.5));
            return;
        case art::Symbol::dot:
            out.push_back(disc(c, cx, cy, r * 0.6));
            return;
    }
}

// A countdown ring over a face's box on the surface: the track, then the part still to come.
void lower_countdown(Operations& out, const engine::FaceDraw& f, const art::CountdownRing& rule,
                     double x, double y, double w, double h) {
    const double cx = x + w / 2, cy = y + h / 2, half = std::min(w, h) / 2;
    const double left = 1 - double(f.frame) / std::max(f.face->frames, 1);
    Fill track = ring(rule.track, cx, cy, half * rule.outer, half * rule.inner, 0, 2 * pi);
    track.alpha = f.alpha;
    out.push_back(std::move(track));
    if (left <= 0) return;
    Fill lit = ring(rule.lit, cx, cy, half * rule.outer, half * rule.inner, -pi / 2,
                    -pi / 2 + 2 * pi * left);
    lit.alpha = f.alpha;
    out.push_back(std::move(lit));
}

int pixels(double size) {
    return std::max(1, static_cast<int>(std::lround(size)));
}

unsigned char mix(unsigned char from, unsigned char to, double t) {
    return static_cast<unsigned char>(std::lround(from + (to - from) * t));
}

// The box a face covers at its position and scale (mirrored faces cover it too), in room
// units, as an instance's box is found.
engine::Box box_of(const engine::FaceDraw& f) {
    const engine::Face& face = *f.face;
    const double left = f.x - face.origin_x * f.xscale, top = f.y - face.origin_y * f.yscale;
    const double right = left + face.width * f.xscale, bottom = top + face.height * f.yscale;
    return {std::min(left, right), std::min(top, bottom), std::max(left, right),
            std::max(top, bottom)};
}

// A growth timer: the track of its whole length, then the bar, coloured by how full it is.
void lower_bar(Operations& out, const engine::FaceDraw& f, const art::Look& look, const Fit& fit) {
    const engine::Face& face = *f.face;
    const art::BarRule& rule = look.bar;
    const double h = std::max(face.height * std::fabs(f.yscale), face.height * rule.min_height);
    const double track_h = std::max(h, face.height);
    const double track_left = f.x - face.origin_x * rule.full_at;
    const double track_top = f.y - face.origin_y * track_h / face.height;
    out.push_back(rectangle(rule.track, f.alpha, fit.out_x(track_left), fit.out_y(track_top),
                            face.width * rule.full_at * fit.scale, track_h * fit.scale));
    const double filled = std::clamp(
        (std::fabs(f.xscale) - rule.empty_at) / (rule.full_at - rule.empty_at), 0.0, 1.0);
    const Colour c{mix(look.fill.r, rule.full.r, filled), mix(look.fill.g, rule.full.g, filled),
                   mix(look.fill.b, rule.full.b, filled)};
    const engine::Box bar = box_of(f);
    const double middle = (bar.top + bar.bottom) / 2;
    out.push_back(rectangle(c, f.alpha, fit.out_x(bar.left), fit.out_y(middle - h / 2),
                            (bar.right - bar.left) * fit.scale, h * fit.scale));
}

// A fill bar: its whole track, then the part its scale has filled, from the left.
void lower_fill(Operations& out, const engine::FaceDraw& f, const art::Look& look, const Fit& fit) {
    const engine::Face& face = *f.face;
    const art::BarRule& rule = look.bar;
    const double w = face.width * 2, h = face.height;
    const double left = f.x - w / 2, top = f.y - h / 2;
    out.push_back(rectangle(rule.track, f.alpha, fit.out_x(left), fit.out_y(top), w * fit.scale,
                            h * fit.scale));
    const double filled =
        std::clamp((f.xscale - rule.empty_at) / (rule.full_at - rule.empty_at), 0.0, 1.0);
    if (filled > 0)
        out.push_back(rectangle(look.fill, f.alpha, fit.out_x(left), fit.out_y(top),
                                w * filled * fit.scale, h * fit.scale));
}

// The share of its animation a face has shown: 1/frames at its first frame, 1 at its last.
double shown_share(const engine::FaceDraw& f) {
    return double(f.frame + 1) / std::max(f.face->frames, 1);
}

// A veil: its box in its colour, clearer with each frame when it clears as it animates.
void lower_veil(Operations& out, const engine::FaceDraw& f, const art::Look& look, const Fit& fit) {
    const double alpha = look.clears ? f.alpha * (1 - shown_share(f)) : f.alpha;
    if (alpha <= 0) return;
    const engine::Box b = box_of(f);
    out.push_back(rectangle(look.fill, alpha, fit.out_x(b.left), fit.out_y(b.top),
                            (b.right - b.left) * fit.scale, (b.bottom - b.top) * fit.scale));
}

// A progress strip: its track, then the part lit so far, from the left.
void lower_progress(Operations& out, const engine::FaceDraw& f, const art::Look& look,
                    const Fit& fit) {
    const engine::Box b = box_of(f);
    const double w = (b.right - b.left) * fit.scale, h = (b.bottom - b.top) * fit.scale;
    const double x = fit.out_x(b.left), y = fit.out_y(b.top);
    const double lit = look.reverse ? 1 - shown_share(f) : shown_share(f);
    if (look.travelling) {
        const double segment = w / 4;
        out.push_back(rectangle(look.fill, f.alpha, x + (w - segment) * lit, y, segment, h));
        return;
    }
    out.push_back(rectangle(look.bar.track, f.alpha, x, y, w, h));
    if (lit > 0) out.push_back(rectangle(look.fill, f.alpha, x, y, w * lit, h));
}

// A face's label, drawn in its face image.
Text label_text(const art::Look& look, double label_scale, double x, double y) {
    const bool left = look.label_at_left;
    return Text{std::string(look.label), pixels(look.label_size * label_scale), true,
                look.label_colour, look.label_colour, 0, x, y, left ? 0 : 0.5, 0.5, 1};
}

// A spinner: its ring, and the arc lit so far, drawn in place (one image per frame would be
// as many images as the animation has frames).
void lower_spinner(Operations& out, const engine::FaceDraw& f, const art::Look& look,
                   const Fit& fit) {
    const engine::Box b = box_of(f);
    const double cx = fit.out_x((b.left + b.right) / 2), cy = fit.out_y((b.top + b.bottom) / 2);
    const double outer = std::min(b.right - b.left, b.bottom - b.top) / 2 * fit.scale;
    const double inner = outer * 0.78;
    Fill ring_fill = ring(look.ring, cx, cy, outer, inner, 0, 2 * pi);
    ring_fill.alpha = f.alpha;
    out.push_back(std::move(ring_fill));
    const double lit = 2 * pi * shown_share(f);
    Fill arc = ring(look.fill, cx, cy, outer, inner, -pi / 2, -pi / 2 + lit);
    arc.alpha = f.alpha;
    out.push_back(std::move(arc));
}

// A face that is only its label is drawn as the text itself, in the middle of its box (or
// from its left edge), at the label's own size whatever the instance's scale.
void lower_label(Operations& out, const engine::FaceDraw& f, const art::Look& look,
                 const Fit& fit) {
    const engine::Box b = box_of(f);
    const double x = look.label_at_left ? b.left : (b.left + b.right) / 2;
    Text t = label_text(look, fit.scale, fit.out_x(x), fit.out_y((b.top + b.bottom) / 2));
    t.alpha = f.alpha;
    out.push_back(std::move(t));
}

// A spot: a disc of the fill at the face's opacity, as big as the face's box, and its label
// in the middle if it has one. Drawn in place, it can stand on another face (a badge on a
// button) without the square of an image around it.
void lower_spot(Operations& out, const engine::FaceDraw& f, const art::Look& look, const Fit& fit) {
    const engine::Box b = box_of(f);
    const double radius = std::min(b.right - b.left, b.bottom - b.top) / 2 * fit.scale;
    out.push_back(circle(look.fill, std::min(f.alpha, 1.0), fit.out_x((b.left + b.right) / 2),
                         fit.out_y((b.top + b.bottom) / 2), radius));
    if (!look.label.empty()) lower_label(out, f, look, fit);
}

void lower_face(Operations& out, const engine::FaceDraw& f, const engine::Room& room,
                Colour ground, const Fit& fit, FaceImages& images) {
    if (f.alpha <= 0) return;
    const engine::Face& face = *f.face;
    const art::Look* look = art::look_of(face);
    // A face wholly outside the room (the image warm-up draws far to its left) costs nothing.
    const engine::Box where = box_of(f);
    if (where.right <= 0 || where.bottom <= 0 || where.left >= room.width ||
        where.top >= room.height)
        return;
    if (look && look->shape == art::Shape::bar) return lower_bar(out, f, *look, fit);
    if (look && look->shape == art::Shape::fill) return lower_fill(out, f, *look, fit);
    if (look && look->shape == art::Shape::veil) return lower_veil(out, f, *look, fit);
    if (look && look->shape == art::Shape::progress) return lower_progress(out, f, *look, fit);
    if (look && look->shape == art::Shape::label) return lower_label(out, f, *look, fit);
    if (look && look->shape == art::Shape::spinner) return lower_spinner(out, f, *look, fit);
    if (look && look->shape == art::Shape::spot) return lower_spot(out, f, *look, fit);

    // Mirrored faces (negative scales) are drawn unmirrored, in the box they cover.
    const double x0 = where.left, y0 = where.top;
    const double w = where.right - where.left, h = where.bottom - where.top;
    const int pw = static_cast<int>(std::lround(w * fit.scale));
    const int ph = static_cast<int>(std::lround(h * fit.scale));
    if (pw <= 0 || ph <= 0) return;
    const double px = fit.out_x(x0), py = fit.out_y(y0);
    if (!look || look->shape != art::Shape::none) {
        // The image is drawn on the room's own colour, so an opaque face is a plain copy
        // (faces stand on the room's ground, not on one another).
        const std::uint32_t image = images.number_of(
            FaceImage{&face, 0, pw, ph, fit.scale, ground});
        out.push_back(Blit{image, px, py, double(pw), double(ph), f.alpha, f.alpha >= 1});
    }
    // A face still at its first frame has no countdown running (the colour target of the
    // modes that do not count down stands still there), so it shows no ring.
    if (look && look->countdown.shown && f.frame > 0)
        lower_countdown(out, f, look->countdown, px, py, pw, ph);
}

// A text is outlined only where it would not read on the room's ground by itself.
void lower_text(Operations& out, const engine::TextDraw& t, const Fit& fit, Colour ground) {
    if (t.text.empty() || t.alpha <= 0) return;
    const int size = pixels((t.font ? t.font->size : 32) * t.scale * fit.scale);
    const int outline = art::reads_on(t.colour, ground) ? 0 : art::outline_width(size);
    out.push_back(Text{t.text, size, t.font ? t.font->bold : false, t.colour,
                       art::outline_for(t.colour), outline, fit.out_x(t.x), fit.out_y(t.y),
                       t.centred ? 0.5 : 0, 0,
                       t.alpha});
}


// Every command of a draw list, on the ground given (faces' images stand on it, texts are
// outlined where they would not read on it).
void lower_list(Operations& out, const engine::DrawList& list, const engine::Room& room,
                Colour ground, const Fit& fit, FaceImages& images) {
    for (const engine::DrawCommand& c : list) {
        if (const auto* f = std::get_if<engine::FaceDraw>(&c)) {
            lower_face(out, *f, room, ground, fit, images);
        } else if (const auto* t = std::get_if<engine::TextDraw>(&c)) {
            lower_text(out, *t, fit, ground);
        } else if (const auto* r = std::get_if<engine::RectDraw>(&c)) {
            if (r->alpha > 0)
                out.push_back(rectangle(r->colour, r->alpha, fit.out_x(r->x), fit.out_y(r->y),
                                        r->w * fit.scale, r->h * fit.scale));
        }
    }
}

}  // namespace

Fit Fit::of(double inner_w, double inner_h, double outer_w, double outer_h) {
    Fit f;
    if (inner_w <= 0 || inner_h <= 0) return f;
    f.scale = std::min(outer_w / inner_w, outer_h / inner_h);
    f.x = (outer_w - inner_w * f.scale) / 2;
    f.y = (outer_h - inner_h * f.scale) / 2;
    return f;
}

namespace {
std::atomic<std::uint32_t> next_image_number{1};
}  // namespace

std::uint32_t FaceImages::next_number() {
    return next_image_number.load();
}

std::uint32_t FaceImages::number_of(const FaceImage& image) {
    const Key key{image.face,        image.frame,    image.width,   image.height,
                  image.label_scale, image.ground.r, image.ground.g, image.ground.b};
    if (auto it = by_key_.find(key); it != by_key_.end()) return it->second;
    const std::uint32_t number = next_image_number++;
    by_key_.emplace(key, number);
    by_number_.emplace(number, image);
    return number;
}

const FaceImage* FaceImages::find(std::uint32_t number) const {
    const auto it = by_number_.find(number);
    return it == by_number_.end() ? nullptr : &it->second;
}

Operations lower_frame(const engine::DrawList& list, const engine::Room& room, int surface_w,
                       int surface_h, FaceImages& images, std::optional<engine::Colour> ground) {
    const engine::Colour on = ground.value_or(room.background);
    Operations out;
    out.reserve(list.size() + 4);
    const Fit fit = Fit::of(room.width, room.height, surface_w, surface_h);
    const double w = room.width * fit.scale, h = room.height * fit.scale;
    // One pass over the surface: the room's colour everywhere, the letterbox included, so a
    // screen of another shape shows the room widened in its own colour, not dark bars.
    out.push_back(Clear{on});
    // Nothing is drawn outside the room (the warm-up draws far to its left on purpose).
    out.push_back(Clip{static_cast<int>(std::lround(fit.x)), static_cast<int>(std::lround(fit.y)),
                       static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))});
    lower_list(out, list, room, on, fit, images);
    out.push_back(Unclip{});
    return out;
}

void number_ahead(const engine::DrawList& list, const engine::Room& room, int surface_w,
                  int surface_h, FaceImages& images, std::optional<engine::Colour> ground) {
    const Fit fit = Fit::of(room.width, room.height, surface_w, surface_h);
    Operations unused;
    for (const engine::DrawCommand& c : list)
        if (const auto* f = std::get_if<engine::FaceDraw>(&c))
            for (const engine::Face* other : art::faces_in_its_place(f->face))
                if (other) {
                    engine::FaceDraw instead = *f;
                    instead.face = other;
                    instead.frame = 0;
                    lower_face(unused, instead, room, ground.value_or(room.background), fit,
                               images);
                }
}

void lower_above(Operations& picture, const engine::DrawList& list, const engine::Room& room,
                 Colour ground, int surface_w, int surface_h, FaceImages& images) {
    // Inside the room's clip: before the picture's last operation, its unclip.
    Operations layer;
    lower_list(layer, list, room, ground, Fit::of(room.width, room.height, surface_w, surface_h),
               images);
    const auto at = picture.empty() ? picture.end() : picture.end() - 1;
    picture.insert(at, std::make_move_iterator(layer.begin()), std::make_move_iterator(layer.end()));
}

Operations lower_face_image(const FaceImage& image) {
    Operations out{Clear{image.ground}};
    const double w = image.width, h = image.height;
    const art::Look* look = art::look_of(*image.face);
    if (!look) {
        out.push_back(rounded_box(art::unknown_face, w, h));
        return out;
    }
    // A shape that would not stand out from its ground is edged (see art::edge_for).
    const std::optional<Colour> edge = art::edge_for(look->fill, image.ground);
    const double edge_width = std::max(2.0, 0.035 * std::min(w, h));
    switch (look->shape) {
        case art::Shape::disc: {
            const double r = std::min(w, h) / 2 * look->disc_size;
            out.push_back(disc(edge.value_or(look->fill), w / 2, h / 2, r));
            out.push_back(feather(std::get<Fill>(out.back()), image.ground, 1));
            if (edge) out.push_back(disc(look->fill, w / 2, h / 2, r - edge_width));
            break;
        }
        case art::Shape::rounded_box:
            out.push_back(rounded_box(edge.value_or(look->fill), w, h));
            out.push_back(feather(std::get<Fill>(out.back()), image.ground, 1));
            if (edge) {
                Fill inner = rounded_box(look->fill, w - 2 * edge_width, h - 2 * edge_width);
                for (Point& p : inner.points) {
                    p.x += static_cast<float>(edge_width);
                    p.y += static_cast<float>(edge_width);
                }
                out.push_back(std::move(inner));
            }
            break;
        case art::Shape::bar:
        case art::Shape::fill:
        case art::Shape::spinner:
        case art::Shape::veil:
        case art::Shape::progress:
        case art::Shape::label:
        case art::Shape::spot:
        case art::Shape::none:
            break;
    }
    symbol(out, look->symbol, look->symbol_ink, w, h);
    if (!look->label.empty())
        out.push_back(label_text(*look, image.label_scale, look->label_at_left ? 0 : w / 2, h / 2));
    return out;
}

Fill circle(Colour colour, double alpha, double cx, double cy, double radius) {
    Fill f = disc(colour, cx, cy, radius);
    f.alpha = alpha;
    return f;
}

Operations text_samples(double scale) {
    Operations out;
    for (const art::Look& look : art::all_looks())
        if (!look.label.empty()) out.push_back(label_text(look, scale, 0, 0));
    // In short pieces: one long line at a large size would be a large image to draw.
    constexpr std::size_t piece = 16;
    const Fit fit{scale, 0, 0};
    for (const engine::Font* font : art::all_fonts()) {
        const std::string_view characters = art::characters_of(*font);
        for (std::size_t at = 0; at < characters.size(); at += piece)
            lower_text(out,
                       engine::TextDraw{std::string(characters.substr(at, piece)), 0, 0, font,
                                        {255, 255, 255}, 1, false},
                       fit, {255, 255, 255});
    }
    return out;
}

}  // namespace host
