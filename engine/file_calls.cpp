// The record files' system calls, as the system answers them: every build but the
// browser's, which has no file system of its own (platform/web/stored_files.cpp).
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/records.h"

namespace engine {

int FileCalls::open(const char* path, int flags) {
    return ::open(path, flags);
}
int FileCalls::fstat(int fd, struct stat* info) {
    return ::fstat(fd, info);
}
ssize_t FileCalls::read(int fd, void* buffer, std::size_t size) {
    return ::read(fd, buffer, size);
}
int FileCalls::make_temporary(char* path_template) {
    return ::mkstemp(path_template);
}
ssize_t FileCalls::write(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}
int FileCalls::fsync(int fd) {
    return ::fsync(fd);
}
int FileCalls::close(int fd) {
    return ::close(fd);
}
int FileCalls::rename(const char* from, const char* to) {
    return std::rename(from, to);
}
int FileCalls::unlink(const char* path) {
    return ::unlink(path);
}

std::vector<std::string> FileCalls::list(const char* folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder);
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, 0) == 0 && S_ISREG(info.st_mode))
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

}  // namespace engine
