#pragma once

// A fresh directory per test, removed afterwards, plus small file helpers.

#include <string>
#include <string_view>

namespace iotest {

class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // The directory with a trailing "/".
    const std::string& path() const { return path_; }
    // path() + relative, with parent directories created when `content` is written.
    std::string operator/(std::string_view relative) const { return path_ + std::string(relative); }
    std::string write(std::string_view relative, std::string_view content) const;

  private:
    std::string path_;
};

std::string readAll(const std::string& path);

}  // namespace iotest
