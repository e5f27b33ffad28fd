#pragma once

// Unpacks a zip archive held in memory into a destination directory, treating the archive as
// hostile. Every entry is checked before anything is written: a name that is absolute, holds a
// ".." component, a backslash or a NUL, a component longer than a file name may be, too deep a
// name, a symbolic link or any other non-regular entry, an encrypted entry, a file where another
// entry (or the destination already) has a directory or the other way round, two files of one
// name, too many entries, too large an entry or more than the size cap in total refuse the whole
// archive.
// While writing, every directory is entered without following links (an existing link inside the
// destination is never followed) and each file is written under a temporary name of its own
// and renamed into place, so unpackings into one directory at the same time cannot spoil each
// other's files. Safe to run on a worker thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

// Sized for a picture pack (fifteen pictures of some 50 KB in one directory), with room to spare.
struct UnzipLimits {
    std::uint64_t maxTotalBytes = 64ull * 1024 * 1024;
    std::uint64_t maxEntryBytes = 16ull * 1024 * 1024;
    // Components of an entry's name: "a/b/c/d.webp" is 4 deep.
    std::size_t maxDepth = 4;
    std::size_t maxEntries = 256;
};

struct UnzipResult {
    bool ok = false;
    std::string error;
    std::size_t filesWritten = 0;
};

// progress(done, total) is called with the bytes unpacked so far; returning false stops the
// unpacking (a cancelled download).
using UnzipProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

UnzipResult unzipArchive(std::span<const std::uint8_t> archive, const std::string& destination,
                         const UnzipLimits& limits = {}, const UnzipProgress& progress = {});
