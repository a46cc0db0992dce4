// Medium, Extreme (with its warm-up) and the eight-colour run, driven through the game's
// own rooms frame by frame: presses of every kind, the phase switch, the shuffle tables, the
// speed steps, the effects' order, the countdowns, the result rooms and how a player gets
// there.
#include <map>
#include <optional>
#include <set>

#include "art/colours.h"
#include "colour/colour_types.h"
#include "menus/navigation.h"
#include "menus/screens.h"
#include "menus/spoken.h"
#include "modes/timed/speed_steps.h"
#include "modes/timed/timed_types.h"
#include "tests/scenario.h"

namespace {

using namespace timed;
using engine::Button;
using engine::Face;
using engine::ObjectType;

const art::ColourRow& yellow = art::yellow_row;
const art::ColourRow& green = art::green_row;
const art::ColourRow& red = art::red_row;
const art::ColourRow& blue = art::blue_row;

// The type standing at each of the four places of the grid: green, red, yellow, blue.
std::vector<const ObjectType*> arrangement(Scenario& s) {
    std::vector<const ObjectType*> out;
    for (const auto& [x, y] :
         {std::pair{150.0, 720.0}, {390.0, 720.0}, {150.0, 960.0}, {390.0, 960.0}})
        for (const auto& it : s.world().instances())
            if (!it->removed && it->x == x && it->y == y) out.push_back(it->type);
    return out;
}

void press_kind(Scenario& s, const ObjectType& type, Button b) {
    const auto [x, y] = s.centre(type);
    s.press_at(x, y, b);
    s.frames();
    s.release_at(x, y, b);
    s.frames();
}

// --- Medium ---

class MediumRun : public ::testing::Test {
  protected:
    void SetUp() override {
        s.launch();
        s.enter("Medium");
        s.calls();
    }
    void show(const Face& f) { s.world().set_face(MediumTimer, f); }
    Scenario s;
};

struct FirstPhaseCase {
    const ObjectType* button;
    const art::ColourRow* colour;
    std::set<const Face*> next;
};
const FirstPhaseCase first_phase[] = {
    {&object76, &yellow, {blue.target, green.target, red.target}},
    {&object77, &green, {blue.target, yellow.target, red.target}},
    {&object78, &red, {blue.target, yellow.target, green.target}},
    {&object79, &blue, {yellow.target, green.target, red.target}},
};

TEST_F(MediumRun, RoomHoldsItsPartsAndStartsAtScoreZeroWithACountdown) {
    EXPECT_EQ(s.g().score, 0);
    ASSERT_NE(s.first(MediumTimer), nullptr);
    EXPECT_NE(colour::colour_code_of(s.first(MediumTimer)->face), 0);
    EXPECT_EQ(s.first(MediumTimer)->image_speed, 1);
    EXPECT_NE(s.first(MediumChange), nullptr);
    EXPECT_EQ(s.first(colour::object171), nullptr);  // no growth timer: see the room map
    EXPECT_EQ(arrangement(s),
              (std::vector<const ObjectType*>{&object77, &object78, &object76, &object79}));
}

TEST_F(MediumRun, FirstPhasePressesOfEveryKindScoreOrEndTheRun) {
    for (const FirstPhaseCase& c : first_phase) {
        for (Button b : engine::all_buttons) {
            SetUp();
            show(*c.colour->target);
            press_kind(s, *c.button, b);
            SCOPED_TRACE(std::string(c.button->name));
            EXPECT_EQ(s.g().score, 1);
            EXPECT_EQ(c.next.count(s.world().face_of(MediumTimer)), 1u);
            EXPECT_TRUE(s.haptics().empty());  // the mode plays no effect
        }
        SetUp();
        s.g().number1 = 3;
        s.g().number2 = 4;
        show(c.colour == &green ? *red.target : *green.target);
        press_kind(s, *c.button, Button::primary);
        EXPECT_EQ(s.room(), "EndMenuMedium");
        EXPECT_EQ(s.g().number1, 3);  // a first-phase press records nothing
    }
}

TEST_F(MediumRun, OnlyAFirstPhasePrimaryPressSetsAFastGrowthTimerBack) {
    s.world().create(colour::object171, 270, 540);
    show(*green.target);
    for (Button b : {Button::secondary, Button::primary}) {
        s.first(colour::object171)->xscale = 1.5;
        show(*green.target);
        s.press(object77, b);
        s.frames();
        // The timer grows once after the press within the same frame.
        EXPECT_EQ(s.first(colour::object171)->xscale < 1, b == Button::primary);
        s.release(object77, b);
        s.frames();
    }
}

TEST_F(MediumRun, TheSwitchAtExactlyTenTurnsTheButtonsKeepingColourAndPlace) {
    s.g().score = 9;
    show(*yellow.target);
    s.press(object76);  // the press that makes 10 is followed by the held test of its frame
    s.frames();
    EXPECT_EQ(s.g().score, 10);
    EXPECT_EQ(arrangement(s),
              (std::vector<const ObjectType*>{&object71, &object72, &object70, &object73}));
    EXPECT_EQ(s.first(object71)->face, green.button);
}

TEST(MediumPhase, TheHeldTestIsWhatSwitchesAndOtherScoresDoNothing) {
    const engine::Room room{
        "Held", 540, 1200, 60, {{&MediumChange}, {&object76, 100, 100}, {&object88, 300, 100}}};
    Scenario s(Scenario::Options{.rooms_after = {&room}});
    s.launch();
    s.g().score = 11;
    s.enter("Held");
    s.press_at(500, 1100);  // held anywhere, over nothing
    s.frames();
    EXPECT_NE(s.first(object76), nullptr);  // 11 is not 10
    s.g().score = 10;
    s.frames();  // still held: the test sees 10
    EXPECT_EQ(s.first(object76), nullptr);
    EXPECT_NE(s.first(object70), nullptr);
    // The pressed form becomes a first-phase button, which the next test turns.
    s.frames(art::pressed_blue.frames);
    EXPECT_EQ(s.first(object79), nullptr);
    EXPECT_NE(s.first(object73), nullptr);
}

TEST(MediumPhase, ARunEnteredWithTenStartsInTheSecondPhase) {
    Scenario s;
    s.launch();
    s.g().score = 10;
    s.enter("Medium");
    EXPECT_EQ(s.g().score, 0);
    EXPECT_NE(s.first(object70), nullptr);
    EXPECT_EQ(s.first(object76), nullptr);
}

struct ShuffleCase {
    const ObjectType* pressed;
    // what object70, object71, object72, object73 turn into
    std::array<const ObjectType*, 4> into;
};

TEST(MediumPhase, EveryShuffleRowTurnsTheButtonsAtOnceAsTheTableSays) {
    const ShuffleCase rows[] = {{&object70, {&object72, &object71, &object73, &object70}},
                                {&object71, {&object73, &object70, &object72, &object71}},
                                {&object72, {&object70, &object72, &object71, &object73}},
                                {&object73, {&object70, &object72, &object71, &object73}}};
    const std::array<const ObjectType*, 4> types{&object70, &object71, &object72, &object73};
    for (const ShuffleCase& row : rows) {
        Scenario s;
        s.launch();
        s.g().score = 10;
        s.enter("Medium");
        // Before: green object71, red object72, yellow object70, blue object73.
        std::map<const ObjectType*, std::pair<double, double>> place;
        for (const ObjectType* t : types) place[t] = {s.first(*t)->x, s.first(*t)->y};
        for (const art::ColourRow& colour : art::colour_rows)  // a correct press: the room stays
            if (colour.button == row.pressed->face) s.world().set_face(MediumTimer, *colour.target);
        s.press(*row.pressed);
        s.frames();
        SCOPED_TRACE(std::string(row.pressed->name));
        for (std::size_t i = 0; i < 4; ++i) {
            const auto [x, y] = place[types[i]];
            const engine::Instance* at = nullptr;
            for (const auto& it : s.world().instances())
                if (it->x == x && it->y == y) at = it.get();
            ASSERT_NE(at, nullptr);
            EXPECT_EQ(at->type, row.into[i]) << types[i]->name;
            EXPECT_EQ(at->face, row.into[i]->face);  // the colour shows where it went
        }
    }
}

TEST(MediumPhase, SecondPhasePressesRecordTheColourAndEndWithAPlainFace) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        Scenario s(Scenario::Options{.seed = std::uint64_t(attempt + 1)});
        s.launch();
        s.g().score = 10;
        s.enter("Medium");
        s.world().set_face(MediumTimer, *red.target);
        s.tap(object72);  // correct
        const Face* now = s.world().face_of(MediumTimer);
        const int code = colour::colour_code_of(now);
        ASSERT_NE(code, 0) << "a timer face was left on the target";
        EXPECT_NE(now, red.target);
        EXPECT_EQ(s.g().number1, code);
        EXPECT_EQ(s.g().score, 1);
    }
    // A wrong press still shuffles and records the colour that was shown.
    Scenario s;
    s.launch();
    s.g().score = 10;
    s.enter("Medium");
    s.world().set_face(MediumTimer, *blue.target);
    s.g().number1 = 0;
    s.press(object70);
    s.frames();
    EXPECT_EQ(s.room(), "EndMenuMedium");
    EXPECT_EQ(s.g().number1, 4);
}

// The rule's numbers as the rule gives them (not read from the game's table, so a wrong value
// there fails here): scores 5, 10, 15, 25, 40, 50 set Medium's clock to 1, 1.5, 2, 3.5, 5, 7.
TEST(MediumPhase, SpeedStepsFollowTheScoreAfterASecondPhasePress) {
    const colour::SpeedStep rule[] = {{5, 1}, {10, 1.5}, {15, 2}, {25, 3.5}, {40, 5}, {50, 7}};
    for (const colour::SpeedStep& step : rule) {
        Scenario s;
        s.launch();
        s.g().score = 10;
        s.enter("Medium");
        s.g().score = step.score - 1;
        s.world().set_face(MediumTimer, *blue.target);
        s.press(object73);
        s.frames();
        EXPECT_EQ(s.first(MediumTimer)->image_speed, step.speed) << step.score;
        // The next score is no threshold (none follows another by one): the speed stays.
        s.world().set_face(MediumTimer, *blue.target);
        s.release(object73);
        s.frames();
        s.press(*s.world().first(object73)->type);
        s.frames();
        EXPECT_EQ(s.first(MediumTimer)->image_speed, step.speed) << step.score + 1;
    }
}

TEST_F(MediumRun, TheCountdownEndsTheRunAndRecordsItsColourTwice) {
    show(*yellow.target);
    s.g().number1 = s.g().number2 = 0;
    const int frames = art::sprite16.frames;
    s.frames(frames - 1);
    EXPECT_EQ(s.room(), "Medium");
    s.frames();
    EXPECT_EQ(s.room(), "EndMenuMedium");
    EXPECT_EQ(s.g().number1, 3);  // (number2 too, but the result room's best display reads
                                  // the stored one over it as it starts)
}

// --- Extreme ---

struct ExtremeCase {
    const ObjectType* button;
    const art::ColourRow* colour;
    std::set<const Face*> next;
    std::array<const ObjectType*, 4> into;               // what object47, 48, 49, 50 turn into
    std::vector<double> correct_effects, wrong_effects;  // primary press, one growth timer
};
const ExtremeCase extreme_cases[] = {
    {&object47,
     &yellow,
     {blue.target, green.target, red.target},
     {&object49, &object47, &object50, &object48},
     {2},
     {2, 53}},
    {&object48,
     &green,
     {blue.target, red.target, yellow.target},
     {&object50, &object47, &object49, &object48},
     {2},
     {53, 2}},
    {&object49,
     &red,
     {green.target, yellow.target, blue.target},
     {&object47, &object49, &object48, &object50},
     {2},
     {2, 53}},
    {&object50,
     &blue,
     {green.target, yellow.target, red.target},
     {&object48, &object50, &object47, &object49},
     {2},
     {2, 53}},
};

TEST(ExtremeRun, EveryPressSetsTheTimerBackShufflesThenTestsTheButtonsOwnColour) {
    const std::array<const ObjectType*, 4> types{&object47, &object48, &object49, &object50};
    for (const ExtremeCase& c : extreme_cases) {
        for (bool correct : {true, false}) {
            for (Button b : engine::all_buttons) {
                Scenario s;
                s.launch();
                s.enter("Extreme");
                s.calls();
                std::map<const ObjectType*, std::pair<double, double>> place;
                for (const ObjectType* t : types) place[t] = {s.first(*t)->x, s.first(*t)->y};
                s.first(extremething)->xscale = 1.5;
                s.world().set_face(
                    colour::object4,
                    correct ? *c.colour->target : *(c.colour == &green ? red : green).target);
                s.press(*c.button, b);
                s.frames();
                SCOPED_TRACE(std::string(c.button->name) + (correct ? " right" : " wrong"));
                if (correct) {
                    EXPECT_EQ(s.g().score, 1);
                    EXPECT_EQ(c.next.count(s.world().face_of(colour::object4)), 1u);
                    EXPECT_LT(s.first(extremething)->xscale, 1);
                    for (std::size_t i = 0; i < 4; ++i) {
                        const auto [x, y] = place[types[i]];
                        for (const auto& it : s.world().instances()) {
                            if (it->x == x && it->y == y) {
                                EXPECT_EQ(it->type, c.into[i]);
                            }
                        }
                    }
                } else {
                    EXPECT_EQ(s.room(), "EndMenuExtreme");
                }
                const std::vector<double> expected =
                    b != Button::primary ? std::vector<double>{}
                                         : (correct ? c.correct_effects : c.wrong_effects);
                EXPECT_EQ(s.haptics(), expected);
            }
        }
    }
}

TEST(ExtremeRun, EveryShuffleRowIsAPermutationAndRedTwiceRestores) {
    Scenario s;
    s.launch();
    s.enter("Extreme");
    const auto before = arrangement(s);
    for (int i = 0; i < 2; ++i) {
        s.world().set_face(colour::object4, *red.target);
        s.tap(*s.world().first(object49)->type);
    }
    EXPECT_EQ(s.g().score, 2);
    EXPECT_EQ(arrangement(s), before);
    std::set<const ObjectType*> seen(before.begin(), before.end());
    EXPECT_EQ(seen.size(), 4u);
}

TEST(ExtremeRun, TheCountdownEndsEveryRunAfterTheSameNumberOfFrames) {
    // The countdown alone, so no growth timer ends the run first.
    const engine::Room room{
        "Countdown", 540, 1200, 60, {{&colour::object4, 270, 260}, {&extremedeer, 270, 260}}};
    for (int run = 0; run < 2; ++run) {
        Scenario s(Scenario::Options{.rooms_after = {&room}, .seed = std::uint64_t(run + 3)});
        s.launch();
        s.g().number1 = 2;
        s.enter("Countdown");
        int frames = 0;
        while (s.room() == "Countdown" && frames < 5000) {
            s.frames();
            ++frames;
        }
        EXPECT_EQ(frames, art::extreme_countdown_frames);
        EXPECT_EQ(s.room(), "EndMenuExtreme");
        EXPECT_EQ(s.g().number1, 2);  // the ring has no colour code: nothing recorded
    }
}

TEST(ExtremeRun, TheGrowthTimerHasTheFastIncrementsAndEndsInItsResultRoom) {
    Scenario s;
    s.launch();
    s.enter("Extreme");
    EXPECT_EQ(s.g().h, 0.016);  // score1 set the rates back
    s.frames(10);
    EXPECT_NEAR(s.g().h, 0.016 + 10 * 0.000016, 1e-12);
    EXPECT_NEAR(s.g().v, 0.029 + 10 * 0.000029, 1e-12);
    s.frames(200);
    EXPECT_EQ(s.room(), "EndMenuExtreme");
}

TEST(ExtremeRun, PressedFormsBecomeButtonsAndObject41ShufflesFirst) {
    const engine::Room room{"Forms",
                            540,
                            1200,
                            60,
                            {{&colour::object4, 270, 260},
                             {&object47, 150, 720},
                             {&object48, 390, 720},
                             {&object41, 150, 960}}};
    Scenario s(Scenario::Options{.rooms_after = {&room}});
    s.launch();
    s.enter("Forms");
    s.frames(art::pressed_red.frames);
    // A yellow press's row: yellow becomes red, green yellow; then the form becomes red.
    EXPECT_EQ(arrangement(s), (std::vector<const ObjectType*>{&object49, &object47, &object49}));
    EXPECT_EQ(s.first(object49)->face, red.button);
}

struct PrecursorCase {
    const ObjectType* button;
    const ObjectType* becomes;  // through its pressed form, within the frame of the press
};
const PrecursorCase precursors[] = {
    {&object30, &object48}, {&object43, &object47}, {&object33, &object49}, {&object31, &object50}};

// Each precursor answers the colour it shows, whichever that is, plain or as its timer face;
// right or wrong it becomes its Extreme button.
TEST(WarmUp, APrecursorAnswersTheColourItShows) {
    for (const PrecursorCase& c : precursors)
        for (const art::ColourRow& shown : art::colour_rows)
            for (const Face* target : {shown.target, shown.timer, (&shown == &red ? green : red).target}) {
                Scenario s;
                s.launch();
                s.enter("x39");
                s.frames();
                s.g().number1 = 0;
                s.first(*c.button)->face = shown.button;
                s.world().set_face(colour::object4, *target);
                const bool right = target != (&shown == &red ? green : red).target;
                SCOPED_TRACE(std::string(c.button->name) + " shows " + std::string(shown.name) +
                             (right ? " and is asked for" : " asked for another"));
                s.press(*c.button, Button::secondary);
                s.frames();
                EXPECT_TRUE(s.haptics().empty());
                for (const ObjectType* form : {&object39, &object40, &object41, &object42})
                    EXPECT_EQ(s.first(*form), nullptr) << "a pressed form ends in its frame";
                if (!right) {
                    EXPECT_EQ(s.room(), "EndMenu");
                    EXPECT_EQ(s.g().number1, colour::colour_code_of(target));
                    continue;
                }
                ASSERT_EQ(s.room(), "x39");
                EXPECT_EQ(s.g().score, 1);
                const Face* next = s.world().face_of(colour::object4);
                EXPECT_NE(art::row_of_target(next), nullptr) << "a plain face next";
                EXPECT_NE(art::row_of_target(next), &shown);
                EXPECT_EQ(s.g().number1, colour::colour_code_of(next));
                EXPECT_NE(s.first(*c.becomes), nullptr);
            }
}

TEST(WarmUp, Object30AndObject43SwapTheirPairsTheOthersDoNot) {
    Scenario s;
    s.launch();
    s.enter("x39");
    s.frames();
    EXPECT_EQ(arrangement(s),
              (std::vector<const ObjectType*>{&object30, &object33, &object43, &object31}));
    s.first(object30)->face = green.button;
    s.world().set_face(colour::object4, *green.target);
    s.press(object30);
    s.frames();
    // object30 (the green place) became object43, then through the pressed form object40 the
    // green Extreme button; object43 became object30; object33 and object31 swapped.
    EXPECT_EQ(arrangement(s),
              (std::vector<const ObjectType*>{&object48, &object31, &object30, &object33}));
}

// The colour each place of the grid shows, by its index in the colour table; -1 for none.
std::vector<int> colours_shown(Scenario& s) {
    std::vector<int> out;
    for (const auto& [x, y] :
         {std::pair{150.0, 720.0}, {390.0, 720.0}, {150.0, 960.0}, {390.0, 960.0}})
        for (const auto& it : s.world().instances())
            if (!it->removed && it->x == x && it->y == y) {
                int colour = -1;
                for (int c = 0; c < 4; ++c)
                    if (it->face == art::colour_rows[c].button) colour = c;
                out.push_back(colour);
            }
    return out;
}

// A press on a place, a frame, and its release there (the frames after it are the caller's).
void press_and_release_at(Scenario& s, std::pair<double, double> at) {
    s.press_at(at.first, at.second);
    s.frames();
    s.release_at(at.first, at.second);
}

// The centre of the grid's place whose button shows the colour the target asks for; none when
// the target asks for no colour or no button shows it.
std::optional<std::pair<double, double>> place_of_asked_colour(Scenario& s,
                                                               const std::vector<int>& shown) {
    const art::ColourRow* asked = art::row_of_target(s.world().face_of(colour::object4));
    if (!asked) return std::nullopt;
    const auto place = std::find(shown.begin(), shown.end(),
                                 static_cast<int>(asked - art::colour_rows.data()));
    if (place == shown.end()) return std::nullopt;
    const auto i = place - shown.begin();
    return std::pair{i % 2 ? 390.0 : 150.0, i / 2 ? 960.0 : 720.0};
}

// A warm-up button that shows the colour asked for keeps it as the room is drawn, when the
// plan lets it answer that colour; no other button takes the colour, and the four still show
// the four colours, also when two of the others showed one colour. On the room's first board
// the plan lets object30 and object33 answer any colour and neither object43 nor object31
// (each would leave a board that cannot be won): the colour then goes to one of the first two.
TEST(WarmUp, AButtonShowingTheAskedColourKeepsItAndNoOtherTakesIt) {
    const ObjectType* const buttons[] = {&object30, &object43, &object33, &object31};
    for (const ObjectType* shower : buttons)
        for (int asked = 0; asked < 4; ++asked)
            for (const bool others_clash : {false, true}) {
                SCOPED_TRACE(std::string(shower->name) + " shows " +
                             std::string(art::colour_rows[asked].name) +
                             (others_clash ? ", two others one colour" : ""));
                Scenario s;
                s.launch();
                s.enter("x39");
                s.frames();
                // One button shows the asked colour; the others the rest (or two of them the
                // same one).
                std::vector<int> rest;
                for (int c = 0; c < 4; ++c)
                    if (c != asked) rest.push_back(c);
                if (others_clash) rest[2] = rest[1];
                std::size_t next = 0;
                for (const ObjectType* b : buttons)
                    s.first(*b)->face =
                        art::colour_rows[b == shower ? asked : rest[next++]].button;
                s.world().set_face(colour::object4, *art::colour_rows[asked].target);
                s.frames();
                ASSERT_EQ(s.room(), "x39");
                std::vector<const ObjectType*> showing_asked;
                for (const ObjectType* b : buttons)
                    if (s.first(*b)->face == art::colour_rows[asked].button)
                        showing_asked.push_back(b);
                ASSERT_EQ(showing_asked.size(), 1u) << "one button shows the asked colour";
                if (shower == &object30 || shower == &object33)
                    EXPECT_EQ(showing_asked[0], shower) << "it keeps it";
                else
                    EXPECT_TRUE(showing_asked[0] == &object30 || showing_asked[0] == &object33)
                        << showing_asked[0]->name;
                std::vector<int> sorted = colours_shown(s);
                std::sort(sorted.begin(), sorted.end());
                EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3}));
            }
    // Through a played warm-up, on every board it passes: a frame without a press changes no
    // button's colour, the one that shows the asked colour above all.
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        Scenario s({.seed = seed});
        s.launch();
        s.enter("x39");
        s.frames();
        for (int press = 1; press <= 6 && s.world().count(object30) + s.world().count(object43) +
                                                  s.world().count(object33) +
                                                  s.world().count(object31) >
                                              0;
             ++press) {
            const std::vector<int> shown = colours_shown(s);
            for (int idle = 0; idle < 3; ++idle) {
                s.frames();
                ASSERT_EQ(colours_shown(s), shown) << "seed " << seed << ", press " << press;
            }
            const auto place = place_of_asked_colour(s, shown);
            ASSERT_TRUE(place) << "seed " << seed;
            press_and_release_at(s, *place);
            s.frames();
            ASSERT_EQ(s.room(), "x39") << "seed " << seed;
        }
    }
}

// A player who always presses the button that shows the target's colour never loses the
// warm-up: at every frame the four buttons show the four colours, and each answers its own.
TEST(WarmUp, PressingTheColourShownAlwaysScoresOnEverySeed) {
    const std::vector<int> all_four{0, 1, 2, 3};
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        Scenario s({.seed = seed});
        s.launch();
        s.enter("x39");
        s.frames();
        for (int press = 1; press <= 24; ++press) {
            std::vector<int> shown = colours_shown(s);
            std::vector<int> sorted = shown;
            std::sort(sorted.begin(), sorted.end());
            ASSERT_EQ(sorted, all_four) << "seed " << seed << ", before press " << press;
            const auto place = place_of_asked_colour(s, shown);
            ASSERT_TRUE(place) << "seed " << seed;
            press_and_release_at(s, *place);
            s.frames();
            ASSERT_EQ(s.room(), "x39") << "seed " << seed << ", press " << press;
            ASSERT_EQ(s.g().score, press) << "seed " << seed;
        }
    }
}

// A player who taps the right button every 450 ms (27 frames) passes the four warm-up
// buttons and plays on into the Extreme run: the growth bar stands still until the last of
// them has been pressed, then joins as Extreme's own and is set back by every press after.
TEST(WarmUp, ATapEvery450msPassesTheWarmUpAndPlaysOnOnEverySeed) {
    for (std::uint64_t seed = 1; seed <= 100; ++seed) {
        Scenario s({.seed = seed});
        s.launch();
        s.enter("x39");
        s.frames(27);  // the first tap comes 450 ms after the room too
        for (int press = 1; press <= 10; ++press) {
            const std::vector<int> shown = colours_shown(s);
            const auto place = place_of_asked_colour(s, shown);
            ASSERT_TRUE(place) << "seed " << seed << ": no button shows the colour";
            press_and_release_at(s, *place);
            s.frames(26);
            ASSERT_EQ(s.room(), "x39") << "seed " << seed << ", after press " << press;
            ASSERT_EQ(s.g().score, press) << "seed " << seed;
        }
        // The bar is Extreme's by now, and runs as Extreme's does.
        EXPECT_EQ(s.world().count(object30) + s.world().count(object43) +
                      s.world().count(object33) + s.world().count(object31),
                  0u) << "seed " << seed;
        EXPECT_EQ(s.world().count(extremething), 1u) << "seed " << seed;
    }
}

// Until the last warm-up button is pressed the bar waits, empty, however long the player
// takes (the target's ring is the clock meanwhile).
TEST(WarmUp, TheBarWaitsUntilTheLastWarmUpButtonIsPressed) {
    Scenario s;
    s.launch();
    s.enter("x39");
    s.frames(600);
    ASSERT_EQ(s.room(), "x39");
    EXPECT_EQ(s.world().count(extremething), 0u);
    ASSERT_NE(s.first(warm_up_bar), nullptr);
    EXPECT_NEAR(s.first(warm_up_bar)->xscale, 0.1, 1e-12);
}

// While any warm-up button stands, whichever were pressed before it, the bar still waits,
// empty; it is Extreme's bar once the last of them has been pressed.
TEST(WarmUp, TheBarWaitsWhileAnyWarmUpButtonStands) {
    const ObjectType* const warm_up[] = {&object30, &object43, &object33, &object31};
    std::set<const ObjectType*> last_seen;  // the buttons seen standing alone
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        Scenario s({.seed = seed});
        s.launch();
        s.enter("x39");
        s.frames();
        for (int press = 1; press <= 8; ++press) {
            const auto place = place_of_asked_colour(s, colours_shown(s));
            ASSERT_TRUE(place) << "seed " << seed;
            press_and_release_at(s, *place);
            s.frames();
            ASSERT_EQ(s.room(), "x39") << "seed " << seed << ", press " << press;
            const ObjectType* standing = nullptr;
            std::size_t stand = 0;
            for (const ObjectType* b : warm_up)
                if (const std::size_t n = s.world().count(*b)) {
                    stand += n;
                    standing = b;
                }
            if (stand > 0) {
                EXPECT_EQ(s.world().count(extremething), 0u) << "seed " << seed << ", press " << press;
                ASSERT_NE(s.first(warm_up_bar), nullptr) << "seed " << seed << ", press " << press;
                EXPECT_NEAR(s.first(warm_up_bar)->xscale, 0.1, 1e-12);
                if (stand == 1) last_seen.insert(standing);
            } else {
                EXPECT_EQ(s.world().count(extremething), 1u) << "seed " << seed << ", press " << press;
            }
        }
    }
    EXPECT_FALSE(last_seen.empty()) << "no seed came to one warm-up button left";
}

// --- the eight-colour run ---

struct EightCase {
    const ObjectType* button;
    const Face* own;
    std::set<engine::Event> answers;
    const ObjectType* speeds_up;
};
using engine::Event;
const EightCase eight_cases[] = {
    {&object161, &art::sprite147, {Event::primary_press}, &object168},
    {&object162, &art::sprite150, {Event::primary_press}, &object168},
    {&object163,
     &art::sprite151,
     {Event::primary_press, Event::secondary_press, Event::middle_release},
     &object168},
    {&object164,
     &art::sprite149,
     {Event::primary_press, Event::secondary_press, Event::middle_press},
     &object168},
    {&object165, &art::sprite148, {Event::primary_press}, &object168},
    {&object166, &art::sprite144, {Event::primary_press}, &object168},
    {&object167, &art::sprite146, {Event::primary_press}, &object168},
    {&object168,
     &art::sprite145,
     {Event::primary_press, Event::secondary_press, Event::middle_press},
     &object169},
};

// A tap on a button of the eight whose face the target does not show: the run ends.
void tap_a_wrong_eight_button(Scenario& s) {
    const Face* now = s.world().face_of(object169);
    for (const EightCase& c : eight_cases)
        if (c.own != now) {
            s.tap(*c.button);
            return;
        }
}

TEST(EightColourRun, EachButtonAnswersItsOwnKindsOfPressOnly) {
    for (const EightCase& c : eight_cases) {
        for (Button b : engine::all_buttons) {
            Scenario s;
            s.launch();
            s.enter("x2room");
            const auto [x, y] = s.centre(*c.button);
            for (const Event e : {engine::press_event(b), engine::release_event(b)}) {
                s.g().score = 0;
                s.world().set_face(object169, *c.own);
                if (e == engine::press_event(b))
                    s.press_at(x, y, b);
                else
                    s.release_at(x, y, b);
                s.frames();
                const bool answers = c.answers.count(e) > 0;
                SCOPED_TRACE(std::string(c.button->name) + " event " + std::to_string(int(e)));
                EXPECT_EQ(s.g().score, answers ? 1 : 0);
                EXPECT_EQ(s.world().face_of(object169) != c.own, answers);
                EXPECT_EQ(s.room(), "x2room");
            }
        }
    }
}

TEST(EightColourRun, NextFaceIsAnotherOfTheEightAndAWrongPressEndsInEndMenu) {
    Scenario s;
    s.launch();
    s.enter("x2room");
    std::map<const Face*, int> seen;
    for (int i = 0; i < 700; ++i) {
        const Face* before = s.world().face_of(object169);
        for (const EightCase& c : eight_cases)
            if (c.own == before) s.tap(*c.button);
        ASSERT_EQ(s.room(), "x2room");
        ASSERT_NE(s.world().face_of(object169), before);
        ++seen[s.world().face_of(object169)];
    }
    EXPECT_EQ(seen.size(), 8u);
    for (const auto& [face, n] : seen) EXPECT_NEAR(n, 700 / 8, 40) << face->name;
    tap_a_wrong_eight_button(s);
    EXPECT_EQ(s.room(), "EndMenu");
}

// Classic's result room says when the run was the eight colours', that its score counts
// toward Classic's best, and offers 8 Colours again; after a Classic run it says none of it.
TEST(EightColourRun, ItsResultRoomSaysSoAndOffersItAgain) {
    for (const char* run : {"x2room", "Play"}) {
        Scenario s;
        s.launch();
        s.enter(run);
        s.frames();
        // A wrong press ends either run in Classic's result room.
        if (std::string(run) == "x2room") {
            tap_a_wrong_eight_button(s);
        } else {
            s.tap(s.world().face_of(colour::object4) == green.target ? colour::object2
                                                                     : colour::object1);
        }
        ASSERT_EQ(s.room(), "EndMenu") << run;
        s.frames(2);
        const bool eight = std::string(run) == "x2room";
        EXPECT_EQ(s.text("This run: 8 Colours").has_value(), eight) << run;
        EXPECT_EQ(s.text("8 Colours counts toward Classic's best.").has_value(), eight) << run;
        EXPECT_EQ(s.first(menus::eight_again) != nullptr, eight) << run;
        // What stands in the "Again" place starts the run just played, and says "Again";
        // the button that starts Classic says "Classic" whenever the run was not Classic's.
        const engine::Instance* again_place = nullptr;
        for (const auto& it : s.world().instances())
            if (!it->removed && it->x == 110 && it->y == 560) again_place = it.get();
        ASSERT_NE(again_place, nullptr) << run;
        EXPECT_EQ(again_place->face, &art::button_again) << run;
        EXPECT_EQ(again_place->type, eight ? &menus::eight_again : &colour::object10) << run;
        EXPECT_EQ(s.first(colour::object10)->face,
                  eight ? &art::button_classic : &art::button_again) << run;
        EXPECT_EQ(menus::what_is_on_screen(s.world()).rfind(eight ? "8 Colours: " : "Classic: ", 0),
                  0u) << menus::what_is_on_screen(s.world());
        if (eight) {
            s.tap(menus::eight_again);
            EXPECT_EQ(s.room(), "x2room");
        }
    }
}

// After an 8 Colours run the button that says "Classic" starts Classic (its release, after
// a press on it, as every result button's).
TEST(EightColourRun, TheButtonThatSaysClassicStartsClassic) {
    Scenario s;
    s.launch();
    s.enter("x2room");
    s.frames();
    tap_a_wrong_eight_button(s);
    ASSERT_EQ(s.room(), "EndMenu");
    s.frames(2);
    ASSERT_EQ(s.first(colour::object10)->face, &art::button_classic);
    s.tap(colour::object10);
    s.frames();
    EXPECT_EQ(s.room(), "Play");
}

// Scores 5, 10, 15, 25, 40, 50 set the speed to 1, 2, 3, 5, 7, 10, written as the rule has them.
TEST(EightColourRun, SpeedStepsSpeedUpObject168OrTheTargetEvenOnAWrongPress) {
    const colour::SpeedStep rule[] = {{5, 1}, {10, 2}, {15, 3}, {25, 5}, {40, 7}, {50, 10}};
    for (const colour::SpeedStep& step : rule) {
        for (const EightCase* c : {&eight_cases[0], &eight_cases[7]}) {
            Scenario s;
            s.launch();
            s.enter("x2room");
            s.g().score = step.score - 1;
            s.world().set_face(object169, *c->own);
            s.tap(*c->button);
            EXPECT_EQ(s.first(*c->speeds_up)->image_speed, step.speed) << step.score;
        }
        // A wrong press at the threshold still steps.
        Scenario s;
        s.launch();
        s.enter("x2room");
        s.g().score = step.score;
        s.world().set_face(object169, art::sprite145);
        s.tap(object161);
        EXPECT_EQ(s.room(), "EndMenu");
    }
    Scenario s;
    s.launch();
    s.enter("x2room");
    EXPECT_EQ(s.g().score, 0);  // the score panel starts the run at 0
    EXPECT_NE(s.first(object169), nullptr);
}

// --- result rooms and the way in ---

TEST(TimedResultRooms, ANewBestIsOnStorageTheMomentItIsShown) {
    struct Case {
        const char* room;
        records::Record best;
    };
    for (const Case& c :
         {Case{"EndMenuMedium", records::numberMbsb}, Case{"EndMenuExtreme", records::numberbsb}}) {
        Scenario s;
        s.launch();
        s.put(c.best, 4);
        s.g().score = 9;
        s.g().number1 = 2;
        s.enter(c.room);
        EXPECT_EQ(s.stored(c.best), 9) << c.room;
        EXPECT_EQ(s.stored(records::number4), 2);
        s.frames();
        EXPECT_TRUE(s.text_at(192, 384)) << c.room;  // the best, drawn
        EXPECT_TRUE(s.text_at(192, 192));            // the score
    }
}

TEST(TimedResultRooms, TheirButtonsLeadToTheMenuAndTheLevelPicker) {
    struct Case {
        const char* room;
        const ObjectType* button;
        const char* to;
    };
    const Case cases[] = {{"EndMenuMedium", &colour::object86, "Menu"},
                          {"EndMenuMedium", &colour::object92, "LevelPicker"},
                          {"EndMenuExtreme", &colour::object61, "Menu"},
                          {"EndMenuExtreme", &colour::object93, "LevelPicker"}};
    for (const Case& c : cases) {
        Scenario s;
        s.launch();
        s.enter(c.room);
        s.tap(*c.button);
        EXPECT_EQ(s.room(), c.to) << c.button->name;
    }
}

TEST(TimedModes, APlayerReachesEveryModeFromTheLevelPickers) {
    struct Case {
        const ObjectType* button;
        const char* room;
    };
    for (const char* picker : {"LevelPicker", "NewLevelPicker"}) {
        for (const Case& c : {Case{&menus::object45, "Medium"}, Case{&menus::object46, "Extreme"},
                              Case{&menus::x2, "x2room"}, Case{&menus::object141, "x2room"}}) {
            Scenario s;
            s.launch();
            s.enter(picker);
            s.tap(*c.button);
            EXPECT_EQ(s.room(), c.room) << picker << " " << c.button->name;
        }
        // A finger that slides off the surprise button leaves the warm-up button.
        Scenario s;
        s.launch();
        s.enter(picker);
        const auto [x, y] = s.centre(menus::object141);
        s.press_at(x, y);
        s.frames();
        s.move(270, 540);  // between the rows, over nothing
        s.release_at(270, 540);
        s.frames();
        ASSERT_NE(s.first(menus::object143), nullptr);
        EXPECT_EQ(s.first(menus::object143)->face, &art::button_warmup);
        s.tap(menus::object143);
        EXPECT_EQ(s.room(), "x39");
    }
}

}  // namespace
