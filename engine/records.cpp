// Parsing uses SimpleIni (Debian's libsimpleini-dev), header only and without character
// conversion: it reads from a buffer of known length, has no line-length limit, skips a
// UTF-8 byte-order mark, accepts CRLF line ends, and its case-sensitive variant matches
// sections and keys exactly as written. Everything after an embedded NUL byte is ignored.
#include "engine/records.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "engine/number.h"

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION  // Debian's header keeps the template bodies behind this
#include <SimpleIni.h>

namespace engine {

namespace {

std::string_view trim(std::string_view s) {
    const char* blanks = " \t\r\n\f\v";
    const auto first = s.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(blanks);
    return s.substr(first, last - first + 1);
}

// The whole file, or nothing if it cannot be read as a record. A record is a regular file:
// it is opened without blocking, so a FIFO or a device in its place cannot hang the game,
// and anything but a regular file is refused.
std::optional<std::string> read_whole(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<std::string> data;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        data.emplace();
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 || data->size() + static_cast<std::size_t>(n) > RecordFiles::max_file_size) {
                data.reset();
                break;
            }
            if (n == 0) break;
            data->append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return data;
}

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

std::optional<std::filesystem::path> RecordFiles::path_of(std::string_view file) const {
    // Record names are plain file names inside the save folder, never paths.
    if (file.empty() || file == "." || file == ".." ||
        file.find_first_of("/\\") != std::string_view::npos ||
        file.find('\0') != std::string_view::npos)
        return std::nullopt;
    return folder_ / std::string(file);
}

std::optional<double> RecordFiles::parse_value(std::string_view text) {
    text = trim(text);
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
        text.back() == text.front())
        text = trim(text.substr(1, text.size() - 2));
    return parse_number(text);
}

double RecordFiles::read(std::string_view file, std::string_view section, std::string_view key,
                         double fallback) const {
    const auto path = path_of(file);
    if (!path) return fallback;
    if (!unsaved_.empty()) {
        const auto it = unsaved_.find({std::string(file), std::string(section), std::string(key)});
        if (it != unsaved_.end()) return it->second;
    }
    const auto data = read_whole(*path);
    if (!data || data->empty()) return fallback;
    CSimpleIniCaseA ini;
    if (ini.LoadData(data->data(), data->size()) < 0) return fallback;
    const char* value =
        ini.GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr);
    if (!value) return fallback;
    return parse_value(value).value_or(fallback);
}

std::string RecordFiles::file_text(std::string_view section, std::string_view key, double value) {
    char number[400];  // the largest whole double has 309 digits
    // Every whole double prints exactly as its digits, and reads back as the same double.
    if (std::isfinite(value) && value == std::trunc(value))
        std::snprintf(number, sizeof number, "%.0f", value == 0 ? 0.0 : value);
    else
        std::snprintf(number, sizeof number, "%.17g", value);
    std::string text;
    text.append("[").append(section).append("]\n");
    text.append(key).append("=").append(number).append("\n");
    return text;
}

bool RecordFiles::write(std::string_view file, std::string_view section, std::string_view key,
                        double value) const {
    const auto path = path_of(file);
    if (!path) return false;
    auto where = std::tuple{std::string(file), std::string(section), std::string(key)};
    if (!replace_file(*path, file, section, key, value)) {
        unsaved_[std::move(where)] = value;
        return false;
    }
    unsaved_.erase(where);
    ++writes_;
    return true;
}

bool RecordFiles::replace_file(const std::filesystem::path& path, std::string_view file,
                               std::string_view section, std::string_view key, double value) const {
    const std::string text = file_text(section, key, value);

    // A hidden temporary beside the record, so the rename stays within one file system.
    std::string temp_leaf(".");
    temp_leaf.append(file).append(".XXXXXX");
    const std::string temp = (folder_ / temp_leaf).string();
    std::vector<char> temp_name(temp.c_str(), temp.c_str() + temp.size() + 1);
    const int fd = ::mkstemp(temp_name.data());
    if (fd < 0) return false;
    const bool written = write_all(fd, text) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || std::rename(temp_name.data(), path.c_str()) != 0) {
        ::unlink(temp_name.data());
        return false;
    }
    // The rename itself is on storage only once the folder is.
    const int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace engine
