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

// What a release writes, each from its global's current value.
enum class Write { flag, classic_best, medium_best, extreme_best, end_colour, best_colour };

void store(World& world, Write w) {
    const Globals& g = state(world);
    switch (w) {
        case Write::flag:
            return records::store(world, records::number7, g.number7);
        case Write::classic_best:
            return records::store(world, records::number3, g.number3);
        case Write::medium_best:
            return records::store(world, records::numberMbsb, g.numberMbsb);
        case Write::extreme_best:
            return records::store(world, records::numberbsb, g.numberbsb);
        case Write::end_colour:
            return records::store(world, records::number2, g.number2);
        case Write::best_colour:
            return records::store(world, records::number4, g.number4);
    }
}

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
            if (button.flag_stored_first) store(world, Write::flag);
            if (engine::equal(g.number7, 1)) world.go_to_room(button.room);
            for (Write w : button.writes) store(world, w);
            if (button.interstitial) {
                world.call_parent(*self.type, Event::primary_release, self);
                world.ads_show_interstitial();
            }
        });
}

// clang-format off
using W = Write;
const ResultButton play_again{"object10", &art::button_again, "Play", 0, false,
                              {W::flag, W::classic_best, W::end_colour, W::best_colour}, true};
const ResultButton classic_menu{"object12", &art::button_menu, "Menu", 0, false,
                                {W::flag, W::classic_best, W::end_colour, W::best_colour}, false};
const ResultButton classic_levels{"object94", &art::button_levels, "NewLevelPicker", 52, false,
                                  {W::flag, W::classic_best, W::end_colour, W::best_colour}, false};
const ResultButton extreme_menu{"object61", &art::button_menu, "Menu", 52, false,
                                {W::extreme_best, W::end_colour, W::best_colour, W::flag}, false};
const ResultButton extreme_levels{"object93", &art::button_levels, "LevelPicker", 52, false,
                                  {W::extreme_best, W::end_colour, W::best_colour, W::flag}, false};
const ResultButton medium_menu{"object86", &art::button_menu, "Menu", 0, true,
                               {W::medium_best, W::end_colour, W::best_colour}, false};
const ResultButton medium_levels{"object92", &art::button_levels, "LevelPicker", 52, false,
                                 {W::medium_best, W::flag, W::end_colour, W::best_colour}, false};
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
