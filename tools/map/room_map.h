// The room map as a player finds it: a walk from the menu that, in every room it reaches,
// tries what a player can do there (tap each thing that answers a tap, slide a finger over
// and off each thing that answers the pointer leaving, play a run well, wait) and notes
// where each leads. Each try replays the taps that led to its room in a fresh world, so the
// map is the game's own, never a list kept by hand.
#pragma once

#include <string>
#include <vector>

#include "engine/room.h"

namespace roommap {

struct Way {
    std::string from, to;
    std::string how;  // "tap object242", "slide off object141", "play", "wait"
};

struct RoomMap {
    std::vector<std::string> reached;  // in the order the walk reached them
    std::vector<Way> ways;             // one per pair of rooms, the first way found
};

RoomMap walk(const engine::Game& game);

// The map in Graphviz's dot language, rooms in the room order.
std::string to_dot(const engine::Game& game, const RoomMap& map);

}  // namespace roommap
