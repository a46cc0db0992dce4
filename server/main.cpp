// colour-reflex-server: the leaderboard. Plays every submitted run again with the game's own
// rules and keeps the score that replay reaches, in SQLite (a file in --data) or PostgreSQL.
#include <signal.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "server/app.h"

namespace {

// Returns the exit status for a wrong command line, so main can return the call itself; --help
// drops it for 0.
int usage(std::ostream& out = std::cerr) {
    out << "usage: colour-reflex-server [--data DIR] [--database postgresql://...] [--listen HOST:PORT]\n"
           "         [--allow-origin ORIGIN ...] [--workers N] [--queue N] [--per-minute N]\n"
           "  --data DIR          the SQLite file's folder (leaderboard-data); unused with --database\n"
           "  --database URL      a PostgreSQL connection string: the store several servers share\n"
           "  --listen HOST:PORT  where it answers (127.0.0.1:8080; port 0: any free one, logged)\n"
           "  --allow-origin O    a page's origin that may call the API from a browser (CORS)\n"
           "  --workers N         replays played at once (the machine's cores)\n"
           "  --queue N           replays that may wait (256); a full queue answers 503\n"
           "  --per-minute N      submissions a minute from one player or one address (20)\n";
    return 2;
}

// Leaves out untouched unless the text is accepted.
bool whole_number(const std::string& text, int& out) {
    char* end = nullptr;
    const long n = std::strtol(text.c_str(), &end, 10);
    // *end refuses trailing characters such as "12x". A number too large for long comes back as
    // its largest value and fails the upper bound, which also keeps the cast to int exact.
    if (text.empty() || *end || n < 0 || n > 1000000) return false;
    out = static_cast<int>(n);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    server::Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Apart from help, the options all take a value, so a last argument standing alone is
        // refused whatever its name.
        const bool has_value = i + 1 < argc;
        if (arg == "--help" || arg == "-h") return usage(std::cout), 0;
        if (!has_value) return usage();
        const std::string value = argv[++i];
        if (arg == "--data") {
            options.data = value;
        } else if (arg == "--database") {
            options.database = value;
        } else if (arg == "--listen") {
            // The last colon parts host from port, so an IPv6 host keeps its own: "::1:8080" gives
            // "::1" and 8080.
            const auto colon = value.rfind(':');
            if (colon == std::string::npos || !whole_number(value.substr(colon + 1), options.port) ||
                options.port > 65535)
                return usage();
            options.host = value.substr(0, colon);
        } else if (arg == "--allow-origin") {
            options.allow_origins.push_back(value);
        } else if (arg == "--workers") {
            // 0 is allowed here and means the machine's cores.
            if (!whole_number(value, options.workers)) return usage();
        } else if (arg == "--queue") {
            // A queue of 0 would turn every replay away.
            if (!whole_number(value, options.queue) || options.queue < 1) return usage();
        } else if (arg == "--per-minute") {
            // RateLimit needs at least 1, as it reads the oldest time of a full minute.
            if (!whole_number(value, options.per_minute) || options.per_minute < 1) return usage();
        } else {
            return usage();
        }
    }

    // SIGTERM and SIGINT are waited for by a thread of their own, which stops the listening;
    // every other thread has them blocked.
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGTERM);
    sigaddset(&stopping, SIGINT);
    // Must come before the App is built: its threads inherit this mask, and one without it could
    // receive the signal and end the process in the middle of a replay.
    pthread_sigmask(SIG_BLOCK, &stopping, nullptr);
    // Writing to a connection the client has closed would otherwise end the process; ignored, it
    // is an ordinary write error.
    signal(SIGPIPE, SIG_IGN);

    try {
        server::App app(options);
        // Started after the App is built, so a store that cannot be opened reaches the catch below
        // with no thread to join.
        std::thread waiter([&] {
            int signal_number = 0;
            sigwait(&stopping, &signal_number);
            app.stop();
        });
        const bool listened = app.run();
        if (!listened) {
            std::cerr << "colour-reflex-server: cannot listen on " << options.host << ":" << options.port << "\n";
            // Nobody may ever send a signal in this case, so the waiter is sent one itself;
            // without it join() would not return.
            pthread_kill(waiter.native_handle(), SIGTERM);
        }
        waiter.join();
        return listened ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "colour-reflex-server: " << e.what() << "\n";
        return 1;
    }
}
