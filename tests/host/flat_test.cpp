// The flat form of the operations that the browser's executor reads: each operation's code
// and fields in the documented order, texts as byte ranges of one string.
#include "platform/host/flat.h"

#include <gtest/gtest.h>

namespace {

TEST(FlatOperations, EachOperationIsItsCodeThenItsFieldsInOrder) {
    const host::Operations ops{
        host::Clear{{1, 2, 3}},
        host::Clip{4, 5, 6, 7},
        host::Fill{{8, 9, 10}, 0.5, true, {{1, 2}, {3, 4}, {5, 6}}},
        host::Blit{42, 1.5, 2.5, 30, 40, 0.25, false},
        host::Text{"Hé", 20, true, {11, 12, 13}, {14, 15, 16}, 2, 100, 200, 0.5, 0, 0.75},
        host::Text{"7", 10, false, {}, {}, 0, 1, 2, 0, 0.5, 1},
        host::Unclip{},
    };
    host::FlatOperations flat;
    flat.numbers.push_back(99);  // replaced, not appended to
    host::flatten(ops, flat);
    const std::vector<double> expected{1,  1,  2,   3,       // clear
                                       2,  4,  5,   6,   7,  // clip
                                       4,  8,  9,   10,  0.5, 1,   3,    1,    2,
                                       3,  4,  5,   6,                    // fill
                                       5,  42, 1.5, 2.5, 30,  40,  0.25, 0,  // blit
                                       6,  0,  3,   20,  1,   11,  12,   13,   14,
                                       15, 16, 2,   100, 200, 0.5, 0,    0.75,  // text, 3 bytes
                                       6,  3,  1,   10,  0,   0,   0,    0,    0,
                                       0,  0,  0,   1,   2,   0,   0.5,  1,  // text
                                       3};                                   // unclip
    EXPECT_EQ(flat.numbers, expected);
    EXPECT_EQ(flat.text, "Hé7");
}

// A picture's new face images come first, each its code, number, size and how many numbers
// its own operations take, then those; their texts share the one string.
TEST(FlatOperations, NewImagesComeFirstEachWithTheCountOfItsOperations) {
    const host::Operations image{host::Clear{{1, 2, 3}},
                                 host::Text{"A", 8, false, {}, {}, 0, 1, 2, 0, 0, 1}};
    const host::Operations picture{host::Blit{7, 0, 0, 30, 40, 1, true}};
    host::FlatOperations flat;
    host::flatten(picture, flat, {{7, 30, 40, image}});
    const std::vector<double> expected{7, 7, 30, 40, 21,                        // image 7
                                       1, 1, 2, 3,                              // its clear
                                       6, 0, 1, 8, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0, 0, 1,
                                       5, 7, 0, 0, 30, 40, 1, 1};               // the blit
    EXPECT_EQ(flat.numbers, expected);
    EXPECT_EQ(flat.text, "A");
}

}  // namespace
