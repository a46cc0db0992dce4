// The record files' system calls as the system answers them (every build but the browser's,
// which has no file system of its own).
#pragma once

#include <string>
#include <vector>

#include "engine/record_files.h"

namespace engine {

class SystemFileCalls : public FileCalls {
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
};

}  // namespace engine
