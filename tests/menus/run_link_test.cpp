// A run sent as a link plays as it was played: for a long run of every mode, played with the
// uneven positions a finger gives, the link's run plays the same frames to the same end, and
// a 100-point Classic run fits a link of 2,000 characters. A link that is cut, edited, of
// another version or made to inflate without end is refused with its words, and nothing plays.
#include "engine/run_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/deflate.h"
#include "menus/daily_room.h"
#include "menus/mode_table.h"
#include "menus/replays.h"
#include "tests/right_button.h"
#include "tests/scenario.h"

namespace {

namespace link = engine::run_link;

// A run of the mode: right taps where a finger would land (never a whole unit), a finger
// that slides a little as it presses, and gaps of 6 to 19 frames, until `points` taps or the
// run's end; Back ends a run still going.
struct Played {
    engine::Recording run;
    double score = 0;  // as the run left it
};
Played long_run(Scenario& s, const menus::ModeRow& mode, int points) {
    const std::string room(mode.runs.front());
    s.enter(room);
    s.frames(3);
    for (int tap = 0; tap < points && s.room() == room; ++tap) {
        const engine::Face* right = testing_support::button_answering(s.world(), mode);
        double x = 100, y = 700;
        for (const auto& it : s.world().instances())
            if (right && !it->removed && it->face == right) it->centre(x, y);
        x += 0.37 * (tap % 11) - 1.813;
        y += 0.291 * (tap % 7) - 0.77;
        s.press_at(x, y);
        s.move(x + 0.61, y - 0.43);
        s.frames();
        s.release_at(x + 0.61, y - 0.43);
        s.frames(6 + tap * 7 % 14);
    }
    const double score = s.g().score;
    if (s.room() == room) {
        s.back();
        s.frames();
    }
    EXPECT_NE(s.room(), room);
    return {*s.g().last_recording, score};
}

std::string payload_of(const std::string& address) {
    return address.substr(address.find(link::fragment) + link::fragment.size());
}

TEST(RunLink, ALongRunOfEveryModePlaysTheSameFromItsLink) {
    for (const menus::ModeRow& mode : menus::mode_table()) {
        SCOPED_TRACE(mode.name);
        Scenario s({.seed = 5});
        s.launch();
        const auto [run, score] = long_run(s, mode, 100);
        const std::string address = menus::link_of_run(s.world(), run);
        ASSERT_TRUE(address.starts_with(menus::page_address() + "#watch=1"));
        const link::Read read = link::read(address, s.world().game().rules);
        ASSERT_TRUE(read.run) << read.refusal;
        EXPECT_TRUE(menus::plays_alike(s.world(), run, *read.run));
        // The run is kept whole, the fragment alone reads as the address does.
        EXPECT_EQ(read.run->input.size(), run.input.size());
        EXPECT_EQ(read.run->last_frame, run.last_frame);
        EXPECT_EQ(link::read(payload_of(address), s.world().game().rules).run->text(),
                  read.run->text());
        const std::string text = run.text();
        // The figures: the recording's text, that text deflated, the link with positions as
        // they were, and the link as sent.
        std::printf(
            "%-10s %4zu events, %5lld frames: recording %6zu characters, deflated %5zu "
            "bytes; exact link %4zu, link %4zu characters\n",
            std::string(mode.name).c_str(), run.input.size(),
            static_cast<long long>(run.last_frame - run.start.frame), text.size(),
            engine::deflate_raw(text).size(),
            menus::page_address().size() + link::fragment.size() + link::text_of(run).size(),
            address.size());
        if (mode.name == "Classic") {
            EXPECT_EQ(score, 100);
            EXPECT_LE(address.size(), 2000u);
        }
    }
}

// A result room's Share sends the run that ended there, whichever mode's room it is (eight
// colours end in Classic's); in the room again with no run, the mode's best run kept, if any.
TEST(RunLink, AResultRoomSharesTheRunThatEndedThere) {
    for (const std::string_view name : {"Classic", "8 Colours"}) {
        SCOPED_TRACE(name);
        const menus::ModeRow* mode = nullptr;
        for (const menus::ModeRow& m : menus::mode_table())
            if (m.name == name) mode = &m;
        ASSERT_TRUE(mode);
        Scenario s({.seed = 5});
        s.launch();
        s.enter(std::string(mode->runs.front()));
        s.frames(3);
        for (int tap = 0; tap < 4; ++tap) {
            const engine::Face* right = testing_support::button_answering(s.world(), *mode);
            double x = 0, y = 0;
            for (const auto& it : s.world().instances())
                if (!it->removed && it->face == right) it->centre(x, y);
            s.press_at(x, y);
            s.frames();
            s.release_at(x, y);
            s.frames(5);
        }
        // A wrong tap ends it in its result room: a colour button that is not the right one.
        const engine::Face* right = testing_support::button_answering(s.world(), *mode);
        std::vector<const engine::Face*> wrong;
        for (const art::ColourRow& row : art::colour_rows) wrong.push_back(row.button);
        for (const art::EightRow& row : art::eight_rows) wrong.push_back(row.button);
        bool tapped = false;
        for (const auto& it : s.world().instances())
            if (!tapped && !it->removed && it->face != right &&
                std::find(wrong.begin(), wrong.end(), it->face) != wrong.end()) {
                double x = 0, y = 0;
                it->centre(x, y);
                s.press_at(x, y);
                s.frames();
                s.release_at(x, y);
                tapped = true;
            }
        ASSERT_TRUE(tapped);
        s.frames(2);
        ASSERT_EQ(s.room(), "EndMenu");
        const std::string shared = menus::result_share_text(s.world());
        const link::Read sent = link::read(shared, s.world().game().rules);
        ASSERT_TRUE(sent.run) << shared;
        EXPECT_EQ(sent.run->start.room, mode->runs.front());
        EXPECT_TRUE(menus::plays_alike(s.world(), *sent.run, *s.g().last_recording));
    }
    // The result room entered with no run: the best run kept, else no link at all.
    Scenario s({.seed = 5});
    s.launch();
    s.enter("EndMenu");
    s.frames();
    EXPECT_EQ(menus::result_share_text(s.world()).find("#watch="), std::string::npos);
}

// A run whose positions a quarter unit changes is sent as it was: the link never plays
// another run. The Classic button's edge stands between the position and its quarter.
TEST(RunLink, APositionAQuarterWouldMoveAcrossAnEdgeIsSentExactly) {
    Scenario s({.seed = 5});
    s.launch();
    s.enter("Play");
    s.frames(3);
    const engine::Face* right =
        testing_support::button_answering(s.world(), menus::mode_table()[0]);
    engine::Box box{};
    for (const auto& it : s.world().instances())
        if (!it->removed && it->face == right) it->box(box);
    // Just inside the right edge: its quarter is outside.
    const double x = box.right - 0.1, y = (box.top + box.bottom) / 2;
    ASSERT_NE(std::round(x * 4) / 4, x);
    s.press_at(x, y);
    s.frames();
    s.release_at(x, y);
    s.frames(3);
    s.back();
    s.frames();
    const engine::Recording run = *s.g().last_recording;
    const engine::Recording quarters = link::to_quarters(run);
    ASSERT_FALSE(menus::plays_alike(s.world(), run, quarters));
    const link::Read read = link::read(menus::link_of_run(s.world(), run), s.world().game().rules);
    ASSERT_TRUE(read.run);
    EXPECT_EQ(read.run->text(), run.text());
}

TEST(RunLink, ALinkThatIsNoWholeRunOfThisGameIsRefusedWithItsWords) {
    Scenario s({.seed = 5});
    s.launch();
    const engine::Recording run = long_run(s, menus::mode_table()[0], 20).run;
    const std::string good = payload_of(menus::link_of_run(s.world(), run));
    ASSERT_TRUE(link::read(good, s.world().game().rules).run);
    // A stream that inflates to far more than any run: zeros, deflated.
    const std::string bomb = std::string(1, link::version) + [] {
        const std::string deflated = engine::deflate_raw(std::string(link::largest_run + 10, '\0'));
        std::string t;
        const std::string_view a =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
        unsigned bits = 0;
        int held = 0;
        for (unsigned char b : deflated) {
            bits = (bits << 8) | b;
            held += 8;
            while (held >= 6) t += a[(bits >> (held -= 6)) & 63];
        }
        if (held) t += a[(bits << (6 - held)) & 63];
        return t;
    }();
    // A generator drawn further than any launch draws it would take long to restore.
    engine::Recording far = run;
    far.start.draws = link::most_draws + 1;
    const std::string far_text = link::text_of(far);
    std::string flipped = good;
    flipped[good.size() / 2] = flipped[good.size() / 2] == 'A' ? 'B' : 'A';
    const struct {
        std::string text;
        std::string_view refusal;
    } cases[] = {
        {"", link::not_whole},
        {"#watch=", link::not_whole},
        {good.substr(0, good.size() - 9), link::not_whole},
        {good.substr(0, good.size() / 2), link::not_whole},
        {"2" + good.substr(1), link::other_version()},
        {good + "*", link::not_whole},
        {flipped, link::not_whole},
        {bomb, link::too_large},
        {far_text, link::too_large},
        {std::string(link::longest_text + 1, 'A'), link::too_large},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const link::Read read = link::read(c.text, s.world().game().rules);
        EXPECT_FALSE(read.run);
        EXPECT_EQ(read.refusal, c.refusal);
        // And nothing plays: Watch refuses it and the room stays.
        EXPECT_EQ(menus::watch_link(s.world(), c.text), c.refusal);
        s.frames();
        EXPECT_NE(s.room(), "Replay");
    }
}

// A run whose rooms or faces this game does not have, or made under other rules, was made by
// another version of it.
TEST(RunLink, ARunOfAnotherGameIsRefusedAsAnotherVersions) {
    Scenario s({.seed = 5});
    s.launch();
    const engine::Recording run = long_run(s, menus::mode_table()[0], 5).run;
    engine::Recording elsewhere = run, other_rules = run;
    elsewhere.start.room = "Elsewhere";
    EXPECT_EQ(menus::watch_link(s.world(), link::text_of(elsewhere)), link::other_version());
    other_rules.rules.version += 1;
    EXPECT_EQ(menus::watch_link(s.world(), link::text_of(other_rules)), link::other_version());
    s.frames();
    EXPECT_NE(s.room(), "Replay");
}

}  // namespace
