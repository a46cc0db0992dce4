/*
 * Turns a line of text into an action on the game world and, for prints and errors, into one line
 * of JSON. A line is split into words, the first word picks a row of the command table, and that
 * row's step takes the rest through a cursor shared with its helpers, so the order in which a step
 * takes words is its grammar. Steps refuse missing, malformed or leftover words before they act.
 * Pointer and key commands and frames go through the driver, while room, set, create and destroy
 * act on the world directly. An empty answer means the command succeeded or the line was ignored.
 */
#include "tools/sim/runner.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <span>
#include <vector>

#include "engine/number.h"
#include "game/globals.h"
#include "history/history.h"
#include "menus/replays.h"

namespace sim {

using json = nlohmann::ordered_json;  // keys in the documented order

namespace {

// Answers are always valid JSON: bytes that are not UTF-8 are replaced.
std::string dump(const json& j) {
    // An indent of -1 keeps the whole answer on one line, which readers that take one answer per
    // line depend on. The replace handler matters because the library's default handler throws on
    // bytes that are not UTF-8, and script words are quoted back in errors.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Whole values as JSON integers (3, not 3.0), anything else as a real.
json num(double v) {
    // The bound lies just under 2^53, so a whole double that passes converts exactly and the cast
    // cannot overflow. For example 3.0 is written as 3, while 2.5 falls through and stays a real.
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.0e15)
        return static_cast<std::int64_t>(v);
    // JSON has no NaN or infinity, so both are written as null and readers of numeric keys must
    // accept it.
    if (!std::isfinite(v)) return nullptr;
    return v;
}

json colour_json(engine::Colour c) {
    return json::array({c.r, c.g, c.b});
}

// The match is exact and case-sensitive. An empty result lets the caller word the error with the
// token it was given.
std::optional<engine::Button> parse_button(std::string_view token) {
    if (token == "primary") return engine::Button::primary;
    if (token == "secondary") return engine::Button::secondary;
    if (token == "middle") return engine::Button::middle;
    return std::nullopt;
}

std::string joined_room_names(const engine::Game& game) {
    std::string names;
    for (const engine::Room* r : game.rooms)
        names.append(names.empty() ? "" : ", ").append(r->name);
    return names;
}

}  // namespace

// The message may quote raw words from the script. Building it as a JSON value escapes quotes and
// control characters, so callers can concatenate freely.
std::string error_json(std::string_view message) {
    return dump(json{{"error", std::string(message)}});
}

// The words of one command, taken one at a time.
struct Runner::Words {
    std::vector<std::string> all;
    // Index of the first word not yet taken. It stops at all.size(), where take and peek give
    // nothing and done is true.
    std::size_t next = 0;

    // Runs of white space separate words, and trailing blanks add nothing because the start then
    // equals the end. No stored word is ever empty, which is why other code can read a word's
    // first character without checking its length. The casts to unsigned char are needed because
    // isspace is undefined for negative values.
    explicit Words(std::string_view line) {
        std::size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
            const std::size_t from = i;
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
            if (i > from) all.emplace_back(line.substr(from, i - from));
        }
    }
    std::optional<std::string> take() {
        if (next == all.size()) return std::nullopt;
        return all[next++];
    }
    // Looks without moving the cursor, for a caller that must see a word before knowing whether it
    // belongs to it.
    std::optional<std::string> peek() const {
        if (next == all.size()) return std::nullopt;
        return all[next];
    }
    bool done() const { return next == all.size(); }
};

// The driver is built on the owned world, so the initialisers rely on the header declaring
// own_world_ before own_driver_, and driver_ last. Destruction runs in reverse, so the driver goes
// before the world it was given.
Runner::Runner(const engine::Game& game, std::filesystem::path save_folder, std::uint64_t seed,
               engine::Services services)
    : own_world_(std::make_unique<engine::World>(
          game, engine::WorldConfig{std::move(save_folder), seed, services})),
      own_driver_(std::make_unique<engine::Driver>(*own_world_)),
      driver_(own_driver_.get()) {
    // A script reads every call it prints; none is let go. Its first frame is its own to run.
    own_driver_->launch({.calls = engine::Launch::Calls::all, .first_frame = false});
}

// A platform's world is launched by its host; one not yet started starts here.
Runner::Runner(engine::Driver& driver) : driver_(&driver) {
    // The two owning pointers stay null in this form, so the caller's driver must outlive the
    // runner.
    driver_->world().start();
}

// Reached both from the quit command and from a host that ends its loop, so the flag makes a
// second call do nothing. It is set before the world is told to quit.
void Runner::finish() {
    if (finished_) return;
    finished_ = true;
    world().quit();
}

// An unknown type name gives an empty result here, without asking the driver.
std::optional<std::pair<double, double>> Runner::centre_of(std::string_view type_name) const {
    const engine::ObjectType* type = driver_->world().game().type(type_name);
    if (!type) return std::nullopt;
    return driver_->centre_of(*type);
}

std::optional<std::string> Runner::run(std::string_view line) {
    // Once finished, a line gets no answer at all, not even an error for a malformed command.
    if (finished_) return std::nullopt;
    Words words(line);
    // The empty test must come first, since front() on an empty list is undefined. Splitting has
    // already dropped leading blanks, so an indented # line is ignored too.
    if (words.done() || words.all.front().front() == '#') return std::nullopt;
    return dispatch(words);
}

namespace {

// What a command acts on, or why it cannot.
template <class T>
struct Found {
    // Set on success, with error left empty. Callers test this first and read error only when it
    // is missing.
    std::optional<T> value;
    std::string error;
    static Found fail(std::string e) { return Found{std::nullopt, std::move(e)}; }
};

// An instance: "@TYPE" (its first), "@TYPE#N" (its Nth, from 1) or "#ID".
Found<engine::Instance*> instance_at(const engine::Driver& driver, const std::string& token) {
    engine::World& world = driver.world();
    // A lone # fails the length test and ends in the general error below rather than being read as
    // an id.
    if (token.size() > 1 && token[0] == '#') {
        const auto id = engine::parse_number(token.substr(1));
        if (!id) return Found<engine::Instance*>::fail("bad instance " + token + ": give #ID");
        // Removed instances can still be in the list, so they are skipped here. The id is compared
        // as a double, so a fraction such as #2.5 parses but matches nothing and is reported as no
        // instance.
        for (const auto& it : world.instances())
            if (!it->removed && double(it->id) == *id) return {it.get(), {}};
        return Found<engine::Instance*>::fail("no instance " + token + " in room " +
                                              std::string(world.room().name));
    }
    if (token.size() < 2 || token[0] != '@')
        return Found<engine::Instance*>::fail("give @TYPE, @TYPE#N or #ID, not " + token);
    // Traced for @ball#2: name starts as ball#2, the hash is found at index 4, the 2 after it
    // becomes nth = 1, and the name is cut to ball. Without a hash nth stays 0, the first
    // instance.
    std::string name = token.substr(1);
    std::size_t nth = 0;
    if (const auto hash = name.find('#'); hash != std::string::npos) {
        const auto n = engine::parse_number(name.substr(hash + 1));
        // N must be a whole number from 1 to 1e9. The lower limit keeps the subtraction below from
        // wrapping an unsigned zero, the upper one keeps the cast in range, and a NaN fails the
        // comparison with its own truncation.
        if (!n || *n < 1 || *n != std::trunc(*n) || *n > 1e9)
            return Found<engine::Instance*>::fail("bad instance " + token + ": N counts from 1");
        nth = static_cast<std::size_t>(*n) - 1;
        // The cut comes after the number has been read, because it throws away the hash and
        // everything behind it.
        name.resize(hash);
    }
    const engine::ObjectType* type = world.game().type(name);
    if (!type) return Found<engine::Instance*>::fail("unknown type " + name);
    // The driver's index counts from 0, so the N of the command has already been lowered by one.
    if (engine::Instance* it = driver.find(*type, nth)) return {it, {}};
    return Found<engine::Instance*>::fail("no " + token.substr(1) + " in room " +
                                          std::string(world.room().name));
}

using Position = std::pair<double, double>;

// A position: "X Y" in room coordinates, or the centre of an instance as above.
Found<Position> position_at(const engine::Driver& driver, std::optional<std::string> first,
                            std::optional<std::string> second_if_numbers, bool& used_second) {
    // Tells the caller whether the second word was part of the position. An instance needs one
    // word and leaves the second to the command, while coordinates need both.
    used_second = false;
    if (!first) return Found<Position>::fail("missing position: give X Y, @TYPE, @TYPE#N or #ID");
    if ((*first)[0] == '@' || (*first)[0] == '#') {
        const auto it = instance_at(driver, *first);
        if (!it.value) return Found<Position>::fail(it.error);
        Position c;
        (*it.value)->centre(c.first, c.second);
        return {c, {}};
    }
    used_second = true;
    const auto x = engine::parse_number(*first);
    // A missing second word becomes an empty number, so a lone X gets the same error as an
    // unreadable one.
    const auto y = second_if_numbers ? engine::parse_number(*second_if_numbers) : std::nullopt;
    if (!x || !y) return Found<Position>::fail("bad position: give X Y, @TYPE, @TYPE#N or #ID");
    return {Position{*x, *y}, {}};
}

// Gives nothing on success and an error line on failure. A failure leaves the instance as it was,
// and the caller relies on that when deciding whether the state was changed by hand.
std::optional<std::string> set_field(engine::World& world, engine::Instance& it,
                                     const std::string& field, const std::string& value) {
    // Handled before the number is parsed because its value is a name. The word none clears the
    // face, so a face with that name could not be chosen here.
    if (field == "face") {
        if (value == "none") {
            it.face = nullptr;
            return std::nullopt;
        }
        const engine::Face* face = world.game().face(value);
        if (!face) return error_json("unknown face " + value);
        it.face = face;
        return std::nullopt;
    }
    // The number is read before the field name is checked, so a line with both an unknown field
    // and a bad value reports the bad number.
    const auto v = engine::parse_number(value);
    if (!v) return error_json("bad number " + value);
    if (field == "x") {
        it.x = *v;
    } else if (field == "y") {
        it.y = *v;
    } else if (field == "frame") {
        it.image_index = *v;
    } else if (field == "speed") {
        it.image_speed = *v;
    } else if (field == "xscale") {
        it.xscale = *v;
    } else if (field == "yscale") {
        it.yscale = *v;
    } else if (field == "scale") {
        it.xscale = it.yscale = *v;
    } else if (field == "alpha") {
        it.alpha = *v;
    } else {
        return error_json("unknown field " + field +
                          ": x, y, face, frame, speed, xscale, yscale, scale or alpha");
    }
    return std::nullopt;
}

// Globals and instances keep the order in which the world lists them. Instances marked as removed
// are left out, matching what an instance word can reach.
json state_json(engine::World& world) {
    json globals = json::object();
    for (const auto& [name, value] : world.globals().fields())
        globals[std::string(name)] = num(*value);
    json instances = json::array();
    for (const auto& it : world.instances()) {
        if (it->removed) continue;
        engine::Box box{};
        // The box is used only when this is true. Otherwise the key is still present, as null, so
        // every instance has the same set of keys.
        const bool has_box = it->box(box);
        instances.push_back({{"id", it->id},
                             {"type", std::string(it->type->name)},
                             {"x", num(it->x)},
                             {"y", num(it->y)},
                             {"face", it->face ? json(std::string(it->face->name)) : json(nullptr)},
                             {"image_index", num(it->image_index)},
                             {"image_speed", num(it->image_speed)},
                             {"xscale", num(it->xscale)},
                             {"yscale", num(it->yscale)},
                             {"alpha", num(it->alpha)},
                             {"box", has_box ? json::array({num(box.left), num(box.top),
                                                            num(box.right), num(box.bottom)})
                                             : json(nullptr)},
                             {"frames", it->face ? json(it->face->frames) : json(nullptr)}});
    }
    return json{{"frame", world.frame_count()},
                {"room", std::string(world.room().name)},
                {"speed", num(world.room_speed())},
                {"globals", globals},
                {"instances", instances}};
}

// Entries keep the order of the draw list, and each kind has its own set of keys, so a reader
// should look at kind first.
json draws_json(const engine::World& world) {
    json list = json::array();
    for (const auto& command : world.draw_list()) {
        // get_if gives null when the command holds another kind, so the three kinds are tried in
        // turn. A command that matches none of them adds no entry.
        if (const auto* t = std::get_if<engine::TextDraw>(&command)) {
            list.push_back({{"kind", "text"},
                            {"text", t->text},
                            {"x", num(t->x)},
                            {"y", num(t->y)},
                            {"font", t->font ? json(std::string(t->font->name)) : json(nullptr)},
                            {"colour", colour_json(t->colour)},
                            {"alpha", num(t->alpha)},
                            {"scale", num(t->scale)}});
        } else if (const auto* f = std::get_if<engine::FaceDraw>(&command)) {
            list.push_back({{"kind", "face"},
                            {"face", std::string(f->face->name)},
                            {"frame", f->frame},
                            {"x", num(f->x)},
                            {"y", num(f->y)},
                            {"xscale", num(f->xscale)},
                            {"yscale", num(f->yscale)},
                            {"alpha", num(f->alpha)}});
        } else if (const auto* r = std::get_if<engine::RectDraw>(&command)) {
            list.push_back({{"kind", "rect"},
                            {"x", num(r->x)},
                            {"y", num(r->y)},
                            {"w", num(r->w)},
                            {"h", num(r->h)},
                            {"colour", colour_json(r->colour)},
                            {"alpha", num(r->alpha)}});
        }
    }
    return list;
}

json args_json(const std::vector<engine::CallArg>& args) {
    json out = json::array();
    for (const auto& arg : args) {
        // An argument that is not a double is taken to be a string, and std::get throws if it is
        // neither. A further alternative in CallArg would need a branch of its own here.
        if (const auto* d = std::get_if<double>(&arg))
            out.push_back(num(*d));
        else
            out.push_back(std::get<std::string>(arg));
    }
    return out;
}

// Printing takes the calls out of the log, so a second print shows just what was logged since the
// first. The entry for dropped calls carries the frame of the print, not the frames in which they
// were lost.
json calls_json(engine::World& world) {
    json list = json::array();
    // A log that had to let calls go says how many, in a call of its own, first.
    if (const std::uint64_t dropped = world.calls().take_dropped())
        list.push_back({{"frame", world.frame_count()},
                        {"service", "log"},
                        {"call", "dropped"},
                        {"args", json::array({dropped})}});
    for (const auto& call : world.calls().take()) {
        json entry{{"frame", call.frame},
                   {"service", call.service},
                   {"call", call.call},
                   {"args", args_json(call.args)}};
        // The key is left out when the call returned nothing, so readers must test for it rather
        // than expect an empty array.
        if (!call.returned.empty()) entry["returned"] = args_json(call.returned);
        list.push_back(std::move(entry));
    }
    return list;
}

json rooms_json(const engine::Game& game) {
    json list = json::array();
    for (const engine::Room* r : game.rooms)
        list.push_back({{"name", std::string(r->name)},
                        {"width", num(r->width)},
                        {"height", num(r->height)},
                        {"speed", num(r->speed)}});
    return list;
}

}  // namespace

// --- the commands ---

// What a command's step has at hand: the world, its driver and the command's own words.
struct Runner::Context {
    // Needed by quit, which has to finish the runner itself and not just the world.
    Runner& runner;
    engine::Driver& driver;
    engine::World& world;
    // A reference, so what a step or position() takes is gone for the checks that follow.
    Words& words;
    std::string_view name;  // the command as written (press, release and tap share a step)

    // An error for words left over.
    std::optional<std::string> extra(std::string_view usage) const {
        // Meant to be called after a step has taken all the words it knows and before it acts, so
        // that a line with too many words changes nothing.
        if (words.done()) return std::nullopt;
        return error_json(std::string(usage));
    }
    Found<Position> position() {
        bool used_second = false;
        const auto first = words.take();
        // The second word is only peeked at until the position's form is known. In "tap 10 20"
        // both words are consumed, while in "tap @ball 20" the 20 stays behind and the step's
        // check for leftovers refuses it.
        const auto second = words.peek();
        auto found = position_at(driver, first, second, used_second);
        if (used_second && second) words.take();
        return found;
    }
};

namespace {

using Context = Runner::Context;
using Answer = std::optional<std::string>;

Answer frames(Context& c) {
    long n = 1;
    if (const auto token = c.words.take()) {
        const auto v = engine::parse_number(*token);
        // The limit of 1e9 fits a long even where that type has 32 bits, so the cast below is
        // defined. Zero is accepted and passed on as it is.
        if (!v || *v < 0 || *v != std::trunc(*v) || *v > 1e9)
            return error_json("frames needs a whole number of frames");
        n = static_cast<long>(*v);
    }
    if (auto e = c.extra("frames takes one number")) return e;
    c.driver.frames(n);
    return std::nullopt;
}

Answer pointer_button(Context& c) {
    // Stays primary for tap, whose words start directly with the position. Press and release must
    // take the button first, or the position would be read from the wrong word.
    engine::Button button = engine::Button::primary;
    if (c.name != "tap") {
        // A missing button becomes an empty token, which matches no name and is answered as an
        // unknown button.
        const std::string token = c.words.take().value_or("");
        const auto b = parse_button(token);
        if (!b) return error_json("unknown button '" + token + "': primary, secondary or middle");
        button = *b;
    }
    const auto at = c.position();
    if (!at.value) return error_json(at.error);
    if (auto e = c.extra(c.name == "tap" ? "tap takes a position"
                                         : std::string(c.name) + " takes a button and a position"))
        return e;
    const auto [x, y] = *at.value;
    if (c.name == "press")
        c.driver.press(button, x, y);
    else if (c.name == "release")
        c.driver.release(button, x, y);
    else
        c.driver.tap(button, x, y);
    return std::nullopt;
}

Answer move(Context& c) {
    const auto at = c.position();
    if (!at.value) return error_json(at.error);
    if (auto e = c.extra("move takes a position")) return e;
    c.driver.move(at.value->first, at.value->second);
    return std::nullopt;
}

Answer back(Context& c) {
    if (auto e = c.extra("back takes nothing")) return e;
    c.driver.back();
    return std::nullopt;
}

Answer room(Context& c) {
    const auto name = c.words.take();
    if (!name || !c.words.done()) return error_json("room takes a room name");
    // A false result is taken to mean that no room has this name, and the answer then lists the
    // names that would work.
    if (!c.world.enter_room_now(*name))
        return error_json("unknown room " + *name +
                          "; the rooms: " + joined_room_names(c.world.game()));
    return std::nullopt;
}

// A state changed by hand while a run is recorded: the recording, which holds the run's start
// and its input only, would no longer play back as the run was shown, so it ends there (the
// run is neither kept to watch nor sent to a leaderboard).
void changed_by_hand(engine::World& world) {
    if (world.recording()) world.stop_recording();
}

Answer set(Context& c) {
    const auto target = c.words.take();
    // The first character decides between the two forms: @ or # means an instance with a field and
    // a value, and anything else is looked up as a global.
    if (target && ((*target)[0] == '@' || (*target)[0] == '#')) {
        // The declarators are initialised from left to right, so field gets the earlier word and
        // value the later one.
        const auto field = c.words.take(), value = c.words.take();
        if (!field || !value || !c.words.done()) return error_json("set takes WHERE FIELD VALUE");
        const auto it = instance_at(c.driver, *target);
        if (!it.value) return error_json(it.error);
        auto answer = set_field(c.world, **it.value, *field, *value);
        // Only a successful change ends a recording. After an error the instance is untouched and
        // the recording can go on.
        if (!answer) changed_by_hand(c.world);
        return answer;
    }
    const auto value = c.words.take();
    if (!target || !value || !c.words.done())
        return error_json("set takes NAME VALUE, or WHERE FIELD VALUE");
    // Gives a pointer to the global's own storage, so the assignment below changes the game
    // directly. The number is parsed before that, so a bad value leaves the global alone.
    double* global = c.world.globals().find(*target);
    if (!global) return error_json("unknown global " + *target);
    const auto v = engine::parse_number(*value);
    if (!v) return error_json("bad number " + *value);
    *global = *v;
    changed_by_hand(c.world);
    return std::nullopt;
}

Answer create(Context& c) {
    const auto name = c.words.take();
    if (!name) return error_json("create takes TYPE and a position");
    const engine::ObjectType* type = c.world.game().type(*name);
    if (!type) return error_json("unknown type " + *name);
    // The position may be another instance's centre, as in "create ball @paddle". It is resolved
    // before anything is created, so a new instance cannot be picked as its own reference.
    const auto at = c.position();
    if (!at.value) return error_json(at.error);
    if (auto e = c.extra("create takes TYPE and a position")) return e;
    c.world.create(*type, at.value->first, at.value->second);
    changed_by_hand(c.world);
    return std::nullopt;
}

Answer destroy(Context& c) {
    const auto target = c.words.take();
    if (!target || !c.words.done()) return error_json("destroy takes @TYPE, @TYPE#N or #ID");
    const auto it = instance_at(c.driver, *target);
    if (!it.value) return error_json(it.error);
    c.world.remove(**it.value);
    changed_by_hand(c.world);
    return std::nullopt;
}

Answer print(Context& c) {
    const auto what = c.words.take();
    // A record file of the save folder as the game holds it (a document: the history of
    // runs), its text as it would be written now.
    if (what && *what == "file") {
        // The file form is the one print that takes a second word, so it is handled before the
        // check for leftovers that the others share.
        const auto name = c.words.take();
        if (!name || !c.words.done()) return error_json("print file takes a file name");
        const auto text = c.world.records().text_as_held(*name);
        if (!text) return error_json("cannot read " + *name);
        return dump(json{{"file", *name}, {"text", *text}});
    }
    // With words left over, as in "print state now", this is skipped and the general error
    // answers. That matters most for calls, whose log would otherwise be emptied by a malformed
    // line.
    if (what && c.words.done()) {
        if (*what == "state") return dump(state_json(c.world));
        if (*what == "draws") return dump(draws_json(c.world));
        if (*what == "calls") return dump(calls_json(c.world));
        if (*what == "rooms") return dump(rooms_json(c.world.game()));
    }
    return error_json("print takes state, draws, calls, rooms or file NAME");
}

Answer clock(Context& c) {
    const auto day = c.words.take();
    const auto time = c.words.take();
    // Date and time arrive as two words and are joined with one space for the parser. A missing
    // word, an extra word and an unreadable date all end as an empty value, and so in the same
    // error.
    const auto seconds =
        day && time && c.words.done() ? history::date_from_text(*day + " " + *time) : std::nullopt;
    if (!seconds) return error_json("clock takes YYYY-MM-DD HH:MM:SS");
    c.world.set_local_seconds(*seconds);
    return std::nullopt;
}

Answer wait(Context& c) {
    const auto what = c.words.take();
    const auto seconds_word = c.words.take();
    // The default of 10 applies just when the word is absent. A word that is there but unreadable
    // gives an empty value, which the next test refuses instead of falling back to 10.
    const auto seconds = seconds_word ? engine::parse_number(*seconds_word) : std::optional<double>(10);
    // Both ends of the range from 0 to 600 seconds are accepted. The test for a value must precede
    // the comparisons that dereference it.
    if (what != "answer" || !seconds || *seconds < 0 || *seconds > 600 || !c.words.done())
        return error_json("wait takes answer [SECONDS]");
    if (!c.world.leaderboard_wait(*seconds)) return error_json("no answer came");
    return std::nullopt;
}

Answer replay(Context& c) {
    const auto name = c.words.take();
    if (!name || !c.words.done()) return error_json("replay takes a file name");
    const auto text = c.world.records().read_document(*name);
    if (!text) return error_json("cannot read " + *name);
    // Checked against this game's rules, and the result keeps the reason and detail of a refusal
    // for the error. The link command uses parse instead and can say only that the file is no
    // recording.
    engine::RecordingRead read = engine::Recording::read(*text, c.world.game().rules);
    if (!read)
        return error_json(*name + " is refused: " +
                          std::string(engine::refusal_sentence(read.refusal)) + " (" +
                          read.detail + ")");
    // The recording is moved into the world and must not be used afterwards. A file can pass the
    // read and still fail here, when it names something this game lacks.
    if (!c.world.play(std::move(*read.recording)))
        return error_json(*name + " names a room, type or face this game does not have");
    return std::nullopt;
}

// A run as the link that sends it: the last run played, or the recording a file keeps.
Answer link(Context& c) {
    const auto name = c.words.take();
    // The word is optional, so the check for leftovers comes straight after the take. With no name
    // the last run is used, and a session without one gets an error.
    if (!c.words.done()) return error_json("link takes nothing, or a file name");
    std::optional<engine::Recording> run;
    if (name) {
        const auto text = c.world.records().read_document(*name);
        if (!text) return error_json("cannot read " + *name);
        run = engine::Recording::parse(*text, c.world.game().rules);
        if (!run) return error_json(*name + " is no recording");
    } else {
        run = game::globals(c.world).last_recording;
        if (!run) return error_json("no run has been played");
    }
    const std::string text = menus::link_of_run(c.world, *run);
    // The count is the string's size in bytes, which equals its characters as long as the link is
    // plain ASCII.
    return dump(json{{"link", text}, {"characters", text.size()}});
}

Answer quit(Context& c) {
    if (auto e = c.extra("quit takes nothing")) return e;
    // Finishing through the runner also sets its flag, so a loop that tests finished() stops and
    // later lines are ignored.
    c.runner.finish();
    return std::nullopt;
}

Answer help(Context& c) {
    if (auto e = c.extra("help takes nothing")) return e;
    json lines = json::array();
    // Built from the same rows that dispatch searches, so a command added to the table shows up
    // here by itself.
    for (const Command& command : commands()) lines.push_back(command_usage(command));
    return dump(json{{"usage", lines}});
}

}  // namespace

// clang-format off
// POSITION is "X Y" in room units, "@TYPE" (its first instance), "@TYPE#N" (its Nth, from 1)
// or "#ID"; BUTTON is primary, secondary or middle.
std::span<const Command> commands() {
    // Static because the returned span points into the table, and the names must outlive each
    // call. Several rows may share a step, which then tells them apart by the name in its context.
    // Names must be unique, since dispatch stops at the first match.
    static const Command table[] = {
        {.name = "frames",  .arguments = "[N]",            .does = "run N frames (1 if not given); queued input reaches the first", .step = frames},
        {.name = "press",   .arguments = "BUTTON POSITION", .does = "a button goes down there, at the next frame", .step = pointer_button},
        {.name = "release", .arguments = "BUTTON POSITION", .does = "a button comes up there, at the next frame", .step = pointer_button},
        {.name = "tap",     .arguments = "POSITION",        .does = "press, one frame, release, one frame (the primary button)", .step = pointer_button},
        {.name = "move",    .arguments = "POSITION",        .does = "the pointer moves there, at the next frame", .step = move},
        {.name = "back",    .arguments = "",                .does = "the Back key, at the next frame", .step = back},
        {.name = "room",    .arguments = "NAME",            .does = "go to the room at once", .step = room},
        {.name = "set",     .arguments = "NAME VALUE | WHERE FIELD VALUE", .does = "a global, or an instance's x, y, face, frame, speed, xscale, yscale, scale or alpha", .step = set},
        {.name = "create",  .arguments = "TYPE POSITION",   .does = "an instance of the type there", .step = create},
        {.name = "destroy", .arguments = "WHERE",           .does = "remove the instance", .step = destroy},
        {.name = "print",   .arguments = "state | draws | calls | rooms | file NAME", .does = "answer one line of JSON (file: a record file's text, as history.ini)", .step = print},
        {.name = "clock",   .arguments = "YYYY-MM-DD HH:MM:SS", .does = "the player's date and time from now on (the runner's clock stands still)", .step = clock},
        {.name = "wait",    .arguments = "answer [SECONDS]", .does = "waits (real time, 10 s if not given) until the leaderboard's answer has come, for a script that talks to a real server", .step = wait},
        {.name = "replay",  .arguments = "NAME",            .does = "the world restored to a recording's start (as replay-classic.ini keeps a best run); the frames run after it get its input, and the world writes nothing from then on, as Watch", .step = replay},
        {.name = "link",    .arguments = "[NAME]",          .does = "answer the link that sends a run to watch: the last run played, or the recording in a file (as replay-classic.ini)", .step = link},
        {.name = "quit",    .arguments = "",                .does = "game end; later commands are ignored", .step = quit},
        {.name = "help",    .arguments = "",                .does = "answer these lines", .step = help},
    };
    return table;
}
// clang-format on

std::string command_usage(const Command& command) {
    std::string line(command.name);
    // A command without arguments gets no extra space: back gives "back: the Back key, ...", while
    // frames gives "frames [N]: run N frames ...".
    if (!command.arguments.empty()) line.append(" ").append(command.arguments);
    return line.append(": ").append(command.does);
}

std::optional<std::string> Runner::dispatch(Words& words) {
    // Dereferenced without a test because run has already turned away lines without words. Another
    // caller would have to keep that precondition. Taking the name leaves the cursor on the first
    // argument.
    const std::string name = *words.take();
    for (const Command& command : commands()) {
        if (command.name != name) continue;
        // The context lives just for this call and holds references, so a step must not keep it.
        // The name comes from the table row, not from the line.
        Context context{*this, *driver_, driver_->world(), words, command.name};
        return command.step(context);
    }
    return error_json("unknown command " + name);
}

}  // namespace sim
