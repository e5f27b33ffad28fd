/*
 * Creates a uniquely named directory for a test, writes and reads files for it, and removes the
 * directory with all its contents on destruction.
 */
#include "TempDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace iotest {

TempDir::TempDir() {
    std::string pattern = ::testing::TempDir() + "mivo-io-XXXXXX";
    // mkdtemp replaces the X characters in place, so the string must be writable and holds the
    // real name afterwards.
    if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern + "/";
}

TempDir::~TempDir() {
    std::error_code ec;
    // The overload with an error code, since a destructor must not throw.
    std::filesystem::remove_all(path_, ec);
}

std::string TempDir::write(std::string_view relative, std::string_view content) const {
    const std::string full = *this / relative;
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    // The temporary stream closes at the end of the statement, so the content can be read once
    // write() returns.
    std::ofstream(full, std::ios::binary) << content;
    return full;
}

std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace iotest
