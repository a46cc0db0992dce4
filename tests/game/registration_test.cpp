// What holds the game together, checked rather than kept by hand: every placed type is
// registered, names are unique, the room constants and the room map agree, every face has
// a look and every look a face, and a request for a room that is not there is loud.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "art/looks.h"
#include "game/rooms.h"
#include "menus/game.h"
#include "tests/scenario.h"

namespace {

const engine::Game& the_game() {
    return menus::game();
}

TEST(Registration, EveryPlacedTypeIsRegisteredAndEveryNameIsUnique) {
    const engine::Game& g = the_game();
    std::set<std::string_view> names;
    for (const engine::ObjectType* t : g.types)
        EXPECT_TRUE(names.insert(t->name).second) << t->name;
    for (const engine::Room* r : g.rooms)
        for (const engine::Placement& p : r->placements)
            EXPECT_NE(std::find(g.types.begin(), g.types.end(), p.type), g.types.end())
                << p.type->name << " in " << r->name;
    // A type is found by its name, as the runner finds it.
    for (const engine::ObjectType* t : g.types) EXPECT_EQ(g.type(t->name), t);
}

TEST(Registration, RoomConstantsAndTheRoomMapAgree) {
    const engine::Game& g = the_game();
    std::set<std::string_view> constants(game::rooms::all.begin(), game::rooms::all.end());
    std::set<std::string_view> mapped;
    for (const engine::Room* r : g.rooms) EXPECT_TRUE(mapped.insert(r->name).second) << r->name;
    EXPECT_EQ(constants, mapped);
    EXPECT_EQ(g.rooms.front()->name, game::rooms::room40);
}

TEST(Registration, EveryFaceHasALookAndEveryLookAFace) {
    const engine::Game& g = the_game();
    std::set<const engine::Face*> faces(g.faces.begin(), g.faces.end());
    for (const engine::Face* f : g.faces) EXPECT_NE(art::look_of(*f), nullptr) << f->name;
    std::set<const engine::Face*> looked;
    for (const art::Look& look : art::all_looks()) {
        EXPECT_TRUE(faces.count(look.face)) << look.face->name;
        EXPECT_TRUE(looked.insert(look.face).second) << "two looks for " << look.face->name;
    }
    // Faces that types and rooms show are the game's faces.
    for (const engine::ObjectType* t : g.types)
        EXPECT_TRUE(!t->face || faces.count(t->face)) << t->name;
    for (const engine::Room* r : g.rooms)
        for (const engine::Placement& p : r->placements)
            EXPECT_TRUE(!p.face || faces.count(p.face)) << r->name;
}

TEST(Registration, EveryColourRowHasFacesOfTheGameAndItsOwnCode) {
    const engine::Game& g = the_game();
    int code = 0;
    for (const art::ColourRow& row : art::colour_rows) {
        EXPECT_EQ(row.code, ++code);
        for (const engine::Face* f : {row.target, row.button, row.pressed})
            EXPECT_NE(std::find(g.faces.begin(), g.faces.end(), f), g.faces.end()) << f->name;
        EXPECT_EQ(art::row_of_target(row.target), &row);
    }
}

bool placed_somewhere(const engine::Game& g, std::string_view type) {
    for (const engine::Room* r : g.rooms)
        for (const engine::Placement& p : r->placements)
            if (p.type->name == type) return true;
    return false;
}

// Every menu button, navigation object and overlay stands in some room, where its behaviour
// shows; the rest come into being from one that stands (a type it turns into, an overlay it
// makes, the type the white fader takes its start from).
TEST(Registration, EveryMenuNavigationAndOverlayTypeStandsInSomeRoom) {
    const engine::Game& g = the_game();
    for (const char* name :
         {"object24", "object25", "object26", "object27", "homemenubuton", "againbut",
          "object211", "object212", "object213", "object215", "object236", "simple",
          "object242", "balc", "object202", "object244", "object181", "object44", "object230",
          "object45", "object11", "object46", "object243", "fakeg", "object183", "object192",
          "object200", "object232", "x2", "object141", "object148", "backbutton", "loader",
          "object96", "FadeIn", "FadeForPIckerFadeIn", "object140", "TapToStart", "object37",
          "object95", "object125", "object126", "object127", "dummy", "dummyS", "menu_fade",
          "object228", "object237", "object220", "fade", "fadetts", "Transformetostart",
          "obj_fade", "object224", "object233", "object234"})
        EXPECT_TRUE(placed_somewhere(g, name)) << name;
    for (const char* made : {"object143", "object142", "object34", "object241", "TOchange"}) {
        EXPECT_NE(g.type(made), nullptr) << made;
        EXPECT_FALSE(placed_somewhere(g, made)) << made << " is made, not placed";
    }
}

// The ads by the kind of room: the menus and screens between runs the banner, the runs
// none, the result rooms both slots.
TEST(Registration, EveryRoomHoldsTheAdsOfItsKind) {
    const std::set<std::string_view> runs{"Play", "Medium", "Extreme", "x2room",
                                          "x39",  "Zen",    "WordRoom", "Relay"};
    const std::set<std::string_view> results{"EndMenu", "EndMenuMedium", "EndMenuExtreme",
                                             "zenmenu", "zenfail",       "wordend",
                                             "relayend"};
    const engine::Game& g = the_game();
    for (const engine::Room* r : g.rooms) {
        if (r == g.rooms.front()) continue;  // the loading room sets the ads up
        std::set<std::string_view> ads;
        for (const engine::Placement& p : r->placements)
            if (p.type->name == "object105" || p.type->name == "object107" ||
                p.type->name == "object108")
                ads.insert(p.type->name);
        const std::string_view kind = runs.count(r->name)      ? "object107"
                                      : results.count(r->name) ? "object108"
                                                               : "object105";
        EXPECT_EQ(ads, std::set<std::string_view>{kind}) << r->name;
    }
}

#ifndef NDEBUG
TEST(RegistrationDeathTest, GoingToARoomThatIsNotThereIsLoud) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Scenario s;
            s.launch();
            s.world().go_to_room("NoSuchRoom");
        },
        "not in the game");
}
#endif

}  // namespace
