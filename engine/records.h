// Record files: small INI files in one save folder, each read or written whole within one
// handler. A read never fails: a missing, empty, unreadable or corrupt file gives the
// reader's default. A write replaces the file atomically (temporary file in the same folder,
// flushed, renamed over the old one, folder synced), so at any instant the file holds either
// the old or the new value; a failed write leaves the old file untouched and reports false.
// What could not be written is still read back for the rest of the launch, so storage that
// refuses writes behaves like storage that forgets at exit: the game goes on as if stored.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

namespace engine {

class RecordFiles {
  public:
    explicit RecordFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}

    const std::filesystem::path& folder() const { return folder_; }

    double read(std::string_view file, std::string_view section, std::string_view key,
                double fallback) const;
    bool write(std::string_view file, std::string_view section, std::string_view key,
               double value) const;

    // How many writes have reached storage; a platform that must flush storage itself (the
    // browser's) watches it.
    std::uint64_t writes() const { return writes_; }

    // The text a write puts in a file; integers as plain digits, anything else so that it
    // reads back to the same double.
    static std::string file_text(std::string_view section, std::string_view key, double value);
    // A stored value as a number: surrounding blanks and one pair of quotes are allowed;
    // anything else that is not a whole finite number is unreadable.
    static std::optional<double> parse_value(std::string_view text);

    // Files larger than this are not record files; they read as their default.
    static constexpr std::size_t max_file_size = 1 << 20;

  private:
    std::optional<std::filesystem::path> path_of(std::string_view file) const;
    bool replace_file(const std::filesystem::path& path, std::string_view file,
                      std::string_view section, std::string_view key, double value) const;
    std::filesystem::path folder_;
    // Values whose last write failed, by file, section and key.
    mutable std::map<std::tuple<std::string, std::string, std::string>, double> unsaved_;
    mutable std::uint64_t writes_ = 0;
};

}  // namespace engine
