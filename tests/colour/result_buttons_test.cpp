// Result buttons and the release flag: the flag's state table, what each release stores,
// where it leads, the interstitial, the best reset, and bests surviving a second launch.
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>

#include "art/faces.h"
#include "colour/colour_types.h"
#include "menus/screens.h"
#include "tests/scenario.h"

namespace {

using namespace colour;
using engine::ObjectType;

// Every result button in one room, well apart.
const engine::Room all_buttons{"AllResultButtons",
                               540,
                               1200,
                               60,
                               {{&object10, 90, 100},
                                {&object12, 270, 100},
                                {&object94, 450, 100},
                                {&object61, 90, 300},
                                {&object93, 270, 300},
                                {&object86, 450, 300},
                                {&object92, 90, 500},
                                {&object100, 270, 500}}};

struct ButtonCase {
    const ObjectType* button;
    const char* room;  // where it leads with the flag set
    double stored_flag_without_record;
    std::vector<records::Record> writes;
};

const std::vector<ButtonCase>& cases() {
    using namespace records;
    static const std::vector<ButtonCase> c{
        {&object10, "Play", 0, {number7, number3, number2, number4}},
        {&object12, "Menu", 0, {number7, number3, number2, number4}},
        {&object94, "NewLevelPicker", 52, {number7, number3, number2, number4}},
        {&object61, "Menu", 52, {numberbsb, number2, number4, number7}},
        {&object93, "LevelPicker", 52, {numberbsb, number2, number4, number7}},
        {&object86, "Menu", 0, {number7, numberMbsb, number2, number4}},
        {&object92, "LevelPicker", 52, {numberMbsb, number7, number2, number4}},
    };
    return c;
}

class ResultButtons : public ::testing::Test {
  protected:
    ResultButtons() : s(Scenario::Options{.rooms_after = {&all_buttons}}) {}
    void SetUp() override {
        s.launch();
        s.enter("AllResultButtons");
        // Start each case from a folder without the records the buttons write.
        for (const auto& r : records::all) std::filesystem::remove(s.folder() / r.file);
        s.calls();
    }
    Scenario s;
};

TEST_F(ResultButtons, ReleaseWithTheFlagClearedStoresEverythingAndStays) {
    for (const ButtonCase& c : cases()) {
        SetUp();
        s.g().number3 = 11;
        s.g().numberMbsb = 12;
        s.g().numberbsb = 13;
        s.g().number2 = 2;
        s.g().number4 = 3;
        s.g().number7 = 1;  // in memory only: the release reads the stored flag
        s.release(*c.button);
        s.frames();
        SCOPED_TRACE(c.button->name);
        EXPECT_EQ(s.room(), "AllResultButtons");
        EXPECT_EQ(s.g().number7, c.stored_flag_without_record);
        for (const auto& r : c.writes) EXPECT_TRUE(s.stored(r).has_value()) << r.file;
        EXPECT_EQ(s.stored(records::number7), c.stored_flag_without_record);
        EXPECT_EQ(s.stored(records::number2), 2);
        EXPECT_EQ(s.stored(records::number4), 3);
        // A button stores its own mode's best and leaves the other two alone.
        std::size_t bests = 0;
        for (const auto& best : {records::number3, records::numberMbsb, records::numberbsb})
            bests += s.stored(best).has_value();
        EXPECT_EQ(bests, 1u);
    }
}

// The order in which a release writes its records is part of the game's rules; each write
// ends in a rename into the save folder, which the folder's watch sees in order.
TEST_F(ResultButtons, ReleaseWritesItsRecordsInItsOwnOrder) {
    for (const ButtonCase& c : cases()) {
        SetUp();
        const int watch = inotify_init1(IN_NONBLOCK);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, s.folder().c_str(), IN_MOVED_TO), 0);
        s.release(*c.button);
        s.frames();
        std::vector<std::string> written;
        alignas(inotify_event) char buffer[8192];
        for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;)
            for (char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                written.emplace_back(e->name);
                p += sizeof(inotify_event) + e->len;
            }
        close(watch);
        std::vector<std::string> expected;
        for (const auto& r : c.writes) expected.emplace_back(r.file);
        EXPECT_EQ(written, expected) << c.button->name;
    }
}

TEST_F(ResultButtons, PressSetsAndStoresTheFlagAndTheReleaseThenLeads) {
    for (const ButtonCase& c : cases()) {
        SetUp();
        s.tap(*c.button);
        SCOPED_TRACE(c.button->name);
        EXPECT_EQ(s.room(), c.room);
        // Play's score panel clears the flag as the run starts, and so does the Menu's Zen
        // button as its room starts; elsewhere it stays set.
        const std::string_view to = c.room;
        EXPECT_EQ(s.stored(records::number7), to == "Play" || to == "Menu" ? 0 : 1);
    }
}

TEST_F(ResultButtons, PressOnOneButtonReleaseOverAnotherActs) {
    s.press(object94);
    s.frames();
    s.move(270, 200);
    s.release(object12);
    s.frames();
    EXPECT_EQ(s.room(), "Menu");
}

TEST_F(ResultButtons, FlagStaysSetForEveryLaterReleaseInTheRoom) {
    s.press(object12);
    s.release_at(10, 1190);  // released over nothing
    s.frames();
    ASSERT_EQ(s.room(), "AllResultButtons");
    s.release(object93);  // a release with no press of its own
    s.frames();
    EXPECT_EQ(s.room(), "LevelPicker");
}

TEST_F(ResultButtons, Object100TestsTheFlagInMemoryAndTouchesNoRecord) {
    const engine::Room elsewhere{"Elsewhere", 540, 1200, 60, {}};
    Scenario t(Scenario::Options{.rooms_after = {&all_buttons, &elsewhere}});
    t.launch();
    t.enter("AllResultButtons");
    for (const auto& r : records::all) std::filesystem::remove(t.folder() / r.file);
    t.release(object100);  // the flag in memory is 0: nothing happens
    t.frames();
    EXPECT_EQ(t.room(), "AllResultButtons");
    t.g().number7 = 1;
    t.release(object100);
    t.frames();
    EXPECT_EQ(t.room(), "Menu");
    // Only the Menu's own room start (its Zen button clears the release flag) wrote.
    for (const auto& r : records::all)
        EXPECT_EQ(t.stored(r).has_value(), r.file == records::number7.file) << r.file;
}

TEST_F(ResultButtons, PlayAgainAsksForTheInterstitialOnEveryRelease) {
    s.release(object10);  // flag cleared: stays, still asks
    s.frames();
    s.tap(object10);
    EXPECT_EQ(s.room(), "Play");
    int interstitials = 0;
    for (const auto& call : s.calls())
        if (call.service == "ads" && call.call == "show_interstitial") ++interstitials;
    EXPECT_EQ(interstitials, 2);
}

TEST(ReleaseFlag, FingerStillDownWhenTheRunEndsCannotActOnTheResultScreen) {
    Scenario s;
    s.launch();
    s.enter("Play");
    s.world().set_face(object4, art::sprite15);  // red: the green button is wrong
    s.press(object1);
    s.frames();
    ASSERT_EQ(s.room(), "EndMenu");
    s.move(270, 530);  // the finger slides onto the Menu button and lifts
    s.release(object12);
    s.frames();
    EXPECT_EQ(s.room(), "EndMenu");
    for (const auto& r : {records::number3, records::number2, records::number4, records::number7})
        EXPECT_TRUE(s.stored(r).has_value()) << r.file;
    EXPECT_EQ(s.stored(records::number7), 0);
    s.tap(object12);  // a fresh press and release does act
    EXPECT_EQ(s.room(), "Menu");
}

TEST(ReleaseFlag, NewBestAndAReleaseWithTheFlagClearedStoresTheBestAndStays) {
    Scenario s;
    s.launch();
    s.put(records::number3, 2);
    s.g().score = 5;
    s.enter("EndMenu");
    s.calls();
    s.release(object10);
    s.frames();
    EXPECT_EQ(s.room(), "EndMenu");
    EXPECT_EQ(s.stored(records::number3), 5);
    const auto calls = s.calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().call, "show_interstitial");
}

TEST(BestReset, ZeroesTheThreeBestsAtGameStartInTheRoomThatHoldsIt) {
    const engine::Room reset_first{"ResetFirst", 540, 1200, 60, {{&object109}}};
    Scenario s(Scenario::Options{.rooms_before = {&reset_first}});
    s.put(records::number3, 5);
    s.put(records::numberMbsb, 6);
    s.put(records::numberbsb, 7);
    s.launch();
    EXPECT_EQ(s.stored(records::number3), 0);
    EXPECT_EQ(s.stored(records::numberMbsb), 0);
    EXPECT_EQ(s.stored(records::numberbsb), 0);
    s.enter("LevelPicker");
    s.frames();
    for (const engine::ObjectType* card :
         {&menus::classic_card, &menus::medium_card, &menus::extreme_card}) {
        ASSERT_TRUE(s.first(*card));
        const auto best = s.text_at(256, s.first(*card)->y + 76);
        ASSERT_TRUE(best) << card->name;
        EXPECT_EQ(best->text, "0") << card->name;
    }
}

TEST(BestReset, StandsInNoRoomOfTheGameSoBestsSurviveLaunches) {
    for (const engine::Room* room : menus::game().rooms)
        for (const auto& p : room->placements) EXPECT_NE(p.type, &object109) << room->name;
}

TEST(Launches, BestsAndTheirColourSurviveASecondLaunchOnTheSameFolder) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("second-launch-" + std::to_string(std::random_device{}()));
    {
        Scenario first(Scenario::Options{.save_folder = folder});
        first.launch();
        first.enter("Play");
        for (int i = 0; i < 3; ++i) {
            const int code = colour_code_of(first.world().face_of(object4));
            const ObjectType* buttons[] = {&object1, &object2, &object0, &object3};
            first.tap(*buttons[code - 1]);
        }
        first.g().number1 = 2;  // as a recorded colour would leave it
        const bool red_shown = first.world().face_of(object4) == &art::sprite15;
        first.tap(red_shown ? object1 : object2);  // a wrong press ends the run
        ASSERT_EQ(first.room(), "EndMenu");
        first.world().quit();
    }
    Scenario second(Scenario::Options{.save_folder = folder});
    second.launch();
    second.frames(40);
    ASSERT_EQ(second.room(), "Menu");
    second.enter("NewLevelPicker");
    second.frames();
    EXPECT_EQ(second.text_at(256, 256)->text, "3");
    EXPECT_EQ(second.stored(records::number4), 2);
    std::filesystem::remove_all(folder);
}

}  // namespace
