// Drives a world frame by frame from outside any handler: input waits in a queue until the
// next frame runs, and presses can be aimed at the instances of a type. The frame host of
// the platforms, the headless runner and the scenario tests all drive the world through it,
// so there is one loop of frames and one queue of input, whoever feeds it.
#pragma once

#include <cstddef>
#include <optional>
#include <utility>

#include "engine/world.h"

namespace engine {

class Driver {
  public:
    explicit Driver(World& world) : world_(&world) {}

    World& world() const { return *world_; }
    // The input the next frame will receive.
    const Input& pending() const { return pending_; }

    // Runs n frames; the queued input reaches the first of them.
    void frames(long n = 1) {
        for (long i = 0; i < n; ++i) {
            world_->frame(pending_);
            pending_ = {};
        }
    }

    void move(double x, double y) { pending_.move(x, y); }
    void press(Button b, double x, double y) { pending_.press(b, x, y); }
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
