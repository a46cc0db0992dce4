#include "platform/host/flat.h"

namespace host {

namespace {

struct Writer {
    FlatOperations& out;
    void code(FlatCode c) { out.numbers.push_back(static_cast<double>(c)); }
    void put(double v) { out.numbers.push_back(v); }
    void colour(Colour c) {
        put(c.r);
        put(c.g);
        put(c.b);
    }

    void operator()(const Clear& c) {
        code(FlatCode::clear);
        colour(c.colour);
    }
    void operator()(const Clip& c) {
        code(FlatCode::clip);
        put(c.x), put(c.y), put(c.w), put(c.h);
    }
    void operator()(const Unclip&) { code(FlatCode::unclip); }
    void operator()(const Fill& f) {
        code(FlatCode::fill);
        colour(f.colour);
        put(f.alpha), put(f.strip ? 1 : 0), put(double(f.points.size()));
        for (const Point& p : f.points) put(p.x), put(p.y);
    }
    void operator()(const Blit& b) {
        code(FlatCode::blit);
        put(b.image), put(b.x), put(b.y), put(b.w), put(b.h), put(b.alpha);
    }
    void operator()(const Text& t) {
        code(FlatCode::text);
        put(double(out.text.size())), put(double(t.text.size()));
        out.text += t.text;
        put(t.size), put(t.bold ? 1 : 0);
        colour(t.colour);
        colour(t.outline);
        put(t.outline_width), put(t.x), put(t.y), put(t.align_x), put(t.align_y), put(t.alpha);
    }
};

}  // namespace

void flatten(const Operations& operations, FlatOperations& out) {
    out.numbers.clear();
    out.text.clear();
    Writer writer{out};
    for (const Operation& op : operations) std::visit(writer, op);
}

}  // namespace host
