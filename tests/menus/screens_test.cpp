// The menus' own rooms: the vibration setting kept in "settings.ini" and honoured by the
// device, the statistics read from the record files, and the tips.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "art/colours.h"
#include "colour/colour_types.h"
#include "engine/driver.h"
#include "menus/menu_buttons.h"
#include "menus/screens.h"
#include "modes/timed/timed_types.h"
#include "tests/scenario.h"

namespace {

class CountingHaptics final : public engine::Haptics {
  public:
    void play(int) override { ++played; }
    int played = 0;
};

class Settings : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("settings-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // A launch that goes to the settings, taps the switch `switches` times, then taps a
    // colour button in a Classic run; how many effects the device played.
    int launch_and_play(int switches) {
        CountingHaptics device;
        engine::World world(menus::game(), {folder, 1, {.haptics = &device}});
        engine::Driver driver(world);
        world.start();
        world.enter_room_now("room36");
        for (int i = 0; i < switches; ++i) {
            const auto c = driver.centre_of(menus::vibration_switch);
            driver.tap(engine::Button::primary, c->first, c->second);
        }
        device.played = 0;
        world.enter_room_now("Play");
        const auto c = driver.centre_of(colour::object1);
        driver.tap(engine::Button::primary, c->first, c->second);
        shown_off = false;
        world.enter_room_now("room36");
        driver.frames();
        shown_off = world.first(menus::vibration_switch)->face == &art::switch_off;
        return device.played;
    }
    std::optional<double> stored() const {
        const double v = engine::RecordFiles(folder).read("settings.ini", "Settings", "vibration",
                                                          NAN);
        return std::isnan(v) ? std::nullopt : std::optional(v);
    }

    std::filesystem::path folder;
    bool shown_off = false;
};

TEST_F(Settings, VibrationIsOnUntilTurnedOffAndTheChoiceOutlivesTheLaunch) {
    EXPECT_GT(launch_and_play(0), 0);  // no file: on
    EXPECT_FALSE(shown_off);
    EXPECT_EQ(stored(), std::nullopt);  // nothing written until the player chooses

    EXPECT_EQ(launch_and_play(1), 0);  // switched off: the device plays nothing
    EXPECT_TRUE(shown_off);
    EXPECT_EQ(stored(), 0);
    EXPECT_EQ(launch_and_play(0), 0);  // still off at the next launch

    EXPECT_GT(launch_and_play(1), 0);  // and on again
    EXPECT_EQ(stored(), 1);
}

TEST_F(Settings, ABrokenSettingsFileMeansTheDefaults) {
    std::ofstream(folder / "settings.ini") << "\x01\x02 not an ini [[[";
    EXPECT_GT(launch_and_play(0), 0);
    EXPECT_FALSE(shown_off);
}

// The game still asks for every effect (the call log shows it) while the device is quiet.
TEST(SettingsCalls, EffectsAreStillAskedForWhileVibrationIsOff) {
    Scenario s;
    s.put(records::vibration, 0);
    s.launch();
    EXPECT_FALSE(s.world().haptics_on());
    s.enter("Menu");
    s.calls();
    s.press(menus::object25);
    s.frames();
    EXPECT_EQ(s.haptics(), std::vector<double>{2});
}

TEST(Statistics, ShowEveryModesBestFromItsRecordFile) {
    Scenario s;
    s.put(records::number3, 42);
    s.put(records::numberbsb, 7);
    s.put(records::zen, 745);  // hundredths of a second
    s.put(records::relay, 19);
    s.launch();
    s.enter("room34");
    s.frames();
    struct Row {
        const char* mode;
        const char* shown;
    };
    for (const Row& r : {Row{"Classic, 8 Colours", "42"}, Row{"Medium", "-"}, Row{"Extreme", "7"},
                         Row{"Zen (fastest)", "7.45 s"}, Row{"Word", "-"}, Row{"Relay", "19"}}) {
        const auto label = s.text(r.mode);
        ASSERT_TRUE(label) << r.mode;
        bool found = false;
        for (const auto& t : s.texts())
            if (t.y == label->y && t.x > label->x && t.text == r.shown) found = true;
        EXPECT_TRUE(found) << r.mode << " should show " << r.shown;
    }
}

// Zen's empty best (kept once a Zen run has been played, before one is completed) is no
// time: the statistics show none.
TEST(Statistics, ShowNoTimeForZensEmptyBest) {
    Scenario s;
    s.put(records::zen, 999999);
    s.launch();
    s.enter("room34");
    s.frames();
    const auto label = s.text("Zen (fastest)");
    ASSERT_TRUE(label);
    std::string shown;
    for (const auto& t : s.texts())
        if (t.y == label->y && t.x > label->x) shown = t.text;
    EXPECT_EQ(shown, "-");
}

// A browser that keeps nothing between visits: the statistics say so under the bests, and
// say nothing of it where the records are kept.
TEST(Statistics, SayWhenTheBrowserKeepsNoBests) {
    for (const bool kept : {true, false}) {
        Scenario s;
        s.launch();
        s.world().set_records_kept(kept);
        s.enter("room34");
        s.frames();
        EXPECT_EQ(s.text("This browser does not keep").has_value(), !kept) << kept;
        EXPECT_EQ(s.text("your bests: they last until you leave.").has_value(), !kept) << kept;
    }
}

TEST(Tips, EveryVisitShowsTheNextTipAndAnotherTipMovesOn) {
    Scenario s;
    s.launch();
    s.enter("room42");
    const double first = s.g().tip;
    s.tap(menus::againbut);
    EXPECT_EQ(s.room(), "room42");
    EXPECT_NE(s.g().tip, first);
    for (int i = 0; i < 20; ++i) s.enter("room42");
    EXPECT_GE(s.g().tip, 0);
    EXPECT_LT(s.g().tip, 7);
}

// Every tip stands in lines of at most 26 letters, each as full as it can be: the next line's
// first word would not have fitted after it, with its space.
TEST(Tips, EachTipIsSetInFullLinesOfAtMost26Letters) {
    Scenario s;
    s.launch();
    std::size_t count = 1;
    for (std::size_t i = 0; i < count; ++i) {
        s.g().tip = double(i) - 1;  // the room shows the next
        s.enter("room42");
        s.frames(1);
        const auto texts = s.texts();
        const auto counted = std::ranges::find_if(texts, [](const engine::TextDraw& t) {
            return t.text.starts_with("Tip ") && t.text.find(" of ") != std::string::npos;
        });
        ASSERT_NE(counted, texts.end());
        ASSERT_EQ(counted->text.substr(0, counted->text.find(" of ")), "Tip " + std::to_string(i + 1));
        count = std::stoul(counted->text.substr(counted->text.find(" of ") + 4));
        std::vector<std::string> lines;  // from the top, 44 apart, down to the count's line
        for (double y = counted->y - 20 - 44; y >= counted->y - 20 - 44 * 10; y -= 44) {
            const auto line = std::ranges::find_if(texts, [&](const engine::TextDraw& t) { return t.x == 40 && t.y == y; });
            if (line == texts.end()) break;
            lines.insert(lines.begin(), line->text);
        }
        ASSERT_GE(lines.size(), 2u) << counted->text;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            EXPECT_LE(lines[k].size(), 26u) << lines[k];
            if (k + 1 < lines.size()) {
                const std::string next_word = lines[k + 1].substr(0, lines[k + 1].find(' '));
                EXPECT_GT(lines[k].size() + 1 + next_word.size(), 26u)
                    << "\"" << next_word << "\" fitted after \"" << lines[k] << "\"";
            }
        }
    }
    EXPECT_GT(count, 5u);
}

}  // namespace

namespace {

// "New best!" shows in a result room exactly when its run took the best: higher for the
// scores, lower for Zen's time (which keeps 999999 while no run has been completed).
TEST(NewBest, ShowsWhenTheRunTookTheBest) {
    struct Case {
        const char* room;
        const records::Record* record;
        std::optional<double> stored;
        double run;
        bool shown;
    };
    const Case cases[] = {
        {"EndMenu", &records::number3, 5, 7, true},
        {"EndMenu", &records::number3, 5, 5, false},
        {"EndMenu", &records::number3, std::nullopt, 1, true},
        {"EndMenu", &records::number3, std::nullopt, 0, false},
        {"EndMenuMedium", &records::numberMbsb, 12, 13, true},
        {"EndMenuExtreme", &records::numberbsb, 12, 3, false},
        {"wordend", &records::word, 4, 9, true},
        {"relayend", &records::relay, 20, 19, false},
        {"zenmenu", &records::zen, 800, 745, true},
        {"zenmenu", &records::zen, 700, 745, false},
        {"zenmenu", &records::zen, 999999, 745, true},
    };
    for (const Case& c : cases) {
        Scenario s;
        if (c.stored) s.put(*c.record, *c.stored);
        s.launch();
        s.g().score = c.run;
        s.enter(c.room);
        s.frames(2);
        EXPECT_EQ(s.text("New best!").has_value(), c.shown)
            << c.room << " stored " << c.stored.value_or(-1) << " run " << c.run;
    }
}

}  // namespace

namespace {

// The result room says how the run ended: by its clock (a full bar, a countdown's end, the
// relay's time) or by a wrong tap.
TEST(RunEnd, TheResultRoomSaysWhetherTheClockOrATapEndedTheRun) {
    {  // Classic, untouched: the bar fills.
        Scenario s;
        s.launch();
        s.enter("Play");
        s.frames(300);
        ASSERT_EQ(s.room(), "EndMenu");
        EXPECT_TRUE(s.text("Too slow"));
        EXPECT_FALSE(s.text("Wrong colour"));
    }
    {  // Classic, a wrong tap.
        Scenario s;
        s.launch();
        s.enter("Play");
        s.frames(2);
        const bool green = s.world().face_of(colour::object4) == art::green_row.target;
        s.tap(green ? colour::object2 : colour::object1);
        ASSERT_EQ(s.room(), "EndMenu");
        s.frames();
        EXPECT_TRUE(s.text("Wrong colour"));
    }
    {  // Medium, its countdown at its end: its time is up (Medium has no bar).
        Scenario s;
        s.launch();
        s.enter("Medium");
        engine::Instance& target = *s.first(timed::MediumTimer);
        target.image_index = target.face->frames - 3;
        s.frames(5);
        ASSERT_EQ(s.room(), "EndMenuMedium");
        EXPECT_TRUE(s.text("Time's up"));
        EXPECT_FALSE(s.text("Too slow"));
    }
    {  // Extreme: its ring at its end, or its bar full.
        for (const bool ring : {true, false}) {
            Scenario s;
            s.launch();
            s.enter("Extreme");
            if (ring) {
                engine::Instance& clock = *s.first(timed::extremedeer);
                clock.image_index = clock.face->frames - 3;
            } else {
                s.first(timed::extremething)->xscale = 1.999;
            }
            s.frames(5);
            ASSERT_EQ(s.room(), "EndMenuExtreme");
            EXPECT_TRUE(s.text(ring ? "Time's up" : "Too slow")) << ring;
        }
    }
    {  // Relay, its ten seconds over.
        Scenario s;
        s.launch();
        s.enter("Relay");
        s.frames(1001);
        ASSERT_EQ(s.room(), "relayend");
        EXPECT_TRUE(s.text("Time's up"));
    }
}

}  // namespace

namespace {

// Both settings live in "settings.ini": switching one keeps the other, and both outlive the
// launch; with sound off the sound device plays nothing while the effects are still asked.
TEST(SettingsFile, HoldsVibrationAndSoundTogether) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("settings-both-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    struct Counting final : engine::Sound {
        void play(int) override { ++played; }
        int played = 0;
    };
    const auto launch = [&](std::vector<const engine::ObjectType*> switches, Counting& sound) {
        engine::World world(menus::game(), {folder, 1, {.sound = &sound}});
        engine::Driver driver(world);
        world.start();
        world.enter_room_now("room36");
        for (const engine::ObjectType* t : switches) {
            const auto c = driver.centre_of(*t);
            driver.tap(engine::Button::primary, c->first, c->second);
        }
        sound.played = 0;
        world.haptic(2);
        return std::pair{world.haptics_on(), world.sound_on()};
    };
    Counting sound;
    EXPECT_EQ(launch({&menus::vibration_switch, &menus::sound_switch}, sound),
              (std::pair{false, false}));
    EXPECT_EQ(sound.played, 0);
    engine::RecordFiles records(folder);
    EXPECT_EQ(records.read("settings.ini", "Settings", "vibration", 9), 0);
    EXPECT_EQ(records.read("settings.ini", "Settings", "sound", 9), 0);
    EXPECT_EQ(launch({}, sound), (std::pair{false, false}));  // the next launch keeps both
    EXPECT_EQ(launch({&menus::sound_switch}, sound), (std::pair{false, true}));
    EXPECT_EQ(sound.played, 1);
    EXPECT_EQ(records.read("settings.ini", "Settings", "vibration", 9), 0);
    std::filesystem::remove_all(folder);
}

}  // namespace
