// Prints the flat form's layout (platform/host/flat.h) as the JavaScript module the painter
// imports (paint.js, bundled by the web build), so its operation codes and field places are
// this compiler's numbers, never a second copy. With `sample`, prints pictures made by the
// host's own flatten() beside the operations they came from, for the painter's test
// (tests/web/painter.test.mjs) to draw and compare. Built for node by the web build.
#include <array>
#include <cctype>
#include <iostream>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/host/damage.h"
#include "platform/host/flat.h"

namespace {

using host::FlatCode;

// One list of names: a code's fields (the first after the code, at 1) or a list item's
// (from 0). The JavaScript name is PREFIX_FIELD; PREFIX_END is where the fields end.
template <class Field, std::size_t n>
struct Layout {
    // The strings here and in the fields decide the JavaScript names, and the compile-time checks
    // compare only numbers, so a string must be kept in step with its enumerator by hand.
    std::string_view prefix;
    int first;
    std::array<std::pair<std::string_view, Field>, n> fields;
};

// Every field before `end` named, each once: a field added to flat.h and not here stops the
// build, rather than leaving the painter without it.
template <class Field, std::size_t n>
constexpr bool names_every_field_once(const Layout<Field, n>& layout) {
    const int end = static_cast<int>(Field::end);
    // The count alone would let a field named twice hide one left out, so the loop below also
    // looks at each place. For CLEAR, three names from place 1 require an end of 4.
    if (end - layout.first != static_cast<int>(n)) return false;
    for (int at = layout.first; at < end; ++at) {
        int named = 0;
        // Counts the names standing at this place: 0 means a field is missing, 2 that one is
        // repeated, and either makes the check false.
        for (const auto& field : layout.fields) named += static_cast<int>(field.second) == at;
        if (named != 1) return false;
    }
    return true;
}

// clang-format off
constexpr std::array<std::pair<std::string_view, FlatCode>, 8> codes{{
    {"CLEAR", FlatCode::clear}, {"CLIP", FlatCode::clip}, {"UNCLIP", FlatCode::unclip},
    {"FILL", FlatCode::fill}, {"BLIT", FlatCode::blit}, {"TEXT", FlatCode::text},
    {"IMAGE", FlatCode::image}, {"DAMAGE", FlatCode::damage}}};

using host::ClearField, host::ClipField, host::UnclipField, host::FillField, host::BlitField,
    host::TextField, host::ImageField, host::DamageField, host::PointField, host::PartField;
// The array's size is part of the type, so a new field needs both its entry and a larger number
// here.
constexpr Layout<ClearField, 3> clear{"CLEAR", 1, {{
    {"r", ClearField::r}, {"g", ClearField::g}, {"b", ClearField::b}}}};
constexpr Layout<ClipField, 4> clip{"CLIP", 1, {{
    {"x", ClipField::x}, {"y", ClipField::y}, {"w", ClipField::w}, {"h", ClipField::h}}}};
// With no fields the check requires end to equal first, so UNCLIP_END is 1, the place just after
// the code.
constexpr Layout<UnclipField, 0> unclip{"UNCLIP", 1, {}};
// Six fields from place 1 put FILL_END at 7.
constexpr Layout<FillField, 6> fill{"FILL", 1, {{
    {"r", FillField::r}, {"g", FillField::g}, {"b", FillField::b}, {"alpha", FillField::alpha},
    {"strip", FillField::strip}, {"count", FillField::count}}}};
constexpr Layout<BlitField, 7> blit{"BLIT", 1, {{
    {"image", BlitField::image}, {"x", BlitField::x}, {"y", BlitField::y}, {"w", BlitField::w},
    {"h", BlitField::h}, {"alpha", BlitField::alpha}, {"opaque", BlitField::opaque}}}};
// The sixteen fields take places 1 to 16, so TEXT_END is 17. The order of the entries sets only
// the order of the printed lines; the values come from the enumerators.
constexpr Layout<TextField, 16> text{"TEXT", 1, {{
    {"offset", TextField::offset}, {"length", TextField::length}, {"size", TextField::size},
    {"bold", TextField::bold}, {"r", TextField::r}, {"g", TextField::g}, {"b", TextField::b},
    {"outline_r", TextField::outline_r}, {"outline_g", TextField::outline_g},
    {"outline_b", TextField::outline_b}, {"outline_width", TextField::outline_width},
    {"x", TextField::x}, {"y", TextField::y}, {"align_x", TextField::align_x},
    {"align_y", TextField::align_y}, {"alpha", TextField::alpha}}}};
constexpr Layout<ImageField, 4> image{"IMAGE", 1, {{
    {"number", ImageField::number}, {"width", ImageField::width},
    {"height", ImageField::height}, {"count", ImageField::count}}}};
constexpr Layout<DamageField, 1> damage{"DAMAGE", 1, {{{"count", DamageField::count}}}};
// An item has no code of its own, so its places start at 0 and its end is also its number of
// fields: 2 for a point, 4 for a part.
constexpr Layout<PointField, 2> point{"POINT", 0, {{{"x", PointField::x}, {"y", PointField::y}}}};
constexpr Layout<PartField, 4> part{"PART", 0, {{
    {"x", PartField::x}, {"y", PartField::y}, {"w", PartField::w}, {"h", PartField::h}}}};
// clang-format on
static_assert(names_every_field_once(clear) && names_every_field_once(clip) &&
              names_every_field_once(unclip) && names_every_field_once(fill) &&
              names_every_field_once(blit) && names_every_field_once(text) &&
              names_every_field_once(image) && names_every_field_once(damage) &&
              names_every_field_once(point) && names_every_field_once(part));

// The codes in their order from 1, none left out up to the last.
constexpr bool codes_in_order() {
    // The entry at index 0 must have code 1 and the one at index 7 code 8. The loop sees only what
    // is listed, so a code added after DAMAGE needs an entry here and a larger array.
    for (std::size_t i = 0; i < codes.size(); ++i)
        if (static_cast<int>(codes[i].second) != static_cast<int>(i) + 1) return false;
    return true;
}
static_assert(codes_in_order());

// The cast to unsigned char is needed because toupper is undefined for a negative char other than
// EOF. Underscores stay as they are, so outline_r becomes OUTLINE_R.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

template <class Field, std::size_t n>
void print(const Layout<Field, n>& layout) {
    std::cout << "\n";
    // The prefix keeps equal field names apart in the one module, such as CLIP_X and BLIT_X. An
    // empty layout skips this loop and prints its END alone.
    for (const auto& [name, field] : layout.fields)
        std::cout << "export const " << layout.prefix << "_" << upper(name) << " = "
                  << static_cast<int>(field) << ";\n";
    std::cout << "export const " << layout.prefix << "_END = " << static_cast<int>(Field::end)
              << ";\n";
}

void print_module() {
    std::cout << "// The flat form of the drawing operations, printed by the web build from "
                 "platform/host/flat.h\n"
                 "// (platform/web/print_flat_layout.cpp): each operation's code, then each "
                 "field's place counted\n"
                 "// from its code; _END is where its own fields end and its list begins.\n";
    // The codes are printed without a prefix, from CLEAR = 1 to DAMAGE = 8.
    for (const auto& [name, code] : codes)
        std::cout << "export const " << name << " = " << static_cast<int>(code) << ";\n";
    // Each layout has a type of its own, so they cannot share one array to loop over. A new layout
    // needs a call here, and its own term in the static_assert above.
    print(clear);
    print(clip);
    print(unclip);
    print(fill);
    print(blit);
    print(text);
    print(image);
    print(damage);
    print(point);
    print(part);
}

// --- pictures for the painter's test: the operations by their own members, and their flat
// form as the page receives it ---

nlohmann::json colour(const engine::Colour& c) { return {c.r, c.g, c.b}; }

// Describes an operation from its own members, without going through the flat form, so the
// painter's test has something independent to compare the numbers with.
nlohmann::json described(const host::Operation& op) {
    // The lambda is compiled once for each kind of operation, and if constexpr drops the branches
    // of the other kinds, which name members this kind may lack.
    return std::visit(
        [](const auto& o) -> nlohmann::json {
            using T = std::decay_t<decltype(o)>;
            if constexpr (std::is_same_v<T, host::Clear>) {
                return {{"kind", "clear"}, {"colour", colour(o.colour)}};
            } else if constexpr (std::is_same_v<T, host::Clip>) {
                return {{"kind", "clip"}, {"x", o.x}, {"y", o.y}, {"w", o.w}, {"h", o.h}};
            } else if constexpr (std::is_same_v<T, host::Unclip>) {
                return {{"kind", "unclip"}};
            } else if constexpr (std::is_same_v<T, host::Fill>) {
                nlohmann::json points = nlohmann::json::array();
                // Each point becomes an array of two numbers, in the order of the fill's list,
                // which the shape depends on.
                for (const host::Point& p : o.points) points.push_back({p.x, p.y});
                return {{"kind", "fill"},   {"colour", colour(o.colour)}, {"alpha", o.alpha},
                        {"strip", o.strip}, {"points", points}};
            } else if constexpr (std::is_same_v<T, host::Blit>) {
                return {{"kind", "blit"}, {"image", o.image}, {"x", o.x},         {"y", o.y},
                        {"w", o.w},       {"h", o.h},         {"alpha", o.alpha}, {"opaque", o.opaque}};
            } else {
                // Text is what remains after the other kinds. A new kind without a branch of its
                // own would land here and fail to compile unless it had all these members.
                return {{"kind", "text"},         {"text", o.text},
                        {"size", o.size},         {"bold", o.bold},
                        {"colour", colour(o.colour)}, {"outline", colour(o.outline)},
                        {"outline_width", o.outline_width}, {"x", o.x},
                        {"y", o.y},               {"align_x", o.align_x},
                        {"align_y", o.align_y},   {"alpha", o.alpha}};
            }
        },
        op);
}

// Runs flatten() once and puts its numbers and text beside the described input in one object. A
// null dirty means no damage is given, and parts is then an empty array.
nlohmann::json sample(const char* name, const host::Operations& operations,
                      const std::vector<host::NewFaceImage>& images, const host::Damage* dirty) {
    host::FlatOperations flat;
    host::flatten(operations, flat, images, dirty);
    nlohmann::json j{{"name", name}, {"numbers", flat.numbers}, {"text", flat.text}};
    for (const host::Operation& op : operations) j["operations"].push_back(described(op));
    // Set to an array at once, so that a sample without images gives an empty list and not null.
    j["images"] = nlohmann::json::array();
    for (const host::NewFaceImage& i : images) {
        nlohmann::json ops = nlohmann::json::array();
        for (const host::Operation& op : i.operations) ops.push_back(described(op));
        j["images"].push_back(
            {{"number", i.number}, {"width", i.width}, {"height", i.height}, {"operations", ops}});
    }
    j["parts"] = nlohmann::json::array();
    // The test of dirty stands before the read of its count, so a null pointer ends the loop
    // before its first round.
    for (int i = 0; dirty && i < dirty->count; ++i) {
        const host::PixelRect& r = dirty->parts[std::size_t(i)];
        j["parts"].push_back({r.x, r.y, r.w, r.h});
    }
    return j;
}

// The first text holds a letter outside ASCII: "Hé 5" is four characters but five bytes in UTF-8,
// so a mix of the two units would shift the text after it.
void print_samples() {
    // Every kind of operation once at least, each field a value of its own.
    const host::Operations whole{
        host::Clear{{10, 20, 30}},
        host::Clip{1, 2, 300, 400},
        host::Fill{{40, 50, 60}, 0.5, false, {{10, 11}, {100, 12}, {101, 60}, {9, 61}}},
        host::Fill{{70, 80, 90}, 0.25, true, {{0, 1}, {20, 2}, {3, 30}, {24, 33}, {5, 50}}},
        host::Blit{9, 5.5, 6.5, 60, 80, 0.75, true},
        host::Text{"Hé 5", 20, true, {11, 12, 13}, {14, 15, 16}, 2, 100, 200, 0.5, 0.5, 0.8},
        host::Text{"7", 10, false, {200, 201, 202}, {}, 0, 1, 2, 0, 0, 1},
        host::Unclip{},
    };
    // Number 9 is the one the blit above names. The image is 30 by 40 and is drawn at 60 by 80, so
    // the sample also covers scaling.
    const std::vector<host::NewFaceImage> images{
        {9, 30, 40, {host::Clear{{1, 2, 3}}, host::Text{"A", 8, false, {4, 5, 6}, {}, 0, 3, 4, 0, 0, 1}}}};
    // Two parts drawn again, each shape in one of them.
    host::Damage dirty;
    dirty.add({0, 0, 50, 50});
    dirty.add({200, 200, 40, 40});
    // The first triangle lies within the first part and the second, from 210 to 230, within the
    // second, which spans 200 to 240. The third, from 400 to 430, lies outside both.
    const host::Operations in_parts{
        host::Fill{{1, 1, 1}, 1, false, {{10, 10}, {30, 10}, {30, 30}}},
        host::Fill{{2, 2, 2}, 1, false, {{210, 210}, {230, 210}, {230, 230}}},
        host::Fill{{3, 3, 3}, 1, false, {{400, 400}, {430, 400}, {430, 430}}},
    };
    // Both samples go out as one JSON array on one line. Only the second has damage, and it has no
    // images.
    std::cout << nlohmann::json{sample("whole", whole, images, nullptr),
                                sample("in parts", in_parts, {}, &dirty)}
              << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    // The count is tested first because argv[1] is null when no argument is given. Any other
    // argument prints the module, as none does.
    if (argc > 1 && std::string_view(argv[1]) == "sample")
        print_samples();
    else
        print_module();
    return 0;
}
