// Every run remembered: a watch of ours times each right press of a run (from the frame in
// which the target first showed its face to the frame of the press), and when the run's room
// gives way to the next, the run goes into the history of runs (history/history.h), written
// once, after that frame's picture. The result room shows the run's reaction times as a small
// chart. No rule of any run reads any of it.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "engine/object.h"
#include "engine/world.h"
#include "history/history.h"
#include "menus/mode_table.h"

namespace menus {

using engine::ObjectType;

// How a run ended, as the watch notes it in game::Globals::run_end.
inline constexpr double ended_by_the_bar = 1, ended_by_a_tap = 2, ended_by_the_time = 3;

// What tells the player what to press, as it stands now (a right press changes it).
std::array<const engine::Face*, 2> shown_now(engine::World& world, const ModeRow& mode);

// The history of runs, read from its file the first time it is asked for in a launch, all
// of it (what is left of a reading begun at a run's start is read at once).
history::History& history_of(engine::World& world);
// A run's start reads its bytes, and each of the run's frames reads on through its entries:
// a slice of this many bytes a frame (8 MiB in 32 frames), so that no frame pays for all of a
// large file.
inline constexpr std::size_t history_slice = 256 * 1024;
void read_history_on(engine::World& world);

// The run watch's parts: a run's room starts, its picture is drawn, a frame's presses are
// done (a right press changed what the target shows).
void begin_run(engine::World& world);
void run_drawn(engine::World& world);
void time_right_presses(engine::World& world);
// Every room's creation code starts with this: the run that led here, if one did, goes into
// the history, with where it went telling how it ended.
void close_run(engine::World& world);

// The result rooms' chart of the run's reaction times: a bar a right press, the median as a
// line across, "median 412 ms" and "fastest 268 ms" above it.
extern const ObjectType reaction_chart;
inline constexpr double chart_top = 1010;  // the captions' line; the bars stand below it

// The room of the history of runs, a mode at a time: runs played, time played, the last 50
// runs' values as a chart (the best among them in yellow), and the reaction times of the
// mode's last 1,000 right presses as a histogram with the median and the fastest.
extern const ObjectType runs_board;
extern const ObjectType runs_mode_before, runs_mode_after;  // the mode before, the next
extern const ObjectType to_runs;                            // the statistics' way in
extern const ObjectType runs_back;                          // back to the statistics
extern const ObjectType watch_mode_best;  // "Watch": the mode's best run, when one is kept
// The room of runs in words, for a screen reader: the mode shown and what the room says of
// it, and whether its best run can be watched (or why not); nothing in another room.
std::optional<std::string> runs_said(engine::World& world);

std::span<const ObjectType* const> runs_types();

}  // namespace menus
