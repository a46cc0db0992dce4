// The leaderboard in the game, opt-in: the settings' switch, the server's address and the
// nickname; the day's counted run sent from the daily result room ("#12 of 340 today"), or
// kept waiting in a record file of our own ("leaderboard.ini") and sent later, when no
// connection is made. What is sent: the run's recording, the player's id (32 hex digits, made
// on the device, never shown) and the nickname. Off, nothing is sent and nothing waits.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/recording.h"
#include "engine/service_interfaces.h"
#include "engine/world.h"

namespace menus {

using engine::ObjectType;

struct LeaderboardFile {
    static constexpr std::string_view name = "leaderboard.ini";
    static constexpr std::size_t most_waiting = 30;  // runs kept to send; the oldest go first

    bool on = false;
    std::string address;   // "https://scores.example", no slash at its end
    std::string nickname;  // empty: the server says "Player 1234"
    std::string player;    // 32 lowercase hex digits, or empty until first needed
    std::vector<std::string> waiting;  // recordings' texts, oldest first

    std::string text() const;
    // Each line that reads is taken; an address, nickname or id that is not one is left out.
    static LeaderboardFile parse(std::string_view text);
};

// 1 to 16 letters, digits, spaces, '-' or '_' (the server checks the same).
bool nickname_allowed(std::string_view nickname);
// The address as kept: "http://" or "https://" and a host, no blank, the end's slashes cut;
// nothing for what is no such address.
std::optional<std::string> address_of(std::string_view typed);
// 32 lowercase hex digits from the device's own source of randomness (never the world's: a
// run's targets must not depend on it).
std::string new_player_id();
// What POST /api/runs carries.
std::string submission_body(const LeaderboardFile& file, std::string_view recording);

// What an answer means for the run it answers: its line for the result room, and whether the
// run is done with (counted, or refused for good) or still waits.
struct AnswerSaid {
    std::string line;
    bool done = false;
};
AnswerSaid said_of(const engine::LeaderboardAnswer& answer);

// The leaderboard's file as stored (off when missing or unreadable), and kept.
LeaderboardFile leaderboard_file(engine::World& world);
void keep_leaderboard_file(engine::World& world, const LeaderboardFile& file);

// The day's counted run, from its result room: queued (when the leaderboard is on) and sent.
void offer_run(engine::World& world, const engine::Recording& run);
// The waiting runs' next step, each frame of a room that sends: the answer taken, the next run
// sent (a run that met no connection waits half a minute before it goes again).
void send_waiting(engine::World& world);
// What the daily result room says of the day's run; empty when the leaderboard says nothing.
const std::string& leaderboard_line(engine::World& world);
inline constexpr double retry_seconds = 30;
// Where the result room draws it: below its Classic button, in lines of this many characters.
inline constexpr double leaderboard_line_dy = 226;
inline constexpr std::size_t leaderboard_line_width = 34;

extern const ObjectType leaderboard_switch;    // On or Off, as the other settings
extern const ObjectType leaderboard_address;   // "Server": a tap opens the text field
extern const ObjectType leaderboard_nickname;  // "Nickname": the same

std::span<const ObjectType* const> leaderboard_types();

}  // namespace menus
