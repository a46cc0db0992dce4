/*
 * Answers the leaderboard's HTTP requests and turns a submitted recording into a kept score. A
 * submission is checked on the HTTP library's thread, which then queues a replay and blocks on its
 * future until a worker has verified the recording and stored the result; board reads go from the
 * HTTP thread straight to the store. The routes are registered in the constructor, before run()
 * binds and listens. Once stop() has ended the listening, run() closes the replay queue last,
 * because handlers may wait on its futures until then.
 */
#include "server/app.h"

#include <httplib.h>
#include <netinet/tcp.h>
#include <openssl/evp.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <future>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "menus/mode_table.h"
#include "server/page.h"

namespace server {

using json = nlohmann::json;
using Clock = std::chrono::steady_clock;

namespace {

// What a handler or a worker gives back before it becomes HTTP; send() writes it out. A
// retry_after of 0 sets no header.
struct Reply {
    int status = 200;
    json body;
    int retry_after = 0;  // seconds, where it is said
};

Reply error(int status, std::string message, int retry_after = 0) {
    return {status, json{{"error", std::move(message)}}, retry_after};
}

// Uppercase hex is refused, not folded, so an id has one spelling and cannot pass as two players
// in the rate limit.
bool is_player_id(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// 1-16 of letters, digits, spaces, - or _ (ASCII: what every font of the boards can show).
bool is_nickname(const std::string& name) {
    // The size counts bytes, which are characters here since the loop lets only ASCII through.
    if (name.empty() || name.size() > 16) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
              c == '-' || c == '_'))
            return false;
    // Spaces alone pass the loop, so one other character is asked for: " a " is taken as it
    // stands, "   " is refused.
    return name.find_first_not_of(' ') != std::string::npos;
}

// Submissions in the last minute, by a key ("player ...", "address ..."); the keys no longer
// heard from are let go as it goes.
class RateLimit {
  public:
    explicit RateLimit(int per_minute) : per_minute_(per_minute) {}
    // The seconds to wait when the key has had its minute's share, else 0 (and it is counted).
    int take(const std::string& key) {
        const auto now = Clock::now();
        std::lock_guard lock(mutex_);
        // Once in 1024 calls the idle keys are swept. This comes before heard_[key] is looked up,
        // since the sweep erases map entries and could leave a reference taken earlier dangling.
        if (++calls_ % 1024 == 0) forget_before(now - minute);
        std::deque<Clock::time_point>& times = heard_[key];
        while (!times.empty() && times.front() <= now - minute) times.pop_front();
        // A sliding window: only accepted calls are in the deque, so trying again while refused
        // does not lengthen the wait.
        if (static_cast<int>(times.size()) >= per_minute_) {
            // The oldest time must leave the window first. If it is 45.5 s old, 14.5 s remain, the
            // cast cuts that to 14 and the 1 added gives 15, so a client that waits as told does
            // not come back too early. front() needs a per_minute_ of at least 1, or the deque
            // could be empty here.
            const auto wait = std::chrono::duration_cast<std::chrono::seconds>(times.front() + minute - now);
            return std::max(1, static_cast<int>(wait.count()) + 1);
        }
        times.push_back(now);
        return 0;
    }

  private:
    static constexpr std::chrono::seconds minute{60};
    // Called with mutex_ already held by take(). A key goes when its last counted submission is a
    // minute old or older.
    void forget_before(Clock::time_point then) {
        for (auto it = heard_.begin(); it != heard_.end();)
            it = it->second.empty() || it->second.back() <= then ? heard_.erase(it) : std::next(it);
    }
    int per_minute_;
    std::mutex mutex_;
    std::uint64_t calls_ = 0;
    std::map<std::string, std::deque<Clock::time_point>> heard_;
};

// The replays waiting, at most `most`, and the workers that play them; closed, the workers
// finish every replay still waiting before they end.
class ReplayQueue {
  public:
    using Work = std::function<Reply()>;
    // The threads start in the constructor's body, when the mutex, condition and deque they use
    // are already built.
    ReplayQueue(int workers, int most) : most_(static_cast<std::size_t>(most)) {
        for (int i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
    }
    // The threads must be joined before the members go: destroying a joinable std::thread ends the
    // process.
    ~ReplayQueue() { close(); }
    // Nothing when the queue is full.
    std::optional<std::future<Reply>> add(Work work) {
        // The packaged_task carries the work's result, or its exception, to the future. The future
        // is taken before the task is moved into the deque.
        std::packaged_task<Reply()> task(std::move(work));
        std::future<Reply> done = task.get_future();
        {
            std::lock_guard lock(mutex_);
            // closed_ is read under the lock that close() sets it under, so no task can slip in
            // behind workers that have already left. most_ counts the waiting tasks, not those
            // being played: with 4 workers and 256 places, 260 can be in hand.
            if (closed_ || waiting_.size() >= most_) return std::nullopt;
            waiting_.push_back(std::move(task));
        }
        ready_.notify_one();
        return done;
    }
    // May be called again, as the destructor does after run(): threads already joined are skipped.
    void close() {
        {
            std::lock_guard lock(mutex_);
            // Set under the lock, or a worker between testing its condition and falling asleep
            // could miss the wake-up and leave join() waiting for good.
            closed_ = true;
        }
        ready_.notify_all();
        for (std::thread& t : workers_)
            if (t.joinable()) t.join();
    }

  private:
    void work() {
        for (;;) {
            std::packaged_task<Reply()> task;
            {
                std::unique_lock lock(mutex_);
                ready_.wait(lock, [&] { return closed_ || !waiting_.empty(); });
                if (waiting_.empty()) return;  // closed and drained
                task = std::move(waiting_.front());
                waiting_.pop_front();
            }
            // Played with the lock released, so other workers can take tasks and add() is not held
            // up meanwhile. A throw ends up in the future, not on this thread.
            task();
        }
    }
    std::size_t most_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::packaged_task<Reply()>> waiting_;
    bool closed_ = false;
    std::vector<std::thread> workers_;
};

// Set by the pre-routing handler and read by the logger on the same serving thread, so requests
// served side by side do not mix their times.
thread_local Clock::time_point request_began;

void send(httplib::Response& res, const Reply& reply) {
    res.status = reply.status;
    if (reply.retry_after > 0) res.set_header("Retry-After", std::to_string(reply.retry_after));
    res.set_content(reply.body.dump(), "application/json");
}

// "?limit=N": 20 unless said, 1 to 100.
std::optional<int> limit_of(const httplib::Request& req) {
    if (!req.has_param("limit")) return 20;
    const std::string text = req.get_param_value("limit");
    // At most three characters, all digits, so stoi can neither throw nor overflow: "007" gives 7,
    // while "+5" and "1000" are refused.
    if (text.empty() || text.size() > 3 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int n = std::stoi(text);
    if (n < 1 || n > 100) return std::nullopt;
    return n;
}

// Each entry with its score as its mode says it ("12", Zen's "7.45 s").
json entries_json(const Board& board, const menus::ModeRow& mode) {
    json entries = json::array();
    for (const Entry& e : board.entries)
        entries.push_back({{"rank", e.rank}, {"name", e.name}, {"score", score_json(e.score)},
                           {"shown", menus::value_text(mode, e.score)}});
    return entries;
}

}  // namespace

std::string sha256_hex(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr);
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        // The high half of the byte comes first: 0xAF is written "af". The 32 bytes of the digest
        // make 64 characters.
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// The order of the members matters. The options come first because the store, the limits and the
// workers are built from them, and the replays come after the store, so their threads are joined
// before the store is destroyed.
struct App::Parts {
    Options options;
    std::unique_ptr<Store> store;
    RateLimit by_player, by_address;
    ReplayQueue replays;
    httplib::Server http;
    std::mutex log_mutex;
    socket_t listening = INVALID_SOCKET;

    // PostgreSQL gets two connections more than there are workers, so when each worker holds one,
    // two are left for the HTTP threads' own reads.
    explicit Parts(Options o)
        : options(std::move(o)),
          store(options.database.empty() ? open_sqlite(options.data)
                                         : open_postgresql(options.database, workers() + 2)),
          by_player(options.per_minute),
          by_address(options.per_minute),
          replays(workers(), options.queue) {}

    // hardware_concurrency() may answer 0 when the count is unknown; without the 1 no worker would
    // exist and a submission would wait for ever.
    int workers() const {
        return options.workers > 0 ? options.workers
                                   : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    }

    // What a worker does with a recording: the replay's verdict, then the boards.
    Reply verify_and_keep(const std::string& recording, RunToKeep run) {
        // The time is read when the replay starts, after any wait in the queue.
        const Verdict verdict = verify(recording, now_seconds(), options.limits);
        // A refused recording never reaches the store, so sending it again has it played again.
        if (!verdict.run)
            return {422, json{{"error", verdict.refusal.message}, {"reason", verdict.refusal.reason}}};
        // Mode, score and day come from the replay; submit() filled in only the player, the
        // nickname and the hash.
        run.mode = verdict.run->mode;
        run.score = verdict.run->score;
        run.lower_is_better = verdict.run->lower_is_better;
        if (verdict.run->day) run.day = day_text(*verdict.run->day);
        const Kept kept = store->keep(run);
        json answer = json::parse(kept.answer, nullptr, false);
        // The outcome "taken" gives a 409 that still carries the store's answer, with the error
        // added to it; other outcomes give 200.
        if (kept.outcome != Kept::Outcome::taken) return {200, answer};
        answer["error"] = "This day already counts another run of yours.";
        return {409, answer};
    }

    // The checks run from cheap to dear: fields, rate limits, a lookup by hash, then the replay. A
    // malformed request therefore uses up none of the minute's share, while a repeated run does.
    Reply submit(const httplib::Request& req) {
        // With exceptions turned off, bad JSON comes back as a discarded value, tested next.
        const json body = json::parse(req.body, nullptr, false);
        if (body.is_discarded() || !body.is_object()) return error(400, "The body is not a JSON object.");
        // Gives a pointer into body, or null when the key is missing or holds something other than
        // a string, so body must outlive its use.
        const auto text = [&](const char* key) -> const std::string* {
            const auto it = body.find(key);
            return it != body.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
        };
        const std::string* player = text("player");
        const std::string* recording = text("recording");
        if (!player || !is_player_id(*player)) return error(400, "\"player\" is not 32 lowercase hex digits.");
        if (!recording) return error(400, "\"recording\" is missing.");
        RunToKeep run;
        run.player = *player;
        // A null nickname counts as none given.
        if (body.contains("nickname") && !body["nickname"].is_null()) {
            const std::string* nickname = text("nickname");
            if (!nickname || !is_nickname(*nickname))
                return error(400, "A nickname is 1 to 16 letters, digits, spaces, - or _.");
            run.nickname = *nickname;
        }
        // Both limits are asked, since std::max evaluates both arguments, so a run refused under
        // one key may still be counted under the other. The longer wait is told: 0 for the player
        // and 12 for the address give a 429 with 12 seconds.
        if (const int wait = std::max(by_player.take("player " + *player),
                                      by_address.take("address " + req.remote_addr)))
            return error(429, "Too many runs sent in a minute: try again later.", wait);
        // Taken over the recording's text alone, without the player or nickname, so one changed
        // byte makes it another run to the lookup below.
        run.hash = sha256_hex(*recording);
        // The same run again answers as it did, whatever day it is now.
        if (const auto before = store->answer_of(run.hash)) return {200, json::parse(*before, nullptr, false)};
        // The task holds its own copies of the recording and the run, so it does not lean on the
        // pointers into body; mutable lets it move the run onwards.
        auto done = replays.add([this, text = *recording, run]() mutable {
            try {
                return verify_and_keep(text, std::move(run));
            } catch (const std::exception& e) {
                // Caught on the worker so that the log gets the detail and the client a general
                // message; otherwise done->get() would throw it again in the handler.
                log_line("store failed: " + std::string(e.what()));
                return error(500, "The leaderboard could not keep this run: try again later.");
            }
        });
        if (!done) return error(503, "The leaderboard is busy: try again in a moment.", 5);
        // Holds this HTTP thread until the worker has finished.
        return done->get();
    }

    // HTTP threads, workers and run() all log here; the lock keeps their lines whole.
    void log_line(const std::string& line) {
        std::lock_guard lock(log_mutex);
        std::cerr << line << std::endl;
    }

    void routes() {
        // A thread is held for a whole submission, its replay included, so 64 bounds the
        // connections served at once. The library takes ownership of the pool.
        http.new_task_queue = [] { return new httplib::ThreadPool(64); };
        // The library listens with a backlog of 5: many clients connecting at once would wait
        // a second for their retried SYN. The listening socket is kept to listen again wider.
        http.set_socket_options([this](socket_t sock) {
            // Setting a callback replaces the library's own options, so they are applied here
            // first.
            httplib::default_socket_options(sock);
            // An answer goes at once (the accepted sockets take this from the listening one).
            const int yes = 1;
            ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            listening = sock;
        });
        http.set_keep_alive_max_count(1000);
        http.set_payload_max_length(options.most_body);
        http.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
            request_began = Clock::now();
            return httplib::Server::HandlerResponse::Unhandled;
        });
        http.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            // This also runs for the errors that send() wrote; a body already there is left, so
            // that their own messages survive.
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            const char* why = res.status == 413 ? "The body is larger than the leaderboard takes."
                              : res.status == 404 ? "Nothing is here."
                                                  : "The request cannot be answered.";
            res.set_content(json{{"error", why}}.dump(), "application/json");
            return httplib::Server::HandlerResponse::Handled;
        }));
        http.set_post_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
            const std::string origin = req.get_header_value("Origin");
            // The origin must match exactly, scheme and port included. Without a match no header
            // is set and the browser keeps the answer from the page.
            for (const std::string& allowed : options.allow_origins)
                if (!origin.empty() && origin == allowed) {
                    res.set_header("Access-Control-Allow-Origin", origin);
                    // The answer differs by origin, so a shared cache must not hand one origin's
                    // copy to another.
                    res.set_header("Vary", "Origin");
                }
        });
        http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - request_began).count();
            // No address: nothing is kept of a player but their id and nickname, logs included.
            char line[96];
            // Only the numbers go through the fixed buffer, as in " 200 512 3.4ms"; the path is
            // joined as a string, so its length does not matter.
            std::snprintf(line, sizeof line, " %d %zu %.1fms", res.status, res.body.size(), ms);
            log_line(req.method + " " + req.path + line);
        });

        // A browser asks this before it posts JSON from another origin. The allowed origin itself
        // is added by the post-routing handler, and the answer may be remembered for 86400 s, one
        // day.
        http.Options(R"(/api/.*)", [](const httplib::Request&, httplib::Response& res) {
            res.status = 204;
            res.set_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
            res.set_header("Access-Control-Allow-Headers", "Content-Type");
            res.set_header("Access-Control-Max-Age", "86400");
        });
        http.Post("/api/runs", [this](const httplib::Request& req, httplib::Response& res) {
            send(res, submit(req));
        });
        http.Get("/api/boards/daily", [this](const httplib::Request& req, httplib::Response& res) {
            const auto limit = limit_of(req);
            const std::string day_asked = req.has_param("day") ? req.get_param_value("day") : day_text(today());
            if (!limit || !day_from_text(day_asked)) return send(res, error(400, "Ask for ?day=YYYY-MM-DD&limit=1..100."));
            const Board board = store->daily(day_asked, *limit);
            // The scores are worded by the first row of the mode table, so reordering that table
            // changes how the daily board reads.
            send(res, {200, json{{"day", day_asked}, {"of", board.of}, {"entries", entries_json(board, menus::mode_table()[0])}}});
        });
        http.Get("/api/boards/modes", [](const httplib::Request&, httplib::Response& res) {
            json modes = json::array();
            for (const menus::ModeRow& mode : menus::mode_table()) modes.push_back(mode.name);
            send(res, {200, json{{"modes", modes}}});
        });
        http.Get("/api/boards/mode", [this](const httplib::Request& req, httplib::Response& res) {
            const auto limit = limit_of(req);
            const std::string asked = req.get_param_value("mode");
            const menus::ModeRow* mode = nullptr;
            for (const menus::ModeRow& m : menus::mode_table())
                if (m.name == asked) mode = &m;
            if (!limit || !mode) return send(res, error(400, "Ask for ?mode=NAME (one of /api/boards/modes)&limit=1..100."));
            // Tells the store which end of the scores is best, and the client too.
            const bool lower = mode->better == menus::Better::lower;
            const Board board = store->mode(mode->name, lower, *limit);
            send(res, {200, json{{"mode", mode->name}, {"lower_is_better", lower}, {"of", board.of},
                                 {"entries", entries_json(board, *mode)}}});
        });
        // The handler keeps a reference to the asset, so the assets must live as long as the
        // server.
        for (const Asset& asset : page_assets())
            http.Get(std::string(asset.path), [&asset](const httplib::Request&, httplib::Response& res) {
                // default-src is 'none', so a new kind of resource, such as a font, needs a
                // directive of its own here.
                res.set_header("Content-Security-Policy",
                               "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
                               "img-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
                res.set_header("X-Content-Type-Options", "nosniff");
                // The size is passed along, so the text needs no terminator; the type is copied
                // into a string because c_str() needs one.
                res.set_content(asset.text.data(), asset.text.size(), std::string(asset.type).c_str());
            });
    }
};

App::App(Options options) : parts_(std::make_unique<Parts>(std::move(options))) {
    parts_->routes();
}

// Defined here, where Parts is complete, as unique_ptr needs the whole type to delete it.
App::~App() = default;

bool App::run() {
    Parts& p = *parts_;
    // Port 0: any free one, said in the first line of the log (the tests listen so).
    if (p.options.port == 0) {
        // The port obtained replaces the 0, so the log line below can name it.
        p.options.port = p.http.bind_to_any_port(p.options.host);
        if (p.options.port <= 0) return false;
    } else if (!p.http.bind_to_port(p.options.host, p.options.port)) {
        return false;
    }
    // The bind has already made the socket listen; a second listen() on it only widens the
    // backlog.
    if (p.listening != INVALID_SOCKET) ::listen(p.listening, SOMAXCONN);
    p.log_line("colour-reflex-server: listening on " + p.options.host + ":" + std::to_string(p.options.port) +
               (p.options.database.empty() ? ", SQLite in " + p.options.data : ", PostgreSQL"));
    p.http.listen_after_bind();
    // The requests in hand have had their answers (each waited for its replay); whatever
    // else waits is played and kept before the workers end.
    p.replays.close();
    p.log_line("colour-reflex-server: stopped");
    return true;
}

// Only ends the listening: the waiting replays are finished by the thread inside run(), possibly
// after this returns.
void App::stop() {
    parts_->http.stop();
}

}  // namespace server
