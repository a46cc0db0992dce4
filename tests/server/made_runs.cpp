#include "tests/server/made_runs.h"

#include <time.h>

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

namespace made_runs {

namespace {

bool tap_face(engine::Driver& driver, const engine::Face* face) {
    for (const auto& it : driver.world().instances())
        if (!it->removed && it->face == face) {
            double x = 0, y = 0;
            it->centre(x, y);
            driver.tap(engine::Button::primary, x, y);
            return true;
        }
    return false;
}

const art::ColourRow* asked(engine::World& world) {
    return art::row_of_target(world.face_of(colour::object4));
}

}  // namespace

Made make(const Run& run) {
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
        const auto entry = driver.centre_of(run.daily ? menus::to_daily : *menus::mode_table()[0].menu.type);
        if (!entry) throw std::runtime_error("no way into the run from " + std::string(world.room().name));
        driver.tap(engine::Button::primary, entry->first, entry->second);
        const std::string run_room(world.room().name);
        for (int tap = 0; tap < run.taps && world.room().name == run_room; ++tap) {
            // `gap` frames after the target changed (a tap takes two: its press and release).
            driver.frames(std::max(0, run.gap - 2));
            const art::ColourRow* right = asked(world);
            if (!right || !tap_face(driver, right->button)) break;
        }
        if (run.wrong_tap_at_end)
            for (const art::ColourRow& row : art::colour_rows)
                if (asked(world) && &row != asked(world) && tap_face(driver, row.button)) break;
        for (int frame = 0; frame < 3000 && world.room().name == run_room; ++frame) driver.frames(1);
        const game::Globals& g = game::globals(world);
        if (!g.last_recording) throw std::runtime_error("the run made no recording");
        made.recording = g.last_recording->text();
        made.score = g.score;
    }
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
