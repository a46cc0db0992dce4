// A recording played again runs the same frames: for a run of every mode, a world restored to
// the recording's start and handed its input draws the same list in every frame and ends in
// the same frame with the same score. The recording goes through its text, as a saved one does.
#include "art/colours.h"
#include "colour/types.h"
#include "engine/recording.h"
#include "tests/scenario.h"

namespace {

using engine::Instance;

// Taps that play a run for a while: the colour the target asks for where there is one, else
// a place of the grid; a pointer that wanders between them.
void play_some(Scenario& s, int frame) {
    const art::ColourRow* asked = art::row_of_target(s.world().face_of(colour::object4));
    double x = frame % 2 ? 150 : 390, y = frame % 3 ? 720 : 960;
    for (const auto& it : s.world().instances())
        if (asked && !it->removed && it->face == asked->button) it->centre(x, y);
    s.move(x + 7, y - 5);
    s.press_at(x, y);
    s.frames();
    s.release_at(x, y);
}

TEST(Replay, ARunOfEveryModePlaysAgainFrameForFrame) {
    for (const char* room :
         {"Play", "Medium", "Extreme", "x39", "x2room", "Zen", "WordRoom", "Relay"}) {
        SCOPED_TRACE(room);
        Scenario s({.seed = 7});
        s.launch();
        s.enter(room);
        s.frames(3);
        s.world().start_recording();
        std::vector<engine::DrawList> drawn;
        for (int frame = 0; frame < 900 && s.room() == room; ++frame) {
            if (frame % 23 == 11) {
                play_some(s, frame);
                drawn.push_back(s.world().draw_list());
            }
            s.frames();
            drawn.push_back(s.world().draw_list());
        }
        const std::int64_t ended = s.world().frame_count();
        const double score = s.g().score;
        const std::string next_room = s.room();
        std::optional<engine::Recording> made = s.world().stop_recording();
        ASSERT_TRUE(made);
        EXPECT_EQ(made->last_frame, ended);
        const std::optional<engine::Recording> recording = engine::Recording::parse(made->text());
        ASSERT_TRUE(recording);
        EXPECT_EQ(recording->text(), made->text());

        engine::World again(s.world().game(),
                            {.save_folder = s.folder(), .seed = 99, .replay = true});
        ASSERT_TRUE(again.restore(recording->start));
        ASSERT_EQ(again.room().name, room);
        // Every frame of the run's room; those that end in the room that follows draw what
        // is no longer the run's (the history there tells the run's own figures).
        std::size_t i = 0;
        for (std::int64_t f = recording->start.frame + 1; f <= recording->last_frame; ++f, ++i) {
            again.frame(recording->input_of(f));
            ASSERT_LT(i, drawn.size());
            if (again.room().name == room) ASSERT_EQ(again.draw_list(), drawn[i]) << "frame " << f;
        }
        EXPECT_EQ(i, drawn.size());
        EXPECT_EQ(again.frame_count(), ended);
        EXPECT_EQ(game::globals(again).score, score);
        EXPECT_EQ(again.room().name, next_room);
    }
}

TEST(Replay, TextThatIsNoWholeRecordingIsRefused) {
    Scenario s;
    s.launch();
    s.enter("Play");
    s.world().start_recording();
    s.frames(2);
    s.tap(colour::object1);
    const std::string text = s.world().stop_recording()->text();
    ASSERT_TRUE(engine::Recording::parse(text));
    for (std::size_t cut : {std::size_t{0}, text.size() / 3, text.find("[globals]"),
                            text.size() - 7, text.size() - 2})
        EXPECT_FALSE(engine::Recording::parse(text.substr(0, cut))) << cut;
    for (const auto& [from, to] : {std::pair{"room = Play", "room = "},
                                   {"seed = ", "seed = -"},
                                   {"[globals]", "[glob]"},
                                   {"press primary", "press thumb"},
                                   {"type = object4", "type = "}}) {
        std::string broken = text;
        broken.replace(broken.find(from), std::string_view(from).size(), to);
        EXPECT_FALSE(engine::Recording::parse(broken)) << from;
    }
    // A state that names what the game does not have is not restored.
    std::string unknown = text;
    unknown.replace(unknown.find("type = object4"), 14, "type = object9999");
    const auto parsed = engine::Recording::parse(unknown);
    ASSERT_TRUE(parsed);
    engine::World again(s.world().game(), {.save_folder = s.folder(), .replay = true});
    EXPECT_FALSE(again.restore(parsed->start));
}

}  // namespace
