// The words a screen reader is given for the screen: the room, and in a mode's rooms the
// run's value and the best as the mode counts them.
#include "menus/spoken.h"

#include <gtest/gtest.h>

#include <optional>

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

}  // namespace
