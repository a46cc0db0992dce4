// The menu buttons: dimming buttons whose state lives in shared globals (the dim groups),
// the menu-state reset, and the two buttons that answer by their scale.
#pragma once

#include <span>
#include <string_view>

#include "engine/object.h"

namespace menus {

using engine::ObjectType;

// Mode buttons: act on any release over them.
extern const ObjectType object24;  // 8 colours: c-group, counted, to x2room
extern const ObjectType object25;  // Zen: com-group, to zentostart
extern const ObjectType object26;  // Word: g-group, counted, to wordtostart
extern const ObjectType object27;  // Relay: clp-group, to RelayToStart
// Gated buttons: act on a release only after a press on themselves (bdp holds their mark).
extern const ObjectType homemenubuton;  // com-group, to Menuback
extern const ObjectType againbut;       // c-group, to room42; its press restarts object224
extern const ObjectType object211;      // c-group, to room41
extern const ObjectType object212;      // c-group, to room38, no haptic effect
extern const ObjectType object213;      // c-group, to room36
extern const ObjectType object215;      // c-group, to room37, no haptic effect
// Plain buttons: act on any release over them; they carry no mark.
extern const ObjectType object236;  // com-group, to room34
extern const ObjectType simple;     // c-group, to room33
extern const ObjectType object242;  // c-group, to Play
extern const ObjectType balc;       // clp-group, to Menuback

extern const ObjectType object202;  // room start: every dim group and bdp to its start
extern const ObjectType object244;  // shrinks while pressed; any release: room33
extern const ObjectType object181;  // grows a little per press while small; release: Menu

// The menu's button of a mode that has none of the game's: a plain member of the c-group,
// the mode's name on a plain button, leading to the room given on a release.
const ObjectType& mode_menu_button(std::string_view name, std::string_view label,
                                   std::string_view room);

std::span<const ObjectType* const> menu_button_types();

}  // namespace menus
