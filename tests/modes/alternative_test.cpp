// Zen, Word and Relay through the game's rooms: their presses, the fill bar, the stopwatch,
// the word label, the countdown, the best keepers and the record files they leave, the
// drawing routines at their places, and the menu's mode buttons that lead to them.
#include "art/colours.h"
#include "art/fonts.h"
#include "colour/colour_types.h"
#include "engine/number.h"
#include "menus/menu_buttons.h"
#include "menus/navigation.h"
#include "modes/alternative/panels.h"
#include "modes/alternative/alternative_types.h"
#include "tests/scenario.h"

namespace {

using namespace alternative;
using engine::Button;
using engine::Face;
using engine::ObjectType;

const art::ColourRow& yellow = art::yellow_row;
const art::ColourRow& green = art::green_row;
const art::ColourRow& red = art::red_row;
const art::ColourRow& blue = art::blue_row;

// The Zen button, Relay button and word button of each colour.
struct ColourButtons {
    const art::ColourRow* colour;
    const ObjectType* zen;
    const ObjectType* relay;
    const ObjectType* word;
};
const ColourButtons by_colour[] = {{&green, &object174, &object204, &object196},
                                   {&red, &object175, &object205, &object198},
                                   {&yellow, &object173, &object206, &object199},
                                   {&blue, &object176, &object207, &object197}};

const ColourButtons& buttons_for(const Face* target) {
    for (const ColourButtons& b : by_colour)
        if (b.colour->target == target) return b;
    return by_colour[0];
}

// --- Zen ---

class ZenRun : public ::testing::Test {
  protected:
    void SetUp() override {
        s.launch();
        s.enter("zentostart");
        s.calls();
        s.tap(menus::fakeg);
        ASSERT_EQ(s.room(), "Zen");
    }
    const ObjectType& right() { return *buttons_for(s.world().face_of(colour::object4)).zen; }
    const ObjectType& wrong() {
        return *buttons_for(s.world().face_of(colour::object4) == green.target ? red.target
                                                                               : green.target)
                    .zen;
    }
    Scenario s;
};

TEST_F(ZenRun, StartsFromItsStartScreenAtAHundredFramesASecondWithTheEmptyBest) {
    EXPECT_EQ(s.haptics(), std::vector<double>{2});  // the start button's effect
    EXPECT_EQ(s.world().room_speed(), 100);
    EXPECT_EQ(s.stored(records::zen), 999999);  // Zenrest: a missing record is the empty best
    EXPECT_EQ(s.g().score, 1);                  // the stopwatch has counted one frame
    s.frames(99);
    EXPECT_EQ(s.g().score, 100);
    EXPECT_TRUE(s.text_at(215, 440));  // the stopwatch: "1"
    EXPECT_EQ(s.text_at(215, 440)->text, "1");
    // The running time is shown once, by the stopwatch (the time display shows the final
    // time in the result room).
    s.frames(40);
    int shown = 0;
    for (const auto& t : s.texts()) shown += t.text == "1.40";
    EXPECT_EQ(shown, 1);
}

TEST_F(ZenRun, TwentyRightPressesFillTheBarAndTheFirstTimeBecomesTheBest) {
    const double start = s.first(object178)->xscale;
    EXPECT_EQ(start, art::fill_bar_start);
    for (int press = 1; press <= 20; ++press) {
        ASSERT_EQ(s.room(), "Zen") << press;
        s.tap(right());
    }
    EXPECT_EQ(s.room(), "zenmenu");
    const double time = s.g().score;
    // One frame before the first tap, two a tap, and the last tap's press frame, in which
    // the bar filled.
    EXPECT_EQ(time, 1 + 19 * 2 + 1);
    // The result room says the run was finished (its full bar is no "Too slow"), and that
    // its time took the best, on the time's line at the panel's right.
    s.frames(2);
    EXPECT_TRUE(s.text("Finished"));
    EXPECT_FALSE(s.text("Too slow"));
    const auto new_best = s.text("New best!");
    ASSERT_TRUE(new_best);
    EXPECT_GT(new_best->x, 300);
    EXPECT_LT(new_best->y, 405);  // above BEST, beside the time
    EXPECT_EQ(s.g().zen, time);
    EXPECT_EQ(s.stored(records::zen), time);
    EXPECT_NE(s.g().number1, 0);  // the colour the target showed
    s.frames();
    EXPECT_EQ(s.text_at(168, 325)->text, "0.40");  // this run's time
    EXPECT_EQ(s.text_at(289, 450)->text, "0.40");  // and the best: the same
}

TEST_F(ZenRun, EveryPressScalesTheBarAndOnlyAPrimaryPressCounts) {
    for (Button b : {Button::secondary, Button::middle}) {
        s.press(right(), b);
        s.frames();
    }
    EXPECT_EQ(s.first(object178)->xscale, art::fill_bar_start);
    const double y = s.first(object178)->yscale;
    s.press(right());
    s.frames();
    EXPECT_NEAR(s.first(object178)->xscale, art::fill_bar_start + 0.16, 1e-12);
    EXPECT_NEAR(s.first(object178)->yscale, y + 0.29, 1e-12);
}

TEST_F(ZenRun, AWrongPressFailsEvenWhenItFillsTheBarAndShowsNA) {
    s.first(object178)->xscale = 1.9;
    s.calls();
    s.press(wrong());
    s.frames();
    EXPECT_EQ(s.room(), "zenfail");
    EXPECT_EQ(s.haptics(), (std::vector<double>{2, 53}));
    EXPECT_EQ(s.stored(records::zen), 999999);  // nothing compared or stored
    s.frames();
    const auto na = s.text_at(289, 450);
    ASSERT_TRUE(na);
    EXPECT_EQ(na->text, "N/A");
    EXPECT_EQ(na->font, &art::font12);
    EXPECT_EQ(na->colour, (engine::Colour{255, 255, 255}));
}

TEST(ZenBest, OnlyAStrictlyLowerTimeReplacesTheBestAndTheRecordIsWrittenEachTime) {
    struct Case {
        double stored, time, best;
    };
    for (const Case& c : {Case{500, 400, 400}, Case{500, 500, 500}, Case{500, 600, 500},
                          Case{999999, 999999, 999999}, Case{0, 10, 0}}) {
        Scenario s;
        s.launch();
        s.put(records::zen, c.stored);
        s.g().score = c.time;
        s.enter("zenmenu");
        EXPECT_EQ(s.g().zen, c.best) << c.stored << " " << c.time;
        EXPECT_EQ(s.stored(records::zen), c.best);
    }
    // A stored 0 (or nothing) becomes the empty best when a Zen run starts.
    Scenario s;
    s.launch();
    s.put(records::zen, 0);
    s.enter("Zen");
    EXPECT_EQ(s.stored(records::zen), 999999);
}

// --- Word ---

class WordRun : public ::testing::Test {
  protected:
    void SetUp() override {
        s.launch();
        s.enter("wordtostart");
        s.tap(menus::object192);
        ASSERT_EQ(s.room(), "WordRoom");
        s.calls();
    }
    void word_is(const art::ColourRow& c) { s.world().set_face(object189, *c.word); }
    Scenario s;
};

TEST_F(WordRun, TheButtonOfTheWordScoresWhateverColourTheTargetShows) {
    EXPECT_EQ(s.g().h, 0.016);
    EXPECT_EQ(s.g().v, 0.029);
    for (const ColourButtons& b : by_colour) {
        word_is(*b.colour);
        // The target shows another colour, the distraction.
        const art::ColourRow& other = b.colour == &green ? red : green;
        s.world().set_face(colour::object4, *other.target);
        const double before = s.g().score;
        s.tap(*b.word);
        ASSERT_EQ(s.room(), "WordRoom") << b.word->name;
        EXPECT_EQ(s.g().score, before + 1);
        EXPECT_NE(s.world().face_of(object189), b.colour->word);  // another word
        EXPECT_NE(s.world().face_of(colour::object4),
                  b.colour->target);  // never the colour answered
        EXPECT_NE(colour::colour_code_of(s.world().face_of(colour::object4)), 0);
    }
    // The run shows its score as it grows, at the top of the room.
    s.frames();
    ASSERT_TRUE(s.text_at(250, 30));
    EXPECT_EQ(s.text_at(250, 30)->text, "4");
    // The button of the target's colour, when the word names another, ends the run.
    word_is(blue);
    s.world().set_face(colour::object4, *red.target);
    s.tap(object198);
    EXPECT_EQ(s.room(), "wordend");
}

TEST(WordRunEffects, AWrongRedPressPlaysOnlyTheShortEffect) {
    for (const ColourButtons& b : by_colour) {
        Scenario s;
        s.launch();
        s.enter("WordRoom");
        s.world().set_face(object189, *(b.colour == &green ? red : green).word);
        s.calls();
        s.press(*b.word);
        s.frames();
        EXPECT_EQ(s.room(), "wordend");
        const std::vector<double> expected =
            b.word == &object198 ? std::vector<double>{2} : std::vector<double>{2, 53};
        EXPECT_EQ(s.haptics(), expected) << b.word->name;
    }
}

TEST_F(WordRun, TheLabelDrawsTheWordInBlackAtItsPlace) {
    struct Case {
        const art::ColourRow* colour;
        const char* text;
        double x, y;
        const engine::Font* font;
    };
    const Case cases[] = {{&blue, "Blue", 225, 455, &art::font6},
                          {&green, "Green", 210, 455, &art::font8},
                          {&yellow, "Yellow", 210, 455, &art::font7},
                          {&red, "Red", 230, 455, &art::font6}};
    for (const Case& c : cases) {
        word_is(*c.colour);
        s.frames();
        const auto t = s.text(c.text);
        ASSERT_TRUE(t) << c.text;
        EXPECT_EQ(t->x, c.x);
        EXPECT_EQ(t->y, c.y);
        EXPECT_EQ(t->font, c.font);
        EXPECT_EQ(t->colour, (engine::Colour{0, 0, 0}));
    }
}

TEST(WordBest, AHigherScoreReplacesTheBestAndThePanelDrawsBoth) {
    struct Case {
        std::optional<double> stored;
        double score, best;
    };
    for (const Case& c :
         {Case{std::nullopt, 0, 0}, Case{7, 7, 7}, Case{7, 12, 12}, Case{7, 3, 7}, Case{7, 9, 9},
          Case{7, 10, 10}}) {
        Scenario s;
        s.launch();
        if (c.stored) s.put(records::word, *c.stored);
        s.g().score = c.score;
        s.enter("wordend");
        EXPECT_EQ(s.stored(records::word), c.best) << c.score;
        s.frames();
        // endmenus: a one-digit score further right and lower.
        const auto score = c.score < 10 ? s.text_at(215, 245) : s.text_at(155, 240);
        ASSERT_TRUE(score) << c.score;
        EXPECT_EQ(score->text, engine::number_text(c.score));
        EXPECT_EQ(s.text_at(289, 450)->text, engine::number_text(c.best));
    }
}

// --- Relay ---

class RelayRun : public ::testing::Test {
  protected:
    void SetUp() override {
        s.launch();
        s.enter("RelayToStart");
        s.calls();
        s.press(menus::object232);  // acts on the press
        s.frames();
        ASSERT_EQ(s.room(), "Relay");
    }
    Scenario s;
};

TEST_F(RelayRun, TheCountdownRunsAThousandFramesAndShowsHundredths) {
    EXPECT_EQ(s.haptics(), std::vector<double>{2});
    EXPECT_EQ(s.world().room_speed(), 100);
    EXPECT_EQ(s.g().relay, 999);  // 1000 at the start, one frame run
    EXPECT_EQ(s.text_at(215, 440)->text, "9.99");
    s.frames(9);
    EXPECT_EQ(s.text_at(215, 440)->text, "9.90");
    s.frames(989);
    EXPECT_EQ(s.room(), "Relay");
    EXPECT_EQ(s.g().relay, 1);
    s.frames();
    EXPECT_EQ(s.room(), "relayend");
    EXPECT_EQ(s.g().relay, 0);  // the best: none yet, and this run scored none
    EXPECT_EQ(s.stored(records::relay), 0);
}

TEST_F(RelayRun, RightPressesScoreAndAWrongOneEndsTheRunWithTheBestKept) {
    for (int i = 0; i < 6; ++i) s.tap(*buttons_for(s.world().face_of(colour::object4)).relay);
    EXPECT_EQ(s.g().score, 6);
    EXPECT_EQ(s.text_at(226, 363)->text, "6");
    s.calls();
    const Face* now = s.world().face_of(colour::object4);
    s.tap(*buttons_for(now == green.target ? red.target : green.target).relay);
    EXPECT_EQ(s.room(), "relayend");
    EXPECT_EQ(s.haptics(), (std::vector<double>{2, 53}));
    EXPECT_EQ(s.g().relay, 6);  // the best, not the countdown
    EXPECT_EQ(s.stored(records::relay), 6);
    EXPECT_EQ(s.text_at(289, 450)->text, "6");
}

// --- the routines and the further records ---

TEST(Routines, EachDrawsItsValueInWhiteAtItsPlaceInItsFont) {
    struct Case {
        const Routine* routine;
        double game::Globals::*global;
        double value;
        const char* text;
        double x, y;
        const engine::Font* font;
    };
    using G = game::Globals;
    const Case cases[] = {{&script0_new, &G::score, 345, "3.45", 215, 440, &art::font5},
                          {&zenss, &G::score, 340, "3.40", 226, 363, &art::font3},
                          {&endecnew, &G::score, 300, "3", 168, 325, &art::font13},
                          {&script21, &G::relay, 1000, "10", 215, 440, &art::font5},
                          {&zenss_new, &G::score, 12, "12", 226, 363, &art::font3},
                          {&relayscores, &G::relay, 7, "7", 289, 450, &art::font12},
                          {&wordscores, &G::word, 8, "8", 289, 450, &art::font12},
                          {&playscoress, &G::play, 9, "9", 289, 450, &art::font12},
                          {&comp, &G::complex, 11, "11", 289, 450, &art::font12}};
    for (const Case& c : cases) {
        Scenario s;
        s.launch();
        s.g().*c.global = c.value;
        s.world().canvas().clear();
        draw(s.world(), *c.routine);
        const auto t = s.text_at(c.x, c.y);
        ASSERT_TRUE(t) << c.routine->name;
        EXPECT_EQ(t->text, c.text) << c.routine->name;
        EXPECT_EQ(t->font, c.font);
        EXPECT_EQ(t->colour, (engine::Colour{255, 255, 255}));
    }
}

TEST(ModeRecords, PlayAndComplexKeepTheHigherScoreAndDrawIt) {
    const engine::Room room{
        "Records", 540, 1200, 60, {{&PlayGame}, {&scoredisplay}, {&object239}, {&object240}}};
    struct Case {
        double stored, score, best;
    };
    for (const Case& c : {Case{5, 9, 9}, Case{5, 5, 5}, Case{5, 2, 5}}) {
        Scenario s(Scenario::Options{.rooms_after = {&room}});
        s.launch();
        s.put(records::play, c.stored);
        s.put(records::complex, c.stored);
        s.g().score = c.score;
        s.enter("Records");
        EXPECT_EQ(s.stored(records::play), c.best);
        EXPECT_EQ(s.stored(records::complex), c.best);
        s.frames();
        EXPECT_EQ(s.text_at(215, 245)->text, engine::number_text(c.score));
        EXPECT_EQ(s.text_at(289, 450)->text, engine::number_text(c.best));
    }
}

// --- the menu's mode buttons ---

TEST(MenuModeButtons, LeadToTheStartScreensOnARelease) {
    struct Case {
        const ObjectType* button;
        const char* room;
    };
    for (const Case& c :
         {Case{&menus::object25, "zentostart"}, Case{&menus::object26, "wordtostart"},
          Case{&menus::object27, "RelayToStart"}}) {
        Scenario s;
        s.launch();
        s.enter("Menu");
        s.calls();
        s.tap(*c.button);
        EXPECT_EQ(s.room(), c.room) << c.button->name;
        EXPECT_EQ(s.haptics(), std::vector<double>{2});
        EXPECT_EQ(s.g().bdp, 0);
    }
}

TEST(MenuModeButtons, DimWhileHeldByTheirGroupsRules) {
    Scenario s;
    s.launch();
    s.enter("Menu");
    s.press(menus::object25);  // fixed step: five frames of 0.05 to 0.75, then it stops
    s.frames(8);
    EXPECT_NEAR(s.first(menus::object25)->alpha, 0.75, 1e-9);
    EXPECT_EQ(s.g().bdp, 3);
    EXPECT_EQ(s.g().fom, 0);
    s.enter("Menu");
    s.press(menus::object26);  // counted: six frames to 0.70
    s.frames(10);
    EXPECT_NEAR(s.first(menus::object26)->alpha, 0.70, 1e-9);
    EXPECT_EQ(s.g().s, 6);
    // A leave brightens it in seven frames to 1.05 and leaves the counter at -1.
    s.move(10, 10);
    s.frames(10);
    EXPECT_NEAR(s.first(menus::object26)->alpha, 1.05, 1e-9);
    EXPECT_EQ(s.g().s, -1);
    EXPECT_EQ(s.g().bdp, 0);
    // object27's leave does nothing without an object24 in the room (how to play has its
    // "Try" for Relay but no 8-colour button): it stays dimmed.
    s.enter("room33");
    s.move(s.centre(menus::object27).first, s.centre(menus::object27).second);
    s.press(menus::object27);
    s.frames(6);
    s.move(10, 10);
    s.frames(6);
    EXPECT_NEAR(s.first(menus::object27)->alpha, 0.75, 1e-9);
    EXPECT_EQ(s.g().bdp, 2);
}

TEST(MenuModeButtons, TheMenuStartsWithTheFlagClearedAndEveryGroupAtRest) {
    Scenario s;
    s.launch();
    s.g().number7 = 1;
    s.g().com = 1;
    s.g().s = 6;
    s.g().bdp = 4;
    s.g().relay = 300;
    s.g().score = 12;
    s.enter("Menu");
    EXPECT_EQ(s.stored(records::number7), 0);
    EXPECT_EQ(s.g().score, 0);
    EXPECT_EQ(s.g().com, 0);
    EXPECT_EQ(s.g().fom, 0.05);
    EXPECT_EQ(s.g().s, 0);
    EXPECT_EQ(s.g().bdp, 0);
    EXPECT_EQ(s.g().relay, 0);
}

TEST(AlternativeResults, LeadBackToTheStartScreenAndToTheMenu) {
    struct Case {
        const char* from;
        const ObjectType* button;
        const char* to;
    };
    const Case cases[] = {
        {"zenmenu", &menus::object183, "zentostart"},  {"zenfail", &menus::object183, "zentostart"},
        {"wordend", &menus::object200, "wordtostart"}, {"zenmenu", &menus::object181, "Menu"},
        {"wordend", &menus::object181, "Menu"},        {"relayend", &menus::object181, "Menu"}};
    for (const Case& c : cases) {
        Scenario s;
        s.launch();
        s.enter(c.from);
        s.tap(*c.button);
        EXPECT_EQ(s.room(), c.to) << c.from << " " << c.button->name;
    }
}

}  // namespace
