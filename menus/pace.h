// The pace mark: while a run is played and its mode has a best run kept, a small mark by the
// score says how the run stands against that best at the same moment: "+2" ahead (green),
// "-1" behind (red), "=" even, by the best's score at the same frame of its room; in Zen, by
// the time the best took to reach this run's count of right taps ("-0.35": that much faster).
// The best's line is worked out once, by playing its recording to its end in a world of its
// own: at the first run of the mode in a launch, and when a run takes the best (the next run
// races the new best). A world that plays a run again shows no mark.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/recording.h"
#include "engine/world.h"
#include "game/globals.h"
#include "menus/mode_table.h"

namespace menus {

// The line of the mode's kept best run, worked out the first time it is asked for in a
// launch; nothing when no best run is kept or it cannot be played again.
const std::optional<game::PaceLine>& pace_line_of(engine::World& world, const ModeRow& mode);
// The line worked out again, from the recording of the run that has just taken the best.
void renew_pace_line(engine::World& world, const ModeRow& mode, const engine::Recording& best);
// A recording's line: its run played in a world of its own until its room gives way.
std::optional<game::PaceLine> pace_line(engine::World& world, const ModeRow& mode,
                                        const engine::Recording& run);

// The mark as it stands in this frame; nullptr when none shows (no best kept, the setting
// off, Zen before its first right tap, a run played again).
const game::PaceNow* pace_mark_now(engine::World& world);
// The mark in words for a screen reader: "2 ahead of your best", "0.35 s behind your best";
// empty when none shows.
std::string pace_said(engine::World& world);

extern const engine::ObjectType pace_mark;  // stands by the run's score

std::span<const engine::ObjectType* const> pace_types();

}  // namespace menus
