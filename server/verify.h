// What the leaderboard makes of a submitted recording: it plays the run again in a world of
// its own (the game's rules, the same replay as Watch, writing nothing) and says the score
// that replay reaches and which board it belongs to, or why it is refused.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

struct Limits {
    std::int64_t most_frames = 60 * 60 * 30;  // half an hour of play at 60 frames a second
    std::chrono::milliseconds most_cpu{2000};  // of one worker's time for one replay
};

// A run the replay reached the end of, and where it belongs.
struct Verified {
    std::string mode;              // "Classic", "Zen" ...
    std::optional<std::int64_t> day;  // a daily run's day (day 1 is 2026-01-01)
    double score = 0;
    bool lower_is_better = false;
    std::vector<int> reactions;  // milliseconds from a change of the target to the right tap
};

struct Refusal {
    std::string reason;   // one word: cut, other-rules, edited, no-result, too-fast ...
    std::string message;  // a sentence a player can read
};

// Who a person is not: a median under 150 ms, or more than two right taps under 100 ms.
std::optional<Refusal> faster_than_a_person(const std::vector<int>& reactions_ms);

struct Verdict {
    std::optional<Verified> run;
    Refusal refusal;  // when there is no run
};
// `now` in seconds since 1970 (UTC). A daily run counts while its day is open (daily_open).
Verdict verify(std::string_view recording_text, std::int64_t now, const Limits& limits = {});

// Whether the daily run of `day` counts at `now` (UTC seconds): from the day's first midnight
// anywhere (UTC+14) until a day after its last (UTC-12). A player of any time zone sends the
// day their own clock shows, whatever the server's zone, and a run kept while offline has a
// day to arrive.
bool daily_open(std::int64_t day, std::int64_t now);

// "2026-12-26" for a day, and back.
std::string day_text(std::int64_t day);
std::optional<std::int64_t> day_from_text(std::string_view text);
// Now, in seconds since 1970 (UTC); the server's day at `now` on its own time zone (the day a
// board shows when none is asked for).
std::int64_t now_seconds();
std::int64_t today(std::int64_t now = now_seconds());

}  // namespace server
