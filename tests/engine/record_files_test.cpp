#include "engine/record_files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/file_calls.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class RecordFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder =
            fs::temp_directory_path() / ("records-test-" + std::to_string(std::random_device{}()));
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    void put(const std::string& name, const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    std::string contents(const std::string& name) {
        std::ifstream in(folder / name, std::ios::binary);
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
    put("inifile3.ini", "[Number3]\nNumber one3=12\n");
    EXPECT_EQ(records.read("inifile3.ini", "Number4", "Number one3", 7), 7);
    EXPECT_EQ(records.read("inifile3.ini", "Number3", "Number one4", 7), 7);
    EXPECT_EQ(files_in_folder(), 1u);  // reading creates nothing
}

TEST_F(RecordFilesTest, StoredValueIsReadWhateverTheDefault) {
    RecordFiles records(folder);
    put("inifile7.ini", "[Number7]\nNumber one7=12\n");
    EXPECT_EQ(records.read("inifile7.ini", "Number7", "Number one7", 0), 12);
    EXPECT_EQ(records.read("inifile7.ini", "Number7", "Number one7", 52), 12);
}

TEST_F(RecordFilesTest, MalformedFilesReadTheDefaultOrTheValueNeverCrash) {
    struct Case {
        const char* what;
        std::string bytes;
        double expected;  // the default is -1
    };
    const std::string nul("\0", 1);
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
        {"very large", "[Number3]\nNumber one3=1e308\n", 1e308},
        {"very negative", "[Number3]\nNumber one3=-1e308\n", -1e308},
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
    const Case wholes[] = {{1e15, "1000000000000000"},
                           {1e20, "100000000000000000000"},
                           {-9007199254740993.0, "-9007199254740992"},
                           {1.7e308, nullptr}};
    for (const Case& c : wholes) {
        ASSERT_TRUE(records.write("relay.ini", "scores", "highest", c.value));
        const std::string text = contents("relay.ini");
        const std::string digits =
            text.substr(text.find('=') + 1, text.size() - text.find('=') - 2);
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
    auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = old_limit;
    tiny.rlim_cur = 4;
    setrlimit(RLIMIT_FSIZE, &tiny);
    const bool written = records.write("inifile3.ini", "Number3", "Number one3", 99);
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
    EXPECT_EQ(records.read("inifile3.ini", "Number3", "Number one3", 0), 100);
}

TEST_F(RecordFilesTest, NoFolderOrAPathForANameFailsWithoutHarm) {
    RecordFiles missing(folder / "not-there");
    EXPECT_FALSE(missing.write("inifile3.ini", "Number3", "Number one3", 5));
    EXPECT_FALSE(fs::exists(folder / "not-there"));
    EXPECT_EQ(missing.read("inifile3.ini", "Number3", "Number one3", 2), 5);  // kept in memory
    EXPECT_EQ(missing.read("inifile3.ini", "Number3", "Number one4", 2), 2);

    put("blocker", "x");
    RecordFiles not_a_folder(folder / "blocker");
    EXPECT_FALSE(not_a_folder.write("inifile3.ini", "Number3", "Number one3", 5));

    RecordFiles records(folder);
    for (const char* name : {"../escape.ini", "a/b.ini", "", "..", "."})
        EXPECT_FALSE(records.write(name, "s", "k", 1)) << name;
    EXPECT_FALSE(fs::exists(folder.parent_path() / "escape.ini"));
}

}  // namespace
}  // namespace engine

// --- hostile records, failing system calls, the write protocol, crashes ---

namespace engine {
namespace {

// System calls that fail on demand: the nth call of one kind fails with an error number.
class FailingCalls : public SystemFileCalls {
  public:
    std::string kind;  // "open", "make_temporary", "write", "fsync", "close", "rename", ...
    int nth = 1;       // counting from 1
    int error = EIO;
    std::vector<std::pair<std::string, std::string>> log;  // (call, what it was given)

    bool fails(const std::string& call, const std::string& what) {
        log.emplace_back(call, what);
        if (call != kind) return false;
        if (--nth != 0) return false;
        errno = error;
        return true;
    }
    std::map<int, std::string> names;  // what each open descriptor is

    int open(const char* path, int flags) override {
        if (fails("open", path)) return -1;
        const int fd = SystemFileCalls::open(path, flags);
        names[fd] = path;
        return fd;
    }
    int make_temporary(char* path_template) override {
        if (fails("make_temporary", path_template)) return -1;
        const int fd = SystemFileCalls::make_temporary(path_template);
        names[fd] = path_template;
        return fd;
    }
    ssize_t write(int fd, const void* data, std::size_t size) override {
        if (fails("write", names[fd])) return -1;
        return SystemFileCalls::write(fd, data, size);
    }
    int fsync(int fd) override {
        if (fails("fsync", names[fd])) return -1;
        return SystemFileCalls::fsync(fd);
    }
    int close(int fd) override {
        const std::string name = names[fd];
        if (fails("close", name)) {
            SystemFileCalls::close(fd);
            return -1;
        }
        return SystemFileCalls::close(fd);
    }
    int rename(const char* from, const char* to) override {
        if (fails("rename", std::string(from) + " -> " + to)) return -1;
        return SystemFileCalls::rename(from, to);
    }
};

TEST_F(RecordFilesTest, EveryFailingStepOfAWriteBeforeTheRenameLeavesTheOldRecord) {
    struct Case {
        const char* kind;
        int nth;
        bool stored;  // whether the new value is the record afterwards
    };
    // The first open and close read the record (what stands there, and does it hold these
    // bytes already?); a record that cannot be read then is left alone for the launch.
    const Case cases[] = {{"make_temporary", 1, false},
                          {"write", 1, false},
                          {"fsync", 1, false},
                          {"close", 2, false},
                          {"rename", 1, false},
                          {"open", 1, false},
                          {"close", 1, true},
                          // After the rename the record is the new one, whole: a folder that
                          // cannot be opened or synced does not undo it.
                          {"open", 2, true},
                          {"fsync", 2, true}};
    for (const Case& c : cases) {
        for (int error : {EIO, ENOSPC, EDQUOT}) {
            put("inifile3.ini", "[Number3]\nNumber one3=41\n");
            FailingCalls calls;
            calls.kind = c.kind;
            calls.nth = c.nth;
            calls.error = error;
            RecordFiles records(folder, &calls);
            EXPECT_EQ(records.write("inifile3.ini", "Number3", "Number one3", 42), c.stored)
                << c.kind << " " << c.nth;
            records.sync_folder();  // the end of the frame
            EXPECT_EQ(contents("inifile3.ini"),
                      std::string("[Number3]\nNumber one3=") + (c.stored ? "42" : "41") + "\n")
                << c.kind << " " << c.nth;
            EXPECT_EQ(files_in_folder(), 1u) << "a temporary file was left: " << c.kind;
            // The game plays on with the value, whatever the disk did.
            EXPECT_EQ(records.read("inifile3.ini", "Number3", "Number one3", 0), 42);
        }
    }
    // A write interrupted by a signal is tried again.
    FailingCalls calls;
    calls.kind = "write";
    calls.error = EINTR;
    RecordFiles records(folder, &calls);
    EXPECT_TRUE(records.write("inifile3.ini", "Number3", "Number one3", 43));
    EXPECT_EQ(contents("inifile3.ini"), "[Number3]\nNumber one3=43\n");
}

// The record itself is only read (to see whether it already holds the bytes) and is
// otherwise only the target of a rename, and the temporary is on storage before it: so
// whenever a crash comes, the record is the old one or the new one, whole.
TEST_F(RecordFilesTest, AWriteGoesTemporaryWriteFsyncCloseRenameFolderFsync) {
    put("inifile3.ini", "[Number3]\nNumber one3=41\n");
    FailingCalls calls;  // fails nothing, records everything
    RecordFiles records(folder, &calls);
    ASSERT_TRUE(records.write("inifile3.ini", "Number3", "Number one3", 42));
    records.sync_folder();
    const std::string record = (folder / "inifile3.ini").string(), dir = folder.string();
    std::vector<std::string> steps;
    for (const auto& [call, what] : calls.log) {
        if (what == record) {
            EXPECT_TRUE(call == "open" || call == "close") << call << " on the record itself";
            steps.push_back(call + " record");
            continue;
        }
        const bool on_temporary = what.find("/.inifile3.ini.") != std::string::npos;
        const std::string place = what == dir ? "folder" : (on_temporary ? "temporary" : what);
        steps.push_back(call + " " + (call == "rename" ? "temporary -> record" : place));
        if (call == "rename") {
            EXPECT_EQ(what.substr(what.size() - record.size()), record);
        }
    }
    EXPECT_EQ(steps, (std::vector<std::string>{"open record", "close record",
                                               "make_temporary temporary", "write temporary",
                                               "fsync temporary", "close temporary",
                                               "rename temporary -> record", "open folder",
                                               "fsync folder", "close folder"}));
}

// A model of what storage keeps through a crash: a file's content is kept only once it was
// fsynced, a folder's names only once the folder was. Every write is played through it; at
// every point between two calls, every state a crash could leave (the rename kept or not)
// must show the record old or new, whole.
class CrashModel : public SystemFileCalls {
  public:
    struct File {
        std::string written, kept;  // as written, and as storage keeps it
    };
    std::map<std::string, int> names, kept_names;  // path -> file, in memory and kept
    std::vector<File> files;
    std::map<int, int> open_files;  // descriptor -> file
    std::vector<std::string> failures;
    std::string old_text, new_text, record;

    void check(const std::string& after) {
        for (bool rename_kept : {false, true}) {
            auto where = kept_names;
            if (rename_kept) where = names;
            const auto it = where.find(record);
            const std::string text = it == where.end() ? "" : files[std::size_t(it->second)].kept;
            if (text != old_text && text != new_text)
                failures.push_back("after " + after + ": \"" + text + "\"");
        }
    }
    int make_temporary(char* path_template) override {
        const int fd = SystemFileCalls::make_temporary(path_template);
        files.push_back({});
        names[path_template] = open_files[fd] = int(files.size()) - 1;
        check("make_temporary");
        return fd;
    }
    ssize_t write(int fd, const void* data, std::size_t size) override {
        const ssize_t n = SystemFileCalls::write(fd, data, size);
        if (open_files.count(fd))
            files[std::size_t(open_files[fd])].written.append(static_cast<const char*>(data),
                                                              std::size_t(n));
        check("write");
        return n;
    }
    int fsync(int fd) override {
        if (open_files.count(fd)) {
            File& f = files[std::size_t(open_files[fd])];
            f.kept = f.written;
        } else {
            kept_names = names;  // the folder
        }
        check("fsync");
        return SystemFileCalls::fsync(fd);
    }
    int rename(const char* from, const char* to) override {
        names[to] = names[from];
        names.erase(from);
        check("rename");
        return SystemFileCalls::rename(from, to);
    }
    int close(int fd) override {
        open_files.erase(fd);
        check("close");
        return SystemFileCalls::close(fd);
    }
};

TEST_F(RecordFilesTest, EveryStateACrashCouldLeaveShowsTheRecordOldOrNewWhole) {
    put("inifile3.ini", "[Number3]\nNumber one3=41\n");
    CrashModel model;
    model.record = (folder / "inifile3.ini").string();
    model.files.push_back({"[Number3]\nNumber one3=41\n", "[Number3]\nNumber one3=41\n"});
    model.names[model.record] = model.kept_names[model.record] = 0;
    model.old_text = model.files[0].kept;
    model.new_text = RecordFiles::file_text("Number3", "Number one3", 42);
    RecordFiles records(folder, &model);
    ASSERT_TRUE(records.write("inifile3.ini", "Number3", "Number one3", 42));
    records.sync_folder();
    EXPECT_TRUE(model.failures.empty()) << model.failures.front();
    EXPECT_EQ(model.files[std::size_t(model.kept_names[model.record])].kept, model.new_text);
}

// The writes of one frame share one sync of the folder; with nothing written there is none.
TEST_F(RecordFilesTest, ABatchOfWritesSharesOneSyncOfTheFolder) {
    FailingCalls calls;
    const std::string dir = folder.string();
    const auto folder_syncs = [&] {
        long n = 0;
        for (const auto& [call, what] : calls.log) n += call == "fsync" && what == dir;
        return n;
    };
    RecordFiles records(folder, &calls);
    ASSERT_TRUE(records.write("inifile2.ini", "Number2", "Number one2", 1));
    ASSERT_TRUE(records.write("inifile3.ini", "Number3", "Number one3", 12));
    ASSERT_TRUE(records.write("inifile7.ini", "Number7", "Number one7", 0));
    EXPECT_EQ(folder_syncs(), 0);
    records.sync_folder();
    EXPECT_EQ(folder_syncs(), 1);
    records.sync_folder();
    ASSERT_TRUE(records.write("inifile3.ini", "Number3", "Number one3", 12));  // the same bytes
    records.sync_folder();
    EXPECT_EQ(folder_syncs(), 1);
}

// Deferred writes leave the disk alone until the flush, are read back at once, and reach
// the disk in the order they were asked for, with one sync of the folder.
TEST_F(RecordFilesTest, DeferredWritesWaitForTheFlushAndAreReadAtOnce) {
    put("inifile3.ini", "[Number3]\nNumber one3=41\n");
    FailingCalls calls;
    RecordFiles records(folder, &calls);
    records.set_deferred(true);
    EXPECT_TRUE(records.write("inifile3.ini", "Number3", "Number one3", 42));
    EXPECT_TRUE(records.write("inifile7.ini", "Number7", "Number one7", 1));
    EXPECT_TRUE(records.write("inifile3.ini", "Number3", "Number one3", 43));
    EXPECT_TRUE(calls.log.empty());  // nothing touched yet
    EXPECT_EQ(records.read("inifile3.ini", "Number3", "Number one3", 0), 43);
    EXPECT_EQ(records.read("inifile7.ini", "Number7", "Number one7", 0), 1);
    records.flush();
    EXPECT_EQ(contents("inifile3.ini"), "[Number3]\nNumber one3=43\n");
    EXPECT_EQ(contents("inifile7.ini"), "[Number7]\nNumber one7=1\n");
    std::vector<std::string> renamed;
    long folder_syncs = 0;
    for (const auto& [call, what] : calls.log) {
        if (call == "rename") renamed.push_back(what.substr(what.rfind('/') + 1));
        folder_syncs += call == "fsync" && what == folder.string();
    }
    EXPECT_EQ(renamed, (std::vector<std::string>{"inifile3.ini", "inifile7.ini", "inifile3.ini"}));
    EXPECT_EQ(folder_syncs, 1);
    // A deferred write that fails at the flush is kept for the launch, as any failed write.
    FailingCalls failing;
    failing.kind = "rename";
    RecordFiles others(folder, &failing);
    others.set_deferred(true);
    others.write("inifile3.ini", "Number3", "Number one3", 50);
    others.flush();
    EXPECT_EQ(contents("inifile3.ini"), "[Number3]\nNumber one3=43\n");
    EXPECT_EQ(others.read("inifile3.ini", "Number3", "Number one3", 0), 50);
}

TEST_F(RecordFilesTest, AWriteOfTheBytesTheRecordHoldsTouchesNothing) {
    FailingCalls calls;
    RecordFiles records(folder, &calls);
    ASSERT_TRUE(records.write("inifile3.ini", "Number3", "Number one3", 42));
    calls.log.clear();
    ASSERT_TRUE(records.write("inifile3.ini", "Number3", "Number one3", 42));
    for (const auto& [call, what] : calls.log)  // it read the record, and wrote nothing
        EXPECT_TRUE(call == "open" || call == "close") << call << " " << what;
    // Different bytes, or a hand-edited file of the same value, are written.
    put("inifile3.ini", "[Number3]\nNumber one3 = 42\n");
    calls.log.clear();
    ASSERT_TRUE(records.write("inifile3.ini", "Number3", "Number one3", 42));
    EXPECT_EQ(contents("inifile3.ini"), "[Number3]\nNumber one3=42\n");
    EXPECT_EQ(calls.log.size() > 3, true);
}

// Records that exist but cannot be read as records: each reads as the default, and no
// write of the launch touches it (it may hold a best the game could not read).
TEST_F(RecordFilesTest, ARecordThatCannotBeReadIsLeftAsItWasForTheLaunch) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"a link loop",
         [](const fs::path& p) {
             fs::create_symlink(p.string() + ".other", p);
             fs::create_symlink(p, p.string() + ".other");
         }},
    };
    // Read first (a best keeper), or written before any read (the release flag at a run's
    // start): either way the record is looked at before its first write and left alone.
    for (const Case& c : cases)
        for (const bool read_first : {true, false}) {
            fs::remove_all(folder);
            fs::create_directories(folder);
            const fs::path record = folder / "inifile3.ini";
            c.make(record);
            const auto type_before = fs::symlink_status(record).type();
            RecordFiles records(folder);
            if (read_first) {
                EXPECT_EQ(records.read("inifile3.ini", "Number3", "Number one3", 7), 7) << c.what;
            }
            EXPECT_FALSE(records.write("inifile3.ini", "Number3", "Number one3", 9)) << c.what;
            EXPECT_FALSE(records.write("inifile3.ini", "Number3", "Number one3", 10)) << c.what;
            records.flush(RecordFiles::Retry::all);
            EXPECT_EQ(fs::symlink_status(record).type(), type_before) << c.what;
            EXPECT_EQ(records.read("inifile3.ini", "Number3", "Number one3", 7), 10) << c.what;
            EXPECT_EQ(records.pending(), 0u) << c.what << ": nothing to try again";
        }
    // No permission to read (the test may run as root, who reads anything: the refusal is
    // the system's answer, so it is given here as the system would give it).
    fs::remove_all(folder);
    fs::create_directories(folder);
    put("inifile3.ini", "[Number3]\nNumber one3=57\n");
    FailingCalls denied;
    denied.kind = "open";
    denied.error = EACCES;
    RecordFiles records(folder, &denied);
    EXPECT_EQ(records.read("inifile3.ini", "Number3", "Number one3", 0), 0);
    EXPECT_FALSE(records.write("inifile3.ini", "Number3", "Number one3", 0));
    EXPECT_EQ(contents("inifile3.ini"), "[Number3]\nNumber one3=57\n");
    // The same refusal at the first write of a launch, with no read before it.
    FailingCalls denied_first;
    denied_first.kind = "open";
    denied_first.error = EACCES;
    RecordFiles unread(folder, &denied_first);
    EXPECT_FALSE(unread.write("inifile3.ini", "Number3", "Number one3", 0));
    unread.flush(RecordFiles::Retry::all);
    EXPECT_EQ(contents("inifile3.ini"), "[Number3]\nNumber one3=57\n");
    // A record that reads but holds no number is replaced, as its default says.
    put("inifile3.ini", "[Number3]\nNumber one3=twelve\n");
    RecordFiles plain(folder);
    EXPECT_EQ(plain.read("inifile3.ini", "Number3", "Number one3", 0), 0);
    EXPECT_TRUE(plain.write("inifile3.ini", "Number3", "Number one3", 5));
}

// Storage that refuses writes for a while (a full disk) and then has room: the failed
// write waits and is tried again at later flushes, less and less often, until it is on
// storage; a later write of the same record replaces the waiting one; quitting tries every
// waiting write at once.
class FullDisk : public SystemFileCalls {
  public:
    bool full = true;
    int tries = 0;
    int make_temporary(char* path_template) override {
        ++tries;
        if (full) {
            errno = ENOSPC;
            return -1;
        }
        return SystemFileCalls::make_temporary(path_template);
    }
};

TEST_F(RecordFilesTest, AFailedWriteIsTriedAgainUntilStorageHasRoom) {
    for (const bool deferred : {false, true}) {
        put("inifile3.ini", "[Number3]\nNumber one3=5\n");
        FullDisk disk;
        RecordFiles records(folder, &disk);
        records.set_deferred(deferred);
        records.write("inifile3.ini", "Number3", "Number one3", 12);
        if (deferred) records.flush();  // the frame after the picture: the write fails
        EXPECT_EQ(records.pending(), 1u);
        EXPECT_EQ(records.read("inifile3.ini", "Number3", "Number one3", 0), 12);
        // While the disk stays full, tries come after 1, 2, 4, 8 ... flushes, not every one.
        const int before = disk.tries;
        for (int i = 0; i < 100; ++i) records.flush();
        EXPECT_GE(disk.tries - before, 3);
        EXPECT_LE(disk.tries - before, 8);
        EXPECT_EQ(contents("inifile3.ini"), "[Number3]\nNumber one3=5\n");
        // A later write of the record replaces the waiting value.
        records.write("inifile3.ini", "Number3", "Number one3", 13);
        if (deferred) records.flush();
        EXPECT_EQ(records.pending(), 1u);
        disk.full = false;  // room again: within the longest wait, the best is on storage
        for (int i = 0; i < 65 && records.pending(); ++i) records.flush();
        EXPECT_EQ(records.pending(), 0u) << deferred;
        EXPECT_EQ(contents("inifile3.ini"), "[Number3]\nNumber one3=13\n") << deferred;
    }
    // At quit every waiting write is tried at once, whatever its wait.
    FullDisk disk;
    {
        RecordFiles records(folder, &disk);
        records.write("inifile3.ini", "Number3", "Number one3", 20);
        for (int i = 0; i < 30; ++i) records.flush();
        disk.full = false;
        records.flush(RecordFiles::Retry::all);
        EXPECT_EQ(contents("inifile3.ini"), "[Number3]\nNumber one3=20\n");
        disk.full = true;
        records.write("inifile3.ini", "Number3", "Number one3", 21);
        disk.full = false;
    }  // the record files go with the launch: they try what still waits
    EXPECT_EQ(contents("inifile3.ini"), "[Number3]\nNumber one3=21\n");
}

// A file's text as the game holds it: while a write waits (deferred to the flush, or failed
// on a full disk), what writing it would put there, the other keys of a settings file kept;
// once written, the disk's; a document's waiting text likewise.
TEST_F(RecordFilesTest, AFilesTextAsHeldIsTheWaitingWritesNotTheDisks) {
    put("inifile3.ini", "[Number3]\nNumber one3=5\n");
    put("settings.ini", "[settings]\nsound=1\nvibration=1\n");
    FullDisk disk;
    RecordFiles records(folder, &disk);
    EXPECT_EQ(records.text_as_held("inifile3.ini"), "[Number3]\nNumber one3=5\n");
    EXPECT_EQ(records.text_as_held("nothing.ini"), "");
    records.write("inifile3.ini", "Number3", "Number one3", 12);  // fails: the disk is full
    records.set_deferred(true);
    records.write("settings.ini", "settings", "sound", 0, RecordFiles::Keys::keep_others);
    records.write_document("history.ini", "[run 1]\n");
    const auto held_settings = records.text_as_held("settings.ini");
    ASSERT_TRUE(held_settings);
    EXPECT_EQ(RecordFiles::parse_file(*held_settings, "settings", "sound", -1), 0);
    EXPECT_EQ(RecordFiles::parse_file(*held_settings, "settings", "vibration", -1), 1);
    EXPECT_EQ(records.text_as_held("inifile3.ini"), RecordFiles::file_text("Number3", "Number one3", 12));
    EXPECT_EQ(records.text_as_held("history.ini"), "[run 1]\n");
    EXPECT_EQ(contents("inifile3.ini"), "[Number3]\nNumber one3=5\n") << "the disk's is older";
    disk.full = false;
    records.flush(RecordFiles::Retry::all);
    for (const char* file : {"inifile3.ini", "settings.ini", "history.ini"})
        EXPECT_EQ(records.text_as_held(file), contents(file)) << file;
    EXPECT_EQ(records.text_as_held("../x.ini"), std::nullopt);
}

// A game that writes the same record again and again while storage stays full (a new best
// at every tap): each new write replaces the waiting value but keeps the wait it had reached,
// so the tries between the writes still thin out instead of starting again at every flush.
TEST_F(RecordFilesTest, ANewWriteOfAWaitingRecordKeepsItsBackOff) {
    for (const bool deferred : {false, true}) {
        SCOPED_TRACE(deferred ? "deferred" : "at once");
        put("inifile3.ini", "[Number3]\nNumber one3=5\n");
        FullDisk disk;
        RecordFiles records(folder, &disk);
        records.set_deferred(deferred);
        int writes = 0;
        const auto write = [&](double value) {
            records.write("inifile3.ini", "Number3", "Number one3", value);
            ++writes;
        };
        write(12);
        for (int i = 0; i < 200; ++i) records.flush();  // the wait grows to its longest
        // Now a write every 5 flushes for 640 flushes: 128 writes, each tried once as it is
        // made; between them, at the longest wait, about one retry in 64 flushes.
        const int tries_before = disk.tries, writes_before = writes;
        for (int i = 0; i < 640; ++i) {
            if (i % 5 == 0) write(13 + i);
            records.flush();
        }
        const int own = writes - writes_before;
        const int retries = disk.tries - tries_before - own;
        EXPECT_EQ(own, 128);
        EXPECT_GE(retries, 0);
        EXPECT_LE(retries, 16) << "the waiting write started its back-off afresh";
        EXPECT_EQ(records.pending(), 1u);
        EXPECT_EQ(records.read("inifile3.ini", "Number3", "Number one3", 0), 13 + 635);
        disk.full = false;
        for (int i = 0; i < 65 && records.pending(); ++i) records.flush();
        EXPECT_EQ(records.pending(), 0u);
        EXPECT_EQ(contents("inifile3.ini"), "[Number3]\nNumber one3=648\n");
    }
}

// A document (the history of runs) is read and written whole by the records' rules: read
// back at once when deferred, replaced atomically, a failed write tried again, and one that
// exists but cannot be read (too large, a folder in its place) never replaced that launch.
TEST_F(RecordFilesTest, ADocumentIsWrittenWholeAndNeverReplacedUnread) {
    {
        FullDisk disk;
        disk.full = false;
        RecordFiles records(folder, &disk);
        EXPECT_EQ(records.read_document("history.ini"), std::string());  // missing: empty
        records.set_deferred(true);
        EXPECT_TRUE(records.write_document("history.ini", "[run 1]\nmode = Classic\n"));
        EXPECT_EQ(records.read_document("history.ini"), "[run 1]\nmode = Classic\n");
        EXPECT_FALSE(fs::exists(folder / "history.ini")) << "a deferred write waits";
        records.flush();
        EXPECT_EQ(contents("history.ini"), "[run 1]\nmode = Classic\n");
        // Storage full: the new text is read back, waits, and lands once there is room.
        disk.full = true;
        records.write_document("history.ini", "[run 1]\n[run 2]\n");
        records.flush();
        EXPECT_EQ(records.pending(), 1u);
        EXPECT_EQ(records.read_document("history.ini"), "[run 1]\n[run 2]\n");
        EXPECT_EQ(contents("history.ini"), "[run 1]\nmode = Classic\n");
        disk.full = false;
        for (int i = 0; i < 65 && records.pending(); ++i) records.flush();
        EXPECT_EQ(contents("history.ini"), "[run 1]\n[run 2]\n");
        EXPECT_EQ(files_in_folder(), 1u) << "no temporary left behind";
    }
    // Too large to read, or no file at all but a folder: held for the launch.
    const std::string huge(RecordFiles::max_document_size + 1, 'x');
    put("history.ini", huge);
    fs::create_directories(folder / "other.ini");
    {
        RecordFiles records(folder);
        EXPECT_EQ(records.read_document("history.ini"), std::nullopt);
        EXPECT_EQ(records.read_document("other.ini"), std::nullopt);
        EXPECT_FALSE(records.write_document("history.ini", "[run 1]\n"));
        EXPECT_FALSE(records.write_document("other.ini", "[run 1]\n"));
        EXPECT_EQ(records.pending(), 0u) << "a held document is not tried again";
    }
    EXPECT_EQ(contents("history.ini").size(), huge.size());
    EXPECT_TRUE(fs::is_directory(folder / "other.ini"));
    // A document the game has not read is still checked before it is replaced.
    {
        RecordFiles records(folder);
        EXPECT_FALSE(records.write_document("history.ini", "[run 1]\n"));
    }
    EXPECT_EQ(contents("history.ini").size(), huge.size());
}

// The settings file holds several keys: switching one keeps every other key the file holds.
// A file the game cannot read safely is left as it is (the game plays on with the value in
// memory) rather than rewritten with one key.
TEST_F(RecordFilesTest, ASettingsFileTheGameCannotReadSafelyIsLeftAlone) {
    const std::string keys = "[Settings]\nvibration=1\nintro=1\n";
    struct Case {
        const char* what;
        std::string bytes;
        bool kept_and_written;
    };
    const Case cases[] = {
        {"plain", keys, true},
        {"a comment and another section", "; mine\n" + keys + "[Other]\nx=2\n", true},
        {"CRLF and a byte-order mark", "\xEF\xBB\xBF[Settings]\r\nvibration=1\r\nintro=1\r\n", true},
        {"larger than a record", keys + ";" + std::string(2 << 20, 'x') + "\n", false},
        {"a NUL byte", "[Settings]\nvibration=1\n" + std::string(1, '\0') + "intro=1\n", false},
        {"binary garbage", "[Settings]\nvibration=1\n\x01\x02\xff\xfe\x7f\nintro=1\n", false},
        {"not UTF-8", "[Settings]\nvibration=1\n\xc3(\nintro=1\n", false},
    };
    for (const Case& c : cases) {
        put("settings.ini", c.bytes);
        RecordFiles records(folder);
        const bool wrote = records.write("settings.ini", "Settings", "sound", 0,
                                         RecordFiles::Keys::keep_others);
        EXPECT_EQ(wrote, c.kept_and_written) << c.what;
        EXPECT_EQ(records.read("settings.ini", "Settings", "sound", 1), 0) << c.what;
        records.flush(RecordFiles::Retry::all);
        const std::string after = contents("settings.ini");
        if (c.kept_and_written) {
            RecordFiles fresh(folder);
            for (const char* key : {"vibration", "intro"})
                EXPECT_EQ(fresh.read("settings.ini", "Settings", key, 0), 1) << c.what << " " << key;
            EXPECT_EQ(fresh.read("settings.ini", "Settings", "sound", 1), 0) << c.what;
        } else {
            EXPECT_EQ(after, c.bytes) << c.what << ": rewritten";
        }
    }
}

TEST_F(RecordFilesTest, ALaunchRemovesTheGamesOwnLeftoverTemporaryFilesOnly) {
    const std::pair<const char*, bool> names[] = {
        {".inifile3.ini.AbC123", true},  {".zen.ini.000000", true}, {".inifile3.ini.AbC12", false},
        {".inifile3.ini.AbC12_", false}, {"inifile3.ini", false},   {"x.ini.ABCDEF", false},
        {".notes.txt.ABCDEF", false},    {".inifile3.ini", false}};
    for (const auto& [name, leftover] : names) {
        EXPECT_EQ(RecordFiles::is_leftover(name), leftover) << name;
        put(name, "[Number3]\nNumber one3=");
    }
    fs::create_directory(folder / ".data.ini.QWERTY");  // a folder of that name stays
    RecordFiles(folder).remove_leftovers();
    for (const auto& [name, leftover] : names)
        EXPECT_EQ(fs::exists(folder / name), !leftover) << name;
    EXPECT_TRUE(fs::exists(folder / ".data.ini.QWERTY"));
}

// A child writes records in a loop and is killed at a random instant, many times: after each
// kill the record holds a whole value, never less than one seen before; what the kills leave
// behind is only the game's own temporary files, which the next launch removes.
TEST_F(RecordFilesTest, KillsDuringWritesLeaveEveryRecordWhole) {
    std::mt19937 random(7);
    double seen = 0;
    for (int kill = 0; kill < 200; ++kill) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            RecordFiles records(folder);
            for (double v = seen + 1;; ++v)
                records.write("inifile3.ini", "Number3", "Number one3", v);
        }
        usleep(std::uniform_int_distribution<useconds_t>(0, 3000)(random));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const std::string text = contents("inifile3.ini");
        if (text.empty() && seen == 0) continue;  // killed before the first rename
        ASSERT_EQ(text.rfind("[Number3]\nNumber one3=", 0), 0u) << text;
        const double value = RecordFiles(folder).read("inifile3.ini", "Number3", "Number one3", -1);
        ASSERT_GE(value, seen) << text;
        ASSERT_EQ(text, RecordFiles::file_text("Number3", "Number one3", value));
        seen = value;
    }
    RecordFiles(folder).remove_leftovers();
    EXPECT_EQ(files_in_folder(), 1u);
}

}  // namespace
}  // namespace engine
