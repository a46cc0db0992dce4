/*
 * Plays a whole run of the game without a window and hands back its recording text and score. A
 * world and driver are built over a temporary save folder, go from the menu into the asked mode or
 * the daily run, tap right buttons at a fixed pace, may end with a wrong one, and then wait for
 * the run to leave its rooms. Each step depends on the room the world is in, so the order of
 * launch, menu, start and taps must hold. Steps that cannot go on throw a runtime_error.
 */
#include "tests/server/made_runs.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "art/colours.h"
#include "colour/colour_types.h"
#include "engine/driver.h"
#include "engine/world.h"
#include "game/globals.h"
#include "history/history.h"
#include "menus/daily_room.h"
#include "menus/game.h"
#include "menus/mode_table.h"
#include "tests/right_button.h"

namespace made_runs {

namespace {

bool tap_face(engine::Driver& driver, const engine::Face* face) {
    // Returns straight after the tap, since the tap runs frames that may change the instance list
    // being walked.
    for (const auto& it : driver.world().instances())
        if (!it->removed && it->face == face) {
            double x = 0, y = 0;
            it->centre(x, y);
            driver.tap(engine::Button::primary, x, y);
            return true;
        }
    return false;
}

const menus::ModeRow& mode_named(const std::string& name) {
    for (const menus::ModeRow& row : menus::mode_table())
        if (row.name == name) return row;
    throw std::runtime_error("no mode " + name);
}

bool in_a_run(engine::World& world, const menus::ModeRow& mode) {
    const std::string_view room = world.room().name;
    // An unnamed room never counts, even if the mode's list holds an empty name.
    return std::find(mode.runs.begin(), mode.runs.end(), room) != mode.runs.end() && !room.empty();
}

}  // namespace

Made make(const Run& run) {
    // Process id and seed keep parallel processes apart; two calls with one seed in the same
    // process share the folder and must not overlap.
    const auto folder = std::filesystem::temp_directory_path() /
                        ("made-run-" + std::to_string(::getpid()) + "-" + std::to_string(run.seed));
    std::filesystem::create_directories(folder);
    Made made;
    {
        engine::World world(menus::game(), {.save_folder = folder.string(), .seed = run.seed});
        engine::Driver driver(world);
        world.set_local_seconds(*history::date_from_text(run.date + " 12:00:00"));
        driver.launch({.calls = engine::Launch::Calls::off});
        driver.frames(60);  // the loading room gives way to the menu
        const menus::ModeRow& mode = mode_named(run.mode);
        const auto entry = driver.centre_of(run.daily ? menus::to_daily : menus::menu_entry_of(mode));
        if (!entry) throw std::runtime_error("no way into the run from " + std::string(world.room().name));
        driver.tap(engine::Button::primary, entry->first, entry->second);
        // A start screen starts the run at a tap.
        for (int frame = 0; frame < 600 && !in_a_run(world, mode); ++frame) {
            // The first tap comes after 29 plain frames, then one every 30 passes, at most 20 in
            // all.
            if (frame % 30 == 29) driver.tap(engine::Button::primary, 270, 760);  // its Start
            else driver.frames(1);
        }
        if (!in_a_run(world, mode)) throw std::runtime_error("no run of " + run.mode + " began");
        // The room is checked before each tap because the run can end by itself. With a gap of 30,
        // 28 frames pass and the tap adds two; a gap of 2 or less waits for none.
        for (int tap = 0; tap < run.taps && in_a_run(world, mode); ++tap) {
            // `gap` frames after the target changed (a tap takes two: its press and release).
            driver.frames(std::max(0, run.gap - 2));
            const engine::Face* right = testing_support::button_answering(world, mode);
            if (!right || !tap_face(driver, right)) break;
        }
        if (run.wrong_tap_at_end && in_a_run(world, mode)) {
            driver.frames(std::max(0, run.gap - 2));
            const engine::Face* right = testing_support::button_answering(world, mode);
            // A button absent from the room leaves this false, so the search goes on through both
            // tables until one wrong tap lands.
            bool tapped = false;
            for (const art::ColourRow& row : art::colour_rows)
                if (!tapped && row.button != right) tapped = tap_face(driver, row.button);
            for (const art::EightRow& row : art::eight_rows)
                if (!tapped && row.button != right) tapped = tap_face(driver, row.button);
        }
        for (int frame = 0; frame < 20000 && in_a_run(world, mode); ++frame) driver.frames(1);
        const game::Globals& g = game::globals(world);
        if (!g.last_recording) throw std::runtime_error("the run made no recording (in " + std::string(world.room().name) + ")");
        made.recording = g.last_recording->text();
        made.score = g.score;
    }
    // The block above has closed, so the world using this folder is already gone.
    std::filesystem::remove_all(folder);
    return made;
}

std::string today_text(int days_from_today) {
    const time_t now = time(nullptr) + days_from_today * 86400;
    tm local{};
    localtime_r(&now, &local);
    char text[16];
    strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

}  // namespace made_runs
