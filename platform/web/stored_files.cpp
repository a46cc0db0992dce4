// The browser build's record files: the files kept in memory (memory_files.h) are the
// platform's file calls, and the page's way to them. The page hands in what IndexedDB holds
// before the game starts (colour_reflex_put_file), and after writes it takes what changed,
// to save it (colour_reflex_take_changes), or every file, where the browser's storage lost
// them (colour_reflex_take_folder). Another tab of the game shares the storage: a save merges
// each file with what the storage holds in the same transaction (colour_reflex_merge_stored),
// and what another tab saved is handed in as it is said (colour_reflex_arrived).
#include <emscripten/emscripten.h>
#include <fcntl.h>

#include <string>
#include <utility>

#include "platform/web/memory_files.h"

namespace {

web::MemoryFiles& files() {
    static web::MemoryFiles f;
    return f;
}
std::string handed_in;                          // bytes of a file the page hands in
std::vector<web::MemoryFiles::Change> taken;  // the changes the page is saving
std::string ours;                               // this tab's bytes of a file being merged
std::string merged;                             // a merge's result
web::StoredMerge stored_merge = nullptr;

}  // namespace

void web::merge_stored_with(StoredMerge merge) {
    stored_merge = merge;
}

// The browser's record files are the files in memory.
engine::FileCalls& engine::platform_file_calls() {
    return files();
}

extern "C" {

// Room for the bytes of one file the page hands in; then colour_reflex_put_file names it.
EMSCRIPTEN_KEEPALIVE char* colour_reflex_file_buffer(int size) {
    handed_in.assign(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    return handed_in.data();
}

// The file just handed in, under its path, as the page's storage holds it.
EMSCRIPTEN_KEEPALIVE void colour_reflex_put_file(const char* path, int size) {
    handed_in.resize(static_cast<std::size_t>(size > 0 ? size : 0));
    files().put(path, std::move(handed_in));
    handed_in.clear();
}

// Room for this tab's bytes of a file being saved, beside the stored bytes handed in by
// colour_reflex_file_buffer; then colour_reflex_merge_stored merges the two.
EMSCRIPTEN_KEEPALIVE char* colour_reflex_ours_buffer(int size) {
    ours.assign(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    return ours.data();
}

// The bytes to store under a path, from those the storage holds (stored_size of the file
// buffer) and this tab's (ours_size of its own), by the game's merge: how many, read then
// at colour_reflex_merged_bytes. The file in memory becomes the merged one where it still
// holds this tab's bytes (a later write of the game's is left to its own save).
EMSCRIPTEN_KEEPALIVE int colour_reflex_merge_stored(const char* path, int stored_size, int ours_size) {
    handed_in.resize(static_cast<std::size_t>(stored_size > 0 ? stored_size : 0));
    ours.resize(static_cast<std::size_t>(ours_size > 0 ? ours_size : 0));
    const std::string_view whole(path);
    const std::string_view name = whole.substr(whole.find_last_of('/') + 1);
    merged = stored_merge ? stored_merge(name, handed_in, ours) : ours;
    if (merged != ours && files().bytes_of(whole) == std::string_view(ours))
        files().put(std::string(whole), merged);
    handed_in.clear();
    return static_cast<int>(merged.size());
}
EMSCRIPTEN_KEEPALIVE const char* colour_reflex_merged_bytes() {
    return merged.data();
}

// A file another tab saved, handed in by colour_reflex_file_buffer: the game reads it from
// now on, unless this tab changed the file since it last saved (its own save merges then).
EMSCRIPTEN_KEEPALIVE void colour_reflex_arrived(const char* path, int size) {
    handed_in.resize(static_cast<std::size_t>(size > 0 ? size : 0));
    if (!files().changed(path)) files().put(path, std::move(handed_in));
    handed_in.clear();
}

// Takes the files changed since the last call: how many; each is then read by its number,
// its path and its bytes (a null pointer for a file removed).
EMSCRIPTEN_KEEPALIVE int colour_reflex_take_changes() {
    taken = files().take_changes();
    return static_cast<int>(taken.size());
}
// Takes every file of a folder as if each had changed, for the page to save them all again
// (the browser cleared its storage under the game): how many; each is read as a change is.
// The hidden files are a write's temporaries, never a record (engine/record_files.cpp).
EMSCRIPTEN_KEEPALIVE int colour_reflex_take_folder(const char* folder) {
    taken.clear();
    std::string prefix(folder);
    if (prefix.empty() || prefix.back() != '/') prefix += '/';
    for (const std::string& name : files().list(folder)) {
        if (name.empty() || name.front() == '.') continue;
        const std::string path = prefix + name;
        const int fd = files().open(path.c_str(), O_RDONLY);
        if (fd < 0) continue;
        struct stat info {};
        std::string bytes;
        if (files().fstat(fd, &info) == 0) {
            bytes.resize(static_cast<std::size_t>(info.st_size));
            const ssize_t got = files().read(fd, bytes.data(), bytes.size());
            bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        }
        files().close(fd);
        taken.emplace_back(path, std::move(bytes));
    }
    return static_cast<int>(taken.size());
}
EMSCRIPTEN_KEEPALIVE const char* colour_reflex_changed_path(int i) {
    return i >= 0 && std::size_t(i) < taken.size() ? taken[std::size_t(i)].first.c_str() : "";
}
EMSCRIPTEN_KEEPALIVE const char* colour_reflex_changed_bytes(int i) {
    if (i < 0 || std::size_t(i) >= taken.size() || !taken[std::size_t(i)].second) return nullptr;
    return taken[std::size_t(i)].second->data();
}
EMSCRIPTEN_KEEPALIVE int colour_reflex_changed_size(int i) {
    return colour_reflex_changed_bytes(i) ? static_cast<int>(taken[std::size_t(i)].second->size())
                                          : 0;
}

}  // extern "C"
