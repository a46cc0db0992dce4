// The game's globals: every one by its own name, each a number that reads 0 until a
// handler sets it. Every folder of the game reaches them here, through globals(world).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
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
    X(vibration) X(sound) X(pace) X(tip)                    /* settings, tips */    \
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
    bool answered_once = false;     // its first right press, which no change of colour led to
    std::vector<int> reactions;     // milliseconds, one a right press; room kept between runs
    double best_before = 0;         // its mode's stored best as it began
};

// A mode's kept best run as the pace mark races it, worked out once from its recording: its
// score frame by frame (the frames of its room, counted from the one it started in, at which
// the score changed, each with the score from then on), and its score just after each right
// tap (in Zen, the time it took to reach that many taps).
struct PaceLine {
    std::vector<std::pair<std::int64_t, double>> score_from;  // (frame, score), frames rising
    std::vector<double> score_at_tap;                         // after the first, second ... tap
};

// The run being played as the pace mark follows it: the frame its room started in, what
// tells the player what to press as last seen (a right tap changes it), its right taps and
// the score just after the last, and the mark as last worked out.
struct PaceNow {
    std::int64_t started_at = 0;
    std::array<const engine::Face*, 2> seen{};
    int taps = 0;
    double tap_score = 0;
    enum class Stands { ahead, even, behind } stands = Stands::even;
    double by = 0;     // how far ahead (> 0) or behind (< 0), in the mode's own unit
    std::string text;  // "+2", "-0.35", "="; empty for no mark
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
    bool handed_back = false;   // the room it was watched from has been shown again
};

// The leaderboard as this launch has it (menus/leaderboard.h): no rule reads it, and the texts
// the rooms draw are kept here, so that a frame asks for no memory.
struct LeaderboardNow {
    bool sending = false;        // a request is on its way
    std::string sent;            // the recording it carries
    std::string about;           // the recording the result room speaks of (the day's run)
    std::int64_t next_try = 0;   // the frame from which a waiting run may go again
    bool known = false, may_send = false;  // the file read once: whether a run can go
    std::string line;            // what the daily result room says of it
    std::vector<std::string> lines;  // and as it draws it, in the lines that fit
    int asking = 0;              // the settings' field now open: 1 the address, 2 the nickname
    int noted = 0;               // the field whose entry was refused (the note says why)
    bool typing = false;         // the open field is drawn by the game, as typed so far
    std::string address, nickname, typed, note;  // the settings' rows as drawn
};

struct Globals;

// A global as a table or a shared step names it: one of the fields above by the game's own
// name, or one that a mode names in its own file and that the world keeps by that name
// (Globals::own), so a mode of our own adds no field here. Both read 0 until set, and the
// runner and the recordings see both by name.
class Global {
  public:
    constexpr Global(double Globals::*field) : field_(field) {}  // NOLINT: a field is a global
    constexpr explicit Global(std::string_view name) : name_(name) {}
    constexpr bool is_field() const { return field_ != nullptr; }
    constexpr std::string_view own_name() const { return name_; }
    double& of(Globals& g) const;

  private:
    double Globals::*field_ = nullptr;
    std::string_view name_{};
};

struct Globals final : engine::GlobalStore {
    // The globals of the modes' own files, by name: made when the world's globals are made
    // (from the mode table), so that a recording finds them before a handler first sets them.
    explicit Globals(std::span<const std::string_view> own_names = {}) {
        for (std::string_view name : own_names) own.emplace(std::string(name), 0.0);
    }

#define COLOUR_REFLEX_DECLARE(name) double name = 0;
    COLOUR_REFLEX_GLOBALS(COLOUR_REFLEX_DECLARE)
#undef COLOUR_REFLEX_DECLARE
    std::map<std::string, double, std::less<>> own;

    // The history of runs (read from its file at the first run of a launch), the run being
    // played, and the last run that ended, with its figures as its result room says them.
    history::History history;
    bool history_read = false;
    std::optional<history::Reader> history_reading;  // while it is read over frames
    RunNow run;
    std::optional<history::Run> last_run;
    history::Reactions last_figures;  // its median and fastest, worked out as it ended
    std::string last_median, last_fastest;
    bool last_run_took_best = false;  // and was kept to watch again
    std::optional<engine::Recording> last_recording;  // the last run's, kept or not
    Replay replay;
    // The pace lines of the modes' best runs, by mode, once worked out in a launch; empty for
    // a mode with no best run kept (or one that cannot be played again).
    std::map<std::string, std::optional<PaceLine>, std::less<>> pace_lines;
    PaceNow pace_now;
    std::int64_t daily_day = 0;  // the day of the last daily run
    LeaderboardNow leaderboard;

    // The groups of dimming buttons move as one, once a frame: the frame each last moved in.
    std::array<std::int64_t, 4> dim_group_moved{-1, -1, -1, -1};

    std::vector<Field> fields() override {
        std::vector<Field> all{
#define COLOUR_REFLEX_FIELD(name) {#name, &name},
            COLOUR_REFLEX_GLOBALS(COLOUR_REFLEX_FIELD)
#undef COLOUR_REFLEX_FIELD
        };
        for (auto& [name, value] : own) all.emplace_back(name, &value);
        return all;
    }
};

inline double& Global::of(Globals& g) const {
    if (field_) return g.*field_;
    // Found by its name without making a string (a draw handler asks every frame); a name the
    // mode table did not make is made here, reading 0 like every global.
    if (const auto it = g.own.find(name_); it != g.own.end()) return it->second;
    return g.own.emplace(std::string(name_), 0.0).first->second;
}

inline Globals& globals(engine::World& world) {
    return world.globals_as<Globals>();
}

}  // namespace game
