// The names of the game's rooms, as constants: handlers go to rooms by these, never by a
// string of their own, and a test holds the list against the room map.
#pragma once

#include <array>
#include <string_view>

namespace game::rooms {

inline constexpr std::string_view room40 = "room40";  // the loading room, where a launch starts
inline constexpr std::string_view Menu = "Menu";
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

inline constexpr std::array all{room40, Menu,          Play,    EndMenu,        LevelPicker,
                                NewLevelPicker, Medium, EndMenuMedium, Extreme, EndMenuExtreme,
                                x2room,         x39};

}  // namespace game::rooms
