/*
 * Finds files by name across search paths, reads them whole within a byte limit, and writes,
 * creates or removes files, taking relative paths to lie under the writable directory. Lookups go
 * through resolve, which caches hits; changing the search paths or resolution order clears the
 * cache and bumps a generation counter, so that a lookup already running cannot store an outdated
 * path. mutex_ guards these settings, the cache and the writable path state, and is released while
 * files are searched for, read or written. Failures come back as return values, with optional text
 * through an error pointer.
 */
#include "engine/io/FileUtils.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr char kAppDirectory[] = "mivo-jigsaw/";

// An empty path stays empty: as a search path that means the working directory, whereas adding a
// slash would turn it into the root.
std::string withSlash(std::string path) {
    if (!path.empty() && path.back() != '/') path += '/';
    return path;
}

std::string errnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

// stat follows symbolic links, so a link to a regular file counts as a file. A failed stat reads
// as absent, whether the path is missing or access is denied.
bool statKind(const std::string& path, bool wantDirectory) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    return wantDirectory ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

bool setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

// An absolute home directory, or "" when none is known: never one relative to wherever the
// process was started, where the player's data would be lost from the next start.
std::string homeDirectory() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
    // No usable HOME (a service or a stripped environment): ask the password database.
    std::vector<char> buf(16384);
    struct passwd pw {};
    struct passwd* result = nullptr;
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result &&
        result->pw_dir && result->pw_dir[0] == '/')
        return result->pw_dir;
    return {};
}

// Prefers an absolute XDG_DATA_HOME, else the home directory: HOME=/home/p gives
// /home/p/.local/share/ followed by kAppDirectory. The result is empty when neither is known.
std::string defaultWritablePath() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return withSlash(xdg) + kAppDirectory;
    const std::string home = homeDirectory();
    return home.empty() ? std::string() : withSlash(home) + ".local/share/" + kAppDirectory;
}

// Writes all of `data`, retrying short writes and interruptions.
bool writeAll(int fd, std::span<const std::uint8_t> data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool syncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

FileUtils& FileUtils::shared() {
    static FileUtils instance;
    return instance;
}

// ---- lookup ---------------------------------------------------------------------------------

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard lock(mutex_);
    searchPaths_.clear();
    for (const std::string& p : paths)
        searchPaths_.push_back(withSlash(p));
    cache_.clear();
    // Tells a resolve call that copied the old settings not to cache what it finds.
    ++generation_;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard lock(mutex_);
    // Normalised before comparing, so "assets" and "assets/" count as one entry; a path already
    // listed keeps its place even when front is set.
    const std::string p = withSlash(path);
    if (std::find(searchPaths_.begin(), searchPaths_.end(), p) != searchPaths_.end()) return;
    searchPaths_.insert(front ? searchPaths_.begin() : searchPaths_.end(), p);
    cache_.clear();
    ++generation_;
}

std::vector<std::string> FileUtils::searchPaths() const {
    std::lock_guard lock(mutex_);
    return searchPaths_;
}

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& directories) {
    std::lock_guard lock(mutex_);
    resolutionDirs_.clear();
    // An empty entry would only repeat the plain search path, which is always tried last.
    for (const std::string& d : directories)
        if (!d.empty()) resolutionDirs_.push_back(withSlash(d));
    cache_.clear();
    ++generation_;
}

std::vector<std::string> FileUtils::searchResolutionsOrder() const {
    std::lock_guard lock(mutex_);
    return resolutionDirs_;
}

std::string FileUtils::resolve(const std::string& name, Kind kind) const {
    // An embedded NUL would cut the name short at c_str(), so stat would test a different path
    // from the one returned.
    if (name.empty() || name.find('\0') != std::string::npos) return {};
    const bool wantDirectory = kind == Kind::Directory;
    if (isAbsolutePath(name)) return statKind(name, wantDirectory) ? name : std::string();

    // The prefix keeps the kinds apart: a cached file "a" must not answer a request for a
    // directory "a".
    const std::string key = (wantDirectory ? "d:" : "f:") + name;
    std::vector<std::string> paths, dirs;
    std::uint64_t generation;
    {
        std::lock_guard lock(mutex_);
        // A hit is returned without touching the disk, so files removed by other means keep
        // resolving until the cache is cleared.
        if (auto it = cache_.find(key); it != cache_.end()) return it->second;
        // With no search paths set, one empty base makes names relative to the working directory.
        paths = searchPaths_.empty() ? std::vector<std::string>{""} : searchPaths_;
        dirs = resolutionDirs_;
        generation = generation_;
    }
    // Only found paths are cached: a file downloaded later must still be found.
    for (const std::string& base : paths) {
        // For bases A/ and B/ with resolution directory hd/, x.png is tried as A/hd/x.png,
        // A/x.png, B/hd/x.png, then B/x.png.
        for (const std::string& dir : dirs) {
            std::string candidate = base + dir + name;
            if (statKind(candidate, wantDirectory)) {
                std::lock_guard lock(mutex_);
                if (generation == generation_) cache_[key] = candidate;
                return candidate;
            }
        }
        std::string candidate = base + name;
        if (statKind(candidate, wantDirectory)) {
            std::lock_guard lock(mutex_);
            if (generation == generation_) cache_[key] = candidate;
            return candidate;
        }
    }
    return {};
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
    return resolve(filename, Kind::File);
}

bool FileUtils::isFileExist(const std::string& filename) const {
    return !resolve(filename, Kind::File).empty();
}

bool FileUtils::isDirectoryExist(const std::string& path) const {
    return !resolve(path, Kind::Directory).empty();
}

void FileUtils::purgeCachedEntries() {
    std::lock_guard lock(mutex_);
    cache_.clear();
}

// ---- reading --------------------------------------------------------------------------------

std::optional<std::vector<std::uint8_t>> FileUtils::getFileData(const std::string& filename,
                                                                std::string* error,
                                                                std::size_t maxBytes) const {
    const std::string path = fullPathForFilename(filename);
    if (path.empty()) {
        setError(error, "file not found: " + filename);
        return std::nullopt;
    }
    // Non-blocking, so that a FIFO planted under the name cannot hang the caller; it is then
    // refused as not a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        setError(error, path + ": " + errnoText(errno));
        return std::nullopt;
    }
    // Closes fd on each failure after the open. The argument is built before close runs, so errno
    // is still the failing call's.
    auto fail = [&](std::string why) -> std::optional<std::vector<std::uint8_t>> {
        ::close(fd);
        setError(error, path + ": " + why);
        return std::nullopt;
    };
    struct stat st {};
    // fstat checks the opened descriptor, so replacing the path after the open cannot change what
    // was checked.
    if (::fstat(fd, &st) != 0) return fail(errnoText(errno));
    if (!S_ISREG(st.st_mode)) return fail("not a regular file");
    const auto tooLarge = [&] {
        return fail("file too large (limit " + std::to_string(maxBytes) + " bytes)");
    };
    if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) return tooLarge();

    std::vector<std::uint8_t> data;
    data.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t chunk[65536];
    // Read to the end rather than trusting the size: the file may grow or shrink meanwhile.
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(errnoText(errno));
        }
        if (n == 0) break;
        // Checked again for each chunk because the size from fstat may be outdated by now; a file
        // of exactly maxBytes still passes.
        if (data.size() + static_cast<std::size_t>(n) > maxBytes) return tooLarge();
        data.insert(data.end(), chunk, chunk + n);
    }
    ::close(fd);
    return data;
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& filename,
                                                        std::string* error,
                                                        std::size_t maxBytes) const {
    auto data = getFileData(filename, error, maxBytes);
    if (!data) return std::nullopt;
    return std::string(data->begin(), data->end());
}

std::vector<std::string> FileUtils::listFiles(const std::string& directory) const {
    std::vector<std::string> names;
    // Lists only the first directory that matches in search order; entries from later search paths
    // are not merged in.
    const std::string dir = resolve(directory, Kind::Directory);
    if (dir.empty()) return names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        std::error_code typeError;
        // The added slash marks directories; since is_directory follows symbolic links, a link to
        // a directory gets it too.
        if (it->is_directory(typeError)) name += '/';
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// ---- writing --------------------------------------------------------------------------------

std::string FileUtils::underWritable(const std::string& path) {
    // Absolute paths are used as given, not placed under the writable directory. An empty result
    // means refused, and callers test for it.
    if (isAbsolutePath(path)) return path.find('\0') == std::string::npos ? path : std::string();
    if (!isSafeRelativePath(path)) return {};
    const std::string writable = writablePath();
    return writable.empty() ? std::string() : writable + path;
}

bool FileUtils::writeFileAtomically(const std::string& path, std::span<const std::uint8_t> data,
                                    std::string* error) {
    const std::string target = underWritable(path);
    if (target.empty()) return setError(error, "refused path: " + path);
    const auto slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.empty() || base == "." || base == "..")
        return setError(error, "not a file name: " + path);

    // The temporary file sits in the target's own directory because rename works only within one
    // file system. There it replaces the target in one step: a reader opening the name gets the
    // old content or the new, not a mixture.
    std::string temp = dir + "." + base + ".tmp-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return setError(error, target + ": cannot create a temporary file: " + errnoText(errno));
    // mkostemp creates the file with mode 0600, so fchmod widens it to 0644. fsync must precede
    // the rename, or a crash could leave the final name on incomplete data.
    bool ok = writeAll(fd, data) && ::fchmod(fd, 0644) == 0 && ::fsync(fd) == 0;
    // Saved at once because close and unlink may overwrite errno.
    int err = errno;
    // close can report a delayed write error; an earlier failure keeps precedence in err.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return setError(error, target + ": " + errnoText(err));
    }
    // The rename is durable only once the directory entry is on disk.
    if (!syncDirectory(dir)) return setError(error, dir + ": cannot sync: " + errnoText(errno));
    return true;
}

bool FileUtils::writeFileAtomically(const std::string& path, std::string_view text,
                                    std::string* error) {
    return writeFileAtomically(
        path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), error);
}

bool FileUtils::createDirectory(const std::string& path) {
    const std::string target = underWritable(path);
    if (target.empty()) return false;
    std::error_code ec;
    fs::create_directories(target, ec);
    // Judged by the final state, so an already existing directory counts as success.
    return fs::is_directory(target, ec);
}

bool FileUtils::removeFile(const std::string& path) {
    const std::string target = underWritable(path);
    if (target.empty()) return false;
    struct stat st {};
    // lstat does not follow a final link, so a symbolic link is itself removed, even one that
    // points to a directory.
    if (::lstat(target.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    const bool removed = ::unlink(target.c_str()) == 0;
    purgeCachedEntries();
    return removed;
}

bool FileUtils::removeDirectory(const std::string& path) {
    const std::string target = underWritable(path);
    if (target.empty()) return false;
    std::error_code ec;
    // Resolves symbolic links and dot segments first, because the containment test below compares
    // strings.
    const fs::path resolved = fs::weakly_canonical(target, ec);
    if (ec) return false;
    const std::string writable = writablePath();
    if (writable.empty()) return false;  // no root, so nothing lies inside it
    const fs::path root = fs::weakly_canonical(writable, ec);
    if (ec) return false;
    // Inside means below the root, component by component; the root itself is never removed.
    const std::string r = withSlash(root.string());
    const std::string t = resolved.string();
    // The slash ending r makes the prefix test respect component boundaries: with r as /data/app/,
    // /data/app/x passes while /data/apple and /data/app fail.
    if (t.size() <= r.size() || t.compare(0, r.size(), r) != 0) return false;
    struct stat st {};
    if (::lstat(t.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    // remove_all deletes symbolic links inside the tree without following them.
    fs::remove_all(resolved, ec);
    purgeCachedEntries();
    return !ec;
}

// ---- writable path --------------------------------------------------------------------------

std::string FileUtils::writablePath() {
    std::lock_guard lock(mutex_);
    const std::string path = writableOverride_.empty() ? defaultWritablePath() : writableOverride_;
    // createdWritable_ remembers the last directory created, so creation is attempted only when
    // the path changes; a failed attempt is repeated at the next call, and the path is returned
    // regardless.
    if (!path.empty() && path != createdWritable_) {
        std::error_code ec;
        fs::create_directories(path, ec);
        if (!ec) createdWritable_ = path;
    }
    return path;
}

void FileUtils::setWritablePath(const std::string& path) {
    std::lock_guard lock(mutex_);
    // An empty path drops the override and restores the default.
    writableOverride_ = withSlash(path);
}

// ---- path checks ----------------------------------------------------------------------------

bool FileUtils::isAbsolutePath(std::string_view path) {
    return !path.empty() && path[0] == '/';
}

bool FileUtils::isSafeRelativePath(std::string_view path) {
    if (path.empty() || isAbsolutePath(path)) return false;
    if (path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        // On the last component find returns npos, which min turns into the path's size. "a/../b"
        // splits into a, .. and b and is refused; "a..b" passes, since only a whole component
        // equal to .. counts.
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

}  // namespace engine
