// The Classic run in room Play: presses, the next face, haptics, the growth timer and the
// in-run score panel.
#include <map>

#include "art/faces.h"
#include "colour/colour_types.h"
#include "engine/number.h"
#include "tests/scenario.h"

namespace {

using namespace colour;
using engine::Button;
using engine::Face;

// `answers` is the target's face this button is right for, and `next` the three that may follow.
// `next` never holds `answers`, which the wrong-press test relies on.
struct ButtonCase {
    const engine::ObjectType* type;
    const Face* answers;
    std::vector<const Face*> next;
    bool haptics_on_secondary_and_middle;
};

// Static, so pointers to its rows stay valid after the call.
const std::vector<ButtonCase>& button_cases() {
    static const std::vector<ButtonCase> cases{
        {&object0, &art::sprite16, {&art::sprite15, &art::sprite12, &art::sprite14}, false},
        {&object1, &art::sprite14, {&art::sprite12, &art::sprite16, &art::sprite15}, true},
        {&object2, &art::sprite15, {&art::sprite14, &art::sprite16, &art::sprite12}, false},
        {&object3, &art::sprite12, {&art::sprite16, &art::sprite14, &art::sprite15}, true},
    };
    return cases;
}

class ClassicRun : public ::testing::Test {
  protected:
    void SetUp() override {
        s.launch();
        s.enter("Play");
        s.calls();
    }
    // Puts a chosen face on the target, so a test need not depend on the colour drawn at random.
    void show(const Face& face) { s.world().set_face(object4, face); }
    Scenario s;
};

TEST_F(ClassicRun, RoomStartClearsAndStoresTheFlagAndSetsScoreAndRates) {
    // Values that entering the room must overwrite; left at their defaults they would prove
    // nothing.
    s.g().number7 = 1;
    s.g().score = 12;
    s.g().h = 0.5;
    s.enter("Play");
    EXPECT_EQ(s.g().number7, 0);
    EXPECT_EQ(s.stored(records::number7), 0);
    EXPECT_EQ(s.g().score, 0);
    // Compared exactly, because the entry assigns the rates and no frame has yet added to them.
    EXPECT_EQ(s.g().h, 0.016);
    EXPECT_EQ(s.g().v, 0.029);
    EXPECT_NE(colour_code_of(s.world().face_of(object4)), 0);
}

TEST_F(ClassicRun, CorrectPressOfEveryKindScoresAndMovesToAnotherColour) {
    for (const ButtonCase& c : button_cases()) {
        for (Button b : engine::all_buttons) {
            s.enter("Play");
            s.calls();
            show(*c.answers);
            // Well away from 0.1, so the reset shows, yet below the 2 at which the timer fills.
            s.first(object227)->xscale = 1.5;
            s.press(*c.type, b);
            s.frames();
            SCOPED_TRACE(std::string(c.type->name) + " button " + std::to_string(int(b)));
            EXPECT_EQ(s.room(), "Play");
            EXPECT_EQ(s.g().score, 1);
            const Face* now = s.world().face_of(object4);
            EXPECT_NE(now, c.answers);
            EXPECT_NE(std::find(c.next.begin(), c.next.end(), now), c.next.end());
            // Reset to 0.1 in the press, then one frame of growth.
            EXPECT_NEAR(s.first(object227)->xscale, 0.1 + s.g().h, 1e-12);
            // The primary button plays for all four kinds; the other buttons play only for object1
            // and object3.
            const bool plays = b == Button::primary || c.haptics_on_secondary_and_middle;
            EXPECT_EQ(s.haptics(), plays ? std::vector<double>{2} : std::vector<double>{});
        }
    }
}

TEST_F(ClassicRun, WrongPressEndsTheRunAfterTheShortThenTheFailureEffect) {
    for (const ButtonCase& c : button_cases()) {
        for (Button b : engine::all_buttons) {
            s.enter("Play");
            show(*c.next[0]);  // any face but the button's
            // A marker: had the press recorded the target's colour, this could change.
            s.g().number1 = 3;
            s.calls();
            s.press(*c.type, b);
            s.frames();
            SCOPED_TRACE(std::string(c.type->name) + " button " + std::to_string(int(b)));
            EXPECT_EQ(s.room(), "EndMenu");
            EXPECT_EQ(s.g().score, 0);
            EXPECT_EQ(s.g().number1, 3);  // a press records no colour
            const bool plays = b == Button::primary || c.haptics_on_secondary_and_middle;
            EXPECT_EQ(s.haptics(), (plays ? std::vector<double>{2, 53} : std::vector<double>{}));
        }
    }
}

// The face is in no button's `answers`, so the press must end the run rather than be ignored.
TEST_F(ClassicRun, AFaceThatIsNoColourFaceCountsAsWrong) {
    show(art::button_green);
    s.press(object1);
    s.frames();
    EXPECT_EQ(s.room(), "EndMenu");
}

TEST_F(ClassicRun, NextColourNeverRepeatsAndTheOtherThreeComeEquallyOften) {
    std::map<const Face*, std::map<const Face*, int>> follows;
    for (int i = 0; i < 3000; ++i) {
        const Face* before = s.world().face_of(object4);
        const ButtonCase* matching = nullptr;
        for (const ButtonCase& c : button_cases())
            if (c.answers == before) matching = &c;
        // ASSERT rather than EXPECT, as the next line dereferences the pointer.
        ASSERT_NE(matching, nullptr);
        s.tap(*matching->type);
        ASSERT_EQ(s.room(), "Play");
        const Face* after = s.world().face_of(object4);
        ASSERT_NE(after, before);
        ++follows[before][after];
    }
    EXPECT_EQ(s.g().score, 3000);
    for (const auto& [before, counts] : follows) {
        int total = 0;
        for (const auto& [after, n] : counts) total += n;
        EXPECT_EQ(counts.size(), 3u);
        for (const auto& [after, n] : counts) EXPECT_NEAR(double(n) / total, 1.0 / 3, 0.08);
    }
}

// After n frames the horizontal scale is 0.1 + 0.016n + 0.000008 * n(n+1)/2, and the run ends once
// it reaches 2. Frame 115 gives 1.99336 and frame 116 gives 2.010288. A change to the start, rate
// or step moves this count.
TEST_F(ClassicRun, TimerLeftAloneFillsOnItsHundredAndSixteenthFrame) {
    s.first(object227)->xscale = 0.1;
    s.first(object227)->yscale = 0.1;
    int frames = 0;
    // The cap ends the loop if the timer never fills; the count below then fails instead of the
    // test hanging.
    while (s.room() == "Play" && frames < 500) {
        s.frames();
        ++frames;
        if (s.room() == "Play") {
            EXPECT_NEAR(s.g().h, 0.016 + frames * 0.000008, 1e-12);
        }
    }
    EXPECT_EQ(frames, 116);
    EXPECT_EQ(s.room(), "EndMenu");
}

TEST_F(ClassicRun, PressJustBeforeTheTimerFillsGoesOnAndLateResetsFillFaster) {
    s.first(object227)->xscale = 0.1;
    // One frame short of filling, at about 1.993, so the press must take effect before that
    // frame's growth.
    s.frames(115);
    ASSERT_EQ(s.room(), "Play");
    ASSERT_LT(s.first(object227)->xscale, 2);
    const engine::Face* target = s.world().face_of(object4);
    for (const ButtonCase& c : button_cases())
        if (c.answers == target) s.press(*c.type);
    s.frames();
    EXPECT_EQ(s.room(), "Play");
    EXPECT_EQ(s.g().score, 1);

    // Keep answering for a long run; h keeps rising, whatever the player does.
    for (int i = 0; i < 20; ++i) {
        // Each round is one frame for the press and 49 of growth, 50 in all, too few to fill the
        // timer even at the raised rate.
        for (const ButtonCase& c : button_cases())
            if (c.answers == s.world().face_of(object4)) s.press(*c.type);
        s.frames();
        s.frames(49);
        ASSERT_EQ(s.room(), "Play");
    }
    // 115 frames and the press's own make 116, then 20 rounds of 50: 1116 frames, so h is
    // 0.024928. A press resets the scale but not the rate.
    const double frames_run = 116 + 20 * 50;
    EXPECT_NEAR(s.g().h, 0.016 + frames_run * 0.000008, 1e-9);
    for (const ButtonCase& c : button_cases())
        if (c.answers == s.world().face_of(object4)) s.press(*c.type);
    // This frame handles the press and is left out of frames_left. From there the scale passes 2
    // on the 75th frame, inside the bounds below.
    s.frames();
    int frames_left = 0;
    while (s.room() == "Play" && frames_left < 500) {
        s.frames();
        ++frames_left;
    }
    EXPECT_LT(frames_left, 80);  // a fresh run's 116 frames have shrunk to a few dozen
    EXPECT_GT(frames_left, 30);
}

// Both rates rise every frame by the timer's increments, and the timer grows by both: the
// horizontal scale by h, the vertical one by v.
TEST(GrowthTimers, BothRatesRiseEveryFrameAndBothScalesGrowByThem) {
    // The steps are what one frame adds to the rates h and v; those of object171 are twice those
    // of object227.
    struct Case {
        const engine::ObjectType* timer;
        double h_step, v_step;
    };
    const Case cases[] = {{&object227, 0.000008, 0.0000145}, {&object171, 0.000016, 0.000029}};
    for (const Case& c : cases) {
        const engine::Room room{
            "TimerRoom", 540, 1200, 60, {{&score1}, {c.timer, 270, 540, 0.1, 0.1}}};
        Scenario t(Scenario::Options{.rooms_after = {&room}});
        t.launch();
        t.enter("TimerRoom");
        double x = 0.1, y = 0.1;
        // The rate rises first and the scale then grows by the new rate: object227 has h 0.016008
        // and xscale 0.116008 after frame 1. Sixty frames leave both scales of either timer below
        // 2.
        for (int n = 1; n <= 60; ++n) {
            t.frames();
            const double h = 0.016 + n * c.h_step, v = 0.029 + n * c.v_step;
            x += h;
            y += v;
            ASSERT_NEAR(t.g().h, h, 1e-12) << c.timer->name << " frame " << n;
            ASSERT_NEAR(t.g().v, v, 1e-12) << c.timer->name << " frame " << n;
            ASSERT_NEAR(t.first(*c.timer)->xscale, x, 1e-9);
            ASSERT_NEAR(t.first(*c.timer)->yscale, y, 1e-9);
        }
    }
}

// The same sum with the step 0.000016 gives 1.993248 at frame 112 and 2.011056 at frame 113.
// Growth goes by frames, so the room's speed of 30 does not alter the count.
TEST_F(ClassicRun, FastTimerFillsOnItsHundredAndThirteenthFrame) {
    const engine::Room fast{
        "FastTimerRoom", 540, 1200, 30, {{&score1}, {&object171, 270, 540, 0.1, 0.1}}};
    Scenario t(Scenario::Options{.rooms_after = {&fast}});
    t.launch();
    t.enter("FastTimerRoom");
    int frames = 0;
    while (t.room() == "FastTimerRoom" && frames < 500) {
        t.frames();
        ++frames;
    }
    EXPECT_EQ(frames, 113);
    // Still readable after the room has changed, and it includes the step of the frame that filled
    // the timer: 0.017808.
    EXPECT_NEAR(t.g().h, 0.016 + 113 * 0.000016, 1e-12);
}

// Both rooms ask for speed 30 and hold the target; they differ in the timer. With object171
// present the target's room start raises the speed to 60 and resets that timer, otherwise it
// leaves both speed and timer alone.
TEST_F(ClassicRun, TargetRoomStartResetsFastTimersAndSetsTheFrameRate) {
    const engine::Room with_fast{
        "WithFast", 540, 1200, 30, {{&object171, 270, 540, 1.5, 1.5}, {&object4, 270, 260}}};
    const engine::Room without{
        "WithoutFast", 540, 1200, 30, {{&object4, 270, 260}, {&object227, 270, 540, 1.5, 1.5}}};
    Scenario t(Scenario::Options{.rooms_after = {&with_fast, &without}});
    t.launch();
    t.enter("WithFast");
    EXPECT_EQ(t.first(object171)->xscale, 0.1);
    EXPECT_EQ(t.world().room_speed(), 60);
    t.enter("WithoutFast");
    EXPECT_EQ(t.world().room_speed(), 30);
    EXPECT_EQ(t.first(object227)->xscale, 1.5);  // the slow timer is not the target's to reset
}

TEST_F(ClassicRun, ScorePanelMovesLeftFromNineToTen) {
    struct Case {
        double score;
        const char* text;
        double x;
    };
    // One digit is drawn at 250 and two at 230; 123 shows that a third digit moves the text no
    // further.
    for (const Case& c :
         {Case{0, "0", 250}, Case{9, "9", 250}, Case{10, "10", 230}, Case{123, "123", 230}}) {
        s.g().score = c.score;
        s.frames();
        const auto drawn = s.text(c.text);
        ASSERT_TRUE(drawn) << c.text;
        EXPECT_EQ(drawn->x, c.x);
        EXPECT_EQ(drawn->y, 440);
        EXPECT_EQ(drawn->colour, (engine::Colour{0, 0, 0}));
        EXPECT_EQ(drawn->font->name, "font1");
    }
}

TEST_F(ClassicRun, RunEndRecorderRecordsTheTargetsColourTwiceAndEndsTheRun) {
    const engine::Room recorded{"Recorded", 540, 1200, 60, {{&object4, 270, 260}}};
    Scenario t(Scenario::Options{.rooms_after = {&recorded}});
    t.launch();
    t.enter("Recorded");
    t.world().set_face(object4, art::sprite16);
    t.g().score = 4;
    t.world().create(object172, 0, 0);
    // Checked before any frame runs: creating object172 records the colour at once, while the
    // change of room shows only after the next frame.
    EXPECT_EQ(t.g().number1, 3);
    EXPECT_EQ(t.g().number2, 3);
    t.frames();
    EXPECT_EQ(t.room(), "EndMenu");
    EXPECT_EQ(t.g().score, 4);
}

TEST_F(ClassicRun, PressedFormBecomesItsButtonAtAnimationEnd) {
    const engine::Room pressed{
        "Pressed", 540, 1200, 60, {{&object4, 270, 260}, {&object6, 150, 720}}};
    Scenario t(Scenario::Options{.rooms_after = {&pressed}});
    t.launch();
    t.enter("Pressed");
    // Counted from the art's own length, so the test follows a longer or shorter animation: one
    // frame before its end the pressed form must still be there.
    t.frames(art::pressed_green.frames - 1);
    EXPECT_NE(t.first(object6), nullptr);
    t.frames();
    EXPECT_EQ(t.first(object6), nullptr);
    ASSERT_NE(t.first(object1), nullptr);
    // sprite14 is the face object1 answers, so the point shows that the new button works and is
    // not merely present.
    t.world().set_face(object4, art::sprite14);
    t.tap(object1);
    EXPECT_EQ(t.g().score, 1);
}

}  // namespace
