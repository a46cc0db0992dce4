// A frame in which nothing new happens asks for no memory: the passes reuse their lists,
// the canvas overwrites last frame's commands in place and numbers are formatted only when
// they change. Every allocation of this program is counted.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "art/colours.h"
#include "colour/colour_types.h"
#include "tests/scenario.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

struct Case {
    const char* room;
    int settle;  // frames for the room to come to rest (a veil to clear)
    int counted;
};

TEST(SteadyFrames, AskForNoMemory) {
    // Each run is counted before it could end by itself (a Classic bar fills in about 116
    // frames; Extreme's in fewer once it grows).
    for (const Case& c : {Case{"Play", 5, 60}, Case{"Medium", 5, 300}, Case{"Extreme", 5, 40},
                          Case{"x2room", 5, 300}, Case{"Zen", 5, 300}, Case{"WordRoom", 5, 300},
                          Case{"Relay", 5, 300}, Case{"EndMenu", 20, 300}, Case{"Menu", 30, 300},
                          Case{"LevelPicker", 30, 300}, Case{"room33", 130, 300},
                          Case{"room34", 5, 300}, Case{"room42", 5, 300},
                          Case{"Runs", 5, 300}}) {
        Scenario s;
        s.launch();
        s.world().calls().set_enabled(false);
        s.enter(c.room);
        s.frames(c.settle);
        const long before = allocations.load();
        s.frames(c.counted);
        EXPECT_EQ(allocations.load() - before, 0) << c.room;
        EXPECT_EQ(s.room(), c.room);
    }
}

// A result room after a run with right taps draws the run's chart in every frame, and asks
// for no memory to do it (its figures are worked out once, as the run ends).
TEST(SteadyFrames, AResultRoomDrawingItsRunsChartAsksForNoMemory) {
    Scenario s;
    s.launch();
    s.world().calls().set_enabled(false);
    s.enter("Play");
    s.frames(5);
    const auto tap_target_colour = [&](bool right) {
        const engine::Face* asked = s.world().face_of(colour::object4);
        for (const auto& it : s.world().instances())
            for (const art::ColourRow& row : art::colour_rows)
                if (!it->removed && it->face == row.button && (row.target == asked) == right) {
                    double x = 0, y = 0;
                    it->centre(x, y);
                    s.press_at(x, y);
                    s.frames();
                    s.release_at(x, y);
                    s.frames(8);
                    return;
                }
    };
    for (int i = 0; i < 3; ++i) tap_target_colour(true);
    tap_target_colour(false);
    ASSERT_EQ(s.room(), "EndMenu");
    ASSERT_EQ(s.g().last_run->reactions.size(), 2u);  // the first right press is no reaction
    s.frames(30);
    const long before = allocations.load();
    s.frames(200);
    EXPECT_EQ(allocations.load() - before, 0);
}

// A run records its input as it is played: a pointer that moves in every frame of a run asks
// for no memory either (the recording has its room from the run's first frame).
TEST(SteadyFrames, ARunRecordingAMovingPointerAsksForNoMemory) {
    for (const char* room : {"Play", "Zen", "Relay"}) {
        Scenario s;
        s.launch();
        s.world().calls().set_enabled(false);
        s.enter(room);
        s.move(100, 290);  // the input queue takes its room at the first move
        s.frames(5);
        ASSERT_TRUE(s.world().recording());
        const long before = allocations.load();
        for (int i = 0; i < 50; ++i) {
            s.move(100 + i, 300 + i);  // over no button
            s.frames();
        }
        EXPECT_EQ(allocations.load() - before, 0) << room;
        EXPECT_EQ(s.room(), room);
    }
}

}  // namespace
