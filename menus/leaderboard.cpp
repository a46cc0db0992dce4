/*
 * Holds the queue of runs to send, the exchange with the server and the three settings rows that
 * steer both. A finished run goes through offer_run into the stored file; send_waiting then
 * submits the oldest run, and on later calls polls for the answer, which said_of turns into a line
 * to show and a verdict on whether the run leaves the queue. The file is read again for each
 * change instead of being held in memory, while the globals' LeaderboardNow carries what lasts
 * between frames: the text in flight, the next try and the lines drawn. Sending moves on only
 * while some room keeps calling send_waiting.
 */
#include "menus/leaderboard.h"

#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <random>

#include "art/effects.h"
#include "art/faces.h"
#include "art/fonts.h"
#include "game/globals.h"
#include "menus/text.h"

namespace menus {

using engine::Event;
using engine::Instance;
using engine::World;

namespace {

// A recording is many lines; in the file each waiting run is one: backslash and line ends
// written as \\, \n and \r.
std::string one_line(std::string_view text) {
    std::string out;
    // A guess at the escapes, one in sixteen characters; a text with more of them just makes the
    // string grow.
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}
// Undoes one_line. The character after a backslash is consumed together with it, so an escaped
// backslash followed by an n comes back as a backslash and an n, not as a line end. A backslash
// that ends the line has no partner and is kept as it is.
std::string from_one_line(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\\' || i + 1 == line.size()) {
            out += line[i];
            continue;
        }
        const char next = line[++i];
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

// The result is a view into the caller's text and lives no longer than that does. A carriage
// return is cut at the back as well, so a file with CRLF line ends reads the same.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// The same alphabet and length that new_player_id makes; capitals are refused.
bool player_id_allowed(std::string_view id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// A whole number of the answer, where it is one.
std::optional<std::int64_t> whole(const nlohmann::json& j, const char* key) {
    // An answer that did not parse comes here as a discarded value, which is no object, so it
    // gives nothing.
    if (!j.is_object()) return std::nullopt;
    const auto it = j.find(key);
    // A number written with a fraction (12.0) or as a string ("12") does not count.
    if (it == j.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<std::int64_t>();
}
std::string text_of(const nlohmann::json& j, const char* key) {
    if (!j.is_object()) return {};
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// "#12 of 340 today", or for a run of another board "#3 of 51 in Classic".
std::optional<std::string> rank_line(const nlohmann::json& j) {
    const auto rank = whole(j, "rank"), of = whole(j, "of");
    // A rank runs from 1 to the size of its board: 0 of 10 or 5 of 3 gives no line, and said_of
    // then keeps the run waiting.
    if (!rank || !of || *rank < 1 || *of < *rank) return std::nullopt;
    std::string line = "#" + std::to_string(*rank) + " of " + std::to_string(*of);
    if (text_of(j, "board") == "daily") return line + " today";
    const std::string mode = text_of(j, "mode");
    return mode.empty() ? line : line + " in " + mode;
}

// A sentence from a server, as the room can draw it: printable ASCII, one line, not endless.
std::string plain(std::string text) {
    // Bytes above 127 are replaced whether char is signed (they are below the blank) or not (they
    // are above '~'). A two-byte UTF-8 letter becomes two blanks.
    for (char& c : text)
        if (c < ' ' || c > '~') c = ' ';
    constexpr std::size_t longest = 120;
    // 121 characters become 117 and three dots, 120 in all.
    if (text.size() > longest) text = text.substr(0, longest - 3) + "...";
    return text;
}

// The result room's line, and its lines as drawn (at most three; a longer one is cut).
void say(game::LeaderboardNow& now, std::string line) {
    now.line = std::move(line);
    now.lines.clear();
    // A view into now.line, so it is taken after the move above; the pieces put into lines are
    // copies.
    std::string_view rest = now.line;
    while (!rest.empty() && now.lines.size() < 3) {
        std::size_t cut = rest.size();
        if (cut > leaderboard_line_width) {
            // The search includes the position just past the width, so 34 characters followed by a
            // blank stay whole. With no blank to break at, or only one at the very start, the text
            // is cut at the width itself, which also makes sure each pass takes something off.
            cut = rest.rfind(' ', leaderboard_line_width);
            if (cut == std::string_view::npos || cut == 0) cut = leaderboard_line_width;
        }
        now.lines.emplace_back(rest.substr(0, cut));
        rest.remove_prefix(cut);
        while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    }
    // Text is left over only when the loop stopped at three lines, so there is a last line to add
    // to.
    if (!rest.empty()) now.lines.back() += "...";
}

}  // namespace

// The settings are written unescaped: address_of, nickname_allowed and the id's alphabet admit no
// line break. Only the recordings need one_line.
std::string LeaderboardFile::text() const {
    std::string out = "; Colour Reflex: the leaderboard (its settings, and the runs waiting to be sent)\n";
    out += "[leaderboard]\n";
    out += "on = " + std::string(on ? "1" : "0") + "\n";
    out += "address = " + address + "\n";
    out += "nickname = " + nickname + "\n";
    out += "player = " + player + "\n";
    out += "[waiting]\n";
    for (const std::string& run : waiting) out += "run = " + one_line(run) + "\n";
    return out;
}

// Reads what text() writes, and tolerates more: blank lines, comments, unknown keys and sections
// are passed over. A setting given twice takes its last acceptable value, while each run line adds
// to the queue in the file's order.
LeaderboardFile LeaderboardFile::parse(std::string_view text) {
    LeaderboardFile file;
    std::string_view section;
    while (!text.empty()) {
        // Without a final line end, find gives npos and the rest of the text is the line.
        const std::size_t end = std::min(text.find('\n'), text.size());
        const std::string_view line = trimmed(text.substr(0, end));
        // Past the line end too, held to the text's size: on a last line without one, end + 1
        // would be one character too far.
        text.remove_prefix(std::min(end + 1, text.size()));
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            section = line;
            continue;
        }
        // The first sign splits the line, so a value may contain others.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string_view key = trimmed(line.substr(0, equals));
        const std::string_view value = trimmed(line.substr(equals + 1));
        if (section == "[leaderboard]") {
            if (key == "on") file.on = value == "1";
            if (key == "address")
                if (auto a = address_of(value)) file.address = *a;
            if (key == "nickname" && nickname_allowed(value)) file.nickname = value;
            if (key == "player" && player_id_allowed(value)) file.player = value;
        } else if (section == "[waiting]" && key == "run" && !value.empty() &&
                   file.waiting.size() < most_waiting) {
            // The value was trimmed while still escaped, so line ends at the recording's own end
            // survive. Once the queue is full, further run lines are dropped, unlike in offer_run,
            // where the oldest give way.
            file.waiting.push_back(from_one_line(value));
        }
    }
    return file;
}

bool nickname_allowed(std::string_view nickname) {
    if (nickname.empty() || nickname.size() > 16) return false;
    return std::all_of(nickname.begin(), nickname.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == ' ' || c == '-' || c == '_';
    });
}

std::optional<std::string> address_of(std::string_view typed) {
    std::string_view a = trimmed(typed);
    while (!a.empty() && a.back() == '/') a.remove_suffix(1);
    std::size_t host = 0;
    if (a.starts_with("http://"))
        host = 7;
    else if (a.starts_with("https://"))
        host = 8;
    else
        return std::nullopt;
    if (a.size() <= host || a.size() > 200 || a[host] == '/' || a[host] == ':') return std::nullopt;
    constexpr std::string_view refused = " \"<>\\^`{|}";
    // This shuts out line ends and blanks inside the address, which lets the file hold it on one
    // line.
    for (char c : a)
        if (c <= ' ' || c > '~' || refused.find(c) != std::string_view::npos) return std::nullopt;
    return std::string(a);
}

std::string new_player_id() {
    std::random_device device;
    constexpr char hex[] = "0123456789abcdef";
    std::string id;
    while (id.size() < 32) {
        std::uint32_t bits = device();
        // Each draw gives 8 digits, the lowest four bits first, so four draws make the id: bits of
        // 0x1234abcd add "dcba4321".
        for (int i = 0; i < 8 && id.size() < 32; ++i, bits >>= 4) id += hex[bits & 15];
    }
    return id;
}

// The nickname is left out of the body when empty, not sent as an empty text.
std::string submission_body(const LeaderboardFile& file, std::string_view recording) {
    nlohmann::json body{{"player", file.player}, {"recording", recording}};
    if (!file.nickname.empty()) body["nickname"] = file.nickname;
    // With the replace handler, bytes that are not valid UTF-8 become the replacement character;
    // the default handler would throw on them.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The verdict decides the queue's fate: done takes the run out of the file, anything else leaves
// it at the front to be sent again. An unexpected status, such as 404 or 500, counts as not done,
// so no run is lost to a server's trouble.
AnswerSaid said_of(const engine::LeaderboardAnswer& answer) {
    // Exceptions are turned off: a body that is not JSON gives a discarded value, from which whole
    // and text_of read nothing.
    const nlohmann::json j = nlohmann::json::parse(answer.body, nullptr, false);
    const std::string error = plain(text_of(j, "error"));
    switch (answer.status) {
        case 0: return {"Waiting to send: no connection", false};
        case 200:
        case 409:  // another run counted that day: where that one stands
            if (auto line = rank_line(j)) return {*line, true};
            // Sent again, the run answers as the first time: it waits for an answer that reads.
            return {"Waiting to send: the server's answer cannot be read", false};
        case 400:
        case 413:
        case 422:
            // Done, though refused: the same run would be refused again and would hold up those
            // behind it.
            return {error.empty() ? "The leaderboard refused the run." : error, true};
        case 429:
        case 503: return {"Waiting to send: the leaderboard is busy", false};
        default:
            return {"Waiting to send: the server answered " + std::to_string(answer.status), false};
    }
}

// A missing document reads as an empty text, which gives the defaults: off, with no address, id or
// runs.
LeaderboardFile leaderboard_file(World& world) {
    const auto text = world.records().read_document(LeaderboardFile::name);
    return LeaderboardFile::parse(text.value_or(""));
}

namespace {
// Whether the file as last read or kept has a run to send: a frame with nothing to send
// reads no file and asks for no memory.
void note_what_waits(World& world, const LeaderboardFile& file) {
    game::LeaderboardNow& now = game::globals(world).leaderboard;
    now.known = true;
    // The same four conditions that send_waiting tests on the file; keep the two in step, or runs
    // stay unsent while the flag says there is nothing to send.
    now.may_send = file.on && !file.address.empty() && !file.player.empty() && !file.waiting.empty();
}
}  // namespace

// Changes to the file go through here, so that the flag send_waiting relies on follows what is
// stored.
void keep_leaderboard_file(World& world, const LeaderboardFile& file) {
    world.records().write_document(LeaderboardFile::name, file.text());
    note_what_waits(world, file);
}

void offer_run(World& world, const engine::Recording& run) {
    if (world.replaying()) return;
    LeaderboardFile file = leaderboard_file(world);
    game::LeaderboardNow& now = game::globals(world).leaderboard;
    // Cleared before the switch is looked at, so with the leaderboard off the line of an earlier
    // run does not linger.
    say(now, "");
    now.about.clear();
    if (!file.on) return;
    if (file.player.empty()) file.player = new_player_id();
    // Kept to be compared with the text in flight: that is how send_waiting tells this run's
    // answer from an older one's.
    now.about = run.text();
    file.waiting.push_back(now.about);
    // The queue's bound lets the oldest go: a day far past would be refused anyway.
    if (file.waiting.size() > LeaderboardFile::most_waiting)
        file.waiting.erase(file.waiting.begin(),
                           file.waiting.end() - std::ptrdiff_t(LeaderboardFile::most_waiting));
    // Stored before anything is sent, so the run outlasts a failed attempt.
    keep_leaderboard_file(world, file);
    say(now, file.address.empty() ? "Waiting to send: no server in Settings"
                                  : "Sending to the leaderboard...");
    // A new run lifts the pause left by an earlier failure.
    now.next_try = 0;
    send_waiting(world);
}

// One request at a time. While one is out, a call only polls for its answer; once the answer
// settles that run, the same call goes on to submit the next. A failed attempt ends the call and
// sets the pause.
void send_waiting(World& world) {
    if (world.replaying()) return;
    game::LeaderboardNow& now = game::globals(world).leaderboard;
    if (now.sending) {
        const std::optional<engine::LeaderboardAnswer> answer = world.leaderboard_poll();
        if (!answer) return;
        now.sending = false;
        const AnswerSaid said = said_of(*answer);
        // Answers to older runs in the queue are not shown, since the line speaks of the latest
        // run offered.
        if (now.sent == now.about) say(now, said.line);
        if (!said.done) {
            // The run waits; so do the runs behind it, which would meet the same.
            now.next_try = world.frame_count() + std::int64_t(retry_seconds * world.room_speed());
            // The failed run was an older one, and the latest still says it is being sent. It
            // stands behind the failed one, so it takes over the same reason.
            if (now.sent != now.about && !now.about.empty() && now.line.starts_with("Sending"))
                say(now, said.line);
            return;
        }
        // Read anew, because runs may have been added or settings changed while the request was
        // out; writing back an older copy would undo that.
        LeaderboardFile file = leaderboard_file(world);
        // Looked for by its text, not taken from the front, since the queue may have dropped its
        // oldest run meanwhile. If it is gone, nothing is erased.
        const auto it = std::find(file.waiting.begin(), file.waiting.end(), now.sent);
        if (it != file.waiting.end()) file.waiting.erase(it);
        keep_leaderboard_file(world, file);
    }
    // Until the file has been read once, known is false and the flag means nothing, so the first
    // call goes on to read it.
    if (world.frame_count() < now.next_try || (now.known && !now.may_send)) return;
    const LeaderboardFile file = leaderboard_file(world);
    note_what_waits(world, file);
    if (!file.on || file.address.empty() || file.player.empty() || file.waiting.empty()) return;
    // The run stays in the file while it is on its way; its text is remembered here so that it can
    // be found when the answer comes.
    now.sent = file.waiting.front();
    now.sending = world.leaderboard_submit(file.address, submission_body(file, now.sent));
}

const std::string& leaderboard_line(World& world) {
    return game::globals(world).leaderboard.line;
}

namespace {

// The values that asking and noted take in the shared state, which tell the two rows apart.
enum Field { none = 0, address_field = 1, nickname_field = 2 };

// The two rows' texts, as drawn: what the file holds, else what the row says of it.
void show_fields(World& world) {
    game::LeaderboardNow& now = game::globals(world).leaderboard;
    const LeaderboardFile file = leaderboard_file(world);
    constexpr std::size_t fits = 34;  // characters of the body's type in the room's width
    now.address = file.address.empty() ? "None: tap Change to name one" : file.address;
    // Only the drawn copy is cut, to 31 characters and three dots; the file keeps the address
    // whole.
    if (now.address.size() > fits) now.address = now.address.substr(0, fits - 3) + "...";
    now.nickname = file.nickname.empty() ? "None: shown as Player and 4 digits" : file.nickname;
}

// What was entered in the open field, checked and kept (or the reason it is not).
void take_entry(World& world) {
    game::LeaderboardNow& now = game::globals(world).leaderboard;
    if (now.asking == none) return;
    // Three cases: an entry has come and is checked; none has come and the field is closed, which
    // counts as cancelled; or the field is still open and its text is copied for the row to draw.
    if (const std::optional<std::string> entered = world.text_take()) {
        LeaderboardFile file = leaderboard_file(world);
        const std::string_view typed = trimmed(*entered);
        now.note.clear();
        // Remembers which row the note belongs to, since asking is reset below.
        now.noted = now.asking;
        if (now.asking == address_field) {
            if (typed.empty())
                file.address.clear();
            else if (auto a = address_of(typed))
                file.address = *a;
            else
                now.note = "Not an address: http:// or https:// and a name";
        } else if (typed.empty() || nickname_allowed(typed)) {
            // An empty entry is allowed here and removes the nickname, as an empty one does the
            // address.
            file.nickname = std::string(typed);
        } else {
            // The file's old nickname stays; the note is shown in its place until the field is
            // opened again or a room starts.
            now.note = "1-16 letters, digits, spaces, - or _";
        }
        keep_leaderboard_file(world, file);
        // After the file is kept, because show_fields reads the stored one.
        show_fields(world);
        now.asking = none;
        now.next_try = 0;  // a new address: what waits may go now
        send_waiting(world);
    } else if (!world.text_asking()) {
        now.asking = none;  // cancelled
    } else {
        const std::optional<std::string> typed = world.text_typed();
        // When the platform gives no text while its field is open, the row goes on showing its
        // note or what it holds.
        now.typing = typed.has_value();
        if (typed) now.typed = *typed + "_";
    }
}

// A row of a text setting: its title, what it holds (or, while the platform's field is open,
// what is typed there), and a Change button that opens the field.
ObjectType text_row(std::string_view name, Field field, std::string_view title) {
    // The handlers capture the title as a view, so it must outlive the type; the callers below
    // pass literals.
    return ObjectType(name)
        .with_face(art::button_mode)
        .on(Event::room_start,
            [](World& world, Instance& self) {
                self.xscale = self.yscale = 0.7;
                // Both rows do this on the same shared state, and the second time changes nothing.
                // It drops a field or note left from an earlier room.
                game::globals(world).leaderboard.asking = none;
                game::globals(world).leaderboard.note.clear();
                show_fields(world);
            })
        .on(Event::step,
            [field](World& world, Instance&) {
                // One of the two rows sends what waits and takes what is entered.
                if (field == address_field) {
                    // The nickname row depends on this: without the address row in the room, its
                    // entry would not be taken. The entry comes first, so a new address is in the
                    // file before the next submission.
                    take_entry(world);
                    send_waiting(world);
                }
            })
        .on(Event::primary_release,
            [field, title](World& world, Instance&) {
                game::LeaderboardNow& now = game::globals(world).leaderboard;
                const LeaderboardFile file = leaderboard_file(world);
                now.asking = field;
                now.typing = false;
                now.typed = "_";
                now.note.clear();
                // The field opens with the stored value, not with now.address, which may be
                // shortened or hold the "None" text.
                world.text_ask(title, field == address_field ? file.address : file.nickname);
            })
        .on(Event::draw, [field, title](World& world, Instance& self) {
            const game::LeaderboardNow& now = game::globals(world).leaderboard;
            world.draw_self(self);
            engine::Canvas& canvas = world.canvas();
            canvas.set_font(&art::text_heading);
            canvas.set_colour(art::paper);
            canvas.set_alpha(1);
            canvas.text_centred(self.x, self.y - 17, "Change");
            write(world, art::text_heading, text_colour, 40, self.y - 18, title);
            const bool typing = now.asking == field && now.typing;
            const bool noted = !now.note.empty() && now.noted == field;
            // What is being typed goes before a note, and a note before the stored value.
            const std::string& shown = typing   ? now.typed
                                       : noted  ? now.note
                                       : field == address_field ? now.address
                                                                : now.nickname;
            // An address or a note longer than the row closes up to fit it, down to a point;
            // past that its end is left out.
            constexpr std::size_t row_chars = 34, closest = 56;
            // Up to 34 characters stand at full size, 40 at 0.85, and from 57 on the scale stays
            // at 0.6. The inner max keeps an empty text from dividing by zero.
            const double scale =
                std::clamp(double(row_chars) / double(std::max<std::size_t>(shown.size(), 1)), 0.6, 1.0);
            write(world, art::text_body, noted ? art::paint_yellow : quiet_colour, 40, self.y + 42,
                  std::string_view(shown).substr(0, closest), scale);
        });
}

}  // namespace

// Off by default: a switch on makes the player's id if there is none yet, and sends what waits.
const ObjectType leaderboard_switch =
    ObjectType("leaderboard_switch")
        .with_face(art::switch_off)
        .on(Event::room_start,
            [](World& world, Instance& self) {
                self.face = leaderboard_file(world).on ? &art::switch_on : &art::switch_off;
            })
        .on(Event::primary_release,
            [](World& world, Instance& self) {
                LeaderboardFile file = leaderboard_file(world);
                file.on = !file.on;
                // The id is made once and stays through later switching off and on, so the player
                // remains the same to the server.
                if (file.on && file.player.empty()) file.player = new_player_id();
                keep_leaderboard_file(world, file);
                self.face = file.on ? &art::switch_on : &art::switch_off;
                if (file.on) world.haptic(effects::tap);
                // This only lifts the pause; the submission itself is left to the next call of
                // send_waiting. Switched off, the waiting runs stay in the file but are not sent.
                game::globals(world).leaderboard.next_try = 0;
            })
        .on(Event::draw, [](World& world, Instance& self) {
            world.draw_self(self);
            write(world, art::text_heading, text_colour, 40, self.y - 18, "Leaderboard");
            write(world, art::text_body, quiet_colour, 40, self.y + 60,
                  "Sends the day's run, an id and");
            write(world, art::text_body, quiet_colour, 40, self.y + 90,
                  "your nickname to the server below.");
        });

const ObjectType leaderboard_address = text_row("leaderboard_address", address_field, "Server");
const ObjectType leaderboard_nickname =
    text_row("leaderboard_nickname", nickname_field, "Nickname");

std::span<const ObjectType* const> leaderboard_types() {
    // Static, because the span returned refers to this array after the call.
    static const ObjectType* const types[] = {&leaderboard_switch, &leaderboard_address,
                                              &leaderboard_nickname};
    return types;
}

}  // namespace menus
