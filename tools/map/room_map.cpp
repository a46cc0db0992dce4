/*
 * Finds which rooms of the game can be reached from its first one, and by what input, then writes
 * the result as a dot graph. The search is breadth first: each room is kept with the list of
 * actions that first led to it, and a fresh Probe replays that list before every new action is
 * tried. A Probe therefore never carries state from one trial to the next, but the result relies
 * on a replay leading to the same room again.
 */
#include "tools/map/room_map.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "art/colours.h"
#include "colour/colour_types.h"
#include "engine/driver.h"
#include "engine/world.h"

namespace roommap {

namespace {

// One play may hold up to 40 taps and one wait up to 1500 frames, so a single way on the map can
// cover a long stretch of input.
enum class Kind { tap, slide_off, play, wait };

// Names an object by type and number, not by instance, because an action is listed in one Probe
// and carried out in others, after the first world is gone. The type stays null for play and wait,
// which how() and act() never read it for.
struct Action {
    Kind kind;
    const engine::ObjectType* type = nullptr;
    std::size_t nth = 0;
    std::string how() const {
        switch (kind) {
            case Kind::tap:
                return "tap " + std::string(type->name);
            case Kind::slide_off:
                return "slide off " + std::string(type->name);
            case Kind::play:
                return "play";
            case Kind::wait:
                return "wait";
        }
        return "";
    }
};

bool answers_taps(const engine::ObjectType& t) {
    for (engine::Button b : engine::all_buttons)
        if (t.has(engine::press_event(b)) || t.has(engine::release_event(b))) return true;
    return false;
}

// The button of the target's colour, where the room has a colour target and such a button.
engine::Instance* right_button(engine::World& world) {
    const engine::Instance* target = world.first(colour::object4);
    if (!target) return nullptr;
    const art::ColourRow* row = art::row_of_target(target->face);
    if (!row) return nullptr;
    for (const auto& it : world.instances())
        if (!it->removed && it->face == row->button && answers_taps(*it->type)) return it.get();
    return nullptr;
}

// A fresh world of the game, in a save folder of its own.
class Probe {
  public:
    explicit Probe(const engine::Game& game)
        : folder_(std::filesystem::temp_directory_path() /
                  ("room-map-" + std::to_string(std::random_device{}()))),
          world_(game, engine::WorldConfig{folder_, 1, {}}),
          driver_(world_) {
        std::filesystem::create_directories(folder_);
        world_.calls().set_enabled(false);
        world_.start();
    }
    ~Probe() {
        // The overload with an error code does not throw on a failed removal, which in a
        // destructor would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    engine::World& world() { return world_; }
    std::string room() const { return std::string(world_.room().name); }

    // Runs frames while the game is still in `start`, at most `limit`.
    void until_room_changes(const std::string& start, long limit) {
        for (long i = 0; i < limit && room() == start; ++i) driver_.frames();
    }

    // Does what the action says; false when it cannot be done here.
    bool act(const Action& a) {
        switch (a.kind) {
            case Kind::wait:
                // room() gives a copy, so the wait compares against the room at the call even
                // after the world has moved on.
                until_room_changes(room(), 1500);
                return true;
            case Kind::play:
                for (int i = 0; i < 40; ++i) {
                    const std::string start = room();
                    engine::Instance* b = right_button(world_);
                    // Without a button on the first pass there is nothing to play and the action
                    // fails; after at least one tap, its absence only means that play has ended.
                    if (!b) return i > 0;
                    double x, y;
                    b->centre(x, y);
                    driver_.tap(engine::Button::primary, x, y);
                    // The next target is looked up after at most 3 more frames, so every tap is
                    // aimed afresh at the button that is right by then.
                    until_room_changes(start, 3);
                    if (room() != start) return true;
                }
                return true;
            case Kind::tap:
            case Kind::slide_off: {
                const auto c = driver_.centre_of(*a.type, a.nth);
                if (!c) return false;
                const auto [x, y] = *c;
                // Taken before the slide, so a room change caused by the pointer moves alone
                // counts too.
                const std::string start = room();
                if (a.kind == Kind::slide_off) {
                    driver_.move(x, y);
                    driver_.frames();
                    driver_.move(-10, -10);
                    driver_.frames();
                }
                // A press-acting object leaves on the press: its release then falls in
                // the next room, as a player's would.
                driver_.press(engine::Button::primary, x, y);
                driver_.frames();
                driver_.release(engine::Button::primary, x, y);
                if (room() != start) return true;
                driver_.frames();
                // Leaves time for a change that comes some frames after the release; a tap that
                // changes nothing still counts as done, and walk() drops it because the room is
                // the same.
                until_room_changes(start, 120);
                return true;
            }
        }
        return false;
    }

    // What a player can try in the current room.
    std::vector<Action> actions() {
        std::vector<Action> out;
        std::map<const engine::ObjectType*, std::size_t> seen;
        for (const auto& it : world_.instances()) {
            if (it->removed) continue;
            // Counted per type, and removed instances take no number: of three with the second
            // removed, the others get 0 and 1.
            const std::size_t nth = seen[it->type]++;
            if (answers_taps(*it->type)) out.push_back({Kind::tap, it->type, nth});
            if (it->type->has(engine::Event::pointer_leave))
                out.push_back({Kind::slide_off, it->type, nth});
        }
        if (right_button(world_)) out.push_back({Kind::play});
        // Goes last, so when a tap and a wait both lead to the same room, the tap is tried first
        // and labels the way.
        out.push_back({Kind::wait});
        return out;
    }

  private:
    std::filesystem::path folder_;
    engine::World world_;
    engine::Driver driver_;
};

}  // namespace

RoomMap walk(const engine::Game& game) {
    RoomMap result;
    std::map<std::string, std::vector<Action>> path_to;  // the taps that reach each room
    std::set<std::pair<std::string, std::string>> joined;
    std::deque<std::string> queue;

    auto reach = [&](const std::string& room, std::vector<Action> path) {
        // The first path to a room stays; as the queue is first in, first out, no later one has
        // fewer actions.
        if (path_to.count(room)) return;
        path_to[room] = std::move(path);
        result.reached.push_back(room);
        queue.push_back(room);
    };
    {
        Probe first(game);
        reach(first.room(), {});
    }
    while (!queue.empty()) {
        const std::string room = queue.front();
        queue.pop_front();
        const std::vector<Action> path = path_to[room];
        std::vector<Action> tries;
        {
            Probe probe(game);
            for (const Action& a : path) probe.act(a);
            tries = probe.actions();
        }
        for (const Action& a : tries) {
            Probe probe(game);
            for (const Action& step : path) probe.act(step);
            // A replay that ended in another room would credit the action to the wrong one, so
            // that trial is dropped.
            if (probe.room() != room || !probe.act(a)) continue;
            const std::string to = probe.room();
            if (to == room) continue;
            // One way per ordered pair of rooms, labelled by the first action found; A to B and B
            // to A are separate ways.
            if (joined.insert({room, to}).second) result.ways.push_back({room, to, a.how()});
            std::vector<Action> longer = path;
            longer.push_back(a);
            reach(to, std::move(longer));
        }
    }
    return result;
}

std::string to_dot(const engine::Game& game, const RoomMap& map) {
    std::ostringstream out;
    out << "// The room map as the walk of tools/map finds it (scripts/room-map regenerates it).\n"
        << "digraph rooms {\n"
        << "  rankdir=LR;\n  node [shape=box, style=rounded, fontname=\"DejaVu Sans\"];\n"
        << "  edge [fontname=\"DejaVu Sans\", fontsize=9];\n";
    // Lists the game's rooms rather than the reached ones, so a room the walk never entered shows
    // as a box with no ways.
    for (const engine::Room* r : game.rooms) out << "  \"" << r->name << "\";\n";
    for (const Way& w : map.ways)
        out << "  \"" << w.from << "\" -> \"" << w.to << "\" [label=\"" << w.how << "\"];\n";
    out << "}\n";
    return out.str();
}

}  // namespace roommap
