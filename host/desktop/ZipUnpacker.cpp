#include "host/desktop/ZipUnpacker.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <atomic>
#include <climits>
#include <map>
#include <memory>
#include <vector>

#include "engine/io/FileUtils.h"

namespace {

struct ArchiveCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct EntryCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;
using Entry = std::unique_ptr<zip_file_t, EntryCloser>;

class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Fd& operator=(Fd&& other) noexcept {
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

  private:
    int fd_;
};

struct PlannedEntry {
    zip_uint64_t index;
    std::string name;
    bool directory;
    zip_uint64_t size;
};

std::vector<std::string> components(const std::string& name) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : name) {
        if (c == '/') {
            if (!part.empty() && part != ".") parts.push_back(part);
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    if (!part.empty() && part != ".") parts.push_back(part);
    return parts;
}

// Links, devices, pipes: only plain files and directories may come out of an archive.
bool isSpecialEntry(zip_t* zip, zip_uint64_t index, bool directory) {
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, index, 0, &system, &attributes) != 0) return true;
    if (system != ZIP_OPSYS_UNIX) return false;
    const mode_t type = (attributes >> 16) & S_IFMT;
    if (type == 0) return false;  // not recorded
    return type != (directory ? S_IFDIR : S_IFREG);
}

std::string joined(const std::vector<std::string>& parts, std::size_t count) {
    std::string path;
    for (std::size_t i = 0; i < count; ++i)
        path += (i ? "/" : "") + parts[i];
    return path;
}

// What the archive's names make of each path: a file or a directory. A name may not be both, and
// two files may not share one, whatever the order of the entries.
class PathPlan {
  public:
    bool add(const std::vector<std::string>& parts, bool directory) {
        for (std::size_t i = 1; i < parts.size(); ++i)
            if (!mark(joined(parts, i), true)) return false;
        const std::string leaf = joined(parts, parts.size());
        const auto it = kinds_.find(leaf);
        if (!directory && it != kinds_.end()) return false;
        return mark(leaf, directory);
    }

  private:
    bool mark(const std::string& path, bool directory) {
        const auto [it, added] = kinds_.emplace(path, directory);
        return added || it->second == directory;
    }
    std::map<std::string, bool> kinds_;
};

// What is already in the destination must take the entry as it is: a real directory (never a
// link) on the way, and no directory where a file goes. A file or a link in a file's place is
// replaced by the rename.
bool fitsOnDisk(int root, const std::vector<std::string>& parts, bool directory) {
    for (std::size_t i = 1; i <= parts.size(); ++i) {
        struct stat st;
        if (::fstatat(root, joined(parts, i).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT;  // nothing below a missing directory either
        const bool leaf = i == parts.size();
        if (!leaf || directory) {
            if (!S_ISDIR(st.st_mode)) return false;
        } else if (S_ISDIR(st.st_mode)) {
            return false;
        }
    }
    return true;
}

// Enters (creating when missing) each directory of `parts` below `root` without following links.
Fd openDirectories(int root, const std::vector<std::string>& parts, std::size_t count) {
    Fd current(::dup(root));
    for (std::size_t i = 0; i < count && current.valid(); ++i) {
        const char* part = parts[i].c_str();
        if (::mkdirat(current.get(), part, 0755) != 0 && errno != EEXIST) return Fd();
        current =
            Fd(::openat(current.get(), part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    }
    return current;
}

// Unique to this write: two unpackings into one directory (two processes, or two jobs of one)
// must never share a temporary file. It leaves the entry's own name out, so that its length is
// bounded whatever the name (a name near the file-name limit would otherwise fail mid-way).
std::string temporaryName() {
    static std::atomic<std::uint64_t> counter{0};
    return ".unzip-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)) +
           ".part";
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const auto n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

UnzipResult unzipArchive(std::span<const std::uint8_t> archive, const std::string& destination,
                         const UnzipLimits& limits, const UnzipProgress& progress) {
    UnzipResult result;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
    if (!source) {
        result.error = "cannot read the archive";
        zip_error_fini(&error);
        return result;
    }
    Archive zip(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
    if (!zip) {
        zip_source_free(source);
        result.error = std::string("not a usable zip archive: ") + zip_error_strerror(&error);
        zip_error_fini(&error);
        return result;
    }
    zip_error_fini(&error);

    // Plan and check everything first, so a hostile archive writes nothing at all.
    const zip_int64_t count = zip_get_num_entries(zip.get(), 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > limits.maxEntries) {
        result.error = "too many entries";
        return result;
    }
    std::vector<PlannedEntry> plan;
    PathPlan paths;
    std::uint64_t total = 0;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(count); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(zip.get(), i, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE)) {
            result.error = "unreadable entry";
            return result;
        }
        std::string name = st.name;
        const bool directory = !name.empty() && name.back() == '/';
        const auto parts = components(name);
        if (!engine::FileUtils::isSafeRelativePath(name) || parts.empty()) {
            result.error = "entry outside the destination: " + name;
            return result;
        }
        if (parts.size() > limits.maxDepth) {
            result.error = "entry nested too deep: " + name;
            return result;
        }
        for (const auto& part : parts) {
            if (part.size() > NAME_MAX) {
                result.error = "entry name too long: " + name;
                return result;
            }
        }
        if (!paths.add(parts, directory)) {
            result.error = "entry clashes with another: " + name;
            return result;
        }
        if (isSpecialEntry(zip.get(), i, directory)) {
            result.error = "link or special entry refused: " + name;
            return result;
        }
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
            result.error = "encrypted entry: " + name;
            return result;
        }
        if (st.size > limits.maxEntryBytes) {
            result.error = "entry larger than the entry cap: " + name;
            return result;
        }
        if (st.size > limits.maxTotalBytes - total) {
            result.error = "archive unpacks to more than the size cap";
            return result;
        }
        total += st.size;
        plan.push_back({i, std::move(name), directory, st.size});
    }

    // What the destination holds already, when it exists, must take every entry.
    if (Fd existing(::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        existing.valid()) {
        for (const auto& entry : plan) {
            if (!fitsOnDisk(existing.get(), components(entry.name), entry.directory)) {
                result.error = "entry clashes with the destination: " + entry.name;
                return result;
            }
        }
    }

    if (!engine::FileUtils::shared().createDirectory(destination)) {
        result.error = "cannot create the destination";
        return result;
    }
    Fd root(::open(destination.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.valid()) {
        result.error = "cannot open the destination";
        return result;
    }

    std::uint64_t done = 0;
    std::vector<char> buffer(64 * 1024);
    for (const auto& entry : plan) {
        const auto parts = components(entry.name);
        Fd dir =
            openDirectories(root.get(), parts, entry.directory ? parts.size() : parts.size() - 1);
        if (!dir.valid()) {
            result.error = "cannot create a directory for " + entry.name;
            return result;
        }
        if (entry.directory) continue;

        Entry file(zip_fopen_index(zip.get(), entry.index, 0));
        if (!file) {
            result.error = "cannot read " + entry.name;
            return result;
        }
        const std::string& leaf = parts.back();
        const std::string temporary = temporaryName();
        Fd out(::openat(dir.get(), temporary.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (!out.valid()) {
            result.error = "cannot write " + entry.name;
            return result;
        }
        bool good = true;
        zip_uint64_t written = 0;
        for (;;) {
            const zip_int64_t n = zip_fread(file.get(), buffer.data(), buffer.size());
            if (n == 0) break;
            // A declared size that the data exceeds is a lie: stop at the declared size.
            if (n < 0 || written + static_cast<zip_uint64_t>(n) > entry.size ||
                !writeAll(out.get(), buffer.data(), static_cast<std::size_t>(n))) {
                good = false;
                break;
            }
            written += static_cast<zip_uint64_t>(n);
            done += static_cast<zip_uint64_t>(n);
            if (progress && !progress(done, total)) {
                good = false;
                result.error = "cancelled";
                break;
            }
        }
        // zip_fclose checks the CRC of a fully read entry.
        const bool crcGood = zip_fclose(file.release()) == 0;
        if (!good || !crcGood || written != entry.size || ::fsync(out.get()) != 0 ||
            ::renameat(dir.get(), temporary.c_str(), dir.get(), leaf.c_str()) != 0) {
            ::unlinkat(dir.get(), temporary.c_str(), 0);
            if (result.error.empty()) result.error = "damaged entry: " + entry.name;
            return result;
        }
        ++result.filesWritten;
    }
    if (progress) progress(total, total);
    result.ok = true;
    return result;
}
