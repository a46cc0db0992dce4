#include "menus/screens.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "art/colours.h"
#include "art/faces.h"
#include "art/fonts.h"
#include "engine/number.h"
#include "engine/world.h"
#include "game/globals.h"
#include "game/rooms.h"
#include "modes/alternative/types.h"
#include "modes/timed/types.h"
#include "records/records.h"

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

constexpr Colour text_colour{236, 238, 244};
constexpr Colour quiet_colour{176, 180, 194};

// Texts are drawn from strings that outlive the frame, so a frame asks for no memory.
void write(World& world, const engine::Font& font, Colour colour, double x, double y,
           std::string_view text) {
    engine::Canvas& canvas = world.canvas();
    canvas.set_font(&font);
    canvas.set_colour(colour);
    canvas.set_alpha(1);
    canvas.text(x, y, text);
}

// --- settings ---

// Each setting: its global (1 on, 0 off), its record, what it switches in the world, and
// what the settings room says of it.
struct Setting {
    std::string_view name;
    double Globals::*value;
    const records::Record* record;
    void (World::*apply)(bool on);
    std::string_view title, line1, line2;
};
// clang-format off
const Setting vibration_setting{"vibration_switch", &Globals::vibration, &records::vibration,
    &World::set_haptics_on, "Vibration", "A short buzz on every tap, a long one", "when a run ends."};
const Setting sound_setting{"sound_switch", &Globals::sound, &records::sound,
    &World::set_sound_on, "Sound", "A click on every tap, a low tone", "when a run ends."};
// clang-format on
const Setting* const settings[] = {&vibration_setting, &sound_setting};

bool is_on(World& world, const Setting& s) {
    return !engine::equal(game::globals(world).*s.value, 0);
}

void apply(World& world, const Setting& s, Instance* shown_by) {
    (world.*s.apply)(is_on(world, s));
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
                if (is_on(world, s)) world.haptic(2);
            })
        .on(Event::draw, [&s](World& world, Instance& self) {
            world.draw_self(self);
            write(world, art::text_heading, text_colour, 40, self.y - 18, s.title);
            write(world, art::text_body, quiet_colour, 40, self.y + 60, s.line1);
            write(world, art::text_body, quiet_colour, 40, self.y + 90, s.line2);
        });
}

// --- the bests, read from their record files ---

struct Best {
    std::string_view mode;
    const records::Record* record;
    bool is_time;  // Zen keeps its lowest time, in hundredths of a second
};
constexpr std::array bests{
    Best{"Classic, 8 Colours", &records::number3, false},
    Best{"Medium", &records::numberMbsb, false},
    Best{"Extreme", &records::numberbsb, false},
    Best{"Zen (fastest)", &records::zen, true},
    Best{"Word", &records::word, false},
    Best{"Relay", &records::relay, false},
};

}  // namespace

std::string zen_time_text(double frames) {
    return engine::number_text(frames / 100) + " s";
}

namespace {

std::string best_text(double value, bool is_time) {
    // Nothing played yet, a record that holds nothing, or Zen's empty best.
    if (!(value > 0) || (is_time && value >= alternative::empty_zen_best)) return "-";
    return is_time ? zen_time_text(value) : engine::number_text(value);
}

// The bests as the room that shows them read them at its start (one such room at a time).
std::array<std::string, bests.size()> best_texts;

void read_bests(World& world, Instance&) {
    for (std::size_t i = 0; i < bests.size(); ++i)
        best_texts[i] = best_text(records::load(world, *bests[i].record), bests[i].is_time);
}

// --- how to play: one row per mode, from the top of the list ---

constexpr double first_row = 520, row_height = 95;
struct ModeRule {
    std::string_view name;
    std::string_view rule;
};
constexpr std::array mode_rules{
    ModeRule{"Classic", "Match before the bar fills."},
    ModeRule{"Medium", "Beat the target's ring."},
    ModeRule{"Extreme", "Beat the bar and the ring."},
    ModeRule{"8 Colours", "Eight colours and symbols."},
    ModeRule{"Zen", "Fill the bar: right and fast."},
    ModeRule{"Word", "Tap the colour named."},
    ModeRule{"Relay", "Most points in 10 seconds."},
};

// --- tips ---

constexpr std::array tip_texts{
    "Every colour has its symbol: circle, triangle, square, diamond.",
    "Watch the target, not the buttons: your thumbs learn the places.",
    "In Word, the word counts, not the colour it is written in.",
    "Two thumbs are faster than one: keep one over each column.",
    "Medium's ring runs down with the bar: beat whichever ends first.",
    "Relay gives you ten seconds. A wrong tap ends it early.",
    "Zen has no clock to beat but your own best time.",
};

// Splits a text into lines of at most this many characters, at spaces.
std::vector<std::string> lines_of(std::string_view text, std::size_t width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view word = text.substr(start, end - start);
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(std::move(line));
            line.clear();
        }
        if (!line.empty()) line += ' ';
        line += word;
        start = end + 1;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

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

const ObjectType stats_board =
    ObjectType("stats_board")
        .on(Event::room_start, read_bests)
        .on(Event::draw, [](World& world, Instance& self) {
            for (std::size_t i = 0; i < bests.size(); ++i) {
                const double y = self.y + 90 * double(i);
                write(world, art::text_heading, text_colour, 40, y, bests[i].mode);
                write(world, art::text_heading, art::paper, 430, y, best_texts[i]);
            }
        });

const ObjectType share_card =
    ObjectType("share_card")
        .on(Event::room_start, read_bests)
        .on(Event::draw, [](World& world, Instance& self) {
            write(world, art::text_heading, text_colour, 60, self.y, "My bests in Colour Reflex");
            for (std::size_t i = 0; i < bests.size(); ++i) {
                const double y = self.y + 60 + 48 * double(i);
                write(world, art::text_body, quiet_colour, 60, y, bests[i].mode);
                write(world, art::text_body, art::paper, 380, y, best_texts[i]);
            }
        });

const ObjectType howto_rows =
    ObjectType("howto_rows").on(Event::draw, [](World& world, Instance&) {
        write(world, art::text_body, quiet_colour, 40, 130, "Tap the button of the target's");
        write(world, art::text_body, quiet_colour, 40, 160, "colour before the bar fills.");
        for (std::size_t i = 0; i < mode_rules.size(); ++i) {
            const double y = first_row + row_height * double(i) - 34;
            write(world, art::text_heading, text_colour, 30, y, mode_rules[i].name);
            write(world, art::text_body, quiet_colour, 30, y + 38, mode_rules[i].rule);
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
            const auto which = static_cast<std::size_t>(game::globals(world).tip);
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

namespace {

struct NewBest {
    std::string_view name;
    double Globals::*best;
    const records::Record* record;
    bool lower_is_better;  // Zen's best is its lowest time
};

ObjectType new_best(const NewBest& n) {
    return ObjectType(n.name)
        .on(Event::create,
            [&n](World& world, Instance& self) {
                self.set_var("before", records::load(world, *n.record));
            })
        .on(Event::draw, [&n](World& world, Instance& self) {
            const double before = self.var("before"), now = game::globals(world).*n.best;
            const bool taken = n.lower_is_better
                                   ? now > 0 && now < alternative::empty_zen_best &&
                                         (now < before || !(before > 0) ||
                                          before >= alternative::empty_zen_best)
                                   : now > before;
            if (taken) write(world, art::text_heading, art::paint_yellow, self.x, self.y, "New best!");
        });
}

// clang-format off
const NewBest classic_row{"new_best_classic", &Globals::number3,    &records::number3,    false};
const NewBest medium_row {"new_best_medium",  &Globals::numberMbsb, &records::numberMbsb, false};
const NewBest extreme_row{"new_best_extreme", &Globals::numberbsb,  &records::numberbsb,  false};
const NewBest zen_row    {"new_best_zen",     &Globals::zen,        &records::zen,        true};
const NewBest word_row   {"new_best_word",    &Globals::word,       &records::word,       false};
const NewBest relay_row  {"new_best_relay",   &Globals::relay,      &records::relay,      false};
// clang-format on

}  // namespace

const ObjectType new_best_classic = new_best(classic_row);
const ObjectType new_best_medium = new_best(medium_row);
const ObjectType new_best_extreme = new_best(extreme_row);
const ObjectType new_best_zen = new_best(zen_row);
const ObjectType new_best_word = new_best(word_row);
const ObjectType new_best_relay = new_best(relay_row);

namespace {
constexpr double by_the_clock = 1, by_a_tap = 2;
}  // namespace

const ObjectType run_watch =
    ObjectType("run_watch")
        .on(Event::room_start, [](World& world, Instance&) { game::globals(world).run_end = 0; })
        .on(Event::step, [](World& world, Instance&) {
            // A bar that filled or the relay's time that ran out asked for the result room
            // earlier in this pass; a countdown ends in this frame's animation.
            bool clock = world.room_change_pending();
            for (const ObjectType* countdown : {&timed::MediumTimer, &timed::extremedeer})
                world.for_each(*countdown, [&](Instance& it) {
                    if (it.face && engine::at_least(it.image_index + it.image_speed,
                                                    std::max(it.face->frames, 1)))
                        clock = true;
                });
            game::globals(world).run_end = clock ? by_the_clock : by_a_tap;
        });

const ObjectType run_end_caption =
    ObjectType("run_end_caption").on(Event::draw, [](World& world, Instance& self) {
        const double how = game::globals(world).run_end;
        const bool relay = world.room().name == game::rooms::relayend;
        std::string_view text;
        if (engine::equal(how, by_the_clock)) text = relay ? "Time's up" : "Too slow";
        if (engine::equal(how, by_a_tap)) text = "Wrong colour";
        if (!text.empty()) write(world, art::text_heading, quiet_colour, self.x, self.y, text);
    });

std::span<const ObjectType* const> screen_types() {
    static const ObjectType* const types[] = {
        &settings_keeper,  &vibration_switch, &sound_switch,     &stats_board,      &howto_rows,   &tip_card,
        &about_text,       &share_card,       &new_best_classic, &new_best_medium,
        &new_best_extreme, &new_best_zen,     &new_best_word,    &new_best_relay,
        &run_watch,        &run_end_caption};
    return types;
}

}  // namespace menus
