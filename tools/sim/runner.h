// The headless runner's command language, one command a line, over a real world of the
// game. Other programs drive it (tests, replays, the browser build's automation hook), so
// its commands and answers are a stable interface; the README documents them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/world.h"

namespace sim {

class Runner {
  public:
    Runner(const engine::Game& game, std::filesystem::path save_folder, std::uint64_t seed,
           engine::Services services = {});

    // Runs one command. Returns its answer (one line of JSON) for print commands and
    // errors; nothing for the others. Blank lines and lines starting with # are ignored.
    std::optional<std::string> run(std::string_view line);
    // Game end, once; further commands are ignored.
    void finish();
    bool finished() const { return finished_; }

    engine::World& world() { return *world_; }
    // Room coordinates of the centre of the first instance of a type in the room.
    std::optional<std::pair<double, double>> centre_of(std::string_view type) const;

  private:
    std::optional<std::string> dispatch(const std::string& command, std::istringstream& args);
    void run_frames(long n);
    std::string state_json() const;
    std::string draws_json() const;
    std::string calls_json();

    std::unique_ptr<engine::World> world_;
    engine::Input pending_;
    bool finished_ = false;
};

std::string error_json(std::string_view message);

}  // namespace sim
