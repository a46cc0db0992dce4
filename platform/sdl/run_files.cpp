/*
 * Writes a run's text under a temporary name and renames it into place, so an earlier saved run
 * stays whole until the new one is complete; reading back takes a bounded number of bytes and
 * leaves judging them to the menus.
 */
#include "platform/sdl/run_files.h"

#include <fstream>
#include <iterator>

#include "engine/run_link.h"
#include "menus/replays.h"

namespace platform {

std::optional<std::filesystem::path> save_run(const std::filesystem::path& folder,
                                              std::string_view share_text) {
    const std::filesystem::path file = folder / run_file_name;
    const std::filesystem::path part = folder / (std::string(run_file_name) + ".part");
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << share_text << "\n";
        // A failed open also leaves the stream failed, so this one check covers opening, writing
        // and flushing.
        if (!out.flush()) return std::nullopt;
    }
    std::error_code failed;
    // The block above has closed the stream by now; some systems refuse to rename an open file.
    std::filesystem::rename(part, file, failed);
    if (failed) {
        std::filesystem::remove(part, failed);
        return std::nullopt;
    }
    return file;
}

std::string watch_file(engine::World& world, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "No run can be read from " + file.filename().string();
    // One character more than a link may hold says that the file holds more.
    std::string text(engine::run_link::longest_text + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A shorter file ends the read early and sets the fail state, yet gcount still holds what
    // arrived: 200 bytes leave 200 characters, without the padding zeros.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return menus::watch_link(world, text);
}

}  // namespace platform
