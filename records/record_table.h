// Every record file of the game, in one table: file name, section and key, exactly as
// stored. Each holds one value; its reader passes the default (most read 0, some result
// buttons read the release flag with 52).
#pragma once

#include <array>
#include <string_view>

#include "engine/world.h"

namespace records {

struct Record {
    std::string_view file;
    std::string_view section;
    std::string_view key;
    friend constexpr bool operator==(const Record&, const Record&) = default;
};

//                         file                section    key
inline constexpr Record number2{"inifile2.ini", "Number2",
                                "Number one2"};  // colour of the run's end
inline constexpr Record number3{"inifile3.ini", "Number3", "Number one3"};  // best Classic score
inline constexpr Record number4{"inifile4.ini", "Number4", "Number one4"};  // colour of the best
inline constexpr Record number7{"inifile7.ini", "Number7", "Number one7"};  // release flag
inline constexpr Record numberMbsb{"inifileMbsb.ini", "Number3", "Number one3"};  // best Medium
inline constexpr Record numberbsb{"inifilebsb.ini", "Number3", "Number one3"};    // best Extreme
inline constexpr Record play{"score.ini", "scores", "highest"};
inline constexpr Record complex{"compl.ini", "scores", "highest"};
inline constexpr Record zen{"zen.ini", "scores", "highest"};  // lowest Zen time in frames
inline constexpr Record word{"word.ini", "scores", "highest"};
inline constexpr Record relay{"relay.ini", "scores", "highest"};
inline constexpr Record scr{"data.ini", "ress", "hi"};  // render-resolution choice

inline constexpr std::array<Record, 12> all{number2,    number3,   number4, number7,
                                            numberMbsb, numberbsb, play,    complex,
                                            zen,        word,      relay,   scr};

// The player's settings, kept by the game in the same form: 1 on, 0 off.
inline constexpr Record vibration{"settings.ini", "Settings", "vibration"};
inline constexpr Record sound{"settings.ini", "Settings", "sound"};
inline constexpr Record pace{"settings.ini", "Settings", "pace"};  // the pace mark in a run
// 1 once the first-launch card has been dismissed ("Got it"), so it shows once.
inline constexpr Record intro{"settings.ini", "Settings", "intro"};

inline double load(engine::World& world, const Record& r, double fallback = 0) {
    return world.records().read(r.file, r.section, r.key, fallback);
}
// A failed write leaves the old file and the game goes on; nothing is reported.
inline void store(engine::World& world, const Record& r, double value) {
    world.records().write(r.file, r.section, r.key, value);
}
// A reset: the value given, whatever another copy of the game stored there (a best's write
// otherwise keeps the better of the two).
inline void reset(engine::World& world, const Record& r, double value) {
    world.records().write(r.file, r.section, r.key, value, engine::RecordFiles::Keys::only_this,
                          engine::RecordFiles::Over::replaced);
}
// A setting: "settings.ini" holds them all, so a write keeps the others.
inline void store_setting(engine::World& world, const Record& r, double value) {
    world.records().write(r.file, r.section, r.key, value, engine::RecordFiles::Keys::keep_others);
}

}  // namespace records
