// A recording: the whole state of a world at a frame's start and every input it was handed
// from then on, frame by frame. The world is deterministic (its random generator is part of
// the state, as its seed and the count of numbers it has given), so a world restored to the
// start and handed the same input runs the same frames: the same faces, the same score, the
// same end.
// It is text, so a recording made on one platform plays on another.
//
//   ; a recording of the game
//   [start]
//   room = Play
//   frame = 1840
//   speed = 60
//   seed = 1
//   draws = 5210
//   room seed = 88172645463325252 2     a room's own generator, if it has one
//   next id = 212
//   pointer = 270 530 0 0 0           x, y, and whether each button is down
//   [globals]
//   score = 0
//   [instance 200]
//   type = object4
//   at = 270 260 0 0 1 1 1 0          x, y, image index, image speed, x and y scale,
//   face = sprite14                   opacity, pointer inside
//   var best = 12
//   [input]
//   1841 press primary 150 720
//   1842 release primary 150 720
//   1900 back
//   [end]                             a recording cut short reads as none
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input.h"

namespace engine {

struct InstanceState {
    std::uint64_t id = 0;
    std::string type, face;  // face empty for none
    double x = 0, y = 0, image_index = 0, image_speed = 1, xscale = 1, yscale = 1, alpha = 1;
    bool pointer_inside = false;
    std::vector<std::pair<std::string, double>> vars;
};

struct WorldState {
    std::string room;
    std::int64_t frame = 0;
    double room_speed = 60;
    std::uint64_t seed = 0, draws = 0;  // the generator: its seed, the numbers it has given
    std::optional<std::pair<std::uint64_t, std::uint64_t>> room_random;  // a room's own
    std::uint64_t next_id = 1;
    double pointer_x = 0, pointer_y = 0;
    std::array<bool, 3> down{};
    std::vector<std::pair<std::string, double>> globals;
    std::vector<InstanceState> instances;
};

struct RecordedInput {
    std::int64_t frame = 0;  // the frame it reached
    bool back = false;       // a press of the Back key; else a pointer event
    PointerEvent pointer{};
};

struct Recording {
    WorldState start;
    std::vector<RecordedInput> input;
    std::int64_t last_frame = 0;  // the last frame it covers

    // The input of one frame, as the world was handed it.
    Input input_of(std::int64_t frame) const;

    std::string text() const;
    // Nothing for text that is not a whole recording: a replay never starts half-read.
    static std::optional<Recording> parse(std::string_view text);
};

}  // namespace engine
