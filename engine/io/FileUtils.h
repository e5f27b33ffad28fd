#pragma once

// Finding, reading and writing files.
//
// Lookup: a relative name is tried under each search path, first inside each resolution
// directory in order and then in the search path itself; so with the search path "res/" and the
// resolution directory "w640", "common/pieces1.plist" is found as res/w640/common/pieces1.plist
// before res/common/pieces1.plist. With no search paths set, the current directory is the only
// one. Absolute names are used as they are. Results are cached; the cache is cleared whenever the
// search paths or resolution directories change, and by removeFile/removeDirectory.
//
// Paths handed to the writing functions (writeFileAtomically, createDirectory, removeFile,
// removeDirectory) are used as given when absolute and taken relative to the writable path
// otherwise.
//
// The writable path is $XDG_DATA_HOME/mivo-jigsaw/, or $HOME/.local/share/mivo-jigsaw/ when
// XDG_DATA_HOME is unset (or not absolute), unless setWritablePath chose another one. A HOME that
// is unset or not absolute is taken from the password database instead. It always ends with "/"
// and is created on first use. When no absolute home is known at all it is "" (the settings store
// then works in memory, and relative paths given to the writing functions are refused).
//
// Errors are returned (false, empty, null with an error text), never thrown. Every member may be
// called from any thread: texture decoding reads files on a worker.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class FileUtils {
  public:
    // Whole-file reads above this size are refused unless the caller gives another cap.
    static constexpr std::size_t kDefaultMaxFileBytes = 64u * 1024u * 1024u;

    static FileUtils& shared();

    FileUtils(const FileUtils&) = delete;
    FileUtils& operator=(const FileUtils&) = delete;

    // Search paths, in lookup order; each is stored with a trailing "/".
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    std::vector<std::string> searchPaths() const;

    // Resolution directories (e.g. {"w640"}), in lookup order; stored with a trailing "/".
    void setSearchResolutionsOrder(const std::vector<std::string>& directories);
    std::vector<std::string> searchResolutionsOrder() const;

    // The path of an existing regular file, or "" when none is found.
    std::string fullPathForFilename(const std::string& filename) const;
    bool isFileExist(const std::string& filename) const;
    // A relative directory is looked up like a file name.
    bool isDirectoryExist(const std::string& path) const;

    // Whole-file reads. Null with a reason when the file is missing, not a regular file, larger
    // than `maxBytes` or unreadable.
    std::optional<std::vector<std::uint8_t>> getFileData(
        const std::string& filename, std::string* error = nullptr,
        std::size_t maxBytes = kDefaultMaxFileBytes) const;
    std::optional<std::string> getStringFromFile(const std::string& filename,
                                                 std::string* error = nullptr,
                                                 std::size_t maxBytes = kDefaultMaxFileBytes) const;

    // Replaces the file so that a reader, or the file after a crash, shows either the old content
    // or the new one: a temporary file in the same directory is written and synced, renamed over
    // the target, and the directory is synced. The directory must exist.
    bool writeFileAtomically(const std::string& path, std::span<const std::uint8_t> data,
                             std::string* error = nullptr);
    bool writeFileAtomically(const std::string& path, std::string_view text,
                             std::string* error = nullptr);

    // Creates the directory and its missing parents; true when it exists afterwards.
    bool createDirectory(const std::string& path);
    // Removes one file (not a directory); false when nothing was removed.
    bool removeFile(const std::string& path);
    // Removes a directory and everything below it. Refused (false) unless the directory lies
    // strictly inside the writable path once links are resolved.
    bool removeDirectory(const std::string& path);
    // Names of the entries of a directory, sorted; subdirectories end with "/". A relative
    // directory is looked up like a file name. Empty when the directory does not exist.
    std::vector<std::string> listFiles(const std::string& directory) const;

    std::string writablePath();
    // An empty path restores the default. A trailing "/" is added when missing.
    void setWritablePath(const std::string& path);

    void purgeCachedEntries();

    static bool isAbsolutePath(std::string_view path);
    // Whether an untrusted relative name stays inside the directory it is joined to: not empty,
    // not absolute, no ".." component, no backslash and no NUL.
    static bool isSafeRelativePath(std::string_view path);

  private:
    FileUtils() = default;

    enum class Kind { File, Directory };
    std::string resolve(const std::string& name, Kind kind) const;
    std::string underWritable(const std::string& path);

    mutable std::mutex mutex_;
    std::vector<std::string> searchPaths_;
    std::vector<std::string> resolutionDirs_;
    std::string writableOverride_;
    std::string createdWritable_;
    mutable std::unordered_map<std::string, std::string> cache_;
    // Bumped when the lookup lists change, so a lookup that raced with the change is not cached.
    std::uint64_t generation_ = 0;
};

}  // namespace engine
