// The warm-up before Extreme (room x39): four precursor buttons, each of which becomes an
// Extreme button after its first press, beside the Extreme buttons they have become, which
// shuffle at every press. Extreme's growth bar joins when the last precursor is pressed.
//
// With a fixed colour on each precursor this room cannot be won. No set of Extreme buttons
// short of all four is closed under its own shuffle rows, so an Extreme press beside a
// precursor sooner or later gives an Extreme button the precursor's colour; and object30 and
// object43 swap at every press of either, so the second of them to be pressed is of the type
// the first one was and becomes the same Extreme button, unless a shuffle has moved the first
// one away in between. Two buttons then show one colour, and a target soon asks for a colour
// that no button shows.
//
// So the precursors show the colours that the Extreme buttons leave free, one each, and each
// answers the colour it shows. A plan, worked out once over every board the room can hold,
// keeps the room winnable: after a precursor's right press the next target is one from which
// every later target can be answered, whatever the Extreme buttons pick; and when the target
// asks for a free colour, the precursor that shows it is one whose Extreme button keeps the
// four colours apart. A precursor changes colour only when an Extreme shuffle has taken its
// colour, or when the colour asked for must go to another precursor: the room is Extreme's
// warm-up, where buttons change colours at every press anyway.
#include <array>
#include <cstdint>
#include <map>
#include <optional>

#include "art/colours.h"
#include "art/faces.h"
#include "colour/presses.h"
#include "colour/colour_types.h"
#include "game/room_names.h"
#include "modes/timed/extreme_rows.h"
#include "modes/timed/speed_steps.h"
#include "modes/timed/timed_types.h"

namespace timed {

using colour::object4;
using engine::Event;
using engine::Instance;
using engine::World;
namespace rooms = game::rooms;

namespace {

using namespace colour::colours;

// --- the pressed forms ---

// A pressed form shows its look once through; then it runs its shuffle, if it has one, and
// becomes its Extreme button.
struct PressedForm {
    const ObjectType& type;
    std::string_view name;
    const engine::Face& look;
    const ObjectType* shuffles_as;  // the Extreme button whose row runs first, or none
    const ObjectType& becomes;
};

const PressedForm form_blue{object39, "object39", *blue.pressed, nullptr, object50};
const PressedForm form_green{object40, "object40", *green.pressed, nullptr, object48};
// Shuffles the Extreme buttons already there as a yellow press would, then becomes red.
const PressedForm form_red{object41, "object41", *red.pressed, &object47, object49};
const PressedForm form_yellow{object42, "object42", *yellow.pressed, nullptr, object47};

void end_pressed_form(World& world, Instance& self, const PressedForm& form) {
    if (form.shuffles_as) colour::shuffle(world, *extreme_shuffle_row(*form.shuffles_as));
    world.change_type(self, form.becomes);
}

ObjectType pressed_form(const PressedForm& form) {
    return ObjectType(form.name).with_face(form.look).on(
        Event::animation_end,
        [&form](World& world, Instance& self) { end_pressed_form(world, self, form); });
}

// --- the precursor buttons ---

// A press on object30 or object43 swaps object30 with object43 and object33 with object31.
const World::TypeMap precursor_shuffle{
    {&object30, &object43}, {&object43, &object30}, {&object33, &object31}, {&object31, &object33}};

struct PrecursorButton {
    const ObjectType& type;
    std::string_view name;
    const World::TypeMap* shuffle;                 // object30 and object43 only
    std::array<const art::ColourRow*, 3> replace;  // the timer faces made plain, in order
    const PressedForm& form;
};

// clang-format off
const PrecursorButton precursor_green {object30, "object30", &precursor_shuffle, {&red, &blue, &yellow}, form_green};
const PrecursorButton precursor_yellow{object43, "object43", &precursor_shuffle, {&green, &blue, &red}, form_yellow};
const PrecursorButton precursor_red   {object33, "object33", nullptr, {&yellow, &green, &blue}, form_red};
const PrecursorButton precursor_blue  {object31, "object31", nullptr, {&green, &yellow, &red}, form_blue};
// clang-format on

// --- the plan ---

// A board: how many instances of each button type stand in the room. Slots 0 to 3 are the
// Extreme buttons in the colour table's order (green, red, yellow, blue), so an Extreme
// button's slot is its colour; slots 4 to 7 the precursors.
constexpr int colour_count = 4;
constexpr int slot_count = 8;
using Board = std::array<std::uint8_t, slot_count>;
using SlotMap = std::array<int, slot_count>;  // what each slot's type turns into

const std::array<const ObjectType*, slot_count>& slot_types() {
    static const std::array<const ObjectType*, slot_count> types{
        &object48, &object49, &object47, &object50, &object30, &object43, &object33, &object31};
    return types;
}
const std::array<const PrecursorButton*, colour_count> precursor_rows{
    &precursor_green, &precursor_yellow, &precursor_red, &precursor_blue};

int slot_of(const ObjectType* type) {
    for (int i = 0; i < slot_count; ++i)
        if (slot_types()[i] == type) return i;
    return -1;
}

SlotMap slot_map(const World::TypeMap* table) {
    SlotMap map{};
    for (int i = 0; i < slot_count; ++i) map[i] = i;
    if (table)
        for (const auto& [from, to] : *table) map[slot_of(from)] = slot_of(to);
    return map;
}

Board remapped(const Board& board, const SlotMap& map) {
    Board out{};
    for (int i = 0; i < slot_count; ++i) out[map[i]] += board[i];
    return out;
}

std::uint32_t key_of(const Board& board) {
    std::uint32_t key = 0;
    for (std::uint8_t n : board) key = key * 8 + n;
    return key;
}

bool shows(const Board& board, int colour) {
    return board[colour] > 0;
}
bool has_precursors(const Board& board) {
    for (int p = colour_count; p < slot_count; ++p)
        if (board[p]) return true;
    return false;
}
bool colours_apart(const Board& board) {
    for (int c = 0; c < colour_count; ++c)
        if (board[c] > 1) return false;
    return true;
}

// What the room does, as moves on boards: the same tables the buttons run.
class Plan {
  public:
    static const Plan& get() {
        static const Plan plan;
        return plan;
    }

    Board after_extreme_press(const Board& board, int colour) const {
        return remapped(board, extreme_rows_[colour]);
    }

    // The board once the precursor in `slot` has been pressed and its pressed form has ended;
    // none when two Extreme buttons would then show one colour.
    std::optional<Board> after_precursor_press(Board board, int slot) const {
        if (!board[slot]) return std::nullopt;
        const int p = slot - colour_count;
        --board[slot];
        board = remapped(board, precursor_swaps_[p]);
        board = remapped(board, form_shuffles_[p]);
        ++board[form_becomes_[p]];
        if (!colours_apart(board)) return std::nullopt;
        return board;
    }

    // Whether a target asking for `colour` can be answered on this board, and every target
    // after it, whatever the Extreme buttons pick.
    bool winnable(const Board& board, int colour) const {
        const auto it = winnable_.find(key_of(board));
        return it != winnable_.end() && it->second[colour];
    }

    // Whether the precursor in `slot` may be the one that shows `asked`: its press keeps the
    // colours apart and leaves a next target from which the room stays winnable.
    bool may_answer(const Board& board, int slot, int asked) const {
        const std::optional<Board> after = after_precursor_press(board, slot);
        if (!after) return false;
        for (int next = 0; next < colour_count; ++next)
            if (next != asked && winnable(*after, next)) return true;
        return false;
    }

  private:
    Plan() {
        for (int c = 0; c < colour_count; ++c)
            extreme_rows_[c] = slot_map(extreme_shuffle_row(*slot_types()[c]));
        for (int p = 0; p < colour_count; ++p) {
            const PrecursorButton& row = *precursor_rows[p];
            precursor_swaps_[p] = slot_map(row.shuffle);
            form_shuffles_[p] = slot_map(
                row.form.shuffles_as ? extreme_shuffle_row(*row.form.shuffles_as) : nullptr);
            form_becomes_[p] = slot_of(&row.form.becomes);
        }
        // Every board of four buttons whose colours are apart starts as winnable; then the
        // boards from which a move can lead only to lost ones are struck out, until none is.
        Board board{};
        add_boards(board, 0, 4);
        for (bool struck = true; struck;) {
            struck = false;
            for (auto& [key, colours] : winnable_)
                for (int c = 0; c < colour_count; ++c)
                    if (colours[c] && !holds(board_of_key(key), c)) {
                        colours[c] = false;
                        struck = true;
                    }
        }
    }

    void add_boards(Board& board, int slot, int left) {
        if (slot == slot_count - 1) {
            board[slot] = static_cast<std::uint8_t>(left);
            if (colours_apart(board)) winnable_[key_of(board)] = {true, true, true, true};
            return;
        }
        for (int n = 0; n <= left; ++n) {
            board[slot] = static_cast<std::uint8_t>(n);
            add_boards(board, slot + 1, left - n);
        }
    }

    static Board board_of_key(std::uint32_t key) {
        Board board{};
        for (int i = slot_count - 1; i >= 0; --i, key /= 8) board[i] = key % 8;
        return board;
    }

    // One step of the plan: a target asking for `colour` here is answered, and what follows
    // is still winnable.
    bool holds(const Board& board, int colour) const {
        if (!has_precursors(board)) return true;  // four Extreme buttons, four colours
        if (shows(board, colour)) {
            // The Extreme button is pressed; it picks any of the other three.
            const Board after = after_extreme_press(board, colour);
            for (int next = 0; next < colour_count; ++next)
                if (next != colour && !winnable(after, next)) return false;
            return true;
        }
        for (int slot = colour_count; slot < slot_count; ++slot)
            if (may_answer(board, slot, colour)) return true;
        return false;
    }

    std::array<SlotMap, colour_count> extreme_rows_{};
    std::array<SlotMap, colour_count> precursor_swaps_{}, form_shuffles_{};
    std::array<int, colour_count> form_becomes_{};
    std::map<std::uint32_t, std::array<bool, colour_count>> winnable_;
};

Board board_of(World& world) {
    Board board{};
    for (int i = 0; i < slot_count; ++i)
        board[i] = static_cast<std::uint8_t>(world.count(*slot_types()[i]));
    return board;
}

// The colour a face stands for (a target's plain or timer face, a button's face); -1 for none.
int colour_of(const engine::Face* face) {
    for (int c = 0; c < colour_count; ++c) {
        const art::ColourRow& row = art::colour_rows[c];
        if (face && (face == row.target || face == row.timer || face == row.button)) return c;
    }
    return -1;
}

// The target after a precursor's right press: a colour from which the room stays winnable,
// each as likely; on a board the plan does not know (two presses in one frame), any other.
int next_target(World& world, const Board& before, int slot, int answered) {
    const Plan& plan = Plan::get();
    const std::optional<Board> after = plan.after_precursor_press(before, slot);
    std::array<int, colour_count> choices{};
    int count = 0;
    for (int c = 0; c < colour_count; ++c)
        if (c != answered && after && plan.winnable(*after, c)) choices[count++] = c;
    if (count == 0)
        for (int c = 0; c < colour_count; ++c)
            if (c != answered) choices[count++] = c;
    return choices[static_cast<std::size_t>(world.random().below(static_cast<std::uint64_t>(count)))];
}

ObjectType precursor_button(const PrecursorButton& button) {
    return colour::answers_every_press(
        // A precursor's face is a single frame, so its speed shows nothing on it; a pressed
        // form keeps the speed of the button it was, and at this speed it runs its whole look
        // in the frame of the press. So the form has become its Extreme button (and the
        // form of object33 has shuffled them) before anything is drawn, and no press can
        // come between: the board is never half-way through a change.
        ObjectType(button.name).with_speed(art::pressed_green.frames),
        colour::Effects::primary_press_only, [&button](World& world, Instance& self, bool) {
            const Board before = board_of(world);
            const int own = colour_of(self.face);
            if (button.shuffle) colour::shuffle(world, *button.shuffle);
            // The test: the colour this button shows, plain or as its timer face.
            if (own >= 0 && colour_of(world.face_of(object4)) == own) {
                game::globals(world).score += 1;
                const int next = next_target(world, before, slot_of(&button.type), own);
                world.set_face(object4, *art::colour_rows[next].target);
            } else {
                world.go_to_room(rooms::EndMenu);
            }
            for (const art::ColourRow* other : button.replace) {
                colour::show_plain_face(world, object4, *other);
                colour::step_speed(world, object4, speed_steps);
                colour::record_target_colour(world, object4, {&game::Globals::number1});
            }
            world.change_type(self, button.form.type);
        });
}

void colour_the_precursors(World& world) {
    const Plan& plan = Plan::get();
    const Board board = board_of(world);
    std::array<bool, colour_count> taken{};
    for (int c = 0; c < colour_count; ++c) taken[c] = shows(board, c);

    std::array<Instance*, slot_count> precursors{};
    int count = 0;
    for (int slot = colour_count; slot < slot_count; ++slot)
        world.for_each(*slot_types()[slot], [&](Instance& it) {
            if (count < slot_count) precursors[count++] = &it;
        });
    const auto answers = [&](const Instance* it, int colour) {
        return plan.may_answer(board, slot_of(it->type), colour);
    };

    // The colour asked for, when it is free: the precursor that shows it keeps it if the plan
    // lets it answer, else a precursor that may takes it.
    std::array<bool, slot_count> coloured{};
    const int asked = colour_of(world.face_of(object4));
    if (asked >= 0 && !taken[asked] && count > 0) {
        int chosen = -1;
        for (int i = 0; i < count && chosen < 0; ++i)
            if (colour_of(precursors[i]->face) == asked && answers(precursors[i], asked))
                chosen = i;
        for (int i = 0; i < count && chosen < 0; ++i)
            if (answers(precursors[i], asked)) chosen = i;
        if (chosen < 0) chosen = 0;  // a board the plan does not know: any precursor
        precursors[chosen]->face = art::colour_rows[asked].button;
        taken[asked] = coloured[chosen] = true;
    }
    // The others keep a free colour they show; the rest take the colours still free.
    for (int i = 0; i < count; ++i) {
        const int own = colour_of(precursors[i]->face);
        if (coloured[i] || own < 0 || taken[own]) continue;
        taken[own] = coloured[i] = true;
    }
    for (int i = 0; i < count; ++i) {
        if (coloured[i]) continue;
        for (int c = 0; c < colour_count; ++c)
            if (!taken[c]) {
                precursors[i]->face = art::colour_rows[c].button;
                taken[c] = true;
                break;
            }
    }
}

}  // namespace

const ObjectType object39 = pressed_form(form_blue);
const ObjectType object40 = pressed_form(form_green);
const ObjectType object41 = pressed_form(form_red);
const ObjectType object42 = pressed_form(form_yellow);

const ObjectType object30 = precursor_button(precursor_green);
const ObjectType object43 = precursor_button(precursor_yellow);
const ObjectType object33 = precursor_button(precursor_red);
const ObjectType object31 = precursor_button(precursor_blue);

// Gives the precursors the colours the Extreme buttons leave free, the colour asked for to a
// precursor the plan lets answer it. It runs as the room is drawn, after the frame's presses
// and animation ends, and stands behind everything, so the buttons are drawn in the colours
// it gives them.
const ObjectType warm_up_plan =
    ObjectType("warm_up_plan").with_depth(1000).on(Event::draw, [](World& world, Instance&) {
        colour_the_precursors(world);
    });

// The growth bar while warm-up buttons stand: the four of them set no bar back, so a bar
// that grew from the room's start would end the run after two or three taps of a player
// who is still finding the buttons. It waits, empty, where Extreme's bar stands, and once
// the last warm-up button has been pressed (no precursor and no pressed form left) it is
// Extreme's bar, from its first frame: set back by every press from then on.
const ObjectType warm_up_bar =
    ObjectType("warm_up_bar").with_face(art::timer_bar).on(Event::step, [](World& world, Instance& self) {
        for (const ObjectType* waiting :
             {&object30, &object43, &object33, &object31, &object39, &object40, &object41, &object42})
            if (world.count(*waiting) > 0) return;
        world.change_type(self, extremething);
    });

std::span<const ObjectType* const> warm_up_types() {
    static const ObjectType* const types[] = {&object39, &object40, &object41, &object42,
                                              &object30, &object43, &object33, &object31,
                                              &warm_up_plan, &warm_up_bar};
    return types;
}

}  // namespace timed
