// Drives a world frame by frame from outside any handler: input waits in a queue until the
// next frame runs, and presses can be aimed at the instances of a type. The frame host of
// the platforms, the headless runner and the scenario tests all drive the world through it,
// so there is one loop of frames and one queue of input, whoever feeds it.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/world.h"

namespace engine {

// How a world starts: every platform and the runner start one through Driver::launch, so
// a launch is the same sequence wherever the game runs.
struct Launch {
    // The service call log: off in a player's game (nobody reads it), the newest calls for
    // a platform's automation, every call for a script that prints them all.
    enum class Calls { off, newest, all };
    Calls calls = Calls::newest;
    // Records written after the frame's picture rather than inside the handler (see
    // World::defer_record_writes): a player's game, whose disk must not hold up a tap.
    bool defer_record_writes = false;
    // False where the platform keeps the record files for this visit only.
    bool records_kept = true;
    // A tester's room, entered straight after game start; empty for the game's own way.
    std::string_view room{};
    // One frame run at once, so the first picture shown is a frame of the game, not a blank.
    bool first_frame = true;
};

class Driver {
  public:
    explicit Driver(World& world) : world_(&world) {}

    // Game start in the first room, then the launch's room and its first frame. False when
    // the room asked for is not in the game (the world stays where game start left it).
    bool launch(const Launch& how) {
        CallLog& log = world_->calls();
        log.set_enabled(how.calls != Launch::Calls::off);
        if (how.calls == Launch::Calls::all) log.set_limit(std::numeric_limits<std::size_t>::max());
        world_->defer_record_writes(how.defer_record_writes);
        world_->set_records_kept(how.records_kept);
        world_->start();
        if (!how.room.empty() && !world_->enter_room_now(how.room)) return false;
        if (how.first_frame) frames(1);
        return true;
    }

    World& world() const { return *world_; }
    // The input the next frame will receive.
    const Input& pending() const { return pending_; }

    // Runs n frames; the queued input reaches the first of them.
    void frames(long n = 1) {
        for (long i = 0; i < n; ++i) {
            world_->frame(pending_);
            // Emptied, not replaced: the list keeps its room, so a frame with a tap or a
            // pointer move asks for no memory.
            pending_.pointer.clear();
            pending_.back_presses = 0;
            pending_.time_ms = no_time;
        }
    }

    void move(double x, double y) { pending_.move(x, y); }
    void press(Button b, double x, double y, double time_ms = no_time) {
        pending_.press(b, x, y, time_ms);
    }
    // About when the next frame's picture is shown (Input::time_ms).
    void set_frame_time(double time_ms) { pending_.time_ms = time_ms; }
    void release(Button b, double x, double y) { pending_.release(b, x, y); }
    void back() { ++pending_.back_presses; }
    // Press, one frame, release at the same point, one frame.
    void tap(Button b, double x, double y) {
        press(b, x, y);
        frames();
        release(b, x, y);
        frames();
    }

    // The nth live instance of a type in creation order (0 the first), if there is one.
    Instance* find(const ObjectType& type, std::size_t nth = 0) const {
        for (const auto& it : world_->instances()) {
            if (it->removed || it->type != &type) continue;
            if (nth-- == 0) return it.get();
        }
        return nullptr;
    }
    // The middle of that instance's box (its position without a face).
    std::optional<std::pair<double, double>> centre_of(const ObjectType& type,
                                                       std::size_t nth = 0) const {
        const Instance* it = find(type, nth);
        if (!it) return std::nullopt;
        std::pair<double, double> c;
        it->centre(c.first, c.second);
        return c;
    }

  private:
    World* world_;
    Input pending_;
};

}  // namespace engine
