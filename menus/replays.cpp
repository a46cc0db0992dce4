#include "menus/replays.h"

#include <cctype>
#include <memory>

#include "art/faces.h"
#include "engine/number.h"
#include "art/fonts.h"
#include "engine/run_link.h"
#include "game/globals.h"
#include "game/room_names.h"
#include "game/rules.h"
#include "menus/mode_table.h"
#include "menus/text.h"

namespace menus {

using engine::Event;
using engine::Instance;
using engine::World;

namespace {

// How long the end of a replay stays on screen before the room it was watched from returns.
constexpr double end_seconds = 2;
std::string replay_end_text;  // kept between frames: a frame asks for no memory

// The recorded picture, command by command, into this frame's canvas.
void draw_into(engine::Canvas& canvas, const engine::DrawList& list) {
    for (const engine::DrawCommand& command : list) {
        if (const auto* f = std::get_if<engine::FaceDraw>(&command)) {
            canvas.face(*f->face, f->frame, f->x, f->y, f->xscale, f->yscale, f->alpha);
        } else if (const auto* t = std::get_if<engine::TextDraw>(&command)) {
            canvas.set_font(t->font);
            canvas.set_colour(t->colour);
            canvas.set_alpha(t->alpha);
            if (t->centred)
                canvas.text_centred(t->x, t->y, t->text, t->scale);
            else
                canvas.text(t->x, t->y, t->text, t->scale);
        } else if (const auto* r = std::get_if<engine::RectDraw>(&command)) {
            canvas.set_colour(r->colour);
            canvas.set_alpha(r->alpha);
            canvas.rect(r->x, r->y, r->w, r->h);
        }
    }
}

// What the run ended with, as its mode says it, once the run's world has left its room.
void note_the_end(game::Replay& replay) {
    replay.frames_after_end = 0;
    replay_end_text.clear();
    if (!replay.world || !replay.recording) return;
    // The run's value is its score (Zen's: its time in frames), as its history keeps it; a
    // run that ended in a room with nothing to show (Zen failed) says nothing.
    const ModeRow* mode = mode_of_room(replay.recording->start.room);
    const std::string_view now = replay.world->room().name;
    if (mode && shows_a_value(*mode, now))
        replay_end_text = "Ended: " + value_text(*mode, game::globals(*replay.world).score);
}

void leave(World& world) {
    game::Replay& replay = game::globals(world).replay;
    replay.world.reset();
    replay.handed_back = !replay.from.empty();
    world.go_to_room(replay.from.empty() ? game::rooms::Menu : replay.from);
}

}  // namespace

std::string replay_file(std::string_view mode) {
    std::string name = "replay-";
    for (char c : mode)
        name += std::isalnum(static_cast<unsigned char>(c))
                    ? static_cast<char>(std::tolower(static_cast<unsigned char>(c)))
                    : '-';
    return name + ".ini";
}

namespace {
constexpr std::string_view value_line = "; best run: ";
}  // namespace

void keep_best_run(World& world, std::string_view mode, double value,
                   const engine::Recording& run) {
    std::string text(value_line);
    text += engine::number_text(value);
    text += "\n";
    // The value's line stands under the recording's sum with the rest: sealed again.
    const std::string recording = run.text();
    text += std::string_view(recording).substr(0, recording.rfind("[end"));
    world.records().write_document(replay_file(mode), engine::Recording::seal(text));
}

std::optional<double> kept_run_value(std::string_view text) {
    if (!text.starts_with(value_line)) return std::nullopt;
    text.remove_prefix(value_line.size());
    return engine::parse_number(engine::trim_blanks(engine::take_line(text)));
}

void merge_kept_runs(engine::RecordFiles& records) {
    for (const ModeRow& mode : mode_table())
        records.merge_document(
            replay_file(mode.name), [&mode](std::string_view in_file, std::string_view ours) {
                // A file that holds no run to watch, or no value to weigh, is no best kept.
                const std::optional<double> kept = kept_run_value(in_file);
                if (!kept || !engine::Recording::parse(in_file, game::rules)) return std::string(ours);
                const std::optional<double> mine = kept_run_value(ours);
                return mine && beats(mode, *mine, *kept) ? std::string(ours)
                                                         : std::string(in_file);
            });
}

engine::RecordingRead read_best_run(World& world, std::string_view mode) {
    const auto text = world.records().read_document(replay_file(mode));
    if (!text) return {};
    return engine::Recording::read(*text, world.game().rules);
}

bool has_best_run(World& world, std::string_view mode) {
    return static_cast<bool>(read_best_run(world, mode));
}

RefusalNote refusal_note(engine::Refusal refusal, std::size_t line_chars) {
    RefusalNote note{.refusal = refusal, .lines = {}};
    if (refusal != engine::Refusal::none && refusal != engine::Refusal::missing)
        note.lines = lines_of(engine::refusal_sentence(refusal), line_chars);
    return note;
}

void draw_refusal_note(World& world, const RefusalNote& note, double x, double y) {
    constexpr double scale = 0.75, line_height = 22;
    for (const std::string& line : note.lines) {
        write(world, art::text_body, quiet_colour, x, y, line, scale);
        y += line_height;
    }
}

namespace {

std::optional<engine::Recording> best_run(World& world, std::string_view mode) {
    return read_best_run(world, mode).recording;
}

void watch(World& world, engine::Recording recording) {
    game::Replay& replay = game::globals(world).replay;
    replay = game::Replay{};
    replay.recording = std::move(recording);
    replay.from = world.room().name;
    world.go_to_room(game::rooms::Replay);
}

// A world of its own that plays the run: the save folder read, never written.
std::unique_ptr<World> world_playing(World& world, const engine::Recording& run) {
    auto out = std::make_unique<World>(
        world.game(), engine::WorldConfig{.save_folder = world.records().folder(), .replay = true});
    if (!world.game().room(run.start.room) || !out->play(run)) return nullptr;
    return out;
}

#ifndef COLOUR_REFLEX_PAGE
#define COLOUR_REFLEX_PAGE "https://colour-reflex.example/"
#endif
std::string page = COLOUR_REFLEX_PAGE;

}  // namespace

bool watch_best_run(World& world, std::string_view mode) {
    std::optional<engine::Recording> recording = best_run(world, mode);
    if (!recording) return false;
    watch(world, std::move(*recording));
    return true;
}

bool plays_alike(World& world, const engine::Recording& a, const engine::Recording& b) {
    const auto one = world_playing(world, a), other = world_playing(world, b);
    if (!one || !other) return false;
    const std::string_view room = a.start.room;
    while (one->playing() || other->playing()) {
        if (one->playing() != other->playing()) return false;
        one->frame({});
        other->frame({});
        if (one->room().name != other->room().name || one->draw_list() != other->draw_list() ||
            game::globals(*one).score != game::globals(*other).score)
            return false;
        if (one->room().name != room) break;  // the run has ended
    }
    return true;
}

std::string link_of_run(World& world, const engine::Recording& run) {
    engine::Recording quarters = engine::run_link::to_quarters(run);
    const bool alike = plays_alike(world, run, quarters);
    return page + std::string(engine::run_link::fragment) +
           engine::run_link::text_of(alike ? quarters : run);
}

std::optional<engine::Recording> shared_run(World& world) {
    const ModeRow* mode = mode_of_room(world.room().name);
    if (!mode) return std::nullopt;
    // The last run stays while its result room does (and the Watch seen from it), whichever
    // mode's room it ended in (a Medium run too slow ends in Classic's).
    const game::Globals& g = game::globals(world);
    if (g.last_run && g.last_recording) return g.last_recording;
    return best_run(world, mode->name);
}

std::string watch_link(World& world, std::string_view text) {
    engine::run_link::Read read = engine::run_link::read(text, world.game().rules);
    if (!read.run) return read.refusal;
    // A run whose rooms, types or faces this game does not have was made by another.
    if (!plays_here(world, *read.run)) return std::string(engine::run_link::other_version());
    watch(world, std::move(*read.run));
    return {};
}

bool plays_here(World& world, const engine::Recording& run) {
    // By the names alone: restoring the run's generator is left to Watch, which does it once.
    const engine::Game& game = world.game();
    if (!game.room(run.start.room) || run.rules != game.rules) return false;
    for (const engine::InstanceState& i : run.start.instances)
        if (!game.type(i.type) || (!i.face.empty() && !game.face(i.face))) return false;
    return true;
}

void watch_run(World& world, engine::Recording run) {
    watch(world, std::move(run));
}

void watch_from_menu(World& world, std::optional<engine::Recording>& waiting) {
    if (!waiting || world.room().name != game::rooms::Menu || world.room_change_pending()) return;
    watch(world, std::move(*waiting));
    waiting.reset();
}

void set_page_address(std::string address) {
    page = std::move(address);
}

const std::string& page_address() {
    return page;
}

// The run's own world: the same game, the save folder read and never written, no effects.
const ObjectType replay_screen =
    ObjectType("replay_screen")
        .on(Event::room_start,
            [](World& world, Instance&) {
                game::Replay& replay = game::globals(world).replay;
                if (!replay.recording) return leave(world);
                replay.world = std::make_shared<World>(
                    world.game(),
                    engine::WorldConfig{.save_folder = world.records().folder(), .replay = true});
                const engine::Room* room = world.game().room(replay.recording->start.room);
                if (!room || !replay.world->play(*replay.recording)) return leave(world);
                replay.ground = room->background;
                // The run's faces stand on its own ground, as they did in the run.
                world.set_ground(replay.ground);
                world.set_room_speed(replay.recording->start.room_speed);
            })
        .on(Event::step,
            [](World& world, Instance&) {
                game::Replay& replay = game::globals(world).replay;
                if (!replay.world) return;
                if (replay.frames_after_end >= 0) {
                    if (++replay.frames_after_end >= end_seconds * world.room_speed()) leave(world);
                    return;
                }
                // The world hands itself the recorded input of each frame until the last.
                World& run = *replay.world;
                if (!run.playing()) {
                    note_the_end(replay);
                    return;
                }
                run.frame({});
                // Its frames are those that end in its room; the room that follows is not
                // the run's.
                if (run.room().name == replay.recording->start.room)
                    replay.picture = run.draw_list();
                else
                    note_the_end(replay);
            })
        .on(Event::draw, [](World& world, Instance&) {
            const game::Replay& replay = game::globals(world).replay;
            engine::Canvas& canvas = world.canvas();
            canvas.set_colour(replay.ground);
            canvas.set_alpha(1);
            canvas.rect(0, 0, world.room().width, world.room().height);
            draw_into(canvas, replay.picture);
            // Once the run is over, what it ended with: its last picture in its room may show
            // the value a frame short of it (Zen's time when its bar filled), as the run did.
            if (replay.frames_after_end < 0 || replay_end_text.empty()) return;
            canvas.set_colour(art::ink);
            canvas.set_alpha(0.85);
            canvas.rect(12, 14, 300, 60);
            write(world, art::text_heading, art::paper, 28, 30, replay_end_text);
        });

const ObjectType replay_badge =
    ObjectType("replay_badge")
        .with_face(art::button_replay)
        .with_depth(-50)
        .on(Event::primary_release, [](World& world, Instance&) { leave(world); })
        .on(Event::back_key, [](World& world, Instance&) { leave(world); });

// Shown only after a run that took its mode's best and was kept; on the release, so the
// finger that ended the run, lifting over it, does not start the replay. A kept run that
// cannot be read back says why in its place.
RefusalNote new_best_note;  // kept between frames: a frame asks for no memory
const ObjectType watch_new_best =
    ObjectType("watch_new_best")
        .with_face(art::button_watch)
        .on(Event::room_start,
            [](World& world, Instance& self) {
                const game::Globals& g = game::globals(world);
                if (!g.last_run_took_best || !g.last_run) return world.remove(self);
                const engine::Refusal kept = read_best_run(world, g.last_run->mode).refusal;
                if (kept == engine::Refusal::missing) return world.remove(self);
                new_best_note = refusal_note(kept, 24);
            })
        .on(Event::draw,
            [](World& world, Instance& self) {
                if (new_best_note.lines.empty())
                    world.draw_self(self);
                else
                    draw_refusal_note(world, new_best_note, 16, 22);
            })
        .on(Event::primary_release, [](World& world, Instance&) {
            const auto& last = game::globals(world).last_run;
            if (last) watch_best_run(world, last->mode);
        });

std::optional<std::string> new_best_refusal_said(World& world) {
    if (!world.first(watch_new_best) || new_best_note.lines.empty()) return std::nullopt;
    return std::string(engine::refusal_sentence(new_best_note.refusal));
}

std::span<const ObjectType* const> replay_types() {
    static const ObjectType* const types[] = {&replay_screen, &replay_badge, &watch_new_best};
    return types;
}

}  // namespace menus
