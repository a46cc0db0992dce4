#include "tools/sim/runner.h"

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/number.h"

namespace sim {

using json = nlohmann::ordered_json;  // keys in the documented order

namespace {

// Whole values as JSON integers (3, not 3.0), anything else as a real.
json num(double v) {
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.0e15)
        return static_cast<std::int64_t>(v);
    if (!std::isfinite(v)) return nullptr;
    return v;
}

std::optional<engine::Button> parse_button(const std::string& token) {
    if (token == "primary") return engine::Button::primary;
    if (token == "secondary") return engine::Button::secondary;
    if (token == "middle") return engine::Button::middle;
    return std::nullopt;
}

bool at_end(std::istringstream& args) {
    std::string rest;
    return !(args >> rest);
}

json colour_json(engine::Colour c) {
    return json::array({c.r, c.g, c.b});
}

}  // namespace

std::string error_json(std::string_view message) {
    return json{{"error", std::string(message)}}.dump();
}

Runner::Runner(const engine::Game& game, std::filesystem::path save_folder, std::uint64_t seed,
               engine::Services services)
    : world_(std::make_unique<engine::World>(
          game, engine::WorldConfig{std::move(save_folder), seed, services})) {
    world_->start();
}

void Runner::finish() {
    if (finished_) return;
    finished_ = true;
    world_->quit();
}

std::optional<std::pair<double, double>> Runner::centre_of(std::string_view type_name) const {
    const engine::ObjectType* type = world_->game().type(type_name);
    if (!type) return std::nullopt;
    for (const auto& it : world_->instances()) {
        if (it->removed || it->type != type) continue;
        std::pair<double, double> c;
        it->centre(c.first, c.second);
        return c;
    }
    return std::nullopt;
}

void Runner::run_frames(long n) {
    for (long i = 0; i < n; ++i) {
        world_->frame(pending_);
        pending_ = {};
    }
}

std::optional<std::string> Runner::run(std::string_view line) {
    if (finished_) return std::nullopt;
    const auto first = line.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos || line[first] == '#') return std::nullopt;
    std::istringstream args{std::string(line.substr(first))};
    std::string command;
    args >> command;
    return dispatch(command, args);
}

std::optional<std::string> Runner::dispatch(const std::string& command, std::istringstream& args) {
    // WHERE: "X Y" in room coordinates, or "@TYPE" for the centre of its first instance.
    auto where = [&](std::string& error) -> std::optional<std::pair<double, double>> {
        std::string token;
        if (!(args >> token)) {
            error = "missing position: give X Y or @TYPE";
            return std::nullopt;
        }
        if (token[0] == '@') {
            const std::string name = token.substr(1);
            if (!world_->game().type(name)) {
                error = "unknown type " + name;
                return std::nullopt;
            }
            auto c = centre_of(name);
            if (!c) error = "no " + name + " in room " + std::string(world_->room().name);
            return c;
        }
        std::string y_token;
        args >> y_token;
        const auto x = engine::parse_number(token), y = engine::parse_number(y_token);
        if (!x || !y) {
            error = "bad position: give X Y or @TYPE";
            return std::nullopt;
        }
        return std::pair{*x, *y};
    };

    if (command == "frames") {
        long n = 1;
        std::string token;
        if (args >> token) {
            const auto v = engine::parse_number(token);
            if (!v || *v < 0 || *v != std::trunc(*v) || *v > 1e9)
                return error_json("frames needs a whole number of frames");
            n = static_cast<long>(*v);
        }
        if (!at_end(args)) return error_json("frames takes one number");
        run_frames(n);
        return std::nullopt;
    }
    if (command == "press" || command == "release" || command == "tap") {
        engine::Button button = engine::Button::primary;
        if (command != "tap") {
            std::string token;
            args >> token;
            const auto b = parse_button(token);
            if (!b)
                return error_json("unknown button '" + token + "': primary, secondary or middle");
            button = *b;
        }
        std::string error;
        const auto at = where(error);
        if (!at) return error_json(error);
        if (!at_end(args)) return error_json(command + " takes a button and a position");
        if (command == "press") {
            pending_.press(button, at->first, at->second);
        } else if (command == "release") {
            pending_.release(button, at->first, at->second);
        } else {
            pending_.press(button, at->first, at->second);
            run_frames(1);
            pending_.release(button, at->first, at->second);
            run_frames(1);
        }
        return std::nullopt;
    }
    if (command == "move") {
        std::string error;
        const auto at = where(error);
        if (!at) return error_json(error);
        if (!at_end(args)) return error_json("move takes X Y");
        pending_.move(at->first, at->second);
        return std::nullopt;
    }
    if (command == "back") {
        if (!at_end(args)) return error_json("back takes nothing");
        ++pending_.back_presses;
        return std::nullopt;
    }
    if (command == "room") {
        std::string name;
        if (!(args >> name) || !at_end(args)) return error_json("room takes a room name");
        if (!world_->enter_room_now(name)) return error_json("unknown room " + name);
        return std::nullopt;
    }
    if (command == "set") {
        std::string name, value;
        if (!(args >> name >> value) || !at_end(args)) return error_json("set takes NAME VALUE");
        double* global = world_->globals().find(name);
        if (!global) return error_json("unknown global " + name);
        const auto v = engine::parse_number(value);
        if (!v) return error_json("bad number " + value);
        *global = *v;
        return std::nullopt;
    }
    if (command == "print") {
        std::string what;
        if (!(args >> what) || !at_end(args))
            return error_json("print takes state, draws or calls");
        if (what == "state") return state_json();
        if (what == "draws") return draws_json();
        if (what == "calls") return calls_json();
        return error_json("print takes state, draws or calls");
    }
    if (command == "quit") {
        finish();
        return std::nullopt;
    }
    return error_json("unknown command " + command);
}

std::string Runner::state_json() const {
    json globals = json::object();
    for (const auto& [name, value] : world_->globals().fields())
        globals[std::string(name)] = num(*value);
    json instances = json::array();
    for (const auto& it : world_->instances()) {
        if (it->removed) continue;
        instances.push_back({{"id", it->id},
                             {"type", std::string(it->type->name)},
                             {"x", num(it->x)},
                             {"y", num(it->y)},
                             {"face", it->face ? json(std::string(it->face->name)) : json(nullptr)},
                             {"image_index", num(it->image_index)},
                             {"image_speed", num(it->image_speed)},
                             {"xscale", num(it->xscale)},
                             {"yscale", num(it->yscale)},
                             {"alpha", num(it->alpha)}});
    }
    return json{{"frame", world_->frame_count()},
                {"room", std::string(world_->room().name)},
                {"globals", globals},
                {"instances", instances}}
        .dump();
}

std::string Runner::draws_json() const {
    json list = json::array();
    for (const auto& command : world_->draw_list()) {
        if (const auto* t = std::get_if<engine::TextDraw>(&command)) {
            list.push_back({{"kind", "text"},
                            {"text", t->text},
                            {"x", num(t->x)},
                            {"y", num(t->y)},
                            {"font", t->font ? json(std::string(t->font->name)) : json(nullptr)},
                            {"colour", colour_json(t->colour)},
                            {"alpha", num(t->alpha)}});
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
    return list.dump();
}

std::string Runner::calls_json() {
    json list = json::array();
    for (const auto& call : world_->calls().take()) {
        json args = json::array();
        for (const auto& arg : call.args) {
            if (const auto* d = std::get_if<double>(&arg))
                args.push_back(num(*d));
            else
                args.push_back(std::get<std::string>(arg));
        }
        list.push_back({{"frame", call.frame},
                        {"service", call.service},
                        {"call", call.call},
                        {"args", args}});
    }
    return list.dump();
}

}  // namespace sim
