// The names of the game's rooms, each written here once: handlers go to rooms by these, never
// by a string of their own, and the room table (menus/room_table.cpp) gives each its row.
#pragma once

#include <string_view>

namespace game::rooms {

inline constexpr std::string_view room40 = "room40";  // the loading room, where a launch starts
inline constexpr std::string_view Menu = "Menu";
inline constexpr std::string_view Menuback = "Menuback";        // the menu, coming back to it
inline constexpr std::string_view MenuForFade = "MenuForFade";  // the menu, after the credits
inline constexpr std::string_view Play = "Play";
inline constexpr std::string_view EndMenu = "EndMenu";
inline constexpr std::string_view LevelPicker = "LevelPicker";
inline constexpr std::string_view NewLevelPicker = "NewLevelPicker";
inline constexpr std::string_view Medium = "Medium";
inline constexpr std::string_view EndMenuMedium = "EndMenuMedium";
inline constexpr std::string_view Extreme = "Extreme";
inline constexpr std::string_view EndMenuExtreme = "EndMenuExtreme";
inline constexpr std::string_view x2room = "x2room";  // the eight-colour run
inline constexpr std::string_view x39 = "x39";        // the Extreme warm-up: precursor buttons
inline constexpr std::string_view zentostart = "zentostart";  // Zen's start screen
inline constexpr std::string_view Zen = "Zen";
inline constexpr std::string_view zenmenu = "zenmenu";  // the bar filled
inline constexpr std::string_view zenfail = "zenfail";  // a wrong press
inline constexpr std::string_view wordtostart = "wordtostart";
inline constexpr std::string_view WordRoom = "WordRoom";
inline constexpr std::string_view wordend = "wordend";
inline constexpr std::string_view RelayToStart = "RelayToStart";
inline constexpr std::string_view Relay = "Relay";
inline constexpr std::string_view relayend = "relayend";
inline constexpr std::string_view room33 = "room33";  // how to play
inline constexpr std::string_view room34 = "room34";  // statistics
inline constexpr std::string_view Share = "Share";    // the card of the player's bests
inline constexpr std::string_view room36 = "room36";  // settings
inline constexpr std::string_view room37 = "room37";  // about, with the credits
inline constexpr std::string_view room38 = "room38";  // the way into the level picker
inline constexpr std::string_view room41 = "room41";  // the white way into Word
inline constexpr std::string_view room42 = "room42";  // tips
inline constexpr std::string_view Runs = "Runs";      // the history of runs, a mode at a time
inline constexpr std::string_view Replay = "Replay";  // a best run played again
inline constexpr std::string_view Daily = "Daily";    // the day's run: Classic, seeded by the day

}  // namespace game::rooms
