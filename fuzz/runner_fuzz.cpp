// Any bytes as runner commands, one a line, over a real world of the game: every answer is
// valid JSON, nothing crashes. Frame counts above 100 are skipped so that an input cannot
// make a run that takes minutes; a quit starts a fresh runner.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "menus/game.h"
#include "tools/sim/runner.h"

namespace {

std::unique_ptr<sim::Runner> runner;

sim::Runner& the_runner() {
    if (!runner || runner->finished()) {
        // Records on a memory file system where there is one: the fuzzing is of the game.
        static const auto base = std::filesystem::exists("/dev/shm")
                                     ? std::filesystem::path("/dev/shm")
                                     : std::filesystem::temp_directory_path();
        static const auto folder = base / ("colour-reflex-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        runner = std::make_unique<sim::Runner>(menus::game(), folder, 1);
    }
    return *runner;
}

bool too_long(std::string_view line) {
    const auto at = line.find("frames");
    if (at == std::string_view::npos) return false;
    std::size_t digits = 0;
    for (char c : line.substr(at)) digits += c >= '0' && c <= '9';
    return digits > 2;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        if (too_long(line)) continue;
        if (const auto answer = the_runner().run(line))
            if (!nlohmann::json::accept(*answer)) std::abort();
    }
    return 0;
}
