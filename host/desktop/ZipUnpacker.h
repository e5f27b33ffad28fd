#pragma once

// Unpacks a zip archive held in memory into a destination directory, treating the archive as
// hostile. Every entry is checked before anything is written: a name that is absolute, holds a
// ".." component, a backslash or a NUL, a symbolic link or any other non-regular entry, an
// encrypted entry, too many entries or more than the size cap in total refuse the whole archive.
// While writing, every directory is entered without following links (an existing link inside the
// destination is never followed) and each file is written under a temporary name of its own
// and renamed into place, so unpackings into one directory at the same time cannot spoil each
// other's files. Safe to run on a worker thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

struct UnzipLimits {
    std::uint64_t maxTotalBytes = 512ull * 1024 * 1024;
    std::size_t maxEntries = 10'000;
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
