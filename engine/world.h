// The world runs a game: the current room and its instances, the globals, the seeded
// randomness, the drawing state, the record files and the services. A platform calls
// start() once, frame(input) once per 60 Hz tick, and quit() when the game closes.
// Handlers receive the world and act through it; the ordering rules are in world.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/draw.h"
#include "engine/global_fields.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/recording.h"
#include "engine/record_files.h"
#include "engine/room.h"
#include "engine/service_interfaces.h"

namespace engine {

struct WorldConfig {
    std::string save_folder;
    std::uint64_t seed = 1;
    Services services{};  // any service left null does nothing
    // A world that plays a recording again: it reads the save folder and writes nothing.
    bool replay = false;
    FileCalls* file_calls = nullptr;  // the platform's (platform_file_calls) when not given
};

class World {
  public:
    World(const Game& game, WorldConfig config);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- recordings (engine/recording.h) ---
    // From the next frame's start: the world's state is taken (its generators as their seed
    // and the count of numbers drawn), and every input the world is handed is kept with its
    // frame.
    void start_recording();
    // What was recorded, up to the last frame run; nothing when no recording runs.
    std::optional<Recording> stop_recording();
    bool recording() const { return recording_.has_value() || recording_asked_; }
    // The world as the state says (room, instances, globals, generator, pointer), with no
    // handler run; false, and the world as it was, when the state names a room, type or
    // face the game does not have.
    bool restore(const WorldState& state);
    bool replaying() const { return replay_; }
    // Restores the recording's start and from then on hands each frame the input recorded
    // for it (besides any it is handed), whoever runs the frames: the runner, a platform.
    // From then on the world is a replay's (replaying()): its record files are read and never
    // written, and it records nothing. False, and nothing changed, for a recording made under
    // other rules than the game's (Game::rules) or whose start cannot be restored.
    bool play(Recording recording);
    bool playing() const { return playing_.has_value(); }

    // --- driving the world (platforms, the runner, tests) ---
    void start();  // enter the first room; game start reaches only it
    void frame(const Input& input);
    void quit();  // game end for the instances of the current room
    // Enter a room at once, from outside any handler (the runner's "room" command).
    bool enter_room_now(std::string_view name);

    const Game& game() const { return game_; }
    std::int64_t frame_count() const { return frame_count_; }
    // The frame count when the room was entered (or restored).
    std::int64_t room_entered_at() const { return room_entered_at_; }
    // This frame's time and its last press's, as the platform gave them (no_time where it
    // gave none): a reaction time to the millisecond where they are known.
    double frame_time_ms() const { return frame_time_ms_; }
    double last_press_time_ms() const { return last_press_time_ms_; }
    const DrawList& draw_list() const { return canvas_.list(); }
    CallLog& calls() { return calls_; }
    double pointer_x() const { return pointer_x_; }
    double pointer_y() const { return pointer_y_; }
    bool button_down(Button b) const { return down_[static_cast<int>(b)]; }

    // --- what handlers use ---
    GlobalStore& globals() { return *globals_; }
    template <class G>
    G& globals_as() {
        return static_cast<G&>(*globals_);
    }

    const Room& room() const { return *room_; }
    double room_speed() const { return room_speed_; }
    void set_room_speed(double fps) { room_speed_ = fps; }
    // The colour the room's picture stands on: its background, unless a handler of the room
    // gave it another (a room that shows another room's picture, as Watch does); until the
    // room ends.
    Colour ground() const { return ground_.value_or(room_->background); }
    void set_ground(Colour colour) { ground_ = colour; }
    // A room change is recorded and takes effect once the running event is over.
    void go_to_room(std::string_view name);
    void go_to_previous_room();  // nothing happens in the first room of the order
    bool room_change_pending() const { return pending_room_ != nullptr; }

    Instance& create(const ObjectType& type, double x, double y);
    void remove(Instance& instance) { instance.removed = true; }
    // Type change in place: no creation or destruction handler runs. The instance keeps its
    // position, scale, opacity, frame position and variables; it shows the new type's face
    // when that type has one (so a button that turns into another colour's button shows
    // that colour), and keeps its own face otherwise.
    void change_type(Instance& instance, const ObjectType& type);
    // Turns every instance into the type its type maps to, all at once: each instance is
    // mapped by the type it had before, so a table such as yellow->red, red->blue never
    // chains. Types the table does not name stay as they are.
    using TypeMap = std::vector<std::pair<const ObjectType*, const ObjectType*>>;
    void remap_types(const TypeMap& table);
    // Runs the parent type's handler for the event on this instance (nothing without one).
    void call_parent(const ObjectType& child, Event event, Instance& instance);

    // Every live instance of a type in creation order, then nothing more; instances created
    // meanwhile are not visited. Nothing happens when there is none.
    template <class F>
    void for_each(const ObjectType& type, F&& action) {
        const std::size_t n = instances_.size();
        for (std::size_t i = 0; i < n; ++i) {
            Instance& it = *instances_[i];
            if (!it.removed && it.type == &type) action(it);
        }
    }
    Instance* first(const ObjectType& type);
    std::size_t count(const ObjectType& type);
    const std::vector<std::unique_ptr<Instance>>& instances() const { return instances_; }

    // Reading a type's face reads its first instance; setting it sets every instance.
    const Face* face_of(const ObjectType& type);
    void set_face(const ObjectType& type, const Face& face);
    void set_image_speed(const ObjectType& type, double speed);

    // The world's one source of randomness; in a room whose creation code gave it a
    // generator of its own (seed_room_random), that one, until the room ends, so that the
    // room's sequence depends on its seed alone.
    Random& random() { return room_random_ ? *room_random_ : random_; }
    void seed_room_random(std::uint64_t seed) { room_random_.emplace(seed); }
    Canvas& canvas() { return canvas_; }
    RecordFiles& records() { return records_; }
    const RecordFiles& records() const { return records_; }
    // Record writes wait for flush_records() (after the frame's picture is shown) instead of
    // being made as the handlers ask; reads see them at once. Quitting flushes them.
    void defer_record_writes(bool on) { records_.set_deferred(on); }
    void flush_records() { records_.flush(); }
    void set_records_kept(bool kept) { records_.set_kept(kept); }

    // Service calls, recorded in calls() with the frame they are made in.
    // A haptic effect is recorded whenever the game asks for one; the device plays it only
    // while haptics are on (the player can turn vibration off).
    void haptic(int effect);
    void set_haptics_on(bool on) { haptics_on_ = on; }
    bool haptics_on() const { return haptics_on_; }
    // Each haptic effect is also a sound of the same number (recorded as a "sound" call),
    // played while sound is on.
    void set_sound_on(bool on) { sound_on_ = on; }
    bool sound_on() const { return sound_on_; }
    void ads_initialise(std::string_view id);
    void ads_add_banner(std::string_view unit, int size_kind, double x, double y);
    void ads_show_slot(int slot, double x, double y);
    void ads_hide_slot(int slot);
    void ads_show_interstitial();
    Size display_interface_size();
    // The player's date and time (Clock); a time set here stands instead of the clock's, for
    // tests and the runner. Nothing a player saves sets it.
    std::int64_t local_seconds();
    void set_local_seconds(std::int64_t seconds) { fixed_time_ = seconds; }
    void display_resize_surface(int width, int height);
    // The leaderboard (Leaderboard): a request and its answer, each recorded ("leaderboard",
    // "submit" with the address and body; "answer" with the status and body it returned).
    bool leaderboard_submit(std::string_view address, std::string_view body);
    std::optional<LeaderboardAnswer> leaderboard_poll();
    bool leaderboard_wait(double seconds) { return services_.leaderboard->wait(seconds); }
    // The platform's text field (TextEntry); the ask and what was entered are recorded.
    void text_ask(std::string_view label, std::string_view text);
    bool text_asking();
    std::optional<std::string> text_typed();
    std::optional<std::string> text_take();

    // The default drawing of an instance: its face at its position, frame, scale, opacity.
    void draw_self(const Instance& instance);

  private:
    // A list of instances for one pass, lent from a pool and given back when the pass is
    // over, so that passes ask for no memory once the pool has grown to what they need.
    class PassList {
      public:
        explicit PassList(World& world);
        ~PassList();
        PassList(const PassList&) = delete;
        PassList& operator=(const PassList&) = delete;
        std::vector<Instance*>& operator*() { return list_; }
        std::vector<Instance*>* operator->() { return &list_; }

      private:
        World& world_;
        std::vector<Instance*> list_;
    };

    void dispatch(Event event, const std::vector<Instance*>& targets);
    void dispatch_all(Event event);
    void snapshot(std::vector<Instance*>& out) const;
    void under_pointer(std::vector<Instance*>& out) const;
    void pointer_moved_to(double x, double y);
    void update_pointer_inside();
    void settle_room_changes();
    void enter_room(const Room& room, bool game_start);
    void animate();
    void draw();
    void purge_removed();
    void record(std::string_view service, std::string_view call, std::vector<CallArg> args);

    const Game& game_;
    std::unique_ptr<GlobalStore> globals_;
    Random random_;
    std::optional<Random> room_random_;
    RecordFiles records_;
    Services services_;
    std::optional<std::int64_t> fixed_time_;
    bool replay_ = false;
    bool recording_asked_ = false;
    std::optional<Recording> recording_;
    std::optional<Recording> playing_;
    Input played_;  // this frame's input while a recording plays
    WorldState state_now() const;
    NullHaptics null_haptics_;
    NullSound null_sound_;
    NullAds null_ads_;
    FixedDisplay null_display_;
    NullLeaderboard null_leaderboard_;
    NullTextEntry null_text_entry_;
    CallLog calls_;
    Canvas canvas_;

    const Room* room_ = nullptr;
    const Room* pending_room_ = nullptr;
    double room_speed_ = 60;
    std::optional<Colour> ground_;
    std::vector<std::unique_ptr<Instance>> instances_;
    std::vector<std::vector<Instance*>> pass_lists_;  // lists lent to no pass at the moment
    std::uint64_t next_id_ = 1;
    std::int64_t frame_count_ = 0;
    std::int64_t room_entered_at_ = 0;
    double frame_time_ms_ = no_time, last_press_time_ms_ = no_time;
    bool started_ = false;
    bool quit_ = false;
    bool haptics_on_ = true;
    bool sound_on_ = true;

    double pointer_x_ = -1e9, pointer_y_ = -1e9;  // nowhere until the first pointer event
    bool down_[3] = {false, false, false};
};

}  // namespace engine
