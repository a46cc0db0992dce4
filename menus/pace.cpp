#include "menus/pace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <variant>

#include "art/colours.h"
#include "art/fonts.h"
#include "engine/number.h"
#include "menus/replays.h"
#include "menus/room_table.h"
#include "menus/runs.h"

namespace menus {

using engine::Event;
using engine::Instance;
using engine::World;
using game::PaceNow;
using Stands = game::PaceNow::Stands;

namespace {

// A mode whose value is a time (Zen) races by right taps; the others by the frame.
bool races_by_taps(const ModeRow& mode) {
    return mode.unit == Unit::seconds;
}

// A best run is followed this far at most, so no recording (a Zen run left waiting, a
// file made to claim a run of years) holds the game up: half an hour at 100 frames a second.
constexpr std::int64_t longest_line = 100 * 60 * 30;

const ModeRow* mode_racing(World& world) {
    if (world.replaying() || kind_of(world.room()) != RoomKind::run) return nullptr;
    return mode_of_room(world.room().name);
}

// The best's value at this moment of the run: its score at this frame, or (Zen) its time at
// this run's count of right taps; nothing before Zen's first tap.
std::optional<double> best_now(World& world, const ModeRow& mode, const game::PaceLine& line) {
    const PaceNow& p = game::globals(world).pace_now;
    if (races_by_taps(mode)) {
        if (p.taps == 0 || line.score_at_tap.empty()) return std::nullopt;
        const auto taps = std::min<std::size_t>(std::size_t(p.taps), line.score_at_tap.size());
        return line.score_at_tap[taps - 1];
    }
    const std::int64_t at = world.frame_count() - p.started_at;
    const auto after = std::upper_bound(
        line.score_from.begin(), line.score_from.end(), at,
        [](std::int64_t frame, const auto& change) { return frame < change.first; });
    if (after == line.score_from.begin()) return std::nullopt;
    return std::prev(after)->second;
}

std::string mark_text(const ModeRow& mode, Stands stands, double by) {
    if (stands == Stands::even) return "=";
    if (races_by_taps(mode)) {
        // Zen's time against the best's: less time is ahead, so ahead reads "-0.35".
        char text[32];
        std::snprintf(text, sizeof text, "%+.2f", -by / 100);
        return text;
    }
    return (by > 0 ? "+" : "-") + engine::number_text(std::fabs(by));
}

// Follows the run in this frame's picture and works the mark out (live worlds only).
void follow(World& world, const ModeRow& mode) {
    game::Globals& g = game::globals(world);
    PaceNow& p = g.pace_now;
    const auto shown = shown_now(world, mode);
    // A room that started within this frame: what it shows at the frame's end is where a
    // recording of it starts, so the count of taps starts there too.
    if (world.frame_count() == p.started_at) {
        p.seen = shown;
    } else if (shown != p.seen) {
        p.seen = shown;
        ++p.taps;
        p.tap_score = g.score;
    }
    const std::optional<game::PaceLine>& line = pace_line_of(world, mode);
    const std::optional<double> best =
        line && !engine::equal(g.pace, 0) ? best_now(world, mode, *line) : std::nullopt;
    if (!best) {
        p.text.clear();
        return;
    }
    const double by = races_by_taps(mode) ? *best - p.tap_score : g.score - *best;
    const Stands stands = engine::equal(by, 0) ? Stands::even
                          : by > 0             ? Stands::ahead
                                               : Stands::behind;
    // Made again only when it changes: a frame asks for no memory.
    if (p.text.empty() || stands != p.stands || !engine::equal(by, p.by)) {
        p.stands = stands;
        p.by = by;
        p.text = mark_text(mode, stands, by);
    }
}

// Where the mark stands: at its place, or right of a number drawn before it on its line that
// reaches past its place (a Zen time of 100 s and more, a Relay score of 100); nothing when it
// would then reach past the room's right edge.
const engine::Font& mark_font = art::text_heading;

std::optional<double> mark_x(const engine::Canvas& canvas, double x, double y, std::string_view mark) {
    constexpr double gap = 16;
    for (const engine::DrawCommand& command : canvas.drawn_so_far()) {
        const auto* t = std::get_if<engine::TextDraw>(&command);
        if (!t || !t->font) continue;
        const double height = t->font->size * t->scale;
        if (t->y >= y + mark_font.size || t->y + height <= y) continue;  // not on the mark's line
        const std::optional<double> width = art::number_width(*t->font, t->text, t->scale);
        if (!width) continue;
        const double left = t->centred ? t->x - *width / 2 : t->x;
        if (left < x) x = std::max(x, left + *width + gap);
    }
    const std::optional<double> width = art::number_width(mark_font, mark);
    if (width && x + *width > room_width) return std::nullopt;
    return x;
}

}  // namespace

std::optional<game::PaceLine> pace_line(World& world, const ModeRow& mode,
                                        const engine::Recording& run) {
    // A best run starts in one of the mode's runs; a file that says otherwise races nothing.
    if (std::find(mode.runs.begin(), mode.runs.end(), run.start.room) == mode.runs.end())
        return std::nullopt;
    World replay(world.game(),
                 engine::WorldConfig{.save_folder = world.records().folder(), .replay = true});
    if (!replay.play(run)) return std::nullopt;
    const bool by_taps = races_by_taps(mode);
    game::Globals& g = game::globals(replay);
    game::PaceLine line;
    line.score_from.push_back({0, g.score});
    auto seen = shown_now(replay, mode);
    const std::int64_t start = run.start.frame;
    while (replay.playing() && replay.frame_count() - start < longest_line) {
        replay.frame({});
        if (replay.room().name != run.start.room) break;  // the frames after are not the run's
        const std::int64_t at = replay.frame_count() - start;
        if (!by_taps && !engine::equal(g.score, line.score_from.back().second))
            line.score_from.push_back({at, g.score});
        if (const auto shown = shown_now(replay, mode); shown != seen) {
            seen = shown;
            line.score_at_tap.push_back(g.score);
        }
    }
    return line;
}

const std::optional<game::PaceLine>& pace_line_of(World& world, const ModeRow& mode) {
    auto& lines = game::globals(world).pace_lines;
    if (const auto it = lines.find(mode.name); it != lines.end()) return it->second;
    std::optional<game::PaceLine> line;
    if (const auto best = read_best_run(world, mode.name).recording)
        line = pace_line(world, mode, *best);
    return lines[std::string(mode.name)] = std::move(line);
}

void renew_pace_line(World& world, const ModeRow& mode, const engine::Recording& best) {
    game::globals(world).pace_lines[std::string(mode.name)] = pace_line(world, mode, best);
}

const game::PaceNow* pace_mark_now(World& world) {
    const game::PaceNow& p = game::globals(world).pace_now;
    return mode_racing(world) && !p.text.empty() ? &p : nullptr;
}

std::string pace_said(World& world) {
    const PaceNow* p = pace_mark_now(world);
    const ModeRow* mode = mode_racing(world);
    if (!p || !mode) return {};
    if (p->stands == Stands::even) return "level with your best";
    const double by = std::fabs(p->by);
    const std::string amount =
        races_by_taps(*mode) ? value_text(*mode, by) : engine::number_text(by);
    return amount + (p->stands == Stands::ahead ? " ahead of your best" : " behind your best");
}

// Its ink reads on the run's ground: the light rooms' or the dark rooms' (Zen, Relay).
const engine::ObjectType pace_mark =
    engine::ObjectType("pace_mark")
        .on(Event::room_start,
            [](World& world, Instance&) {
                const ModeRow* mode = mode_racing(world);
                if (!mode) return;
                PaceNow& p = game::globals(world).pace_now;
                p = PaceNow{};
                p.started_at = world.frame_count();
                p.seen = shown_now(world, *mode);
                pace_line_of(world, *mode);  // worked out now, before the run's first frame
            })
        .on(Event::draw, [](World& world, Instance& self) {
            const ModeRow* mode = mode_racing(world);
            if (!mode) return;
            follow(world, *mode);
            const PaceNow& p = game::globals(world).pace_now;
            if (p.text.empty()) return;
            const art::PaceInks& inks = art::pace_inks_on(world.ground());
            engine::Canvas& canvas = world.canvas();
            canvas.set_font(&mark_font);
            canvas.set_colour(p.stands == Stands::ahead  ? inks.ahead
                              : p.stands == Stands::even ? inks.even
                                                         : inks.behind);
            canvas.set_alpha(1);
            const std::optional<double> x = mark_x(canvas, self.x, self.y, p.text);
            if (x) canvas.text(*x, self.y, p.text);
        });

std::span<const engine::ObjectType* const> pace_types() {
    static const engine::ObjectType* const types[] = {&pace_mark};
    return types;
}

}  // namespace menus
