#include "server/verify.h"

#include <time.h>

#include <algorithm>
#include <filesystem>

#include "engine/recording.h"
#include "engine/world.h"
#include "game/globals.h"
#include "game/room_names.h"
#include "game/rules.h"
#include "history/daily_record.h"
#include "history/history.h"
#include "menus/game.h"
#include "menus/mode_table.h"
#include "menus/runs.h"

namespace server {

namespace {

constexpr std::int64_t seconds_a_day = 86400;
// A room's entry draws a few numbers (the first target, a warm-up's precursors): the count it
// drew is found by trying each up to this many.
constexpr std::uint64_t most_draws_of_an_entry = 64;

// Worlds of the server read a folder that is never there and write nothing.
engine::WorldConfig replay_config() {
    return {.save_folder = (std::filesystem::temp_directory_path() / "colour-reflex-server-none" /
                            "none").string(),
            .replay = true};
}

// The word a refusal of the recording's reading gives, as the answers say it.
constexpr std::pair<engine::Refusal, std::string_view> refusal_words[] = {
    {engine::Refusal::missing, "cut"},           {engine::Refusal::cut, "cut"},
    {engine::Refusal::old_format, "other-rules"}, {engine::Refusal::other_format, "other-rules"},
    {engine::Refusal::other_rules, "other-rules"}, {engine::Refusal::damaged, "damaged"},
    {engine::Refusal::out_of_range, "out-of-range"},
};

Refusal refusal(std::string reason, std::string message) {
    return {std::move(reason), std::move(message)};
}

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The state as a run's start is compared: what the game made, not the numbering of its
// instances, the frame it began in or where the pointer was.
bool same_start(const engine::WorldState& a, const engine::WorldState& b) {
    if (a.room != b.room || a.room_speed != b.room_speed || a.seed != b.seed ||
        a.draws != b.draws || a.room_random != b.room_random || a.globals != b.globals ||
        a.instances.size() != b.instances.size())
        return false;
    for (std::size_t i = 0; i < a.instances.size(); ++i) {
        const engine::InstanceState& x = a.instances[i];
        const engine::InstanceState& y = b.instances[i];
        if (x.type != y.type || x.face != y.face || x.x != y.x || x.y != y.y ||
            x.image_index != y.image_index || x.image_speed != y.image_speed ||
            x.xscale != y.xscale || x.yscale != y.yscale || x.alpha != y.alpha || x.vars != y.vars)
            return false;
    }
    return true;
}

// Whether the recording begins as the game begins a run in its room: the room entered afresh
// from the globals the player came with (their bests and settings), the generators as they
// stood before the entry, makes this very state. An edited score, a slower bar or a target
// put in place is a start no entry makes. Nothing when the state names what the game lacks.
std::optional<bool> made_by_the_game(const engine::WorldState& start, std::int64_t local_seconds) {
    const bool own_generator = start.room_random.has_value();
    for (std::uint64_t drawn = 0; drawn <= most_draws_of_an_entry; ++drawn) {
        // A room with its own generator seeds it as it is entered; the world's is left as it was.
        const std::uint64_t before = own_generator ? start.draws : start.draws - drawn;
        if (!own_generator && drawn > start.draws) break;
        engine::World world(menus::game(), replay_config());
        world.set_local_seconds(local_seconds);
        world.start();
        engine::WorldState entry = start;
        entry.draws = before;
        entry.room_random.reset();
        entry.instances.clear();
        if (!world.restore(entry)) return std::nullopt;
        // Entered as a button's tap enters it: the rest of that frame runs in the new room.
        world.go_to_room(start.room);
        world.frame({});
        world.start_recording();
        world.frame({});
        const std::optional<engine::Recording> made = world.stop_recording();
        if (made && same_start(made->start, start)) return true;
        if (own_generator) return false;  // nothing else to try
    }
    return false;
}

std::int64_t noon_of(std::int64_t day) {
    static const std::int64_t first = *history::date_from_text("2026-01-01 12:00:00");
    return first + (day - 1) * seconds_a_day;
}

}  // namespace

std::optional<Refusal> faster_than_a_person(const std::vector<int>& ms) {
    const auto under_100 = std::count_if(ms.begin(), ms.end(), [](int t) { return t < 100; });
    if (under_100 > 2)
        return refusal("too-fast", "This run has right taps faster than anyone can see a colour.");
    if (ms.size() >= 3) {
        std::vector<int> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted.size() % 2
                                  ? sorted[sorted.size() / 2]
                                  : (sorted[sorted.size() / 2 - 1] + sorted[sorted.size() / 2]) / 2.0;
        if (median < 150)
            return refusal("too-fast", "This run's taps answer faster than a person can.");
    }
    return std::nullopt;
}

bool daily_open(std::int64_t day, std::int64_t now) {
    constexpr std::int64_t hour = 3600;
    const std::int64_t midnight_utc = noon_of(day) - 12 * hour;
    const std::int64_t first_begins = midnight_utc - 14 * hour;                 // at UTC+14
    const std::int64_t last_ends = midnight_utc + seconds_a_day + 12 * hour;   // at UTC-12
    return now >= first_begins && now < last_ends + seconds_a_day;
}

Verdict verify(std::string_view text, std::int64_t now, const Limits& limits) {
    const std::int64_t server_day = today(now);
    Verdict verdict;
    const auto refuse = [&](std::string reason, std::string message) {
        verdict.refusal = refusal(std::move(reason), std::move(message));
        return verdict;
    };
    engine::RecordingRead read = engine::Recording::read(text, game::rules);
    if (!read) {
        const auto word = std::find_if(std::begin(refusal_words), std::end(refusal_words),
                                       [&](const auto& row) { return row.first == read.refusal; });
        const std::string_view sentence = engine::refusal_sentence(read.refusal);
        return refuse(std::string(word != std::end(refusal_words) ? word->second : "damaged"),
                      read.refusal == engine::Refusal::missing || sentence.empty()
                          ? "This is not a recording of a run."
                          : std::string(sentence));
    }
    std::optional<engine::Recording>& recording = read.recording;
    const engine::WorldState& start = recording->start;
    const menus::ModeRow* mode = menus::mode_of_room(start.room);
    if (!mode || std::find(mode->runs.begin(), mode->runs.end(), start.room) == mode->runs.end())
        return refuse("no-run", "This recording does not begin a run.");
    if (recording->last_frame - start.frame > limits.most_frames)
        return refuse("too-long", "This run is longer than the leaderboard plays.");

    // The day's run: its room's generator is seeded by the day.
    std::optional<std::int64_t> day;
    if (start.room == game::rooms::Daily) {
        // The days open now lie within two days before and one after the day at UTC.
        const std::int64_t utc_day = daily::day_of(now);
        for (std::int64_t d = utc_day - 2; d <= utc_day + 1; ++d)
            if (daily_open(d, now) && start.room_random && start.room_random->first == daily::seed_of(d))
                day = d;
        if (!day)
            return refuse("wrong-day", "This daily run is not of a day that is open now: today or yesterday.");
    }
    const double cpu_began = thread_cpu_ms();
    engine::World world(menus::game(), replay_config());
    world.start();
    if (!world.play(*recording))
        return refuse("other-rules", "This run was made by a game with other rules.");
    const std::optional<bool> made = made_by_the_game(start, noon_of(day.value_or(server_day)));
    if (!made) return refuse("other-rules", "This run was made by a game with other rules.");
    if (!*made) return refuse("edited", "This run does not begin as the game begins one.");
    menus::begin_run(world);  // the run's figures, as the game keeps them; no recording made
    game::Globals& g = game::globals(world);
    while (world.playing() && world.room().name == start.room) {
        world.frame({});
        if (thread_cpu_ms() - cpu_began > static_cast<double>(limits.most_cpu.count()))
            return refuse("too-long", "This run takes longer to play again than the leaderboard gives.");
    }
    // It ended by itself within the recording, in a result room that shows its value.
    const std::string_view ended = world.room().name;
    if (ended == start.room || !menus::shows_a_value(*mode, ended) || !g.last_run ||
        !g.last_run->value)
        return refuse("no-result", "This recording does not play to the end of a run.");
    if (auto fast = faster_than_a_person(g.last_run->reactions)) {
        verdict.refusal = *fast;
        return verdict;
    }
    verdict.run = Verified{.mode = std::string(mode->name),
                           .day = day,
                           .score = *g.last_run->value,
                           .lower_is_better = mode->better == menus::Better::lower,
                           .reactions = g.last_run->reactions};
    return verdict;
}

std::string day_text(std::int64_t day) {
    return history::date_text(noon_of(day)).substr(0, 10);
}

std::optional<std::int64_t> day_from_text(std::string_view text) {
    if (text.size() != 10) return std::nullopt;
    const auto seconds = history::date_from_text(std::string(text) + " 12:00:00");
    if (!seconds) return std::nullopt;
    const std::int64_t day = daily::day_of(*seconds);
    if (day_text(day) != text) return std::nullopt;
    return day;
}

std::int64_t now_seconds() {
    return static_cast<std::int64_t>(time(nullptr));
}

std::int64_t today(std::int64_t now) {
    const time_t at = static_cast<time_t>(now);
    tm local{};
    localtime_r(&at, &local);
    return daily::day_of(now + local.tm_gmtoff);
}

}  // namespace server
