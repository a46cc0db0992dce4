// The history of runs at its full size: opening the room of runs with 1,000 runs kept (the
// file read, every entry parsed, the mode's charts worked out, one frame drawn) against the
// floor of any reader of that file, reading its bytes; and the largest history the game
// reads (8 MiB, 130,000 entries), opened at once (as a room that needs it all opens it), and
// read over a run's frames as a launch's first run reads it (the largest frame's time), against
// reading the same bytes line by line. Counters: the history file's size after 1,000 runs, and the
// size of the replay kept for a 100-point Classic run; the pace line of that run against
// playing its frames again.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "art/colours.h"
#include "colour/play_state.h"
#include "colour/colour_types.h"
#include "game/globals.h"
#include "history/history.h"
#include "menus/game.h"
#include "menus/mode_table.h"
#include "menus/pace.h"
#include "menus/runs.h"

namespace {

namespace fs = std::filesystem;

// 1,000 runs as players play them: every mode, 5 to 40 right taps of 250 to 900 ms each.
std::string full_history() {
    std::mt19937 pick(5);
    const char* modes[] = {"Classic", "Medium", "Extreme", "8 Colours", "Zen", "Word", "Relay"};
    history::History h;
    for (int i = 0; i < 1000; ++i) {
        history::Run run;
        run.mode = modes[pick() % 7];
        run.date = *history::date_from_text("2026-12-01 08:00:00") + i * 600;
        const int taps = 5 + static_cast<int>(pick() % 36);
        run.value = taps;
        run.frames = taps * 30;
        run.end = history::End::too_slow;
        for (int t = 0; t < taps; ++t)
            run.reactions.push_back(250 + static_cast<int>(pick() % 650));
        h.add(std::move(run));
    }
    return h.text();
}

struct Folder {
    fs::path path =
        fs::temp_directory_path() / ("colour-reflex-history-bench-" + std::to_string(getpid()));
    Folder() { fs::create_directories(path); }
    ~Folder() { fs::remove_all(path); }
};

void BM_ReadTheHistorysBytes(benchmark::State& state) {
    Folder folder;
    const std::string text = full_history();
    std::ofstream(folder.path / "history.ini") << text;
    for (auto _ : state) {
        std::ifstream in(folder.path / "history.ini", std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), {}};
        benchmark::DoNotOptimize(bytes.data());
    }
    state.counters["file_bytes"] = static_cast<double>(text.size());
}

// The largest history the game reads: 130,000 short entries (written by hand, or by a
// build that kept them all), just under 8 MiB.
std::string largest_history() {
    std::string text;
    for (int n = 1; n <= 130'000; ++n)
        text.append("[run ")
            .append(std::to_string(n))
            .append("]\nmode=Zen\ndate=2026-12-26 10:30:15\nframes=")
            .append(std::to_string(n % 10))
            .append("\nend=left\n");
    return text;
}

// The floor of any reader of it: its bytes read whole, and every line found.
void BM_ReadTheLargestHistoryLineByLine(benchmark::State& state) {
    Folder folder;
    const std::string text = largest_history();
    std::ofstream(folder.path / "history.ini") << text;
    for (auto _ : state) {
        std::ifstream in(folder.path / "history.ini", std::ios::binary | std::ios::ate);
        std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
        in.seekg(0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        std::size_t lines = 0;
        for (const char* at = bytes.data(), *end = at + bytes.size();
             (at = static_cast<const char*>(std::memchr(at, '\n', std::size_t(end - at))));
             ++at)
            ++lines;
        benchmark::DoNotOptimize(lines);
    }
    state.counters["file_bytes"] = static_cast<double>(text.size());
}

// What a room that needs all of it at once does with it (the room of runs, or a first run that
// ends before its frames have read it): the file read and every entry parsed, the oldest
// folded into their modes' totals.
void BM_OpenTheLargestHistory(benchmark::State& state) {
    Folder folder;
    const std::string text = largest_history();
    if (text.size() > engine::RecordFiles::max_document_size) {
        state.SkipWithError("the history is larger than the game reads");
        return;
    }
    std::ofstream(folder.path / "history.ini") << text;
    engine::World world(menus::game(), {folder.path, 1, {}});
    world.calls().set_enabled(false);
    world.start();
    std::size_t runs = 0;
    for (auto _ : state) {
        game::globals(world).history_read = false;  // read again, as a launch's first run
        runs = menus::history_of(world).runs().size();
        benchmark::DoNotOptimize(runs);
    }
    if (runs != history::History::kept_whole) state.SkipWithError("the history did not read");
    state.counters["file_bytes"] = static_cast<double>(text.size());
}

// The same history as a launch's first run reads it now: a slice a frame from the run's start.
// The time is the largest frame's (the run's room made and its first slice read, the file's
// bytes with it, or a later frame of the run and its slice), each iteration a launch of its
// own. Counters: the frames the reading took, the first frame's time and the largest of the
// others' (of the last iteration).
void BM_TheLargestFrameWhileTheLargestHistoryIsRead(benchmark::State& state) {
    Folder folder;
    const std::string text = largest_history();
    std::size_t frames = 0;
    double first_ms = 0, later_ms = 0;
    for (auto _ : state) {
        std::ofstream(folder.path / "history.ini", std::ios::trunc) << text;
        engine::World world(menus::game(), {folder.path, 1, {}});
        world.calls().set_enabled(false);
        world.start();
        using clock = std::chrono::steady_clock;
        auto from = clock::now();
        world.enter_room_now("Play");
        double largest = std::chrono::duration<double>(clock::now() - from).count();
        first_ms = largest * 1000;
        frames = 1;
        double later = 0;
        while (game::globals(world).history_reading && frames < 1000) {
            from = clock::now();
            world.frame({});
            later = std::max(later, std::chrono::duration<double>(clock::now() - from).count());
            ++frames;
        }
        later_ms = later * 1000;
        largest = std::max(largest, later);
        state.SetIterationTime(largest);
        if (menus::history_of(world).runs().size() != history::History::kept_whole)
            return state.SkipWithError("the history did not read");
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["first_frame_ms"] = first_ms;
    state.counters["later_frame_ms"] = later_ms;
}

void BM_OpenTheRoomOfRunsWithAFullHistory(benchmark::State& state) {
    Folder folder;
    std::ofstream(folder.path / "history.ini") << full_history();
    engine::World world(menus::game(), {folder.path, 1, {}});
    world.calls().set_enabled(false);
    world.start();
    for (auto _ : state) {
        game::globals(world).history_read = false;  // read again, as a launch's first visit
        world.enter_room_now("Runs");
        world.frame({});
        benchmark::DoNotOptimize(world.draw_list().size());
    }
}

// A Classic run of 100 right taps, one every 8 frames (the bar fills faster as a run goes
// on), a pointer moving to each, then the bar fills, played in a world of the folder: the
// score it reached.
double play_a_100_point_classic_run(engine::World& world) {
    world.calls().set_enabled(false);
    world.start();
    world.enter_room_now("Play");
    for (int frame = 0; game::globals(world).score < 100 && world.room().name == "Play"; ++frame) {
        engine::Input input;
        if (frame % 8 == 4) {
            const int code = colour::colour_code_of(world.face_of(colour::object4));
            const engine::Face* face = art::colour_rows[std::size_t(std::max(code, 1) - 1)].button;
            for (const auto& it : world.instances())
                if (!it->removed && it->face == face) {
                    double x = 0, y = 0;
                    it->centre(x, y);
                    input.move(x, y)
                        .press(engine::Button::primary, x, y)
                        .release(engine::Button::primary, x, y);
                }
        }
        world.frame(input);
    }
    const double score = game::globals(world).score;
    for (int frame = 0; frame < 600 && world.room().name == "Play"; ++frame) world.frame({});
    return score;
}

// Its replay's size.
void BM_ReplayOfA100PointClassicRun(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        Folder folder;
        engine::World world(menus::game(), {folder.path, 1, {}});
        if (const double score = play_a_100_point_classic_run(world); score != 100) {
            state.SkipWithError(("the run reached " + std::to_string(score)).c_str());
            break;
        }
        bytes = world.records().read_document("replay-classic.ini").value_or("").size();
    }
    state.counters["replay_bytes"] = static_cast<double>(bytes);
}

// The pace line of that run, worked out as a run starts against it (the run played again in
// a world of its own, its score noted frame by frame), against its floor: the same frames
// played again with nothing noted. Counters: the run's frames, the line's changes.
void BM_PaceLineOfA100PointClassicRun(benchmark::State& state) {
    Folder folder;
    engine::World world(menus::game(), {folder.path, 1, {}});
    if (play_a_100_point_classic_run(world) != 100) return state.SkipWithError("no 100 points");
    const auto recording =
        engine::Recording::parse(world.records().read_document("replay-classic.ini").value_or(""),
                                 world.game().rules);
    if (!recording) return state.SkipWithError("no best run kept");
    const menus::ModeRow& classic = menus::mode_table()[0];
    const bool floor = state.range(0) == 0;
    // A player's folder with the largest history beside the kept run: the line's own world
    // plays the run alone, whatever the history holds.
    if (state.range(0) == 2) std::ofstream(folder.path / "history.ini", std::ios::trunc) << largest_history();
    std::size_t changes = 0;
    for (auto _ : state) {
        if (floor) {
            engine::World again(menus::game(), {folder.path, 1, {}, true});
            again.play(*recording);
            while (again.playing() && again.room().name == "Play") again.frame({});
            benchmark::DoNotOptimize(game::globals(again).score);
        } else {
            const auto line = menus::pace_line(world, classic, *recording);
            changes = line ? line->score_from.size() : 0;
            benchmark::DoNotOptimize(changes);
        }
    }
    state.SetLabel(floor ? "floor: the frames played again"
                         : state.range(0) == 2 ? "the pace line, the largest history in the folder" : "the pace line");
    state.counters["frames"] = static_cast<double>(recording->last_frame - recording->start.frame);
    if (!floor) state.counters["changes"] = static_cast<double>(changes);
}

}  // namespace

BENCHMARK(BM_ReadTheHistorysBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTheRoomOfRunsWithAFullHistory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTheLargestHistoryLineByLine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenTheLargestHistory)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TheLargestFrameWhileTheLargestHistoryIsRead)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(20);
BENCHMARK(BM_ReplayOfA100PointClassicRun)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PaceLineOfA100PointClassicRun)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->Arg(2);
BENCHMARK_MAIN();
