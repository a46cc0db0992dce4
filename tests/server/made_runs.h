// Runs made as a player makes them, in a real world of the game: from the menu into a mode
// (through its start screen where it has one) or the day's run, right taps a number of frames
// apart, then the run left to end by itself. Their
// recordings are what the server's tests and benchmark submit.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace made_runs {

struct Run {
    std::string mode = "Classic";  // a mode of the mode table, entered by its menu button
    int taps = 3;        // right taps
    int gap = 30;        // frames from a change of the target to the next right tap
    std::uint64_t seed = 1;
    bool daily = false;  // the day's run of `date`, else Classic
    std::string date = "2026-12-26";  // the player's day ("YYYY-MM-DD")
    bool wrong_tap_at_end = false;    // ends on a wrong tap rather than the bar
};

// The recording's text as the game keeps it, and the score the run reached.
struct Made {
    std::string recording;
    double score = 0;
};
Made make(const Run& run);

// Today on this machine's clock, as the server's day reads ("YYYY-MM-DD").
std::string today_text(int days_from_today = 0);

}  // namespace made_runs
