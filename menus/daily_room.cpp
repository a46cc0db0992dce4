#include "menus/daily_room.h"

#include <algorithm>

#include "art/colours.h"
#include "art/faces.h"
#include "art/fonts.h"
#include "colour/colour_types.h"
#include "engine/number.h"
#include "game/globals.h"
#include "game/room_names.h"
#include "menus/leaderboard.h"
#include "menus/mode_table.h"
#include "menus/replays.h"
#include "menus/text.h"

namespace menus {

using engine::Event;
using engine::Instance;
using engine::World;

namespace {

// What the result room says of the day's run, made as it opens.
struct DailyWords {
    std::string title, line1, line2, share, said;
};
DailyWords words;

bool after_the_days_run(World& world) {
    return engine::equal(game::globals(world).daily_run, 1);
}

// "1 day", "12 days".
std::string days_text(std::int64_t days) {
    return std::to_string(days) + (days == 1 ? " day" : " days");
}

}  // namespace

void start_daily(World& world) {
    const std::int64_t day = daily::day_of(world.local_seconds());
    game::globals(world).daily_day = day;
    world.seed_room_random(daily::seed_of(day));
}

daily::Record daily_record(World& world) {
    const auto text = world.records().read_document(daily::file);
    return daily::Record::parse(text.value_or(""));
}

void merge_daily_record(engine::RecordFiles& records) {
    records.merge_document(daily::file, [](std::string_view in_file, std::string_view ours) {
        if (in_file.empty()) return std::string(ours);
        const daily::Record merged =
            daily::merge(daily::Record::parse(in_file), daily::Record::parse(ours));
        std::string text = merged.text();
        return text == daily::Record::parse(in_file).text() ? std::string(in_file) : text;
    });
}

const ObjectType to_daily = ObjectType("to_daily")
                                .with_face(art::button_daily)
                                .on(Event::primary_release, [](World& world, Instance&) {
                                    world.go_to_room(game::rooms::Daily);
                                });

// Counts the run as it opens, once: the first of a day that ends is the day's run.
const ObjectType daily_board =
    ObjectType("daily_board")
        .on(Event::room_start,
            [](World& world, Instance&) {
                game::Globals& g = game::globals(world);
                // A run played again (Watch, a link's run) counts nothing and says nothing.
                if (!after_the_days_run(world) || world.replaying()) return;
                const std::int64_t day = g.daily_day;
                // A record that cannot be read is left alone: the run plays and says so.
                const auto text = world.records().read_document(daily::file);
                const bool readable = text.has_value();
                daily::Record record = daily::Record::parse(text.value_or(""));
                const bool counted = readable && daily::count_run(record, day, g.score);
                if (counted) world.records().write_document(daily::file, record.text());
                // The leaderboard (when it is on) has the counted run, and only that one.
                g.leaderboard.line.clear();
                g.leaderboard.lines.clear();
                g.leaderboard.about.clear();
                if (counted && g.last_recording) offer_run(world, *g.last_recording);
                g.daily_run = 2;  // counted once: a second visit of the room counts nothing
                words.title = daily::title_of(day);
                const std::string score = engine::number_text(g.score);
                const std::string streak = std::to_string(record.streak_on(day));
                // A practice run is shared as practice, beside the run that counted that day
                // (where the record still knows its score), never as the day's result.
                const auto counted_score = record.score_on(day);
                const std::string counted_text =
                    counted_score ? engine::number_text(*counted_score) : std::string();
                if (counted) {
                    words.line1 = "Counted: " + score + ", streak " + streak;
                    words.said = ", counted, streak " + streak;
                } else if (!readable) {
                    words.line1 = "Your daily record cannot be read:";
                    words.said = ", counts nowhere";
                } else if (counted_score) {
                    words.line1 = "Practice: today counted " + counted_text;
                    words.said = ", practice, today counted " + counted_text;
                } else {  // counted so long ago that its score is no longer kept
                    words.line1 = "Practice: today is counted";
                    words.said = ", practice";
                }
                words.said = words.title + ": " + score + words.said;
                words.line2 = !readable ? std::string("this run counts nowhere.")
                                        : "Best daily: " + engine::number_text(record.best) + ", " +
                                              days_text(record.days_played);
                std::string named = words.title;  // "Daily #360" as "daily #360"
                named.front() = 'd';
                if (counted) {
                    const std::string median =
                        std::to_string(g.last_run ? g.last_figures.median : 0);
                    words.share = "Colour Reflex " + named + ": " + score + " (median " + median +
                                  " ms), streak " + streak;
                } else if (!readable) {
                    words.share = "Colour Reflex " + named + " practice: " + score;
                } else {
                    words.share = "Colour Reflex " + named + " practice: " + score +
                                  (counted_score ? " (counted: " + counted_text + ")" : "") +
                                  ", streak " + streak;
                }
            })
        // What waits for the leaderboard goes from here, whichever run led to the room.
        .on(Event::step, [](World& world, Instance&) { send_waiting(world); })
        .on(Event::draw, [](World& world, Instance& self) {
            if (engine::equal(game::globals(world).daily_run, 0)) return;
            write(world, art::text_heading, text_colour, self.x, self.y, words.title);
            write(world, art::text_body, quiet_colour, self.x, self.y + 40, words.line1);
            write(world, art::text_body, quiet_colour, self.x, self.y + 72, words.line2);
            // Under the room's Classic: the day's rank, or why it is not known yet.
            const game::LeaderboardNow& board = game::globals(world).leaderboard;
            const bool ranked = board.line.starts_with('#');
            double y = self.y + leaderboard_line_dy;
            for (const std::string& line : board.lines) {
                write(world, ranked ? art::text_heading : art::text_body,
                      ranked ? art::paper : quiet_colour, self.x, y, line);
                y += 32;
            }
        });

// After the day's run, "Again" would start a Classic run that counts for no day: the Again
// place offers the day's run again, which is practice now, and says so; Classic's play-again
// button (which leads to Classic, as its rule says) moves aside and says "Classic". On the
// press, as 8 Colours' again: the finger that ended the run, lifting over it, starts nothing.
const ObjectType daily_again =
    ObjectType("daily_again")
        .with_face(art::button_practice)
        .on(Event::room_start,
            [](World& world, Instance& self) {
                if (engine::equal(game::globals(world).daily_run, 0)) return world.remove(self);
                engine::Instance* classic = world.first(colour::object10);
                if (!classic) return;
                std::swap(self.x, classic->x);
                std::swap(self.y, classic->y);
                classic->face = &art::button_classic;
            })
        .on(Event::primary_press,
            [](World& world, Instance&) { world.go_to_room(game::rooms::Daily); });

namespace {
// The statistics' daily row, read as the room opens.
struct DailyRow {
    std::string best, line;
    std::vector<std::pair<std::int64_t, double>> recent;
    std::int64_t today = 0;
    double top = 1;
};
DailyRow row;
}  // namespace

// "Daily" with the best daily score; the streak and the days played; the last 30 days'
// scores as bars, a day a bar from 29 days ago to today (a day not played stays empty).
const ObjectType daily_row =
    ObjectType("daily_row")
        .on(Event::room_start,
            [](World& world, Instance&) {
                const daily::Record record = daily_record(world);
                row.today = daily::day_of(world.local_seconds());
                row.best = record.days_played ? engine::number_text(record.best) : std::string("-");
                row.line = "Streak " + std::to_string(record.streak_on(row.today)) + ", " +
                           days_text(record.days_played) + " played";
                // The bars of the days shown: the record may keep a day far from today's.
                row.recent.clear();
                for (const auto& entry : record.recent)
                    if (entry.first <= row.today && entry.first > row.today - 30)
                        row.recent.push_back(entry);
                row.top = 1;
                for (const auto& entry : row.recent) row.top = std::max(row.top, entry.second);
            })
        .on(Event::draw, [](World& world, Instance& self) {
            write(world, art::text_heading, text_colour, 40, self.y, "Daily");
            write(world, art::text_heading, art::paper, 400, self.y, row.best);
            write(world, art::text_body, quiet_colour, 40, self.y + 36, row.line);
            engine::Canvas& canvas = world.canvas();
            canvas.set_alpha(1);
            constexpr double left = 40, step = 15, floor_gap = 130, tallest = 56;
            canvas.set_colour(quiet_colour);  // the 30 days' ground line
            canvas.rect(left, self.y + floor_gap, step * 30 - 3, 1);
            for (const auto& [day, score] : row.recent) {
                const std::int64_t back = row.today - day;  // 0 today, 29 the oldest shown
                draw_bar(canvas, left + step * double(29 - back), step, self.y + floor_gap,
                         tallest * score / row.top, day == row.today);
            }
        });

std::string result_share_text(World& world) {
    std::string text =
        !engine::equal(game::globals(world).daily_run, 0) && !words.share.empty()
            ? words.share
            : share_text(*mode_of_room(world.room().name), game::globals(world).score);
    // The run itself goes with it, as a link that plays it in Watch.
    if (const auto run = shared_run(world)) text += "\nWatch it: " + link_of_run(world, *run);
    return text;
}

std::optional<std::string> daily_said(World& world) {
    if (engine::equal(game::globals(world).daily_run, 0) || words.said.empty()) return std::nullopt;
    const std::string& board = leaderboard_line(world);
    return board.empty() ? words.said : words.said + ", " + board;
}

std::span<const ObjectType* const> daily_types() {
    static const ObjectType* const types[] = {&to_daily, &daily_board, &daily_again, &daily_row};
    return types;
}

}  // namespace menus
