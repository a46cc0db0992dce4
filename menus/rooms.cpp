// The room map. Every room is 540 x 1200 (a 9:20 portrait phone), 60 frames a second. The
// room order starts with room40, the loading room, which holds what game start needs
// (the Classic best keeper), the ad set-up and then the display set-up (created after it,
// so the choice in "data.ini" wins), the image warm-up, and the loader that leads to the
// menu. Ads: the menus show the top banner, the result room both slots, a run none.
//
// Where things stand (centres of faces; texts are placed by their own handlers):
//   Play     target (270, 260), score at y 440, growth timer (270, 540),
//            green (150, 720), red (390, 720), yellow (150, 960), blue (390, 960)
//   EndMenu  score (192, 192), best (192, 384), Again (110, 530), Menu (270, 530),
//            Levels (430, 530): above where the colour buttons stood, so the finger that
//            ended a run is lifted over no result button.
// The best reset object109 stands in no room, so bests survive launches. The pressed
// forms and the run-end recorder are built but placed nowhere: a button that started as a
// pressed form would ignore taps until its animation ended.
#include <memory>

#include "art/faces.h"
#include "colour/play_state.h"
#include "colour/types.h"
#include "device/device.h"
#include "menus/game.h"
#include "game/rooms.h"
#include "menus/navigation.h"

namespace menus {

namespace {

using namespace colour;
using engine::Placement;
using engine::Room;
namespace rooms = game::rooms;

Placement label(const engine::Face& face, double x, double y) {
    Placement p{&caption, x, y};
    p.face = &face;
    return p;
}

Room make_room(std::string_view name, std::vector<Placement> placements) {
    return Room{name, room_width, room_height, 60, std::move(placements)};
}

Room level_picker(std::string_view name) {
    return make_room(name, {
                               {&device::object105},
                               label(art::label_classic, 256, 210),
                               {&ScoreForLPNormal},
                               {&object44, 270, 420},
                               label(art::label_medium, 256, 594),
                               {&ScoreForLPMedium},
                               label(art::label_extreme, 256, 994),
                               {&ScoreForLPExtreme},
                               {&backbutton},
                           });
}

Room first_room() {
    Room r = make_room(rooms::room40, {{&device::ads},
                                  {&device::resulation_check},
                                  {&device::loadingscreen},
                                  {&endscore},
                                  {&loader, 270, 600}});
    r.on_create = device::mark_screenshot_room;
    return r;
}

struct Rooms {
    Room room40 = first_room();
    Room menu = make_room(
        rooms::Menu,
        {{&device::object105}, label(art::title, 270, 250), {&object44, 270, 600}, {&backbutton}});
    Room play = make_room(rooms::Play, {
                                      {&device::object107},
                                      {&score1},
                                      {&object4, 270, 260},
                                      {.type = &object227, .x = 270, .y = 540, .xscale = 0.1, .yscale = 0.1},
                                      {&object1, 150, 720},
                                      {&object2, 390, 720},
                                      {&object0, 150, 960},
                                      {&object3, 390, 960},
                                      {&backbutton},
                                  });
    Room end_menu = make_room(rooms::EndMenu, {
                                             {&device::object108},
                                             label(art::label_score, 192, 150),
                                             {&obj_blue},
                                             label(art::label_best, 192, 342),
                                             {&bestscoreblue1},
                                             {&object10, 110, 530},
                                             {&object12, 270, 530},
                                             {&object94, 430, 530},
                                             {&backbutton},
                                         });
    Room levels = level_picker(rooms::LevelPicker);
    Room new_levels = level_picker(rooms::NewLevelPicker);
};

engine::Game build() {
    static const Rooms map;
    engine::Game g;
    g.rooms = {&map.room40, &map.menu, &map.play, &map.end_menu, &map.levels, &map.new_levels};
    for (auto family : {colour::classic_types(), colour::timer_types(), colour::result_types(),
                        colour::result_button_types(), navigation_types(), device::device_types()})
        g.types.insert(g.types.end(), family.begin(), family.end());
    const auto faces = art::all_faces();
    g.faces.assign(faces.begin(), faces.end());
    g.make_globals = [] { return std::make_unique<game::Globals>(); };
    return g;
}

}  // namespace

const engine::Game& game() {
    static const engine::Game the_game = build();
    return the_game;
}

}  // namespace menus
