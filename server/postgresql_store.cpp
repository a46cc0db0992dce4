// The shared store: PostgreSQL through libpq, every statement prepared once per connection and
// run with its values as parameters.
#include <libpq-fe.h>

#include <cstdio>
#include <map>
#include <stdexcept>

#include "server/sql.h"
#include "server/store.h"

namespace server {

namespace {

// One libpq connection with the statements prepared on it. It has no lock of its own and relies on
// being lent to one caller at a time.
class PostgresConnection final : public SqlConnection {
  public:
    // PQconnectdb gives back an object even when it fails, so success is read from its status.
    explicit PostgresConnection(const std::string& connection) : db_(PQconnectdb(connection.c_str())) {
        if (PQstatus(db_) != CONNECTION_OK) fail("cannot connect");
        // The schema's notices ("relation already exists, skipping") are no news.
        PQsetNoticeProcessor(db_, [](void*, const char*) {}, nullptr);
    }
    ~PostgresConnection() override { PQfinish(db_); }

    std::vector<SqlRow> run(std::string_view text, const std::vector<SqlValue>& values) override {
        // A connection the database dropped (a restart, a failover) is made again, and its
        // statements prepared again, before the next statement.
        if (PQstatus(db_) == CONNECTION_BAD) {
            // A break shows up when a statement fails on it; that run() throws, and the next one
            // comes here.
            PQreset(db_);
            // Prepared statements belong to the lost session, so their names mean nothing to the
            // new one. They are cleared before the check, so the map is also right if the reset
            // failed.
            prepared_.clear();
            if (PQstatus(db_) != CONNECTION_OK) fail("cannot connect again");
        }
        const std::string& name = prepared(text);
        // texts owns the characters that params points to. It has its full size from the start,
        // since growing would move the strings and leave the pointers dangling.
        std::vector<std::string> texts(values.size());
        std::vector<const char*> params(values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (const auto* s = std::get_if<std::string>(&values[i])) {
                texts[i] = *s;
            } else if (const auto* d = std::get_if<double>(&values[i])) {
                char number[32];
                // 17 significant digits bring a double back exactly, and a whole number stays
                // whole: 20 is sent as "20", 0.1 as "0.10000000000000001".
                std::snprintf(number, sizeof number, "%.17g", *d);
                texts[i] = number;
            } else {
                // A null pointer is SQL's NULL; going on to c_str() would send an empty text
                // instead.
                params[i] = nullptr;
                continue;
            }
            params[i] = texts[i].c_str();
        }
        // No types, lengths or formats are given: the values go as text, and the final 0 asks for
        // the results as text too.
        PGresult* result = PQexecPrepared(db_, name.c_str(), static_cast<int>(params.size()), params.data(),
                                          nullptr, nullptr, 0);
        const auto status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            // Copied before PQclear, which frees the message.
            const std::string why = PQresultErrorMessage(result);
            PQclear(result);
            throw std::runtime_error("postgresql: " + std::string(text) + ": " + why);
        }
        std::vector<SqlRow> rows;
        for (int r = 0; r < PQntuples(result); ++r) {
            SqlRow& row = rows.emplace_back();
            // PQgetvalue gives an empty text for NULL as well, so PQgetisnull is asked first to
            // keep the two apart.
            for (int c = 0; c < PQnfields(result); ++c)
                row.push_back(PQgetisnull(result, r, c) ? std::nullopt
                                                        : std::optional<std::string>(PQgetvalue(result, r, c)));
        }
        PQclear(result);
        return rows;
    }

  private:
    // "?" becomes "$1", "$2" ...: the store's texts have no "?" of their own.
    const std::string& prepared(std::string_view text) {
        const auto it = prepared_.find(text);
        if (it != prepared_.end()) return it->second;
        std::string numbered;
        int n = 0;
        // The numbers follow the order of the values: "a = ? AND b = ?" becomes "a = $1 AND b =
        // $2".
        for (char c : text) numbered += c == '?' ? "$" + std::to_string(++n) : std::string(1, c);
        // The map's size makes the name: s0, s1 and so on. Entries are added or all cleared
        // together, so no name is used twice in a session.
        const std::string name = "s" + std::to_string(prepared_.size());
        PGresult* result = PQprepare(db_, name.c_str(), numbered.c_str(), 0, nullptr);
        const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
        PQclear(result);
        if (!ok) fail("cannot prepare " + numbered);
        return prepared_.emplace(std::string(text), name).first->second;
    }
    [[noreturn]] void fail(const std::string& what) {
        throw std::runtime_error("postgresql: " + what + ": " + PQerrorMessage(db_));
    }

    PGconn* db_;
    std::map<std::string, std::string, std::less<>> prepared_;
};

}  // namespace

std::unique_ptr<Store> open_postgresql(const std::string& connection, int connections) {
    std::vector<std::unique_ptr<SqlConnection>> pool;
    // The connections are all opened now, so an unreachable database throws at the start and not
    // at the first request. There is at least one, even for a count of 0.
    for (int i = 0; i < std::max(1, connections); ++i)
        pool.push_back(std::make_unique<PostgresConnection>(connection));
    return store_over(std::move(pool));
}

}  // namespace server
