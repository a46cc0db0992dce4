// The frame host: whole frames at the room's rate from the time that passed, at most four
// after a stall; pixels to room coordinates through both fits and back; the surface that
// follows the output while it is the output's size; and a picture lowered only when it
// changed.
#include "platform/host/host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "art/colours.h"
#include "game/globals.h"
#include "menus/game.h"
#include "menus/menu_buttons.h"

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

namespace {

// The pause, above the game: in a run it stops every frame; "Resume" counts three seconds
// before frames run again; Back opens it first and leaves the run the second time; the
// control and the layer's buttons take their presses, which the game never sees.
class Pause : public HostTest {
  protected:
    void SetUp() override {
        host.world().enter_room_now("Play");
        host.advance(0.1);
    }
    void tap_room(double x, double y) {
        const auto [ox, oy] = host.to_output(x, y);
        host.pointer(host::PointerKind::press, engine::Button::primary, ox, oy);
        host.pointer(host::PointerKind::release, engine::Button::primary, ox, oy);
    }
    std::int64_t frames() { return host.world().frame_count(); }
    bool shows(std::string_view text) {
        for (const auto& op : host.picture())
            if (const auto* t = std::get_if<host::Text>(&op); t && t->text == text) return true;
        return false;
    }
};

TEST_F(Pause, StopsFramesUntilResumeAndTheCountdownEnds) {
    tap_room(500, 40);  // the control
    host.advance(1.0 / 60);
    ASSERT_TRUE(host.paused());
    const auto at = frames();
    host.advance(5);
    EXPECT_EQ(frames(), at);
    EXPECT_TRUE(shows("Paused"));
    tap_room(270, 570);  // Resume
    host.advance(1);
    EXPECT_TRUE(shows("2"));
    host.advance(1.5);
    EXPECT_TRUE(shows("1"));
    EXPECT_EQ(frames(), at);
    host.advance(0.6);  // the countdown ends
    EXPECT_FALSE(host.paused());
    host.advance(0.1);
    EXPECT_GT(frames(), at);
    EXPECT_EQ(host.world().room().name, "Play");  // the run goes on
}

TEST_F(Pause, BackPausesARunFirstThenLeavesIt) {
    host.back();
    host.advance(0.1);
    EXPECT_TRUE(host.paused());
    EXPECT_EQ(host.world().room().name, "Play");
    host.back();
    host.advance(1.0 / 60);
    EXPECT_FALSE(host.paused());
    EXPECT_EQ(host.world().room().name, "Menu");
    // Outside a run Back is the game's at once, and nothing pauses.
    host.pause();
    EXPECT_FALSE(host.paused());
}

TEST_F(Pause, TheLayersMenuLeavesTheRunAndItsPressesReachNoButton) {
    const double score = game::globals(host.world()).score;
    tap_room(500, 40);
    host.advance(1.0 / 60);
    tap_room(450, 960);  // where the blue button is, under the layer: nothing happens
    host.advance(1);
    EXPECT_EQ(game::globals(host.world()).score, score);
    EXPECT_EQ(host.world().room().name, "Play");
    tap_room(270, 705);  // Menu
    host.advance(1.0 / 60);
    EXPECT_EQ(host.world().room().name, "Menu");
}

}  // namespace

namespace {

// A press shows a flash where it landed, fading over a fifth of a second, then gone.
TEST_F(HostTest, APressFlashesWhereItLandedAndFades) {
    host.world().enter_room_now("room34");
    host.advance(0.1);
    const auto flashes = [&] {
        std::vector<double> alphas;
        for (const auto& op : host.picture())
            if (const auto* f = std::get_if<host::Fill>(&op); f && f->colour == art::ink)
                alphas.push_back(f->alpha);
        return alphas;
    };
    EXPECT_TRUE(flashes().empty());
    const auto [ox, oy] = host.to_output(100, 1100);  // on nothing: the game takes no notice
    host.pointer(host::PointerKind::press, engine::Button::primary, ox, oy);
    host.advance(0.05);
    const auto first = flashes();
    ASSERT_EQ(first.size(), 1u);
    host.advance(0.1);
    const auto later = flashes();
    ASSERT_EQ(later.size(), 1u);
    EXPECT_LT(later[0], first[0]);
    host.advance(0.1);
    EXPECT_TRUE(flashes().empty());
}

}  // namespace

namespace {

// The first-launch card: at the first menu of a save folder it covers the menu and holds the
// game's frames until "Got it"; it is kept, so the next launch goes straight to the menu.
TEST(FirstLaunchCard, ShowsOncePerSaveFolder) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("card-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    const auto launch = [&] {
        auto h = std::make_unique<host::Host>(
            menus::game(), host::Host::Config{folder, 1, nullptr, nullptr, 540, 1200, nullptr, true});
        h->world().start();
        for (int i = 0; i < 60 && h->world().room().name != "Menu"; ++i) h->advance(1.0 / 60);
        h->advance(1.0 / 60);
        return h;
    };
    {
        auto h = launch();
        ASSERT_EQ(h->world().room().name, "Menu");
        EXPECT_TRUE(h->showing_card());
        const auto frames = h->world().frame_count();
        const auto [cx, cy] = h->to_output(150, 340);  // Classic, under the card
        h->pointer(host::PointerKind::press, engine::Button::primary, cx, cy);
        h->pointer(host::PointerKind::release, engine::Button::primary, cx, cy);
        h->advance(1);
        EXPECT_EQ(h->world().frame_count(), frames);
        EXPECT_EQ(h->world().room().name, "Menu");
        const auto [gx, gy] = h->to_output(270, 950);  // Got it
        h->pointer(host::PointerKind::press, engine::Button::primary, gx, gy);
        h->pointer(host::PointerKind::release, engine::Button::primary, gx, gy);
        h->advance(1.0 / 60);
        EXPECT_FALSE(h->showing_card());
        h->advance(0.1);
        EXPECT_GT(h->world().frame_count(), frames);
    }
    {
        auto h = launch();
        EXPECT_FALSE(h->showing_card());
    }
    std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

// "Share" at a result room's top right asks for the run's text, once per tap; the game sees
// nothing of the press.
TEST_F(HostTest, ShareAsksForTheRunsTextFromAResultRoom) {
    host.world().enter_room_now("EndMenu");
    game::globals(host.world()).score = 12;
    host.advance(0.1);
    EXPECT_EQ(host.take_share(), "");
    const auto [x, y] = host.to_output(480, 44);
    host.pointer(host::PointerKind::press, engine::Button::primary, x, y);
    host.pointer(host::PointerKind::release, engine::Button::primary, x, y);
    host.advance(0.1);
    EXPECT_EQ(host.take_share(), "I scored 12 in Colour Reflex");
    EXPECT_EQ(host.take_share(), "");
    EXPECT_EQ(host.world().room().name, "EndMenu");
    host.world().enter_room_now("zenmenu");
    game::globals(host.world()).score = 745;
    host.pointer(host::PointerKind::press, engine::Button::primary, x, y);
    EXPECT_EQ(host.take_share(), "I filled Zen in 7.45 s in Colour Reflex");
    // Nowhere else: a run's top right is its pause.
    host.world().enter_room_now("Play");
    host.pointer(host::PointerKind::press, engine::Button::primary, x, y);
    EXPECT_EQ(host.take_share(), "");
}

}  // namespace
