// The device services the game calls: haptic effects, advertising and the display. Platforms
// implement them with what the machine has; a call a platform cannot carry out is skipped.
// The world records every call (frame, service, call, arguments) in a CallLog, so tests and
// the headless runner can read what the game asked for, whatever the platform did with it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class Haptics {
  public:
    virtual ~Haptics() = default;
    virtual void play(int effect) = 0;
};

// Sounds, played beside the haptic effects: the same effect numbers (2 a tap, 53 a run that
// ends), so a player without vibration hears what a player with it feels.
class Sound {
  public:
    virtual ~Sound() = default;
    virtual void play(int effect) = 0;
};

class Ads {
  public:
    virtual ~Ads() = default;
    virtual void initialise(std::string_view id) = 0;
    virtual void add_banner(std::string_view unit, int size_kind, double x, double y) = 0;
    virtual void show_slot(int slot, double x, double y) = 0;
    virtual void hide_slot(int slot) = 0;
    virtual void show_interstitial() = 0;
};

// The leaderboard: a run sent to the server the player named, the answer asked for frame by
// frame (a platform sends it off the frame loop: a slow or absent server never holds a frame
// up). One request at a time. The game says what it sends; the platform only carries it.
struct LeaderboardAnswer {
    int status = 0;    // the HTTP status; 0 when none came (no connection, no such server)
    std::string body;  // the answer's JSON, as it came
    friend bool operator==(const LeaderboardAnswer&, const LeaderboardAnswer&) = default;
};
class Leaderboard {
  public:
    virtual ~Leaderboard() = default;
    // Starts POSTing `body` (JSON) to `address` + "/api/runs"; false, and nothing sent, while
    // the last request still waits for its answer.
    virtual bool submit(std::string_view address, std::string_view body) = 0;
    // The answer to the request sent, once, when it has come; nothing until then.
    virtual std::optional<LeaderboardAnswer> poll() = 0;
    // Waits until the answer has come (true) or the seconds are over: for scripts and tests
    // that talk to a real server, never the frame loop. A leaderboard that cannot wait says so.
    virtual bool wait(double seconds) {
        (void)seconds;
        return false;
    }
};

// A line of text the player types (a server's address, a nickname) into the platform's own
// field: the page's text field, a window's text input. Asked for, then asked after.
class TextEntry {
  public:
    virtual ~TextEntry() = default;
    // Opens the field, labelled, holding `text`; one at a time (a second replaces the first).
    virtual void ask(std::string_view label, std::string_view text) = 0;
    // Whether the field is open, and what it holds so far where the game draws the field
    // (nothing where the platform shows a field of its own).
    virtual bool asking() = 0;
    virtual std::optional<std::string> typed() = 0;
    // What the player entered (Enter, OK), once the field closes so; nothing while it is
    // open or after a cancel.
    virtual std::optional<std::string> take() = 0;
};

struct Size {
    double width = 0, height = 0;
};

class Display {
  public:
    virtual ~Display() = default;
    virtual Size interface_size() = 0;
    virtual void resize_surface(int width, int height) = 0;
};

// Services that do nothing; the display reports a fixed interface size and remembers the
// last surface size asked for.
class NullHaptics final : public Haptics {
  public:
    void play(int) override {}
};
class NullSound final : public Sound {
  public:
    void play(int) override {}
};
class NullAds final : public Ads {
  public:
    void initialise(std::string_view) override {}
    void add_banner(std::string_view, int, double, double) override {}
    void show_slot(int, double, double) override {}
    void hide_slot(int) override {}
    void show_interstitial() override {}
};
// No leaderboard reachable: every request answers at once that no connection was made.
class NullLeaderboard final : public Leaderboard {
  public:
    bool submit(std::string_view, std::string_view) override {
        if (sent_) return false;
        return sent_ = true;
    }
    std::optional<LeaderboardAnswer> poll() override {
        if (!sent_) return std::nullopt;
        sent_ = false;
        return LeaderboardAnswer{};
    }
    bool wait(double) override { return true; }

  private:
    bool sent_ = false;
};
// No field to type in: nothing is ever entered.
class NullTextEntry final : public TextEntry {
  public:
    void ask(std::string_view, std::string_view) override {}
    bool asking() override { return false; }
    std::optional<std::string> typed() override { return std::nullopt; }
    std::optional<std::string> take() override { return std::nullopt; }
};
class FixedDisplay final : public Display {
  public:
    explicit FixedDisplay(Size interface = {1080, 1920}) : interface_(interface) {}
    Size interface_size() override { return interface_; }
    void resize_surface(int width, int height) override {
        surface_ = {double(width), double(height)};
    }
    Size surface() const { return surface_; }

  private:
    Size interface_;
    Size surface_{};
};

using CallArg = std::variant<double, std::string>;
struct ServiceCall {
    std::int64_t frame;
    std::string service;  // "haptics", "sound", "ads", "display", "leaderboard" or "text"
    std::string call;
    std::vector<CallArg> args;
    std::vector<CallArg> returned{};  // what the call answered, for calls that answer
    friend bool operator==(const ServiceCall&, const ServiceCall&) = default;
};

class CallLog {
  public:
    void add(ServiceCall call) {
        if (!enabled_) return;
        // Nobody may read the log for hours (a player's browser tab): keep the newest only,
        // and count what was let go so that a reader is told.
        if (calls_.size() >= limit_) {
            const std::size_t drop = std::max<std::size_t>(limit_ / 2, 1);
            calls_.erase(calls_.begin(), calls_.begin() + static_cast<std::ptrdiff_t>(drop));
            dropped_ += drop;
        }
        calls_.push_back(std::move(call));
    }
    static constexpr std::size_t max_kept = 10000;
    const std::vector<ServiceCall>& calls() const { return calls_; }
    // The calls made since the last take.
    std::vector<ServiceCall> take() { return std::exchange(calls_, {}); }
    // How many calls were let go unread since the last take_dropped.
    std::uint64_t take_dropped() { return std::exchange(dropped_, 0); }
    void clear() { calls_.clear(); }
    // A long-running player's game need not keep the log.
    void set_enabled(bool on) { enabled_ = on; }
    // A reader that reads every call (the headless runner) may keep them all.
    void set_limit(std::size_t limit) { limit_ = std::max<std::size_t>(limit, 1); }

  private:
    std::vector<ServiceCall> calls_;
    std::size_t limit_ = max_kept;
    std::uint64_t dropped_ = 0;
    bool enabled_ = true;
};

// The player's own date and time, for the dates the game keeps (a run's in the history):
// seconds from 1970-01-01 00:00 as the player's calendar and clock read, the time zone's
// offset included, so that a day starts at the player's midnight.
class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::int64_t local_seconds() = 0;
};
// The machine's clock in its own time zone.
class SystemClock final : public Clock {
  public:
    std::int64_t local_seconds() override;
};

struct Services {
    Haptics* haptics = nullptr;
    Ads* ads = nullptr;
    Display* display = nullptr;
    Sound* sound = nullptr;
    Clock* clock = nullptr;  // none: a fixed time, set by tests and the runner
    Leaderboard* leaderboard = nullptr;  // none: no connection, ever
    TextEntry* text_entry = nullptr;
};

}  // namespace engine
