// Two copies of the game on one save folder, as two worlds: neither writes a worse best over
// the other's, the best run kept is the better one, the Watch offered is of the run that
// really is the best, and the days of the daily record are every day either counted.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "art/colours.h"
#include "colour/colour_types.h"
#include "engine/recording.h"
#include "game/rules.h"
#include "history/daily_record.h"
#include "menus/mode_table.h"
#include "menus/replays.h"
#include "tests/scenario.h"

namespace {

namespace fs = std::filesystem;

std::string file_text(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// A Classic run of `right` right taps, then the bar fills: it ends in the result room.
void play_classic(Scenario& s, int right) {
    for (int tap = 0; tap < right && s.room() == "Play"; ++tap) {
        const art::ColourRow* asked = art::row_of_target(s.world().face_of(colour::object4));
        ASSERT_TRUE(asked);
        double x = 0, y = 0;
        for (const auto& it : s.world().instances())
            if (!it->removed && it->face == asked->button) it->centre(x, y);
        s.press_at(x, y);
        s.frames();
        s.release_at(x, y);
        s.frames(3);
    }
    for (int i = 0; i < 600 && s.room() == "Play"; ++i) s.frames();
    ASSERT_EQ(s.room(), "EndMenu");
    ASSERT_EQ(s.g().score, right);
}

TEST(TwoCopies, ARunBegunBeforeTheOthersBestNeitherTakesItNorOffersItsOwnRecording) {
    Scenario first({.seed = 3});
    Scenario second({.seed = 5, .save_folder = first.folder()});
    first.launch();
    second.launch();
    first.enter("Play");  // the first copy's run begins against no best at all
    first.frames(2);
    second.enter("Play");
    play_classic(second, 10);
    ASSERT_TRUE(second.g().last_run_took_best);
    const std::string ten = file_text(first.folder() / "replay-classic.ini");
    ASSERT_EQ(menus::kept_run_value(ten), 10);

    play_classic(first, 3);
    EXPECT_FALSE(first.g().last_run_took_best);
    EXPECT_EQ(first.stored(records::number3), 10);
    EXPECT_EQ(file_text(first.folder() / "replay-classic.ini"), ten);
    // Its result room shows the best that stands, offers no Watch and says no "New best!".
    first.frames(2);
    EXPECT_EQ(first.g().number3, 10);
    EXPECT_EQ(first.first(menus::watch_new_best), nullptr);
    EXPECT_FALSE(first.text("New best!"));
    // Its buttons store what it holds, and the best stays the other's.
    first.tap(colour::object12);
    first.frames(2);
    EXPECT_EQ(first.stored(records::number3), 10);
    // The run kept to watch is the ten-point run, whichever copy watches it.
    const auto kept = engine::Recording::parse(file_text(first.folder() / "replay-classic.ini"), game::rules);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->text(), second.g().last_recording->text());
}

TEST(TwoCopies, ABetterRunOfTheOtherCopyReplacesTheKeptRunAndItsBest) {
    Scenario first({.seed = 3});
    Scenario second({.seed = 5, .save_folder = first.folder()});
    first.launch();
    second.launch();
    second.enter("Play");
    play_classic(second, 4);
    first.enter("Play");
    play_classic(first, 6);
    EXPECT_TRUE(first.g().last_run_took_best);
    EXPECT_EQ(first.stored(records::number3), 6);
    EXPECT_EQ(menus::kept_run_value(file_text(first.folder() / "replay-classic.ini")), 6);
    // The second copy still holds 4 in memory; its writes leave the 6.
    second.tap(colour::object12);
    second.frames(2);
    EXPECT_EQ(first.stored(records::number3), 6);
}

// Each mode's best record, written by a copy that holds a worse one: the better stays, by the
// mode's own reckoning (Zen's lowest time; 999999 is Zen's "none yet").
TEST(TwoCopies, EveryBestRecordKeepsTheBetterOfTheFilesAndTheWritersValue) {
    struct Case {
        std::string_view mode;
        double in_file, written, kept;
    };
    const Case cases[] = {
        {"Classic", 10, 3, 10},   {"Classic", 3, 10, 10},  {"Medium", 7, 2, 7},
        {"Extreme", 9, 0, 9},     {"Word", 12, 11, 12},    {"Relay", 30, 31, 31},
        {"Zen", 700, 900, 700},   {"Zen", 900, 700, 700},  {"Zen", 999999, 900, 900},
        {"Zen", 900, 999999, 900}, {"Zen", 900, 0, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + std::to_string(c.in_file) + " then " +
                     std::to_string(c.written));
        const menus::ModeRow* mode = nullptr;
        for (const menus::ModeRow& m : menus::mode_table())
            if (m.name == c.mode) mode = &m;
        ASSERT_TRUE(mode);
        Scenario s;
        s.put(*mode->record, c.in_file);
        s.launch();
        records::store(s.world(), *mode->record, c.written);
        EXPECT_EQ(s.stored(*mode->record), c.kept);
        // A reset is a reset: it stores what it is given.
        records::reset(s.world(), *mode->record, 0);
        EXPECT_EQ(s.stored(*mode->record), 0);
    }
}

TEST(TwoCopies, TheDailyRecordHoldsEveryDayEitherCopyCounted) {
    daily::Record in_file, ours;
    for (std::int64_t day : {10, 11, 12}) daily::count_run(in_file, day, double(5 + day));
    daily::count_run(ours, 12, 40);  // the same day, counted by the other copy too
    daily::count_run(ours, 14, 8);
    const daily::Record merged = daily::merge(in_file, ours);
    EXPECT_EQ(merged.days_played, 4);
    for (std::int64_t day : {10, 11, 12, 14}) EXPECT_TRUE(merged.counted_on(day)) << day;
    EXPECT_FALSE(merged.counted_on(13));
    EXPECT_EQ(merged.score_on(12), 17);  // the file's: the run that counted first
    EXPECT_EQ(merged.score_on(14), 8);
    EXPECT_EQ(merged.last_day, 14);
    EXPECT_EQ(merged.streak, 1);
    EXPECT_EQ(merged.best, 40);
    // Merged the other way round, the same days.
    const daily::Record back = daily::merge(ours, in_file);
    EXPECT_EQ(back.days_played, 4);
    EXPECT_EQ(back.counted, merged.counted);

    // Through the files: a copy that counted day 14 over a file that holds 10 to 12.
    Scenario s;
    std::ofstream(s.folder() / "daily.ini") << in_file.text();
    s.launch();
    s.world().records().write_document(daily::file, ours.text());
    EXPECT_EQ(daily::Record::parse(file_text(s.folder() / "daily.ini")).text(), merged.text());
}

}  // namespace
