// The menu's mode buttons (dimming buttons whose state lives in shared globals, the dim
// groups) and the menu-state reset; the scale button that leads to the menu.
#pragma once

#include <span>

#include "engine/object.h"

namespace menus {

using engine::ObjectType;

extern const ObjectType object25;   // Zen: com-group, to zentostart
extern const ObjectType object26;   // Word: g-group, counted, to wordtostart
extern const ObjectType object27;   // Relay: clp-group, to RelayToStart
extern const ObjectType object202;  // room start: every dim group and bdp to its start
extern const ObjectType object181;  // grows a little per press while small; release: Menu

std::span<const ObjectType* const> menu_button_types();

}  // namespace menus
