/*
 * Starts real programs for tests and stops them again: a server as a child process, and a
 * PostgreSQL cluster through shell commands. The server's stderr comes back through a pipe to a
 * reader thread, which splits it into lines under a mutex. The constructor polls those lines for
 * the port, and log() hands out copies of them. The cluster lives in a temporary folder, and its
 * constructor returns once the database accepts connections. Each destructor stops its process
 * before releasing what that process uses.
 */
#include "tests/server/processes.h"

#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <stdexcept>

#ifndef COLOUR_REFLEX_SERVER_PROGRAM
#error "the build names the server program"
#endif

namespace test_processes {

namespace {

// Returns the shell's wait status, not a plain exit code, so callers only compare it with 0.
int run_command(const std::string& line) {
    return std::system(line.c_str());
}

// Binding to port 0 makes the kernel choose an unused port, which getsockname then reads back.
int free_port() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at);
    socklen_t size = sizeof at;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&at), &size);
    ::close(s);
    return ntohs(at.sin_port);
}

}  // namespace

std::filesystem::path fresh_folder(const std::string& name) {
    // mkdtemp replaces the six X's in place, so the string afterwards holds the path really made.
    std::string pattern = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make " + pattern);
    return pattern;
}

Server::Server(std::vector<std::string> arguments) {
    // The program goes first because it becomes argv[0]; the caller's arguments follow the listen
    // address.
    arguments.insert(arguments.begin(), {COLOUR_REFLEX_SERVER_PROGRAM, "--listen", "127.0.0.1:0"});
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) throw std::runtime_error("no pipe");
    pid_ = ::fork();
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);  // a test that dies leaves no server behind
        ::dup2(pipe_fds[1], 2);
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        // These pointers borrow from `arguments`, which must stay unchanged until execv; the list
        // must end in a null.
        std::vector<char*> argv;
        for (std::string& a : arguments) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(pipe_fds[1]);
    err_ = pipe_fds[0];
    // read returns 0 once no write end of the pipe is open, hence the parent closing its own copy
    // first: otherwise this thread would never end.
    reader_ = std::thread([this] {
        // Holds a line still incomplete: after "ab\ncd", "ab" is logged and "cd" waits for its
        // newline.
        std::string pending;
        char chunk[4096];
        for (;;) {
            const ssize_t n = ::read(err_, chunk, sizeof chunk);
            if (n <= 0) break;
            pending.append(chunk, static_cast<std::size_t>(n));
            for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                std::lock_guard lock(mutex_);
                lines_.push_back(pending.substr(0, end));
                pending.erase(0, end + 1);
            }
        }
    });
    const std::regex listening(R"(listening on 127\.0\.0\.1:(\d+))");
    // Up to 3000 waits of 10 ms, about 30 s, ending early when the port is found or the child
    // exits.
    for (int waited = 0; waited < 3000 && port_ == 0; ++waited) {
        for (const std::string& line : log()) {
            std::smatch m;
            if (std::regex_search(line, m, listening)) port_ = std::stoi(m[1]);
        }
        if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        int status = 0;
        if (port_ == 0 && ::waitpid(pid_, &status, WNOHANG) == pid_) {
            // waitpid has reaped the child, so its number may be reused and must not be signalled
            // later.
            pid_ = -1;
            break;
        }
    }
    if (port_ == 0) {
        std::string said;
        for (const std::string& line : log()) said += line + "\n";
        throw std::runtime_error("the server did not start:\n" + said);
    }
}

// Also returns -1 when no child is left to stop.
int Server::terminate() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    int status = 0;
    for (int waited = 0; waited < 3000; ++waited) {
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            // Joining before returning means log() then holds every complete line the server
            // wrote.
            if (reader_.joinable()) reader_.join();
            // Death by a signal reads as in a shell: SIGTERM, 15, gives 143.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return -1;
}

// The descriptor is closed last, since the reader uses it until the join.
Server::~Server() {
    if (pid_ > 0) terminate();
    if (reader_.joinable()) reader_.join();
    if (err_ >= 0) ::close(err_);
}

std::vector<std::string> Server::log() {
    // The copy lets callers loop over the lines while the reader appends more.
    std::lock_guard lock(mutex_);
    return lines_;
}

Postgres::Postgres() : folder_(fresh_folder("colour-reflex-postgres")) {
    // Debian's server programs are under /usr/lib/postgresql/VERSION/bin.
    for (const auto& version : std::filesystem::directory_iterator("/usr/lib/postgresql"))
        if (std::filesystem::exists(version.path() / "bin" / "initdb")) bin_ = (version.path() / "bin").string();
    if (bin_.empty()) throw std::runtime_error("no PostgreSQL server installed (scripts/install-deps postgresql)");
    // initdb will not run as root: the cluster then belongs to the postgres user.
    std::string as;
    if (::geteuid() == 0) {
        if (!::getpwnam("postgres")) throw std::runtime_error("no postgres user to run PostgreSQL as");
        // mkdtemp makes the folder for its owner alone, so postgres must own it to write there.
        run_command("chown postgres " + folder_.string());
        as = "runuser -u postgres -- ";
    }
    const int port = free_port();
    const std::string data = (folder_ / "data").string();
    // With trust authentication no password is needed, so the connection string carries none.
    if (run_command(as + bin_ + "/initdb -D " + data + " -U leaderboard -A trust --no-sync >" +
                    (folder_ / "initdb.log").string() + " 2>&1") != 0)
        throw std::runtime_error("initdb failed: see " + (folder_ / "initdb.log").string());
    // Loopback only, its socket in its own folder, no durability asked of a test's disk.
    const std::string options = "-p " + std::to_string(port) + " -k " + folder_.string() +
                                " -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200";
    // -w waits until the server is ready; the single quotes keep the options together as one
    // argument of -o.
    if (run_command(as + bin_ + "/pg_ctl -D " + data + " -l " + (folder_ / "server.log").string() + " -w -o '" +
                    options + "' start >/dev/null") != 0)
        throw std::runtime_error("pg_ctl start failed: see " + (folder_ / "server.log").string());
    // Kept for the destructor, as pg_ctl refuses root too.
    user_ = as;
    connection_ = "postgresql://leaderboard@127.0.0.1:" + std::to_string(port) + "/postgres";
}

std::string Postgres::fresh_database(const std::string& name) {
    if (run_command(bin_ + "/psql -q \"" + connection_ + "\" -c 'CREATE DATABASE " + name + "' >/dev/null") != 0)
        throw std::runtime_error("cannot make the database " + name);
    // Swaps the last path part: ".../postgres" with name "test7_1" becomes ".../test7_1".
    return connection_.substr(0, connection_.rfind('/') + 1) + name;
}

Postgres::~Postgres() {
    // Fast mode disconnects clients instead of waiting for them, and -w holds the folder's removal
    // back until shutdown ends.
    run_command(user_ + bin_ + "/pg_ctl -D " + (folder_ / "data").string() + " -m fast -w stop >/dev/null 2>&1");
    std::filesystem::remove_all(folder_);
}

}  // namespace test_processes
