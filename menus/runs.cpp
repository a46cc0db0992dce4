#include "menus/runs.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "art/colours.h"
#include "art/fonts.h"
#include "engine/number.h"
#include "game/globals.h"
#include "game/room_names.h"
#include "menus/mode_table.h"
#include "menus/room_table.h"
#include "menus/text.h"

namespace menus {

using engine::Event;
using engine::Instance;
using engine::World;
using game::Globals;

namespace {

// What tells the player what to press, as it stands now.
std::array<const engine::Face*, 2> shown_now(World& world, const ModeRow& mode) {
    std::array<const engine::Face*, 2> faces{};
    for (std::size_t i = 0; i < faces.size(); ++i)
        if (mode.shows[i]) faces[i] = world.face_of(*mode.shows[i]);
    return faces;
}

history::End end_of(const Globals& g, const ModeRow& mode, std::string_view room) {
    const RoomRow* row = room_row(room);
    if (!row || row->kind != RoomKind::result) return history::End::left;
    if (room == mode.failed_result) return history::End::wrong_colour;
    if (room == game::rooms::zenmenu) return history::End::finished;  // the bar filled
    if (engine::equal(g.run_end, ended_by_the_bar)) return history::End::too_slow;
    if (engine::equal(g.run_end, ended_by_the_time)) return history::End::times_up;
    return history::End::wrong_colour;
}

}  // namespace

history::History& history_of(World& world) {
    Globals& g = game::globals(world);
    if (!g.history_read) {
        g.history_read = true;
        // A history that cannot be read is left as it is: the launch keeps its runs in
        // memory and never writes over the file.
        if (const auto text = world.records().read_document(history::History::file))
            g.history = history::History::parse(*text);
    }
    return g.history;
}

void begin_run(World& world) {
    Globals& g = game::globals(world);
    history_of(world);  // read now, not in the frame a run ends
    game::RunNow& run = g.run;
    const ModeRow* mode = mode_of_room(world.room().name);
    run.on = mode != nullptr;
    run.mode = mode ? mode->name : std::string_view();
    run.rate = world.room_speed();
    run.drawn = false;
    run.reactions.clear();
    run.reactions.reserve(history::History::most_reactions);  // no memory asked for in a run
    if (mode) run.shown = shown_now(world, *mode);
}

void run_drawn(World& world) {
    game::RunNow& run = game::globals(world).run;
    if (run.drawn) return;
    run.drawn = true;
    run.first_frame = run.shown_since = world.frame_count();
}

void time_right_presses(World& world) {
    game::RunNow& run = game::globals(world).run;
    const ModeRow* mode = mode_of_room(world.room().name);
    if (!run.on || !mode) return;
    // A right press is what changes the target; a wrong one leaves it and ends the run.
    const auto shown = shown_now(world, *mode);
    if (shown == run.shown) return;
    run.shown = shown;
    if (!run.drawn) return;  // set before the room was first drawn: no press saw it
    const double frames = static_cast<double>(world.frame_count() - run.shown_since);
    if (run.reactions.size() < history::History::most_reactions)
        run.reactions.push_back(static_cast<int>(std::lround(frames * 1000 / world.room_speed())));
    // The new face is drawn in this frame.
    run.shown_since = world.frame_count();
}

void close_run(World& world) {
    Globals& g = game::globals(world);
    const std::string_view here = world.room().name;
    const RoomRow* row = room_row(here);
    if (!row || row->kind != RoomKind::result) g.last_run.reset();
    game::RunNow& now = g.run;
    if (!now.on) return;
    now.on = false;
    const ModeRow* mode = nullptr;
    for (const ModeRow& m : mode_table())
        if (m.name == now.mode) mode = &m;
    if (!mode) return;

    history::Run run;
    run.mode = std::string(mode->name);
    run.date = world.local_seconds();
    run.end = end_of(g, *mode, here);
    if (run.end != history::End::left && here != mode->failed_result) run.value = g.score;
    // It ended in this frame: the room changes as the frame's pass that ended it finishes.
    run.frames = now.drawn ? world.frame_count() - now.first_frame + 1 : 0;
    run.rate = now.rate;
    run.reactions = now.reactions;
    const history::Reactions figures = history::reactions_of(run.reactions);
    g.last_median = "median " + std::to_string(figures.median) + " ms";
    g.last_fastest = "fastest " + std::to_string(figures.fastest) + " ms";
    if (row && row->kind == RoomKind::result) g.last_run = run;

    history::History& h = history_of(world);
    h.add(std::move(run));
    world.records().write_document(history::History::file, h.text());
}

// The bars: the last right presses that fit (92, 5 units apart), at most 40 units apart,
// scaled to the slowest shown (at least 600 ms), the fastest in yellow, the median a line
// across.
const ObjectType reaction_chart =
    ObjectType("reaction_chart").on(Event::draw, [](World& world, Instance&) {
        const Globals& g = game::globals(world);
        if (!g.last_run) return;
        const std::vector<int>& ms = g.last_run->reactions;
        write(world, art::text_body, quiet_colour, 40, chart_top - 40, "Your reaction times");
        if (ms.empty()) {
            write(world, art::text_body, quiet_colour, 40, chart_top, "No right taps to time");
            return;
        }
        write(world, art::text_body, text_colour, 40, chart_top, g.last_median);
        write(world, art::text_body, quiet_colour, 300, chart_top, g.last_fastest);
        constexpr double left = 40, width = 460, floor = 1170, tallest = 120;
        const std::size_t fits = std::min<std::size_t>(ms.size(), 92);
        const std::size_t from = ms.size() - fits;
        const double slowest =
            std::max(600, *std::max_element(ms.begin() + static_cast<long>(from), ms.end()));
        const double step = std::min(40.0, width / static_cast<double>(fits));
        const history::Reactions figures = history::reactions_of(ms);
        engine::Canvas& canvas = world.canvas();
        canvas.set_alpha(1);
        for (std::size_t i = 0; i < fits; ++i) {
            const int t = ms[from + i];
            const double h = std::max(2.0, tallest * std::min(1.0, t / slowest));
            canvas.set_colour(t == figures.fastest ? art::paint_yellow : quiet_colour);
            canvas.rect(left + step * static_cast<double>(i) + 1, floor - h,
                        std::max(2.0, step - 3), h);
        }
        canvas.set_colour(text_colour);
        const double median_y = floor - tallest * std::min(1.0, figures.median / slowest);
        canvas.rect(left, median_y - 1, width, 2);
    });

}  // namespace menus
