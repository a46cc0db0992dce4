// Any bytes as a recording: read as they are, and sealed with the sum of what they say (so
// that what a line says is reached, not only the sum), then, where the reader takes them,
// played through the frame host as a platform plays Watch: restored, run frame by frame and
// lowered into pictures. Nothing crashes, no number becomes an integer it cannot be, and a
// recording the reader takes reads back from its own text the same.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/recording.h"
#include "menus/game.h"
#include "platform/host/host.h"

namespace {

host::Host& the_host() {
    static std::unique_ptr<host::Host> made = [] {
        // Records on a memory file system where there is one: the fuzzing is of the game.
        const auto base = std::filesystem::exists("/dev/shm")
                              ? std::filesystem::path("/dev/shm")
                              : std::filesystem::temp_directory_path();
        const auto folder = base / ("colour-reflex-recording-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        auto h = std::make_unique<host::Host>(
            menus::game(),
            host::Host::Config{.save_folder = folder.string(), .output_width = 270,
                               .output_height = 480});
        h->start({});
        return h;
    }();
    return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const engine::Rules& rules = menus::game().rules;
    engine::Recording::read(bytes, rules);
    const std::string sealed = engine::Recording::seal(bytes.substr(0, bytes.rfind("[end")));
    engine::RecordingRead read = engine::Recording::read(sealed, rules);
    if (!read) return 0;
    const std::string text = read.recording->text();
    const engine::RecordingRead again = engine::Recording::read(text, rules);
    if (!again || again.recording->text() != text) std::abort();
    host::Host& host = the_host();
    if (!host.world().play(std::move(*read.recording))) return 0;
    // A short stretch of it: enough for its room's first handlers, its taps and pictures.
    for (int frame = 0; frame < 90 && host.world().playing(); ++frame) {
        host.advance(1.0 / 60);
        if (host.picture_changed()) host.picture();
    }
    return 0;
}
