// The colour result screens: the result colour display, the three best-display families, the
// Classic best keeper and the level-picker bests. A family member turns into the member of
// a colour code by a type change; from then on it draws in that member's style.
#include <array>

#include "colour/play_state.h"
#include "colour/styles.h"
#include "colour/colour_types.h"
#include "records/record_table.h"

namespace colour {

using engine::Event;

namespace {

// The family member for a colour code, indexed green, red, yellow, blue.
using Family = std::array<const ObjectType*, 4>;

// The colour_face test passes only the exact codes 1 to 4, so the cast and the index stay within
// the array. Code 3 gives index 2, the yellow member; 0 or 2.5 returns before the cast.
void turn_into_member(World& world, Instance& self, const Family& family, double code) {
    if (!colour_face(code)) return;  // no colour recorded: stay as placed
    world.change_type(self, *family[static_cast<std::size_t>(code) - 1]);
}

// --- result colour display ---

const Family result_display{&obj_green, &obj_red, &obj_yellow, &obj_blue};

ObjectType result_colour_display(std::string_view name, const Style& style) {
    return ObjectType(name).on(Event::draw, [&style](World& world, Instance&) {
        // The number is drawn in the colour and font the style sets, so the style is applied
        // first.
        apply(world, style);
        world.canvas().number(192, 192, globals(world).score);
    });
}

// --- best displays ---

struct BestFamily {
    double Globals::*best;
    records::Record record;
    Family members;
};

// The member types are defined further down, so only their addresses are taken here.
const BestFamily classic_best{
    &Globals::number3,
    records::number3,
    {&bestscoreGreen3, &bestscoreRED2, &bestscoreYellow4, &bestscoreblue1}};
const BestFamily medium_best{
    &Globals::numberMbsb, records::numberMbsb, {&MBSG3, &MBSR2, &MBSY4, &MBSB1}};
const BestFamily extreme_best{
    &Globals::numberbsb, records::numberbsb, {&BSG3, &BSR2, &BSY4, &BSB1}};

// colour_source: the global a new best takes its colour from (number1 or number2).
ObjectType best_display(std::string_view name, const BestFamily& family,
                        double Globals::*colour_source, const Style& style) {
    // The handlers keep references to the family and the style, so both must outlive the type. The
    // style names the global it draws, which must be the family's best: script8 reads number3, as
    // classic_best does.
    return ObjectType(name)
        .on(Event::create,
            [&family, colour_source](World& world, Instance& self) {
                Globals& g = globals(world);
                // The loads replace what these globals held, so they come before the comparison.
                // number1 is not loaded, so a display that uses it as colour source takes the
                // value left in memory.
                g.number4 = records::load(world, records::number4);
                g.number2 = records::load(world, records::number2);
                g.*family.best = records::load(world, family.record);
                // Only a strictly higher score counts; a tie keeps the old best and its colour.
                // With a Medium best of 12, a score of 15 and number1 at 2, the best becomes 15
                // and number4 becomes 2, so the instance turns into MBSR2.
                if (g.score > g.*family.best) {
                    g.*family.best = g.score;
                    g.number4 = g.*colour_source;
                    // A new best is stored the moment it is shown, so leaving the room by the
                    // Back key or by quitting cannot lose it; the result buttons store the
                    // same values again later.
                    records::store(world, family.record, g.*family.best);
                    records::store(world, records::number4, g.number4);
                }
                turn_into_member(world, self, family.members, g.number4);
            })
        .on(Event::draw, [&style](World& world, Instance&) { apply(world, style); });
}

ObjectType level_picker_best(std::string_view name, double Globals::*best,
                             const records::Record& record, const Style& style) {
    // Create reloads the global from its record, and the style must draw that same global. The
    // style's position is an offset from the instance: placed at 100, 50, script17 draws at 356,
    // 126.
    return ObjectType(name)
        .on(Event::create,
            [best, &record](World& world, Instance&) {
                globals(world).*best = records::load(world, record);
            })
        .on(Event::draw, [&style](World& world, Instance& self) {
            apply(world, style, self.x, self.y);
        });
}

}  // namespace

// The styles are constants of another source file. They are only bound by reference here and read
// at draw time, so it does not matter which file is initialised first.
const ObjectType obj_green = result_colour_display("obj_green", script3);
const ObjectType obj_red = result_colour_display("obj_red", script2);
const ObjectType obj_yellow = result_colour_display("obj_yellow", script4);
// Only an instance created as obj_blue picks its colour, from number1.
const ObjectType obj_blue =
    result_colour_display("obj_blue", script1).on(Event::create, [](World& world, Instance& self) {
        // With number1 at 2 the instance becomes obj_red, which draws with script2.
        turn_into_member(world, self, result_display, globals(world).number1);
    });

const ObjectType bestscoreGreen3 =
    best_display("bestscoreGreen3", classic_best, &Globals::number2, script8);
const ObjectType bestscoreRED2 =
    best_display("bestscoreRED2", classic_best, &Globals::number2, script7);
const ObjectType bestscoreYellow4 =
    best_display("bestscoreYellow4", classic_best, &Globals::number2, script6);
// Unlike the other three Classic displays, this one takes a new best's colour from number1, which
// its create handler does not reload.
const ObjectType bestscoreblue1 =
    best_display("bestscoreblue1", classic_best, &Globals::number1, script5);

const ObjectType MBSG3 = best_display("MBSG3", medium_best, &Globals::number1, script16);
const ObjectType MBSR2 = best_display("MBSR2", medium_best, &Globals::number1, script15);
const ObjectType MBSY4 = best_display("MBSY4", medium_best, &Globals::number1, script14);
const ObjectType MBSB1 = best_display("MBSB1", medium_best, &Globals::number1, script13);

// The style numbers run against the colour codes: script12 is green, code 1, and script9 is blue,
// code 4.
const ObjectType BSG3 = best_display("BSG3", extreme_best, &Globals::number1, script12);
const ObjectType BSR2 = best_display("BSR2", extreme_best, &Globals::number1, script11);
const ObjectType BSY4 = best_display("BSY4", extreme_best, &Globals::number1, script10);
const ObjectType BSB1 = best_display("BSB1", extreme_best, &Globals::number1, script9);

const ObjectType endscore =
    ObjectType("endscore")
        .on(Event::game_start,
            [](World& world, Instance&) {
                Globals& g = globals(world);
                // Loaded first, so that the score is measured against the stored best; a higher
                // score raises only the global here.
                g.number3 = records::load(world, records::number3);
                if (g.score > g.number3) g.number3 = g.score;
            })
        .on(Event::room_start,
            [](World& world, Instance&) {
                Globals& g = globals(world);
                // Stores before comparing, so the record gets the best as it stood on entry. With
                // number3 at 10 and a score of 14, 10 is stored and number3 becomes 14, which
                // reaches the record at a later store such as game end.
                records::store(world, records::number3, g.number3);
                if (g.score > g.number3) g.number3 = g.score;
            })
        .on(Event::game_end,
            [](World& world, Instance&) {
                records::store(world, records::number3, globals(world).number3);
            })
        .on(Event::draw, [](World& world, Instance&) {
            // In whatever colour and font the drawing before it left.
            world.canvas().number(128, 288, globals(world).number3);
        });

const ObjectType ScoreForLPNormal =
    level_picker_best("ScoreForLPNormal", &Globals::number3, records::number3, script17);
const ObjectType ScoreForLPMedium =
    level_picker_best("ScoreForLPMedium", &Globals::numberMbsb, records::numberMbsb, script18);
const ObjectType ScoreForLPExtreme =
    level_picker_best("ScoreForLPExtreme", &Globals::numberbsb, records::numberbsb, script19);

std::span<const ObjectType* const> result_types() {
    // Static, because the returned span still points into this array after the function ends. A
    // new result type needs an entry here to be part of the list.
    static const ObjectType* const types[] = {&obj_green,
                                              &obj_red,
                                              &obj_yellow,
                                              &obj_blue,
                                              &bestscoreGreen3,
                                              &bestscoreRED2,
                                              &bestscoreYellow4,
                                              &bestscoreblue1,
                                              &MBSG3,
                                              &MBSR2,
                                              &MBSY4,
                                              &MBSB1,
                                              &BSG3,
                                              &BSR2,
                                              &BSY4,
                                              &BSB1,
                                              &endscore,
                                              &ScoreForLPNormal,
                                              &ScoreForLPMedium,
                                              &ScoreForLPExtreme};
    return types;
}

}  // namespace colour
