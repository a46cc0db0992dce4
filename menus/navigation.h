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
extern const ObjectType object230;   // primary press: Play
extern const ObjectType object11;    // primary press: Extreme
extern const ObjectType object243;   // primary release: Extreme, with the short effect
extern const ObjectType to_levels;   // primary release: the way into the level picker (ours)
extern const ObjectType object148;   // primary release: the room before this one
extern const ObjectType backbutton;  // Back key: Menu
// Animations whose end leads on.
extern const ObjectType loader;               // Menu
extern const ObjectType object96;             // MenuForFade
extern const ObjectType object34;             // Share
extern const ObjectType FadeIn;               // LevelPicker, turning into a caption
extern const ObjectType FadeForPIckerFadeIn;  // LevelPicker
extern const ObjectType object140;            // turns into object142
extern const ObjectType object142;            // turns into object140
// Transformers and the placeholders they turn.
extern const ObjectType TapToStart;  // the primary button down anywhere: the colour target
extern const ObjectType object37;    // primary press: every object95 becomes the colour target
extern const ObjectType object95;    // a placeholder, no handlers
extern const ObjectType object125;   // primary release: becomes object34 (and so leads on)
extern const ObjectType object126;   // animation end: becomes card_ready
// Animation end: every dummyS shows a point, every dummy a wrong press, and object127 says so.
extern const ObjectType object127;
extern const ObjectType dummy, dummyS;  // placeholders, no handlers
extern const ObjectType demo_right, demo_wrong, demo_done, card_ready;  // what they become
extern const ObjectType caption;  // shows the face it is placed with; no behaviour

std::span<const ObjectType* const> navigation_types();

}  // namespace menus
