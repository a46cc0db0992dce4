// A scenario over a real world of the game, driven by the same Driver as the runner and the
// platforms: enter a room, press on the first instance of a type, run frames, then read
// globals, instances, draws, service calls and the record files of a temporary save folder.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "art/colours.h"
#include "colour/colour_types.h"
#include "colour/play_state.h"
#include "engine/driver.h"
#include "engine/world.h"
#include "menus/game.h"
#include "records/record_table.h"

class Scenario {
  public:
    struct Options {
        std::vector<const engine::Room*> rooms_before{};  // put ahead of the game's own rooms
        std::vector<const engine::Room*> rooms_after{};
        std::uint64_t seed = 1;
        std::filesystem::path save_folder{};  // a fresh one when empty
        engine::Services services{};          // the fakes a test reads (a leaderboard)
    };

    Scenario() : Scenario(Options{}) {}
    explicit Scenario(Options options) : game_(menus::game()) {
        if (options.save_folder.empty()) {
            folder_ = std::filesystem::temp_directory_path() /
                      ("scenario-" + std::to_string(std::random_device{}()));
            owns_folder_ = true;
        } else {
            folder_ = options.save_folder;
        }
        std::error_code unwritable_is_fine;  // a test may hand in a folder that cannot exist
        std::filesystem::create_directories(folder_, unwritable_is_fine);
        game_.rooms.insert(game_.rooms.begin(), options.rooms_before.begin(),
                           options.rooms_before.end());
        game_.rooms.insert(game_.rooms.end(), options.rooms_after.begin(),
                           options.rooms_after.end());
        world_ =
            std::make_unique<engine::World>(game_, engine::WorldConfig{folder_, options.seed, options.services});
        driver_ = std::make_unique<engine::Driver>(*world_);
    }
    ~Scenario() {
        driver_.reset();
        world_.reset();
        if (owns_folder_) std::filesystem::remove_all(folder_);
    }

    engine::World& world() { return *world_; }
    game::Globals& g() { return game::globals(*world_); }
    const std::filesystem::path& folder() const { return folder_; }
    std::string room() const { return std::string(world_->room().name); }

    void launch() { world_->start(); }
    // Enters a room as a request from a handler would, applied at once.
    void enter(std::string_view name) { ASSERT_TRUE(world_->enter_room_now(name)) << name; }
    void frames(int n = 1) { driver_->frames(n); }

    engine::Instance* first(const engine::ObjectType& type) { return world_->first(type); }
    std::pair<double, double> centre(const engine::ObjectType& type) {
        const auto c = driver_->centre_of(type);
        EXPECT_TRUE(c) << "no " << type.name << " in " << room();
        return c.value_or(std::pair{-1e9, -1e9});
    }
    // Queue an event for the next frame.
    void press(const engine::ObjectType& type, engine::Button b = engine::Button::primary) {
        const auto [x, y] = centre(type);
        driver_->press(b, x, y);
    }
    void release(const engine::ObjectType& type, engine::Button b = engine::Button::primary) {
        const auto [x, y] = centre(type);
        driver_->release(b, x, y);
    }
    void press_at(double x, double y, engine::Button b = engine::Button::primary) {
        driver_->press(b, x, y);
    }
    void release_at(double x, double y, engine::Button b = engine::Button::primary) {
        driver_->release(b, x, y);
    }
    void move(double x, double y) { driver_->move(x, y); }
    void back() { driver_->back(); }
    // Press, one frame, release at the same point, one frame.
    void tap(const engine::ObjectType& type, engine::Button b = engine::Button::primary) {
        const auto [x, y] = centre(type);
        driver_->tap(b, x, y);
    }

    // A tap on the colour button that shows the target's colour (or, for `right` false,
    // another), and a frame after each of press and release.
    void tap_colour(bool right) {
        const art::ColourRow* asked = art::row_of_target(world_->face_of(colour::object4));
        ASSERT_NE(asked, nullptr);
        for (const auto& it : world_->instances())
            for (const art::ColourRow& row : art::colour_rows)
                if (!it->removed && it->face == row.button && (&row == asked) == right) {
                    double x = 0, y = 0;
                    it->centre(x, y);
                    press_at(x, y);
                    frames();
                    release_at(x, y);
                    frames();
                    return;
                }
        FAIL() << "no button for the colour";
    }

    std::vector<engine::ServiceCall> calls() { return world_->calls().take(); }
    std::vector<double> haptics() {
        std::vector<double> effects;
        for (const auto& call : calls())
            if (call.service == "haptics") effects.push_back(std::get<double>(call.args[0]));
        return effects;
    }

    // The stored value of a record, or nothing when its file or key is missing.
    std::optional<double> stored(const records::Record& r) const {
        const double v = engine::RecordFiles(folder_).read(r.file, r.section, r.key, NAN);
        if (std::isnan(v)) return std::nullopt;
        return v;
    }
    void put(const records::Record& r, double value) {
        ASSERT_TRUE(engine::RecordFiles(folder_).write(r.file, r.section, r.key, value));
    }

    // Every text the last frame drew, in order.
    std::vector<engine::TextDraw> texts() const {
        std::vector<engine::TextDraw> out;
        for (const auto& d : world_->draw_list())
            if (const auto* t = std::get_if<engine::TextDraw>(&d)) out.push_back(*t);
        return out;
    }
    // The last text drawn with this content, if any.
    std::optional<engine::TextDraw> text(std::string_view content) const {
        std::optional<engine::TextDraw> found;
        for (const auto& t : texts())
            if (t.text == content) found = t;
        return found;
    }

    // The last text drawn with its top left corner at (x, y), if any.
    std::optional<engine::TextDraw> text_at(double x, double y) const {
        std::optional<engine::TextDraw> found;
        for (const auto& t : texts())
            if (t.x == x && t.y == y && !t.text.empty()) found = t;
        return found;
    }

  private:
    engine::Game game_;
    std::filesystem::path folder_;
    bool owns_folder_ = false;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::Driver> driver_;
};
