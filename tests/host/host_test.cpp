// The frame host: whole frames at the room's rate from the time that passed, at most four
// after a stall; pixels to room coordinates through both fits and back; the surface that
// follows the output while it is the output's size; and a picture lowered only when it
// changed.
#include "platform/host/host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <set>

#include "art/colours.h"
#include "colour/colour_types.h"
#include "game/globals.h"
#include "menus/game.h"
#include "menus/menu_buttons.h"
#include "tests/right_button.h"

namespace {

class HostTest : public ::testing::Test {
  protected:
    HostTest()
        : folder(std::filesystem::temp_directory_path() /
                 ("host-" + std::to_string(std::random_device{}()))),
          host(menus::game(), {folder, 1, nullptr, nullptr, 540, 1200}) {
        std::filesystem::create_directories(folder);
        host.world().start();
    }
    ~HostTest() override { std::filesystem::remove_all(folder); }
    std::filesystem::path folder;
    host::Host host;
};

TEST_F(HostTest, AdvanceRunsWholeFramesAtTheRoomsRateAndAtMostFourAfterAStall) {
    struct Step {
        double speed, seconds;
        int frames;
    };
    const Step steps[] = {
        {60, 1.0 / 120, 0},               // half a frame: none yet
        {60, 1.0 / 120, 1},               // the other half
        {60, 3.0 / 60, 3},  {60, 10, 4},  // a stall: four, and the rest is dropped
        {60, 1.0 / 120, 0}, {60, 1.0 / 120, 1},
        {30, 0.02, 0},  // a slower room: a frame takes longer
        {30, 0.02, 1},      {30, 0.02, 0},
    };
    for (const Step& s : steps) {
        host.world().set_room_speed(s.speed);
        const auto before = host.world().frame_count();
        EXPECT_EQ(host.advance(s.seconds), s.frames) << s.speed << " " << s.seconds;
        EXPECT_EQ(host.world().frame_count() - before, s.frames);
    }
    host.advance(0.01);
    host.resume();  // after a pause the time not yet run is forgotten
    EXPECT_EQ(host.advance(1.0 / 120), 0);
}

// A display whose turns come a little early (16.5 ms for a 60-frame room): a press waits for
// no extra turn, since its frame runs once half a frame's time has passed; over a long run the
// frames still keep the room's rate exactly, pressed or not.
TEST_F(HostTest, APressIsAnsweredAtTheNextTurnAndTheRateStaysExact) {
    host.world().set_room_speed(60);
    const double turn = 0.0165;
    host.advance(1.0 / 60);  // in step with the display
    int frames = 0, late = 0;
    for (int i = 0; i < 600; ++i) {
        const bool press = i % 7 == 3;
        if (press) host.pointer(host::PointerKind::press, engine::Button::primary, -50, -50);
        const int ran = host.advance(turn);
        if (press && ran == 0) ++late;
        if (press) host.pointer(host::PointerKind::release, engine::Button::primary, -50, -50);
        frames += ran;
    }
    EXPECT_EQ(late, 0) << "presses that waited a turn";
    // 600 turns of 16.5 ms are 9.9 s: 594 frames, give or take the one owed.
    EXPECT_NEAR(frames, 594, 1);
    // Without presses, a turn short of a frame runs none.
    host.advance(1.0 / 60 - host.until_next_frame());
    EXPECT_EQ(host.advance(0.9 / 60), 0);
}

// Where the platform gives its events' times and its turns' (one clock), a right press's
// reaction time is to the millisecond: from the turn that showed the target to the press.
// The first right press of a run answers no change of colour and is not timed; the second
// is timed from the turn that showed its own target, the one the first press brought.
TEST_F(HostTest, AReactionTimeIsToTheMillisecondWhereThePlatformGivesTimes) {
    host.world().enter_room_now("Play");
    double now = 1000;  // the platform's clock, ms
    const auto turn = [&](double ms) {
        now += ms;
        return host.advance(ms / 1000, now);
    };
    const auto press_right = [&](double after_ms) {
        const engine::Face* face = host.world().face_of(colour::object4);
        const art::ColourRow* row = art::row_of_target(face);
        ASSERT_NE(row, nullptr);
        double x = 0, y = 0;
        for (const auto& it : host.world().instances())
            if (!it->removed && it->face == row->button) it->centre(x, y);
        const auto [px, py] = host.to_output(x, y);
        host.pointer(host::PointerKind::press, engine::Button::primary, px, py, now + after_ms);
        turn(1000.0 / 60);  // the press's turn: the next target is shown in it
        host.pointer(host::PointerKind::release, engine::Button::primary, px, py, now + 3);
        turn(1000.0 / 60);
    };
    turn(1000.0 / 60);  // the target first shown at this turn
    turn(1000.0 / 60);
    press_right(5);
    ASSERT_EQ(game::globals(host.world()).score, 1);
    const auto& reactions = game::globals(host.world()).run.reactions;
    EXPECT_TRUE(reactions.empty());
    // The second target was shown at the first press's turn; one more turn, and the press
    // comes 7 ms after it.
    turn(1000.0 / 60);
    press_right(7);
    ASSERT_EQ(game::globals(host.world()).score, 2);
    ASSERT_EQ(reactions.size(), 1u);
    // Two turns and 7 ms after the turn that showed it (40 ms), not the frames between the
    // two pictures (50 ms), nor the time since the first target (90 ms and more).
    EXPECT_EQ(reactions[0], static_cast<int>(std::lround(2 * 1000.0 / 60 + 7)));
    EXPECT_EQ(reactions[0], 40);
}

TEST_F(HostTest, PointerPixelsMapToTheRoomThroughBothFitsAndBack) {
    host.set_output_size(1080, 1200);  // wider than the room: bars at the sides
    // The game sized its surface to the output when it started, so it follows.
    EXPECT_EQ(host.surface_width(), 1080);
    const auto [rx, ry] = host.to_room(270 + 150, 720);
    EXPECT_NEAR(rx, 150, 1e-9);
    EXPECT_NEAR(ry, 720, 1e-9);

    // A fixed square surface (the stored resolution choice) inside a tall output.
    host.world().display_resize_surface(512, 512);
    host.set_output_size(1000, 2000);
    EXPECT_EQ(host.surface_width(), 512);  // no longer follows
    const host::Fit shown = host.presentation();
    EXPECT_NEAR(shown.scale, 1000.0 / 512, 1e-12);
    EXPECT_NEAR(shown.y, (2000 - 1000) / 2.0, 1e-9);
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {270.0, 600.0}, {539.0, 1199.0}}) {
        const auto [ox, oy] = host.to_output(x, y);
        const auto [bx, by] = host.to_room(ox, oy);
        EXPECT_NEAR(bx, x, 1e-9);
        EXPECT_NEAR(by, y, 1e-9);
    }

    // A press in output pixels reaches the next frame in room coordinates.
    host.world().enter_room_now("Menu");
    const auto [ox, oy] = host.to_output(150, 340);  // the Classic button
    host.pointer(host::PointerKind::press, engine::Button::primary, ox, oy);
    host.pointer(host::PointerKind::release, engine::Button::primary, ox, oy);
    host.driver().frames(1);
    EXPECT_EQ(host.world().room().name, "Play");
}

// A finger sliding onto a button enters it; lifting the last finger leaves it, as a finger
// no longer lies over anything (a mouse would have stayed and kept it dimmed).
TEST_F(HostTest, AFingerSlidingOnEntersAButtonAndItsLiftLeavesIt) {
    host.world().enter_room_now("Menu");
    engine::Instance* settings = host.world().first(menus::object213);
    ASSERT_NE(settings, nullptr);
    const auto [ox, oy] = host.to_output(settings->x, settings->y);
    host.pointer(host::PointerKind::move, engine::Button::primary, ox, oy);
    host.driver().frames(1);
    EXPECT_EQ(game::globals(host.world()).c, 1);  // dimming while the finger is on it
    host.pointer(host::PointerKind::lift, engine::Button::primary, ox, oy);
    host.driver().frames(1);
    EXPECT_EQ(game::globals(host.world()).c, 2);  // brightening again
    EXPECT_FALSE(settings->pointer_inside);
}

// The face images a picture is the first to blit come with it, once: a platform never has
// to ask for one in the middle of a picture.
TEST_F(HostTest, APicturesNewFaceImagesComeWithItOnce) {
    const auto blits = [&] {
        std::set<std::uint32_t> numbers;
        for (const auto& op : host.picture())
            if (const auto* b = std::get_if<host::Blit>(&op)) numbers.insert(b->image);
        return numbers;
    };
    const auto made = [&] {
        std::set<std::uint32_t> numbers;
        for (const auto& image : host.new_images()) {
            EXPECT_EQ(image.operations, host.face_image(image.number));
            EXPECT_GT(image.width, 0);
            numbers.insert(image.number);
        }
        return numbers;
    };
    host.world().enter_room_now("Menu");
    host.driver().frames(1);
    const auto first = blits();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(made(), first);  // every image of the first picture is new
    host.driver().frames(30);  // the menu's strip moves: a new picture, the same images
    host.redraw();
    blits();
    EXPECT_TRUE(made().empty());
    host.set_output_size(270, 600);  // every image is made anew at the new size
    const auto smaller = blits();
    EXPECT_EQ(made(), smaller);
    for (std::uint32_t n : smaller) EXPECT_FALSE(first.count(n));
}


// Twelve right taps in Play, three frames each: none of their frames makes a face image
// (every image a tap shows came with an earlier picture).
void taps_make_no_image(host::Host& host) {
    for (int tap = 0; tap < 12; ++tap) {
        ASSERT_TRUE(testing_support::tap_right_button(host));
        for (int frame = 0; frame < 3; ++frame) {
            host.driver().frames(1);
            host.picture();
            EXPECT_TRUE(host.new_images().empty()) << "tap " << tap << ", frame " << frame;
        }
        ASSERT_EQ(host.world().room().name, "Play");
    }
}

// A run's first picture brings the images of what may take its faces' places (the target's
// other colours, the buttons' pressed forms), so that no right tap's frame has an image to
// make: the browser made one in the frame that first showed each colour.
TEST_F(HostTest, ARunsFirstPictureBringsTheImagesItsTapsWillShow) {
    host.world().enter_room_now("Play");
    host.driver().frames(1);
    host.picture();
    EXPECT_GE(host.new_images().size(), 1u + 4u + 3u + 4u);  // the target, buttons, and ahead
    taps_make_no_image(host);
}

// A resize in the middle of a run makes every image anew; the first picture at the new size
// brings the images ahead again, so still no right tap's frame makes one, whichever way the
// size changed.
TEST_F(HostTest, AfterAResizeInARunNoRightTapsFrameMakesAnImage) {
    for (const auto& [w, h] : {std::pair{270, 600}, {1080, 2400}, {800, 600}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        host.set_output_size(540, 1200);
        host.world().enter_room_now("Play");
        host.driver().frames(1);
        host.picture();
        for (int tap = 0; tap < 3; ++tap) {
            ASSERT_TRUE(testing_support::tap_right_button(host));
            host.driver().frames(3);
            host.picture();
        }
        ASSERT_EQ(host.world().room().name, "Play");
        host.set_output_size(w, h);
        host.driver().frames(1);
        host.picture();
        EXPECT_GE(host.new_images().size(), 1u + 4u + 3u + 4u) << "the new size's first picture";
        taps_make_no_image(host);
        if (HasFatalFailure()) return;
        host.world().enter_room_now("Menu");
    }
}

TEST_F(HostTest, PictureIsLoweredWhenItChangesAndImagesStartAfreshAtANewSize) {
    host.world().enter_room_now("room34");
    host.driver().frames(1);
    EXPECT_TRUE(host.picture_changed());
    const host::Operations first = host.picture();
    EXPECT_FALSE(host.picture_changed());
    host.driver().frames(1);  // the statistics stand still
    EXPECT_FALSE(host.picture_changed());
    host.redraw();
    EXPECT_TRUE(host.picture_changed());
    EXPECT_EQ(host.picture(), first);

    std::uint32_t image = 0;
    for (const auto& op : first)
        if (const auto* b = std::get_if<host::Blit>(&op)) image = b->image;
    ASSERT_NE(image, 0u);
    EXPECT_FALSE(host.face_image(image).empty());
    const auto generation = host.images_generation();
    host.set_output_size(270, 600);
    EXPECT_TRUE(host.picture_changed());
    EXPECT_GT(host.images_generation(), generation);
    EXPECT_TRUE(host.face_image(image).empty());  // that number is gone for good
    for (const auto& op : host.picture())
        if (const auto* b = std::get_if<host::Blit>(&op)) {
            EXPECT_NE(b->image, image);
        }
}

}  // namespace
