// Word: the label names a colour and the player presses the button of the colour it names,
// whatever colour the target shows (the target's colour is there to mislead). The word is
// the face of the word holder; the buttons compare word faces only.
#include "art/colours.h"
#include "art/effects.h"
#include "art/fonts.h"
#include "colour/presses.h"
#include "colour/styles.h"
#include "colour/colour_types.h"
#include "game/room_names.h"
#include "modes/alternative/panels.h"
#include "modes/alternative/alternative_types.h"

namespace alternative {

using engine::Event;
using engine::Instance;
using engine::World;
using game::Globals;
namespace rooms = game::rooms;

namespace {

using namespace colour::colours;
using colour::Wrong;

struct WordButton {
    std::string_view name;
    const art::ColourRow& colour;                    // the word it answers
    std::array<const engine::Face*, 3> next_word;    // 1/3 each
    std::array<const engine::Face*, 3> next_target;  // never the colour just answered
    colour::Wrong wrong;
};

// clang-format off
const WordButton word_green_button{
    .name = "object196", .colour = green, .next_word = {blue.word, red.word, yellow.word},
    .next_target = {blue.target, yellow.target, red.target}, .wrong = Wrong::failure_effect};
const WordButton word_blue_button{
    .name = "object197", .colour = blue, .next_word = {green.word, red.word, yellow.word},
    .next_target = {yellow.target, green.target, red.target}, .wrong = Wrong::failure_effect};
const WordButton word_red_button{
    .name = "object198", .colour = red, .next_word = {blue.word, green.word, yellow.word},
    .next_target = {green.target, yellow.target, blue.target}, .wrong = Wrong::quietly};
const WordButton word_yellow_button{
    .name = "object199", .colour = yellow, .next_word = {blue.word, red.word, green.word},
    .next_target = {red.target, blue.target, green.target}, .wrong = Wrong::failure_effect};
// clang-format on

ObjectType word_button(const WordButton& button) {
    return ObjectType(button.name)
        .with_face(*button.colour.button)
        .on(Event::primary_press, [&button](World& world, Instance&) {
            world.haptic(effects::tap);
            colour::set_timers_back(world, colour::object171, [] {});
            // The word is the target it answers; a right press also gives the colour target
            // a face that is never the colour just answered.
            if (colour::answer_press(world, object189, button.colour.word, button.next_word,
                                     rooms::wordend, button.wrong))
                world.set_face(colour::object4, *world.random().choose(button.next_target));
        });
}

// The word label: the word in black, shorter words further right.
struct Word {
    const art::ColourRow& colour;
    std::string_view text;
    double x, y;
    const engine::Font* font;
};
// clang-format off
const Word words[] = {{blue,   "Blue",   225, 455, &art::font6},
                      {green,  "Green",  210, 455, &art::font8},
                      {yellow, "Yellow", 210, 455, &art::font7},
                      {red,    "Red",    230, 455, &art::font6}};
// clang-format on

}  // namespace

const ObjectType wordpick =
    ObjectType("wordpick").on(Event::room_start, [](World& world, Instance&) {
        Globals& g = game::globals(world);
        g.h = 0.016;
        g.v = 0.029;
        world.set_face(object189,
                       colour::pick(world, {green.word, blue.word, red.word, yellow.word}));
    });

const ObjectType object189 = ObjectType("object189").with_face(*green.word);

const ObjectType object196 = word_button(word_green_button);
const ObjectType object197 = word_button(word_blue_button);
const ObjectType object198 = word_button(word_red_button);
const ObjectType object199 = word_button(word_yellow_button);

const ObjectType object238 = ObjectType("object238").on(Event::draw, [](World& world, Instance&) {
    const engine::Face* word = world.face_of(object189);
    for (const Word& w : words) {
        if (w.colour.word != word) continue;
        world.canvas().set_colour(engine::Colour{0, 0, 0});
        world.canvas().set_font(w.font);
        world.canvas().text(w.x, w.y, w.text);
    }
});

const ObjectType WordGame = best_keeper("WordGame", &Globals::word, records::word, game::Better::higher);

// The run's score as it grows, in the look of Classic's, at the top of the room clear of the
// target and its word (a display of our own: the run would otherwise show none until its end).
const ObjectType word_score = ObjectType("word_score").on(Event::draw, [](World& world, Instance&) {
    colour::apply(world, colour::script0);
    world.canvas().number(250, 30, game::globals(world).score);
});
const ObjectType wordscorek = ObjectType("wordscorek").on(Event::draw, [](World& world, Instance&) {
    endmenus(world);
    draw(world, wordscores);
});

std::span<const ObjectType* const> word_types() {
    static const ObjectType* const types[] = {&wordpick,  &object189, &object196,
                                              &object197, &object198, &object199,
                                              &object238, &WordGame,  &wordscorek,
                                              &word_score};
    return types;
}

}  // namespace alternative
