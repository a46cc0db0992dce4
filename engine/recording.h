// A recording: the whole state of a world at a frame's start and every input it was handed
// from then on, frame by frame. The world is deterministic (its random generator is part of
// the state, as its seed and the count of numbers it has given), so a world restored to the
// start and handed the same input runs the same frames: the same faces, the same score, the
// same end.
// It is text, so a recording made on one platform plays on another.
//
//   ; a recording of the game
//   [start]
//   format = 2                        this layout's version (recording_format)
//   rules = colour-reflex 1           the game and the version of its rules it was made under
//   room = Play
//   frame = 1840
//   speed = 60
//   seed = 1
//   draws = 5210
//   room seed = 88172645463325252 2     a room's own generator; "none" when it has none
//   next id = 212
//   pointer = 270 530 0 0 0           x, y, and whether each button is down
//   [globals]
//   score = 0
//   [instance 200]
//   type = object4
//   at = 270 260 0 0 1 1 1 0          x, y, image index, image speed, x and y scale,
//   face = sprite14                   opacity, pointer inside; "face =" for none
//   var best = 12
//   [input]
//   1841 press primary 150 720
//   1842 release primary 150 720
//   1900 back
//   [end 0f3a94c2d17e6b58]            FNV-1a (64 bits) of every line above it but remarks
//                                     and blanks, each trimmed with one line end: a line
//                                     lost or changed is seen
// Every key stands once; a recording with a key missing, a key or section it does not know,
// a number out of its range, a wrong sum, cut short, or made in another format or under
// other rules is refused with the reason (Recording::read), never played.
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

// The layout of a recording's text this engine writes and reads; one without a format key
// is from before recordings named it (format 1).
inline constexpr int recording_format = 2;

// The rules a recording was made under: the game's name (one word) and the version of its
// rules, which the game raises whenever a change would make an old run play differently.
// The game gives them to the world (Game::rules); a recording made under other rules is
// another game's run and is refused.
struct Rules {
    std::string name;
    std::int64_t version = 0;
    bool operator==(const Rules&) const = default;
};

// Why a recording was refused: a small reason for code, a sentence for the player.
enum class Refusal {
    none,          // read whole: it can be played
    missing,       // no recording there (no file, an empty one)
    cut,           // it stops before its end
    old_format,    // made before recordings named their format and rules
    other_format,  // a format this engine does not read
    other_rules,   // made under other rules (another version of the game)
    damaged,       // a key missing or unknown, a line that does not read, a wrong sum
    out_of_range,  // a number beyond what the game can hold
};
// The sentence the player reads where Watch would have stood ("" for none).
std::string_view refusal_sentence(Refusal refusal);
// The reason as one word, for logs and answers to other programs: "cut", "old-format",
// "other-format", "other-rules", "damaged", "out-of-range" ("none", "missing").
std::string_view refusal_word(Refusal refusal);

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

struct RecordingRead;

struct Recording {
    Rules rules;  // the rules it was made under (the world's Game::rules)
    WorldState start;
    std::vector<RecordedInput> input;
    std::int64_t last_frame = 0;  // the last frame it covers

    // The input of one frame, as the world was handed it.
    Input input_of(std::int64_t frame) const;

    // The text in the current format, with its sum and end.
    std::string text() const;
    // The recording, if the text is a whole one in this format made under these rules; else
    // why not. A replay never starts half-read or under other rules.
    static RecordingRead read(std::string_view text, const Rules& rules);
    // read() without the reason.
    static std::optional<Recording> parse(std::string_view text, const Rules& rules);
    // The text with its end line, "[end SUM]", after it: text() is seal() of what stands
    // above its end (tools and tests that make a recording's text by hand seal it so).
    static std::string seal(std::string_view text_above);
};

// What reading a recording gave: the recording, or why there is none.
struct RecordingRead {
    std::optional<Recording> recording;  // set exactly when refusal is none
    Refusal refusal = Refusal::missing;
    std::string detail;  // for tools and tests: the key, line or number that refused it
    explicit operator bool() const { return refusal == Refusal::none; }
};

}  // namespace engine
