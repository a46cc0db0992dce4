// Fades and overlays: veils that clear over a room as it opens, animations that remove
// themselves or turn start placeholders into the colour target, the white fader that leads
// into the Word start screen, and the long timer overlay of the tips room. Each is drawn
// above what it covers.
#pragma once

#include <span>

#include "engine/object.h"

namespace menus {

using engine::ObjectType;

extern const ObjectType menu_fade;  // -0.05 a frame; removed at 0 (the 20th frame)
extern const ObjectType object241;  // -0.1 a frame; removed at 0 (the 10th frame)
extern const ObjectType object228;  // -0.09 a frame; removed once at or below 0
extern const ObjectType object237;  // +0.2 a frame, without end: stays opaque
extern const ObjectType object220;  // room start: an object241 at (0, 0)
extern const ObjectType fade;       // removes itself at its animation's end
// At its animation's end: removes itself, and every Transformetostart becomes object4.
extern const ObjectType fadetts;
extern const ObjectType Transformetostart;  // a placeholder, no handlers
extern const ObjectType TOchange;  // its creation sets a = 0 and fader = 1; nothing else
extern const ObjectType obj_fade;  // whitens, goes to wordtostart at full white, clears
// Grows 0.15 a frame to 100, then removes itself, leading to room42 if bdp is 1 then.
extern const ObjectType object224;
extern const ObjectType object233;  // a step that does nothing
extern const ObjectType object234;  // no behaviour

std::span<const ObjectType* const> fade_types();

}  // namespace menus
