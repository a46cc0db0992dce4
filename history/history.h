// The history of runs: every run played here, kept in a record file of our own
// ("history.ini") so that a player can see how fast they are and whether they are getting
// faster. The last 1,000 runs are kept whole (mode, date and time, value, length, how it
// ended, its reaction times); older ones are folded into per-mode totals, so the file stays
// small however long the game is played.
//
// The file is INI-shaped and meant to be read by a person:
//
//   ; Colour Reflex: the runs played here, oldest first.
//   [totals Classic]
//   runs = 12
//   seconds = 96.5
//   presses = 140
//   [run 13]
//   mode = Classic
//   date = 2026-12-26 10:30:15
//   value = 12
//   frames = 845
//   rate = 60
//   end = too slow
//   reactions = 412 380 501
//
// Reading takes each entry on its own: a broken, duplicate or oversized entry is skipped and
// every good one kept, so a damaged file never costs the rest of the history. It takes time
// in proportion to the file: one pass over its lines, the oldest runs folded as they are
// read, only the runs kept whole made whole.
//
// Two copies of the game may share one save folder (two windows, two browser tabs): each
// writes the history merged with the file as it stands then (merged_text), so neither
// writes over the other's runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace history {

// How a run ended.
enum class End { too_slow, wrong_colour, times_up, finished, left };
std::string_view end_name(End end);  // as the file says it: "too slow"
std::optional<End> end_from_name(std::string_view name);

struct Run {
    std::uint64_t number = 0;     // counts the runs played here, from 1
    std::string mode;             // the mode's name ("Classic")
    std::int64_t date = 0;        // the player's local time at its end (engine::Clock)
    std::optional<double> value;  // its score, or Zen's time in frames; none for a failed Zen
    std::int64_t frames = 0;      // its length
    double rate = 60;             // frames a second of its room
    End end = End::left;
    std::vector<int> reactions;  // milliseconds, one a right press, in order

    double seconds() const { return rate > 0 ? static_cast<double>(frames) / rate : 0; }
};

// What the runs folded out of the history add up to, per mode.
struct Totals {
    std::string mode;
    std::uint64_t runs = 0;
    double seconds = 0;
    std::uint64_t presses = 0;
};

// A run's reaction times, in order.
struct Reactions {
    int median = 0, fastest = 0;
    std::size_t count = 0;
};
// The median (of an even count, the lower of the middle two) and the fastest; all 0 for
// none.
Reactions reactions_of(std::span<const int> milliseconds);

class History {
  public:
    static constexpr std::size_t kept_whole = 1000;
    // An entry longer than this is no entry of ours: it is skipped on reading.
    static constexpr std::size_t longest_entry = 64 * 1024;
    static constexpr std::size_t most_reactions = 5000;
    static constexpr std::string_view file = "history.ini";

    // Adds a run as the newest, numbered after the last; folds the oldest into their mode's
    // totals once more than kept_whole are kept. It is this launch's own (merged_text).
    void add(Run run);

    std::span<const Run> runs() const { return runs_; }
    std::span<const Totals> folded() const { return folded_; }
    std::uint64_t last_number() const { return last_number_; }
    // Every run of a mode played here, the folded ones included.
    Totals totals_of(std::string_view mode) const;

    // The file's text, and a history read back from one.
    std::string text() const;
    static History parse(std::string_view text);

    // The text to write now that the file holds `stored` (which another copy of the game may
    // have written since this one last read it): this history becomes the stored one with
    // this launch's runs that it lacks added, numbered after its highest, folded as ever.
    // A run of ours counts as stored once the file holds it under its number; until then it
    // is added again at each write, so a write that failed, or one that another copy wrote
    // over, loses nothing.
    std::string merged_text(std::string_view stored);

  private:
    static std::optional<History> read(std::string_view text, bool in_order);
    void fold_oldest();
    std::vector<Run> runs_;
    std::vector<Totals> folded_;
    std::uint64_t last_number_ = 0;
    // The runs this launch added that the file was not yet seen to hold, the first
    // ours_given_ of them in the last text merged_text gave (or parse read), whose size and
    // hash is given_.
    std::vector<Run> ours_;
    std::size_t ours_given_ = 0;
    std::optional<std::pair<std::size_t, std::size_t>> given_;
};

// "2026-12-26 10:30:15" for local seconds, and back; none for a date that does not read.
std::string date_text(std::int64_t local_seconds);
std::optional<std::int64_t> date_from_text(std::string_view text);

}  // namespace history
