// Every room of the room table as a player sees it, its texts measured with the game's
// typefaces as the desktop sets them: no text reaches past the room's edges, past the panel
// it stands on or past its button, and no two texts cover each other. The rooms are seen
// fresh (no bests yet) and again after real runs of every mode (so the result rooms show a
// run's numbers and its chart, the statistics and the card real bests), each for long
// enough that its veil has cleared and its late texts (how to play's marks) have come. A run
// that races a kept best shows its pace mark, clear of every face and shape of the room.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "menus/game.h"
#include "menus/mode_table.h"
#include "menus/overlays.h"
#include "menus/pace.h"
#include "menus/replays.h"
#include "menus/room_table.h"
#include "platform/host/host.h"
#include "tests/platform/typefaces.h"
#include "tests/right_button.h"

namespace {

using testing_support::tap_right_button_of;
using testing_support::tap_wrong_button_of;

struct Box {
    double left, top, right, bottom;
    bool meets(const Box& o) const {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    bool holds(const Box& o) const {
        return left <= o.left && o.right <= right && top <= o.top && o.bottom <= bottom;
    }
};

std::string said(const Box& b) {
    char out[80];
    std::snprintf(out, sizeof out, "(%.0f, %.0f to %.0f, %.0f)", b.left, b.top, b.right, b.bottom);
    return out;
}

// What a picture shows that a layout is made of, in surface pixels (here the room's units).
struct Seen {
    struct Word {
        std::string text;
        Box box;
        std::optional<std::size_t> button;  // the button it is the word of
    };
    struct Button {
        std::string word;
        Box box;
    };
    std::vector<Word> words;
    std::vector<Button> buttons;  // faces that carry a word
    std::vector<Box> panels;      // filled boxes and framed cards that texts stand on
    std::vector<Box> shapes;      // every face and filled shape short of the whole room
};

std::optional<Box> rectangle_of(const host::Fill& f) {
    if (f.strip || f.points.size() != 4) return std::nullopt;
    const host::Point* p = f.points.data();
    const bool axis_aligned = p[0].y == p[1].y && p[1].x == p[2].x && p[2].y == p[3].y &&
                              p[3].x == p[0].x && p[0].x < p[1].x && p[1].y < p[2].y;
    if (!axis_aligned) return std::nullopt;
    return Box{p[0].x, p[0].y, p[1].x, p[2].y};
}

class RoomLayout : public ::testing::Test {
  protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        ASSERT_EQ(TTF_Init(), 0);
        typefaces.emplace(platform::FontFiles{COLOUR_REFLEX_FONT_DIR "/DejaVuSans.ttf",
                                              COLOUR_REFLEX_FONT_DIR "/DejaVuSans-Bold.ttf"});
        folder = std::filesystem::temp_directory_path() /
                 ("room-layout-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        typefaces.reset();
        TTF_Quit();
        std::filesystem::remove_all(folder);
    }

    // A text's box as it is drawn: its measured size, its outline around it, placed by its
    // alignment.
    Box box_of(const host::Text& t, double dx = 0, double dy = 0) {
        const auto [w, h] = typefaces->measure(t.text, t.size, t.bold);
        EXPECT_GT(w, 0) << "\"" << t.text << "\" cannot be measured";
        const double pad = t.outline_width;
        const double left = dx + t.x - t.align_x * w - pad, top = dy + t.y - t.align_y * h - pad;
        return {left, top, left + w + 2 * pad, top + h + 2 * pad};
    }

    Seen seen_in(host::Host& h) {
        Seen seen;
        const host::Operations& picture = h.picture();
        for (std::size_t i = 0; i < picture.size(); ++i) {
            const host::Operation& op = picture[i];
            if (const auto* t = std::get_if<host::Text>(&op)) {
                seen.words.push_back({t->text, box_of(*t), std::nullopt});
            } else if (const auto* b = std::get_if<host::Blit>(&op)) {
                // A face's image is drawn in its own pixels, at its blit's size.
                const Box face{b->x, b->y, b->x + b->w, b->y + b->h};
                seen.shapes.push_back(face);
                for (const host::Operation& in : h.face_image(b->image))
                    if (const auto* word = std::get_if<host::Text>(&in)) {
                        seen.buttons.push_back({word->text, face});
                        seen.words.push_back(
                            {word->text, box_of(*word, b->x, b->y), seen.buttons.size() - 1});
                    }
            } else if (const auto* f = std::get_if<host::Fill>(&op)) {
                const auto r = rectangle_of(*f);
                if (!r) continue;
                const double wide = r->right - r->left, tall = r->bottom - r->top;
                // A veil over the whole room is no panel; a box a text can stand in is.
                if (wide >= h.surface_width() && tall >= h.surface_height()) continue;
                seen.shapes.push_back(*r);
                if (wide >= 100 && tall >= 60) seen.panels.push_back(*r);
                // A card's frame: its top and bottom edges, then its sides, as thin boxes.
                if (i + 3 < picture.size() && tall <= 4) {
                    std::optional<Box> edges[4];
                    for (int e = 0; e < 4; ++e)
                        if (const auto* g = std::get_if<host::Fill>(&picture[i + e]))
                            edges[e] = rectangle_of(*g);
                    if (edges[1] && edges[2] && edges[3] && edges[1]->left == r->left &&
                        edges[1]->right == r->right && edges[2]->top == r->top &&
                        edges[3]->top == r->top && edges[2]->bottom == edges[1]->bottom &&
                        edges[2]->right - edges[2]->left <= 4)
                        seen.panels.push_back({r->left, r->top, edges[3]->right, edges[1]->bottom});
                }
            }
        }
        return seen;
    }

    // Every fault of the layout in the picture as it stands now, each said once per room.
    void check(host::Host& h, const std::string& where) {
        ++pictures[where];
        const Seen seen = seen_in(h);
        const Box room{0, 0, double(h.surface_width()), double(h.surface_height())};
        std::vector<std::string> found;
        for (const Seen::Button& b : seen.buttons)
            if (!room.holds(b.box))
                found.push_back("the button \"" + b.word + "\" " + said(b.box) +
                                " reaches past the room");
        for (std::size_t i = 0; i < seen.words.size(); ++i) {
            const Seen::Word& w = seen.words[i];
            const std::string named = "\"" + w.text + "\" " + said(w.box);
            if (!room.holds(w.box)) found.push_back(named + " reaches past the room");
            if (w.button && !seen.buttons[*w.button].box.holds(w.box))
                found.push_back(named + " reaches past its button " +
                                said(seen.buttons[*w.button].box));
            for (const Box& panel : seen.panels)
                if (panel.meets(w.box) && !panel.holds(w.box))
                    found.push_back(named + " reaches past the panel " + said(panel));
            for (std::size_t j = i + 1; j < seen.words.size(); ++j)
                if (w.box.meets(seen.words[j].box))
                    found.push_back(named + " covers \"" + seen.words[j].text + "\" " +
                                    said(seen.words[j].box));
            // A text of the room's own over a button is a text under or over its word.
            if (!w.button)
                for (const Seen::Button& b : seen.buttons)
                    if (b.box.meets(w.box))
                        found.push_back(named + " reaches into the button \"" + b.word + "\" " +
                                        said(b.box));
        }
        check_pace_mark(h, seen, found);
        for (const std::string& fault : found)
            if (faults.insert(where + ": " + fault).second) ADD_FAILURE() << where << ": " << fault;
    }

    // The pace mark, where a run shows one, is drawn, and stands clear of every face (the
    // target, the buttons, the pause) and shape (the bar); the texts' rules above keep it
    // off the score.
    void check_pace_mark(host::Host& h, const Seen& seen, std::vector<std::string>& found) {
        const game::PaceNow* mark = menus::pace_mark_now(h.world());
        if (!mark) return;
        ++pace_marks_seen[std::string(h.world().room().name)];
        const auto it = std::find_if(seen.words.begin(), seen.words.end(), [&](const auto& w) {
            return !w.button && w.text == mark->text;
        });
        if (it == seen.words.end()) {
            found.push_back("the pace mark \"" + mark->text + "\" is not drawn");
            return;
        }
        for (const Box& shape : seen.shapes)
            if (shape.meets(it->box))
                found.push_back("the pace mark \"" + mark->text + "\" " + said(it->box) +
                                " covers a face or shape " + said(shape));
    }

    // Runs a room from now for `frames` of its frames, its picture checked every few frames
    // and at the last, for as long as the room stays (a lead-in leads on by itself); a run is
    // kept going by right taps, so its score counts up.
    void watch(host::Host& h, const std::string& where, int frames) {
        const std::string room(h.world().room().name);
        const menus::ModeRow* mode = menus::mode_of_room(room);
        const bool run = menus::kind_of(h.world().room()) == menus::RoomKind::run;
        for (int frame = 1; frame <= frames && h.world().room().name == room; ++frame) {
            if (run && mode && frame % 15 == 0) tap_right_button_of(h, *mode);
            h.advance(1.0 / h.world().room_speed());
            if (frame % 10 == 0 || frame == frames) check(h, where);
        }
    }

    // The room a run of the mode ends in when played as told: `right` right taps 15 frames
    // apart (fewer if the run ends first), then a wrong tap at once (`wrong_at_once`), or else
    // time for the run to end by itself (its bar, its clock, its time), and a wrong tap only
    // for a run that nothing else ends.
    std::string play(host::Host& h, const menus::ModeRow& mode, std::string_view run, int right,
                     bool wrong_at_once) {
        EXPECT_TRUE(h.world().enter_room_now(run));
        const auto in_run = [&] { return h.world().room().name == run; };
        const auto wait = [&](int frames) {
            for (int f = 0; f < frames && in_run(); ++f) h.advance(1.0 / h.world().room_speed());
        };
        wait(30);
        for (int tap = 0; tap < right && in_run(); ++tap) {
            EXPECT_TRUE(tap_right_button_of(h, mode)) << run;
            wait(15);
        }
        if (!wrong_at_once) wait(3000);
        if (in_run()) {
            EXPECT_TRUE(tap_wrong_button_of(h, mode)) << run;
        }
        wait(60);
        return std::string(h.world().room().name);
    }

    std::optional<testing_support::Typefaces> typefaces;
    std::filesystem::path folder;
    std::map<std::string, int> pictures;         // pictures checked, by where they were seen
    std::map<std::string, int> pace_marks_seen;  // pictures with a pace mark, by room
    std::set<std::string> faults;
};

// Rooms that are not where a run ends are entered as they are; result rooms are reached by
// real runs, every run of every mode ended each way it can end (a wrong tap after a few
// right ones; right taps until the run ends by itself or by its bar), so each variant of a
// shared result room (Classic's after the day's run, after the eight colours') is seen.
TEST_F(RoomLayout, EveryRoomsTextsStayInsideTheirRoomPanelAndButtonAndApart) {
    host::Host h(menus::game(), {folder.string(), 7, nullptr, nullptr, 540, 1200});
    menus::Overlays overlays(h.driver(), {});
    ASSERT_TRUE(h.start({.launch = {.calls = engine::Launch::Calls::off}, .overlay = &overlays}));
    const auto sweep_rooms = [&](const std::string& when) {
        for (const menus::RoomRow& row : menus::room_table()) {
            if (row.kind == menus::RoomKind::result) continue;
            ASSERT_TRUE(h.world().enter_room_now(row.name)) << row.name;
            watch(h, std::string(row.name) + " " + when, 240);
        }
    };
    sweep_rooms("(fresh)");

    std::set<std::string> results_seen;
    for (const menus::ModeRow& mode : menus::mode_table())
        for (std::string_view run : mode.runs) {
            if (run.empty()) continue;
            for (const auto& [right, wrong_at_once] : {std::pair{6, true}, {40, false}}) {
                const std::string ended = play(h, mode, run, right, wrong_at_once);
                const menus::RoomRow* row = menus::room_row(ended);
                EXPECT_TRUE(row && row->kind == menus::RoomKind::result)
                    << mode.name << " in " << run << " ended in " << ended;
                results_seen.insert(ended);
                watch(h,
                      ended + " after " + std::string(mode.name) + " in " + std::string(run) +
                          (wrong_at_once ? ", a wrong tap" : ", right taps"),
                      180);
            }
        }
    for (const menus::RoomRow& row : menus::room_table()) {
        if (row.kind == menus::RoomKind::result) {
            EXPECT_TRUE(results_seen.count(std::string(row.name))) << row.name << " not reached";
        }
    }

    pace_marks_seen.clear();
    sweep_rooms("(after runs)");
    // Every run room whose mode has its best run kept by now raced it (8 Colours keeps one
    // only when it beats Classic's best, which it shares).
    std::size_t raced = 0;
    for (const menus::RoomRow& row : menus::room_table()) {
        const menus::ModeRow* mode = menus::mode_of_room(row.name);
        if (row.kind != menus::RoomKind::run || !mode) continue;
        if (!menus::has_best_run(h.world(), mode->name)) continue;
        ++raced;
        EXPECT_GT(pace_marks_seen[std::string(row.name)], 0) << row.name << " showed no pace mark";
    }
    EXPECT_GE(raced, 8u);
    // A browser that gives the page no lasting storage: where the bests are shown, the game
    // says they last this visit.
    h.world().set_records_kept(false);
    sweep_rooms("(bests not kept)");
    // The leaderboard's rows in Settings with a long address, and with the note that refuses
    // an address typed wrong: both within the room.
    for (const auto& [noted, text] : {std::pair{1, std::string("Not an address: http:// or https:// and a name")},
                                      {0, std::string("https://leaderboard.colour-reflex.example.org:8443/api")}}) {
        ASSERT_TRUE(h.world().enter_room_now("room36"));
        game::LeaderboardNow& now = game::globals(h.world()).leaderboard;
        now.noted = noted;
        (noted ? now.note : now.address) = text;
        watch(h, "Settings showing \"" + text + "\"", 60);
    }
    for (const menus::RoomRow& row : menus::room_table()) {
        if (row.kind != menus::RoomKind::result) {
            EXPECT_GT(pictures[std::string(row.name) + " (after runs)"], 0) << row.name;
        }
    }
    EXPECT_GT(pictures.size(), menus::room_table().size());
}

// The pace mark beside the widest value its run can show (a Zen time of 999.90 s, a score of
// 999): right of the value, inside the room, over nothing.
TEST_F(RoomLayout, APaceMarkStandsClearOfTheWidestValueItsRunShows) {
    host::Host h(menus::game(), {folder.string(), 7, nullptr, nullptr, 540, 1200});
    ASSERT_TRUE(h.start({.launch = {.calls = engine::Launch::Calls::off}}));
    std::set<std::string> raced;
    for (const menus::ModeRow& mode : menus::mode_table())
        for (std::string_view run : mode.runs) {
            if (run.empty()) continue;
            play(h, mode, run, 40, false);  // a best run to race (Zen's needs its bar filled)
            if (!menus::has_best_run(h.world(), mode.name)) continue;
            ASSERT_TRUE(h.world().enter_room_now(run));
            for (int frame = 1; frame <= 60; ++frame) {
                if (frame % 15 == 0) tap_right_button_of(h, mode);
                h.advance(1.0 / h.world().room_speed());
            }
            game::globals(h.world()).score = mode.unit == menus::Unit::seconds ? 99990 : 999;
            h.advance(1.0 / h.world().room_speed());
            if (h.world().room().name != run || !menus::pace_mark_now(h.world())) continue;
            raced.insert(std::string(run));
            check(h, std::string(run) + " at its widest value");
        }
    EXPECT_GE(raced.size(), 6u);
    EXPECT_TRUE(raced.count("Zen") && raced.count("Relay")) << "the modes whose values grow widest";
}

}  // namespace
