// The browser's files in memory, under the record files as the browser build runs them:
// what the game writes reads back, what the page must save is each record renamed into
// place (never a temporary), and what the page hands in is read and not saved again.
#include "platform/web/memory_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "engine/record_files.h"

namespace {

using engine::RecordFiles;
using Change = web::MemoryFiles::Change;

TEST(MemoryFiles, WhatTheRecordFilesWriteReadsBackAndOnlyTheRecordsAreChanges) {
    web::MemoryFiles files;
    RecordFiles records("/save", &files);
    ASSERT_TRUE(records.write("inifile3.ini", "Number3", "Number one3", 12));
    ASSERT_TRUE(records.write_document("history.ini", "[run 1]\nmode = Classic\n"));
    EXPECT_EQ(records.read("inifile3.ini", "Number3", "Number one3", 0), 12);
    EXPECT_EQ(records.read_document("history.ini"), "[run 1]\nmode = Classic\n");
    EXPECT_EQ(files.list("/save"), (std::vector<std::string>{"history.ini", "inifile3.ini"}))
        << "no temporary is left beside them";

    EXPECT_EQ(files.take_changes(),
              (std::vector<Change>{{"/save/history.ini", "[run 1]\nmode = Classic\n"},
                                   {"/save/inifile3.ini", "[Number3]\nNumber one3=12\n"}}));
    EXPECT_TRUE(files.take_changes().empty()) << "each change is taken once";

    // The same bytes again change nothing; a new value is one change, with the new bytes.
    ASSERT_TRUE(records.write("inifile3.ini", "Number3", "Number one3", 12));
    EXPECT_TRUE(files.take_changes().empty());
    ASSERT_TRUE(records.write("inifile3.ini", "Number3", "Number one3", 13.5));
    EXPECT_EQ(files.take_changes(),
              (std::vector<Change>{{"/save/inifile3.ini", "[Number3]\nNumber one3=13.5\n"}}));
}

TEST(MemoryFiles, FilesThePageHandsInAreReadKeptWhereTheyAreNotWrittenAndNotSavedAgain) {
    web::MemoryFiles files;
    files.put("/save/inifile3.ini", "[Number3]\nNumber one3=12\n");
    files.put("/save/settings.ini", "[Settings]\nsound=1\nvibration=0\n");
    files.put("/save/.inifile3.ini.a1b2c3", "[Number3]\nNumber one3=1");  // a cut-short write
    RecordFiles records("/save", &files);
    EXPECT_EQ(records.read("inifile3.ini", "Number3", "Number one3", 0), 12);
    EXPECT_TRUE(files.take_changes().empty());

    // Switching the sound keeps the settings' other key; the leftover is removed, and the
    // page is told so (a change without bytes).
    ASSERT_TRUE(records.write("settings.ini", "Settings", "sound", 0, RecordFiles::Keys::keep_others));
    records.remove_leftovers();
    EXPECT_EQ(files.take_changes(),
              (std::vector<Change>{{"/save/.inifile3.ini.a1b2c3", std::nullopt},
                                   {"/save/settings.ini", "[Settings]\nsound=0\nvibration=0\n"}}));
    EXPECT_EQ(records.read("inifile3.ini", "Number3", "Number one3", 0), 12);
}

// The calls answer as the system's do where the record files rely on it.
TEST(MemoryFiles, CallsFailAsTheSystemsDo) {
    web::MemoryFiles files;
    errno = 0;
    EXPECT_EQ(files.open("/save/missing.ini", O_RDONLY), -1);
    EXPECT_EQ(errno, ENOENT) << "a missing record reads as its default, not as unreadable";
    EXPECT_EQ(files.rename("/save/missing.ini", "/save/b.ini"), -1);
    EXPECT_EQ(files.unlink("/save/missing.ini"), -1);
    char bad[] = "/save/x";
    EXPECT_EQ(files.make_temporary(bad), -1);

    char temp[] = "/save/.a.ini.XXXXXX";
    const int fd = files.make_temporary(temp);
    ASSERT_GE(fd, 0);
    EXPECT_NE(std::string(temp), "/save/.a.ini.XXXXXX");
    char other[] = "/save/.a.ini.XXXXXX";
    const int second = files.make_temporary(other);
    EXPECT_NE(std::string(temp), std::string(other)) << "each temporary has its own name";
    EXPECT_EQ(files.write(fd, "ab", 2), 2);
    char buffer[4];
    EXPECT_EQ(files.read(fd, buffer, 4), -1) << "a temporary is written, not read";
    EXPECT_EQ(files.close(fd), 0);
    EXPECT_EQ(files.close(fd), -1);
    EXPECT_EQ(files.write(fd, "c", 1), -1);
    EXPECT_EQ(files.unlink(other), 0);
    EXPECT_EQ(files.write(second, "c", 1), -1) << "a file removed while open takes no more";
    EXPECT_EQ(files.close(second), 0);

    const int folder = files.open("/save", O_RDONLY | O_DIRECTORY);
    struct stat info {};
    ASSERT_EQ(files.fstat(folder, &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode)) << "a folder is not a record";
    EXPECT_EQ(files.fsync(folder), 0);
    EXPECT_TRUE(files.take_changes().empty()) << "temporaries never renamed are never saved";
}

}  // namespace
