/*
 * Passes the record files' operations straight to the system, so a failed call comes back as the
 * system reports it, with errno set, and the caller must check each result. Only list() adds logic
 * of its own.
 */
#include "engine/file_calls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace engine {

// One shared object, built on the first call and kept until the program ends; callers must not
// delete it.
FileCalls& platform_file_calls() {
    static SystemFileCalls calls;
    return calls;
}

int SystemFileCalls::open(const char* path, int flags) {
    return ::open(path, flags);
}
int SystemFileCalls::fstat(int fd, struct stat* info) {
    return ::fstat(fd, info);
}
ssize_t SystemFileCalls::read(int fd, void* buffer, std::size_t size) {
    return ::read(fd, buffer, size);
}
// mkstemp writes the chosen name over the template's closing XXXXXX, so the buffer must be
// writable.
int SystemFileCalls::make_temporary(char* path_template) {
    return ::mkstemp(path_template);
}
ssize_t SystemFileCalls::write(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}
int SystemFileCalls::fsync(int fd) {
    return ::fsync(fd);
}
int SystemFileCalls::close(int fd) {
    return ::close(fd);
}
int SystemFileCalls::rename(const char* from, const char* to) {
    return std::rename(from, to);
}
int SystemFileCalls::unlink(const char* path) {
    return ::unlink(path);
}

std::vector<std::string> SystemFileCalls::list(const char* folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder);
    // A folder that cannot be opened looks the same as an empty one.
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
