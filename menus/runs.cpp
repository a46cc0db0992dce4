#include "menus/runs.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "art/colours.h"
#include "art/faces.h"
#include "art/fonts.h"
#include "engine/number.h"
#include "game/globals.h"
#include "game/room_names.h"
#include "menus/mode_table.h"
#include "menus/pace.h"
#include "menus/replays.h"
#include "menus/room_table.h"
#include "menus/text.h"
#include "records/record_table.h"

namespace menus {

using engine::Event;
using engine::Instance;
using engine::World;
using game::Globals;

std::array<const engine::Face*, 2> shown_now(World& world, const ModeRow& mode) {
    std::array<const engine::Face*, 2> faces{};
    for (std::size_t i = 0; i < faces.size(); ++i)
        if (mode.shows[i]) faces[i] = world.face_of(*mode.shows[i]);
    return faces;
}

namespace {

history::End end_of(const Globals& g, const ModeRow& mode, std::string_view room) {
    const RoomRow* row = room_row(room);
    if (!row || row->kind != RoomKind::result) return history::End::left;
    if (room == mode.failed_result) return history::End::wrong_colour;
    if (mode.ending == Ending::filled) return history::End::finished;  // Zen's bar filled
    if (engine::equal(g.run_end, ended_by_the_bar)) return history::End::too_slow;
    if (engine::equal(g.run_end, ended_by_the_time)) return history::End::times_up;
    return history::End::wrong_colour;
}

}  // namespace

namespace {

void start_reading_history(World& world) {
    Globals& g = game::globals(world);
    if (g.history_read) return;
    g.history_read = true;
    // A history that cannot be read is left as it is: the launch keeps its runs in memory
    // and never writes over the file.
    if (auto text = world.records().read_document(history::History::file))
        g.history_reading.emplace(std::move(*text));
}

}  // namespace

void read_history_on(World& world) {
    Globals& g = game::globals(world);
    if (g.history_reading && g.history_reading->step(history_slice)) {
        g.history = g.history_reading->finish();
        g.history_reading.reset();
    }
}

history::History& history_of(World& world) {
    Globals& g = game::globals(world);
    start_reading_history(world);
    if (g.history_reading) {
        g.history = g.history_reading->finish();
        g.history_reading.reset();
    }
    return g.history;
}

void begin_run(World& world) {
    Globals& g = game::globals(world);
    // Its bytes now, its entries from the next frame on, a slice a frame: not all in the
    // frame a run ends.
    start_reading_history(world);
    game::RunNow& run = g.run;
    const ModeRow* mode = mode_of_room(world.room().name);
    run.on = mode != nullptr;
    run.mode = mode ? mode->name : std::string_view();
    run.rate = world.room_speed();
    run.drawn = false;
    run.answered_once = false;
    run.reactions.clear();
    run.reactions.reserve(history::History::most_reactions);  // no memory asked for in a run
    if (!mode) return;
    run.shown = shown_now(world, *mode);
    run.best_before = records::load(world, *mode->record);
    // A replaying world plays a recording; it makes none.
    if (!world.replaying()) world.start_recording();
}

void run_drawn(World& world) {
    game::RunNow& run = game::globals(world).run;
    if (run.drawn) return;
    run.drawn = true;
    run.first_frame = run.shown_since = world.frame_count();
    run.shown_since_ms = world.frame_time_ms();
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
    // To the millisecond where the platform gives the press's time and the time the target
    // was shown; else in whole frames at the room's rate.
    const double press = world.last_press_time_ms();
    const double frames = static_cast<double>(world.frame_count() - run.shown_since);
    const double ms =
        std::isfinite(press) && std::isfinite(run.shown_since_ms) && press >= run.shown_since_ms
            ? press - run.shown_since_ms
            : frames * 1000 / world.room_speed();
    // The first target of a run is no change of colour: the player's hand comes from the
    // menu or the Start, so its time says how far the hand travelled, not how fast it
    // answered. The run's reaction times start with the second right press.
    if (!run.answered_once)
        run.answered_once = true;
    else if (run.reactions.size() < history::History::most_reactions)
        run.reactions.push_back(static_cast<int>(std::lround(ms)));
    // The new face is drawn in this frame.
    run.shown_since = world.frame_count();
    run.shown_since_ms = world.frame_time_ms();
}

void close_run(World& world) {
    Globals& g = game::globals(world);
    const std::string_view here = world.room().name;
    const RoomRow* row = room_row(here);
    // The last run stays for its result room, and for the replay watched from it.
    if (!row || (row->kind != RoomKind::result && row->kind != RoomKind::replay)) {
        g.last_run.reset();
        g.last_run_took_best = false;
    }
    game::RunNow& now = g.run;
    if (!now.on) return;
    now.on = false;
    g.last_recording = world.stop_recording();
    const std::optional<engine::Recording>& recording = g.last_recording;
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
    g.last_figures = history::reactions_of(run.reactions);
    g.last_median = "median " + std::to_string(g.last_figures.median) + " ms";
    g.last_fastest = "fastest " + std::to_string(g.last_figures.fastest) + " ms";
    g.last_run_took_best = false;
    // It beats the best it began against, and no better one is stored now: another copy of
    // the game on the same save folder may have taken one meanwhile. (The result room may
    // have stored this run's own value already.)
    if (run.value && beats(*mode, *run.value, now.best_before) &&
        !beats(*mode, records::load(world, *mode->record), *run.value) && recording) {
        keep_best_run(world, mode->name, *run.value, *recording);
        g.last_run_took_best = true;
        // The next run races this one.
        renew_pace_line(world, *mode, *recording);
    }
    if (row && row->kind == RoomKind::result) g.last_run = run;

    // Merged with the file as it stands now: another copy of the game on the same save folder
    // may have added runs since this one read it.
    history::History& h = history_of(world);
    h.add(std::move(run));
    const auto stored = world.records().read_stored_document(history::History::file);
    world.records().write_document(history::History::file,
                                   stored ? h.merged_text(*stored) : h.text());
}

// The bars: the last right presses that fit (92, 5 units apart), at most 40 units apart,
// scaled to the slowest shown (at least 600 ms, at most twice the median: a bar past that
// has a mark over it), the fastest in yellow, the median a line across.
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
        const history::Reactions& figures = g.last_figures;
        // The scale is the slowest bar shown, at least 600 ms, but no more than twice the
        // median: one slow tap cannot flatten the rest. A bar past the top is drawn full with
        // a mark over it.
        const double slowest_shown =
            *std::max_element(ms.begin() + static_cast<long>(from), ms.end());
        const double slowest = std::max(600.0, std::min(slowest_shown, 2.0 * figures.median));
        const double step = std::min(40.0, width / static_cast<double>(fits));
        engine::Canvas& canvas = world.canvas();
        for (std::size_t i = 0; i < fits; ++i) {
            const int t = ms[from + i];
            const double x = left + step * static_cast<double>(i);
            draw_bar(canvas, x, step, floor, tallest * std::min(1.0, t / slowest),
                     t == figures.fastest);
            if (t > slowest) {
                canvas.set_colour(text_colour);
                canvas.rect(x + 1, floor - tallest - 8, std::max(2.0, step - 3), 3);
            }
        }
        canvas.set_colour(text_colour);
        const double median_y = floor - tallest * std::min(1.0, figures.median / slowest);
        canvas.rect(left, median_y - 1, width, 2);
    });

// --- the room of the history of runs ---

namespace {

constexpr std::size_t runs_charted = 50;       // the last runs whose values are drawn
constexpr std::size_t presses_charted = 1000;  // the last right presses in the histogram
constexpr int bin_ms = 50;                     // the histogram's bins, 0-49 ms, 50-99 ms ...
constexpr std::size_t bin_count = 20;          // the last holds 950 ms and slower

// What the room shows of its mode, worked out as it opens or turns to another mode, so a
// frame only draws.
struct RunsView {
    std::size_t mode = 0;  // in the mode table
    std::string name, played, time, best;
    std::vector<double> values;  // the last runs' values, oldest first
    std::size_t best_at = 0;     // which of them is the best
    std::array<std::size_t, bin_count> bins{};
    std::size_t tallest_bin = 1;
    history::Reactions reactions;
    std::string median, fastest, presses;
    bool has_best_run = false;  // kept to watch again
    RefusalNote refused_run;    // kept but refused: why, where Watch would stand
};
RunsView view;

std::string time_text(double seconds) {
    const auto s = static_cast<long long>(std::lround(seconds));
    if (s < 60) return std::to_string(s) + " s";
    if (s < 3600) return std::to_string(s / 60) + " min " + std::to_string(s % 60) + " s";
    return std::to_string(s / 3600) + " h " + std::to_string(s / 60 % 60) + " min";
}

void look_at(World& world, std::size_t mode_index) {
    const ModeRow& mode = mode_table()[mode_index % mode_table().size()];
    const history::History& h = history_of(world);
    view = RunsView{};
    view.mode = mode_index % mode_table().size();
    view.name = std::string(mode.name);
    const history::Totals totals = h.totals_of(mode.name);
    view.played = "Runs played: " + std::to_string(totals.runs);
    const engine::Refusal best_run = read_best_run(world, mode.name).refusal;
    view.has_best_run = best_run == engine::Refusal::none;
    view.refused_run = refusal_note(best_run, 24);
    view.time = "Time played: " + time_text(totals.seconds);

    std::vector<int> presses;
    for (auto it = h.runs().rbegin(); it != h.runs().rend(); ++it) {
        if (it->mode != mode.name) continue;
        if (it->value && view.values.size() < runs_charted) view.values.push_back(*it->value);
        for (auto ms = it->reactions.rbegin();
             ms != it->reactions.rend() && presses.size() < presses_charted; ++ms)
            presses.push_back(*ms);
    }
    std::reverse(view.values.begin(), view.values.end());
    for (std::size_t i = 1; i < view.values.size(); ++i)
        if (beats(mode, view.values[i], view.values[view.best_at])) view.best_at = i;
    view.best = view.values.empty()
                    ? std::string("No runs with a score yet")
                    : "Best of these: " + value_text(mode, view.values[view.best_at]);

    for (int ms : presses) {
        const std::size_t bin =
            std::min<std::size_t>(static_cast<std::size_t>(ms / bin_ms), bin_count - 1);
        view.tallest_bin = std::max(view.tallest_bin, ++view.bins[bin]);
    }
    view.reactions = history::reactions_of(presses);
    view.presses = presses.empty()       ? std::string("No right taps timed yet")
                   : presses.size() == 1 ? std::string("Your one right tap timed")
                                         : "Your last " + std::to_string(presses.size()) + " right taps";
    view.median = "median " + std::to_string(view.reactions.median) + " ms";
    view.fastest = "fastest " + std::to_string(view.reactions.fastest) + " ms";
}

void turn(World& world, int by) {
    const auto n = static_cast<int>(mode_table().size());
    look_at(world, static_cast<std::size_t>(((static_cast<int>(view.mode) + by) % n + n) % n));
}

constexpr double chart_left = 40, chart_width = 460;

void draw_values(World& world, double floor, double tallest) {
    if (view.values.empty()) return;
    const double top = std::max(1.0, *std::max_element(view.values.begin(), view.values.end()));
    const double step = std::min(40.0, chart_width / static_cast<double>(view.values.size()));
    engine::Canvas& canvas = world.canvas();
    for (std::size_t i = 0; i < view.values.size(); ++i)
        draw_bar(canvas, chart_left + step * static_cast<double>(i), step, floor,
                 tallest * std::max(0.0, view.values[i]) / top, i == view.best_at);
}

void draw_histogram(World& world, double floor, double tallest) {
    if (view.reactions.count == 0) return;
    const double step = chart_width / double(bin_count);
    engine::Canvas& canvas = world.canvas();
    for (std::size_t i = 0; i < bin_count; ++i) {
        if (!view.bins[i]) continue;
        draw_bar(canvas, chart_left + step * double(i), step, floor,
                 tallest * double(view.bins[i]) / double(view.tallest_bin),
                 view.reactions.fastest / bin_ms == static_cast<int>(i));
    }
    // The median, a line up through the bars at its time.
    const double x = chart_left + chart_width * std::min(1.0, view.reactions.median /
                                                                  double(bin_ms * bin_count));
    canvas.set_colour(text_colour);
    canvas.rect(x - 1, floor - tallest - 10, 2, tallest + 10);
}

}  // namespace

const ObjectType runs_board =
    ObjectType("runs_board")
        .on(Event::room_start, [](World& world, Instance&) { look_at(world, view.mode); })
        .on(Event::draw, [](World& world, Instance&) {
            write(world, art::text_heading, text_colour, 170, 150, view.name);
            write(world, art::text_body, quiet_colour, 40, 240, view.played);
            write(world, art::text_body, quiet_colour, 40, 280, view.time);
            write(world, art::text_heading, text_colour, 40, 350, "Last 50 runs");
            write(world, art::text_body, quiet_colour, 40, 395, view.best);
            draw_values(world, 600, 150);
            write(world, art::text_heading, text_colour, 40, 650, "Reaction times");
            write(world, art::text_body, quiet_colour, 40, 695, view.presses);
            if (view.reactions.count) {
                write(world, art::text_body, text_colour, 40, 735, view.median);
                write(world, art::text_body, quiet_colour, 300, 735, view.fastest);
            }
            draw_histogram(world, 930, 140);
            if (view.reactions.count) {
                write(world, art::text_body, quiet_colour, 40, 940, "0");
                write(world, art::text_body, quiet_colour, 230, 940, "500");
                write(world, art::text_body, quiet_colour, 420, 940, "1000 ms");
            }
        });

const ObjectType runs_mode_before =
    ObjectType("runs_mode_before")
        .with_face(art::button_mode_before)
        .on(Event::primary_release, [](World& world, Instance&) { turn(world, -1); });
const ObjectType runs_mode_after =
    ObjectType("runs_mode_after")
        .with_face(art::button_mode_after)
        .on(Event::primary_release, [](World& world, Instance&) { turn(world, 1); });
const ObjectType to_runs = ObjectType("to_runs")
                               .with_face(art::button_runs)
                               .on(Event::primary_release, [](World& world, Instance&) {
                                   world.go_to_room(game::rooms::Runs);
                               });
const ObjectType runs_back = ObjectType("runs_back")
                                 .with_face(art::button_back)
                                 .on(Event::primary_release, [](World& world, Instance&) {
                                     world.go_to_room(game::rooms::room34);
                                 });

std::optional<std::string> runs_said(World& world) {
    if (!world.first(runs_board)) return std::nullopt;
    std::string said = "Your runs, " + view.name + ". " + view.played + ". " + view.time + ". " +
                       view.best + ". " + view.presses;
    if (view.reactions.count) said += ", " + view.median + ", " + view.fastest;
    said += ".";
    if (view.has_best_run) said += " Watch: its best run.";
    else if (view.refused_run.refusal != engine::Refusal::missing)
        said += " " + std::string(engine::refusal_sentence(view.refused_run.refusal));
    return said;
}

// Shown, and answering, only for a mode whose best run is kept; one kept that cannot be
// read back says why in its place.
const ObjectType watch_mode_best = ObjectType("watch_mode_best")
                                       .with_face(art::button_watch)
                                       .on(Event::draw,
                                           [](World& world, Instance& self) {
                                               if (view.has_best_run) world.draw_self(self);
                                               else draw_refusal_note(world, view.refused_run, 272, 340);
                                           })
                                       .on(Event::primary_release, [](World& world, Instance&) {
                                           if (view.has_best_run) watch_best_run(world, view.name);
                                       });

std::span<const ObjectType* const> runs_types() {
    static const ObjectType* const types[] = {&reaction_chart,  &runs_board, &runs_mode_before,
                                              &runs_mode_after, &to_runs,    &runs_back,
                                              &watch_mode_best};
    return types;
}

}  // namespace menus
