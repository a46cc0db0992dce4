// Where the leaderboard keeps its runs: a small interface, kept in SQLite (a file in the data
// folder, the default) or PostgreSQL (several servers, one database). What is kept: a player's
// id and nickname, each accepted run's hash and the answer it was given, each day's counted run
// per player, and each mode's best per player. Nothing else.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// An accepted run as the boards take it.
struct RunToKeep {
    std::string hash;     // of the recording's text
    std::string player;   // 32 lowercase hex digits
    std::optional<std::string> nickname;
    std::string mode;
    std::optional<std::string> day;  // "YYYY-MM-DD" for a daily run
    double score = 0;
    bool lower_is_better = false;
};

struct Kept {
    enum class Outcome { counted, again, taken };  // new; the same run again; the day already counted
    Outcome outcome = Outcome::counted;
    std::string answer;  // the answer's JSON: the run's own (counted, again) or the counted one's (taken)
};

struct Entry {
    int rank = 0;
    std::string name;
    double score = 0;
};
struct Board {
    int of = 0;  // players on it
    std::vector<Entry> entries;
};

class Store {
  public:
    virtual ~Store() = default;
    // A hash already kept answers as it did; a daily run of a day already counted for the
    // player answers with the counted run's answer; otherwise the run is kept and ranked.
    virtual Kept keep(const RunToKeep& run) = 0;
    // The answer a run of this hash was given, if it was kept.
    virtual std::optional<std::string> answer_of(std::string_view hash) = 0;
    virtual Board daily(std::string_view day, int limit) = 0;
    virtual Board mode(std::string_view mode, bool lower_is_better, int limit) = 0;
};

// A file of the data folder ("leaderboard.sqlite"); the folder is made if needed.
std::unique_ptr<Store> open_sqlite(const std::string& folder);
// A PostgreSQL connection string ("postgresql://user@host:5432/db"); `connections` kept open.
std::unique_ptr<Store> open_postgresql(const std::string& connection, int connections);

// A score as the answers give it: a whole number as one ("12", not "12.0").
inline nlohmann::json score_json(double score) {
    const auto whole = static_cast<std::int64_t>(score);
    return static_cast<double>(whole) == score ? nlohmann::json(whole) : nlohmann::json(score);
}

// "Player 0417" for a player without a nickname: four digits of the id.
std::string default_name(std::string_view player);

}  // namespace server
