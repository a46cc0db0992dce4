/*
 * Keeps runs in an SQL database and ranks them, with statements written for both databases. Each
 * call borrows one connection from a shared pool, waits while none is free, and gives it back on
 * leaving. Keeping a run is one transaction: it claims the hash, records the player, writes the
 * day's row for a daily run, updates the mode's best, counts the rank and stores the answer on the
 * run's row. Only a run that counted is committed; a repeat or a second daily run is rolled back
 * and returns the earlier answer.
 */
#include "server/store.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "server/sql.h"

namespace server {

namespace {

// The tables, as both databases read them.
constexpr std::string_view schema[] = {
    "CREATE TABLE IF NOT EXISTS players (id TEXT PRIMARY KEY, nickname TEXT)",
    "CREATE TABLE IF NOT EXISTS runs (hash TEXT PRIMARY KEY, player TEXT NOT NULL, answer TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS daily (day TEXT NOT NULL, player TEXT NOT NULL, score DOUBLE PRECISION NOT NULL,"
    " hash TEXT NOT NULL, kept BIGINT NOT NULL, PRIMARY KEY (day, player))",
    "CREATE TABLE IF NOT EXISTS bests (mode TEXT NOT NULL, player TEXT NOT NULL, score DOUBLE PRECISION NOT NULL,"
    " kept BIGINT NOT NULL, PRIMARY KEY (mode, player))",
    "CREATE INDEX IF NOT EXISTS daily_by_score ON daily (day, score)",
    "CREATE INDEX IF NOT EXISTS bests_by_score ON bests (mode, score)",
};

// Milliseconds as a double lose nothing: whole numbers stay exact up to 2^53, far above the
// present 13 digits. The boards use this time to put the earlier of two equal scores first.
double kept_now() {
    return static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::system_clock::now().time_since_epoch())
                                   .count());
}

// NULL reads as 0. Text that is no number makes std::stod throw, which inside keep ends in a
// rollback.
double number(const std::optional<std::string>& text) {
    return text ? std::stod(*text) : 0;
}
int count(const std::optional<std::string>& text) {
    return static_cast<int>(number(text));
}


// Which way a board is ordered is the store's own choice of two texts, never a request's.
struct Ordered {
    // `better` is the comparison that finds the scores ahead of a given one, `order` the sort that
    // puts the best first; the two must agree.
    std::string_view better, order;
};
constexpr Ordered higher{">", "DESC"}, lower{"<", "ASC"};
const Ordered& ordered(bool lower_is_better) {
    return lower_is_better ? lower : higher;
}

class SqlStore final : public Store {
  public:
    explicit SqlStore(std::vector<std::unique_ptr<SqlConnection>> connections)
        : free_(std::move(connections)) {
        // With an empty pool a call would wait forever in Lent, so construction fails instead.
        if (free_.empty()) throw std::runtime_error("no database connection");
        // One connection makes the tables for all of them, and IF NOT EXISTS leaves the rows of an
        // existing database alone.
        for (std::string_view statement : schema) free_.front()->run(statement, {});
    }

    Kept keep(const RunToKeep& run) override {
        Lent c(*this);
        SqlConnection& db = *c;
        db.run(db.begin_statement(), {});
        try {
            Kept kept = keep_in(db, run);
            // A taken run has already inserted its hash and updated the nickname by now; the
            // rollback undoes both, so its hash stays unkept.
            db.run(kept.outcome == Kept::Outcome::counted ? "COMMIT" : "ROLLBACK", {});
            return kept;
        } catch (...) {
            // A failing rollback is swallowed so that the caller gets the first error, which tells
            // what went wrong.
            try { db.run("ROLLBACK", {}); } catch (...) {}
            throw;
        }
    }

    std::optional<std::string> answer_of(std::string_view hash) override {
        Lent c(*this);
        const auto rows = (*c).run("SELECT answer FROM runs WHERE hash = ? AND answer <> ''", {std::string(hash)});
        if (rows.empty() || !rows[0][0]) return std::nullopt;
        return rows[0][0];
    }

    Board daily(std::string_view day, int limit) override {
        Lent c(*this);
        const std::vector<SqlValue> at{std::string(day)};
        return board(*c, "SELECT COUNT(*) FROM daily WHERE day = ?",
                     "SELECT d.score, p.id, p.nickname FROM daily d JOIN players p ON p.id = d.player"
                     " WHERE d.day = ? ORDER BY d.score DESC, d.kept ASC LIMIT ?",
                     at, limit);
    }

    Board mode(std::string_view mode, bool lower_is_better, int limit) override {
        Lent c(*this);
        const std::vector<SqlValue> of{std::string(mode)};
        // A sort direction cannot be a bound parameter, so it is joined into the text; the mode's
        // name is still bound.
        const std::string entries =
            "SELECT b.score, p.id, p.nickname FROM bests b JOIN players p ON p.id = b.player"
            " WHERE b.mode = ? ORDER BY b.score " + std::string(ordered(lower_is_better).order) +
            ", b.kept ASC LIMIT ?";
        return board(*c, "SELECT COUNT(*) FROM bests WHERE mode = ?", entries, of, limit);
    }

  private:
    // Runs inside the transaction that keep opened and never ends it: the outcome returned decides
    // between commit and rollback.
    Kept keep_in(SqlConnection& db, const RunToKeep& run) {
        // Whoever keeps the hash first answers every later sending of it.
        const auto first = db.run(
            "INSERT INTO runs (hash, player, answer) VALUES (?, ?, '') ON CONFLICT DO NOTHING RETURNING hash",
            {run.hash, run.player});
        // RETURNING gives a row only when the insert took place, so no row means the hash was
        // there before.
        if (first.empty()) {
            const auto answer = db.run("SELECT answer FROM runs WHERE hash = ?", {run.hash});
            return {Kept::Outcome::again, answer.empty() ? "{}" : answer[0][0].value_or("{}")};
        }
        // The boards join on players, so a run needs this row to be listed. A run sent without a
        // nickname sets it to NULL and clears an earlier one.
        db.run("INSERT INTO players (id, nickname) VALUES (?, ?)"
               " ON CONFLICT (id) DO UPDATE SET nickname = excluded.nickname",
               {run.player, run.nickname ? SqlValue(*run.nickname) : SqlValue(nullptr)});
        const double now = kept_now();
        nlohmann::json answer;
        if (run.day) {
            const auto counted = db.run(
                "INSERT INTO daily (day, player, score, hash, kept) VALUES (?, ?, ?, ?, ?)"
                " ON CONFLICT DO NOTHING RETURNING player",
                {*run.day, run.player, run.score, run.hash, now});
            // The key (day, player) lets only the first run of a day in; a later one gets the
            // answer found through the counted run's hash.
            if (counted.empty()) {
                const auto before = db.run(
                    "SELECT r.answer FROM daily d JOIN runs r ON r.hash = d.hash WHERE d.day = ? AND d.player = ?",
                    {*run.day, run.player});
                return {Kept::Outcome::taken, before.empty() ? "{}" : before[0][0].value_or("{}")};
            }
            const Ordered& o = ordered(run.lower_is_better);
            // Rank is the number of strictly better scores plus one. With 50, 40 and 40 on the
            // board, a run of 40 has one better and ranks 2 of 3; its own row is already in the
            // total.
            const auto better = db.run("SELECT COUNT(*) FROM daily WHERE day = ? AND score " +
                                           std::string(o.better) + " ?",
                                       {*run.day, run.score});
            const auto of = db.run("SELECT COUNT(*) FROM daily WHERE day = ?", {*run.day});
            answer = {{"board", "daily"}, {"day", *run.day}, {"mode", run.mode}, {"score", score_json(run.score)},
                      {"rank", count(better[0][0]) + 1}, {"of", count(of[0][0])}};
        }
        // Every run stands on its mode's board by its player's best (the day's run is a run of
        // its mode too).
        const Ordered& o = ordered(run.lower_is_better);
        // The WHERE replaces a best only by a strictly better score, so an equal one keeps its old
        // time and its place in a tie.
        db.run("INSERT INTO bests (mode, player, score, kept) VALUES (?, ?, ?, ?)"
               " ON CONFLICT (mode, player) DO UPDATE SET score = excluded.score, kept = excluded.kept"
               " WHERE excluded.score " + std::string(o.better) + " bests.score",
               {run.mode, run.player, run.score, now});
        if (!run.day) {
            // The best is read back because this run may not be it: where higher is better, a 12
            // after a 20 answers score 12, best 20 and the rank of the 20.
            const auto best = db.run("SELECT score FROM bests WHERE mode = ? AND player = ?",
                                     {run.mode, run.player});
            const double mine = number(best[0][0]);
            const auto better = db.run("SELECT COUNT(*) FROM bests WHERE mode = ? AND score " +
                                           std::string(o.better) + " ?",
                                       {run.mode, mine});
            const auto of = db.run("SELECT COUNT(*) FROM bests WHERE mode = ?", {run.mode});
            answer = {{"board", "mode"}, {"mode", run.mode}, {"score", score_json(run.score)},
                      {"rank", count(better[0][0]) + 1}, {"of", count(of[0][0])}, {"best", score_json(mine)}};
        }
        const std::string text = answer.dump();
        // Fills the row claimed at the start, so a later sending of the hash finds this text.
        db.run("UPDATE runs SET answer = ? WHERE hash = ?", {text, run.hash});
        return {Kept::Outcome::counted, text};
    }

    Board board(SqlConnection& db, std::string_view counting, const std::string& entries,
                std::vector<SqlValue> values, int limit) {
        Board out;
        out.of = count(db.run(counting, values)[0][0]);
        // The limit is added after the count has run, since only the entries' statement has a
        // second placeholder.
        values.emplace_back(static_cast<double>(limit));
        int index = 0;
        for (const SqlRow& row : db.run(entries, values)) {
            ++index;
            const double score = number(row[0]);
            // Equal scores share a rank and the next one skips ahead: 30, 30, 20 rank 1, 1, 3, as
            // counting the better scores would give.
            const int rank =
                !out.entries.empty() && out.entries.back().score == score ? out.entries.back().rank : index;
            out.entries.push_back(
                {rank, row[2] ? *row[2] : default_name(row[1].value_or("")), score});
        }
        return out;
    }

    // One connection, lent for a statement's transaction and given back.
    class Lent {
      public:
        explicit Lent(SqlStore& store) : store_(store) {
            std::unique_lock lock(store_.mutex_);
            store_.given_back_.wait(lock, [&] { return !store_.free_.empty(); });
            connection_ = std::move(store_.free_.back());
            store_.free_.pop_back();
        }
        ~Lent() {
            {
                std::lock_guard lock(store_.mutex_);
                store_.free_.push_back(std::move(connection_));
            }
            // Notifies after the lock is released, so the woken thread need not wait for it. One
            // connection came back, so one waiter is enough.
            store_.given_back_.notify_one();
        }
        SqlConnection& operator*() { return *connection_; }

      private:
        SqlStore& store_;
        std::unique_ptr<SqlConnection> connection_;
    };

    std::mutex mutex_;
    std::condition_variable given_back_;
    // The connections not lent out; once the store is in use, touched only under mutex_.
    std::vector<std::unique_ptr<SqlConnection>> free_;
};

}  // namespace

std::unique_ptr<Store> store_over(std::vector<std::unique_ptr<SqlConnection>> connections) {
    return std::make_unique<SqlStore>(std::move(connections));
}

// Reads up to eight lowercase hex digits, which fit the 32 bits an unsigned long has at least, and
// keeps the last four decimal digits. An id starting "000001a1" is 417 and gives "Player 0417".
std::string default_name(std::string_view player) {
    unsigned long value = 0;
    for (char c : player.substr(0, 8))
        value = value * 16 + static_cast<unsigned long>(c <= '9' ? c - '0' : c - 'a' + 10);
    char name[16];
    std::snprintf(name, sizeof name, "Player %04lu", value % 10000);
    return name;
}

}  // namespace server
