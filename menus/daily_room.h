// The daily challenge in the game: the menu's "Daily" leads to the day's run, a Classic run
// by Classic's rules in a room of its own (Daily) whose generator is seeded by the day, so
// that the n-th target of a day is the same for every player; it ends in Classic's result
// room, which then says which day it was, whether it counted, the streak and the best daily
// score, offers the day's run again as practice, and shares "Colour Reflex daily #N: 27
// (median 412 ms), streak 5" (a practice run as practice, beside the day's counted run). The
// day's numbers are history/daily_record.h.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "engine/object.h"
#include "engine/world.h"
#include "history/daily_record.h"

namespace menus {

using engine::ObjectType;

// The Daily room's creation code: the room's generator seeded by today.
void start_daily(engine::World& world);
// The daily record, read from its file (an empty one when missing or unreadable).
daily::Record daily_record(engine::World& world);

extern const ObjectType to_daily;     // the menu's "Daily"
extern const ObjectType daily_board;  // the result room's words on the day's run
extern const ObjectType daily_again;  // the result room's "Practice": the day's run again
extern const ObjectType daily_row;    // the statistics' row: best, streak, the last 30 days

// The daily record's file, merged with what another copy of the game counted in it.
void merge_daily_record(engine::RecordFiles& records);

// What Share says from a result room: the daily line after the day's run, else the mode's.
std::string result_share_text(engine::World& world);
// What a screen reader says of the result room after the day's run ("Daily #360: 12,
// counted, streak 5"); nothing after any other run.
std::optional<std::string> daily_said(engine::World& world);

std::span<const ObjectType* const> daily_types();

}  // namespace menus
