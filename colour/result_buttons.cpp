// Result buttons and the release flag. A primary press on any result button sets the flag
// and stores it; the release reads the stored flag and leaves for the button's room only
// if it is 1, so a finger still down from the run that ended cannot act on the result
// screen. Every release also stores the mode's best and the shared colour values.
#include <optional>
#include <vector>

#include "art/faces.h"
#include "colour/play_state.h"
#include "colour/types.h"
#include "engine/number.h"
#include "records/records.h"

namespace colour {

using engine::Event;

namespace {

// What a release writes: a record, from its global's current value.
struct Write {
    const records::Record* record;
    double Globals::*value;
};

void store(World& world, const Write& w) {
    records::store(world, *w.record, state(world).*w.value);
}

const Write flag{&records::number7, &Globals::number7};
const Write classic_best{&records::number3, &Globals::number3};
const Write medium_best{&records::numberMbsb, &Globals::numberMbsb};
const Write extreme_best{&records::numberbsb, &Globals::numberbsb};
const Write end_colour{&records::number2, &Globals::number2};
const Write best_colour{&records::number4, &Globals::number4};

struct ResultButton {
    std::string_view name;
    const engine::Face* look;
    std::string_view room;
    double flag_default;        // the default with which the release reads the stored flag
    bool flag_stored_first;     // writes the flag between reading and testing it
    std::vector<Write> writes;  // after the test, in this order
    bool interstitial;          // play again: runs the parent's release, then asks for an ad
};

void press(World& world, Instance&) {
    state(world).number7 = 1;
    records::store(world, records::number7, 1);
}

ObjectType result_button(const ResultButton& button) {
    return ObjectType(button.name)
        .with_face(*button.look)
        .on(Event::primary_press, press)
        .on(Event::primary_release, [&button](World& world, Instance& self) {
            Globals& g = state(world);
            g.number7 = records::load(world, records::number7, button.flag_default);
            if (button.flag_stored_first) store(world, flag);
            if (engine::equal(g.number7, 1)) world.go_to_room(button.room);
            for (const Write& w : button.writes) store(world, w);
            if (button.interstitial) {
                world.call_parent(*self.type, Event::primary_release, self);
                world.ads_show_interstitial();
            }
        });
}

// clang-format off
const ResultButton play_again{"object10", &art::button_again, "Play", 0, false,
                              {flag, classic_best, end_colour, best_colour}, true};
const ResultButton classic_menu{"object12", &art::button_menu, "Menu", 0, false,
                                {flag, classic_best, end_colour, best_colour}, false};
const ResultButton classic_levels{"object94", &art::button_levels, "NewLevelPicker", 52, false,
                                  {flag, classic_best, end_colour, best_colour}, false};
const ResultButton extreme_menu{"object61", &art::button_menu, "Menu", 52, false,
                                {extreme_best, end_colour, best_colour, flag}, false};
const ResultButton extreme_levels{"object93", &art::button_levels, "LevelPicker", 52, false,
                                  {extreme_best, end_colour, best_colour, flag}, false};
const ResultButton medium_menu{"object86", &art::button_menu, "Menu", 0, true,
                               {medium_best, end_colour, best_colour}, false};
const ResultButton medium_levels{"object92", &art::button_levels, "LevelPicker", 52, false,
                                 {medium_best, flag, end_colour, best_colour}, false};
// clang-format on

}  // namespace

// object10 has no parent type: the parent's release it runs is none.
const ObjectType object10 = result_button(play_again);
const ObjectType object12 = result_button(classic_menu);
const ObjectType object94 = result_button(classic_levels);
const ObjectType object61 = result_button(extreme_menu);
const ObjectType object93 = result_button(extreme_levels);
const ObjectType object86 = result_button(medium_menu);
const ObjectType object92 = result_button(medium_levels);

// Tests the flag as held in memory; reads and writes nothing.
const ObjectType object100 = ObjectType("object100")
                                 .with_face(art::button_menu)
                                 .on(Event::primary_press, press)
                                 .on(Event::primary_release, [](World& world, Instance&) {
                                     if (engine::equal(state(world).number7, 1))
                                         world.go_to_room("Menu");
                                 });

// Zeroes the three stored bests at game start, wherever it stands at launch.
const ObjectType object109 =
    ObjectType("object109").on(Event::game_start, [](World& world, Instance&) {
        Globals& g = state(world);
        g.number3 = 0;
        g.numberMbsb = 0;
        g.numberbsb = 0;
        records::store(world, records::number3, g.number3);
        records::store(world, records::numberMbsb, g.numberMbsb);
        records::store(world, records::numberbsb, g.numberbsb);
    });

}  // namespace colour
