// Engine behaviour, driven through a real World with small types of the tests' own. A
// recorder type logs every event it receives, so an expected order reads as one list.
#include "engine/world.h"

#include <limits>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/number.h"

namespace engine {
namespace {

// Each face gives its name, its number of frames, then width and height. A one-frame face reaches
// its end in every frame at a placement's default speed, which is why the watcher logs below hold
// an animation_end per frame.
const Face square{"square", 1, 10, 10, 0, 0};
const Face strip4{"strip4", 4, 10, 10, 0, 0};
const Face other{"other", 1, 10, 10, 0, 0};

struct TestGlobals final : GlobalStore {
    double score = 0, flag = 0;
    // Each name is paired with the address of the member, so a pointer obtained by name writes
    // straight into the double that the handlers read.
    std::vector<Field> fields() override { return {{"score", &score}, {"flag", &flag}}; }
};

// Shared by all handlers, because the types are constants outside the fixture. SetUp empties it,
// and tests clear it again after start() to drop the launch events. A second World in the same
// test logs into the same list.
std::vector<std::string> journal;

// The type's name is read at the moment of the call, so one instance can log under two names:
// morpher#1 before a change of type, morphed#1 after it.
void log_event(Instance& it, const char* what) {
    journal.push_back(std::string(it.type->name) + "#" + std::to_string(it.id) + ":" + what);
}

ObjectType recorder(std::string_view name) {
    ObjectType t(name);
    t.face = &square;
    const std::pair<Event, const char*> named[] = {
        {Event::create, "create"},
        {Event::step, "step"},
        {Event::draw, "draw"},
        {Event::room_start, "room_start"},
        {Event::game_start, "game_start"},
        {Event::game_end, "game_end"},
        {Event::animation_end, "animation_end"},
        {Event::primary_press, "press"},
        {Event::secondary_press, "secondary_press"},
        {Event::primary_release, "release"},
        {Event::primary_held, "held"},
        {Event::secondary_held, "secondary_held"},
        {Event::pointer_enter, "enter"},
        {Event::pointer_leave, "leave"},
        {Event::back_key, "back"},
    };
    // The lambda copies label, a pointer to a string literal that lasts as long as the program. It
    // must not refer to the table, which is gone once recorder returns. The event's number is its
    // index in handlers.
    for (auto [event, label] : named)
        t.handlers[static_cast<std::size_t>(event)] = [label](World&, Instance& it) {
            log_event(it, label);
        };
    return t;
}

TestGlobals& globals(World& w) {
    return w.globals_as<TestGlobals>();
}

// --- the types and rooms of these tests ---
const ObjectType watcher = recorder("watcher");
const ObjectType plain = ObjectType("plain").with_face(square);
// Its creation handler logs so that a change of type that wrongly ran creation would show up in
// the journal.
const ObjectType morphed =
    ObjectType("morphed")
        .with_face(other)
        .on(Event::create, [](World&, Instance& it) { log_event(it, "create"); })
        .on(Event::primary_press, [](World&, Instance& it) { log_event(it, "morphed_press"); });
// The same reference is used before and after the change: the instance stays where it is and keeps
// its id, and only its type differs.
const ObjectType morpher =
    ObjectType("morpher").with_face(square).on(Event::primary_press, [](World& w, Instance& it) {
        log_event(it, "press_before_change");
        w.change_type(it, morphed);
        log_event(it, "press_after_change");
    });
const ObjectType leaver =
    ObjectType("leaver").with_face(square).on(Event::primary_press, [](World& w, Instance& it) {
        w.go_to_room("second");
        globals(w).flag = 1;  // after the request, still runs
        log_event(it, "press");
    });
const ObjectType stepper_leaver =
    ObjectType("stepper_leaver").on(Event::step, [](World& w, Instance& it) {
        log_event(it, "step");
        if (w.room().name == "first") w.go_to_room("second");
    });
const ObjectType asks_first = ObjectType("asks_first").on(Event::step, [](World& w, Instance&) {
    if (globals(w).flag == 0) w.go_to_room("first");
});
const ObjectType asks_second = ObjectType("asks_second").on(Event::step, [](World& w, Instance&) {
    if (globals(w).flag == 0) w.go_to_room("second");
});
// The count keeps it to one watcher however many frames run. The new instance is made in the
// middle of the step pass, which is the case its test is about.
const ObjectType spawner = ObjectType("spawner").on(Event::step, [](World& w, Instance& it) {
    log_event(it, "step");
    if (w.count(watcher) == 0) w.create(watcher, 50, 50);
});
// Instances are removed while for_each is still walking over them, so the walk has to stand up to
// removals from inside its callback.
const ObjectType remover = ObjectType("remover").on(Event::step, [](World& w, Instance& it) {
    log_event(it, "step");
    w.for_each(watcher, [&](Instance& victim) { w.remove(victim); });
});
// Logs nothing but animation ends, so the journal's size is the number of ends.
const ObjectType strip = ObjectType("strip").with_face(strip4).on(
    Event::animation_end, [](World&, Instance& it) { log_event(it, "animation_end"); });
// Greater depths are drawn earlier and so lie beneath: back_row comes first and front_row last,
// with types that set no depth in between.
const ObjectType back_row = ObjectType("back_row").with_face(square).with_depth(10);
const ObjectType front_row = ObjectType("front_row").with_face(square).with_depth(-10);
// The text goes out before the colour is set, so in the first frame it is still black and only
// what is drawn after it is red.
const ObjectType painter = ObjectType("painter").on(Event::draw, [](World& w, Instance&) {
    w.canvas().text(1, 2, "first");
    w.canvas().set_colour({255, 0, 0});
});
// Depth -1 places it after painter, so its number shows whether a colour set by one instance
// carries over to the next.
const ObjectType late_painter =
    ObjectType("late_painter").with_depth(-1).on(Event::draw, [](World& w, Instance&) {
        w.canvas().number(3, 4, 3.4);
    });
const ObjectType parent_type =
    ObjectType("parent_type").on(Event::primary_release, [](World&, Instance& it) {
        log_event(it, "parent_release");
    });
// The handler names child_type inside child_type's own initialiser. That works because the lambda
// runs only when an event arrives, long after the constant is complete.
const ObjectType child_type = ObjectType("child_type")
                                  .with_face(square)
                                  .with_parent(parent_type)
                                  .on(Event::primary_release, [](World& w, Instance& it) {
                                      log_event(it, "child_release");
                                      w.call_parent(child_type, Event::primary_release, it);
                                  });
const ObjectType chooser = ObjectType("chooser").on(Event::step, [](World& w, Instance& it) {
    it.set_var("pick", double(w.random().below(1000)));
    journal.push_back(std::to_string(static_cast<int>(it.var("pick"))));
});
const ObjectType back_to_start =
    ObjectType("back_to_start").on(Event::back_key, [](World& w, Instance&) {
        w.go_to_previous_room();
    });
const ObjectType buzzer =
    ObjectType("buzzer").with_face(square).on(Event::primary_press, [](World& w, Instance&) {
        w.haptic(2);
        w.ads_show_slot(1, 0, 1175);
    });

class WorldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        journal.clear();
        folder = std::filesystem::temp_directory_path() /
                 ("world-test-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // A world over rooms "first" and "second"; first holds `a`, second holds `b`.
    World& make(std::vector<Placement> a, std::vector<Placement> b = {}, std::uint64_t seed = 1) {
        first = Room{"first", 100, 100, 60, std::move(a)};
        second = Room{"second", 100, 100, 30, std::move(b)};
        // The game holds the addresses of the fixture's rooms, so refilling first and second
        // changes what it points to without moving them.
        game.rooms = {&first, &second};
        game.make_globals = [] { return std::make_unique<TestGlobals>(); };
        world = std::make_unique<World>(game, WorldConfig{folder, seed, {}});
        return *world;
    }
    void frame(const Input& input = {}) { world->frame(input); }

    std::filesystem::path folder;
    Room first, second;
    Game game;
    // Keep this last: members are destroyed in reverse order, so the world goes while the game and
    // rooms it was built from still exist.
    std::unique_ptr<World> world;
};

using Log = std::vector<std::string>;

TEST_F(WorldTest, LaunchRunsCreationThenGameStartThenRoomStartInTheFirstRoomOnly) {
    World& w = make({{&watcher, 0, 0}, {&watcher, 20, 0}}, {{&watcher, 0, 0}});
    w.start();
    // Each event goes to all instances before the next event begins; it is not a matter of
    // finishing one instance and then the other.
    EXPECT_EQ(journal,
              (Log{"watcher#1:create", "watcher#2:create", "watcher#1:game_start",
                   "watcher#2:game_start", "watcher#1:room_start", "watcher#2:room_start"}));
    journal.clear();
    // The change happens inside the call, with no frame needed. Ids run on across rooms, so the
    // new watcher is number 3, and it gets no game_start because the game is already running.
    ASSERT_TRUE(w.enter_room_now("second"));
    EXPECT_EQ(journal, (Log{"watcher#3:create", "watcher#3:room_start"}));
    EXPECT_EQ(w.room_speed(), 30);
    journal.clear();
    w.quit();
    // Only the instance in the current room hears of the end. Watchers 1 and 2 went with their
    // room and log nothing.
    EXPECT_EQ(journal, (Log{"watcher#3:game_end"}));
}

TEST_F(WorldTest, FrameRunsPointerKeyStepAnimationAndDrawInThatOrder) {
    World& w = make({{&watcher, 0, 0}});
    w.start();
    // The watcher covers 0 to 10 both ways. Starting from outside makes the press at 5, 5 bring an
    // enter as well, since a press carries its own position.
    frame(Input().move(50, 50));  // away from the watcher
    journal.clear();

    Input input;
    input.press(Button::primary, 5, 5);
    input.back_presses = 1;
    frame(input);
    EXPECT_EQ(journal,
              (Log{"watcher#1:enter", "watcher#1:press", "watcher#1:held", "watcher#1:back",
                   "watcher#1:step", "watcher#1:animation_end", "watcher#1:draw"}));

    journal.clear();
    // The pointer moves to 50, 50 before the button goes up, so the watcher gets a leave but no
    // release. With the button up there is no held either.
    frame(Input().release(Button::primary, 50, 50));
    EXPECT_EQ(journal, (Log{"watcher#1:leave", "watcher#1:step", "watcher#1:animation_end",
                            "watcher#1:draw"}));
}

TEST_F(WorldTest, PressAndReleaseGoToWhatLiesUnderThePointerThen) {
    World& w = make({{&watcher, 0, 0}, {&watcher, 40, 0}, {&plain, 80, 0}});
    w.start();
    journal.clear();
    Input input;
    // All three happen within one frame and are handled in the order given. x = 5 is inside the
    // first watcher and x = 45 inside the second, which spans 40 to 50; the release goes to the
    // second although the press began on the first.
    input.press(Button::primary, 5, 5).move(45, 5).release(Button::primary, 45, 5);
    frame(input);
    Log pointer_events;
    // Drops the per-frame events, which also come from both watchers and would bury the order
    // under test.
    for (const auto& line : journal)
        if (line.find("step") == std::string::npos && line.find("draw") == std::string::npos &&
            line.find("animation") == std::string::npos && line.find("held") == std::string::npos)
            pointer_events.push_back(line);
    EXPECT_EQ(pointer_events, (Log{"watcher#1:enter", "watcher#1:press", "watcher#1:leave",
                                   "watcher#2:enter", "watcher#2:release"}));
    EXPECT_FALSE(w.button_down(Button::primary));
}

TEST_F(WorldTest, HeldRunsEveryFrameTheButtonIsDownForEveryInstanceWithTheHandler) {
    // The second watcher lies outside the 100 by 100 room and still counts. Two instances give 2
    // after the press frame and 6 after two more frames; the release frame adds none, as the
    // button is up by the time held is due.
    World& w = make({{&watcher, 0, 0}, {&watcher, 500, 500}});
    w.start();
    auto held_count = [] {
        return std::count_if(journal.begin(), journal.end(),
                             [](const std::string& s) { return s.ends_with(":held"); });
    };
    journal.clear();
    frame(Input().press(Button::primary, 60, 60));  // over nothing: held is "anywhere"
    EXPECT_EQ(held_count(), 2);
    frame();
    frame();
    EXPECT_EQ(held_count(), 6);
    frame(Input().release(Button::primary, 60, 60));
    frame();
    EXPECT_EQ(held_count(), 6);

    journal.clear();  // a press and its release within one frame still count once
    // The button is already up when the input has been handled, so its state alone would miss this
    // tap. One held event must still come of it.
    frame(Input().press(Button::secondary, 60, 60).release(Button::secondary, 60, 60));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "watcher#1:secondary_held"), 1);
}

TEST_F(WorldTest, RoomChangeTakesEffectAfterTheRunningEventAndTheFrameGoesOnThere) {
    World& w = make({{&leaver, 0, 0}, {&watcher, 0, 0}}, {{&watcher, 0, 0}});
    w.start();
    journal.clear();
    frame(Input().press(Button::primary, 5, 5));
    EXPECT_EQ(globals(w).flag, 1);
    EXPECT_EQ(w.room().name, "second");
    // The old watcher still took its press; the new room then ran the rest of the frame.
    EXPECT_EQ(journal, (Log{"watcher#2:enter", "leaver#1:press", "watcher#2:press",
                            "watcher#3:create", "watcher#3:room_start", "watcher#3:held",
                            "watcher#3:step", "watcher#3:animation_end", "watcher#3:draw"}));
}

// Two instances ask for different rooms in one pass: the later request wins, whichever
// room it names (the room the world is in, entered anew, or another).
TEST_F(WorldTest, TheLaterOfTwoRoomRequestsInOnePassWins) {
    struct Case {
        const ObjectType* earlier;
        const ObjectType* later;
        const char* room;
    };
    // In the first row the later request names the room the world is already in. If it were
    // ignored as no change, the earlier request would stand and the world would end in "second".
    for (const Case& c : {Case{&asks_second, &asks_first, "first"},
                          Case{&asks_first, &asks_second, "second"}}) {
        World& w = make({{c.earlier, 0, 0}, {c.later, 0, 0}});
        w.start();
        frame();
        globals(w).flag = 1;  // no more requests
        EXPECT_EQ(w.room().name, c.room) << c.later->name << " asked last";
    }
}

TEST_F(WorldTest, StepPassFinishesInTheOldRoomBeforeTheChange) {
    World& w = make({{&stepper_leaver, 0, 0}, {&watcher, 0, 0}}, {{&watcher, 0, 0}});
    w.start();
    journal.clear();
    frame();
    EXPECT_EQ(w.room().name, "second");
    // Watcher 3 has no step in this frame, because the step pass was over before its room was
    // entered. It does take part in the animation and draw passes that follow.
    EXPECT_EQ(journal, (Log{"stepper_leaver#1:step", "watcher#2:step", "watcher#3:create",
                            "watcher#3:room_start", "watcher#3:animation_end", "watcher#3:draw"}));
}

TEST_F(WorldTest, PreviousRoomFollowsTheOrderAndDoesNothingFromTheFirst) {
    World& w = make({{&back_to_start, 0, 0}}, {{&back_to_start, 0, 0}});
    w.start();
    Input back;
    back.back_presses = 1;
    // "first" has no room before it, so the request leaves the world where it is.
    frame(back);
    EXPECT_EQ(w.room().name, "first");
    w.enter_room_now("second");
    frame(back);
    EXPECT_EQ(w.room().name, "first");
}

TEST_F(WorldTest, TypeChangeRunsNoCreationAndTheNewTypeAnswersFromThenOn) {
    World& w = make({{&morpher, 0, 0}});
    w.start();
    journal.clear();
    frame(Input().press(Button::primary, 5, 5));
    // The press is not delivered a second time to the new type, or a morphed_press would follow,
    // and no create appears either.
    EXPECT_EQ(journal, (Log{"morpher#1:press_before_change", "morphed#1:press_after_change"}));
    Instance& it = *w.first(morphed);
    EXPECT_EQ(it.face, &other);  // shows the new type's face; keeps everything else
    EXPECT_EQ(w.count(morpher), 0u);
    // A type without a face of its own leaves the face as it was, and the frame position.
    it.image_index = 0.5;
    it.xscale = 2;
    // spawner has no face, which makes it the case where the old one has to stay.
    w.change_type(it, spawner);
    EXPECT_EQ(it.face, &other);
    EXPECT_EQ(it.image_index, 0.5);
    EXPECT_EQ(it.xscale, 2);
    // Changed back before the next frame, or spawner's step would run there, log a line and create
    // a watcher.
    w.change_type(it, morphed);

    journal.clear();
    // The button is still down from the first press, so it is let go before it is pressed again.
    // morphed logs no release, which leaves one line.
    frame(Input().release(Button::primary, 5, 5).press(Button::primary, 5, 5));
    EXPECT_EQ(journal, (Log{"morphed#1:morphed_press"}));
}

TEST_F(WorldTest, RemappingTypesMapsEveryInstanceByItsTypeBeforeTheChange) {
    // A rotation among three types; applied row by row it would chain.
    World& w = make(
        {{&plain, 0, 0}, {&morpher, 20, 0}, {&watcher, 40, 0}, {&plain, 60, 0}, {&strip, 80, 0}});
    w.start();
    // Applied one row after another, plain would become morpher, then watcher, then plain again,
    // and the first four would all end as plain. Looking up each instance's old type once gives
    // the rotation. strip is not named and keeps its type.
    w.remap_types({{&plain, &morpher}, {&morpher, &watcher}, {&watcher, &plain}});
    std::vector<std::string> types;
    for (const auto& it : w.instances()) types.emplace_back(it->type->name);
    EXPECT_EQ(types, (Log{"morpher", "watcher", "plain", "morpher", "strip"}));
    journal.clear();
    w.remap_types({});  // nothing named: nothing changes, and no handler runs
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(w.count(morpher), 2u);
}

TEST_F(WorldTest, InstancesCreatedOrRemovedInAPassAreSeenFromTheNextPass) {
    World& w = make({{&spawner, 0, 0}});
    w.start();
    journal.clear();
    frame();
    // Created during the step pass: its creation handler runs at once, its first step waits.
    EXPECT_EQ(journal, (Log{"spawner#1:step", "watcher#2:create", "watcher#2:animation_end",
                            "watcher#2:draw"}));

    // This call destroys the first world, so w must not be used from here on; frame() now drives
    // w2.
    World& w2 = make({{&remover, 0, 0}, {&watcher, 0, 0}});
    w2.start();
    journal.clear();
    frame();
    EXPECT_EQ(journal, (Log{"remover#1:step"}));  // the removed watcher gets nothing more
    // By the end of the frame the removed watcher is gone from the list itself, not merely marked.
    EXPECT_EQ(w2.instances().size(), 1u);
}

TEST_F(WorldTest, ActingOnATypeReadsTheFirstAndSetsAll) {
    World& w = make({{&plain, 0, 0}, {&plain, 20, 0}, {&watcher, 40, 0}});
    w.start();
    // Only the first of the two plain instances is changed, which tells reading the first apart
    // from the setters below that reach both.
    w.first(plain)->face = &other;
    EXPECT_EQ(w.face_of(plain), &other);
    w.set_face(plain, strip4);
    w.set_image_speed(plain, 0.5);
    int seen = 0;
    w.for_each(plain, [&](Instance& it) {
        EXPECT_EQ(it.face, &strip4);
        EXPECT_EQ(it.image_speed, 0.5);
        ++seen;
    });
    EXPECT_EQ(seen, 2);
    // With no instance of the type there is no face to report, so the answer is null and callers
    // have to allow for it.
    EXPECT_EQ(w.face_of(morphed), nullptr);
    w.set_face(morphed, other);  // nothing to act on: nothing happens
    w.for_each(morphed, [&](Instance&) { ++seen; });
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(w.first(watcher)->face, &square);
}

TEST_F(WorldTest, AnimationEndFiresOnceWhenTheLastFramePassesWithFractionalSpeeds) {
    struct Case {
        double speed;
        int frames_to_end;
    };
    // A four-frame face: an end is due once the index reaches 4.
    const Case cases[] = {{1, 4}, {0.25, 16}, {0.1, 40}, {1.5, 3}, {0.2, 20}, {4, 1}, {3, 2}};
    for (const Case& c : cases) {
        World& w = make({{&strip, 0, 0, 1, 1, nullptr, c.speed}});
        w.start();
        journal.clear();
        int ended_at = 0;
        // Stops at the first end. If none comes within 100 frames, ended_at stays 0 and the
        // comparison fails instead of the loop running on.
        for (int f = 1; f <= 100 && ended_at == 0; ++f) {
            frame();
            if (!journal.empty()) ended_at = f;
        }
        EXPECT_EQ(ended_at, c.frames_to_end) << "speed " << c.speed;
        EXPECT_EQ(journal.size(), 1u) << "speed " << c.speed;
        EXPECT_LT(w.first(strip)->image_index, 4);
    }
    // At speed 8 two whole turns pass in one frame, still one end per frame.
    World& w = make({{&strip, 0, 0, 1, 1, nullptr, 8.0}});
    w.start();
    journal.clear();
    frame();
    EXPECT_EQ(journal.size(), 1u);
    // 8 is exactly two turns of four frames, so nothing is left over.
    EXPECT_EQ(w.first(strip)->image_index, 0);
}

TEST_F(WorldTest, ChangeOfFaceKeepsTheFramePosition) {
    World& w = make({{&strip, 0, 0, 1, 1, nullptr, 0.5}});
    w.start();
    frame();
    frame();
    frame();
    // Three frames at 0.5 have brought the index to 1.5. The next frame makes it 2, beyond the
    // single frame of the new face, so an end fires that strip4 would not have reached yet.
    w.first(strip)->face = &other;  // one frame only: index 1.5 is past its end
    EXPECT_EQ(w.first(strip)->image_index, 1.5);
    journal.clear();
    frame();
    EXPECT_EQ(journal, (Log{"strip#1:animation_end"}));
}

TEST_F(WorldTest, DrawingFollowsDepthThenCreationAndTheStateStaysInForce) {
    // Placed out of drawing order on purpose. By depth they come out as back_row, painter, plain,
    // late_painter, front_row; painter and plain share the default depth, so the one created
    // earlier is drawn first.
    World& w = make({{&front_row, 1, 1},
                     {&painter, 0, 0},
                     {&back_row, 2, 2},
                     {&late_painter, 0, 0},
                     {&plain, 3, 3, 2, 0.5}});
    w.start();
    w.first(plain)->alpha = 1.7;
    w.first(front_row)->alpha = -0.4;
    frame();
    const DrawList& list = w.draw_list();
    ASSERT_EQ(list.size(), 5u);
    // std::get throws when the command is of another kind, so these lines check the kind of each
    // entry as well as its values.
    EXPECT_EQ(std::get<FaceDraw>(list[0]).x, 2);  // depth 10 first
    EXPECT_EQ(std::get<TextDraw>(list[1]).text, "first");
    EXPECT_EQ(std::get<TextDraw>(list[1]).colour, (Colour{0, 0, 0}));
    const FaceDraw& scaled = std::get<FaceDraw>(list[2]);
    EXPECT_EQ(scaled.xscale, 2);
    EXPECT_EQ(scaled.yscale, 0.5);
    EXPECT_EQ(scaled.alpha, 1);  // 1.7 is drawn opaque
    // The limit to 0 and 1 applies to the drawn command only. The instance keeps what was set, so
    // later arithmetic on it starts from 1.7.
    EXPECT_EQ(w.first(plain)->alpha, 1.7);
    EXPECT_EQ(std::get<TextDraw>(list[3]).text, "3.40");
    EXPECT_EQ(std::get<TextDraw>(list[3]).colour, (Colour{255, 0, 0}));  // set by painter
    EXPECT_EQ(std::get<FaceDraw>(list[4]).alpha, 0);                     // -0.4: invisible

    frame();  // the colour left by the last frame's painter is still in force
    EXPECT_EQ(std::get<TextDraw>(w.draw_list()[1]).colour, (Colour{255, 0, 0}));
}

TEST_F(WorldTest, ChildCanCallItsParentsHandler) {
    World& w = make({{&child_type, 0, 0}});
    w.start();
    journal.clear();
    frame(Input().press(Button::primary, 1, 1).release(Button::primary, 1, 1));
    // Both lines carry the child's name, because the parent's handler runs on the same instance.
    // The parent's line comes second because the child's handler logs before it calls on.
    EXPECT_EQ(journal, (Log{"child_type#1:child_release", "child_type#1:parent_release"}));
}

TEST_F(WorldTest, SameSeedAndInputReplayExactlyAndSeedsDiffer) {
    auto run = [&](std::uint64_t seed) {
        make({{&chooser, 0, 0}}, {}, seed);
        world->start();
        journal.clear();
        for (int i = 0; i < 20; ++i) frame();
        // Returns a copy, which matters because the next run clears the shared journal.
        return journal;
    };
    const Log one = run(7);
    EXPECT_EQ(run(7), one);
    EXPECT_NE(run(8), one);

    Random random(3);  // a choice among listed values is uniform
    int counts[3] = {0, 0, 0};
    for (int i = 0; i < 30000; ++i) ++counts[random.choose({0, 1, 2})];
    // 30000 draws over three values make 10000 each. The standard deviation is about 82, so 400
    // leaves nearly five of them, and the fixed seed makes the counts the same in every run.
    for (int c : counts) EXPECT_NEAR(c, 10000, 400);
}

TEST_F(WorldTest, ServiceCallsAreRecordedWithTheirFrame) {
    World& w = make({{&buzzer, 0, 0}});
    w.start();
    // An empty frame goes first so that the press falls in frame 2, which shows that the number is
    // the running frame's and not a constant.
    frame();
    frame(Input().press(Button::primary, 1, 1));
    const auto calls = w.calls().take();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0], (ServiceCall{2, "haptics", "play", {2.0}}));
    EXPECT_EQ(calls[1], (ServiceCall{2, "sound", "play", {2.0}}));  // the effect's sound
    EXPECT_EQ(calls[2], (ServiceCall{2, "ads", "show_slot", {1.0, 0.0, 1175.0}}));
    // take() hands the calls over and empties the log, so none is reported twice.
    EXPECT_TRUE(w.calls().take().empty());
}

// Every haptic effect comes with its sound, in the same order; off, neither reaches its
// device, and both are still asked for.
TEST_F(WorldTest, EachEffectIsAlsoASoundAndEitherCanBeOff) {
    // One play overrides the function of both interfaces. Two separate objects are used below, so
    // each keeps its own list.
    struct Counting final : Haptics, Sound {
        void play(int effect) override { played.push_back(effect); }
        std::vector<int> played;
    };
    Counting haptics, sound;
    Services services;
    services.haptics = static_cast<Haptics*>(&haptics);
    services.sound = static_cast<Sound*>(&sound);
    // Called only to fill in game. The World under test is the local one on the next line, since
    // make passes no services.
    make({});  // the test's game
    World w(game, {folder, 1, services});
    w.start();
    w.haptic(2);
    w.haptic(53);
    w.set_sound_on(false);
    w.haptic(2);
    w.set_haptics_on(false);
    w.set_sound_on(true);
    w.haptic(53);
    // The third effect, 2, comes with sound off and reaches haptics alone; the fourth, 53, comes
    // with haptics off and reaches sound alone. The log still holds all eight requests, as it
    // notes what was asked for and not what was played.
    EXPECT_EQ(haptics.played, (std::vector<int>{2, 53, 2}));
    EXPECT_EQ(sound.played, (std::vector<int>{2, 53, 53}));
    std::vector<std::string> asked;
    for (const auto& c : w.calls().take())
        asked.push_back(c.service + " " + std::to_string(int(std::get<double>(c.args[0]))));
    EXPECT_EQ(asked, (std::vector<std::string>{"haptics 2", "sound 2", "haptics 53", "sound 53",
                                               "haptics 2", "sound 2", "haptics 53",
                                               "sound 53"}));
}

TEST(CallLog, KeepsTheNewestCallsWhenNobodyReadsIt) {
    CallLog log;
    // Adds three times the limit plus one, so the log has to drop old calls several times over.
    // Its exact size is left open: it may hold fewer than max_kept.
    for (std::int64_t i = 0; i <= std::int64_t(CallLog::max_kept) * 3; ++i)
        log.add({i, "haptics", "play", {2.0}});
    EXPECT_LE(log.calls().size(), CallLog::max_kept);
    EXPECT_EQ(log.calls().back().frame, std::int64_t(CallLog::max_kept) * 3);
    // Frame numbers that rise by one show that calls are dropped from the old end only, without
    // gaps.
    for (std::size_t i = 1; i < log.calls().size(); ++i)
        ASSERT_EQ(log.calls()[i].frame, log.calls()[i - 1].frame + 1);  // the newest, in order
    // Switched off, the log ignores new calls but keeps those it has. -1 is a frame number that
    // the loop above cannot have produced.
    log.set_enabled(false);
    log.add({-1, "ads", "hide_slot", {0.0}});
    EXPECT_NE(log.calls().back().frame, -1);
}

TEST_F(WorldTest, GlobalsStartAtZeroAndAreFoundByName) {
    World& w = make({});
    EXPECT_EQ(globals(w).score, 0);
    // The pointer leads to the member itself, so the value written through it shows up in the
    // typed store. The world was not started, so the globals exist from construction on.
    ASSERT_NE(w.globals().find("flag"), nullptr);
    *w.globals().find("flag") = 4;
    EXPECT_EQ(globals(w).flag, 4);
    EXPECT_EQ(w.globals().find("missing"), nullptr);
}

// A text's scale belongs to its call, unlike the colour, font and opacity: the next text is
// at its font's size, and so is a number drawn next frame where a scaled text stood.
TEST(CanvasTest, ATextsScaleIsItsCallsOwnAndStaysInForceForNothingElse) {
    Canvas canvas;
    canvas.begin();
    canvas.text(0, 0, "Relay", 0.5);
    canvas.text(0, 40, "Zen");
    canvas.finish();
    ASSERT_EQ(canvas.list().size(), 2u);
    EXPECT_EQ(std::get<TextDraw>(canvas.list()[0]).scale, 0.5);
    EXPECT_EQ(std::get<TextDraw>(canvas.list()[1]).scale, 1);
    // The new pass writes over the earlier commands. The number lands in the slot where the text
    // with scale 0.5 stood, so a scale that is not set afresh would show here.
    canvas.begin();
    canvas.number(0, 0, 3);
    canvas.finish();
    ASSERT_EQ(canvas.list().size(), 1u);
    // A whole number is written without decimals, while 3.4 in the depth test becomes "3.40".
    EXPECT_EQ(std::get<TextDraw>(canvas.list()[0]).text, "3");
    EXPECT_EQ(std::get<TextDraw>(canvas.list()[0]).scale, 1);
}

// A face's frame position, however far it ran, names one of its frames: positions past any
// integer's range (a recording's "at" of 1e308), infinite or NaN ones are wrapped first.
TEST(CanvasTest, AnyFramePositionDrawsOneOfTheFacesFrames) {
    const Face four{.name = "four", .frames = 4, .width = 1, .height = 1};
    const double inf = std::numeric_limits<double>::infinity();
    // With four frames 5.5 wraps to 1.5 and shows frame 1, and -1 wraps round to 3. Doubles as
    // large as 1e308 are all multiples of 4, so they give 0. 4e9 + 2 is beyond 32 bits and must
    // still give 2. Infinity and NaN have no remainder and fall back to 0. Converting such values
    // to an integer before wrapping would be undefined behaviour.
    const struct {
        double position;
        int frame;
    } cases[] = {{0, 0},       {5.5, 1},          {-1, 3},   {1e308, 0},
                 {-1e308, 0}, {4e9 + 2, 2},      {inf, 0},  {std::nan(""), 0}};
    Canvas canvas;
    for (const auto& c : cases) {
        canvas.begin();
        canvas.face(four, c.position, 0, 0, 1, 1, 1);
        canvas.finish();
        ASSERT_EQ(canvas.list().size(), 1u);
        EXPECT_EQ(std::get<FaceDraw>(canvas.list()[0]).frame, c.frame) << c.position;
    }
}

}  // namespace
}  // namespace engine
