#include "platform/host/flat.h"

namespace host {

namespace {

struct Writer {
    FlatOperations& out;
    void code(FlatCode c) { out.numbers.push_back(static_cast<double>(c)); }
    template <class... Values>
    void put(Values... values) {
        (out.numbers.push_back(static_cast<double>(values)), ...);
    }
    void colour(Colour c) { put(c.r, c.g, c.b); }

    void operator()(const Clear& c) {
        code(FlatCode::clear);
        colour(c.colour);
    }
    void operator()(const Clip& c) {
        code(FlatCode::clip);
        put(c.x, c.y, c.w, c.h);
    }
    void operator()(const Unclip&) { code(FlatCode::unclip); }
    void operator()(const Fill& f) {
        code(FlatCode::fill);
        colour(f.colour);
        put(f.alpha, f.strip ? 1 : 0, f.points.size());
        for (const Point& p : f.points) put(p.x, p.y);
    }
    void operator()(const Blit& b) {
        code(FlatCode::blit);
        put(b.image, b.x, b.y, b.w, b.h, b.alpha, b.opaque ? 1 : 0);
    }
    void operator()(const Text& t) {
        code(FlatCode::text);
        put(out.text.size(), t.text.size());
        out.text += t.text;
        put(t.size, t.bold ? 1 : 0);
        colour(t.colour);
        colour(t.outline);
        put(t.outline_width, t.x, t.y, t.align_x, t.align_y, t.alpha);
    }
};

}  // namespace

void flatten(const Operations& operations, FlatOperations& out,
             const std::vector<NewFaceImage>& images, const Damage* damage,
             const TextBounds& text_bounds) {
    out.numbers.clear();
    out.text.clear();
    Writer writer{out};
    for (const NewFaceImage& image : images) {
        writer.code(FlatCode::image);
        writer.put(image.number, image.width, image.height, 0);
        const std::size_t count_at = out.numbers.size() - 1;
        for (const Operation& op : image.operations) std::visit(writer, op);
        out.numbers[count_at] = static_cast<double>(out.numbers.size() - count_at - 1);
    }
    if (!damage) {
        for (const Operation& op : operations) std::visit(writer, op);
        return;
    }
    writer.code(FlatCode::damage);
    writer.put(damage->count);
    for (int i = 0; i < damage->count; ++i) {
        const PixelRect& r = damage->parts[std::size_t(i)];
        writer.put(r.x, r.y, r.w, r.h);
    }
    for (const Operation& op : operations) {
        const std::optional<PixelRect> bounds = bounds_of(op, text_bounds);
        if (!bounds || damage->meets(*bounds)) std::visit(writer, op);
    }
}

}  // namespace host
