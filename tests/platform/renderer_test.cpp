// The desktop renderer on SDL's software renderer (offscreen): a picture drawn again only
// where it changed, frame after frame, must be the very picture drawn whole.
#include "platform/sdl/renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "art/colours.h"
#include "art/looks.h"
#include "colour/play_state.h"
#include "colour/colour_types.h"
#include "game/globals.h"
#include "menus/game.h"
#include "menus/overlays.h"
#include "platform/host/damage.h"
#include "tests/platform/typefaces.h"
#include "tests/right_button.h"

namespace {

std::vector<Uint32> pixels(platform::Renderer& renderer) {
    SDL_Surface* shot = renderer.capture();
    EXPECT_NE(shot, nullptr);
    if (!shot) return {};
    std::vector<Uint32> out;
    for (int y = 0; y < shot->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const char*>(shot->pixels) +
                                                          y * shot->pitch);
        out.insert(out.end(), row, row + shot->w);
    }
    SDL_FreeSurface(shot);
    return out;
}

using testing_support::tap_right_button;

// A face that shrinks and slides every frame, alone in a room: what it covered before must be
// drawn again too.
const engine::ObjectType shrinking =
    engine::ObjectType("shrinking")
        .with_face(art::button_green)
        .on(engine::Event::step, [](engine::World&, engine::Instance& it) {
            it.xscale = std::max(0.2, it.xscale - 0.05);
            it.x -= 3;
        });
const engine::Room shrink_room{"Play", 540, 1200, 60, {{&shrinking, 300, 600, 2, 2}}};
const engine::Game shrink_game{
    {&shrink_room}, {&shrinking}, {}, [] { return std::make_unique<game::Globals>(); }, {}};

// Two windows on the offscreen driver: one drawn only where the picture changed, one drawn
// whole every frame.
class SoftwareRenderer : public ::testing::Test {
  protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        ASSERT_EQ(TTF_Init(), 0);
        for (int i = 0; i < 2; ++i) {
            windows[i] = SDL_CreateWindow("test", 0, 0, 540, 1200, SDL_WINDOW_HIDDEN);
            sdl[i] = SDL_CreateRenderer(windows[i], -1, SDL_RENDERER_SOFTWARE);
            ASSERT_NE(sdl[i], nullptr);
        }
    }
    void TearDown() override {
        for (int i = 0; i < 2; ++i) {
            if (sdl[i]) SDL_DestroyRenderer(sdl[i]);
            if (windows[i]) SDL_DestroyWindow(windows[i]);
        }
        typefaces.reset();  // its fonts close before the font library goes
        TTF_Quit();
        SDL_Quit();
    }
    // The picture drawn by `in_parts` (where it changed since its last picture) and by
    // `whole` (everything again): whether the two windows show the same pixels.
    static bool drawn_alike(platform::Renderer& in_parts, platform::Renderer& whole,
                            host::Host& h) {
        in_parts.draw(h);
        in_parts.present(h.presentation());
        whole.invalidate();
        h.redraw();
        whole.draw(h);
        whole.present(h.presentation());
        return pixels(in_parts) == pixels(whole);
    }
    // A text's width and height as SDL_ttf sets it in the game's typeface; -1 when the
    // typeface cannot be opened or the text set.
    std::pair<int, int> measured(const std::string& text, int size, bool bold) {
        return typefaces->measure(text, size, bold);
    }
    SDL_Window* windows[2] = {};
    SDL_Renderer* sdl[2] = {};
    const platform::FontFiles fonts{COLOUR_REFLEX_FONT_DIR "/DejaVuSans.ttf",
                                    COLOUR_REFLEX_FONT_DIR "/DejaVuSans-Bold.ttf"};
    std::optional<testing_support::Typefaces> typefaces{std::in_place, fonts};
};

// The browser knows no text's size before it draws it: its damage holds a text by an estimate
// (host::text_bounds_at_most), which must hold every text the game draws, measured with the
// same typefaces, at every size, whatever its letters.
TEST_F(SoftwareRenderer, TheBrowsersEstimateOfATextHoldsTheTextAsDrawn) {
    // clang-format off
    const std::vector<std::string> texts{"W", "WWWWWW", "MMM", "@@@", "%", "Yellow", "Green",
                                         "N/A", "14.68 s", "Got it", "Tip 3 of 7", "|",
                                         "The target shows a colour. Tap the"};
    // clang-format on
    for (const bool bold : {false, true})
        for (const int size : {10, 24, 32, 44, 64, 72, 130})
            for (const std::string& text : texts)
                for (const double align : {0.0, 0.5}) {
                    const auto [w, h] = measured(text, size, bold);
                    ASSERT_GT(w, 0) << text << " " << size;
                    const host::Text t{text, size, bold, {}, {}, 0, 300, 300, align, align, 1};
                    const auto box = host::text_bounds_at_most(t);
                    ASSERT_TRUE(box);
                    const double left = 300 - align * w, top = 300 - align * h;
                    EXPECT_LE(box->x, left) << text << " " << size;
                    EXPECT_LE(box->y, top) << text << " " << size;
                    EXPECT_GE(box->x + box->w, left + w) << text << " " << size;
                    EXPECT_GE(box->y + box->h, top + h) << text << " " << size;
                }
}

// Every text of the rooms that show the bests stands inside the screen, measured with the
// game's typefaces, with the longest bests there are (a Zen time of two-digit seconds).
// "New best!" stands clear of the screen's edge in every result room (measured with the
// game's typefaces; it ran to 8 units from the edge beside Zen's, Word's and Relay's best).
TEST_F(SoftwareRenderer, ANewBestStandsClearOfTheScreensEdge) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("new-best-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    {
        host::Host h(menus::game(), {folder, 1, nullptr, nullptr, 540, 1200});
        ASSERT_TRUE(h.start({.launch = {.calls = engine::Launch::Calls::off}}));
        for (const auto& [run, room] : {std::pair{"Play", "EndMenu"}, {"Medium", "EndMenuMedium"},
                                        {"Extreme", "EndMenuExtreme"}, {"Zen", "zenmenu"},
                                        {"WordRoom", "wordend"}, {"Relay", "relayend"}}) {
            ASSERT_TRUE(h.world().enter_room_now(run));
            h.driver().frames(5);
            game::globals(h.world()).score = 745;  // no best stored yet: a new best
            ASSERT_TRUE(h.world().enter_room_now(room));
            h.driver().frames(1);
            bool shown = false;
            for (const host::Operation& op : h.picture())
                if (const auto* t = std::get_if<host::Text>(&op); t && t->text == "New best!") {
                    const int w = measured(t->text, t->size, t->bold).first;
                    ASSERT_GT(w, 0);
                    EXPECT_GE(t->x, 20) << room;
                    EXPECT_LE(t->x + w, 540 - 20) << room;
                    shown = true;
                }
            EXPECT_TRUE(shown) << room;
        }
    }
    std::filesystem::remove_all(folder);
}

// Every button's word stands inside its button with a margin on either side, measured with
// the game's typefaces at the room's own size (Share's word ran past its box).
TEST_F(SoftwareRenderer, EveryButtonsWordFitsItsButton) {
    int buttons = 0;
    for (const art::Look& look : art::all_looks()) {
        if (look.label.empty() || (look.shape != art::Shape::rounded_box && look.shape != art::Shape::disc))
            continue;
        const auto [w, h] = measured(std::string(look.label), static_cast<int>(look.label_size), true);
        ASSERT_GT(w, 0) << look.face->name;
        EXPECT_LE(w, look.face->width - 2 * 8) << look.face->name << " \"" << look.label << "\"";
        EXPECT_LE(h, look.face->height) << look.face->name;
        ++buttons;
    }
    EXPECT_GT(buttons, 20);
}

// Share stands clear of everything else in the rooms it is on: no word (measured with the
// game's typefaces) and no other face reaches into its button (on the card of bests it
// covered the room's title).
TEST_F(SoftwareRenderer, ShareStandsClearOfEverythingElseOnItsRooms) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("share-clear-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    {
        host::Host h(menus::game(), {folder, 1, nullptr, nullptr, 540, 1200});
        menus::Overlays overlays(h.driver(), {});
        ASSERT_TRUE(h.start({.launch = {.calls = engine::Launch::Calls::off}, .overlay = &overlays}));
        struct Box {
            double left, top, right, bottom;
            bool meets(const Box& o) const {
                return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
            }
        };
        const auto says_share = [&](const host::Blit& b) {
            return std::ranges::any_of(h.face_image(b.image), [](const host::Operation& op) {
                const auto* t = std::get_if<host::Text>(&op);
                return t && t->text == "Share";
            });
        };
        for (const char* room : {"EndMenu", "EndMenuMedium", "EndMenuExtreme", "zenmenu", "wordend",
                                 "relayend", "Share"}) {
            ASSERT_TRUE(h.world().enter_room_now(room));
            game::globals(h.world()).score = 745;
            for (int f = 0; f < 60; ++f) h.advance(1.0 / h.world().room_speed());  // Share has come
            const host::Operations& picture = h.picture();
            std::optional<Box> share;
            for (const host::Operation& op : picture)
                if (const auto* b = std::get_if<host::Blit>(&op); b && says_share(*b))
                    share = Box{b->x, b->y, b->x + b->w, b->y + b->h};
            ASSERT_TRUE(share) << room;
            for (const host::Operation& op : picture) {
                if (const auto* t = std::get_if<host::Text>(&op)) {
                    const auto [w, th] = measured(t->text, t->size, t->bold);
                    const Box text{t->x - t->align_x * w, t->y - t->align_y * th,
                                   t->x + (1 - t->align_x) * w, t->y + (1 - t->align_y) * th};
                    EXPECT_FALSE(share->meets(text)) << room << ": \"" << t->text << "\"";
                } else if (const auto* b = std::get_if<host::Blit>(&op); b && !says_share(*b)) {
                    EXPECT_FALSE(share->meets({b->x, b->y, b->x + b->w, b->y + b->h}))
                        << room << ": a face at " << b->x << ", " << b->y;
                }
            }
        }
    }
    std::filesystem::remove_all(folder);
}

TEST_F(SoftwareRenderer, TheBestsStandInsideTheScreen) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("inside-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    for (const auto& [file, section] :
         {std::pair{"zen.ini", "scores"}, {"inifile3.ini", "Number3"}, {"word.ini", "scores"}})
        std::ofstream(folder / file)
            << "[" << section << "]\n"
            << (std::string(section) == "scores" ? "highest" : "Number one3") << "=" << 1468
            << "\n";
    {
        host::Host h(menus::game(), {folder, 1, nullptr, nullptr, 540, 1200});
        for (const char* room : {"room34", "Share"}) {
            ASSERT_TRUE(h.start({.launch = {.calls = engine::Launch::Calls::off, .room = room}}));
            int texts = 0;
            for (const host::Operation& op : h.picture())
                if (const auto* t = std::get_if<host::Text>(&op)) {
                    const int w = measured(t->text, t->size, t->bold).first;
                    ASSERT_GT(w, 0) << t->text;
                    const double left = t->x - t->align_x * w;
                    EXPECT_GE(left, 0) << room << ": " << t->text;
                    EXPECT_LE(left + w, 540) << room << ": " << t->text;
                    ++texts;
                }
            EXPECT_GT(texts, 6) << room;
        }
    }
    std::filesystem::remove_all(folder);
}

// Word's word stands centred under the target (x 270), whichever word it is, measured with
// the game's typeface as it is drawn.
TEST_F(SoftwareRenderer, WordsWordStandsCentredUnderTheTarget) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("word-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    std::set<std::string> seen;
    for (int seed = 1; seed <= 40 && seen.size() < 4; ++seed) {
        host::Host h(menus::game(), {folder, std::uint64_t(seed), nullptr, nullptr, 540, 1200});
        ASSERT_TRUE(h.start({.launch = {.calls = engine::Launch::Calls::off, .room = "WordRoom"}}));
        for (const host::Operation& op : h.picture()) {
            const auto* t = std::get_if<host::Text>(&op);
            if (!t || (t->text != "Blue" && t->text != "Green" && t->text != "Yellow" &&
                       t->text != "Red"))
                continue;
            const int w = measured(t->text, t->size, t->bold).first;
            ASSERT_GT(w, 0) << t->text;
            EXPECT_NEAR(t->x - t->align_x * w + w / 2.0, 270, 4) << t->text;
            seen.insert(t->text);
        }
    }
    EXPECT_EQ(seen.size(), 4u) << "every word seen";
    std::filesystem::remove_all(folder);
}

TEST_F(SoftwareRenderer, DrawingOnlyWhatChangedGivesThePictureDrawnWhole) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("renderer-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    {
        platform::Renderer in_parts(sdl[0], fonts), whole(sdl[1], fonts);
        ASSERT_TRUE(in_parts.error().empty()) << in_parts.error();
        const auto compare = [&](host::Host& h, const std::string& where, int frame) {
            return drawn_alike(in_parts, whole, h) ? ""
                                                   : where + ", frame " + std::to_string(frame);
        };
        {
            host::Host alone(shrink_game, {folder, 3, nullptr, nullptr, 540, 1200});
            alone.world().start();
            for (int frame = 0; frame < 30; ++frame) {
                alone.driver().frames(1);
                ASSERT_EQ(compare(alone, "a shrinking face", frame), "");
            }
        }
        host::Host h(menus::game(), {folder, 3, nullptr, nullptr, 540, 1200});
        h.world().start();
        // A run (the bar grows and is set back, the score), Extreme (buttons turning, the
        // countdown ring), Medium (its ring emptying).
        for (const char* room : {"Play", "Extreme", "Medium"}) {
            h.world().enter_room_now(room);
            for (int frame = 0; frame < 60; ++frame) {
                if (frame % 12 == 5) tap_right_button(h);
                h.driver().frames(1);
                ASSERT_EQ(compare(h, std::string(h.world().room().name), frame), "");
            }
        }
    }
    std::filesystem::remove_all(folder);
}

// Faces drawn in place from their images' operations, as the window renderer draws them where
// the window keeps its pixels, are the very pixels of their images copied, in every room a
// player meets (faces on the light and the dark grounds, labelled buttons, the target's
// colours, pressed buttons), and no face image is kept.
TEST_F(SoftwareRenderer, FacesDrawnInPlaceAreThePixelsOfTheirImagesCopied) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("in-place-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    std::vector<std::string> differing;
    {
        platform::Renderer in_place(sdl[0], fonts), copied(sdl[1], fonts);
        copied.draw_faces_in_place(false);
        host::Host h(menus::game(), {folder, 4, nullptr, nullptr, 540, 1200});
        h.start({.launch = {.calls = engine::Launch::Calls::off}});
        int blits = 0;
        for (const char* room : {"Menu", "Play", "EndMenu", "LevelPicker", "Extreme", "Zen",
                                 "WordRoom", "room33", "room34", "zentostart"}) {
            h.world().enter_room_now(room);
            for (int frame = 0; frame < 40; ++frame) {
                if (frame % 10 == 3) tap_right_button(h);
                h.driver().frames(1);
                for (const auto& op : h.picture()) blits += std::holds_alternative<host::Blit>(op);
                h.redraw();
                in_place.invalidate();
                copied.invalidate();
                in_place.draw(h);
                copied.draw(h);
                if (pixels(in_place) != pixels(copied) && differing.size() < 10)
                    differing.push_back(std::string(room) + " frame " + std::to_string(frame));
            }
        }
        EXPECT_GT(blits, 0);
        EXPECT_EQ(in_place.face_images(), 0u);
        EXPECT_GT(copied.face_images(), 0u);
    }
    for (const std::string& d : differing) ADD_FAILURE() << d;
    std::filesystem::remove_all(folder);
}

// The same comparison swept as a player meets the game: every kind of room the game draws
// changing (runs, the menu, how to play, statistics), over many seeds, with the right button
// tapped now and then and presses and releases at random points now and then (which end
// runs, open result rooms and menus, flash where they land), every frame compared. A
// longer sweep: COLOUR_REFLEX_SWEEP_SEEDS=12 (2 seeds by default, which CI runs).
TEST_F(SoftwareRenderer, ASweepOfRoomsSeedsAndPressesDrawnInPartsMatchesTheWhole) {
    const char* asked = std::getenv("COLOUR_REFLEX_SWEEP_SEEDS");
    const int seeds = asked ? std::max(1, std::atoi(asked)) : 2;
    const auto folder = std::filesystem::temp_directory_path() /
                        ("sweep-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    int compared = 0;
    std::vector<std::string> differing;
    {
        // One pair of renderers for the whole sweep, and a host of its own for each run: the
        // renderers keep what they drew (face images by number) from one host to the next.
        platform::Renderer in_parts(sdl[0], fonts), whole(sdl[1], fonts);
        for (const char* room : {"Play", "Extreme", "Medium", "x39", "x2room", "Zen", "Relay",
                                 "WordRoom", "Menu", "room34", "room33"})
            for (int seed = 1; seed <= seeds; ++seed) {
                host::Host h(menus::game(),
                             {folder, std::uint64_t(seed), nullptr, nullptr, 540, 1200});
                h.start({.launch = {.calls = engine::Launch::Calls::off, .room = room}});
                std::mt19937 random(static_cast<std::uint32_t>(seed));
                bool held = false;
                double hx = 0, hy = 0;
                for (int frame = 0; frame < 90; ++frame) {
                    if (random() % 9 == 0) tap_right_button(h);
                    if (random() % 23 == 0) {
                        if (held)
                            h.pointer(host::PointerKind::release, engine::Button::primary, hx, hy);
                        else
                            h.pointer(host::PointerKind::press, engine::Button::primary,
                                      hx = double(random() % 540), hy = double(random() % 1200));
                        held = !held;
                    }
                    h.advance(1.0 / h.world().room_speed());
                    ++compared;
                    if (!drawn_alike(in_parts, whole, h) && differing.size() < 10)
                        differing.push_back(std::string(room) + " seed " + std::to_string(seed) +
                                            " frame " + std::to_string(frame) + " in " +
                                            std::string(h.world().room().name));
                }
            }
    }
    EXPECT_TRUE(differing.empty()) << differing.size() << "+ of " << compared << " frames differ";
    for (const std::string& d : differing) ADD_FAILURE() << d;
    std::filesystem::remove_all(folder);
}

}  // namespace
