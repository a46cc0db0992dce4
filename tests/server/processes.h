// The real programs the server's tests and benchmark start: the server on loopback (port 0,
// read back from its first log line), and PostgreSQL from Debian's packages in a folder of its
// own (initdb, pg_ctl; as the postgres user when run as root, which initdb refuses).
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_processes {

class Server {
  public:
    // `arguments` besides --listen; the program is the build's colour-reflex-server.
    explicit Server(std::vector<std::string> arguments);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    int port() const { return port_; }
    // SIGTERM, then the exit status (-1 when it did not end by itself in 30 s).
    int terminate();
    // Every log line so far.
    std::vector<std::string> log();

  private:
    pid_t pid_ = -1;
    int port_ = 0;
    int err_ = -1;
    std::thread reader_;
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

class Postgres {
  public:
    Postgres();  // throws when PostgreSQL cannot be started here
    ~Postgres();
    const std::string& connection() const { return connection_; }
    // A database of its own for one test (a plain name), as a connection string.
    std::string fresh_database(const std::string& name);

  private:
    std::filesystem::path folder_;
    std::string bin_, user_, connection_;
};

// A fresh empty folder under the system's temporary one.
std::filesystem::path fresh_folder(const std::string& name);

}  // namespace test_processes
