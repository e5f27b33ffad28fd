#pragma once

// Readers shared by the data tests: the generated tree, its property lists and JSON documents.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <map>
#include <string>

#include "assets/data/Languages.h"
#include "assets/data/ReadFile.h"

namespace datatest {

inline std::string resources() {
    return MIVO_RESOURCES_DIR;
}
inline std::string content() {
    return resources() + "/content/";
}

inline bool exists(const std::string& path) {
    return std::filesystem::is_regular_file(path);
}

// A property list whose top level is a dict of string keys to string values, read with the
// engine's reader; a problem is reported as a test failure and yields what was read.
std::map<std::string, std::string> readStringPlist(const std::string& path);

// Parses a JSON file; fails the test (and returns a null document) when it does not parse.
rapidjson::Document readJson(const std::string& path);

// The texts of one language's string table ("strings-<code>.plist").
inline std::map<std::string, std::string> stringTable(std::string_view code) {
    return readStringPlist(resources() + "/strings-" + std::string(code) + ".plist");
}

}  // namespace datatest
