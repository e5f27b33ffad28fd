#pragma once

// The localized string tables: one hand-written source (strings.json, every key with all eight
// languages) becomes one XML property list per language, "strings-<code>.plist".

#include <map>
#include <string>

namespace assets::data {

// The conversion specifiers of a format text, in order ("%s%d" for "a %s b %d"). Returns false
// for a '%' that is not followed by 's' or 'd': the game passes texts straight to a formatter.
bool formatSpecifiers(const std::string& text, std::string* out);

// key -> language code -> text, checked: every key has every language, the languages agree on the
// specifiers, and no text is empty or invalid UTF-8. Throws std::runtime_error with the reason.
using StringSource = std::map<std::string, std::map<std::string, std::string>>;
StringSource readStringSource(const std::string& path);

// An XML property list holding one dict of string keys to string values, in key order.
std::string propertyList(const std::map<std::string, std::string>& entries);

// Writes <outDir>/strings-<code>.plist for every language.
void writeStringTables(const StringSource& source, const std::string& outDir);

}  // namespace assets::data
