// The embedded store: one SQLite file in the data folder, written ahead in a log (WAL) so that
// the boards read while a run is kept.
#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <stdexcept>

#include "server/sql.h"
#include "server/store.h"

namespace server {

namespace {

// One SQLite handle with its prepared statements. NOMUTEX leaves out SQLite's own lock on the
// handle, so two threads must not use it at once; the store lends it in turn.
class SqliteConnection final : public SqlConnection {
  public:
    explicit SqliteConnection(const std::string& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK)
            fail("cannot open " + file);
        // Waits up to 5 seconds for a lock held elsewhere, such as by another process, before a
        // statement fails as busy.
        sqlite3_busy_timeout(db_, 5000);
        run("PRAGMA journal_mode = WAL", {});
        run("PRAGMA synchronous = NORMAL", {});
    }
    ~SqliteConnection() override {
        // Finalized before the close, because sqlite3_close refuses while a statement is left.
        for (auto& [text, statement] : prepared_) sqlite3_finalize(statement);
        sqlite3_close(db_);
    }
    // Takes the write lock at the start. A plain BEGIN would take it at the first write, which can
    // fail when another connection has written since the transaction's first read.
    std::string_view begin_statement() const override { return "BEGIN IMMEDIATE"; }

    std::vector<SqlRow> run(std::string_view text, const std::vector<SqlValue>& values) override {
        sqlite3_stmt* statement = prepared(text);
        // A run that threw leaves its statement half stepped, and SQLite refuses to bind to one
        // that is not reset.
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        for (std::size_t i = 0; i < values.size(); ++i) {
            // SQLite counts parameters from 1.
            const int at = static_cast<int>(i + 1);
            // SQLITE_TRANSIENT has SQLite copy the text. Of the numbers, 20.0 is bound as the
            // integer 20 and 7.45 as a double; below 9e15 a double holds whole numbers exactly, so
            // the cast loses nothing, and infinity fails that bound and stays a double.
            if (const auto* s = std::get_if<std::string>(&values[i]))
                sqlite3_bind_text(statement, at, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
            else if (const auto* d = std::get_if<double>(&values[i]))
                // A whole number is bound as one (a LIMIT takes nothing else).
                std::trunc(*d) == *d && std::fabs(*d) < 9e15
                    ? sqlite3_bind_int64(statement, at, static_cast<sqlite3_int64>(*d))
                    : sqlite3_bind_double(statement, at, *d);
            else
                sqlite3_bind_null(statement, at);
        }
        std::vector<SqlRow> rows;
        for (;;) {
            const int step = sqlite3_step(statement);
            if (step == SQLITE_DONE) break;
            if (step != SQLITE_ROW) fail("cannot run " + std::string(text));
            SqlRow& row = rows.emplace_back();
            for (int c = 0; c < sqlite3_column_count(statement); ++c) {
                // Numbers are turned into text too, so the rows look like PostgreSQL's. The
                // pointer lasts only until the next step, hence the copy, and a null one means
                // NULL.
                const auto* v = sqlite3_column_text(statement, c);
                row.push_back(v ? std::optional<std::string>(reinterpret_cast<const char*>(v)) : std::nullopt);
            }
        }
        sqlite3_reset(statement);
        return rows;
    }

  private:
    sqlite3_stmt* prepared(std::string_view text) {
        const auto it = prepared_.find(text);
        if (it != prepared_.end()) return it->second;
        sqlite3_stmt* statement = nullptr;
        // The length is passed, so the view needs no terminator.
        if (sqlite3_prepare_v3(db_, text.data(), static_cast<int>(text.size()), SQLITE_PREPARE_PERSISTENT,
                               &statement, nullptr) != SQLITE_OK)
            fail("cannot prepare " + std::string(text));
        // The key is a copy, as the view may not outlive the call; the destructor finalizes what
        // is kept here.
        prepared_.emplace(std::string(text), statement);
        return statement;
    }
    [[noreturn]] void fail(const std::string& what) {
        // The handle is null when SQLite could not even allocate it, so there is no message to ask
        // for.
        throw std::runtime_error("sqlite: " + what + ": " + (db_ ? sqlite3_errmsg(db_) : "no database"));
    }

    sqlite3* db_ = nullptr;
    std::map<std::string, sqlite3_stmt*, std::less<>> prepared_;
};

}  // namespace

std::unique_ptr<Store> open_sqlite(const std::string& folder) {
    // A folder already there is no error; a failure throws, and main prints it.
    std::filesystem::create_directories(folder);
    std::vector<std::unique_ptr<SqlConnection>> one;
    // One writer at a time is what SQLite allows: one connection, lent in turn.
    one.push_back(std::make_unique<SqliteConnection>((std::filesystem::path(folder) / "leaderboard.sqlite").string()));
    return store_over(std::move(one));
}

}  // namespace server
