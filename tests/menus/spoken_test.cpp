// The words a screen reader is given for the screen: the room, and in a mode's rooms the
// run's value and the best as the mode counts them.
#include "menus/spoken.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "art/colours.h"
#include "colour/colour_types.h"
#include "engine/recording.h"
#include "game/rules.h"
#include "menus/replays.h"
#include "records/record_table.h"
#include "tests/scenario.h"

namespace {

TEST(Spoken, SaysTheRoomTheScoreAndTheBest) {
    struct Case {
        const char* room;
        std::optional<double> score;  // the run's, when set
        const records::Record* record;
        double best;
        const char* said;
    };
    const Case cases[] = {
        {"Menu", {}, nullptr, 0, "Menu"},
        {"room34", {}, nullptr, 0, "Statistics"},
        {"Play", 5, nullptr, 0, "Classic run, score 5"},
        {"EndMenu", 12, &records::number3, 20, "Classic: 12, best 20"},
        {"EndMenuMedium", 3, nullptr, 0, "Medium: 3, no best yet"},
        {"zentostart", {}, &records::zen, 745, "Zen: tap Start, best 7.45 s"},
        {"zenfail", {}, &records::zen, 999999, "Zen: the run failed, no best yet"},
        {"Zen", {}, nullptr, 0, "Zen run"},
        {"relayend", 19, &records::relay, 19, "Relay: 19, best 19"},
    };
    for (const Case& c : cases) {
        Scenario s;
        if (c.record) s.put(*c.record, c.best);
        s.launch();
        s.enter(c.room);
        if (c.score) s.g().score = *c.score;
        EXPECT_EQ(menus::what_is_on_screen(s.world()), c.said) << c.room;
    }
}

// A Classic run of `right` right taps, then a wrong one: a new best, kept to watch.
void a_classic_best(Scenario& s, int right) {
    s.enter("Play");
    s.frames(2);
    for (int tap = 0; tap <= right; ++tap) {
        const art::ColourRow* asked = art::row_of_target(s.world().face_of(colour::object4));
        ASSERT_NE(asked, nullptr);
        // The asked colour's button for a right tap, another colour's for the wrong one.
        const art::ColourRow& button = tap < right ? *asked : &art::colour_rows[0] == asked ? art::colour_rows[1] : art::colour_rows[0];
        double x = -1, y = -1;
        for (const auto& it : s.world().instances())
            if (!it->removed && it->face == button.button) it->centre(x, y);
        s.press_at(x, y);
        s.frames();
        s.release_at(x, y);
        s.frames(8);
    }
    ASSERT_EQ(s.room(), "EndMenu");
    ASSERT_TRUE(s.g().last_run_took_best);
}

// A kept run that cannot be read back, as a later version of the game would have left it.
void damage_the_kept_run(Scenario& s) {
    std::ofstream(s.folder() / menus::replay_file("Classic"), std::ios::binary | std::ios::trunc)
        << "[recording]\nformat = 3\n";
}

std::string sentence_for_the_kept_run(Scenario& s) {
    std::ifstream in(s.folder() / menus::replay_file("Classic"), std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    return std::string(engine::refusal_sentence(engine::Recording::read(text, game::rules).refusal));
}

// The room of runs says the mode it shows and what it says of it, and whether its best run
// can be watched; where the room shows why a kept run cannot be, and so does the result room
// after a new best, the words say it too.
TEST(Spoken, SaysTheRoomOfRunsAndWhyAKeptRunCannotBeWatched) {
    Scenario s;
    s.launch();
    s.enter("Runs");
    EXPECT_EQ(menus::what_is_on_screen(s.world()),
              "Your runs, Classic. Runs played: 0. Time played: 0 s. No runs with a score yet. "
              "No right taps timed yet.");

    a_classic_best(s, 3);
    EXPECT_EQ(menus::what_is_on_screen(s.world()), "Classic: 3, best 3");
    // The result room seen again once its kept run has been spoilt.
    damage_the_kept_run(s);
    const std::string why = sentence_for_the_kept_run(s);
    ASSERT_FALSE(why.empty());
    s.enter("EndMenu");
    EXPECT_EQ(menus::what_is_on_screen(s.world()), "Classic: 3, best 3. " + why);

    s.enter("Runs");
    const std::string refused = menus::what_is_on_screen(s.world());
    EXPECT_NE(refused.find("Runs played: 1."), std::string::npos) << refused;
    EXPECT_NE(refused.find("Best of these: 3."), std::string::npos) << refused;
    EXPECT_NE(refused.find("median "), std::string::npos) << refused;
    EXPECT_EQ(refused.find("Watch"), std::string::npos) << refused;
    EXPECT_NE(refused.find(why), std::string::npos) << refused;

    // A better run, kept in its place, can be watched.
    a_classic_best(s, 4);
    s.enter("Runs");
    const std::string kept = menus::what_is_on_screen(s.world());
    EXPECT_NE(kept.find("Watch: its best run."), std::string::npos) << kept;
    EXPECT_EQ(kept.find(why), std::string::npos) << kept;
}

}  // namespace
