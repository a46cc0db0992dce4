/*
 * Checks the number rules of the engine: tolerant comparison, the truth test, and conversion to
 * and from text. The comparison tests build values by repeated steps, because that is where
 * rounding error gathers. The text tests are mostly tables of inputs and expected results, and
 * parsing reports failure as an empty optional, so a parsed 0 stays distinct from bad text.
 */
#include "engine/number.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(NumberRules, SumsOfSmallStepsMeetTheirTargets) {
    double five_down = 1;
    for (int i = 0; i < 5; ++i) five_down -= 0.05;
    double ten_down = 1;
    for (int i = 0; i < 10; ++i) ten_down -= 0.05;
    double twenty_down = 1;
    for (int i = 0; i < 20; ++i) twenty_down -= 0.05;

    EXPECT_NE(five_down, 0.75);  // the plain comparison would miss it
    EXPECT_TRUE(equal(five_down, 0.75));
    EXPECT_TRUE(equal(1 - 5 * 0.05, 0.75));
    EXPECT_TRUE(equal(ten_down, 0.5));
    // Near zero a tolerance scaled only by the operands would shrink to nothing, so a small
    // absolute slack has to apply here.
    EXPECT_TRUE(equal(twenty_down, 0));
    EXPECT_FALSE(equal(ten_down, 0.45));
    // The upper bound on the slack: a gap of 0.00001 at this size must still count as a
    // difference.
    EXPECT_FALSE(equal(2, 2.00001));
}

TEST(NumberRules, OrderingCountsEqualValuesAsReached) {
    double scale = 0;
    for (int i = 0; i < 20; ++i) scale += 0.1;
    // The sum may land a hair to either side of 2, so both orderings must accept it.
    EXPECT_TRUE(at_least(scale, 2));
    EXPECT_TRUE(at_most(scale, 2));
    EXPECT_FALSE(at_least(1.99, 2));
    EXPECT_TRUE(at_least(2.5, 2));
    EXPECT_FALSE(at_most(2.5, 2));
}

TEST(NumberRules, ConditionHoldsAboveOneHalf) {
    EXPECT_FALSE(holds(0));
    EXPECT_FALSE(holds(0.5));
    EXPECT_TRUE(holds(0.51));
    EXPECT_TRUE(holds(1));
    // Unlike a C++ bool conversion, a nonzero negative value does not hold.
    EXPECT_FALSE(holds(-3));
}

TEST(NumberRules, TextShowsWholeValuesPlainAndOthersWithTwoDecimals) {
    struct Case {
        double value;
        const char* text;
    };
    // Hundredths that come out whole lose their decimals (300 / 100.0 gives 3), while 3.4 keeps
    // its trailing zero. Negative zero must not show a sign.
    const Case cases[] = {
        {3, "3"},
        {345 / 100.0, "3.45"},
        {340 / 100.0, "3.40"},
        {300 / 100.0, "3"},
        {0, "0"},
        {-0.0, "0"},
        {10, "10"},
        {999 / 100.0, "9.99"},
        {1 / 100.0, "0.01"},
        {-2.5, "-2.50"},
        {999999, "999999"},
        {1 - 5 * 0.05, "0.75"},
        {0.1 + 0.2, "0.30"},
        {9999.99, "9999.99"},
    };
    for (const Case& c : cases) EXPECT_EQ(number_text(c.value), c.text) << c.value;

    // A hand-edited best: drawn whole, never cut.
    // (1e63 is held as 1000000000000000057857959942726969827393378689175040438172647424.)
    EXPECT_EQ(number_text(1e63).size(), 64u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(number_text(1e63).rfind("1000000000000000", 0), 0u);
    EXPECT_EQ(number_text(1.7976931348623157e308).size(), 309u);
    // One character more than the positive value, for the minus sign.
    EXPECT_EQ(number_text(-1.7976931348623157e308).size(), 310u);

    // An exact test for wholeness would miss this sum and print it as 1.00.
    double ten_steps = 0;
    for (int i = 0; i < 10; ++i) ten_steps += 0.1;
    EXPECT_EQ(number_text(ten_steps), "1");  // 0.9999999999999999 is shown as the whole it is
}

TEST(NumberRules, ParsingTakesTheWholeTextAsAFiniteNumber) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    // Underflow to zero (1e-400) is refused like overflow, yet the smallest subnormal, 5e-324, is
    // accepted, so a range error alone cannot decide. Hexadecimal forms and leading blanks, which
    // strtod would take, are refused too.
    const Case cases[] = {{"12", 12},
                          {"-3.25", -3.25},
                          {"1e3", 1000},
                          {"0", 0},
                          {"", std::nullopt},
                          {" 12", std::nullopt},
                          {"12 ", std::nullopt},
                          {"12abc", std::nullopt},
                          {"nan", std::nullopt},
                          {"inf", std::nullopt},
                          {"1e999", std::nullopt},
                          {"1e-400", std::nullopt},
                          {"5e-324", 5e-324},
                          {"2.2250738585072014e-308", 2.2250738585072014e-308},
                          {".5", 0.5},
                          {"5.", 5},
                          {"+2", 2},
                          {"1E+2", 100},
                          {"0x10", std::nullopt},
                          {"0x1p3", std::nullopt},
                          {".", std::nullopt},
                          {"e5", std::nullopt},
                          {"1e", std::nullopt},
                          {"--1", std::nullopt},
                          {"infinity", std::nullopt}};
    // Values are compared exactly, without the tolerance, and an empty optional matches only
    // another empty one.
    for (const Case& c : cases) EXPECT_EQ(parse_number(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace engine
