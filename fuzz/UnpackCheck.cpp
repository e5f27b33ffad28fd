/*
 * Inspects what an unpacking left on disk and aborts at the first broken expectation. It looks at
 * the entries directly in root, then walks the destination tree, gathering a file count and byte
 * total to hold against the default limits and the reported result.
 */
#include "fuzz/UnpackCheck.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzz {

namespace {

// The unpacker's temporary names in this process; an archive may use any other name.
bool isTemporaryName(const std::string& name) {
    const std::string prefix = ".unzip-" + std::to_string(::getpid()) + "-";
    const std::string suffix = ".part";
    // The strict size test demands something between prefix and suffix, and keeps the subtraction
    // from wrapping.
    return name.size() > prefix.size() + suffix.size() && name.rfind(prefix, 0) == 0 &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

void checkUnpacked(const std::string& root, const std::string& name, const UnzipResult& result,
                   bool refusalWritesNothing) {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(root))
        if (entry.path().filename() != name) std::abort();

    const UnzipLimits limits;
    const fs::path destination = fs::path(root) / name;
    std::size_t files = 0;
    std::uint64_t total = 0;
    std::error_code error;
    // A missing destination yields the end iterator, so it counts as zero files.
    for (auto it = fs::recursive_directory_iterator(destination, error);
         it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (error) std::abort();
        // Does not follow links, so a link shows as itself.
        const auto status = it->symlink_status();
        if (fs::is_symlink(status)) std::abort();
        if (isTemporaryName(it->path().filename().string())) std::abort();
        // depth() is 0 directly inside the destination; a/b/c counts as 3.
        const auto depth = static_cast<std::size_t>(it.depth()) + 1;
        if (depth > limits.maxDepth) std::abort();
        if (fs::is_regular_file(status)) {
            const auto size = fs::file_size(it->path());
            if (size > limits.maxEntryBytes) std::abort();
            total += size;
            ++files;
        } else if (!fs::is_directory(status)) {
            std::abort();
        }
    }
    if (total > limits.maxTotalBytes || files > limits.maxEntries) std::abort();
    if (result.ok && result.filesWritten != files) std::abort();
    // Only files count here; empty directories may remain.
    if (!result.ok && refusalWritesNothing && files != 0) std::abort();
}

}  // namespace fuzz
