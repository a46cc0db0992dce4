// The room map walked from the first room as a player would: every room but the first is
// reached by taps (and waiting) from the menu, and the map in the README's picture is the
// one the game has.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "menus/game.h"
#include "tools/map/room_map.h"

namespace {

TEST(RoomMap, EveryRoomButTheFirstIsReachedFromTheMenuByTaps) {
    const engine::Game& game = menus::game();
    const roommap::RoomMap map = roommap::walk(game);
    ASSERT_GE(map.reached.size(), 2u);
    EXPECT_EQ(map.reached[0], game.rooms.front()->name);
    EXPECT_EQ(map.reached[1], "Menu");
    for (const engine::Room* room : game.rooms)
        EXPECT_NE(std::find(map.reached.begin(), map.reached.end(), room->name),
                  map.reached.end())
            << room->name << " is reached by no tap";
    // Nothing leads into the first room: it is where a launch starts.
    for (const roommap::Way& w : map.ways) EXPECT_NE(w.to, game.rooms.front()->name) << w.how;
}

TEST(RoomMap, TheREADMEsPictureIsDrawnFromTheMapTheGameHas) {
    const engine::Game& game = menus::game();
    std::ifstream file(COLOUR_REFLEX_SOURCE_DIR "/docs/room-map.dot");
    ASSERT_TRUE(file) << "docs/room-map.dot is missing: run scripts/room-map";
    std::stringstream stored;
    stored << file.rdbuf();
    EXPECT_EQ(stored.str(), roommap::to_dot(game, roommap::walk(game)))
        << "the room map changed: run scripts/room-map";
}

}  // namespace
