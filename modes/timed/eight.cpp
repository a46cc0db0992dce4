// The eight-colour run: eight faces, eight buttons, until the first wrong press. No timer,
// no shuffle, no effects, no colour recorded. Each button answers its own kinds of press, and
// its speed step speeds up an image: seven of them object168's, object168 the target's.
#include <algorithm>
#include <vector>

#include "art/colours.h"
#include "colour/presses.h"
#include "game/room_names.h"
#include "modes/timed/speed_steps.h"
#include "modes/timed/timed_types.h"

namespace timed {

using engine::Event;
using engine::Instance;
using engine::World;
namespace rooms = game::rooms;

namespace {

const art::EightRow& row_of(const engine::Face& face) {
    return *std::find_if(art::eight_rows.begin(), art::eight_rows.end(),
                         [&](const art::EightRow& row) { return row.face == &face; });
}

struct EightButton {
    std::string_view name;
    const engine::Face& own;      // the target face it answers
    std::vector<Event> answers;   // the kinds of press (and release) it answers
    const ObjectType& speeds_up;  // whose animation its speed step sets
};

const std::vector<Event> primary_only{Event::primary_press};
const std::vector<Event> every_press{Event::primary_press, Event::secondary_press,
                                     Event::middle_press};

// clang-format off
const EightButton eight_161{"object161", art::sprite147, primary_only, object168};
const EightButton eight_162{"object162", art::sprite150, primary_only, object168};
const EightButton eight_163{"object163", art::sprite151,
                            {Event::primary_press, Event::secondary_press, Event::middle_release},
                            object168};
const EightButton eight_164{"object164", art::sprite149, every_press, object168};
const EightButton eight_165{"object165", art::sprite148, primary_only, object168};
const EightButton eight_166{"object166", art::sprite144, primary_only, object168};
const EightButton eight_167{"object167", art::sprite146, primary_only, object168};
const EightButton eight_168{"object168", art::sprite145, every_press, object169};
// clang-format on

// A point and one of the other seven faces, 1/7 each; else the Classic result room. The
// speed step follows either way.
void press(World& world, const EightButton& button) {
    std::array<const engine::Face*, 7> others{};
    std::size_t n = 0;
    for (const art::EightRow& row : art::eight_rows)
        if (row.face != &button.own) others[n++] = row.face;
    colour::answer_press(world, object169, &button.own, others, rooms::EndMenu,
                         colour::Wrong::quietly);
    colour::step_speed(world, button.speeds_up, speed_steps);
}

ObjectType eight_button(const EightButton& button) {
    ObjectType type(button.name);
    type.face = row_of(button.own).button;
    for (Event e : button.answers)
        type.handlers[static_cast<std::size_t>(e)] = [&button](World& world, Instance&) {
            press(world, button);
        };
    return type;
}

}  // namespace

// No handlers: the buttons read and set its face; the room gives it a starting face.
const ObjectType object169 = ObjectType("object169").with_face(art::sprite144);

const ObjectType object161 = eight_button(eight_161);
const ObjectType object162 = eight_button(eight_162);
const ObjectType object163 = eight_button(eight_163);
const ObjectType object164 = eight_button(eight_164);
const ObjectType object165 = eight_button(eight_165);
const ObjectType object166 = eight_button(eight_166);
const ObjectType object167 = eight_button(eight_167);
const ObjectType object168 = eight_button(eight_168);

void pick_eight_starting_face(World& world) {
    std::array<const engine::Face*, 8> faces{};
    for (std::size_t i = 0; i < faces.size(); ++i) faces[i] = art::eight_rows[i].face;
    world.set_face(object169, *world.random().choose(faces));
}

std::span<const ObjectType* const> eight_types() {
    static const ObjectType* const types[] = {&object169, &object161, &object162,
                                              &object163, &object164, &object165,
                                              &object166, &object167, &object168};
    return types;
}

}  // namespace timed
