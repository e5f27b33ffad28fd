/*
 * Decides where game content is fetched from and checks addresses before they are used. baseUrl()
 * prefers the stored address and falls back to a local content directory, storeDocumentName()
 * names the catalogue file, and resolve() turns a base address found in a document into a full
 * one. Base and file name are joined by plain appending, which is why roots are given a closing
 * slash.
 */
#include "game/catalogue/ContentServer.h"

#include <cstdio>
#include <string_view>

#include "engine/io/FileUtils.h"
#include "engine/io/SettingsStore.h"

namespace {

// substr() stops at the end of the text, so a text shorter than the prefix simply does not match.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The comparison is case-sensitive: a scheme in capitals is refused.
bool hasFetchableScheme(std::string_view url) {
    return startsWith(url, "http://") || startsWith(url, "https://") || startsWith(url, "file://");
}

// Spaces, controls and bytes outside ASCII have no place in an address we hand to the client.
bool isPlainUrlText(std::string_view url) {
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f || c == '\\') return false;
    }
    return true;
}

std::string withSlash(std::string url) {
    if (url.empty() || url.back() != '/') url.push_back('/');
    return url;
}

// A local path as the path part of a file:// address.
std::string percentEncodePath(std::string_view path) {
    std::string out;
    for (const char c : path) {
        // Without the unsigned type a byte above 0x7f could turn negative and print as more than
        // two digits. "My Games" becomes "My%20Games".
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '.' || c == '_' || c == '-' ||
                           c == '~';
        if (plain) {
            out.push_back(c);
        } else {
            // Room for the percent sign, two hex digits and the closing NUL.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            out += escaped;
        }
    }
    return out;
}

}  // namespace

// The first absolute search path with a content directory wins; relative ones are passed over
// because a file address needs the full path. The name is appended without a separator, so search
// paths are expected to end in a slash. Empty when none fits.
std::string ContentServer::defaultBaseUrl() {
    auto& files = engine::FileUtils::shared();
    for (const std::string& searchPath : files.searchPaths()) {
        if (!engine::FileUtils::isAbsolutePath(searchPath)) continue;
        if (files.isDirectoryExist(searchPath + "content"))
            return "file://" + percentEncodePath(searchPath + "content/");
    }
    return {};
}

// The stored value is checked on every read as well. One that fails is ignored in favour of the
// default but stays in the settings.
std::string ContentServer::baseUrl() {
    const std::string stored =
        engine::SettingsStore::shared().getStringForKey(kSettingsKey, std::string());
    if (!stored.empty() && stored.size() <= kMaxUrlLength && hasFetchableScheme(stored) &&
        isPlainUrlText(stored))
        return withSlash(stored);
    return defaultBaseUrl();
}

// An empty address removes the setting and so brings back the default. A refused one returns false
// before the settings are touched, leaving the previous address in force.
bool ContentServer::setBaseUrl(const std::string& url) {
    auto& settings = engine::SettingsStore::shared();
    if (url.empty()) {
        settings.removeKey(kSettingsKey);
        settings.flush();
        return true;
    }
    if (url.size() > kMaxUrlLength || !hasFetchableScheme(url) || !isPlainUrlText(url))
        return false;
    settings.setStringForKey(kSettingsKey, withSlash(url));
    settings.flush();
    return true;
}

// Any kind other than 1 and 2 gets the iOS document.
std::string ContentServer::storeDocumentName(int storeKind) {
    switch (storeKind) {
        case 1:
            return "store_gplay.json";
        case 2:
            return "store_amazon.json";
        default:
            return "store_ios.json";
    }
}

// A full address is returned unchanged and needs no root; anything else must be a plain relative
// path and is placed under the root.
std::optional<std::string> ContentServer::resolve(const std::string& base,
                                                  const std::string& root) {
    if (base.empty() || base.size() > kMaxUrlLength || !isPlainUrlText(base)) return std::nullopt;
    if (base.find("://") != std::string::npos) {
        if (startsWith(base, "http://") || startsWith(base, "https://")) return base;
        // A local file address counts only when the root is local too, so a document fetched over
        // the network cannot point the client at files on the device.
        if (startsWith(base, "file://") && startsWith(root, "file://")) return base;
        return std::nullopt;
    }
    // Escapes could hide a "..", and a query or fragment would swallow the file name.
    if (base.find_first_of("%?#") != std::string::npos) return std::nullopt;
    if (!engine::FileUtils::isSafeRelativePath(base)) return std::nullopt;
    if (root.empty()) return std::nullopt;
    // Nothing is inserted between the two, so the root must already end in a slash.
    return root + base;
}
