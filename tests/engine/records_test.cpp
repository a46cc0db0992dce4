/*
 * Puts RecordFiles to work on real files in a temporary folder, checking both the numbers that
 * read returns and the bytes that write leaves on disk. The read tests lay down raw bytes first
 * and expect either the stored number or the caller's default. The write tests compare the whole
 * file text and then read the value back. The failure tests make write return false, then compare
 * the object that wrote, which still remembers its value, with a fresh one over the same folder,
 * which has only the disk to go by.
 */
#include "engine/records.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <random>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;

class RecordFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The random suffix keeps test processes that run side by side out of each other's folder,
        // which files_in_folder relies on when it counts.
        folder =
            fs::temp_directory_path() / ("records-test-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    void put(const std::string& name, const std::string& bytes) {
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // a read straight after sees all the bytes. Opening it truncates the file, so a second put
        // replaces the first. Binary mode keeps CRLF and NUL bytes as given.
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    std::string contents(const std::string& name) {
        std::ifstream in(folder / name, std::ios::binary);
        // Stream buffer iterators skip no blanks or newlines, so the text can be compared byte for
        // byte. A file that cannot be opened gives an empty string.
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::size_t files_in_folder() {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), {}));
    }

    fs::path folder;
};

TEST_F(RecordFilesTest, MissingFileSectionOrKeyReadsTheDefault) {
    RecordFiles records(folder);
    EXPECT_EQ(records.read("inifile3.ini", "Number3", "Number one3", 0), 0);
    EXPECT_EQ(records.read("inifile7.ini", "Number7", "Number one7", 52), 52);
    // The file now holds 12, and the two reads below miss it once by section and once by key. A
    // reader that ignored either name would return 12 instead of 7.
    put("inifile3.ini", "[Number3]\nNumber one3=12\n");
    EXPECT_EQ(records.read("inifile3.ini", "Number4", "Number one3", 7), 7);
    EXPECT_EQ(records.read("inifile3.ini", "Number3", "Number one4", 7), 7);
    EXPECT_EQ(files_in_folder(), 1u);  // reading creates nothing
}

TEST_F(RecordFilesTest, StoredValueIsReadWhateverTheDefault) {
    RecordFiles records(folder);
    put("inifile7.ini", "[Number7]\nNumber one7=12\n");
    // The defaults 0 and 52 lie on either side of the stored 12, so a reader that took the larger
    // or the smaller of the two numbers would fail one of these lines.
    EXPECT_EQ(records.read("inifile7.ini", "Number7", "Number one7", 0), 12);
    EXPECT_EQ(records.read("inifile7.ini", "Number7", "Number one7", 52), 12);
}

TEST_F(RecordFilesTest, MalformedFilesReadTheDefaultOrTheValueNeverCrash) {
    struct Case {
        const char* what;
        std::string bytes;
        double expected;  // the default is -1
    };
    // The length is needed: built from the literal alone, the string would end at the NUL and be
    // empty. Joining it as a separate string also keeps a following digit out of the escape, since
    // "\02" is one byte.
    const std::string nul("\0", 1);
    // No row stores -1, so that result can only be the default. 1e999 and the row of 100000 sevens
    // lie beyond the largest double, about 1.8e308. The last row is well formed and is turned down
    // for its size alone, a little over 2097152 bytes.
    const Case cases[] = {
        {"empty", "", -1},
        {"garbage", "\x89PNG\r\n\x1a\n\xff\xfe garbage ]]] === [[[", -1},
        {"no section", "Number one3=12\n", -1},
        {"wrong key", "[Number3]\nNumber one4=12\n", -1},
        {"key differs in case", "[Number3]\nnumber one3=12\n", -1},
        {"section differs in case", "[number3]\nNumber one3=12\n", -1},
        {"plain", "[Number3]\nNumber one3=12\n", 12},
        {"no final newline", "[Number3]\nNumber one3=12", 12},
        {"CRLF", "[Number3]\r\nNumber one3=12\r\n", 12},
        {"byte-order mark", "\xEF\xBB\xBF[Number3]\nNumber one3=12\n", 12},
        {"blanks around", "  [Number3]  \n  Number one3 =   12   \n", 12},
        {"double quotes", "[Number3]\nNumber one3=\"12.000000\"\n", 12},
        {"single quotes", "[Number3]\nNumber one3='12'\n", 12},
        {"spaces inside quotes", "[Number3]\nNumber one3=\" 12 \"\n", 12},
        {"decimal fraction", "[Number3]\nNumber one3=3.25\n", 3.25},
        {"negative", "[Number3]\nNumber one3=-4\n", -4},
        {"two numbers", "[Number3]\nNumber one3=12 34\n", -1},
        {"number and text", "[Number3]\nNumber one3=12abc\n", -1},
        {"text", "[Number3]\nNumber one3=twelve\n", -1},
        {"empty value", "[Number3]\nNumber one3=\n", -1},
        {"only quotes", "[Number3]\nNumber one3=\"\"\n", -1},
        {"not a finite number", "[Number3]\nNumber one3=nan\n", -1},
        {"infinite", "[Number3]\nNumber one3=inf\n", -1},
        {"overflowing", "[Number3]\nNumber one3=1e999\n", -1},
        {"very long line before", "[Number3]\n; " + std::string(100000, 'x') + "\nNumber one3=12\n",
         12},
        {"very long value", "[Number3]\nNumber one3=" + std::string(100000, '7') + "\n", -1},
        {"NUL after the value", "[Number3]\nNumber one3=12\n" + nul + "junk", 12},
        {"NUL inside the value", "[Number3]\nNumber one3=1" + nul + "2\n", 1},
        {"NUL before the key", "[Number3]\n" + nul + "Number one3=12\n", -1},
        {"comment", "; best\n[Number3]\n# note\nNumber one3=12\n", 12},
        {"later duplicate wins", "[Number3]\nNumber one3=1\nNumber one3=12\n", 12},
        {"other sections around", "[a]\nx=1\n[Number3]\nNumber one3=12\n[b]\ny=2\n", 12},
        {"larger than a record can be", "[Number3]\nNumber one3=12\n;" + std::string(2 << 20, 'x'),
         -1},
    };
    RecordFiles records(folder);
    for (const Case& c : cases) {
        // One RecordFiles serves every row while the file is replaced beneath it, so a read that
        // held on to an earlier answer would fail at the next row with a different result.
        put("inifile3.ini", c.bytes);
        EXPECT_EQ(records.read("inifile3.ini", "Number3", "Number one3", -1), c.expected) << c.what;
    }
}

TEST_F(RecordFilesTest, WriteCreatesOneSectionWithOneKeyAndReadsBackEqual) {
    RecordFiles records(folder);
    ASSERT_TRUE(records.write("inifile3.ini", "Number3", "Number one3", 12));
    EXPECT_EQ(contents("inifile3.ini"), "[Number3]\nNumber one3=12\n");
    ASSERT_TRUE(records.write("inifile3.ini", "Number3", "Number one3", 12));
    EXPECT_EQ(contents("inifile3.ini"), "[Number3]\nNumber one3=12\n");  // still one key
    EXPECT_EQ(files_in_folder(), 1u);  // no temporary file left behind

    // 0.1 and 1.0 / 3 have no exact binary form, so equality needs enough digits in the file:
    // 0.333333 would read back as another number. -0.0 equals 0.0 in this comparison, so its sign
    // is not checked.
    for (double value : {0.0, -0.0, 1.0, 52.0, 999999.0, 3.45, 0.1, -7.125, 1e20, 1.0 / 3}) {
        ASSERT_TRUE(records.write("zen.ini", "scores", "highest", value));
        EXPECT_EQ(records.read("zen.ini", "scores", "highest", -1), value) << value;
    }
}

TEST_F(RecordFilesTest, WrittenFilesReadWithAnyIniReaderShape) {
    RecordFiles records(folder);
    records.write("inifile2.ini", "Number2", "Number one2", 3);
    // The shape every INI reader accepts: a section line, then key=value, digits only.
    EXPECT_EQ(contents("inifile2.ini"), "[Number2]\nNumber one2=3\n");
    records.write("zen.ini", "scores", "highest", 0.5);
    EXPECT_EQ(contents("zen.ini"), "[scores]\nhighest=0.5\n");

    // Whole values are plain digits at every size, and read back as the same value.
    struct Case {
        double value;
        const char* text;
    };
    // -9007199254740993 lies just past 2^53 and is no double; the literal itself already rounds to
    // ...992, hence the differing text. 1.7e308 has 309 digits, so its row gives no text and
    // checks only the digits and the value read back.
    const Case wholes[] = {{1e15, "1000000000000000"},
                           {1e20, "100000000000000000000"},
                           {-9007199254740993.0, "-9007199254740992"},
                           {1.7e308, nullptr}};
    for (const Case& c : wholes) {
        ASSERT_TRUE(records.write("relay.ini", "scores", "highest", c.value));
        const std::string text = contents("relay.ini");
        // Takes what stands between the equals sign and the final newline. For
        // "[scores]\nhighest=5\n" the size is 19 and the sign is at 16, so the length is 19 - 16 -
        // 2 = 1.
        const std::string digits = text.substr(text.find('=') + 1, text.size() - text.find('=') - 2);
        if (c.text) {
            EXPECT_EQ(digits, c.text);
        }
        EXPECT_EQ(digits.find_first_not_of("-0123456789"), std::string::npos) << digits;
        EXPECT_EQ(records.read("relay.ini", "scores", "highest", -1), c.value) << digits;
    }
}

TEST_F(RecordFilesTest, FailedWriteLeavesTheOldFileAndReportsIt) {
    RecordFiles records(folder);
    ASSERT_TRUE(records.write("inifile3.ini", "Number3", "Number one3", 41));

    // No space: a file size limit makes every write of more than a few bytes fail.
    rlimit old_limit{};
    getrlimit(RLIMIT_FSIZE, &old_limit);
    // Passing the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write call return an error that RecordFiles can report.
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = old_limit;
    // Only the soft limit is lowered. The hard limit stays, so the old soft limit can be set again
    // without privileges.
    tiny.rlim_cur = 4;
    setrlimit(RLIMIT_FSIZE, &tiny);
    const bool written = records.write("inifile3.ini", "Number3", "Number one3", 99);
    // The limit holds for the whole process, test output to a file included, so it is lifted
    // before the first expectation can print anything.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_FALSE(written);
    EXPECT_EQ(contents("inifile3.ini"), "[Number3]\nNumber one3=41\n");  // the old file, whole
    EXPECT_EQ(files_in_folder(), 1u);
    // The launch goes on with what it meant to store; a later launch finds the old value.
    EXPECT_EQ(records.read("inifile3.ini", "Number3", "Number one3", 0), 99);
    EXPECT_EQ(RecordFiles(folder).read("inifile3.ini", "Number3", "Number one3", 0), 41);
    // Once a write goes through, the file is the truth again.
    ASSERT_TRUE(records.write("inifile3.ini", "Number3", "Number one3", 100));
    EXPECT_EQ(RecordFiles(folder).read("inifile3.ini", "Number3", "Number one3", 0), 100);
    // The 99 remembered from the failed write must give way here, or this object would go on
    // answering with it.
    EXPECT_EQ(records.read("inifile3.ini", "Number3", "Number one3", 0), 100);
}

TEST_F(RecordFilesTest, NoFolderOrAPathForANameFailsWithoutHarm) {
    RecordFiles missing(folder / "not-there");
    EXPECT_FALSE(missing.write("inifile3.ini", "Number3", "Number one3", 5));
    EXPECT_FALSE(fs::exists(folder / "not-there"));
    EXPECT_EQ(missing.read("inifile3.ini", "Number3", "Number one3", 2), 5);  // kept in memory
    // What is kept in memory is kept by key: another key of the same section still gets its
    // default.
    EXPECT_EQ(missing.read("inifile3.ini", "Number3", "Number one4", 2), 2);

    put("blocker", "x");
    // Here the folder's path exists but names a regular file, so no record can be created under
    // it.
    RecordFiles not_a_folder(folder / "blocker");
    EXPECT_FALSE(not_a_folder.write("inifile3.ini", "Number3", "Number one3", 5));

    RecordFiles records(folder);
    for (const char* name : {"../escape.ini", "a/b.ini", "", "..", "."})
        EXPECT_FALSE(records.write(name, "s", "k", 1)) << name;
    EXPECT_FALSE(fs::exists(folder.parent_path() / "escape.ini"));
}

}  // namespace
}  // namespace engine
