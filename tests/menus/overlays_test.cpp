// The game's overlays above the rooms, driven through the frame host as a platform drives
// them: the pause of a run and its 3-2-1, Back that pauses first, the press flash, the
// first-launch card once per save folder, and Share on the result rooms that show a value.
#include "menus/overlays.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>

#include "art/colours.h"
#include "colour/colour_types.h"
#include "game/globals.h"
#include "menus/game.h"
#include "platform/host/host.h"
#include "records/record_table.h"

namespace {

std::filesystem::path new_folder(const char* prefix) {
    auto folder =
        std::filesystem::temp_directory_path() / (prefix + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    return folder;
}

// A host with the game's overlays, as a platform starts it.
struct Launched {
    explicit Launched(const std::filesystem::path& folder, bool card = false)
        : host(menus::game(), {folder, 1, nullptr, nullptr, 540, 1200}),
          overlays(host.driver(), {.first_launch_card = card}) {
        host.start({.launch = {.first_frame = false}, .overlay = &overlays});
    }
    host::Host host;
    menus::Overlays overlays;
};

class OverlayTest : public ::testing::Test {
  protected:
    OverlayTest() : folder(new_folder("overlays-")), game(folder), host(game.host) {}
    ~OverlayTest() override { std::filesystem::remove_all(folder); }
    void tap_room(double x, double y) {
        const auto [ox, oy] = host.to_output(x, y);
        host.pointer(host::PointerKind::press, engine::Button::primary, ox, oy);
        host.pointer(host::PointerKind::release, engine::Button::primary, ox, oy);
    }
    // Whether a text is on screen: drawn as a text of its own, or on a face shown (a button's word).
    bool shows(std::string_view text) {
        const auto has = [&](const host::Operations& ops) {
            return std::ranges::any_of(ops, [&](const host::Operation& op) {
                const auto* t = std::get_if<host::Text>(&op);
                return t && t->text == text;
            });
        };
        const host::Operations& picture = host.picture();
        return has(picture) || std::ranges::any_of(picture, [&](const host::Operation& op) {
                   const auto* b = std::get_if<host::Blit>(&op);
                   return b && has(host.face_image(b->image));
               });
    }
    std::filesystem::path folder;
    Launched game;
    host::Host& host;
};

}  // namespace

namespace {

// The pause, above the game: in a run it stops every frame; "Resume" counts three seconds
// before frames run again; Back opens it first and leaves the run the second time; the
// control and the layer's buttons take their presses, which the game never sees.
class Pause : public OverlayTest {
  protected:
    void SetUp() override {
        host.world().enter_room_now("Play");
        host.advance(0.1);
    }
    std::int64_t frames() { return host.world().frame_count(); }
};

TEST_F(Pause, StopsFramesUntilResumeAndTheCountdownEnds) {
    tap_room(500, 40);  // the control
    host.advance(1.0 / 60);
    ASSERT_TRUE(game.overlays.paused());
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
    EXPECT_FALSE(game.overlays.paused());
    host.advance(0.1);
    EXPECT_GT(frames(), at);
    EXPECT_EQ(host.world().room().name, "Play");  // the run goes on
}

// While paused nothing of the run shows through ("Paused" stood over a faint score): the
// pause's veil covers the whole room, opaque, above every text of the room.
TEST_F(Pause, ItsVeilHidesTheRunUnderIt) {
    host.pause();
    host.advance(1.0 / 60);
    const host::Operations& picture = host.picture();
    std::optional<std::size_t> cover, last_room_text;
    for (std::size_t i = 0; i < picture.size(); ++i) {
        if (std::holds_alternative<host::Text>(picture[i]) && !cover) last_room_text = i;
        const auto* f = std::get_if<host::Fill>(&picture[i]);
        if (!f || f->alpha < 1 || cover) continue;
        int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
        for (const host::Point& p : f->points)
            x0 = std::min(x0, int(p.x)), y0 = std::min(y0, int(p.y)),
            x1 = std::max(x1, int(p.x)), y1 = std::max(y1, int(p.y));
        if (x0 <= 0 && y0 <= 0 && x1 >= host.surface_width() && y1 >= host.surface_height() &&
            last_room_text)
            cover = i;
    }
    ASSERT_TRUE(last_room_text) << "the run's score is drawn";
    EXPECT_TRUE(cover) << "an opaque veil over the whole room, above the run's texts";
}

// On a screen of another shape, the letterbox beside the room takes the colour of what is on
// top: the room's own, or the pause's veil while it covers the room.
TEST_F(Pause, TheLetterboxTakesTheColourOfWhatIsOnTop) {
    const auto clear = [&] { return std::get<host::Clear>(host.picture().front()).colour; };
    host.set_output_size(1080, 1600);  // wider than the room
    host.advance(1.0 / 60);
    EXPECT_EQ(clear(), host.world().room().background);
    host.pause();
    host.advance(1.0 / 60);
    EXPECT_EQ(clear(), art::night);
}

// The 3-2-1 lets the run show through its veil: the room keeps its own ground (its faces
// were drawn on it, so a ground of the veil's colour would show a light square round each),
// and the digit stands above the target, clear of the bar the player is about to race.
TEST_F(Pause, TheCountShowsTheRunOnItsGroundWithItsDigitClearOfTheBar) {
    const auto clear = [&] { return std::get<host::Clear>(host.picture().front()).colour; };
    host.pause();
    host.advance(1.0 / 60);
    tap_room(270, 570);  // Resume
    host.advance(0.5);
    ASSERT_TRUE(shows("3"));
    EXPECT_EQ(clear(), host.world().room().background);
    const engine::Instance* bar = host.world().first(colour::object227);
    ASSERT_NE(bar, nullptr);
    const double bar_top = bar->y - bar->face->height * bar->yscale / 2;
    const double target_top = host.world().first(colour::object4)->y -
                              host.world().first(colour::object4)->face->height / 2;
    for (const host::Operation& op : host.picture())
        if (const auto* t = std::get_if<host::Text>(&op); t && t->text == "3") {
            const double top = host.to_room(0, t->y - t->align_y * t->size).second;
            const double bottom = host.to_room(0, t->y + (1 - t->align_y) * t->size).second;
            EXPECT_LE(bottom, bar_top) << "the digit reaches the bar";
            EXPECT_LE(bottom, target_top + 20) << "the digit covers the target";
            EXPECT_GE(top, 0);
        }
}

TEST_F(Pause, BackPausesARunFirstThenLeavesIt) {
    host.back();
    host.advance(0.1);
    EXPECT_TRUE(game.overlays.paused());
    EXPECT_EQ(host.world().room().name, "Play");
    // Resumed, and Back during the 3-2-1: the pause again, not the menu.
    tap_room(270, 570);
    host.advance(0.5);
    ASSERT_TRUE(shows("3") || shows("2"));
    host.back();
    host.advance(1.0 / 60);
    EXPECT_TRUE(shows("Resume")) << "the pause again";
    EXPECT_EQ(host.world().room().name, "Play");
    host.back();
    host.advance(1.0 / 60);
    EXPECT_FALSE(game.overlays.paused());
    EXPECT_EQ(host.world().room().name, "Menu");
    // Outside a run Back is the game's at once, and nothing pauses.
    host.pause();
    EXPECT_FALSE(game.overlays.paused());
}

// A tap on the pause's layer is the layer's alone: the game never hears of it, not even once
// the run goes on again (a press kept for the next frame would land on the button under it).
TEST_F(Pause, ATapOnTheLayerNeverReachesTheButtonUnderIt) {
    tap_room(500, 40);
    host.advance(1.0 / 60);
    ASSERT_TRUE(game.overlays.paused());
    const double score = game::globals(host.world()).score;
    for (const auto& [x, y] : {std::pair{450.0, 960.0}, {90.0, 960.0}, {450.0, 700.0}, {90.0, 700.0}})
        tap_room(x, y);  // where the colour buttons stand, under the layer
    tap_room(270, 570);  // Resume
    host.advance(1);
    host.advance(1);
    host.advance(1.1);  // the countdown ends
    ASSERT_FALSE(game.overlays.paused());
    for (int i = 0; i < 3; ++i) host.advance(1.0 / 60);
    EXPECT_EQ(game::globals(host.world()).score, score);
    EXPECT_EQ(host.world().room().name, "Play");
    EXPECT_FALSE(host.world().button_down(engine::Button::primary));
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
TEST_F(OverlayTest, APressFlashesWhereItLandedAndFades) {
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
    const auto folder = new_folder("card-");
    const auto launch = [&] {
        auto game = std::make_unique<Launched>(folder, true);
        host::Host* h = &game->host;
        for (int i = 0; i < 60 && h->world().room().name != "Menu"; ++i) h->advance(1.0 / 60);
        h->advance(1.0 / 60);
        return game;
    };
    {
        auto game = launch();
        host::Host* h = &game->host;
        ASSERT_EQ(h->world().room().name, "Menu");
        EXPECT_TRUE(game->overlays.showing_card());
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
        EXPECT_FALSE(game->overlays.showing_card());
        h->advance(0.1);
        EXPECT_GT(h->world().frame_count(), frames);
    }
    EXPECT_EQ(engine::RecordFiles(folder).read("settings.ini", "Settings", "intro", 0), 1);
    {
        auto game = launch();
        EXPECT_EQ(game->host.world().room().name, "Menu");
        EXPECT_FALSE(game->overlays.showing_card());
    }
    std::filesystem::remove_all(folder);
}

}  // namespace

namespace {

// "Share" at a result room's top right asks for the run's text, once per tap; the game sees
// nothing of the press.
TEST_F(OverlayTest, ShareAsksForTheRunsTextFromAResultRoom) {
    // The room's frames until Share has come.
    const auto share_comes = [&] {
        for (int f = 0; f < 60; ++f) host.advance(1.0 / host.world().room_speed());
    };
    host.world().enter_room_now("EndMenu");
    game::globals(host.world()).score = 12;
    // Share comes a moment after its room, where the run's pause stood: a tap meant for the
    // pause as the run ended shares nothing.
    const auto [x, y] = host.to_output(480, 44);
    host.advance(0.1);
    EXPECT_FALSE(shows("Share"));
    host.pointer(host::PointerKind::press, engine::Button::primary, x, y);
    host.pointer(host::PointerKind::release, engine::Button::primary, x, y);
    host.advance(0.1);
    EXPECT_EQ(host.take_share(), "");
    share_comes();
    EXPECT_TRUE(shows("Share"));
    EXPECT_EQ(host.take_share(), "");
    host.pointer(host::PointerKind::press, engine::Button::primary, x, y);
    host.pointer(host::PointerKind::release, engine::Button::primary, x, y);
    host.advance(0.1);
    EXPECT_EQ(host.take_share(), "I scored 12 in Colour Reflex");
    EXPECT_EQ(host.take_share(), "");
    EXPECT_EQ(host.world().room().name, "EndMenu");
    host.world().enter_room_now("zenmenu");
    game::globals(host.world()).score = 745;
    share_comes();
    host.pointer(host::PointerKind::press, engine::Button::primary, x, y);
    EXPECT_EQ(host.take_share(), "I filled Zen in 7.45 s in Colour Reflex");
    // The card of bests shares the bests it shows.
    records::store(host.world(), records::number3, 42);
    records::store(host.world(), records::zen, 745);
    // There Share stands under the card (the room's title fills the top): the top right
    // shares nothing.
    host.world().enter_room_now("Share");
    share_comes();
    EXPECT_TRUE(shows("Share"));
    host.pointer(host::PointerKind::press, engine::Button::primary, x, y);
    EXPECT_EQ(host.take_share(), "");
    const auto [card_x, card_y] = host.to_output(270, 830);
    host.pointer(host::PointerKind::press, engine::Button::primary, card_x, card_y);
    EXPECT_EQ(host.take_share(), "My bests in Colour Reflex: Classic, 8 Colours 42; Zen (fastest) 7.45 s");
    // A failed Zen run has no time to share, and its result room no Share.
    host.world().enter_room_now("zenfail");
    host.advance(0.1);
    EXPECT_FALSE(shows("Share"));
    host.pointer(host::PointerKind::press, engine::Button::primary, x, y);
    EXPECT_EQ(host.take_share(), "");
    // Nowhere else: a run's top right is its pause.
    host.world().enter_room_now("Play");
    host.pointer(host::PointerKind::press, engine::Button::primary, x, y);
    EXPECT_EQ(host.take_share(), "");
}

}  // namespace
