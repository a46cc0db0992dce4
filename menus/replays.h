// Each mode's best run, kept to watch again. A run is recorded as it is played (the world's
// state at its first frame's start and every input after it, engine/recording.h); one that
// takes its mode's best is kept in a record file of our own ("replay-classic.ini"), and
// "Watch" plays it again in a world of its own, frame for frame, exactly as it was played.
// That world writes no record and plays no effect; the "Replay" badge, or Back, leaves it.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/recording.h"
#include "engine/world.h"

namespace menus {

using engine::ObjectType;

// The file that keeps a mode's best run: "replay-8-colours.ini" for "8 Colours".
std::string replay_file(std::string_view mode);
// Keeps the recording of a run that ended with `value` as the mode's best run. The file
// opens with a line that names the value ("; best run: 12"), which a recording's reader
// takes as a remark, so that a copy of the game that kept a better run meanwhile keeps it:
// the file is replaced only by a better run than the one it holds (merge_kept_runs).
void keep_best_run(engine::World& world, std::string_view mode, double value,
                   const engine::Recording& run);
// The value a kept run's file names; nothing for a file without one.
std::optional<double> kept_run_value(std::string_view text);
// The kept runs' files, merged with what another copy of the game kept in them.
void merge_kept_runs(engine::RecordFiles& records);
// The mode's best run as kept, or why it cannot be watched: Refusal::missing when none is
// kept, another reason for a file that is kept but is no whole recording of these rules.
engine::RecordingRead read_best_run(engine::World& world, std::string_view mode);
// Whether a mode has a best run kept (and readable).
bool has_best_run(engine::World& world, std::string_view mode);
// Why a kept run cannot be watched, in the lines that stand where its Watch would: the
// sentence of its refusal, broken between words into lines of at most `line_chars`
// characters; no lines for a run that can be watched or for none kept.
struct RefusalNote {
    engine::Refusal refusal = engine::Refusal::missing;
    std::vector<std::string> lines;
};
RefusalNote refusal_note(engine::Refusal refusal, std::size_t line_chars);
// The note in small quiet text, its first line's top left at x, y.
void draw_refusal_note(engine::World& world, const RefusalNote& note, double x, double y);
// Where the result room after a new best shows why its kept run cannot be watched, that
// sentence (for a screen reader); else nothing.
std::optional<std::string> new_best_refusal_said(engine::World& world);
// Plays the mode's best run again, then comes back to this room; false when none is kept.
bool watch_best_run(engine::World& world, std::string_view mode);

// A run sent as a link (engine/run_link.h): the page's address, "#watch=" and the run. Its
// pointer positions go at quarter units where the run plays frame for frame the same so (a
// link half as long), else as they were.
std::string link_of_run(engine::World& world, const engine::Recording& run);
// The run a result room's Share sends: the run that ended here (an eight-colour run in
// Classic's room too); else the room's mode's best run, if one is kept.
std::optional<engine::Recording> shared_run(engine::World& world);
// Plays a run from a link or a file (its text, in any form engine::run_link::read takes)
// in Watch, then comes back to this room. Empty when it plays; else the words that say why
// not, and nothing changes. A watched run writes nothing: it is no run of this player's.
std::string watch_link(engine::World& world, std::string_view text);
// Whether this game has every room, type and face a run names (else another version made it).
bool plays_here(engine::World& world, const engine::Recording& run);
// Plays a run that plays here in Watch, then comes back to this room.
void watch_run(engine::World& world, engine::Recording run);
// A run waiting (a link's, read as the page opened) starts in Watch once the world stands in
// the menu, and waits no more.
void watch_from_menu(engine::World& world, std::optional<engine::Recording>& waiting);
// Whether two recordings play the same frames in their run's room: the same pictures, the
// same score, the same end.
bool plays_alike(engine::World& world, const engine::Recording& a, const engine::Recording& b);
// Where the page is that plays a link: the desktop's from the build, the browser's its own.
void set_page_address(std::string address);
const std::string& page_address();

extern const ObjectType replay_screen;  // the run as it was played
extern const ObjectType replay_badge;   // "Replay": a tap, like Back, leaves
extern const ObjectType watch_new_best;  // a result room's "Watch", after a run that took the best

std::span<const ObjectType* const> replay_types();

}  // namespace menus
