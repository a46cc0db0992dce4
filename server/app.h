// The leaderboard's HTTP side: the routes of the agreed API over cpp-httplib, each request
// checked (size, JSON, the player's id and nickname, submissions a minute) before its
// recording joins a bounded queue of replays that a fixed pool of workers plays and keeps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "server/store.h"
#include "server/verify.h"

namespace server {

struct Options {
    std::string data = "leaderboard-data";  // the SQLite file's folder
    std::string database;                   // a PostgreSQL connection string; SQLite when empty
    std::string host = "127.0.0.1";
    int port = 8080;
    std::vector<std::string> allow_origins;  // CORS
    int workers = 0;                         // replays at once; the machine's cores when 0
    int queue = 256;                         // replays waiting at most
    int per_minute = 20;                     // submissions a minute from one player or one address
    std::size_t most_body = 256 * 1024;
    Limits limits;
};

class App {
  public:
    explicit App(Options options);
    ~App();
    // Listens until stop(); false when the address cannot be had. Every run accepted before
    // stop() is played and kept before it returns.
    bool run();
    void stop();  // from any thread

  private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// The SHA-256 of a text, in hex.
std::string sha256_hex(std::string_view text);

}  // namespace server
