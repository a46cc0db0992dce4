// The desktop's leaderboard: each request POSTed with libcurl on a worker thread of its own,
// so the frame loop only hands a request over and later picks the answer up; a slow or absent
// server never holds a frame up. A request gives up after a while (no connection); closing the
// game cuts a request short at once.
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/service_interfaces.h"

namespace platform {

class HttpLeaderboard final : public engine::Leaderboard {
  public:
    struct Limits {
        long connect_seconds = 5, total_seconds = 20;
        std::size_t longest_answer = 64 * 1024;  // bytes; a longer answer reads as none
    };
    HttpLeaderboard() : HttpLeaderboard(Limits{}) {}
    explicit HttpLeaderboard(Limits limits);
    ~HttpLeaderboard() override;
    HttpLeaderboard(const HttpLeaderboard&) = delete;
    HttpLeaderboard& operator=(const HttpLeaderboard&) = delete;

    bool submit(std::string_view address, std::string_view body) override;
    std::optional<engine::LeaderboardAnswer> poll() override;
    bool wait(double seconds) override;

  private:
    void work();
    engine::LeaderboardAnswer post(const std::string& url, const std::string& body);

    Limits limits_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<std::pair<std::string, std::string>> request_;  // url, body: not yet taken
    std::optional<engine::LeaderboardAnswer> answer_;
    bool out_ = false;      // a request handed over and not yet answered to poll
    bool closing_ = false;  // read by the transfer's progress callback too
    std::thread worker_;
};

}  // namespace platform
