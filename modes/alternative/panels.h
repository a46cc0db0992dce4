// What the alternative modes share: the drawing routines that draw one value in white at a
// fixed point, and the best keepers that read a best, compare the run's score with it and
// write it back at their room's start.
#pragma once

#include <string_view>

#include "engine/face.h"
#include "engine/world.h"
#include "game/best.h"
#include "game/globals.h"
#include "records/record_table.h"

namespace alternative {

// A drawing routine: one value, white, its text's top left corner at a point.
struct Routine {
    std::string_view name;
    // What it draws: a global divided by `divisor` (1 for a plain number).
    game::Global value;
    double divisor;
    double x, y;
    const engine::Font* font;
};

void draw(engine::World& world, const Routine& routine);

// clang-format off
extern const Routine script0_new;  // score / 100 at (215, 440), font5: the Zen stopwatch
extern const Routine zenss;        // score / 100 at (226, 363), font3
extern const Routine endecnew;     // score / 100 at (168, 325), font13
extern const Routine script21;     // relay / 100 at (215, 440), font5: the Relay countdown
extern const Routine zenss_new;    // score at (226, 363), font3
extern const Routine relayscores;  // relay at (289, 450), font12
extern const Routine wordscores;   // word at (289, 450), font12
extern const Routine playscoress;  // play at (289, 450), font12
extern const Routine comp;         // complex at (289, 450), font12
// clang-format on

// zen / 100 at (289, 450) in font12, or "N/A" while zen holds the empty Zen best.
void endec(engine::World& world);
// The run's score in font11: at (215, 245) below 10, at (155, 240) from 10 up.
void endmenus(engine::World& world);

// A result room's two numbers, as the alternative modes draw them: the run's score
// (endmenus) and a best kept in `best` at (289, 450) in font12, under a "BEST" caption that
// the room places at (289, 405).
engine::ObjectType score_and_best(std::string_view name, game::Global best);
// A result room's "Again": leads into the mode on the press (the run's buttons stood below
// the row it stands in, so no finger that ended the run is lifted over it), as the
// alternative modes' do.
engine::ObjectType again_button(std::string_view name, std::string_view room);

// A best keeper's room start: read the best, keep the better of it and the run's score
// (strictly), write it back whether or not it changed.
engine::ObjectType best_keeper(std::string_view name, game::Global best,
                               const records::Record& record, game::Better better);

}  // namespace alternative
