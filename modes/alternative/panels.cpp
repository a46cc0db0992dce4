/*
 * Draws scores and bests as white text at fixed points, and builds the object types that do so
 * from a few shared parts. Values travel through game::Globals: a best keeper fills its global
 * from the records at room start, and the panels' draw events read that global afterwards. A
 * keeper and the panel showing its best must therefore name the same global, as PlayGame and
 * scoredisplay do with play.
 */
#include "modes/alternative/panels.h"

#include "art/faces.h"
#include "art/fonts.h"
#include "engine/number.h"
#include "modes/alternative/alternative_types.h"

namespace alternative {

using engine::Event;
using engine::Instance;
using engine::World;
using game::Globals;

namespace {
constexpr engine::Colour white{255, 255, 255};

void text_in_white(World& world, const engine::Font& font) {
    world.canvas().set_colour(white);
    world.canvas().set_font(&font);
}
}  // namespace

void draw(World& world, const Routine& r) {
    text_in_white(world, *r.font);
    // The global is read anew at each draw, so the number follows a running value; with a divisor
    // of 100, a relay of 750 becomes 7.5.
    world.canvas().number(r.x, r.y, r.value.of(game::globals(world)) / r.divisor);
}

// These are tables, laid out by hand.
// clang-format off
//                             name           draws                   /    at          font
const Routine script0_new{"script0_new", &Globals::score,   100, 215, 440, &art::font5};
const Routine zenss{      "zenss",       &Globals::score,   100, 226, 363, &art::font3};
const Routine endecnew{   "endecnew",    &Globals::score,   100, 168, 325, &art::font13};
const Routine script21{   "script21",    &Globals::relay,   100, 215, 440, &art::font5};
// Same global, place and font as zenss but undivided: a score of 452 stays 452 here and becomes
// 4.52 there.
const Routine zenss_new{  "zenss_new",   &Globals::score,     1, 226, 363, &art::font3};
const Routine relayscores{"relayscores", &Globals::relay,     1, 289, 450, &art::font12};
const Routine wordscores{ "wordscores",  &Globals::word,      1, 289, 450, &art::font12};
const Routine playscoress{"playscoress", &Globals::play,      1, 289, 450, &art::font12};
const Routine comp{       "comp",        &Globals::complex,   1, 289, 450, &art::font12};
// clang-format on

void endec(World& world) {
    text_in_white(world, art::font12);
    const double zen = game::globals(world).zen;
    if (engine::equal(zen, empty_zen_best))
        world.canvas().text(289, 450, "N/A");
    else
        world.canvas().number(289, 450, zen / 100);
}

void endmenus(World& world) {
    text_in_white(world, art::font11);
    const double score = game::globals(world).score;
    if (score < 10)
        world.canvas().number(215, 245, score);
    else
        world.canvas().number(155, 240, score);
}

ObjectType score_and_best(std::string_view name, game::Global best) {
    return ObjectType(name).on(Event::draw, [best](World& world, Instance&) {
        endmenus(world);
        text_in_white(world, art::font12);
        world.canvas().number(289, 450, best.of(game::globals(world)));
    });
}

// The handler keeps only a view of the room name, so its characters must outlive the object type,
// as a literal's do.
ObjectType again_button(std::string_view name, std::string_view room) {
    return ObjectType(name).with_face(art::button_again).on(
        Event::primary_press, [room](World& world, Instance&) { world.go_to_room(room); });
}

ObjectType best_keeper(std::string_view name, game::Global best, const records::Record& record,
                       game::Better better) {
    // The record is captured by reference and must outlive the object type.
    return ObjectType(name).on(Event::room_start, [best, &record, better](World& world, Instance&) {
        Globals& g = game::globals(world);
        // A reference to the global itself, so the load below overwrites whatever it held before
        // the comparison. With a stored 12 and higher being better, a score of 15 leaves 15 in
        // both global and record, while another 12 changes neither.
        double& kept = best.of(g);
        kept = records::load(world, record);
        if (game::is_better(better, g.score, kept)) kept = g.score;
        records::store(world, record, kept);
    });
}

// --- the two further records and their panels ---

const ObjectType PlayGame = best_keeper("PlayGame", &Globals::play, records::play, game::Better::higher);
const ObjectType scoredisplay =
    ObjectType("scoredisplay").on(Event::draw, [](World& world, Instance&) {
        endmenus(world);
        draw(world, playscoress);
    });
const ObjectType object239 =
    best_keeper("object239", &Globals::complex, records::complex, game::Better::higher);
const ObjectType object240 = ObjectType("object240").on(Event::draw, [](World& world, Instance&) {
    endmenus(world);
    draw(world, comp);
});

std::span<const ObjectType* const> record_types() {
    // Static, so the returned span stays valid after the call.
    static const ObjectType* const types[] = {&PlayGame, &scoredisplay, &object239, &object240};
    return types;
}

}  // namespace alternative
