// The room map: the table of rooms, one row a room in the room order, and the game the
// engine runs, made from it. Every room is 540 x 1200 (a 9:20 portrait phone), 60 frames
// a second unless its row says otherwise. The room order starts with room40, the loading
// room, which holds what game start needs (the Classic best keeper), the ad set-up and then
// the display set-up (created after it, so the choice in "data.ini" wins), the image
// warm-up, and the loader that leads to the menu. Ads come with a room's kind: the menus
// and screens show the top banner, the result rooms both slots, a run none.
//
// Where things stand (centres of faces; texts are placed by their own handlers):
//   Play     target (270, 260), score at y 440 with the pace mark right of it (360, 448),
//            growth timer (270, 540),
//            green (150, 720), red (390, 720), yellow (150, 960), blue (390, 960)
//   EndMenu  score (192, 192), best (192, 384), Again (110, 560), Menu (270, 560),
//            Levels (430, 560): above where the colour buttons stood, so the finger that
//            ended a run is lifted over no result button. Every result room has this row
//            at this place: its mode again, the menu, the level picker. After 8 Colours
//            or the day's run, that run's again takes the Again place and Classic's stands
//            under the run's words (270, 780; 270, 800 under the day's three lines).
//   Medium, Extreme, x39 (the Extreme warm-up)  as Play; Extreme's countdown is a ring
//            around the target; x2room  the eight buttons in two columns from y 660.
// The best reset object109 stands in no room, so bests survive launches. The pressed
// forms and the run-end recorder are built but placed nowhere: a button that started as a
// pressed form would ignore taps until its animation ended.
#include "menus/room_table.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "art/colours.h"
#include "art/faces.h"
#include "colour/play_state.h"
#include "colour/colour_types.h"
#include "device/device.h"
#include "game/room_names.h"
#include "game/rules.h"
#include "menus/fades.h"
#include "menus/daily_room.h"
#include "menus/game.h"
#include "menus/layout.h"
#include "menus/leaderboard.h"
#include "menus/menu_buttons.h"
#include "menus/mode_table.h"
#include "menus/navigation.h"
#include "menus/pace.h"
#include "menus/replays.h"
#include "menus/runs.h"
#include "menus/screens.h"
#include "modes/alternative/alternative_types.h"
#include "modes/timed/timed_types.h"

namespace menus {

namespace {

using namespace colour;
using engine::Placement;
using engine::Room;
namespace rooms = game::rooms;
template <std::size_t N>
using Holds = std::array<Placement, N>;

// The rooms' contents are constant data, made when the program is compiled: these helpers
// build and join them then. holds({...}) is a list of placements of its own length.
template <std::size_t N>
constexpr Holds<N> holds(Placement (&&list)[N]) {
    return std::to_array(list);
}

template <std::size_t... N>
constexpr auto join(const Holds<N>&... parts) {
    Holds<(N + ...)> all{};
    std::size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), all.begin() + std::ptrdiff_t(at)), at += N), ...);
    return all;
}

constexpr Placement label(const engine::Face& face, double x, double y) {
    return {.type = &caption, .x = x, .y = y, .face = &face};
}

// The way back to the menu on screen, at the top left, for a player without a Back key.
constexpr Placement menu_at_top_left{
    .type = &object181, .x = 75, .y = 80, .face = &art::button_small_menu};

// Zen and Relay run at 100 frames a second, so their frame counts read as seconds when
// divided by 100 (a 10.00-second relay, a Zen time of 7.45 s).
constexpr double hundredths = 100;

// "New best!" stands at the panel's right, on the line of the number that took the best: the
// best's own in Classic's rooms (it shows the run's score), the run's value in the
// alternative modes' rooms, whose best stands low at the right.
constexpr double new_best_x = 340;

// The pace mark stands right of the run's score (Word's at the top, Relay's above its clock),
// clear of the target above and the bar below.
constexpr double pace_x = 360, pace_y = 448;

// A placeholder that stands still, so the target it becomes shows no countdown.
constexpr Placement still(const ObjectType& type, double x, double y, double scale) {
    return {.type = &type, .x = x, .y = y, .xscale = scale, .yscale = scale, .image_speed = 0};
}

// A start screen: where the run's target will stand, the mode's name, what to do, the button
// that starts the run and a "?" that leads to how to play. The target's place holds a
// placeholder that becomes the colour target when the veil over it has cleared (the veil
// comes last, over it), or (Word) at the first touch.
constexpr auto start_screen(const Placement& placeholder, const engine::Face& title,
                            const engine::Face& hint, const ObjectType& start) {
    return holds({placeholder,
                  label(title, 270, 470),
                  label(hint, 270, 560),
                  {&start, 270, 760},
                  {&object244, 480, 80},
                  menu_at_top_left,
                  {&backbutton}});
}
constexpr auto start_under_veil(const engine::Face& title, const engine::Face& hint,
                                const ObjectType& start) {
    return join(start_screen(still(Transformetostart, 270, 250, 0.75), title, hint, start),
                holds({{&fadetts, 270, 250}}));
}

// A result room of the alternative modes: its best keeper and panel, captions over the
// panel's two numbers, and the result row (result_row: above where the run's buttons
// stood, and away from where the start screen's button stands, since "Again" acts on the
// press).
template <std::size_t P, std::size_t W>
constexpr auto alternative_result(const Holds<P>& panel, const Holds<W>& ways_out) {
    return join(holds({{&object220}}), panel, ways_out, holds({{&backbutton}}));
}

// A card a mode: its name and rule at the left, its best (its display draws it at x 256, 76
// below the card's top) under "BEST", its Play at the right, clear of the screen's edge; in
// Classic's card, the eight-colour run and the button that, once the pointer has left it,
// leads to the warm-up. Each card's places are from its top.
struct LevelCard {
    const ObjectType* frame;
    double height;
    const ObjectType* best;
    Placement play;
    std::array<Placement, 2> more{};
    std::size_t more_count = 0;  // of `more` (counted, not found by an empty type: a build
                                 // with the sanitizers cannot test an address while compiling)
};
// clang-format off
constexpr LevelCard level_cards[] = {
    {&classic_card, classic_card_height, &ScoreForLPNormal,
     {.type = &object44, .x = 445, .y = 90, .face = &art::button_go},
     {{{&x2, 150, 260}, {&object141, 390, 260}}}, 2},
    {&medium_card, mode_card_height, &ScoreForLPMedium, {&object45, 445, 90}},
    {&extreme_card, mode_card_height, &ScoreForLPExtreme, {&object46, 445, 90}},
};
// clang-format on
// The cards from under Menu (at the top left) to 66 above the room's foot, evenly apart.
constexpr auto level_card_tops = [] {
    std::array<double, std::size(level_cards)> heights{};
    for (std::size_t i = 0; i < heights.size(); ++i) heights[i] = level_cards[i].height;
    return stack_down(heights, 180, room_height - 66);
}();
static_assert(level_card_tops.gap >= 16, "the level pickers hold no more cards of these heights");
constexpr std::size_t level_picker_size = [] {
    std::size_t n = 3;  // Menu, Back, the fade
    for (const LevelCard& card : level_cards) {
        n += 4 + card.more_count;
    }
    return n;
}();
constexpr auto level_picker = [] {
    Holds<level_picker_size> all{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < std::size(level_cards); ++i) {
        const LevelCard& card = level_cards[i];
        const double top = level_card_tops.tops[i];
        const auto from_top = [top](Placement p) {
            p.y += top;
            return p;
        };
        all[at++] = {card.frame, 0, top};
        all[at++] = label(art::label_best, 256, top + 30);
        all[at++] = {card.best, 0, top};
        all[at++] = from_top(card.play);
        for (std::size_t m = 0; m < card.more_count; ++m) all[at++] = from_top(card.more[m]);
    }
    all[at++] = menu_at_top_left;
    all[at++] = {&backbutton};
    all[at++] = {&fade};
    return all;
}();

// The four colour buttons of a run, in Play's grid: green, red / yellow, blue.
template <std::size_t N>
constexpr auto with_grid(const Holds<N>& room, const ObjectType& green, const ObjectType& red,
                         const ObjectType& yellow, const ObjectType& blue) {
    return join(room, holds({{&green, 150, 720},
                             {&red, 390, 720},
                             {&yellow, 150, 960},
                             {&blue, 390, 960},
                             {&backbutton}}));
}

// The row every result room has at one place: its mode again, the menu, the level picker,
// above where the colour buttons stood, so the finger that ended the run lifts over none.
inline constexpr double result_row_y = 560;
constexpr auto result_row(const ObjectType& again) {
    return holds({{.type = &again, .x = 110, .y = result_row_y, .face = &art::button_again},
                  {&object181, 270, result_row_y},
                  {&to_levels, 430, result_row_y}});
}

// A result room of Medium or Extreme: the score, the mode's best ("New best!" beside it when
// the run took it), Menu and Levels.
constexpr auto result_room(const ObjectType& best, const ObjectType& again,
                           const ObjectType& menu, const ObjectType& levels) {
    return holds({{&object220},
                  {&new_best, new_best_x, 400},
                  {&run_end_caption, 192, 96},
                  label(art::label_score, 192, 150),
                  {&obj_blue},
                  label(art::label_best, 192, 342),
                  {&best},
                  // Again, Menu and Levels in one row, as in Classic's, over ground where
                  // no button of the run stood.
                  {.type = &again, .x = 110, .y = result_row_y, .face = &art::button_again},
                  {&menu, 270, result_row_y},
                  {&levels, 430, result_row_y},
                  {&backbutton}});
}

// The Extreme room and its warm-up share the target, both clocks and the score panel that
// sets the growth rates back, so every run starts at the same pace; in the warm-up the bar
// waits for the last warm-up button (timed::warm_up_bar).
constexpr auto extreme_clocks(const ObjectType& bar) {
    return holds({
        {&score1},
        {&pace_mark, pace_x, pace_y},
        {&object4, 270, 260},
        {&timed::extremedeer, 270, 260},
        {.type = &bar, .x = 270, .y = 540, .xscale = 0.1, .yscale = 0.1},
    });
}

// The menus: the title over a strip that fills and empties, a button for every mode of the
// mode table (its own or one made from its row) and the level pickers, in two columns, and
// the rooms below them. Each opens under a veil of its own. The modes' rows share the band
// from y 340 to 685 (today's eight buttons at 115 apart); more rows stand closer, and their
// buttons grow shorter to keep a gap between them, never narrower: a face's word keeps its
// size whatever the instance's scale, so a narrower button would let its word run off it.
inline constexpr double menu_columns[] = {150, 390};
inline constexpr double menu_first_row = 340, menu_last_row = 685, menu_row_pitch = 115;
inline constexpr double menu_button_height = 95, menu_row_gap = 20;

std::vector<Placement> menu_room(const ObjectType& veil) {
    std::vector<Placement> room{{&object202}, label(art::title, 270, 150), {&object140, 270, 235}};
    std::vector<Placement> grid;
    for (const ModeRow& mode : mode_table())
        grid.push_back({.type = &menu_entry_of(mode), .face = mode.menu.face});
    grid.push_back({&object212});  // the level pickers
    const std::size_t rows = (grid.size() + 1) / 2;
    const double pitch =
        rows > 1 ? std::min(menu_row_pitch, (menu_last_row - menu_first_row) / double(rows - 1))
                 : menu_row_pitch;
    const double scale = std::min(1.0, (pitch - menu_row_gap) / menu_button_height);
    for (std::size_t i = 0; i < grid.size(); ++i) {
        Placement p = grid[i];
        p.x = menu_columns[i % 2];
        p.y = menu_first_row + pitch * double(i / 2);
        p.yscale = scale;
        room.push_back(p);
    }
    const Placement below[] = {{&simple, 150, 830},
                               {&object236, 390, 830},
                               {&object213, 150, 925},
                               {&object215, 390, 925},
                               {.type = &againbut, .x = 150, .y = 1020, .face = &art::button_tips},
                               {&to_daily, 390, 1020},
                               {&backbutton},
                               {&veil}};
    room.insert(room.end(), std::begin(below), std::end(below));
    return room;
}
std::vector<Placement> menu() {
    return menu_room(menu_fade);
}
std::vector<Placement> menu_back() {
    return menu_room(object228);
}

// How to play: the rule with a demonstration (the target shown on a press, the buttons
// marked after two seconds), then one row per mode of the mode table, with its "Try".
constexpr Placement tile(const engine::Face& face, double x, double y) {
    return {.type = &caption, .x = x, .y = y, .xscale = 0.42, .yscale = 0.42, .face = &face};
}
// How to play: its fixed part, then a "Try" a mode, on the mode's row.
constexpr auto how_to_play_fixed =
    holds({label(art::title_howto, 190, 70),  // its text ends well before Menu
           {.type = &homemenubuton, .x = 460, .y = 70, .face = &art::button_small_menu},
           {&howto_rows},
           still(object95, 130, 280, 0.55),
           {&object37, 130, 395},
           tile(art::button_green, 320, 250),
           tile(art::button_red, 420, 250),
           tile(art::button_yellow, 320, 345),
           tile(art::button_blue, 420, 345),
           {&dummyS, 350, 222},
           {&dummy, 450, 222},
           {&dummy, 350, 317},
           {&dummy, 450, 317},
           {&object127, 270, 450}});
std::vector<Placement> how_to_play() {
    std::vector<Placement> room(how_to_play_fixed.begin(), how_to_play_fixed.end());
    const auto modes = mode_table();
    for (std::size_t row = 0; row < modes.size(); ++row)
        room.push_back({.type = &try_button_of(modes[row]),
                        .x = 480,
                        .y = howto_rows_at.at(row),
                        .face = &art::button_try});
    room.push_back({&backbutton});
    return room;
}

// clang-format off
// A splash: the title, and the Classic best (drawn by endscore at its fixed place, under a
// caption of ours) while the game loads.
constexpr auto loading = holds({
    {&device::resulation_check}, {&device::loadingscreen}, label(art::title, 270, 150),
    label(art::label_splash_best, 128, 250), {&endscore}, {&settings_keeper}, {&loader, 270, 600}});
constexpr auto play = holds({
    {&score1}, {&pace_mark, pace_x, pace_y}, {&object4, 270, 260},
    {.type = &object227, .x = 270, .y = 540, .xscale = 0.1, .yscale = 0.1},
    {&object1, 150, 720}, {&object2, 390, 720}, {&object0, 150, 960}, {&object3, 390, 960},
    {&backbutton}});
constexpr auto end_menu = holds({
    {&object220}, {&new_best, new_best_x, 400}, {&run_end_caption, 192, 96},
    label(art::label_score, 192, 150), {&obj_blue}, label(art::label_best, 192, 342),
    {&bestscoreblue1}, {&object10, 110, result_row_y}, {&object12, 270, result_row_y}, {&object94, 430, result_row_y},
    {&eight_note, 40, 640}, {&eight_again, 270, 780}, {&daily_board, 40, 640}, {&daily_again, 270, 800}, {&backbutton}});
constexpr auto medium = with_grid(
    holds({{&object203}, {&pace_mark, pace_x, pace_y}, {&timed::MediumTimer, 270, 260},
           {&timed::MediumChange}}),
    timed::object77, timed::object78, timed::object76, timed::object79);
constexpr auto end_medium = result_room(MBSB1, object45, object86, object92);
constexpr auto extreme = with_grid(extreme_clocks(timed::extremething), timed::object48, timed::object49,
                                   timed::object47, timed::object50);
constexpr auto end_extreme = result_room(BSB1, object46, object61, object93);
constexpr auto eight = holds({
    {&object203}, {&pace_mark, pace_x, pace_y}, {&timed::object169, 270, 260},
    {&timed::object166, 150, 660}, {&timed::object168, 390, 660},
    {&timed::object167, 150, 800}, {&timed::object161, 390, 800},
    {&timed::object165, 150, 940}, {&timed::object164, 390, 940},
    {&timed::object162, 150, 1080}, {&timed::object163, 390, 1080},
    {&backbutton}});
// The precursors have no colour of their own: they start in the grid's colours, and the
// warm-up's plan gives them the colours the Extreme buttons leave free.
// clang-format off
constexpr auto warm_up = join(extreme_clocks(timed::warm_up_bar), holds({
    {&timed::warm_up_plan},
    {.type = &timed::object30, .x = 150, .y = 720, .face = &art::button_green},
    {.type = &timed::object33, .x = 390, .y = 720, .face = &art::button_red},
    {.type = &timed::object43, .x = 150, .y = 960, .face = &art::button_yellow},
    {.type = &timed::object31, .x = 390, .y = 960, .face = &art::button_blue},
    {&backbutton}}));
// clang-format on
constexpr auto zen_start = start_under_veil(art::title_zen, art::hint_zen, fakeg);
constexpr auto zen = with_grid(
    holds({{&alternative::object177, -1000, 0}, {&object4, 270, 220}, {&alternative::speedtest},
              {&pace_mark, pace_x + 10, pace_y + 4},
              {.type = &alternative::object178, .x = 270, .y = 540, .xscale = art::fill_bar_start},
              {&alternative::Zenrest}}),
    alternative::object174, alternative::object175, alternative::object173, alternative::object176);
constexpr auto zen_done = alternative_result(
    holds({{&new_best, new_best_x, 342}, {&run_end_caption, 168, 96}, {&alternative::ZenGame}, {&alternative::zensscore},
              label(art::label_time, 168, 280), label(art::label_best, 289, 405)}),
    result_row(object183));
constexpr auto zen_failed = alternative_result(
    holds({{&failed_at, 40, 230}, {&alternative::FailZenscore}, label(art::label_best, 289, 405)}),
    result_row(object183));
constexpr auto word_start = start_screen(still(TapToStart, 270, 250, 0.75), art::title_word,
                                         art::hint_word, object192);
constexpr auto word = with_grid(
    holds({{&alternative::wordpick}, {&alternative::object189, 270, 480},
              {&alternative::object238}, {&object4, 270, 260}, {&alternative::word_score},
              {&pace_mark, 350, 38}}),
    alternative::object196, alternative::object198, alternative::object199, alternative::object197);
constexpr auto word_done = alternative_result(
    holds({{&new_best, new_best_x, 266}, {&run_end_caption, 155, 96}, {&alternative::WordGame},
              {&alternative::wordscorek}, label(art::label_score, 155, 195),
              label(art::label_best, 289, 405)}),
    result_row(object200));
constexpr auto relay_start = start_under_veil(art::title_relay, art::hint_relay, object232);
constexpr auto relay = with_grid(
    holds({{&alternative::object201}, {&alternative::relayscore}, {&pace_mark, 330, 378},
           {&object4, 270, 220}}),
    alternative::object204, alternative::object205, alternative::object206, alternative::object207);
constexpr auto relay_done = alternative_result(
    holds({{&new_best, new_best_x, 266}, {&run_end_caption, 155, 96}, {&alternative::RelayGame},
              {&alternative::object223}, label(art::label_score, 155, 195),
              label(art::label_best, 289, 405)}),
    result_row(object232));
// The lines, the daily row and the buttons stand where the statistics' column puts them.
constexpr double daily_at = statistics_column.daily;
constexpr auto statistics = holds({
    label(art::title_stats, 270, 80), {&stats_board}, {&daily_row, 0, daily_at},
    {&object125, 150, daily_at + StatisticsColumn::buttons},
    {&to_runs, 390, daily_at + StatisticsColumn::buttons},
    {&balc, 270, daily_at + StatisticsColumn::menu}, {&backbutton}});
constexpr auto replay = holds({{&replay_screen}, {&replay_badge, 440, 44}});
constexpr auto runs = holds({
    label(art::title_runs, 270, 70), {&runs_mode_before, 80, 170}, {&runs_mode_after, 460, 170},
    {&runs_board}, {&watch_mode_best, 430, 365}, {&runs_back, 150, 1060}, {&homemenubuton, 390, 1060}, {&backbutton}});
constexpr auto share = holds({
    label(art::title_share, 270, 80), {&share_card, 0, 200}, {&object237, 270, CardColumn::stamp},
    {&object126, 270, 720}, {&object148, 150, 1000}, {&homemenubuton, 390, 1000}, {&backbutton}});
constexpr auto settings = holds({
    label(art::title_settings, 270, 80), {&vibration_switch, 430, 200}, {&sound_switch, 430, 360},
    {&pace_switch, 430, 520}, {&leaderboard_switch, 430, 680}, {&leaderboard_address, 430, 850},
    {&leaderboard_nickname, 430, 970}, {&balc, 270, 1110}, {&backbutton}});
constexpr auto about = holds({
    label(art::title_about, 270, 80), {&object233, 270, 200}, {&about_text, 0, 300},
    {&object234, 270, 740}, {&object96, 270, 780}, {&homemenubuton, 270, 1000}, {&backbutton}});
// The lead-ins lead on by themselves in half a second; their Menu is there all the same.
constexpr auto into_levels = holds({label(art::title_levels, 270, 500), {&FadeIn, 270, 600},
                                    {&FadeForPIckerFadeIn}, menu_at_top_left, {&backbutton}});
constexpr auto into_word =
    holds({label(art::title_word, 270, 500), {&obj_fade}, menu_at_top_left, {&backbutton}});
constexpr auto tips = holds({
    label(art::title_tips, 270, 80), {&object224, 270, 250}, {&tip_card, 0, 360},
    {&againbut, 270, 800}, {&homemenubuton, 270, 1000}, {&backbutton}});

// The table of rooms, in the room order.
constexpr RoomRow rows[] = {
    {.name = rooms::room40,         .kind = RoomKind::loading,      .colour = art::paper,        .holds = loading, .on_create = device::mark_screenshot_room, .title = "Loading"},
    {.name = rooms::Menu,           .kind = RoomKind::menu,         .colour = art::ground_menu,  .made_from_tables = menu, .title = "Menu"},
    {.name = rooms::Menuback,       .kind = RoomKind::menu,         .colour = art::ground_menu,  .made_from_tables = menu_back, .title = "Menu"},
    {.name = rooms::MenuForFade,    .kind = RoomKind::menu,         .colour = art::ground_menu,  .made_from_tables = menu, .title = "Menu"},
    {.name = rooms::Play,           .kind = RoomKind::run,          .colour = art::ground_light, .holds = play},
    {.name = rooms::Daily,          .kind = RoomKind::run,          .colour = art::ground_light, .holds = play, .on_create = start_daily, .title = "Daily"},
    {.name = rooms::EndMenu,        .kind = RoomKind::result,       .colour = art::night,        .holds = end_menu},
    {.name = rooms::LevelPicker,    .kind = RoomKind::menu,         .colour = art::night,        .holds = level_picker, .title = "Levels"},
    {.name = rooms::NewLevelPicker, .kind = RoomKind::menu,         .colour = art::night,        .holds = level_picker, .title = "Levels"},
    {.name = rooms::Medium,         .kind = RoomKind::run,          .colour = art::ground_light, .holds = medium, .on_create = timed::pick_medium_starting_face},
    {.name = rooms::EndMenuMedium,  .kind = RoomKind::result,       .colour = art::night,        .holds = end_medium},
    {.name = rooms::Extreme,        .kind = RoomKind::run,          .colour = art::ground_light, .holds = extreme},
    {.name = rooms::EndMenuExtreme, .kind = RoomKind::result,       .colour = art::night,        .holds = end_extreme},
    {.name = rooms::x2room,         .kind = RoomKind::run,          .colour = art::ground_light, .holds = eight, .on_create = timed::pick_eight_starting_face},
    {.name = rooms::x39,            .kind = RoomKind::run,          .colour = art::ground_light, .holds = warm_up},
    {.name = rooms::zentostart,     .kind = RoomKind::start_screen, .colour = art::night,        .holds = zen_start},
    {.name = rooms::Zen,            .kind = RoomKind::run,          .colour = art::night,        .speed = hundredths, .holds = zen},
    {.name = rooms::zenmenu,        .kind = RoomKind::result,       .colour = art::night,        .holds = zen_done},
    {.name = rooms::zenfail,        .kind = RoomKind::result,       .colour = art::night,        .holds = zen_failed},
    {.name = rooms::wordtostart,    .kind = RoomKind::start_screen, .colour = art::night,        .holds = word_start},
    {.name = rooms::WordRoom,       .kind = RoomKind::run,          .colour = art::ground_light, .holds = word},
    {.name = rooms::wordend,        .kind = RoomKind::result,       .colour = art::night,        .holds = word_done},
    {.name = rooms::RelayToStart,   .kind = RoomKind::start_screen, .colour = art::night,        .holds = relay_start},
    {.name = rooms::Relay,          .kind = RoomKind::run,          .colour = art::night,        .speed = hundredths, .holds = relay},
    {.name = rooms::relayend,       .kind = RoomKind::result,       .colour = art::night,        .holds = relay_done},
    {.name = rooms::room33,         .kind = RoomKind::screen,       .colour = art::night,        .made_from_tables = how_to_play, .title = "How to play"},
    {.name = rooms::room34,         .kind = RoomKind::screen,       .colour = art::night,        .holds = statistics, .title = "Statistics"},
    // The card of bests: its Back leads to the room before it in the room order, the statistics.
    {.name = rooms::Share,          .kind = RoomKind::screen,       .colour = art::night,        .holds = share, .title = "Your card of bests"},
    {.name = rooms::room36,         .kind = RoomKind::screen,       .colour = art::night,        .holds = settings, .title = "Settings"},
    {.name = rooms::room37,         .kind = RoomKind::screen,       .colour = art::night,        .holds = about, .title = "About"},
    {.name = rooms::room38,         .kind = RoomKind::lead_in,      .colour = art::night,        .holds = into_levels, .title = "Levels"},
    {.name = rooms::room41,         .kind = RoomKind::lead_in,      .colour = art::night,        .holds = into_word, .title = "Word"},
    {.name = rooms::room42,         .kind = RoomKind::screen,       .colour = art::night,        .holds = tips, .title = "Tips"},
    {.name = rooms::Runs,           .kind = RoomKind::screen,       .colour = art::night,        .holds = runs, .title = "Your runs"},
    {.name = rooms::Replay,         .kind = RoomKind::replay,       .colour = art::night,        .holds = replay, .title = "Replay of your best run"},
};
// clang-format on

// The engine's room of a row: the ads of its kind first, then what the row holds, and in
// a run the watch of how it ended last (it sees what ended the frame's run); a result room
// ends with the chart of the run's reaction times, in the lower part every result room
// keeps free.
Room room_of(const RoomRow& row) {
    std::vector<Placement> placements;
    if (const ObjectType* ads = ads_of(row.kind)) placements.push_back({ads});
    if (row.made_from_tables) {
        const std::vector<Placement> made = row.made_from_tables();
        placements.insert(placements.end(), made.begin(), made.end());
    } else {
        placements.insert(placements.end(), row.holds.begin(), row.holds.end());
    }
    if (row.kind == RoomKind::run) placements.push_back({&run_watch});
    if (row.kind == RoomKind::result) {
        placements.push_back({&result_panel});
        placements.push_back({&reaction_chart});
        placements.push_back({&watch_new_best, 80, 44});
    }
    return Room{
        .name = row.name,
        .width = row.width,
        .height = row.height,
        .speed = row.speed,
        .placements = std::move(placements),
        // Every room first closes the run that led to it, then runs its own creation code.
        .on_create =
            [own = row.on_create](engine::World& world) {
                close_run(world);
                if (own) own(world);
            },
        .background = row.colour};
}

engine::Game build() {
    static const std::vector<Room> made = [] {
        std::vector<Room> out;
        for (const RoomRow& row : rows) out.push_back(room_of(row));
        return out;
    }();
    engine::Game g;
    for (const Room& room : made) g.rooms.push_back(&room);
    // Every mode's own families after the ones every mode shares; a family two modes name
    // is taken once.
    std::vector<std::span<const ObjectType* const>> families{
        colour::classic_types(), colour::timer_types(),   colour::result_types(),
        colour::result_button_types(), alternative::record_types(), navigation_types(),
        menu_button_types(),     mode_button_types(),     fade_types(),
        screen_types(),          runs_types(),            replay_types(),   pace_types(),
        daily_types(),           leaderboard_types(),     device::device_types()};
    std::vector<Family> taken;
    for (const ModeRow& mode : mode_table())
        for (Family family : mode.types)
            if (family && std::find(taken.begin(), taken.end(), family) == taken.end()) {
                taken.push_back(family);
                families.push_back(family());
            }
    for (auto family : families) g.types.insert(g.types.end(), family.begin(), family.end());
    const auto faces = art::all_faces();
    g.faces.assign(faces.begin(), faces.end());
    g.make_globals = [] { return std::make_unique<game::Globals>(own_global_names()); };
    g.rules = game::rules;
    // Two copies of the game on one save folder keep each other's bests, best runs and days.
    g.merge_records = [](engine::RecordFiles& records) {
        merge_bests(records);
        merge_kept_runs(records);
        merge_daily_record(records);
    };
    return g;
}

}  // namespace

std::span<const RoomRow> room_table() {
    return rows;
}

const RoomRow* room_row(std::string_view name) {
    for (const RoomRow& row : rows)
        if (row.name == name) return &row;
    return nullptr;
}

RoomKind kind_of(const engine::Room& room) {
    const RoomRow* row = room_row(room.name);
    return row ? row->kind : RoomKind::unset;
}

// The menus and screens between runs show the top banner, the runs none, the result rooms
// both slots.
const engine::ObjectType* ads_of(RoomKind kind) {
    switch (kind) {
        case RoomKind::loading:
            return &device::ads;  // it sets the ads up
        case RoomKind::run:
        case RoomKind::replay:
            return &device::object107;
        case RoomKind::result:
            return &device::object108;
        case RoomKind::menu:
        case RoomKind::start_screen:
        case RoomKind::screen:
        case RoomKind::lead_in:
            return &device::object105;
        case RoomKind::unset:
            break;
    }
    return nullptr;
}

const engine::Game& game() {
    static const engine::Game the_game = build();
    return the_game;
}

}  // namespace menus
