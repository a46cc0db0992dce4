// The headless runner's command language, one command a line, over a real world of the
// game. Other programs drive it (tests, replays, screenshots, the browser build's
// automation hook), so its commands and answers are a stable interface; docs/runner.md
// documents them. It drives the world through a Driver, so input it queues and input a
// platform queues reach the same next frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/driver.h"
#include "engine/world.h"

namespace sim {

class Runner {
  public:
    // A world of its own, started at once; it keeps every service call until printed.
    Runner(const engine::Game& game, std::filesystem::path save_folder, std::uint64_t seed,
           engine::Services services = {});
    // The world someone else drives (a platform's host); started if it was not.
    explicit Runner(engine::Driver& driver);

    // Runs one command. Returns its answer (one line of JSON) for print commands and
    // errors; nothing for the others. Blank lines and lines starting with # are ignored.
    // Whatever the bytes of the line, the answer is valid JSON.
    std::optional<std::string> run(std::string_view line);
    // Game end, once; further commands are ignored.
    void finish();
    bool finished() const { return finished_; }

    engine::World& world() { return driver_->world(); }
    engine::Driver& driver() { return *driver_; }
    // Room coordinates of the centre of the first instance of a type in the room.
    std::optional<std::pair<double, double>> centre_of(std::string_view type) const;

    struct Context;  // what a command's step has at hand

  private:
    struct Words;
    std::optional<std::string> dispatch(Words& words);

    std::unique_ptr<engine::World> own_world_;
    std::unique_ptr<engine::Driver> own_driver_;
    engine::Driver* driver_;
    bool finished_ = false;
};

std::string error_json(std::string_view message);

// The runner's commands, one row each: its name, its arguments as the usage says them, what
// it does, and its step. The usage of the language is printed from this table.
struct Command {
    std::string_view name;
    std::string_view arguments;
    std::string_view does;
    std::optional<std::string> (*step)(Runner::Context& context);
};
std::span<const Command> commands();
// "frames [N]: run N frames ..."
std::string command_usage(const Command& command);

}  // namespace sim
