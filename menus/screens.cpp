#include "menus/screens.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "art/colours.h"
#include "art/effects.h"
#include "art/faces.h"
#include "art/fonts.h"
#include "engine/number.h"
#include "engine/world.h"
#include "game/globals.h"
#include "game/room_names.h"
#include "menus/layout.h"
#include "menus/daily_room.h"
#include "menus/mode_table.h"
#include "menus/runs.h"
#include "menus/text.h"
#include "modes/alternative/alternative_types.h"
#include "modes/timed/timed_types.h"
#include "records/record_table.h"

#ifndef COLOUR_REFLEX_VERSION
#define COLOUR_REFLEX_VERSION "development"
#endif

namespace menus {

using engine::Colour;
using engine::Event;
using engine::Instance;
using engine::World;
using game::Globals;

std::string_view version() {
    return COLOUR_REFLEX_VERSION;
}

namespace {

// --- settings ---

// Each setting: its global (1 on, 0 off), its record, what it switches in the world, and
// what the settings room says of it.
struct Setting {
    std::string_view name;
    double Globals::*value;
    const records::Record* record;
    void (World::*apply)(bool on);  // nullptr for a setting only the game reads
    std::string_view title, line1, line2;
};
// clang-format off
const Setting vibration_setting{"vibration_switch", &Globals::vibration, &records::vibration,
    &World::set_haptics_on, "Vibration", "A short buzz on every tap, a long one", "when a run ends."};
const Setting sound_setting{"sound_switch", &Globals::sound, &records::sound,
    &World::set_sound_on, "Sound", "A click on every tap, a low tone", "when a run ends."};
const Setting pace_setting{"pace_switch", &Globals::pace, &records::pace,
    nullptr, "Pace", "By your score: ahead of your best", "run (+2), behind it (-1), even (=)."};
// clang-format on
const Setting* const settings[] = {&vibration_setting, &sound_setting, &pace_setting};

bool is_on(World& world, const Setting& s) {
    return !engine::equal(game::globals(world).*s.value, 0);
}

void apply(World& world, const Setting& s, Instance* shown_by) {
    if (s.apply) (world.*s.apply)(is_on(world, s));
    if (shown_by) shown_by->face = is_on(world, s) ? &art::switch_on : &art::switch_off;
}

// A switch shows On or Off; a release over it switches, keeps the choice in "settings.ini"
// and, switched on, gives a tap's effect so the player feels (or hears) it is back.
ObjectType setting_switch(const Setting& s) {
    return ObjectType(s.name)
        .with_face(art::switch_on)
        .on(Event::room_start, [&s](World& world, Instance& self) { apply(world, s, &self); })
        .on(Event::primary_release,
            [&s](World& world, Instance& self) {
                Globals& g = game::globals(world);
                g.*s.value = is_on(world, s) ? 0 : 1;
                records::store_setting(world, *s.record, g.*s.value);
                apply(world, s, &self);
                if (is_on(world, s)) world.haptic(effects::tap);
            })
        .on(Event::draw, [&s](World& world, Instance& self) {
            world.draw_self(self);
            write(world, art::text_heading, text_colour, 40, self.y - 18, s.title);
            write(world, art::text_body, quiet_colour, 40, self.y + 60, s.line1);
            write(world, art::text_body, quiet_colour, 40, self.y + 90, s.line2);
        });
}

// --- the bests, read from their record files ---

constexpr std::string_view eight_counts = "8 Colours counts toward Classic's best.";

// One line a record: the modes that keep their best in one record share its line
// ("Classic, 8 Colours").
struct BestLine {
    const ModeRow* mode;  // the first of the modes that keep it
    std::string label;
    bool shared = false;  // kept by more than one mode (Classic's, by the eight colours' too)
};
const std::vector<BestLine>& best_lines() {
    static const std::vector<BestLine> lines = [] {
        std::vector<BestLine> out;
        for (const ModeRow& m : mode_table()) {
            const auto same = std::find_if(out.begin(), out.end(), [&](const BestLine& l) {
                return l.mode->record == m.record;
            });
            if (same == out.end()) {
                out.push_back({&m, std::string(m.statistics)});
            } else {
                same->label.append(", ").append(m.statistics);
                same->shared = true;
            }
        }
        return out;
    }();
    return lines;
}

std::string best_text(const ModeRow& mode, double value) {
    return holds_a_best(mode, value) ? value_text(mode, value) : "-";
}

// The bests as the room that shows them read them at its start (one such room at a time).
std::vector<std::string> best_texts;

void read_bests(World& world, Instance&) {
    best_texts.clear();
    for (const BestLine& line : best_lines())
        best_texts.push_back(best_text(*line.mode, records::load(world, *line.mode->record)));
}

// --- tips ---

constexpr std::array tip_texts{
    "Every colour has its symbol: circle, triangle, square, diamond.",
    "Watch the target, not the buttons: your thumbs learn the places.",
    "In Word, the word counts, not the colour it is written in.",
    "Two thumbs are faster than one: keep one over each column.",
    "Medium has no bar: the ring around the target is its clock.",
    "Relay gives you ten seconds. A wrong tap ends it early.",
    "Zen has no clock to beat but your own best time.",
    "In Levels, touch Surprise and slide off it: it becomes Warm-up, a gentler way into Extreme.",
};


// Each tip in its lines, with the line that says which it is, made once.
struct Tip {
    std::vector<std::string> lines;
    std::string counted;
};
const std::vector<Tip>& tips() {
    static const std::vector<Tip> all = [] {
        std::vector<Tip> out;
        for (std::size_t i = 0; i < tip_texts.size(); ++i)
            out.push_back({lines_of(tip_texts[i], 26), "Tip " + std::to_string(i + 1) + " of " +
                                                           std::to_string(tip_texts.size())});
        return out;
    }();
    return all;
}

}  // namespace

const ObjectType settings_keeper =
    ObjectType("settings_keeper").on(Event::game_start, [](World& world, Instance&) {
        for (const Setting* setting : settings) {
            game::globals(world).*setting->value = records::load(world, *setting->record, 1);
            apply(world, *setting, nullptr);
        }
    });

const ObjectType vibration_switch = setting_switch(vibration_setting);
const ObjectType sound_switch = setting_switch(sound_setting);
const ObjectType pace_switch = setting_switch(pace_setting);

// The lines stand where the statistics' column puts them (menus/layout.h), the room's
// daily row and buttons below them.
const ObjectType stats_board =
    ObjectType("stats_board")
        .on(Event::room_start, read_bests)
        .on(Event::draw, [](World& world, Instance&) {
            const StatisticsColumn& column = statistics_column;
            const double scale = column.lines.text_scale;
            for (std::size_t i = 0; i < best_texts.size(); ++i) {
                const double y = column.lines.at(i);
                write(world, art::text_heading, text_colour, 40, y, best_lines()[i].label, scale);
                write(world, art::text_heading, art::paper, 400, y, best_texts[i], scale);
                if (best_lines()[i].shared)
                    write(world, art::text_body, quiet_colour, 40,
                          y + StatisticsColumn::shared_note * scale, eight_counts, scale);
            }
            // A browser that gives the page no lasting storage: the bests last this visit.
            // It is said at the column's foot, under Menu, where it covers nothing.
            if (!world.records().kept()) {
                const double y = column.daily + StatisticsColumn::not_kept;
                write(world, art::text_body, quiet_colour, 40, y, "This browser does not keep");
                write(world, art::text_body, quiet_colour, 40, y + 30,
                      "your bests: they last until you leave.");
            }
        });

namespace {
// The card's line of the daily challenge: its best daily score and the streak today.
struct DailyLine {
    std::string label, value;
    bool played = false;
};
DailyLine daily_line_of(World& world) {
    const daily::Record record = daily_record(world);
    if (!record.days_played) return {"Daily", "-", false};
    const std::int64_t streak = record.streak_on(daily::day_of(world.local_seconds()));
    return {"Daily (streak " + std::to_string(streak) + ")", engine::number_text(record.best), true};
}
DailyLine card_daily;  // as the card's room read it at its start
}  // namespace

std::string bests_card_text(World& world) {
    std::string text = "My bests in Colour Reflex:";
    bool any = false;
    for (const BestLine& line : best_lines()) {
        const double best = records::load(world, *line.mode->record);
        if (!holds_a_best(*line.mode, best)) continue;
        text += (any ? "; " : " ") + line.label + " " + value_text(*line.mode, best);
        any = true;
    }
    if (const DailyLine daily = daily_line_of(world); daily.played) {
        text += (any ? "; " : " ") + daily.label + " " + daily.value;
        any = true;
    }
    return any ? text : text + " none yet";
}

// The card: a panel of its own (what a shared picture of it shows), the heading, a line a
// record and the daily challenge's.
const ObjectType share_card =
    ObjectType("share_card")
        .on(Event::room_start,
            [](World& world, Instance& self) {
                read_bests(world, self);
                card_daily = daily_line_of(world);
            })
        .on(Event::draw, [](World& world, Instance& self) {
            engine::Canvas& canvas = world.canvas();
            canvas.set_colour(engine::Colour{50, 54, 68});
            canvas.set_alpha(1);
            canvas.rect(card_area.left, card_area.top, card_area.right - card_area.left,
                        card_area.bottom - card_area.top);
            write(world, art::text_heading, text_colour, 60, self.y, "My bests in Colour Reflex");
            const double scale = card_lines_at.text_scale;
            for (std::size_t i = 0; i < best_texts.size(); ++i) {
                const double y = card_lines_at.at(i);
                write(world, art::text_body, quiet_colour, 60, y, best_lines()[i].label, scale);
                write(world, art::text_body, art::paper, 380, y, best_texts[i], scale);
            }
            const double y = card_lines_at.at(best_texts.size());
            write(world, art::text_body, quiet_colour, 60, y, card_daily.label, scale);
            write(world, art::text_body, art::paper, 380, y, card_daily.value, scale);
        });

const ObjectType howto_rows =
    ObjectType("howto_rows").on(Event::draw, [](World& world, Instance&) {
        write(world, art::text_body, quiet_colour, 40, 130, "Tap the button of the target's");
        write(world, art::text_body, quiet_colour, 40, 160, "colour before the bar fills.");
        const double scale = howto_rows_at.text_scale;
        for (std::size_t i = 0; i < mode_table().size(); ++i) {
            const double y = howto_rows_at.at(i);
            write(world, art::text_heading, text_colour, 30, y + HowtoRow::name * scale,
                  mode_table()[i].name, scale);
            write(world, art::text_body, quiet_colour, 30, y + HowtoRow::rule * scale,
                  mode_table()[i].rule, scale);
        }
    });

const ObjectType tip_card =
    ObjectType("tip_card")
        .on(Event::room_start,
            [](World& world, Instance&) {
                Globals& g = game::globals(world);
                g.tip = std::fmod(std::floor(g.tip) + 1, double(tip_texts.size()));
                if (g.tip < 0) g.tip = 0;
            })
        .on(Event::draw, [](World& world, Instance& self) {
            // The tip's number as a global holds it: any value (a restored recording's) names one.
            const double tip_number = game::globals(world).tip;
            const auto which = tip_number >= 0 && tip_number < double(tips().size())
                                   ? static_cast<std::size_t>(tip_number)
                                   : std::size_t{0};
            const Tip& tip = tips()[which % tips().size()];
            for (std::size_t i = 0; i < tip.lines.size(); ++i)
                write(world, art::text_heading, text_colour, 40, self.y + 44 * double(i),
                      tip.lines[i]);
            write(world, art::text_body, quiet_colour, 40,
                  self.y + 44 * double(tip.lines.size()) + 20, tip.counted);
        });

const ObjectType about_text =
    ObjectType("about_text").on(Event::draw, [](World& world, Instance& self) {
        const double y = self.y;
        write(world, art::text_heading, text_colour, 40, y, "Colour Reflex");
        static const std::string shown_version = "Version " + std::string(version());
        write(world, art::text_body, quiet_colour, 40, y + 44, shown_version);
        write(world, art::text_body, quiet_colour, 40, y + 110, "Texts are set in DejaVu Sans,");
        write(world, art::text_body, quiet_colour, 40, y + 140, "free under the Bitstream Vera");
        write(world, art::text_body, quiet_colour, 40, y + 170, "licence and public domain");
        write(world, art::text_body, quiet_colour, 40, y + 200, "changes (dejavu-fonts.github.io).");
        write(world, art::text_body, quiet_colour, 40, y + 266, "Made with SDL2 and SDL2_ttf,");
        write(world, art::text_body, quiet_colour, 40, y + 296, "under the zlib licence.");
        write(world, art::text_body, quiet_colour, 40, y + 362, "The menu follows when the");
        write(world, art::text_body, quiet_colour, 40, y + 392, "strip below is full.");
    });

const ObjectType new_best =
    ObjectType("new_best")
        .on(Event::create,
            [](World& world, Instance& self) {
                const ModeRow* mode = mode_of_room(world.room().name);
                self.set_var("before", mode ? records::load(world, *mode->record) : 0);
            })
        .on(Event::draw, [](World& world, Instance& self) {
            const ModeRow* mode = mode_of_room(world.room().name);
            const game::Globals& g = game::globals(world);
            // Back from Watch of the run that took it, the room says so again (the best is
            // stored by then, so the run no longer beats it).
            const bool watched = g.replay.handed_back && g.last_run_took_best &&
                                 g.replay.from == world.room().name;
            if (mode && (watched || beats(*mode, mode->best.of(game::globals(world)),
                                          self.var("before"))))
                write(world, art::text_heading, art::paint_yellow, self.x, self.y, "New best!");
        });

namespace {
// How a run ended: its growth bar full ("Too slow"), a wrong tap, or its time over ("Time's
// up": a countdown at its end, the relay's ten seconds).
constexpr double by_the_bar = ended_by_the_bar, by_a_tap = ended_by_a_tap,
                 by_the_time = ended_by_the_time;
}  // namespace

const ObjectType run_watch =
    ObjectType("run_watch")
        .on(Event::room_start,
            [](World& world, Instance&) {
                game::globals(world).run_end = 0;
                game::globals(world).eight_run = world.room().name == game::rooms::x2room ? 1 : 0;
                game::globals(world).daily_run = world.room().name == game::rooms::Daily ? 1 : 0;
                begin_run(world);
            })
        .on(Event::draw, [](World& world, Instance&) { run_drawn(world); })
        // A game that closes in the middle of a run (the window closed, the program ended)
        // keeps the run in the history as one that was left, as Back does.
        .on(Event::game_end, [](World& world, Instance&) { close_run(world); })
        .on(Event::step, [](World& world, Instance&) {
            time_right_presses(world);
            read_history_on(world);
            // A bar that filled or the relay's time that ran out asked for the result room
            // earlier in this pass; a countdown ends in this frame's animation.
            const bool asked = world.room_change_pending();
            const ModeRow* mode = mode_of_room(world.room().name);
            bool countdown_over = false;
            if (mode && mode->countdown)
                world.for_each(*mode->countdown, [&](Instance& it) {
                    if (it.face && engine::at_least(it.image_index + it.image_speed,
                                                    std::max(it.face->frames, 1)))
                        countdown_over = true;
                });
            const bool on_time = mode && mode->ending == Ending::time;
            game::globals(world).run_end = countdown_over || (asked && on_time) ? by_the_time
                                           : asked                              ? by_the_bar
                                                                                : by_a_tap;
        });

const ObjectType run_end_caption =
    ObjectType("run_end_caption").on(Event::draw, [](World& world, Instance& self) {
        const double how = game::globals(world).run_end;
        std::string_view text;
        if (engine::equal(how, by_the_bar)) text = "Too slow";
        if (engine::equal(how, by_the_time)) text = "Time's up";
        if (engine::equal(how, by_a_tap)) text = "Wrong colour";
        // A run that ends when its bar is full (Zen's) was finished, never too slow: its
        // result room is the one its failed runs never reach.
        if (const ModeRow* mode = mode_of_room(world.room().name);
            mode && mode->ending == Ending::filled)
            text = "Finished";
        if (!text.empty()) write(world, art::text_heading, quiet_colour, self.x, self.y, text);
    });

// After an eight colours' run, Classic's result room (where the rules end it) says so, says
// that its score counts toward Classic's best, and offers 8 Colours again (on the press, so
// the finger that ended the run, lifting over it, does not start one).
// It takes the "Again" place, and Classic's play-again button (which leads to Classic, as
// its rule says) takes its own place and says "Classic", so what each button says is what
// it starts.
const ObjectType eight_again =
    ObjectType("eight_again")
        .with_face(art::button_eight)
        .on(Event::room_start,
            [](World& world, Instance& self) {
                if (!engine::equal(game::globals(world).eight_run, 1)) return world.remove(self);
                engine::Instance* classic = world.first(colour::object10);
                if (!classic) return;
                std::swap(self.x, classic->x);
                std::swap(self.y, classic->y);
                self.face = &art::button_again;
                classic->face = &art::button_classic;
            })
        .on(Event::primary_press, [](World& world, Instance&) { world.go_to_room(game::rooms::x2room); });
const ObjectType eight_note =
    ObjectType("eight_note").on(Event::draw, [](World& world, Instance& self) {
        if (!engine::equal(game::globals(world).eight_run, 1)) return;
        write(world, art::text_heading, text_colour, self.x, self.y, "This run: 8 Colours");
        write(world, art::text_body, quiet_colour, self.x, self.y + 40, eight_counts);
    });

// Every result room's panel: one lighter box behind the run's value and the best, wherever
// each room's rules draw them (x 155 to 500, y 146 to 502 among them all, as the typeface
// sets them: the alternative modes' bests at y 450 reach 502), so the result rooms read as
// one family; drawn behind everything, and clear of the result row's buttons from 505.
const ObjectType result_panel =
    ObjectType("result_panel").with_depth(100).on(Event::draw, [](World& world, Instance&) {
        engine::Canvas& canvas = world.canvas();
        canvas.set_colour(engine::Colour{50, 54, 68});
        canvas.set_alpha(1);
        canvas.rect(20, 136, 500, 368);
    });

// A level picker's card for one mode: a frame from the card's place down, the mode's name and
// its rule in the left half, beside the best (its own display draws it at x 256, under a
// "BEST" caption) and the mode's Play at the right. A frame, not a filled box: the buttons'
// faces are drawn on the room's own ground.
namespace {
// Notes under a card: what its buttons do that no button says.
struct CardNotes {
    std::string_view first{}, second{};
};

ObjectType level_card(std::string_view name, std::string_view mode, std::string_view rule_1,
                      std::string_view rule_2, double height, CardNotes notes = {}) {
    return ObjectType(name).with_depth(100).on(
        Event::draw, [=](World& world, Instance& self) {
            engine::Canvas& canvas = world.canvas();
            canvas.set_colour(engine::Colour{64, 69, 88});
            canvas.set_alpha(1);
            constexpr double left = 20, width = 500, line = 2;
            canvas.rect(left, self.y, width, line);
            canvas.rect(left, self.y + height - line, width, line);
            canvas.rect(left, self.y, line, height);
            canvas.rect(left + width - line, self.y, line, height);
            write(world, art::text_heading, text_colour, 40, self.y + 28, mode);
            write(world, art::text_body, quiet_colour, 40, self.y + 72, rule_1);
            write(world, art::text_body, quiet_colour, 40, self.y + 102, rule_2);
            write(world, art::text_body, quiet_colour, 40, self.y + height + 14, notes.first);
            write(world, art::text_body, quiet_colour, 40, self.y + height + 44, notes.second);
        });
}
}  // namespace

const ObjectType classic_card =
    level_card("classic_card", "Classic", "Beat the bar", "as it fills", classic_card_height,
               {eight_counts, "Slide off Surprise for Warm-up."});
const ObjectType medium_card =
    level_card("medium_card", "Medium", "A ring for", "a clock", mode_card_height);
const ObjectType extreme_card =
    level_card("extreme_card", "Extreme", "Buttons that", "trade places", mode_card_height);

namespace {
std::string failed_at_text;  // "Wrong colour at 4.52 s", made as Zen's fail room opens
}  // namespace

// Zen's fail room shows the best alone: this says that the run failed, and when.
const ObjectType failed_at =
    ObjectType("failed_at")
        .on(Event::room_start,
            [](World& world, Instance&) {
                const ModeRow* mode = mode_of_room(world.room().name);
                failed_at_text = "Wrong colour at " +
                                 (mode ? value_text(*mode, game::globals(world).score)
                                       : engine::number_text(game::globals(world).score));
            })
        .on(Event::draw, [](World& world, Instance& self) {
            write(world, art::text_heading, text_colour, self.x, self.y, failed_at_text);
        });

std::span<const ObjectType* const> screen_types() {
    static const ObjectType* const types[] = {
        &settings_keeper,  &vibration_switch, &sound_switch, &pace_switch,     &stats_board,      &howto_rows,   &tip_card,
        &about_text,       &share_card,       &new_best,
        &run_watch,        &run_end_caption,  &eight_again,      &eight_note,
        &failed_at,        &result_panel,     &classic_card,     &medium_card,      &extreme_card};
    return types;
}

}  // namespace menus
