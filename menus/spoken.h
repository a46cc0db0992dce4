// What is on screen, said in words, for a screen reader: the page's text alternative to its
// canvas ("Classic run, score 5").
#pragma once

#include <string>

#include "engine/world.h"

namespace menus {

std::string what_is_on_screen(engine::World& world);

}  // namespace menus
