/*
 * Builds one sentence from the room's table row, the mode's row, the run's score and the stored
 * best. Complete sentences made elsewhere, such as those for the runs and the daily result,
 * replace it when they exist. Otherwise the mode's name comes first and the room's kind decides
 * what is appended.
 */
#include "menus/spoken.h"

#include "game/globals.h"
#include "menus/daily_room.h"
#include "menus/mode_table.h"
#include "menus/pace.h"
#include "menus/replays.h"
#include "menus/room_table.h"
#include "menus/runs.h"
#include "records/record_table.h"

namespace menus {

std::string what_is_on_screen(engine::World& world) {
    const std::string_view room = world.room().name;
    const RoomRow* row = room_row(room);
    // A result room's mode is asked of the world, any other room's of the room name; the null test
    // guards the read of row->kind.
    const ModeRow* mode =
        row && row->kind == RoomKind::result ? mode_of_result(world) : mode_of_room(room);
    if (!row) return std::string(room);
    if (const auto runs = runs_said(world)) return *runs;
    if (!mode) return std::string(row->title.empty() ? room : row->title);

    const game::Globals& g = game::globals(world);
    std::string said(mode->name);
    const double best = records::load(world, *mode->record);
    // Appends to said by reference, so where it is called sets where the best stands in the
    // sentence.
    const auto with_best = [&] {
        said += holds_a_best(*mode, best) ? ", best " + value_text(*mode, best) : ", no best yet";
    };
    switch (row->kind) {
        case RoomKind::run:
            said += " run";
            if (mode->unit == Unit::points) said += ", score " + value_text(*mode, g.score);
            if (const std::string pace = pace_said(world); !pace.empty()) said += ", " + pace;
            break;
        case RoomKind::start_screen:
            said += ": tap Start";
            with_best();
            break;
        case RoomKind::result:
            if (const auto daily = daily_said(world)) return *daily;
            // A failed run gets no score, yet the best still follows.
            if (room == mode->failed_result) {
                said += ": the run failed";
            } else {
                said += ": " + value_text(*mode, g.score);
            }
            with_best();
            if (const auto refused = new_best_refusal_said(world)) said += ". " + *refused;
            break;
        default:
            break;
    }
    return said;
}

}  // namespace menus
