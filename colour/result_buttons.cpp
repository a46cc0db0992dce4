// Result buttons and the release flag. A primary press on any result button sets the flag
// and stores it; the release reads the stored flag and leaves for the button's room only
// if it is 1, so a finger still down from the run that ended cannot act on the result
// screen. Every release also stores the mode's best and the shared colour values.
#include <optional>
#include <vector>

#include "art/faces.h"
#include "colour/play_state.h"
#include "colour/colour_types.h"
#include "engine/number.h"
#include "game/room_names.h"
#include "records/record_table.h"

namespace colour {

using engine::Event;
namespace rooms = game::rooms;

namespace {

// What a release writes: a record, from its global's current value.
struct Write {
    const records::Record* record;
    double Globals::*value;
};

void store(World& world, const Write& w) {
    records::store(world, *w.record, globals(world).*w.value);
}

const Write flag{&records::number7, &Globals::number7};
const Write classic_best{&records::number3, &Globals::number3};
const Write medium_best{&records::numberMbsb, &Globals::numberMbsb};
const Write extreme_best{&records::numberbsb, &Globals::numberbsb};
const Write end_colour{&records::number2, &Globals::number2};
const Write best_colour{&records::number4, &Globals::number4};

enum class Flag { read_then_tested, stored_before_test };  // object86 stores it early
enum class Interstitial { none, after_parent_release };    // play again asks for an ad

struct ResultButton {
    std::string_view name;
    const engine::Face* look;
    std::string_view room;
    double flag_default;  // the default with which the release reads the stored flag
    Flag flag;
    std::vector<Write> writes;  // after the test, in this order
    Interstitial interstitial = Interstitial::none;
};

void press(World& world, Instance&) {
    globals(world).number7 = 1;
    records::store(world, records::number7, 1);
}

ObjectType result_button(const ResultButton& button) {
    return ObjectType(button.name)
        .with_face(*button.look)
        .on(Event::primary_press, press)
        .on(Event::primary_release, [&button](World& world, Instance& self) {
            Globals& g = globals(world);
            g.number7 = records::load(world, records::number7, button.flag_default);
            if (button.flag == Flag::stored_before_test) store(world, flag);
            if (engine::equal(g.number7, 1)) world.go_to_room(button.room);
            for (const Write& w : button.writes) store(world, w);
            if (button.interstitial == Interstitial::after_parent_release) {
                world.call_parent(*self.type, Event::primary_release, self);
                world.ads_show_interstitial();
            }
        });
}

// clang-format off
const ResultButton play_again{
    .name = "object10", .look = &art::button_again, .room = rooms::Play, .flag_default = 0,
    .flag = Flag::read_then_tested, .writes = {flag, classic_best, end_colour, best_colour},
    .interstitial = Interstitial::after_parent_release};
const ResultButton classic_menu{
    .name = "object12", .look = &art::button_menu, .room = rooms::Menu, .flag_default = 0,
    .flag = Flag::read_then_tested, .writes = {flag, classic_best, end_colour, best_colour}};
const ResultButton classic_levels{
    .name = "object94", .look = &art::button_levels, .room = rooms::NewLevelPicker,
    .flag_default = 52, .flag = Flag::read_then_tested,
    .writes = {flag, classic_best, end_colour, best_colour}};
const ResultButton extreme_menu{
    .name = "object61", .look = &art::button_menu, .room = rooms::Menu, .flag_default = 52,
    .flag = Flag::read_then_tested, .writes = {extreme_best, end_colour, best_colour, flag}};
const ResultButton extreme_levels{
    .name = "object93", .look = &art::button_levels, .room = rooms::LevelPicker,
    .flag_default = 52, .flag = Flag::read_then_tested,
    .writes = {extreme_best, end_colour, best_colour, flag}};
const ResultButton medium_menu{
    .name = "object86", .look = &art::button_menu, .room = rooms::Menu, .flag_default = 0,
    .flag = Flag::stored_before_test, .writes = {medium_best, end_colour, best_colour}};
const ResultButton medium_levels{
    .name = "object92", .look = &art::button_levels, .room = rooms::LevelPicker,
    .flag_default = 52, .flag = Flag::read_then_tested,
    .writes = {medium_best, flag, end_colour, best_colour}};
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
                                     if (engine::equal(globals(world).number7, 1))
                                         world.go_to_room(rooms::Menu);
                                 });

// Zeroes the three stored bests at game start, wherever it stands at launch.
const ObjectType object109 =
    ObjectType("object109").on(Event::game_start, [](World& world, Instance&) {
        Globals& g = globals(world);
        g.number3 = 0;
        g.numberMbsb = 0;
        g.numberbsb = 0;
        for (const records::Record* best :
             {&records::number3, &records::numberMbsb, &records::numberbsb})
            records::reset(world, *best, 0);
    });

std::span<const ObjectType* const> result_button_types() {
    static const ObjectType* const types[] = {&object10, &object12,  &object94,
                                              &object61, &object93,  &object86,
                                              &object92, &object100, &object109};
    return types;
}

}  // namespace colour
