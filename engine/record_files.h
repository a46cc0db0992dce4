// Record files: small INI files in one save folder, each read or written whole within one
// handler. A read never fails: a missing, empty, unreadable or corrupt file gives the
// reader's default. A write replaces the file atomically (temporary file in the same folder,
// flushed, renamed over the old one, folder synced), so at any instant the file holds either
// the old or the new value; a failed write leaves the old file untouched and reports false.
// What could not be written is still read back for the rest of the launch, and it is written
// again: a failed write waits, and is tried again at later flushes (after 1, 2, 4 ... up to
// 64 of them) and at quit, until it succeeds or the launch ends; a later write of the same
// record replaces it. Storage that is full for a while loses nothing once it has room.
//
// A record that exists but cannot be read (no permission, an I/O error, not a regular file:
// a folder, a FIFO, a device) is never written during the launch, whether or not it was read
// before: the game plays with the value in memory and leaves the file as it was, so a best
// it could not read is not lost. A file of several keys (the settings) that cannot be read
// safely (too large, a NUL byte, bytes that are not text, no INI) is left alone the same
// way, rather than rewritten with one key.
// A record that reads but holds no number is replaced by the next write, as before. A write
// of exactly the bytes the file already holds touches nothing (and costs no fsync). The
// folder's sync is shared by the writes of one frame (sync_folder).
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace engine {

// The system calls the record files make, one place, so that tests can fail any of them
// or watch the order they come in. Each answers as the system call of its name does: -1
// with errno set when it fails.
class FileCalls {
  public:
    virtual ~FileCalls() = default;
    virtual int open(const char* path, int flags) = 0;
    virtual int fstat(int fd, struct stat* info) = 0;
    virtual ssize_t read(int fd, void* buffer, std::size_t size) = 0;
    virtual int make_temporary(char* path_template) = 0;  // mkstemp
    virtual ssize_t write(int fd, const void* data, std::size_t size) = 0;
    virtual int fsync(int fd) = 0;
    virtual int close(int fd) = 0;
    virtual int rename(const char* from, const char* to) = 0;
    virtual int unlink(const char* path) = 0;
    // The names of the regular files in a folder (none where it cannot be read).
    virtual std::vector<std::string> list(const char* folder) = 0;
};

// The calls of the platform the game runs on, which record files use unless given others:
// the system's (file_calls.h) in every build but the browser's, which has no file system and
// answers them from the files it keeps in memory for the page to save
// (platform/web/stored_files.cpp).
FileCalls& platform_file_calls();

class RecordFiles {
  public:
    explicit RecordFiles(std::string folder, FileCalls* calls = nullptr);

    const std::string& folder() const { return folder_; }

    double read(std::string_view file, std::string_view section, std::string_view key,
                double fallback);
    // A record file holds its one key; a file of several keys (the game's own settings) is
    // written keeping the others.
    enum class Keys { only_this, keep_others };
    bool write(std::string_view file, std::string_view section, std::string_view key,
               double value, Keys keys = Keys::only_this);
    // The renames of the writes since the last call reach storage with one sync of the
    // folder: the world calls it once a frame, so a batch of writes in one frame costs one.
    // Until then each record is still the old one or the new one, whole.
    void sync_folder();
    // Deferred writes wait, in order, for flush() (a platform calls it once the frame's
    // picture is shown, so the disk never holds up the answer to a tap); reads see them at
    // once. A write then answers true: its failure, if it fails, is a failed write's.
    void set_deferred(bool on) { deferred_ = on; }
    bool deferred() const { return deferred_; }
    // Whether the files outlive this visit: a browser that gives the page no lasting storage
    // keeps them in memory only, and the game says so where it shows the bests.
    void set_kept(bool kept) { kept_ = kept; }
    // Files that are read and never written (a recording played again): a write does
    // nothing and answers true.
    void set_read_only(bool on) { read_only_ = on; }
    bool kept() const { return kept_; }
    // The deferred writes, then the failed writes whose turn has come (all of them: at quit),
    // then the folder's sync.
    enum class Retry { when_due, all };
    void flush(Retry retry = Retry::when_due);
    // How many failed writes wait to be tried again.
    std::size_t pending() const;
    ~RecordFiles();

    // Removes what a write cut short by a crash left behind: the game's own temporary files
    // (".NAME.ini.XXXXXX") in the save folder, and nothing else. A launch does it first.
    void remove_leftovers();
    static bool is_leftover(std::string_view file_name);

    // How many writes have reached storage; a platform that must flush storage itself (the
    // browser's) watches it.
    std::uint64_t writes() const { return writes_; }

    // The text a write puts in a file; integers as plain digits, anything else so that it
    // reads back to the same double.
    static std::string file_text(std::string_view section, std::string_view key, double value);
    // A stored value as a number: surrounding blanks and one pair of quotes are allowed;
    // anything else that is not a whole finite number is unreadable.
    static std::optional<double> parse_value(std::string_view text);
    // A record file's bytes read for one section and key, as a read does.
    static double parse_file(std::string_view data, std::string_view section, std::string_view key,
                             double fallback);

    // Files larger than this are not record files; they read as their default.
    static constexpr std::size_t max_file_size = 1 << 20;

    // Two copies of the game on one save folder (two windows, two runners, two tabs) each
    // hold their records in memory and write them at their own times. A record or document
    // given a merge is merged with what stands in its file at every write, so that neither
    // copy's write undoes the other's: a value's merge gives the value to store from the
    // file's and this copy's, a document's the text to store from the file's ("" where there
    // is none) and this copy's (the file's text itself to leave the file as it is). A write
    // that merges into what the file already holds touches nothing; reads then give the file's.
    // A record's reset passes Over::replaced: it stores the value given, whatever stands.
    using ValueMerge = std::function<double(double in_file, double ours)>;
    using DocumentMerge =
        std::function<std::string(std::string_view in_file, std::string_view ours)>;
    void merge_value(std::string_view file, std::string_view section, std::string_view key,
                     ValueMerge merge);
    void merge_document(std::string_view file, DocumentMerge merge);
    enum class Over { merged, replaced };
    bool write(std::string_view file, std::string_view section, std::string_view key,
               double value, Keys keys, Over over);
    // Whole stored bytes merged by the file's merge, as a write would merge them: for a
    // storage the platform keeps itself (the browser's, which another tab writes too). The
    // bytes of `ours` where the file has no merge or either cannot be read.
    std::string merged_bytes(std::string_view file, std::string_view in_file,
                             std::string_view ours) const;

    // A document: a record file of the game's own that holds many entries (the history of
    // runs), read and written whole by the same rules. Reading gives its bytes, as the game
    // last wrote them this launch ("" for a missing file), or nothing when it exists and
    // cannot be read (no permission, too large, not a regular file): then it is held, and no
    // write replaces it this launch. Writing replaces it atomically; a failed write is tried
    // again like a record's.
    std::optional<std::string> read_document(std::string_view file);
    // Any record file's text as the game holds it now, written or not: the file's, with
    // every write that waits for it (deferred, or failed and to be tried again) put in as
    // writing it would; "" for a file neither there nor waiting, nothing for one that cannot
    // be read.
    std::optional<std::string> text_as_held(std::string_view file);
    // The document as storage holds it now, whatever this launch wrote or waits to write
    // (another copy of the game may have written it since): for a writer that merges.
    std::optional<std::string> read_stored_document(std::string_view file);
    bool write_document(std::string_view file, std::string text);
    static constexpr std::size_t max_document_size = 8 << 20;

  private:
    enum class Contents { missing, unreadable, too_large, read };
    std::optional<std::string> path_of(std::string_view file) const;
    // A name in the save folder, as a path.
    std::string in_folder(std::string_view name) const;
    Contents read_whole(const std::string& path, std::string& data,
                        std::size_t limit = max_file_size);
    bool replace_file(const std::string& path, std::string_view file,
                      std::string_view section, std::string_view key, double value,
                      Keys keys, Over over);
    bool replace_document(const std::string& path, std::string_view file,
                          std::string_view text);
    bool put_in_place(const std::string& path, std::string_view file,
                      std::string_view text);
    static std::optional<std::string> merged_text(std::string_view current, Contents contents,
                                                  std::string_view section, std::string_view key,
                                                  double value);
    bool write_all(int fd, std::string_view data);
    bool write_now(std::string_view file, std::string_view section, std::string_view key,
                   double value, Keys keys, Over over = Over::merged);
    // The value to store in place of `value`, by the record's merge, from the file's bytes.
    double merged_value(std::string_view file, std::string_view section, std::string_view key,
                        std::string_view in_file, double value) const;
    bool write_document_now(std::string_view file, std::string_view text);
    struct Unsaved;
    // What a write leaves: none waiting once it is written; else its value (or text) waiting
    // to be tried again, `fresh` standing for it. Whether it was written.
    bool settle(std::tuple<std::string, std::string, std::string> where, std::string_view file,
                bool written, Unsaved fresh);
    // Where a document waits among the records' own: its file, and no section or key.
    static std::tuple<std::string, std::string, std::string> document_key(std::string_view file) {
        return {std::string(file), std::string(), std::string()};
    }
    void retry_pending(Retry retry);
    // A document's text that waits to be written (deferred, or failed), if one does.
    const std::string* waiting_document(std::string_view file) const;

    std::string folder_;
    FileCalls* calls_;
    // Values whose last write failed (or was held back), by file, section and key: read back
    // for the rest of the launch and, unless their record is held, tried again from the flush
    // `due`, waiting `wait` flushes more after each try that fails.
    struct Merge {
        std::string section, key;  // a value's; empty for a document
        ValueMerge value;
        DocumentMerge document;
    };
    std::map<std::string, Merge, std::less<>> merges_;  // by file
    struct Unsaved {
        double value;
        Keys keys;
        bool tried_again;  // false for a record the game leaves alone
        std::uint64_t due = 0, wait = 1;
        std::optional<std::string> text{};  // a document's
        Over over = Over::merged;
    };
    std::map<std::tuple<std::string, std::string, std::string>, Unsaved> unsaved_;
    // Records that exist but could not be read: left alone for the rest of the launch.
    std::set<std::string, std::less<>> held_;
    std::uint64_t writes_ = 0;
    bool folder_unsynced_ = false;
    bool deferred_ = false;
    bool kept_ = true;
    bool read_only_ = false;
    struct Queued {
        std::string file, section, key;
        double value;
        Keys keys;
        Over over = Over::merged;
        std::optional<std::string> text{};  // a document's
    };
    std::vector<Queued> queued_;  // deferred writes, oldest first
    std::uint64_t flushes_ = 0;
    static constexpr std::uint64_t longest_wait = 64;  // flushes: about a second at 60 Hz
};

}  // namespace engine
