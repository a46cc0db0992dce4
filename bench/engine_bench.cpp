// The engine's own costs: one frame of a busy room (40 instances with step and draw
// handlers), the same frame after a long run (it must not grow with the frames run), and a
// record file's read and write.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/world.h"

namespace {

using namespace engine;

const Face box_face{"box", 4, 40, 40, 0, 0};

struct BenchGlobals final : GlobalStore {
    double counter = 0;
    // The field holds the address of this object's own counter, so the list is valid only while
    // the object lives and stays in place.
    std::vector<Field> fields() override { return {{"counter", &counter}}; }
};

const ObjectType busy = ObjectType("busy")
                            .with_face(box_face)
                            .with_speed(0.5)
                            .on(Event::step,
                                [](World& w, Instance& it) {
                                    it.xscale += 0.001;
                                    // All 40 instances add to one shared counter, and each draw
                                    // handler prints it, so the number drawn changes as the steps
                                    // run.
                                    w.globals_as<BenchGlobals>().counter += 1;
                                })
                            .on(Event::draw, [](World& w, Instance& it) {
                                w.draw_self(it);
                                w.canvas().number(it.x, it.y, w.globals_as<BenchGlobals>().counter);
                            });

// The game points at this struct's own room, so moving a BusyRoom would leave that pointer on the
// old object.
struct BusyRoom {
    BusyRoom() {
        // Integer division picks the row: i = 13 gives column 5, row 1, so x = 300, y = 60.
        for (int i = 0; i < 40; ++i)
            room.placements.push_back({&busy, double(i % 8) * 60, double(i / 8) * 60});
        game.rooms = {&room};
        game.types = {&busy};
        // The handlers ask for BenchGlobals by type, so the globals made here must be of that
        // type.
        game.make_globals = [] { return std::make_unique<BenchGlobals>(); };
        world = std::make_unique<World>(game,
                                        WorldConfig{std::filesystem::temp_directory_path(), 1, {}});
        world->calls().set_enabled(false);
        world->start();
    }
    Room room{"busy", 480, 800, 60, {}};
    Game game;
    // Declared last so that it is destroyed first, while the game and room still exist.
    std::unique_ptr<World> world;
};

void BM_FrameOf40Instances(benchmark::State& state) {
    BusyRoom r;
    // These frames run before the timed loop, so the argument changes the world's age and not the
    // work counted.
    for (int i = 0; i < state.range(0); ++i) r.world->frame({});  // frames already run
    Input input;
    input.move(100, 100);
    for (auto _ : state) {
        r.world->frame(input);
        benchmark::DoNotOptimize(r.world->draw_list().data());
    }
}
BENCHMARK(BM_FrameOf40Instances)->Arg(0)->Arg(100000);

void BM_RecordWrite(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "engine-bench-records";
    std::filesystem::create_directories(folder);
    RecordFiles records(folder);
    // Raised before every write, so no two writes in a run store the same number.
    double value = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(records.write("inifile3.ini", "Number3", "Number one3", ++value));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RecordWrite);

void BM_RecordRead(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "engine-bench-records-read";
    std::filesystem::create_directories(folder);
    RecordFiles records(folder);
    // Written once, outside the timing, so the loop measures reads of an existing value.
    records.write("inifile3.ini", "Number3", "Number one3", 41);
    for (auto _ : state)
        benchmark::DoNotOptimize(records.read("inifile3.ini", "Number3", "Number one3", 0));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RecordRead);

}  // namespace

BENCHMARK_MAIN();
