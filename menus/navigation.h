// Navigation objects (their whole behaviour is to go to a room on one event) and the
// decorations that only show a face.
#pragma once

#include <span>

#include "engine/object.h"

namespace menus {

using engine::ObjectType;

extern const ObjectType object44;    // primary release: Play
extern const ObjectType object45;    // primary release: Medium
extern const ObjectType object46;    // primary release: Extreme
extern const ObjectType x2;          // any release: x2room (the eight-colour run)
extern const ObjectType object141;   // any release: x2room; pointer leave: becomes object143
extern const ObjectType object143;   // primary release: x39 (the Extreme warm-up)
extern const ObjectType fakeg;       // primary release: Zen, with the short effect
extern const ObjectType object183;   // primary press: zentostart
extern const ObjectType object192;   // primary release: WordRoom, with the short effect
extern const ObjectType object200;   // primary press: wordtostart
extern const ObjectType object232;   // primary press: Relay, with the short effect
extern const ObjectType backbutton;  // Back key: Menu
extern const ObjectType loader;      // animation end: Menu
extern const ObjectType caption;     // shows the face it is placed with; no behaviour

std::span<const ObjectType* const> navigation_types();

}  // namespace menus
