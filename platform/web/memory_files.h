// Files kept in memory, answering the record files' system calls as a disk would: the
// browser build's files (a page has no file system; stored_files.cpp makes them the
// platform's calls, and the page keeps them in IndexedDB). Each file is its whole bytes
// under its path ("/save/inifile3.ini"); a temporary file is written, then renamed over its
// record, so the record files' rules hold unchanged. What the page must save next is what
// changed since it last asked: each file renamed into place or removed (take_changes).
// Plain C++, so the desktop's tests run the record files over it.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/record_files.h"

namespace web {

class MemoryFiles final : public engine::FileCalls {
  public:
    int open(const char* path, int flags) override;
    int fstat(int fd, struct stat* info) override;
    ssize_t read(int fd, void* buffer, std::size_t size) override;
    int make_temporary(char* path_template) override;
    ssize_t write(int fd, const void* data, std::size_t size) override;
    int fsync(int fd) override;
    int close(int fd) override;
    int rename(const char* from, const char* to) override;
    int unlink(const char* path) override;
    std::vector<std::string> list(const char* folder) override;

    // A file as the page's storage holds it: not a change to save again.
    void put(std::string path, std::string bytes);
    // A file's bytes now (none: no such file), and whether it changed since the page last
    // took the changes.
    std::optional<std::string_view> bytes_of(std::string_view path) const;
    bool changed(std::string_view path) const { return changed_.count(path) > 0; }
    // The files changed since the last call, with their bytes now (none: removed).
    using Change = std::pair<std::string, std::optional<std::string>>;
    std::vector<Change> take_changes();

  private:
    struct Open {
        std::string path{};
        bool folder = false;
        bool writing = false;
        std::string bytes{};  // a read's copy, taken at open
        std::size_t at = 0;
    };
    int opened(Open o);
    Open* open_file(int fd);

    std::map<std::string, std::string, std::less<>> files_;  // path -> bytes
    std::set<std::string, std::less<>> temporaries_;          // made by make_temporary
    std::map<int, Open> open_;
    int next_fd_ = 3;
    unsigned next_temporary_ = 0;
    std::set<std::string, std::less<>> changed_;  // renamed into place or removed
};

// How a file this tab saves meets what another tab stored under the same path meanwhile:
// the running game's merge (engine::RecordFiles::merged_bytes), from the file's name, the
// stored bytes and this tab's. The page's module sets it once the game has started.
using StoredMerge = std::string (*)(std::string_view file, std::string_view stored,
                                    std::string_view ours);
void merge_stored_with(StoredMerge merge);

}  // namespace web
