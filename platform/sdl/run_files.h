// A run as a file on the desktop: Share in a result room saves the run's link beside the card
// of bests, and `colour-reflex --watch FILE` plays the run a file holds (a saved run, a link
// copied from a phone, or the link's fragment alone) in the window.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/world.h"

namespace platform {

inline constexpr std::string_view run_file_name = "colour-reflex-run.txt";

// Saves the text of a share that carries a run's link (the run's line, then the link) as
// run_file_name in the folder; its path, or none where it cannot be written.
std::optional<std::filesystem::path> save_run(const std::filesystem::path& folder,
                                              std::string_view share_text);
// Plays the run a file holds in Watch. Empty when it plays; else the words that say why not
// (no such file, or no run of this game), and nothing changes. A file larger than any link
// is refused unread.
std::string watch_file(engine::World& world, const std::filesystem::path& file);

}  // namespace platform
