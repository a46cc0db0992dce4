// The game's globals: every one by its own name, each a number that reads 0 until a
// handler sets it. Every folder of the game reaches them here, through globals(world).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/global_fields.h"
#include "engine/world.h"
#include "history/history.h"

namespace game {

// clang-format off
#define COLOUR_REFLEX_GLOBALS(X)                                                     \
    X(score)                                                /* points of the run */  \
    X(number1) X(number2) X(number3) X(number4)             /* colours and bests */  \
    X(numberMbsb) X(numberbsb) X(number7) X(h) X(v)                                  \
    X(c) X(com) X(clp) X(g) X(f) X(fom) X(pop) X(a) X(s) X(bdp) /* menu buttons */   \
    X(zen) X(word) X(relay) X(play) X(complex)              /* the mode records */   \
    X(scr) X(screenshot)                                    /* the device */        \
    X(vibration) X(sound) X(tip)                            /* settings, tips */    \
    X(run_end)           /* how the last run ended: 1 its bar, 2 a tap, 3 its time */  \
    X(eight_run)         /* 1 when the last run was the eight colours' */              \
    X(daily_run)         /* 1 after the day's run, 2 once its result room counted it */
// clang-format on

// The run being played, as the history watches it: no rule reads it.
struct RunNow {
    bool on = false;
    std::string_view mode;          // its mode's name
    double rate = 60;               // its room's frames a second
    bool drawn = false;             // its room has been drawn once
    std::int64_t first_frame = 0;   // the frame its room was first drawn in
    std::int64_t shown_since = 0;   // the frame the present target was first drawn in
    double shown_since_ms = 0;      // and that frame's time, where the platform gives one
    std::array<const engine::Face*, 2> shown{};  // what tells the player what to press
    std::vector<int> reactions;     // milliseconds, one a right press; room kept between runs
    double best_before = 0;         // its mode's stored best as it began
};

// A best run played again: its recording, the world that plays it, where the player came
// from, and the last picture of its run.
struct Replay {
    std::optional<engine::Recording> recording;
    std::shared_ptr<engine::World> world;
    std::string_view from;
    engine::DrawList picture;
    engine::Colour ground{};
    int frames_after_end = -1;  // counts up once the run has ended; -1 while it plays
};

struct Globals final : engine::GlobalStore {
#define COLOUR_REFLEX_DECLARE(name) double name = 0;
    COLOUR_REFLEX_GLOBALS(COLOUR_REFLEX_DECLARE)
#undef COLOUR_REFLEX_DECLARE

    // The history of runs (read from its file at the first run of a launch), the run being
    // played, and the last run that ended, with its figures as its result room says them.
    history::History history;
    bool history_read = false;
    RunNow run;
    std::optional<history::Run> last_run;
    history::Reactions last_figures;  // its median and fastest, worked out as it ended
    std::string last_median, last_fastest;
    bool last_run_took_best = false;  // and was kept to watch again
    std::optional<engine::Recording> last_recording;  // the last run's, kept or not
    Replay replay;
    std::int64_t daily_day = 0;  // the day of the last daily run

    std::vector<Field> fields() override {
        return {
#define COLOUR_REFLEX_FIELD(name) {#name, &name},
            COLOUR_REFLEX_GLOBALS(COLOUR_REFLEX_FIELD)
#undef COLOUR_REFLEX_FIELD
        };
    }
};

inline Globals& globals(engine::World& world) {
    return world.globals_as<Globals>();
}

}  // namespace game
