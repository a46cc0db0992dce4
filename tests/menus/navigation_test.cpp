// The navigation objects and the overlays through the game's rooms: where each leads and on
// which event, press-acting against release-acting, the type changes, the previous room,
// "tap to start", and the fades frame by frame.
#include "colour/colour_types.h"
#include "menus/fades.h"
#include "menus/menu_buttons.h"
#include "menus/navigation.h"
#include "menus/screens.h"
#include "tests/scenario.h"

namespace {

using engine::Button;
using engine::ObjectType;

struct Way {
    const ObjectType* object;
    const char* room;  // a room that holds it
    bool on_press;     // acts on the press (else on the release over it)
    const char* leads_to;
    bool haptic;
};

// clang-format off
const Way ways[] = {
    {&menus::object44,  "LevelPicker", false, "Play",        false},
    {&menus::object230, "room33",      true,  "Play",        false},
    {&menus::object45,  "LevelPicker", false, "Medium",      false},
    {&menus::object11,  "room33",      true,  "Extreme",     false},
    {&menus::object46,  "LevelPicker", false, "Extreme",     false},
    {&menus::object243, "Menu",        false, "Extreme",     true},
    {&menus::fakeg,     "zentostart",  false, "Zen",         true},
    {&menus::object183, "zenfail",     true,  "zentostart",  false},
    {&menus::object192, "wordtostart", false, "WordRoom",    true},
    {&menus::object200, "wordend",     true,  "wordtostart", false},
    {&menus::object232, "RelayToStart", true, "Relay",       true},
    {&menus::x2,        "LevelPicker", false, "x2room",      false},
    {&menus::object141, "LevelPicker", false, "x2room",      false},
    {&menus::object148, "Share",       false, "room34",      false},
};
// clang-format on

class Ways : public ::testing::TestWithParam<Way> {};

// A press-acting object leaves on the press; a release-acting one stays through the press
// and leaves on the release over it.
TEST_P(Ways, LeadToTheirRoomOnTheirOwnEvent) {
    const Way& w = GetParam();
    Scenario s;
    s.launch();
    s.enter(w.room);
    s.frames(30);
    s.calls();
    s.press(*w.object);
    s.frames();
    EXPECT_EQ(s.room(), w.on_press ? w.leads_to : w.room);
    if (!w.on_press) {
        s.release(*w.object);
        s.frames();
    }
    EXPECT_EQ(s.room(), w.leads_to);
    const std::vector<double> effects = s.haptics();
    EXPECT_EQ(!effects.empty() && effects.front() == 2, w.haptic);
}

INSTANTIATE_TEST_SUITE_P(Table, Ways, ::testing::ValuesIn(ways),
                         [](const auto& way) { return std::string(way.param.object->name); });

// The 8-colour buttons of the pickers also answer the secondary and middle buttons.
TEST(Navigation, TheEightColourButtonsAnswerEveryButtonsRelease) {
    for (const ObjectType* t : {&menus::x2, &menus::object141})
        for (Button b : {Button::secondary, Button::middle}) {
            Scenario s;
            s.launch();
            s.enter("LevelPicker");
            s.tap(*t, b);
            EXPECT_EQ(s.room(), "x2room") << t->name;
        }
}

// A pointer that merely passes over "Surprise" turns it into the warm-up button, whose
// release leads to x39 instead.
TEST(Navigation, SurpriseLeftByThePointerBecomesTheWarmUp) {
    Scenario s;
    s.launch();
    s.enter("LevelPicker");
    const auto [x, y] = s.centre(menus::object141);
    s.move(x, y);
    s.frames();
    s.move(2, 2);
    s.frames();
    EXPECT_EQ(s.world().count(menus::object141), 0u);
    ASSERT_EQ(s.world().count(menus::object143), 1u);
    s.tap(menus::object143);
    EXPECT_EQ(s.room(), "x39");
}

// A press-acting object's release falls in the new room on whatever lies there: after
// "Again" in the Zen result, the start screen's "Start" stands elsewhere, so nothing acts.
TEST(Navigation, ThePressThatLeavesARoomReleasesInTheNextOne) {
    Scenario s;
    s.launch();
    s.enter("zenfail");
    const auto [x, y] = s.centre(menus::object183);
    s.press_at(x, y);
    s.frames();
    ASSERT_EQ(s.room(), "zentostart");
    s.release_at(x, y);  // at the same place, in the start screen
    s.frames();
    EXPECT_EQ(s.room(), "zentostart");
}

// Back leaves every room but the first for the menu, the menu included (afresh).
TEST(Navigation, BackLeadsToTheMenuFromEveryRoomButTheFirst) {
    for (const engine::Room* room : menus::game().rooms) {
        if (room == menus::game().rooms.front()) continue;
        Scenario s;
        s.launch();
        s.enter(room->name);
        s.back();
        s.frames();
        EXPECT_EQ(s.room(), "Menu") << room->name;
    }
    Scenario s;
    s.launch();
    s.back();
    s.frames();
    EXPECT_EQ(s.room(), "room40");
}

// The previous room in the room order; in the first room it does nothing.
TEST(Navigation, GoingToThePreviousRoomDoesNothingInTheFirst) {
    engine::Room first{"first", 540, 1200, 60, {{&menus::object148, 270, 600}}};
    Scenario s(Scenario::Options{.rooms_before = {&first}});
    s.launch();
    ASSERT_EQ(s.room(), "first");
    s.tap(menus::object148);
    EXPECT_EQ(s.room(), "first");
}

// The strips under the menu's title take turns at every animation end.
TEST(Navigation, TheMenusStripsTurnIntoEachOtherAtEveryAnimationEnd) {
    Scenario s;
    s.launch();
    s.enter("Menu");
    s.frames(59);
    EXPECT_EQ(s.world().count(menus::object140), 1u);
    s.frames(1);
    EXPECT_EQ(s.world().count(menus::object142), 1u);
    EXPECT_EQ(s.first(menus::object142)->face, &art::pulse_empty);
    s.frames(60);
    EXPECT_EQ(s.world().count(menus::object140), 1u);
}

// "Tap to start" becomes the colour target on the first frame the primary button is down
// anywhere, once; entered with the button held (Again acts on its press), at once.
TEST(Navigation, TapToStartBecomesTheTargetAtTheFirstTouch) {
    Scenario s;
    s.launch();
    s.enter("wordtostart");
    s.frames(5);
    EXPECT_EQ(s.world().count(menus::TapToStart), 1u);
    s.press_at(2, 2);
    s.frames();
    EXPECT_EQ(s.world().count(menus::TapToStart), 0u);
    ASSERT_EQ(s.world().count(colour::object4), 1u);
    EXPECT_EQ(s.first(colour::object4)->face, colour::object4.face);

    s.release_at(2, 2);
    s.frames();
    s.enter("wordend");
    s.press(menus::object200);
    s.frames();
    ASSERT_EQ(s.room(), "wordtostart");
    EXPECT_EQ(s.world().count(menus::TapToStart), 0u);
}

// How to play: "Show" turns the placeholder into the target; the demonstration's strip, at
// its end, marks the button of the target's colour and the others, and says what they mean.
TEST(Navigation, HowToPlaysDemonstrationTurnsItsPlaceholders) {
    Scenario s;
    s.launch();
    s.enter("room33");
    s.press(menus::object37);
    s.frames();
    EXPECT_EQ(s.world().count(menus::object95), 0u);
    EXPECT_EQ(s.world().count(colour::object4), 1u);
    s.frames(118);
    EXPECT_EQ(s.world().count(menus::dummy), 3u);
    s.frames(1);
    EXPECT_EQ(s.world().count(menus::dummy) + s.world().count(menus::dummyS), 0u);
    EXPECT_EQ(s.world().count(menus::demo_right), 1u);
    EXPECT_EQ(s.world().count(menus::demo_wrong), 3u);
    EXPECT_EQ(s.world().count(menus::object127), 0u);
    EXPECT_EQ(s.world().count(menus::demo_done), 1u);
    EXPECT_EQ(s.first(menus::demo_done)->face, &art::demo_done);
}

// Share on the statistics becomes the strip that makes the card; its end opens the card,
// whose own strip turns into "ready".
TEST(Navigation, ShareTurnsIntoTheStripThatLeadsToTheCard) {
    Scenario s;
    s.launch();
    s.enter("room34");
    s.tap(menus::object125);
    ASSERT_EQ(s.world().count(menus::object34), 1u);
    s.frames(60);
    ASSERT_EQ(s.room(), "Share");
    s.frames(60);
    EXPECT_EQ(s.world().count(menus::object126), 0u);
    EXPECT_EQ(s.world().count(menus::card_ready), 1u);
}

// The lead-ins: the credits strip leads to the menu after the credits, the level lead-in to
// the picker.
TEST(Navigation, AnimationsLeadOnAtTheirEnd) {
    struct Case {
        const char* room;
        int frames;
        const char* leads_to;
    };
    for (const Case& c : {Case{"room37", 1200, "MenuForFade"}, Case{"room38", 30, "LevelPicker"},
                          Case{"room40", 31, "Menu"}}) {
        Scenario s;
        s.launch();
        s.enter(c.room);
        s.frames(c.frames - 1);
        EXPECT_EQ(s.room(), c.room);
        s.frames(1);
        EXPECT_EQ(s.room(), c.leads_to) << c.room;
    }
}

// --- the fades ---

// The opacity each overlay is drawn at, frame by frame from its creation, until it is gone.
std::vector<double> drawn_alphas(Scenario& s, const ObjectType& type, int frames) {
    std::vector<double> out;
    for (int i = 0; i < frames; ++i) {
        s.frames();
        const engine::Instance* it = s.first(type);
        if (!it) break;
        out.push_back(it->alpha);
    }
    return out;
}

TEST(Fades, EachVeilClearsByItsStepAndIsRemovedOnItsFrame) {
    struct Case {
        const char* room;
        const ObjectType* veil;
        double first;    // drawn at after the first frame
        int last_frame;  // the frame in which it is removed
    };
    for (const Case& c :
         {Case{"Menu", &menus::menu_fade, 0.95, 20}, Case{"EndMenu", &menus::object241, 0.9, 10},
          Case{"Menuback", &menus::object228, 0.91, 12}}) {
        Scenario s;
        s.launch();
        s.enter(c.room);
        ASSERT_EQ(s.world().count(*c.veil), 1u) << c.room;
        const auto alphas = drawn_alphas(s, *c.veil, 40);
        ASSERT_EQ(alphas.size(), std::size_t(c.last_frame - 1)) << c.room;
        EXPECT_NEAR(alphas.front(), c.first, 1e-9);
    }
}

TEST(Fades, TheResultRoomsVeilIsMadeAtTheRoomsTopLeftOnItsStart) {
    Scenario s;
    s.launch();
    s.enter("wordend");
    const engine::Instance* veil = s.first(menus::object241);
    ASSERT_NE(veil, nullptr);
    EXPECT_EQ(veil->x, 0);
    EXPECT_EQ(veil->y, 0);
}

TEST(Fades, TheStampOnlyEverGrowsMoreOpaque) {
    Scenario s;
    s.launch();
    s.enter("Share");
    s.first(menus::object237)->alpha = -3;
    const auto alphas = drawn_alphas(s, menus::object237, 30);
    ASSERT_EQ(alphas.size(), 30u);
    for (std::size_t i = 1; i < alphas.size(); ++i) EXPECT_GT(alphas[i], alphas[i - 1]);
}

// At the veil's end the placeholders become the colour target; without one it only goes.
TEST(Fades, TheStartScreensVeilTurnsItsPlaceholdersIntoTheTarget) {
    Scenario s;
    s.launch();
    s.enter("RelayToStart");
    s.frames(29);
    EXPECT_EQ(s.world().count(menus::Transformetostart), 1u);
    s.frames(1);
    EXPECT_EQ(s.world().count(menus::fadetts), 0u);
    EXPECT_EQ(s.world().count(menus::Transformetostart), 0u);
    ASSERT_EQ(s.world().count(colour::object4), 1u);

    s.enter("zentostart");
    s.world().remove(*s.first(menus::Transformetostart));
    s.frames(30);
    EXPECT_EQ(s.world().count(menus::fadetts), 0u);
    EXPECT_EQ(s.world().count(colour::object4), 0u);
}

// The white fader: 0.05 more each frame, full white and the change to the Word start
// screen in its 20th frame, whatever the player does.
TEST(Fades, TheWhiteFaderLeadsToTheWordStartScreenInItsTwentiethFrame) {
    Scenario s;
    s.launch();
    s.enter("room41");
    std::vector<double> whites;
    for (int i = 0; i < 19; ++i) {
        s.frames();
        for (const auto& d : s.world().draw_list())
            if (const auto* r = std::get_if<engine::RectDraw>(&d)) {
                // White over the whole view.
                EXPECT_EQ(std::vector<double>({r->x, r->y, r->w, r->h}),
                          std::vector<double>({0, 0, 540, 1200}));
                EXPECT_EQ(r->colour, (engine::Colour{255, 255, 255}));
                whites.push_back(r->alpha);
            }
    }
    ASSERT_EQ(whites.size(), 19u);
    EXPECT_NEAR(whites.front(), 0.05, 1e-9);
    EXPECT_NEAR(whites.back(), 0.95, 1e-9);
    EXPECT_EQ(s.room(), "room41");
    s.frames();
    EXPECT_EQ(s.room(), "wordtostart");
}

// The tips' overlay counts to 100 by 0.15 a frame: it goes in its 660th frame, to the tips
// again only if a button marked 1 is held then; "Another tip" pressed restarts its count.
TEST(Fades, TheTipsOverlayEndsItsCountAndLeadsOnOnlyWhileHeld) {
    {
        Scenario s;
        s.launch();
        s.enter("room42");
        s.frames(659);
        EXPECT_EQ(s.world().count(menus::object224), 1u);
        s.frames(1);
        EXPECT_EQ(s.world().count(menus::object224), 0u);
        EXPECT_EQ(s.room(), "room42");
    }
    {
        Scenario s;
        s.launch();
        s.enter("room42");
        s.frames(100);
        const double tip = s.g().tip;
        s.press(menus::againbut);  // held: bdp 1, and the overlay starts again from 0
        s.frames();
        EXPECT_NEAR(s.first(menus::object224)->alpha, 0.15, 1e-9);
        s.frames(665);
        ASSERT_EQ(s.world().count(menus::object224), 1u);
        s.frames(1);  // the 667th frame after the press
        EXPECT_EQ(s.g().bdp, 0);
        EXPECT_EQ(s.room(), "room42");
        EXPECT_NE(s.g().tip, tip);  // entered afresh: the next tip
        EXPECT_EQ(s.world().count(menus::object224), 1u);
    }
}

// The level pickers, the start screens and the lead-ins into them show a way back to the
// menu, for a player with a mouse and no Back key: object181, whose release leads to the
// menu (a lead-in leads on by itself in half a second: its Menu is tapped at once).
TEST(Navigation, ThePickersStartScreensAndLeadInsShowAWayBackToTheMenu) {
    for (const auto& [room, wait] :
         {std::pair{"LevelPicker", 40}, {"NewLevelPicker", 40}, {"zentostart", 40},
          {"wordtostart", 40}, {"RelayToStart", 40}, {"room38", 2}, {"room41", 2}}) {
        Scenario s;
        s.launch();
        s.enter(room);
        s.frames(wait);  // past the veils
        ASSERT_NE(s.first(menus::object181), nullptr) << room << " shows no way back";
        s.tap(menus::object181);
        s.frames(2);
        EXPECT_EQ(s.room(), "Menu") << room;
    }
}

// The level pickers read as a list of modes: every button stands clear of the screen's edge
// (10 units at least, as the Menu button at the top does; Play stood 5 from it), and each
// mode's name and rule stand in the left half beside its best, where the pickers had only
// empty ground.
TEST(Navigation, ThePickersButtonsStandClearOfTheEdgeAndEachModeIsNamedBesideItsBest) {
    for (const char* room : {"LevelPicker", "NewLevelPicker"}) {
        Scenario s;
        s.launch();
        s.enter(room);
        s.frames(40);  // past the veils
        for (const auto& it : s.world().instances()) {
            engine::Box box{};
            if (it->removed || !it->face || !it->box(box)) continue;
            EXPECT_GE(box.left, 10) << room << ": " << it->type->name;
            EXPECT_LE(box.right, 530) << room << ": " << it->type->name;
        }
        // The bests stand at x 256, 76 below their card's top; each name a line above its best.
        for (const auto& [name, card] : {std::pair{"Classic", &menus::classic_card},
                                         {"Medium", &menus::medium_card},
                                         {"Extreme", &menus::extreme_card}}) {
            const auto text = s.text(name);
            ASSERT_TRUE(text) << room << " does not name " << name;
            ASSERT_TRUE(s.first(*card)) << room << ": " << name;
            const double best_y = s.first(*card)->y + 76;
            EXPECT_TRUE(s.text_at(256, best_y)) << name;
            EXPECT_LT(text->x + 120, 256) << name;
            EXPECT_NEAR(text->y, best_y - 28, 20) << name;
        }
    }
}

// Every result room offers its mode again and a way to the menu.
TEST(Navigation, EveryResultRoomOffersItsModeAgainAndTheMenu) {
    struct Case {
        const char* room;
        const engine::ObjectType* again;
        const char* again_leads_to;
        const engine::ObjectType* menu;
    };
    const Case cases[] = {
        {"EndMenu", &colour::object10, "Play", &colour::object12},
        {"EndMenuMedium", &menus::object45, "Medium", &colour::object86},
        {"EndMenuExtreme", &menus::object46, "Extreme", &colour::object61},
        {"zenmenu", &menus::object183, "zentostart", &menus::object181},
        {"zenfail", &menus::object183, "zentostart", &menus::object181},
        {"wordend", &menus::object200, "wordtostart", &menus::object181},
        {"relayend", &menus::object232, "Relay", &menus::object181},
    };
    for (const Case& c : cases) {
        Scenario s;
        s.launch();
        s.enter(c.room);
        s.frames(40);  // past the veils
        ASSERT_NE(s.first(*c.menu), nullptr) << c.room << " shows no way to the menu";
        ASSERT_NE(s.first(*c.again), nullptr) << c.room << " offers no run again";
        s.tap(*c.again);
        s.frames(2);
        EXPECT_EQ(s.room(), c.again_leads_to) << c.room;
    }
}

}  // namespace
