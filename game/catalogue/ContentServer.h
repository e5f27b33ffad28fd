#pragma once

// Where the catalogue, thumbnails and picture packs come from. The address is a setting
// ("content_url"); without one the game reads the sample content shipped in its resources as a
// file:// address, so a fresh install has a catalogue without any server.

#include <cstddef>
#include <optional>
#include <string>

class ContentServer {
  public:
    static constexpr char kSettingsKey[] = "content_url";
    static constexpr std::size_t kMaxUrlLength = 2048;

    // The address in use, always ending with "/".
    static std::string baseUrl();
    // "file://<resources>/content/" for the first search path that holds "content/"; empty when
    // none does.
    static std::string defaultBaseUrl();
    // Stores an http://, https:// or file:// address (a "/" is added when missing) and flushes.
    // An empty text goes back to the default. False, nothing stored, for anything else.
    static bool setBaseUrl(const std::string& url);

    // The document of a store kind: 1 "store_gplay.json", 2 "store_amazon.json", others
    // "store_ios.json".
    static std::string storeDocumentName(int storeKind);
    // A category base address from the catalogue made fetchable against the content address
    // root (a baseUrl() value): an absolute one (with "://") is kept when http or https, or file
    // when root is file:// itself (a remote catalogue never points the game at local files); a
    // relative one is put after root, and must not climb out of it. nullopt refuses it.
    static std::optional<std::string> resolve(const std::string& base, const std::string& root);
};
