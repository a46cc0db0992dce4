// The menu buttons through the game's real rooms: which group each dims, its mark, its
// haptic effect, which releases it acts on and where it leads; the shared step that stops a
// whole group, the counted members, object27's leave, the menu-state reset and the two
// buttons that answer by their scale.
#include "colour/colour_types.h"
#include "menus/fades.h"
#include "menus/menu_buttons.h"
#include "menus/navigation.h"
#include "tests/scenario.h"

namespace {

using engine::Button;
using engine::ObjectType;
using game::Globals;

enum class Release { gated, mode, plain };

struct Row {
    const ObjectType* button;
    const char* room;  // a room that holds it
    double Globals::*state;
    double mark;  // 0: carries none
    Release release;
    bool enter_dims;
    bool haptic;
    const char* leads_to;
};

// clang-format off
const Row rows[] = {
    {&menus::object24,      "Menu",   &Globals::c,   1, Release::mode,  false, true,  "x2room"},
    {&menus::object25,      "Menu",   &Globals::com, 3, Release::mode,  false, true,  "zentostart"},
    {&menus::object26,      "Menu",   &Globals::g,   4, Release::mode,  false, true,  "wordtostart"},
    {&menus::object27,      "Menu",   &Globals::clp, 2, Release::mode,  false, true,  "RelayToStart"},
    {&menus::homemenubuton, "room37", &Globals::com, 2, Release::gated, true,  true,  "Menuback"},
    {&menus::againbut,      "Menu",   &Globals::c,   1, Release::gated, true,  true,  "room42"},
    {&menus::object211,     "room33", &Globals::c,   1, Release::gated, true,  true,  "room41"},
    {&menus::object212,     "Menu",   &Globals::c,   1, Release::gated, true,  false, "room38"},
    {&menus::object213,     "Menu",   &Globals::c,   1, Release::gated, true,  true,  "room36"},
    {&menus::object215,     "Menu",   &Globals::c,   1, Release::gated, true,  false, "room37"},
    {&menus::object236,     "Menu",   &Globals::com, 0, Release::plain, false, true,  "room34"},
    {&menus::simple,        "Menu",   &Globals::c,   0, Release::plain, false, true,  "room33"},
    {&menus::object242,     "Menu",   &Globals::c,   0, Release::plain, false, true,  "Play"},
    {&menus::balc,          "room34", &Globals::clp, 0, Release::plain, true,  true,  "Menuback"},
};
// clang-format on

class DimButtons : public ::testing::TestWithParam<Row> {
  protected:
    void SetUp() override {
        s.launch();
        s.enter(GetParam().room);
        s.frames(30);  // the room's veil gone
        s.calls();
    }
    Scenario s;
};

// A press dims its group, marks bdp with its value (or leaves it) and plays the short effect
// unless the button is one of the two quiet ones; its tap leads to its room.
TEST_P(DimButtons, PressDimsItsGroupMarksAndTheTapLeadsToItsRoom) {
    const Row& r = GetParam();
    const auto [x, y] = s.centre(*r.button);
    s.g().bdp = 9;
    s.move(x, y);
    s.frames();
    EXPECT_EQ(s.g().*r.state, r.enter_dims ? 1 : 0) << "enter";
    s.press(*r.button);
    s.frames();
    EXPECT_EQ(s.g().*r.state, 1);
    EXPECT_EQ(s.g().bdp, r.mark == 0 ? 9 : r.mark);
    EXPECT_EQ(s.haptics(), r.haptic ? std::vector<double>{2} : std::vector<double>{});
    EXPECT_LT(s.first(*r.button)->alpha, 1);
    s.release(*r.button);
    s.frames();
    EXPECT_EQ(s.room(), r.leads_to);
    EXPECT_EQ(s.g().*r.state, 0);
    if (r.mark != 0) {
        EXPECT_EQ(s.g().bdp, 0);
    }
}

// A press that began elsewhere and slid on: a gated button does not act (bdp is not its
// own), the others do.
TEST_P(DimButtons, AReleaseAfterAPressElsewhereActsUnlessTheButtonIsGated) {
    const Row& r = GetParam();
    const auto [x, y] = s.centre(*r.button);
    s.press_at(2, 2);
    s.frames();
    s.move(x, y);
    s.frames(3);
    s.release_at(x, y);
    s.frames();
    if (r.release == Release::gated) {
        EXPECT_EQ(s.room(), GetParam().room);
        EXPECT_EQ(s.g().*r.state, 0);  // stopped where it was
    } else {
        EXPECT_EQ(s.room(), r.leads_to);
    }
}

// A gated button pressed, slid off (which clears bdp) and back on does not act either.
class GatedButtons : public DimButtons {};
TEST_P(GatedButtons, LeftAndReenteredBeforeTheReleaseDoNotAct) {
    const Row& r = GetParam();
    const auto [x, y] = s.centre(*r.button);
    s.press(*r.button);
    s.frames();
    s.move(2, 2);
    s.frames();
    EXPECT_EQ(s.g().bdp, 0);
    s.move(x, y);
    s.frames();
    s.release(*r.button);
    s.frames();
    EXPECT_EQ(s.room(), r.room);
}

std::string name_of(const ::testing::TestParamInfo<Row>& info) {
    return std::string(info.param.button->name);
}
std::vector<Row> gated_rows() {
    std::vector<Row> out;
    for (const Row& r : rows)
        if (r.release == Release::gated) out.push_back(r);
    return out;
}
INSTANTIATE_TEST_SUITE_P(Table, DimButtons, ::testing::ValuesIn(rows), name_of);
INSTANTIATE_TEST_SUITE_P(Table, GatedButtons, ::testing::ValuesIn(gated_rows()), name_of);

class Menu : public ::testing::Test {
  protected:
    void SetUp() override {
        s.launch();
        s.enter("Menu");
        s.frames(30);
    }
    double alpha(const ObjectType& t) { return s.first(t)->alpha; }
    Scenario s;
};

// One step for the whole group: pressing "How to play" dims every fixed-step member of the
// c-group, and the first to reach its target (Classic, at 0.75) stops them all there.
TEST_F(Menu, TheSharedStepStopsEveryMemberOfTheGroupWithTheFirstToArrive) {
    s.press(menus::simple);
    s.frames(4);
    for (const ObjectType* t : {&menus::simple, &menus::object242, &menus::object212})
        EXPECT_NEAR(alpha(*t), 0.80, 1e-9) << t->name;
    s.frames(1);
    EXPECT_EQ(s.g().f, 0);
    s.frames(10);
    for (const ObjectType* t :
         {&menus::simple, &menus::object242, &menus::object212, &menus::againbut})
        EXPECT_NEAR(alpha(*t), 0.75, 1e-9) << t->name;
    // Buttons of other groups did not move.
    EXPECT_EQ(alpha(menus::object25), 1);
    EXPECT_EQ(alpha(menus::object27), 1);
}

// A group moves as one whatever the order its members stand in: in a room that places the
// member that stops the group first (Classic before "How to play" and "Levels"), every member
// still takes the frame's step and stops with it.
TEST(DimGroups, TheStopTakesEveryMemberWhateverTheOrderOfCreation) {
    static const engine::Placement reversed[] = {
        {&menus::object202}, {&menus::object242, 150, 340}, {&menus::simple, 150, 830},
        {&menus::object212, 390, 685}};
    static const engine::Room room{.name = "reversed", .width = 540, .height = 1200,
                                   .placements = {std::begin(reversed), std::end(reversed)}};
    Scenario s(Scenario::Options{.rooms_after = {&room}});
    s.launch();
    s.enter("reversed");
    s.frames(2);
    s.press(menus::simple);
    s.frames(20);
    for (const ObjectType* t : {&menus::simple, &menus::object242, &menus::object212})
        EXPECT_NEAR(s.first(*t)->alpha, 0.75, 1e-9) << t->name;
}

// The counted 8-colour button: six frames to 0.70 whatever the step, seven back to 1.05
// (drawn opaque) leaving its counter at -1, then seven frames to 0.70 again.
TEST_F(Menu, TheCountedButtonDimsInSixFramesAndBrightensInSeven) {
    const auto [x, y] = s.centre(menus::object24);
    s.move(x, y);
    s.press(menus::object24);
    s.frames(6);
    EXPECT_NEAR(alpha(menus::object24), 0.70, 1e-9);
    EXPECT_EQ(s.g().a, 6);
    s.frames(5);
    EXPECT_NEAR(alpha(menus::object24), 0.70, 1e-9);
    s.move(2, 2);
    s.frames(7);
    EXPECT_NEAR(alpha(menus::object24), 1.05, 1e-9);
    EXPECT_EQ(s.g().a, -1);
    s.frames(5);
    EXPECT_NEAR(alpha(menus::object24), 1.05, 1e-9);
    s.move(x, y);
    s.press(menus::object24);
    s.frames(6);
    EXPECT_NEAR(alpha(menus::object24), 0.75, 1e-9);
    s.frames(1);
    EXPECT_NEAR(alpha(menus::object24), 0.70, 1e-9);
}

// A pointer that passes over a button without an enter handler and leaves it: the group
// brightens from 1 and never meets 1 again, so it climbs on (drawn opaque).
TEST_F(Menu, ALeaveThatFindsAButtonAtOneClimbsWithoutEnd) {
    const auto [x, y] = s.centre(menus::object236);
    s.move(x, y);
    s.frames();
    s.move(2, 2);
    s.frames(10);
    EXPECT_NEAR(alpha(menus::object236), 1.5, 1e-9);
    EXPECT_EQ(s.g().com, 2);
    // A later press brings it down by 0.05 a frame, with Zen beside it (the same group,
    // climbed alike): Zen reaches its 0.75 and stops the group, this one with it.
    s.press(menus::object236);
    s.frames(30);
    EXPECT_NEAR(alpha(menus::object25), 0.75, 1e-9);
    EXPECT_NEAR(alpha(menus::object236), 0.75, 1e-9);
}

// Hover dims the buttons that dim on enter (their whole group, stopped by Classic at 0.75),
// and the leave brightens them, all of the group back to 1 together.
TEST_F(Menu, HoveringDimsTheButtonsThatDimOnEnterAndLeavingBrightensThem) {
    const auto [x, y] = s.centre(menus::object213);
    s.move(x, y);
    s.frames(20);
    EXPECT_NEAR(alpha(menus::object213), 0.75, 1e-9);
    s.move(2, 2);
    s.frames(20);
    EXPECT_NEAR(alpha(menus::object212), 1, 1e-9);
    EXPECT_NEAR(alpha(menus::object213), 1, 1e-9);
    EXPECT_NEAR(alpha(menus::object242), 1, 1e-9);
    EXPECT_EQ(s.g().c, 2);
}

// With the 8-colour button in the room, Relay's leave is a plain leave.
TEST_F(Menu, RelaysLeaveRunsOnceForTheEightColourButtonAndBrightens) {
    const auto [x, y] = s.centre(menus::object27);
    s.move(x, y);
    s.press(menus::object27);
    s.frames(6);
    EXPECT_EQ(s.g().bdp, 2);
    s.move(2, 2);
    s.frames(6);
    EXPECT_EQ(s.g().bdp, 0);
    EXPECT_NEAR(alpha(menus::object27), 1, 1e-9);
}

// The reset at the start of every menu: groups idle, steps 0.05, counters 0, no mark, the
// Relay counter 0 and the counted buttons opaque.
TEST_F(Menu, EveryMenuStartsWithTheGroupsAndTheMarkReset) {
    for (const char* menu : {"Menu", "Menuback", "MenuForFade"}) {
        Globals& g = s.g();
        g.c = g.com = g.clp = g.g = 2;
        g.f = g.fom = g.pop = 0;
        g.a = g.s = 4;
        g.bdp = 3;
        g.relay = 12;
        s.enter(menu);
        EXPECT_EQ(std::vector<double>({g.c, g.com, g.clp, g.g, g.a, g.s, g.bdp, g.relay}),
                  std::vector<double>(8, 0))
            << menu;
        EXPECT_EQ(std::vector<double>({g.f, g.fom, g.pop}), std::vector<double>(3, 0.05));
    }
}

// The Zen button's room start clears the release flag, in memory and stored, and the score.
TEST_F(Menu, TheZenButtonsRoomStartClearsTheReleaseFlagAndTheScore) {
    s.g().number7 = 1;
    s.g().score = 12;
    s.enter("Menuback");
    EXPECT_EQ(s.g().number7, 0);
    EXPECT_EQ(s.stored(records::number7), 0);
    EXPECT_EQ(s.g().score, 0);
}

// "?" on a start screen shrinks while pressed by any button, comes back on a leave, and any
// release over it leads to how to play; it plays no effect.
TEST(ScaleButtons, TheHelpButtonShrinksWhilePressedAndLeadsToHowToPlay) {
    for (Button b : engine::all_buttons) {
        Scenario s;
        s.launch();
        s.enter("RelayToStart");
        s.calls();
        s.press(menus::object244, b);
        s.frames();
        EXPECT_EQ(s.first(menus::object244)->xscale, 0.75);
        EXPECT_EQ(s.first(menus::object244)->yscale, 0.75);
        s.move(2, 2);
        s.frames();
        EXPECT_EQ(s.first(menus::object244)->xscale, 1);
        s.press(menus::object244, b);
        s.frames();
        s.release(menus::object244, b);
        s.frames();
        EXPECT_EQ(s.room(), "room33");
        EXPECT_EQ(s.haptics(), std::vector<double>{});
    }
}

// The result rooms' "Menu" grows unevenly on each press while its width scale is at most
// 0.06, and leads to the menu on the release.
TEST(ScaleButtons, TheGrowingMenuButtonGrowsOnlyWhileSmall) {
    Scenario s;
    s.launch();
    s.enter("relayend");
    engine::Instance& b = *s.first(menus::object181);
    b.xscale = 0.03;
    b.yscale = 0.03;
    for (int i = 0; i < 3; ++i) {
        s.press_at(b.x, b.y);
        s.frames();
        s.release_at(2, 2);
        s.frames();
    }
    EXPECT_NEAR(b.xscale, 0.07, 1e-9);  // 0.03 -> 0.05 -> 0.07, then no more
    EXPECT_NEAR(b.yscale, 0.05, 1e-9);
    b.xscale = b.yscale = 1;
    s.tap(menus::object181);
    EXPECT_EQ(s.room(), "Menu");
}

}  // namespace
