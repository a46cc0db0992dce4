// Which of two values is a mode's better: the higher score, or (Zen) the lower time. The
// mode table says it of each mode, and every keeper of a best asks it here.
#pragma once

namespace game {

enum class Better { higher, lower };  // Zen keeps its lowest time

inline bool is_better(Better better, double now, double before) {
    return better == Better::higher ? now > before : now < before;
}

}  // namespace game
