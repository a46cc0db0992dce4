// What changed between two pictures, and the flat form of a picture drawn only there.
#include "platform/host/damage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "platform/host/flat.h"

namespace {

using host::PixelRect;

host::Fill square(float x, float y, float side, engine::Colour c = {1, 2, 3}) {
    return host::Fill{c, 1, false, {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}}};
}
// Fixed text bounds, so that the cases do not depend on an estimate.
const host::TextBounds ten_by_ten = [](const host::Text& t) {
    return std::optional<PixelRect>(PixelRect{int(t.x), int(t.y), 10, 10});
};

TEST(Damage, IsWhatChangedBeforeAndAfterOrNothingWhenItCannotSay) {
    const host::Text score{"5", 20, true, {}, {}, 0, 200, 100, 0, 0, 1};
    host::Text next = score;
    next.text = "6";
    const host::Operations picture{host::Clear{{9, 9, 9}}, square(0, 0, 50), score};
    struct Case {
        const char* what;
        host::Operations after;
        std::optional<PixelRect> damage;  // around all its parts
    };
    const Case cases[] = {
        {"the same picture", picture, PixelRect{}},
        {"a square moved", {host::Clear{{9, 9, 9}}, square(100, 0, 50), score},
         PixelRect{-1, -1, 152, 52}},  // where it was and where it is, a pixel of margin around
        {"a text changed", {host::Clear{{9, 9, 9}}, square(0, 0, 50), next},
         PixelRect{200, 100, 10, 10}},
        {"another clear", {host::Clear{{1, 1, 1}}, square(0, 0, 50), score}, std::nullopt},
        {"one more at the end", {host::Clear{{9, 9, 9}}, square(0, 0, 50), score, square(5, 5, 5)},
         PixelRect{4, 4, 7, 7}},
        {"one more in the middle", {host::Clear{{9, 9, 9}}, square(0, 0, 50), square(300, 300, 8), score},
         PixelRect{299, 299, 10, 10}},
        {"one fewer", {host::Clear{{9, 9, 9}}, score}, PixelRect{-1, -1, 52, 52}},
        // Between what comes and goes, what both keep in order is drawn alike.
        {"one more in the middle, the score changed",
         {host::Clear{{9, 9, 9}}, square(300, 300, 8), square(0, 0, 50), next},
         PixelRect{200, 100, 109, 209}},
        {"one fewer, the score changed", {host::Clear{{9, 9, 9}}, next}, PixelRect{-1, -1, 211, 111}},
        {"one more, and a clip", {host::Clear{{9, 9, 9}}, host::Clip{0, 0, 5, 5}, square(0, 0, 50), score},
         std::nullopt},
        {"one more, and another clear", {host::Clear{{1, 1, 1}}, square(0, 0, 50), score, score},
         std::nullopt},
    };
    for (const Case& c : cases) {
        const auto damage = host::damage_between(picture, c.after, ten_by_ten);
        ASSERT_EQ(damage.has_value(), c.damage.has_value()) << c.what;
        if (damage) {
            EXPECT_EQ(damage->bounds(), *c.damage) << c.what;
        }
    }
}

// A press that brings one button's pressed form among four buttons and a target: only that
// button and the target are drawn again, not the buttons between them, whichever way round.
TEST(Damage, OperationsThatComeOrGoAmongOthersDamageOnlyThemselves) {
    const host::Operations before{host::Clear{{9, 9, 9}}, square(0, 0, 40, {1, 1, 1}),
                                  square(0, 100, 40), square(100, 100, 40), square(0, 200, 40),
                                  square(100, 200, 40)};
    host::Operations after = before;
    after[1] = square(0, 0, 40, {2, 2, 2});                          // the target's new colour
    after.insert(after.begin() + 5, square(110, 210, 20, {7, 7, 7}));  // a pressed form
    for (const auto& [from, to] : {std::pair{before, after}, std::pair{after, before}}) {
        const auto damage = host::damage_between(from, to, ten_by_ten);
        ASSERT_TRUE(damage.has_value());
        ASSERT_EQ(damage->count, 2);
        const std::array<PixelRect, 2> parts{damage->parts[0], damage->parts[1]};
        EXPECT_TRUE(std::ranges::is_permutation(
            parts, std::array{PixelRect{-1, -1, 42, 42}, PixelRect{109, 209, 22, 22}}));
    }
    // So many changes that finding them would cost more than drawing: all between is drawn.
    host::Operations many{host::Clear{{9, 9, 9}}};
    for (int i = 0; i < 200; ++i) many.push_back(square(float(i % 20 * 10), float(i / 20 * 10), 5, {1, 1, 1}));
    host::Operations others{host::Clear{{9, 9, 9}}};
    for (int i = 0; i < 150; ++i) others.push_back(square(float(i % 20 * 10), float(i / 20 * 10), 5, {2, 2, 2}));
    const auto all = host::damage_between(many, others, ten_by_ten);
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->bounds(), (PixelRect{-1, -1, 197, 97}));
}

// Changes far apart are parts of their own; near ones, and parts that grow into each other,
// one part; never more than the most parts.
TEST(Damage, ChangesFarApartArePartsOfTheirOwn) {
    host::Damage d;
    d.add(PixelRect{0, 0, 100, 100});
    d.add(PixelRect{0, 1000, 100, 100});  // far below: a part of its own
    ASSERT_EQ(d.count, 2);
    d.add(PixelRect{110, 0, 50, 50});  // 10 pixels beside the first: joins it
    ASSERT_EQ(d.count, 2);
    EXPECT_EQ(d.parts[0], (PixelRect{0, 0, 160, 100}));
    d.add(PixelRect{0, 90, 100, 920});  // reaches both: all one
    ASSERT_EQ(d.count, 1);
    EXPECT_EQ(d.parts[0], (PixelRect{0, 0, 160, 1100}));
    host::Damage many;
    for (int i = 0; i < 10; ++i) many.add(PixelRect{0, 500 * i, 10, 10});
    EXPECT_EQ(many.count, host::Damage::most);
    EXPECT_EQ(many.bounds(), (PixelRect{0, 0, 10, 4510}));
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(many.meets(PixelRect{0, 500 * i, 10, 10})) << i;
}

// Drawn only in the damage: the damage first (after the new images), then the operations that
// reach into it, clears and clips always (they cost nothing outside it).
TEST(Damage, AFlatPictureDrawnInPartHoldsOnlyWhatReachesTheDamage) {
    const host::Operations ops{host::Clear{{1, 2, 3}}, square(0, 0, 10), host::Clip{0, 0, 5, 5},
                               square(500, 500, 10), host::Unclip{}};
    host::Damage damage;
    damage.add(PixelRect{490, 490, 30, 30});
    host::FlatOperations flat;
    host::flatten(ops, flat, {}, &damage, ten_by_ten);
    host::FlatOperations far_square;
    host::flatten({square(500, 500, 10)}, far_square);
    std::vector<double> expected{8, 1, 490, 490, 30, 30, 1, 1, 2, 3, 2, 0, 0, 5, 5};
    expected.insert(expected.end(), far_square.numbers.begin(), far_square.numbers.end());
    expected.push_back(3);
    EXPECT_EQ(flat.numbers, expected);
}

}  // namespace
