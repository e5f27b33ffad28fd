#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace assets::data {

// The whole file as bytes; throws std::runtime_error when it cannot be read.
inline std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace assets::data
