// Prints the room map, as the walk finds it, in Graphviz's dot language:
//   colour-reflex-map > docs/room-map.dot && dot -Tsvg docs/room-map.dot > docs/room-map.svg
#include <iostream>

#include "menus/game.h"
#include "tools/map/room_map.h"

int main() {
    const engine::Game& game = menus::game();
    std::cout << roommap::to_dot(game, roommap::walk(game));
    return 0;
}
