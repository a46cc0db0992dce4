// Fakes of the services a player's device carries out, which a test answers by hand: a
// leaderboard that keeps every request and gives each answer when the test says it has come,
// and a text field the test types in.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "engine/service_interfaces.h"

class FakeLeaderboard final : public engine::Leaderboard {
  public:
    struct Request {
        std::string address, body;
    };
    std::vector<Request> requests;
    // Given out one a poll while a request is out; none yet: the answer has not come.
    std::deque<engine::LeaderboardAnswer> answers;

    bool submit(std::string_view address, std::string_view body) override {
        if (out_) return false;
        out_ = true;
        requests.push_back({std::string(address), std::string(body)});
        return true;
    }
    std::optional<engine::LeaderboardAnswer> poll() override {
        if (!out_ || answers.empty()) return std::nullopt;
        out_ = false;
        engine::LeaderboardAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    bool out() const { return out_; }

  private:
    bool out_ = false;
};

class FakeTextEntry final : public engine::TextEntry {
  public:
    std::string label, text;  // what the field was opened with
    bool open = false;
    bool draws_field = true;  // the game draws what is typed, as in a window
    std::optional<std::string> entered;

    void ask(std::string_view l, std::string_view t) override {
        label = l;
        text = t;
        open = true;
        entered.reset();
    }
    bool asking() override { return open; }
    std::optional<std::string> typed() override { return draws_field ? std::optional(text) : std::nullopt; }
    std::optional<std::string> take() override {
        auto e = std::move(entered);
        entered.reset();
        return e;
    }
    // The player types `t` over what the field held and presses Enter (or cancels).
    void enter(std::string t) {
        text = t;
        entered = std::move(t);
        open = false;
    }
    void cancel() { open = false; }
};
