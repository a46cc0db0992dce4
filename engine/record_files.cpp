// Parsing uses SimpleIni (Debian's libsimpleini-dev), header only and without character
// conversion: it reads from a buffer of known length, has no line-length limit, skips a
// UTF-8 byte-order mark, accepts CRLF line ends, and its case-sensitive variant matches
// sections and keys exactly as written. Everything after an embedded NUL byte is ignored.
#include "engine/record_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

#include "engine/number.h"

#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION  // Debian's header keeps the template bodies behind this
#include <SimpleIni.h>

namespace engine {

RecordFiles::RecordFiles(std::string folder, FileCalls* calls)
    : folder_(std::move(folder)), calls_(calls ? calls : &platform_file_calls()) {}

// A record is a regular file: it is opened without blocking, so a FIFO or a device in its
// place cannot hang the game, and anything but a regular file is refused.
RecordFiles::Contents RecordFiles::read_whole(const std::string& path,
                                              std::string& data, std::size_t limit) {
    const int fd = calls_->open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? Contents::missing : Contents::unreadable;
    struct stat info {};
    Contents result = Contents::unreadable;
    if (calls_->fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        result = Contents::read;
        char buffer[4096];
        for (;;) {
            const ssize_t n = calls_->read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                result = Contents::unreadable;
                break;
            }
            if (n == 0) break;
            if (data.size() + static_cast<std::size_t>(n) > limit) {
                data.clear();  // too large to be a record: it reads as its default
                result = Contents::too_large;
                break;
            }
            data.append(buffer, static_cast<std::size_t>(n));
        }
    }
    calls_->close(fd);
    return result;
}

bool RecordFiles::write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = calls_->write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string RecordFiles::in_folder(std::string_view name) const {
    std::string path = folder_;
    if (!path.empty() && path.back() != '/') path += '/';
    return path.append(name);
}

std::optional<std::string> RecordFiles::path_of(std::string_view file) const {
    // Record names are plain file names inside the save folder, never paths.
    if (file.empty() || file == "." || file == ".." ||
        file.find_first_of("/\\") != std::string_view::npos ||
        file.find('\0') != std::string_view::npos)
        return std::nullopt;
    return in_folder(file);
}

std::optional<double> RecordFiles::parse_value(std::string_view text) {
    text = trim_blanks(text);
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') &&
        text.back() == text.front())
        text = trim_blanks(text.substr(1, text.size() - 2));
    return parse_number(text);
}

double RecordFiles::read(std::string_view file, std::string_view section, std::string_view key,
                         double fallback) {
    const auto path = path_of(file);
    if (!path) return fallback;
    std::optional<double> mine;  // this copy's value, still to be written
    Over over = Over::merged;
    for (auto it = queued_.rbegin(); it != queued_.rend() && !mine; ++it)
        if (!it->text && it->file == file && it->section == section && it->key == key) {
            mine = it->value;
            over = it->over;
        }
    if (!mine && !unsaved_.empty()) {
        const auto it = unsaved_.find({std::string(file), std::string(section), std::string(key)});
        if (it != unsaved_.end()) {
            mine = it->second.value;
            over = it->second.over;
        }
    }
    std::string data;
    if (mine) {
        // What the write will store: merged with the file, where the record merges.
        if (over == Over::replaced || !merges_.count(file) ||
            read_whole(*path, data) != Contents::read)
            return *mine;
        return merged_value(file, section, key, data, *mine);
    }
    switch (read_whole(*path, data)) {
        case Contents::missing:
        case Contents::too_large:
            return fallback;
        case Contents::unreadable:
            held_.insert(std::string(file));
            return fallback;
        case Contents::read:
            break;
    }
    return parse_file(data, section, key, fallback);
}

double RecordFiles::parse_file(std::string_view data, std::string_view section,
                               std::string_view key, double fallback) {
    if (data.empty()) return fallback;
    CSimpleIniCaseA ini;
    if (ini.LoadData(data.data(), data.size()) < 0) return fallback;
    const char* value =
        ini.GetValue(std::string(section).c_str(), std::string(key).c_str(), nullptr);
    if (!value) return fallback;
    return parse_value(value).value_or(fallback);
}

namespace {
std::string stored_number(double value) {
    char number[400];  // the largest whole double has 309 digits
    // Every whole double prints exactly as its digits, and reads back as the same double.
    if (std::isfinite(value) && value == std::trunc(value))
        std::snprintf(number, sizeof number, "%.0f", value == 0 ? 0.0 : value);
    else
        std::snprintf(number, sizeof number, "%.17g", value);
    return number;
}
}  // namespace

std::string RecordFiles::file_text(std::string_view section, std::string_view key, double value) {
    std::string text;
    text.append("[").append(section).append("]\n");
    text.append(key).append("=").append(stored_number(value)).append("\n");
    return text;
}

namespace {

// Text the game can read safely: UTF-8, and no control character but tabs and line ends.
bool is_text(std::string_view data) {
    for (std::size_t i = 0; i < data.size();) {
        const auto c = static_cast<unsigned char>(data[i]);
        if (c < 0x80) {
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return false;
            if (c == 0x7f) return false;
            ++i;
            continue;
        }
        const std::size_t length = c >= 0xf0 && c <= 0xf4 ? 4 : c >= 0xe0 ? 3 : c >= 0xc2 ? 2 : 0;
        if (length == 0 || c > 0xf4 || i + length > data.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(data[i + k]) & 0xc0) != 0x80) return false;
        i += length;
    }
    return true;
}

}  // namespace

// The file as it stands with this one key set, its other keys kept; a missing or empty file
// becomes the one key. A file the game cannot read safely gives nothing: it is left alone.
std::optional<std::string> RecordFiles::merged_text(std::string_view current, Contents contents,
                                                    std::string_view section,
                                                    std::string_view key, double value) {
    if (contents == Contents::missing || (contents == Contents::read && current.empty()))
        return file_text(section, key, value);
    if (contents != Contents::read || !is_text(current)) return std::nullopt;
    CSimpleIniCaseA ini;
    ini.SetSpaces(false);
    if (ini.LoadData(current.data(), current.size()) < 0) return std::nullopt;
    ini.SetValue(std::string(section).c_str(), std::string(key).c_str(),
                 stored_number(value).c_str());
    std::string text;
    if (ini.Save(text) < 0) return std::nullopt;
    return text;
}

bool RecordFiles::write(std::string_view file, std::string_view section, std::string_view key,
                        double value, Keys keys) {
    return write(file, section, key, value, keys, Over::merged);
}

bool RecordFiles::write(std::string_view file, std::string_view section, std::string_view key,
                        double value, Keys keys, Over over) {
    if (!path_of(file)) return false;
    if (read_only_) return true;
    if (deferred_) {
        queued_.push_back(
            {std::string(file), std::string(section), std::string(key), value, keys, over});
        return true;
    }
    return write_now(file, section, key, value, keys, over);
}

void RecordFiles::merge_value(std::string_view file, std::string_view section,
                              std::string_view key, ValueMerge merge) {
    merges_.insert_or_assign(std::string(file),
                             Merge{std::string(section), std::string(key), std::move(merge), {}});
}

void RecordFiles::merge_document(std::string_view file, DocumentMerge merge) {
    merges_.insert_or_assign(std::string(file), Merge{{}, {}, {}, std::move(merge)});
}

double RecordFiles::merged_value(std::string_view file, std::string_view section,
                                 std::string_view key, std::string_view in_file,
                                 double value) const {
    const auto it = merges_.find(file);
    if (it == merges_.end() || !it->second.value || it->second.section != section ||
        it->second.key != key)
        return value;
    // No number in the file (missing, empty, damaged): there is nothing to merge with.
    const double stored = parse_file(in_file, section, key, std::nan(""));
    return std::isnan(stored) ? value : it->second.value(stored, value);
}

std::string RecordFiles::merged_bytes(std::string_view file, std::string_view in_file,
                                      std::string_view ours) const {
    const auto it = merges_.find(file);
    if (it == merges_.end()) return std::string(ours);
    const Merge& m = it->second;
    if (m.document) return m.document(in_file, ours);
    const double mine = parse_file(ours, m.section, m.key, std::nan(""));
    if (std::isnan(mine)) return std::string(ours);
    const double merged = merged_value(file, m.section, m.key, in_file, mine);
    return engine::equal(merged, mine) ? std::string(ours) : file_text(m.section, m.key, merged);
}

void RecordFiles::flush(Retry retry) {
    ++flushes_;
    // Taken first: a write is never queued twice, whatever happens while writing.
    const std::vector<Queued> writes = std::move(queued_);
    queued_.clear();
    for (const Queued& w : writes)
        w.text ? write_document_now(w.file, *w.text)
               : write_now(w.file, w.section, w.key, w.value, w.keys, w.over);
    retry_pending(retry);
    sync_folder();
}

void RecordFiles::retry_pending(Retry retry) {
    if (unsaved_.empty()) return;
    // The due ones first, copied: each try takes its record out of the list or puts it back
    // with a longer wait.
    std::vector<std::pair<std::tuple<std::string, std::string, std::string>, Unsaved>> due;
    for (const auto& entry : unsaved_)
        if (entry.second.tried_again && (retry == Retry::all || flushes_ >= entry.second.due))
            due.push_back(entry);
    for (const auto& [where, u] : due) {
        const auto& [file, section, key] = where;
        if (u.text ? write_document_now(file, *u.text)
                   : write_now(file, section, key, u.value, u.keys, u.over))
            continue;
        if (auto it = unsaved_.find(where); it != unsaved_.end() && it->second.tried_again) {
            it->second.wait = std::min(u.wait * 2, longest_wait);
            it->second.due = flushes_ + it->second.wait;
        }
    }
}

std::size_t RecordFiles::pending() const {
    return static_cast<std::size_t>(std::count_if(
        unsaved_.begin(), unsaved_.end(), [](const auto& entry) { return entry.second.tried_again; }));
}

bool RecordFiles::write_now(std::string_view file, std::string_view section,
                            std::string_view key, double value, Keys keys, Over over) {
    const auto path = path_of(file);
    if (!path) return false;
    // A record that could not be read this launch keeps what it holds: it may be a best.
    const bool written =
        !held_.count(file) && replace_file(*path, file, section, key, value, keys, over);
    Unsaved fresh{value, keys, false, 0, 1};
    fresh.over = over;
    return settle(std::tuple{std::string(file), std::string(section), std::string(key)}, file,
                  written, std::move(fresh));
}

bool RecordFiles::settle(std::tuple<std::string, std::string, std::string> where,
                         std::string_view file, bool written, Unsaved fresh) {
    if (written) {
        unsaved_.erase(where);
        ++writes_;
        return true;
    }
    // Tried again later, unless the record is one the game leaves alone; a try already
    // waiting keeps its wait, so a retry that fails waits longer.
    fresh.tried_again = !held_.count(file);
    fresh.due = flushes_ + 1;
    auto [it, made] = unsaved_.try_emplace(std::move(where), fresh);
    if (!made) {
        if (fresh.tried_again && it->second.tried_again) {
            fresh.due = it->second.due;
            fresh.wait = it->second.wait;
        }
        it->second = std::move(fresh);
    }
    return false;
}

// The record's new text, put in place by put_in_place.
bool RecordFiles::replace_file(const std::string& path, std::string_view file,
                               std::string_view section, std::string_view key, double value,
                               Keys keys, Over over) {
    // What stands there first, whether or not it was read this launch: a record that exists
    // and cannot be read is left alone for the launch. What another copy of the game stored
    // there meanwhile is merged with this copy's value.
    std::string current;
    const Contents contents = read_whole(path, current);
    if (contents == Contents::read && over == Over::merged)
        value = merged_value(file, section, key, current, value);
    const std::optional<std::string> merged =
        keys == Keys::keep_others ? merged_text(current, contents, section, key, value)
                                  : std::optional(file_text(section, key, value));
    if (contents == Contents::unreadable || !merged) {
        held_.insert(std::string(file));
        return false;
    }
    if (contents == Contents::read && current == *merged) return true;
    return put_in_place(path, file, *merged);
}

bool RecordFiles::replace_document(const std::string& path, std::string_view file,
                                   std::string_view text) {
    std::string current;
    const Contents contents = read_whole(path, current, max_document_size);
    // A document that exists and cannot be read is left alone: it may hold what the game
    // could not show this launch.
    if (contents == Contents::unreadable || contents == Contents::too_large) {
        held_.insert(std::string(file));
        return false;
    }
    std::string merged;
    if (const auto it = merges_.find(file); it != merges_.end() && it->second.document) {
        merged = it->second.document(contents == Contents::read ? current : std::string_view(), text);
        text = merged;
    }
    if (contents == Contents::read && current == text) return true;
    return put_in_place(path, file, text);
}

// temporary file -> write -> fsync -> close -> rename over the file; the folder's fsync
// follows with sync_folder. Until the rename the file is the old one; after it, the new one,
// whole. Storage that already holds exactly these bytes is left alone by the callers:
// rewriting them would change nothing a reader could see, and costs two fsyncs.
bool RecordFiles::put_in_place(const std::string& path, std::string_view file,
                               std::string_view text) {
    // A hidden temporary beside the file, so the rename stays within one file system.
    std::string temp_leaf(".");
    temp_leaf.append(file).append(".XXXXXX");
    const std::string temp = in_folder(temp_leaf);
    std::vector<char> temp_name(temp.c_str(), temp.c_str() + temp.size() + 1);
    const int fd = calls_->make_temporary(temp_name.data());
    if (fd < 0) return false;
    const bool written = write_all(fd, text) && calls_->fsync(fd) == 0;
    const bool closed = calls_->close(fd) == 0;
    if (!written || !closed || calls_->rename(temp_name.data(), path.c_str()) != 0) {
        calls_->unlink(temp_name.data());
        return false;
    }
    // The rename itself is on storage only once the folder is (sync_folder); the file is
    // the new one either way, so a folder that cannot be synced does not undo the write.
    folder_unsynced_ = true;
    return true;
}

const std::string* RecordFiles::waiting_document(std::string_view file) const {
    for (auto it = queued_.rbegin(); it != queued_.rend(); ++it)
        if (it->text && it->file == file) return &*it->text;
    if (const auto it = unsaved_.find(document_key(file)); it != unsaved_.end() && it->second.text)
        return &*it->second.text;
    return nullptr;
}

std::optional<std::string> RecordFiles::read_document(std::string_view file) {
    const auto path = path_of(file);
    if (!path) return std::nullopt;
    if (const std::string* waiting = waiting_document(file)) return *waiting;
    return read_stored_document(file);
}

std::optional<std::string> RecordFiles::read_stored_document(std::string_view file) {
    const auto path = path_of(file);
    if (!path || held_.count(file)) return std::nullopt;
    std::string data;
    switch (read_whole(*path, data, max_document_size)) {
        case Contents::missing:
            return std::string();
        case Contents::read:
            return data;
        case Contents::unreadable:
        case Contents::too_large:
            break;
    }
    held_.insert(std::string(file));
    return std::nullopt;
}

std::optional<std::string> RecordFiles::text_as_held(std::string_view file) {
    const auto path = path_of(file);
    if (!path) return std::nullopt;
    if (const std::string* waiting = waiting_document(file)) return *waiting;
    std::string text;
    Contents contents = read_whole(*path, text, max_document_size);
    if (contents == Contents::unreadable || contents == Contents::too_large) return std::nullopt;
    const auto put = [&](std::string_view section, std::string_view key, double value, Keys keys) {
        const std::optional<std::string> merged =
            keys == Keys::keep_others ? merged_text(text, contents, section, key, value)
                                      : std::optional(file_text(section, key, value));
        if (!merged) return;
        text = *merged;
        contents = Contents::read;
    };
    // The failed writes are older than the deferred ones, which wait in the order they came.
    for (const auto& [where, waiting] : unsaved_)
        if (std::get<0>(where) == file && !waiting.text)
            put(std::get<1>(where), std::get<2>(where), waiting.value, waiting.keys);
    for (const Queued& q : queued_)
        if (q.file == file && !q.text) put(q.section, q.key, q.value, q.keys);
    return text;
}

bool RecordFiles::write_document(std::string_view file, std::string text) {
    if (!path_of(file)) return false;
    if (read_only_) return true;
    if (deferred_) {
        queued_.push_back({std::string(file), {}, {}, 0, Keys::only_this, Over::merged, std::move(text)});
        return true;
    }
    return write_document_now(file, text);
}

bool RecordFiles::write_document_now(std::string_view file, std::string_view text) {
    const auto path = path_of(file);
    if (!path) return false;
    const bool written = !held_.count(file) && replace_document(*path, file, text);
    return settle(document_key(file), file, written,
                  Unsaved{0, Keys::only_this, false, 0, 1, std::string(text)});
}

void RecordFiles::sync_folder() {
    if (!folder_unsynced_) return;
    folder_unsynced_ = false;
    const int dir = calls_->open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        calls_->fsync(dir);
        calls_->close(dir);
    }
}

RecordFiles::~RecordFiles() {
    flush(Retry::all);
}

bool RecordFiles::is_leftover(std::string_view name) {
    // ".", a name ending in ".ini", ".", then mkstemp's six letters and digits.
    constexpr std::string_view ini = ".ini.";
    if (name.size() < 1 + 1 + ini.size() + 6 || name.front() != '.') return false;
    const std::string_view tail = name.substr(name.size() - 6);
    for (char c : tail)
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return name.substr(name.size() - 6 - ini.size(), ini.size()) == ini;
}

void RecordFiles::remove_leftovers() {
    for (const std::string& name : calls_->list(folder_.c_str()))
        if (is_leftover(name)) calls_->unlink(in_folder(name).c_str());
}

}  // namespace engine
