// The leaderboard's costs. Replays verified a second on one core (the recording read, its start
// checked against the game's own entry to its room, the run played to its result room, its
// taps timed) beside the floor: the headless runner replaying the same recordings from its
// save folder, frame by frame to their end. Then, with --load, submissions a second to the
// real server from 64 concurrent clients (keep-alive, each a player of its own, every run a
// new one), p50 and p99 of their answers' times, on SQLite and on a PostgreSQL started here.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "menus/game.h"
#include "server/verify.h"
#include "tests/server/made_runs.h"
#include "tests/server/processes.h"
#include "tools/sim/runner.h"

namespace {

// Classic runs of 20 right taps, a third of a second apart, each of a seed of its own.
const std::vector<std::string>& recordings(std::size_t count = 16) {
    static std::vector<std::string> made;
    for (std::uint64_t seed = made.size() + 1; made.size() < count; ++seed)
        made.push_back(made_runs::make({.taps = 20, .gap = 20, .seed = seed}).recording);
    return made;
}

void runner_replays(benchmark::State& state) {
    const auto folder = test_processes::fresh_folder("server-bench-runner");
    const auto& runs = recordings();
    for (std::size_t i = 0; i < runs.size(); ++i)
        std::ofstream(folder / ("run-" + std::to_string(i) + ".ini")) << runs[i];
    sim::Runner runner(menus::game(), folder, 1);
    std::size_t i = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        runner.run("replay run-" + std::to_string(i++ % runs.size()) + ".ini");
        while (runner.world().playing()) {
            runner.run("frames 1");
            ++frames;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames/replay"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
    std::filesystem::remove_all(folder);
}
BENCHMARK(runner_replays)->Unit(benchmark::kMillisecond);

void server_verifies(benchmark::State& state) {
    const auto& runs = recordings();
    std::size_t i = 0;
    for (auto _ : state) {
        const server::Verdict verdict = server::verify(runs[i++ % runs.size()], server::today());
        if (!verdict.run) state.SkipWithError(verdict.refusal.message.c_str());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(server_verifies)->Unit(benchmark::kMillisecond);

// 64 clients, `each` submissions each, all different runs; the answers' times.
void load(const char* store, std::vector<std::string> arguments) {
    constexpr int clients = 64, each = 24;
    const auto& runs = recordings(clients * each);
    const auto data = test_processes::fresh_folder("server-bench-data");
    arguments.insert(arguments.end(), {"--data", data.string(), "--per-minute", "1000000", "--queue", "1024"});
    test_processes::Server server(arguments);
    std::vector<std::vector<double>> times(clients);
    std::atomic<int> failed = 0;
    const auto began = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", server.port());
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            client.set_read_timeout(120, 0);
            char player[33];
            std::snprintf(player, sizeof player, "%032x", c + 1);
            for (int k = 0; k < each; ++k) {
                const std::string body =
                    nlohmann::json{{"player", player}, {"recording", runs[static_cast<std::size_t>(c * each + k)]}}.dump();
                const auto sent = std::chrono::steady_clock::now();
                const auto res = client.Post("/api/runs", body, "application/json");
                times[static_cast<std::size_t>(c)].push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
                if (!res || res->status != 200) ++failed;
            }
        });
    for (std::thread& t : threads) t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    std::vector<double> all;
    for (const auto& t : times) all.insert(all.end(), t.begin(), t.end());
    std::sort(all.begin(), all.end());
    const auto at = [&](double q) { return all[static_cast<std::size_t>(q * static_cast<double>(all.size() - 1))]; };
    std::printf("%-10s %d clients: %5.0f submissions/s, p50 %6.1f ms, p99 %6.1f ms, %d not 200 (of %zu), workers %u\n",
                store, clients, static_cast<double>(all.size()) / seconds, at(0.5), at(0.99), failed.load(),
                all.size(), std::thread::hardware_concurrency());
    for (const std::string& line : server.log())
        if (line.find("failed") != std::string::npos) std::printf("  %s\n", line.c_str());
    server.terminate();
    std::filesystem::remove_all(data);
}

}  // namespace

int main(int argc, char** argv) {
    const bool with_load = argc > 1 && std::strcmp(argv[1], "--load") == 0;
    if (with_load) {
        --argc;
        ++argv;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (with_load) {
        load("SQLite", {});
        test_processes::Postgres postgres;
        load("PostgreSQL", {"--database", postgres.connection()});
    }
    return 0;
}
