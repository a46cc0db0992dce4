// The device services as the game calls them: the launch's ad and display calls, the
// render-resolution table, the slot ads per room, and a save folder that cannot be written.
#include "device/device.h"

#include <filesystem>
#include <fstream>

#include "colour/colour_types.h"
#include "menus/menu_buttons.h"
#include "menus/navigation.h"
#include "tests/scenario.h"

namespace {

using engine::CallArg;
using engine::ServiceCall;

// Flattens each recorded call to a "service.call" name with its arguments, so one comparison
// checks names, arguments, order and the absence of extra calls.
std::vector<std::pair<std::string, std::vector<CallArg>>> named(
    const std::vector<ServiceCall>& calls) {
    std::vector<std::pair<std::string, std::vector<CallArg>>> out;
    for (const auto& c : calls) out.push_back({c.service + "." + c.call, c.args});
    return out;
}

TEST(DeviceServices, LaunchSizesTheSurfaceStartsAdsThenAppliesTheStoredChoice) {
    struct Case {
        const char* data_ini;  // nullptr: no file
        std::optional<std::pair<double, double>> surface;
        double stored_after;
    };
    // Only the whole values 1 to 4 lead to a second resize, with a side of 4096 halved that many
    // times: 1 gives 2048, 4 gives 256. Other numbers, such as 5, 2.5 or -1, resize nothing yet
    // are kept as they are, not clamped or rounded. A missing or corrupt file counts as 0.
    const Case cases[] = {
        {nullptr, std::nullopt, 0},
        {"[ress]\nhi=0\n", std::nullopt, 0},
        {"[ress]\nhi=1\n", std::pair{2048.0, 2048.0}, 1},
        {"[ress]\nhi=2\n", std::pair{1024.0, 1024.0}, 2},
        {"[ress]\nhi=3\n", std::pair{512.0, 512.0}, 3},
        {"[ress]\nhi=4\n", std::pair{256.0, 256.0}, 4},
        {"[ress]\nhi=5\n", std::nullopt, 5},
        {"[ress]\nhi=2.5\n", std::nullopt, 2.5},
        {"[ress]\nhi=-1\n", std::nullopt, -1},
        {"corrupt \x01\x02", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        Scenario s;
        // Written before the launch, which reads the choice; a null entry leaves the folder
        // without the file.
        if (c.data_ini) std::ofstream(s.folder() / "data.ini") << c.data_ini;
        s.launch();
        SCOPED_TRACE(c.data_ini ? c.data_ini : "no data.ini");
        using Calls = std::vector<std::pair<std::string, std::vector<CallArg>>>;
        Calls expected{{"display.interface_size", {}},
                       {"display.resize_surface", {1080.0, 1920.0}},
                       {"ads.initialise", {std::string("")}},
                       {"ads.add_banner", {std::string(device::ad_unit()), 1.0, 0.0, 0.0}}};
        // The stored choice is applied last, after the ad calls, so its resize comes on top of the
        // 1080 by 1920 one.
        if (c.surface)
            expected.push_back({"display.resize_surface", {c.surface->first, c.surface->second}});
        EXPECT_EQ(named(s.calls()), expected);
        EXPECT_EQ(s.g().scr, c.stored_after);
        // An absent record would not equal 0, so the cases with a missing or corrupt file also
        // prove that the launch writes the value back.
        EXPECT_EQ(s.stored(records::scr), c.stored_after);
        EXPECT_EQ(s.g().screenshot, 1);  // room40's creation code
    }
}

TEST(DeviceServices, MenusShowTheBannerResultsBothSlotsAndARunNone) {
    Scenario s;
    s.launch();
    // Reading the calls also empties the log, so each later check sees only what happened since
    // the previous read. This one drops the launch's own calls.
    s.calls();
    s.frames(40);  // the loader leads to the menu
    ASSERT_EQ(s.room(), "Menu");
    using Calls = std::vector<std::pair<std::string, std::vector<CallArg>>>;
    EXPECT_EQ(named(s.calls()),
              (Calls{{"ads.show_slot", {0.0, 0.0, 0.0}}, {"ads.show_slot", {0.0, 0.0, 0.0}}}));
    s.enter("Play");
    EXPECT_EQ(named(s.calls()), (Calls{{"ads.hide_slot", {0.0}}, {"ads.hide_slot", {1.0}}}));
    s.enter("EndMenu");
    EXPECT_EQ(named(s.calls()),
              (Calls{{"ads.show_slot", {0.0, 0.0, 0.0}}, {"ads.show_slot", {1.0, 0.0, 1175.0}}}));
}

TEST(DeviceServices, SlotZeroAtGameStartWhenTheFirstRoomHoldsObject105) {
    const engine::Room first{"WithBanner", 540, 1200, 60, {{&device::object105}}};
    // The extra room goes ahead of the game's own, so the launch starts in it and the usual launch
    // calls do not add to the count.
    Scenario s(Scenario::Options{.rooms_before = {&first}});
    s.launch();
    EXPECT_EQ(s.calls().size(), 3u);  // creation, game start, room start
}

TEST(DeviceServices, WarmUpDrawsFramesOneToThirtyOutsideTheView) {
    Scenario s;
    s.launch();
    s.frames();
    std::vector<int> frames;
    // The x of -1000 picks the warm-up draws out of everything else drawn in the frame.
    for (const auto& d : s.world().draw_list())
        if (const auto* f = std::get_if<engine::FaceDraw>(&d); f && f->x == -1000) {
            EXPECT_EQ(f->face->name, "sprite38");
            EXPECT_EQ(f->y, 0);
            frames.push_back(f->frame);
        }
    // Must stop the test on a mismatch, since the loop below indexes 30 entries. Entry 0 has to be
    // frame 1 and entry 29 frame 30.
    ASSERT_EQ(frames.size(), 30u);
    for (int i = 0; i < 30; ++i) EXPECT_EQ(frames[static_cast<std::size_t>(i)], i + 1);
}

TEST(UnwritableSaveFolder, TheGamePlaysOnWithWhatItCouldNotStore) {
    const auto blocker = std::filesystem::temp_directory_path() /
                         ("not-a-folder-" + std::to_string(std::random_device{}()));
    // A plain file as the parent makes it impossible to create the folder below it, whatever the
    // user's permissions.
    std::ofstream(blocker) << "a file where the save folder should be";
    {
        Scenario s(Scenario::Options{.save_folder = blocker / "saves"});
        s.launch();
        s.frames(40);
        s.tap(menus::object242);
        ASSERT_EQ(s.room(), "Play");
        // The code is read afresh before each tap because the shown colour can change. Codes run
        // from 1 to 4, so code 3 picks entry 2, object0. Four right taps make the score of 4
        // expected below.
        for (int i = 0; i < 4; ++i) {
            const int code = colour::colour_code_of(s.world().face_of(colour::object4));
            const engine::ObjectType* buttons[] = {&colour::object1, &colour::object2,
                                                   &colour::object0, &colour::object3};
            s.tap(*buttons[code - 1]);
        }
        s.frames(300);
        ASSERT_EQ(s.room(), "EndMenu");
        EXPECT_EQ(s.g().number3, 4);
        s.frames();
        EXPECT_EQ(s.text_at(192, 384)->text, "4");
        s.tap(colour::object10);  // the flag is read back from memory: play again works
        EXPECT_EQ(s.room(), "Play");
        // This run gets no taps, so the 4 drawn afterwards can only be the best held in memory
        // from the first run.
        s.frames(300);
        ASSERT_EQ(s.room(), "EndMenu");
        s.frames();
        EXPECT_EQ(s.text_at(192, 384)->text, "4");  // the best of this launch is kept
    }
    std::filesystem::remove(blocker);
}

}  // namespace
