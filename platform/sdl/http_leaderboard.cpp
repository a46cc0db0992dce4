/*
 * Posts one request at a time to a web server from a worker thread, so that callers never wait on
 * the network unless they ask to. A request goes from submit through request_ to work, which runs
 * post and leaves the result in answer_ for poll. out_ stays true from submit until poll takes the
 * answer, so a second request cannot overtake the first. One mutex guards this shared state, and
 * one condition variable wakes both the worker and a caller in wait.
 */
#include "platform/sdl/http_leaderboard.h"

#include <curl/curl.h>

#include <chrono>

namespace platform {

namespace {

struct Transfer {
    std::string body;
    std::size_t longest;
    bool too_long = false;
    const bool* closing;
    std::mutex* mutex;
};

std::size_t keep(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // An answer of exactly the limit is kept: with a limit of 65536 and 65000 bytes held, 536 more
    // fit and 537 end the transfer.
    if (t->body.size() + n > t->longest) {
        t->too_long = true;
        return 0;  // curl stops the transfer
    }
    t->body.append(data, n);
    return n;
}

// A non-zero answer ends the transfer: the game is closing.
int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    // Runs on the worker inside curl_easy_perform, so post must be called with the mutex free or
    // this would deadlock.
    const std::lock_guard lock(*t->mutex);
    return *t->closing ? 1 : 0;
}

}  // namespace

HttpLeaderboard::HttpLeaderboard(Limits limits) : limits_(limits) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    worker_ = std::thread([this] { work(); });
}

HttpLeaderboard::~HttpLeaderboard() {
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    // Joined with the mutex released, since the worker needs it to see closing_; curl's global
    // cleanup must wait until the worker is done.
    worker_.join();
    curl_global_cleanup();
}

bool HttpLeaderboard::submit(std::string_view address, std::string_view body) {
    {
        const std::lock_guard lock(mutex_);
        if (out_) return false;
        out_ = true;
        request_.emplace(std::string(address) + "/api/runs", std::string(body));
    }
    changed_.notify_all();
    return true;
}

std::optional<engine::LeaderboardAnswer> HttpLeaderboard::poll() {
    const std::lock_guard lock(mutex_);
    if (!answer_) return std::nullopt;
    out_ = false;
    return std::exchange(answer_, std::nullopt);
}

// True at once when nothing is out, false on timeout; the answer stays for poll to take.
bool HttpLeaderboard::wait(double seconds) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::duration<double>(seconds),
                             [this] { return answer_.has_value() || !out_; });
}

void HttpLeaderboard::work() {
    for (;;) {
        std::pair<std::string, std::string> request;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return closing_ || request_.has_value(); });
            // Checked before the request, so one still queued at closing is dropped.
            if (closing_) return;
            request = std::move(*request_);
            request_.reset();
        }
        engine::LeaderboardAnswer answer = post(request.first, request.second);
        {
            const std::lock_guard lock(mutex_);
            answer_ = std::move(answer);
        }
        changed_.notify_all();
    }
}

engine::LeaderboardAnswer HttpLeaderboard::post(const std::string& url, const std::string& body) {
    CURL* curl = curl_easy_init();
    // Every failure gives a default-made answer, which still reaches poll and so frees out_; an
    // HTTP error such as 404 keeps its status and body.
    if (!curl) return {};
    Transfer transfer{{}, limits_.longest_answer, false, &closing_, &mutex_};
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // curl does not copy these bytes, so body must outlive the transfer.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits_.connect_seconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, limits_.total_seconds);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // a thread of its own: no alarm signals
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keep);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    // Without this curl never calls progress, and closing would wait for the timeout.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "colour-reflex");
    engine::LeaderboardAnswer answer;
    if (curl_easy_perform(curl) == CURLE_OK && !transfer.too_long) {
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        answer.status = int(status);
        answer.body = std::move(transfer.body);
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return answer;
}

}  // namespace platform
