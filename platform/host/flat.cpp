/*
 * Turns a picture's operations into one run of numbers plus one string, appending each operation
 * in drawing order. Visiting an operation picks the Writer overload for its type, which reserves
 * the operation's slots at the end of the array and then fills them by field. Lists follow the
 * fields that announce them, so a reader has to walk the array from the front, using each code and
 * count to find where the next operation starts. All writes go through the one output that flatten
 * empties first.
 */
#include "platform/host/flat.h"

namespace host {

namespace {

// The numbers of one operation (or one item of its list), each set at its field's place.
template <class Field>
struct Fields {
    // Held with an index, not as a pointer to the first number: the array may move when later
    // items are appended, and a field set after that must still land in its place.
    std::vector<double>& numbers;
    std::size_t first;  // the operation's code, or the item's first number
    template <class Value>
    void set(Field field, Value value) const {
        numbers[first + static_cast<std::size_t>(field)] = static_cast<double>(value);
    }
};

struct Writer {
    FlatOperations& out;

    // Room for the numbers of one item of `Field`'s layout, up to its end.
    template <class Field>
    Fields<Field> room() {
        const std::size_t first = out.numbers.size();
        // An operation's fields start at 1, leaving place 0 for its code, while a list item's
        // start at 0 and carry no code. `end` is thus the full size of either.
        out.numbers.resize(first + static_cast<std::size_t>(Field::end));
        return {out.numbers, first};
    }
    template <class Field>
    Fields<Field> open(FlatCode code) {
        const Fields<Field> fields = room<Field>();
        out.numbers[fields.first] = static_cast<double>(code);
        return fields;
    }

    void operator()(const Clear& c) {
        const auto f = open<ClearField>(FlatCode::clear);
        f.set(ClearField::r, c.colour.r);
        f.set(ClearField::g, c.colour.g);
        f.set(ClearField::b, c.colour.b);
    }
    void operator()(const Clip& c) {
        const auto f = open<ClipField>(FlatCode::clip);
        f.set(ClipField::x, c.x);
        f.set(ClipField::y, c.y);
        f.set(ClipField::w, c.w);
        f.set(ClipField::h, c.h);
    }
    void operator()(const Unclip&) { open<UnclipField>(FlatCode::unclip); }
    void operator()(const Fill& fill) {
        const auto f = open<FillField>(FlatCode::fill);
        f.set(FillField::r, fill.colour.r);
        f.set(FillField::g, fill.colour.g);
        f.set(FillField::b, fill.colour.b);
        f.set(FillField::alpha, fill.alpha);
        f.set(FillField::strip, fill.strip ? 1 : 0);
        // A fill of three points takes 7 + 3 * 2 = 13 numbers.
        f.set(FillField::count, fill.points.size());
        for (const Point& p : fill.points) {
            const auto point = room<PointField>();
            point.set(PointField::x, p.x);
            point.set(PointField::y, p.y);
        }
    }
    void operator()(const Blit& b) {
        const auto f = open<BlitField>(FlatCode::blit);
        f.set(BlitField::image, b.image);
        f.set(BlitField::x, b.x);
        f.set(BlitField::y, b.y);
        f.set(BlitField::w, b.w);
        f.set(BlitField::h, b.h);
        f.set(BlitField::alpha, b.alpha);
        f.set(BlitField::opaque, b.opaque ? 1 : 0);
    }
    void operator()(const Text& t) {
        const auto f = open<TextField>(FlatCode::text);
        // Taken before the text is appended: with 5 bytes already held, a text of 2 bytes gets
        // offset 5 and length 2.
        f.set(TextField::offset, out.text.size());
        f.set(TextField::length, t.text.size());
        out.text += t.text;
        f.set(TextField::size, t.size);
        f.set(TextField::bold, t.bold ? 1 : 0);
        f.set(TextField::r, t.colour.r);
        f.set(TextField::g, t.colour.g);
        f.set(TextField::b, t.colour.b);
        f.set(TextField::outline_r, t.outline.r);
        f.set(TextField::outline_g, t.outline.g);
        f.set(TextField::outline_b, t.outline.b);
        f.set(TextField::outline_width, t.outline_width);
        f.set(TextField::x, t.x);
        f.set(TextField::y, t.y);
        f.set(TextField::align_x, t.align_x);
        f.set(TextField::align_y, t.align_y);
        f.set(TextField::alpha, t.alpha);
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
        const auto f = writer.open<ImageField>(FlatCode::image);
        f.set(ImageField::number, image.number);
        f.set(ImageField::width, image.width);
        f.set(ImageField::height, image.height);
        const std::size_t operations_at = out.numbers.size();
        for (const Operation& op : image.operations) std::visit(writer, op);
        // Counts numbers, not operations, and is known only once they are written: a clear and an
        // unclip give 4 + 1 = 5.
        f.set(ImageField::count, out.numbers.size() - operations_at);
    }
    // No damage means the whole picture; a damage with no parts still writes its header, with a
    // count of 0.
    if (!damage) {
        for (const Operation& op : operations) std::visit(writer, op);
        return;
    }
    const auto f = writer.open<DamageField>(FlatCode::damage);
    f.set(DamageField::count, damage->count);
    for (int i = 0; i < damage->count; ++i) {
        const PixelRect& r = damage->parts[std::size_t(i)];
        const auto part = writer.room<PartField>();
        part.set(PartField::x, r.x);
        part.set(PartField::y, r.y);
        part.set(PartField::w, r.w);
        part.set(PartField::h, r.h);
    }
    for (const Operation& op : operations) {
        const std::optional<PixelRect> bounds = bounds_of(op, text_bounds);
        // Operations without bounds are kept, since a clip or unclip left out would change how the
        // ones after it draw.
        if (!bounds || damage->meets(*bounds)) std::visit(writer, op);
    }
}

}  // namespace host
