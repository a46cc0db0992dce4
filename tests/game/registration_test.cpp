// What holds the game together, checked rather than kept by hand: every placed type is
// registered, names are unique, the room constants and the room map agree, every face has
// a look and every look a face, and a request for a room that is not there is loud.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "art/faces.h"
#include "art/looks.h"
#include "game/room_names.h"
#include "menus/game.h"
#include "menus/fades.h"
#include "menus/menu_buttons.h"
#include "menus/mode_table.h"
#include "menus/navigation.h"
#include "menus/room_table.h"
#include "menus/screens.h"
#include "records/record_table.h"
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
        for (const engine::Placement& p : r->placements) {
            ASSERT_NE(p.type, nullptr) << "a placement of no type in " << r->name;
            EXPECT_NE(std::find(g.types.begin(), g.types.end(), p.type), g.types.end())
                << p.type->name << " in " << r->name;
        }
    // A type is found by its name, as the runner finds it.
    for (const engine::ObjectType* t : g.types) EXPECT_EQ(g.type(t->name), t);
}

// Every row of the room table is whole: a name of its own, a kind, a colour, a frame rate
// and a size; the game's rooms are the table's rows in its order, each holding the ads
// object of its kind first and, in a run, the watch of how it ended last.
TEST(Registration, EveryRoomRowIsWholeAndTheGamesRoomsAreTheTable) {
    const engine::Game& g = the_game();
    const auto table = menus::room_table();
    ASSERT_EQ(g.rooms.size(), table.size());
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const menus::RoomRow& row = table[i];
        const engine::Room& room = *g.rooms[i];
        EXPECT_TRUE(names.insert(row.name).second) << "two rows for " << row.name;
        EXPECT_EQ(room.name, row.name);
        EXPECT_NE(row.kind, menus::RoomKind::unset) << row.name << " has no kind";
        EXPECT_NE(row.colour, engine::Colour{}) << row.name << " has no colour";
        EXPECT_EQ(room.background, row.colour) << row.name;
        EXPECT_GT(row.speed, 0) << row.name;
        EXPECT_EQ(room.width, menus::room_width) << row.name;
        EXPECT_EQ(room.height, menus::room_height) << row.name;
        const engine::ObjectType* ads = menus::ads_of(row.kind);
        if (!ads || room.placements.empty()) {
            ADD_FAILURE() << row.name << " has no ads object";
            continue;
        }
        EXPECT_EQ(room.placements.front().type, ads) << row.name;
        if (row.kind == menus::RoomKind::run) {
            EXPECT_EQ(room.placements.back().type, &menus::run_watch) << row.name;
        }
        EXPECT_EQ(menus::room_row(row.name), &row);
    }
    EXPECT_EQ(g.rooms.front()->name, game::rooms::room40);
    EXPECT_EQ(table.front().kind, menus::RoomKind::loading);
}

// Every mode row names rooms of the room table of the right kinds, a record of the game,
// a registered button, a rule, a statistics label and a share text with the value's place.
TEST(Registration, EveryModeRowIsWholeAndItsRoomsAreInTheRoomTable) {
    const engine::Game& g = the_game();
    const auto kind_of = [](std::string_view room) {
        const menus::RoomRow* row = menus::room_row(room);
        return row ? row->kind : menus::RoomKind::unset;
    };
    ASSERT_FALSE(menus::mode_table().empty());
    for (const menus::ModeRow& mode : menus::mode_table()) {
        SCOPED_TRACE(std::string(mode.name));
        EXPECT_FALSE(mode.name.empty());
        ASSERT_FALSE(mode.runs[0].empty()) << "no run";
        for (std::string_view run : mode.runs)
            if (!run.empty()) {
                EXPECT_EQ(kind_of(run), menus::RoomKind::run) << run;
            }
        ASSERT_FALSE(mode.results[0].empty()) << "no result room";
        for (std::string_view result : mode.results)
            if (!result.empty()) {
                EXPECT_EQ(kind_of(result), menus::RoomKind::result) << result << " is no result room";
            }
        if (!mode.failed_result.empty()) {
            EXPECT_EQ(kind_of(mode.failed_result), menus::RoomKind::result) << mode.failed_result;
        }
        if (!mode.start_screen.empty()) {
            EXPECT_EQ(kind_of(mode.start_screen), menus::RoomKind::start_screen);
        }
        ASSERT_NE(mode.record, nullptr);
        // A mode keeps its best in one of the game's record files, or in a file of its own
        // that no other record of the game uses.
        const bool the_games = std::find(records::all.begin(), records::all.end(), *mode.record) !=
                               records::all.end();
        if (!the_games) {
            for (const records::Record& other : records::all) {
                EXPECT_NE(other.file, mode.record->file) << mode.name << " shares a record file";
            }
        }
        EXPECT_TRUE(mode.best.is_field() || !mode.best.own_name().empty()) << mode.name;
        // Its button on the menu and its "Try" are types of the game.
        const engine::ObjectType& entry = menus::menu_entry_of(mode);
        EXPECT_EQ(g.type(entry.name), &entry) << mode.name;
        const engine::ObjectType& try_button = menus::try_button_of(mode);
        EXPECT_EQ(g.type(try_button.name), &try_button) << mode.name;
        EXPECT_FALSE(mode.rule.empty());
        EXPECT_FALSE(mode.statistics.empty()) << "no statistics label";
        EXPECT_NE(mode.share.find("{}"), std::string_view::npos) << "no share text: " << mode.share;
        // Each room of a mode leads back to its row (or to the first mode that shares it).
        for (std::string_view room : mode.runs)
            if (!room.empty()) {
                EXPECT_NE(menus::mode_of_room(room), nullptr);
            }
    }
    // Every run and every result room belongs to a mode.
    for (const menus::RoomRow& row : menus::room_table())
        if (row.kind == menus::RoomKind::run || row.kind == menus::RoomKind::result) {
            EXPECT_NE(menus::mode_of_room(row.name), nullptr) << row.name << " is in no mode";
        }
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

// The record files as they are stored, written out here as the files are named (not read
// from the game's table, so a slip in the table fails here): file, section, key.
TEST(Registration, TheRecordFilesAreTheNamesStoredOnDisk) {
    struct Named {
        const records::Record* record;
        const char *file, *section, *key;
    };
    // clang-format off
    const Named expected[] = {
        {&records::number2,    "inifile2.ini",    "Number2", "Number one2"},
        {&records::number3,    "inifile3.ini",    "Number3", "Number one3"},
        {&records::number4,    "inifile4.ini",    "Number4", "Number one4"},
        {&records::number7,    "inifile7.ini",    "Number7", "Number one7"},
        {&records::numberMbsb, "inifileMbsb.ini", "Number3", "Number one3"},
        {&records::numberbsb,  "inifilebsb.ini",  "Number3", "Number one3"},
        {&records::play,       "score.ini",       "scores",  "highest"},
        {&records::complex,    "compl.ini",       "scores",  "highest"},
        {&records::zen,        "zen.ini",         "scores",  "highest"},
        {&records::word,       "word.ini",        "scores",  "highest"},
        {&records::relay,      "relay.ini",       "scores",  "highest"},
        {&records::scr,        "data.ini",        "ress",    "hi"},
    };
    // clang-format on
    ASSERT_EQ(records::all.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const Named& e = expected[i];
        EXPECT_EQ(e.record->file, e.file);
        EXPECT_EQ(e.record->section, e.section) << e.file;
        EXPECT_EQ(e.record->key, e.key) << e.file;
        EXPECT_EQ(records::all[i], *e.record) << e.file;
    }
    for (const records::Record* setting : {&records::vibration, &records::sound, &records::intro}) {
        EXPECT_EQ(setting->file, "settings.ini");
        EXPECT_EQ(setting->section, "Settings");
    }
    EXPECT_EQ(records::vibration.key, "vibration");
    EXPECT_EQ(records::sound.key, "sound");
    EXPECT_EQ(records::intro.key, "intro");
}

// The four colours by their codes, as the rule numbers them, each with the symbol it wears.
TEST(Registration, TheColourCodesNameTheColoursInTheRulesOrder) {
    const std::pair<const char*, art::Symbol> expected[] = {{"green", art::Symbol::circle},
                                                            {"red", art::Symbol::triangle},
                                                            {"yellow", art::Symbol::square},
                                                            {"blue", art::Symbol::diamond}};
    ASSERT_EQ(art::colour_rows.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(art::colour_rows[i].code, int(i) + 1);
        EXPECT_EQ(art::colour_rows[i].name, expected[i].first);
        EXPECT_EQ(art::colour_rows[i].symbol, expected[i].second) << expected[i].first;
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
    // Types that a placed one turns into, or makes.
    const std::set<std::string_view> made{"object143",  "object142",  "object34",
                                          "object241",  "TOchange",   "card_ready",
                                          "demo_right", "demo_wrong", "demo_done"};
    for (auto family : {menus::menu_button_types(), menus::mode_button_types(),
                        menus::navigation_types(), menus::fade_types()})
        for (const engine::ObjectType* t : family) {
            if (made.count(t->name)) continue;
            EXPECT_TRUE(placed_somewhere(g, t->name)) << t->name;
        }
    // Every mode's way in from the menu and from how to play stands where a player finds it.
    for (const menus::ModeRow& mode : menus::mode_table()) {
        EXPECT_TRUE(placed_somewhere(g, menus::menu_entry_of(mode).name)) << mode.name;
        EXPECT_TRUE(placed_somewhere(g, menus::try_button_of(mode).name)) << mode.name;
    }
    for (std::string_view name : made) {
        EXPECT_NE(g.type(name), nullptr) << name;
        EXPECT_FALSE(placed_somewhere(g, name)) << name << " is made, not placed";
    }
}

// Every result room has one row at one place: its mode again, the menu, the level picker,
// above the ground where the run's colour buttons stood (from y 615 down).
TEST(Registration, EveryResultRoomHasItsRowOfWaysOutAtOnePlace) {
    const engine::Game& g = the_game();
    for (const menus::RoomRow& row : menus::room_table()) {
        if (row.kind != menus::RoomKind::result) continue;
        std::vector<std::pair<double, const engine::Face*>> ways;
        for (const engine::Placement& p : g.room(row.name)->placements) {
            const engine::Face* face = p.face ? p.face : p.type->face;
            if (face && p.y == 560 && face->height > 0) ways.emplace_back(p.x, face);
        }
        std::sort(ways.begin(), ways.end());
        ASSERT_EQ(ways.size(), 3u) << row.name;
        EXPECT_EQ(ways[0], std::pair(110.0, &art::button_again)) << row.name;
        EXPECT_EQ(ways[1].first, 270) << row.name;
        EXPECT_EQ(ways[2].first, 430) << row.name;
        for (const auto& [x, face] : ways) EXPECT_LE(560 + face->height / 2, 615) << row.name;
    }
}

// The ads by the kind of room: the menus and screens between runs the banner, the runs (and
// a run played again) none, the result rooms both slots.
TEST(Registration, EveryRoomHoldsTheAdsOfItsKind) {
    // The runs and the result rooms as the mode table names them, and the replay room.
    std::set<std::string_view> runs{"Replay"}, results;
    for (const menus::ModeRow& mode : menus::mode_table()) {
        for (std::string_view room : mode.runs)
            if (!room.empty()) runs.insert(room);
        for (std::string_view room : mode.results)
            if (!room.empty()) results.insert(room);
        if (!mode.failed_result.empty()) results.insert(mode.failed_result);
    }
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
