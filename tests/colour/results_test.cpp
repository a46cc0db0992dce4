// The colour result screens: the result colour display, the best displays of the three
// families, the Classic best keeper and the level-picker bests.
#include <sys/stat.h>

#include <filesystem>

#include "colour/colour_types.h"
#include "menus/screens.h"
#include "engine/number.h"
#include "tests/scenario.h"

namespace {

using namespace colour;
using engine::Colour;
using engine::ObjectType;

const Colour white{255, 255, 255}, red{255, 0, 0}, green{0, 128, 0}, yellow{255, 255, 0},
    blue{0, 0, 255};

// A result room holding one best display of the test's choosing.
struct ResultRoom {
    explicit ResultRoom(const ObjectType& display) : room{"Result", 540, 1200, 60, {{&display}}} {}
    engine::Room room;
};

TEST(ResultColourDisplay, TurnsIntoTheColourOfNumber1AndDrawsTheScore) {
    struct Case {
        double number1;
        const ObjectType* becomes;
        Colour colour;
    };
    const Case cases[] = {{1, &obj_green, green}, {2, &obj_red, red},    {3, &obj_yellow, white},
                          {4, &obj_blue, white},  {0, &obj_blue, white}, {5, &obj_blue, white},
                          {2.5, &obj_blue, white}};
    for (const Case& c : cases) {
        Scenario s;
        s.launch();
        s.g().number1 = c.number1;
        s.g().score = 17;
        s.enter("EndMenu");
        s.frames();
        SCOPED_TRACE(c.number1);
        EXPECT_NE(s.first(*c.becomes), nullptr);
        const auto drawn = s.text_at(192, 192);
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->text, "17");
        EXPECT_EQ(drawn->colour, c.colour);
        EXPECT_EQ(drawn->x, 192);
        EXPECT_EQ(drawn->y, 192);
        EXPECT_EQ(drawn->font->name, "font0");
    }
}

struct BestCase {
    const char* what;
    const ObjectType* placed;
    double stored_best;  // < 0: no record
    double stored_number2, stored_number4;
    double score, number1;
    // expected
    double best, number4;
    const ObjectType* becomes;
    Colour colour;
    bool stored_at_once;
};

void PrintTo(const BestCase& c, std::ostream* os) {
    *os << c.what;
}

class BestDisplay : public ::testing::TestWithParam<BestCase> {};

TEST_P(BestDisplay, ReadsComparesTakesTheColourAndDraws) {
    const BestCase& c = GetParam();
    ResultRoom result(*c.placed);
    Scenario s(Scenario::Options{.rooms_after = {&result.room}});
    s.launch();
    // Which best record and global the family uses, by the placed member's family.
    const bool classic = c.placed == &bestscoreblue1 || c.placed == &bestscoreRED2 ||
                         c.placed == &bestscoreGreen3 || c.placed == &bestscoreYellow4;
    const bool medium =
        c.placed == &MBSB1 || c.placed == &MBSR2 || c.placed == &MBSG3 || c.placed == &MBSY4;
    const records::Record record = classic  ? records::number3
                                   : medium ? records::numberMbsb
                                            : records::numberbsb;
    double Globals::*best = classic  ? &Globals::number3
                            : medium ? &Globals::numberMbsb
                                     : &Globals::numberbsb;

    if (c.stored_best >= 0) s.put(record, c.stored_best);
    s.put(records::number2, c.stored_number2);
    s.put(records::number4, c.stored_number4);
    s.g().score = c.score;
    s.g().number1 = c.number1;
    s.g().number2 = 9;  // replaced by the stored value
    s.enter("Result");
    s.frames();

    EXPECT_EQ(s.g().*best, c.best);
    EXPECT_EQ(s.g().number4, c.number4);
    EXPECT_EQ(s.g().number2, c.stored_number2);
    EXPECT_NE(s.first(*c.becomes), nullptr) << "expected a " << c.becomes->name;
    const auto drawn = s.text_at(192, 384);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->text, engine::number_text(c.best));
    EXPECT_EQ(drawn->colour, c.colour);
    EXPECT_EQ(drawn->x, 192);
    EXPECT_EQ(drawn->y, 384);
    if (c.stored_at_once) {
        EXPECT_EQ(s.stored(record), c.best);
        EXPECT_EQ(s.stored(records::number4), c.number4);
    } else {
        // With no record, only the launch's best keeper (room40) has stored the Classic 0.
        const std::optional<double> untouched = c.stored_best >= 0
                                                    ? std::optional<double>(c.stored_best)
                                                : classic ? std::optional<double>(0)
                                                          : std::nullopt;
        EXPECT_EQ(s.stored(record), untouched);
        EXPECT_EQ(s.stored(records::number4), c.stored_number4);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Families, BestDisplay,
    ::testing::Values(
        // Classic: blue1 takes number1, the others number2 (just read from its record).
        BestCase{"equal score is no new best", &bestscoreblue1, 7, 0, 3, 7, 2, 7, 3,
                 &bestscoreYellow4, yellow, false},
        BestCase{"new best in blue1 takes number1", &bestscoreblue1, 7, 0, 3, 8, 2, 8, 2,
                 &bestscoreRED2, red, true},
        BestCase{"new best in RED2 takes number2", &bestscoreRED2, 7, 0, 3, 8, 2, 8, 0,
                 &bestscoreRED2, red, true},
        BestCase{"new best in Green3 takes number2", &bestscoreGreen3, 7, 4, 3, 8, 2, 8, 4,
                 &bestscoreblue1, white, true},
        BestCase{"new best in Yellow4 takes number2", &bestscoreYellow4, 7, 1, 3, 8, 2, 8, 1,
                 &bestscoreGreen3, green, true},
        BestCase{"first launch, score 0", &bestscoreblue1, -1, 0, 0, 0, 0, 0, 0, &bestscoreblue1,
                 white, false},
        BestCase{"first launch, first point", &bestscoreblue1, -1, 0, 0, 1, 3, 1, 3,
                 &bestscoreYellow4, yellow, true},
        BestCase{"lower score keeps the stored colour", &bestscoreGreen3, 20, 2, 2, 5, 1, 20, 2,
                 &bestscoreRED2, red, false},
        // Medium and Extreme: every member takes number1; blue draws blue.
        BestCase{"Medium new best in blue", &MBSR2, 3, 0, 2, 4, 4, 4, 4, &MBSB1, blue, true},
        BestCase{"Medium no new best", &MBSB1, 9, 0, 1, 4, 4, 9, 1, &MBSG3, green, false},
        BestCase{"Medium new best, no colour", &MBSY4, 0, 0, 3, 2, 0, 2, 0, &MBSY4, yellow, true},
        BestCase{"Extreme new best in red", &BSB1, 3, 0, 4, 6, 2, 6, 2, &BSR2, red, true},
        BestCase{"Extreme no new best", &BSG3, 9, 0, 4, 9, 2, 9, 4, &BSB1, blue, false},
        BestCase{"Extreme new best in yellow", &BSG3, 1, 0, 1, 2, 3, 2, 3, &BSY4, yellow, true}),
    [](const ::testing::TestParamInfo<BestCase>& param_info) {
        std::string name = param_info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST(BestDisplayShared, MediumBestInBlueTurnsTheNextClassicBestWhite) {
    ResultRoom medium(MBSR2);
    Scenario s(Scenario::Options{.rooms_after = {&medium.room}});
    s.launch();
    s.put(records::number3, 10);
    s.put(records::number4, 2);
    s.g().score = 5;
    s.g().number1 = 4;
    s.enter("Result");  // new Medium best 5 in blue: number4 4, stored at once
    EXPECT_EQ(s.stored(records::number4), 4);
    s.g().score = 3;
    s.enter("EndMenu");
    s.frames();
    EXPECT_NE(s.first(bestscoreblue1), nullptr);
    ASSERT_TRUE(s.text_at(192, 384));
    EXPECT_EQ(s.text_at(192, 384)->text, "10");
    EXPECT_EQ(s.text_at(192, 384)->colour, white);
}

TEST(ClassicBestKeeper, ReadsAtGameStartWritesAtRoomStartAndGameEnd) {
    const engine::Room keeper_room{"Keeper", 540, 1200, 60, {{&endscore}}};
    Scenario s(Scenario::Options{.rooms_before = {&keeper_room}});
    s.put(records::number3, 6);
    s.g().score = 9;  // as if a run were left over: game start takes it as the best
    s.launch();
    EXPECT_EQ(s.g().number3, 9);
    EXPECT_EQ(s.stored(records::number3), 9);  // room start wrote it
    s.frames();
    ASSERT_TRUE(s.text_at(128, 288));
    EXPECT_EQ(s.text_at(128, 288)->text, "9");

    s.g().score = 12;
    s.enter("Keeper");  // writes the best held, then takes the score in memory only
    EXPECT_EQ(s.stored(records::number3), 9);
    EXPECT_EQ(s.g().number3, 12);
    s.world().quit();
    EXPECT_EQ(s.stored(records::number3), 12);
}

// A best the game cannot read is not lost: a FIFO (or a folder, a device, a file it may not
// read) where the Classic record should be is left in place by the keeper's writes, and the
// launch does not hang on it.
TEST(ClassicBestKeeper, LeavesARecordItCannotReadAsItWas) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("unreadable-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    ASSERT_EQ(mkfifo((folder / "inifile3.ini").c_str(), 0600), 0);
    {
        Scenario s(Scenario::Options{.save_folder = folder});
        s.launch();  // game start reads it, room start would write it
        s.g().score = 30;
        s.enter("EndMenu");
        s.world().quit();              // game end would write it again
        EXPECT_EQ(s.g().number3, 30);  // in memory, the game plays on
    }
    EXPECT_TRUE(std::filesystem::is_fifo(folder / "inifile3.ini"));
    std::filesystem::remove_all(folder);
}

TEST(LevelPicker, ShowsTheThreeStoredBestsOneBelowTheOther) {
    for (const char* room : {"LevelPicker", "NewLevelPicker"}) {
        Scenario s;
        s.put(records::number3, 31);
        s.put(records::numberMbsb, 32);
        s.put(records::numberbsb, 33);
        s.launch();
        s.enter(room);
        s.frames();
        SCOPED_TRACE(room);
        // Each on its mode's card, 76 below the card's top; the cards one below the other.
        double above = 0;
        for (auto [text, card] : {std::pair{"31", &menus::classic_card},
                                  {"32", &menus::medium_card}, {"33", &menus::extreme_card}}) {
            ASSERT_TRUE(s.first(*card)) << text;
            const double y = s.first(*card)->y + 76;
            EXPECT_GT(y, above + 150) << text;
            above = y;
            const auto drawn = s.text_at(256, y);
            ASSERT_TRUE(drawn) << text;
            EXPECT_EQ(drawn->text, text);
            EXPECT_EQ(drawn->colour, white);
        }
    }
}

}  // namespace
