// The game's frame on the host, without a platform: one game frame plus the lowering of its
// picture into drawing operations, in the busiest rooms, at a phone's surface size. Play is
// the floor the other rooms are held to: Extreme turns its four buttons at once on every
// press (a press every 20 frames, answered right, as a player keeps a run going).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "art/colours.h"
#include "colour/play_state.h"
#include "colour/colour_types.h"
#include "menus/game.h"
#include "modes/timed/timed_types.h"
#include "platform/host/host.h"

namespace {

struct Room {
    const char* name;
    std::array<const engine::ObjectType*, 4> buttons;  // green, red, yellow, blue
};

void answer_target(host::Host& h, const Room& room) {
    engine::World& world = h.world();
    const int code = colour::colour_code_of(world.face_of(colour::object4));
    const engine::Face* button_face = art::colour_rows[std::size_t(std::max(code, 1) - 1)].button;
    for (const engine::ObjectType* t : room.buttons)
        for (const auto& it : world.instances())  // the button showing the target's colour
            if (!it->removed && it->type == t && it->face == button_face) {
                double x = 0, y = 0;
                it->centre(x, y);
                h.driver().press(engine::Button::primary, x, y);
                h.driver().release(engine::Button::primary, x, y);
                return;
            }
}

void frame_in(benchmark::State& state, const Room& room) {
    const auto save = std::filesystem::temp_directory_path() / "colour-reflex-game-bench";
    std::filesystem::create_directories(save);
    host::Host h(menus::game(), {save, 1, nullptr, nullptr, 1080, 2400});
    h.world().calls().set_enabled(false);
    h.world().start();
    long frames = 0;
    for (auto _ : state) {
        if (h.world().room().name != room.name) h.world().enter_room_now(room.name);
        if (++frames % 20 == 0) answer_target(h, room);
        h.driver().frames(1);
        benchmark::DoNotOptimize(h.picture());
    }
    std::filesystem::remove_all(save);
}

const Room play{"Play", {&colour::object1, &colour::object2, &colour::object0, &colour::object3}};
const Room extreme{"Extreme",
                   {&timed::object48, &timed::object49, &timed::object47, &timed::object50}};

void BM_FramePlay(benchmark::State& state) {
    frame_in(state, play);
}
void BM_FrameExtreme(benchmark::State& state) {
    frame_in(state, extreme);
}
BENCHMARK(BM_FramePlay);
BENCHMARK(BM_FrameExtreme);

}  // namespace

BENCHMARK_MAIN();
