// A long run of random input over every room of the game: presses, releases and moves of
// all three buttons (mostly on the instances there, so buttons act), the Back key, and
// every so often a jump to a room at random. Nothing may crash, hang or grow: the memory
// at the end is what it was after the warm-up (the service-call log, which keeps only its
// newest calls, is the only thing allowed to fill). The history of runs starts full (its
// last 1,000 runs whole, older ones folded), as a player's does after long play, so a run
// that goes in only takes an older one's place; else the soak's own runs filling it (some
// 8 MB under the sanitizers, reached after half the soak or more, depending on the rooms
// its random path meets) would read as growth. The frame count is set by the build: a
// million in the normal build, 200 000 under the sanitizers (with leak detection).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/driver.h"
#include "history/history.h"
#include "menus/game.h"

namespace {

long resident_kb() {
    long kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
        std::fclose(f);
    }
    return kb;
}

TEST(Soak, RandomInputOverEveryRoomNeitherCrashesNorGrows) {
    // Records on a memory file system: the run is about the game, not the disk's fsync.
    const auto base = std::filesystem::exists("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                          : std::filesystem::temp_directory_path();
    const auto folder = base / ("colour-reflex-soak-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    {
        std::ofstream history(folder / history::History::file);
        for (std::size_t run = 1; run <= history::History::kept_whole; ++run) {
            history << "[run " << run << "]\nmode = Classic\ndate = 2026-12-26 08:00:00\n"
                    << "value = 20\nframes = 600\nrate = 60\nend = wrong colour\nreactions =";
            for (int tap = 0; tap < 20; ++tap) history << " " << 300 + tap;
            history << "\n";
        }
    }
    const engine::Game& game = menus::game();
    engine::World world(game, engine::WorldConfig{folder, 99, {}});
    engine::Driver driver(world);
    world.start();
    std::mt19937_64 random(2026);
    const auto chance = [&](int in) { return random() % static_cast<unsigned>(in) == 0; };
    const auto button = [&] { return engine::all_buttons[random() % 3]; };

    const long frames = COLOUR_REFLEX_SOAK_FRAMES;
    long warm = 0;
    std::size_t most_instances = 0;
    for (long frame = 0; frame < frames; ++frame) {
        if (frame == frames / 10) warm = resident_kb();
        if (chance(600)) world.enter_room_now(game.rooms[random() % game.rooms.size()]->name);
        // Aim at an instance's middle most of the time, anywhere (even outside) otherwise.
        double x = double(random() % 700) - 80, y = double(random() % 1400) - 100;
        const auto& all = world.instances();
        if (!all.empty() && !chance(4)) all[random() % all.size()]->centre(x, y);
        if (chance(3)) driver.press(button(), x, y);
        if (chance(3)) driver.release(button(), x, y);
        if (chance(5)) driver.move(x, y);
        if (chance(400)) driver.back();
        driver.frames(1);
        most_instances = std::max(most_instances, world.instances().size());
    }
    const long end = resident_kb();
    world.quit();
    std::filesystem::remove_all(folder);
    EXPECT_LT(most_instances, 200u);
    EXPECT_LT(end - warm, 8 * 1024) << "grew from " << warm << " kB to " << end << " kB";
}

}  // namespace
