/*
 * Serves file calls from maps in memory and reports failure as a system call does, with -1 and
 * errno. A descriptor stands for a copy of a file's bytes to read, a temporary to write, or a
 * folder. A save calls make_temporary, write and rename in that order, because write finds its
 * file by the temporary's path. The rename marks the final path as changed; take_changes hands
 * over the marked paths with their present bytes and clears the marks, while put stores bytes
 * without marking them.
 */
#include "platform/web/memory_files.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace web {

namespace {

int failed(int error) {
    errno = error;
    return -1;
}

}  // namespace

// Numbers only go up, so a closed descriptor's number does not come to mean a later file.
int MemoryFiles::opened(Open o) {
    const int fd = next_fd_++;
    open_.emplace(fd, std::move(o));
    return fd;
}

MemoryFiles::Open* MemoryFiles::open_file(int fd) {
    const auto it = open_.find(fd);
    return it == open_.end() ? nullptr : &it->second;
}

int MemoryFiles::open(const char* path, int flags) {
    // Folders exist only as prefixes of paths, so one opens whether or not a file lies under it.
    if (flags & O_DIRECTORY) return opened({.path = path, .folder = true});
    const auto it = files_.find(std::string_view(path));
    if (it == files_.end()) return failed(ENOENT);
    // The bytes are copied here, so a later rename, unlink or put does not alter what this
    // descriptor reads.
    return opened({.path = path, .bytes = it->second});
}

int MemoryFiles::fstat(int fd, struct stat* info) {
    const Open* o = open_file(fd);
    if (!o) return failed(EBADF);
    *info = {};
    info->st_mode = o->folder ? S_IFDIR | 0777 : S_IFREG | 0666;
    info->st_size = static_cast<off_t>(o->bytes.size());
    return 0;
}

ssize_t MemoryFiles::read(int fd, void* buffer, std::size_t size) {
    Open* o = open_file(fd);
    if (!o || o->folder || o->writing) return failed(EBADF);
    // The position never passes the end, so the subtraction cannot wrap. With 10 bytes, position 8
    // and size 4, this gives 2; the next read gives 0, the end of the file.
    const std::size_t n = std::min(size, o->bytes.size() - o->at);
    std::memcpy(buffer, o->bytes.data() + o->at, n);
    o->at += n;
    return static_cast<ssize_t>(n);
}

// The template's last six letters become the temporary's own: a count, in base 36.
int MemoryFiles::make_temporary(char* path_template) {
    const std::size_t length = std::strlen(path_template);
    if (length < 6 || std::string_view(path_template + length - 6) != "XXXXXX")
        return failed(EINVAL);
    char* tail = path_template + length - 6;
    do {
        unsigned n = next_temporary_++;
        // Digits are filled from the right: count 37 gives 000011. A name already in use sends the
        // loop on to the next count.
        for (int i = 5; i >= 0; --i, n /= 36) tail[i] = "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36];
    } while (files_.count(std::string_view(path_template)));
    files_[path_template];
    temporaries_.insert(path_template);
    return opened({.path = path_template, .writing = true});
}

ssize_t MemoryFiles::write(int fd, const void* data, std::size_t size) {
    const Open* o = open_file(fd);
    if (!o || !o->writing) return failed(EBADF);
    const auto it = files_.find(o->path);
    if (it == files_.end()) return failed(ENOENT);  // removed while open
    it->second.append(static_cast<const char*>(data), size);
    return static_cast<ssize_t>(size);
}

int MemoryFiles::fsync(int fd) {
    return open_file(fd) ? 0 : failed(EBADF);
}

int MemoryFiles::close(int fd) {
    return open_.erase(fd) ? 0 : failed(EBADF);
}

int MemoryFiles::rename(const char* from, const char* to) {
    const auto it = files_.find(std::string_view(from));
    if (it == files_.end()) return failed(ENOENT);
    // The bytes are moved out before the erase ends the iterator, which also lets a file be
    // renamed to its own path.
    std::string bytes = std::move(it->second);
    files_.erase(it);
    files_[to] = std::move(bytes);
    // A temporary was never saved: only its new name is a change.
    if (!temporaries_.erase(std::string(from))) changed_.insert(from);
    temporaries_.erase(std::string(to));
    changed_.insert(to);
    return 0;
}

int MemoryFiles::unlink(const char* path) {
    if (!files_.erase(std::string(path))) return failed(ENOENT);
    if (!temporaries_.erase(std::string(path))) changed_.insert(path);
    return 0;
}

std::vector<std::string> MemoryFiles::list(const char* folder) {
    std::string prefix(folder);
    if (prefix.empty() || prefix.back() != '/') prefix += '/';
    std::vector<std::string> names;
    // Paths are sorted, so those sharing the prefix stand together and the first without it ends
    // the walk. For "/save", "/save/a" gives "a" and "/save/a/b" is passed over.
    for (auto it = files_.lower_bound(prefix); it != files_.end() && it->first.starts_with(prefix);
         ++it) {
        const std::string_view name = std::string_view(it->first).substr(prefix.size());
        if (name.find('/') == std::string_view::npos) names.emplace_back(name);
    }
    return names;
}

std::optional<std::string_view> MemoryFiles::bytes_of(std::string_view path) const {
    const auto it = files_.find(path);
    if (it == files_.end()) return std::nullopt;
    return std::string_view(it->second);
}

void MemoryFiles::put(std::string path, std::string bytes) {
    // This comes first because the next line moves the path away.
    temporaries_.erase(path);
    files_[std::move(path)] = std::move(bytes);
}

std::vector<MemoryFiles::Change> MemoryFiles::take_changes() {
    std::vector<Change> changes;
    // A path changed several times is here once, with its latest bytes, or none if it was removed
    // last.
    for (const std::string& path : changed_) {
        const auto it = files_.find(path);
        changes.emplace_back(path, it == files_.end() ? std::nullopt : std::optional(it->second));
    }
    changed_.clear();
    return changes;
}

}  // namespace web
