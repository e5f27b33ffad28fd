#pragma once

// The persistent key-value store for every setting and saved value of the game.
//
// Setters change the store in memory; flush() commits every change since the last flush to the
// database file "settings.sqlite" in the store's directory (by default the writable path) as one
// durable transaction. A process that dies at any moment loses at most the changes it had not
// flushed, and the file stays intact.
//
// The file is an SQLite database in WAL mode with synchronous=FULL: a commit appends to the log
// and syncs it once, so flushing after every write (as the game does) costs one sync, and a
// committed flush survives a power cut as well as a killed process.
//
// A damaged file (not a database, or failing the integrity check when opened) is moved aside as
// "settings.sqlite.damaged-<UTC time>" and a fresh store is started. The damage is reported once:
// to the damage handler, or, when none is set yet, kept until a handler is set or
// takeDamageReport() is called. When no file can be opened at all the store keeps working in
// memory and lastError() says why.
//
// Types: bools and integers are stored as integers, floats and doubles as reals, strings as text.
// Reading a value as another type converts it:
//   a number reads as any numeric type (bool: non-zero is true; integer: truncated toward zero
//   and clamped to the int range) and as a string in its shortest decimal form ("1", "0.5");
//   a text reads as a number only when the whole text is one ("42", "0.25"), as a bool also when
//   it is "true"/"false"/"yes"/"no" (any case); other texts read as the default.
// A missing key reads as the default. A NaN is kept as the text "nan", so it reads back as a NaN
// (and as that text).
//
// Reads come from memory: the file is read once when the store opens (reopen() reads the new
// one) and every committed flush keeps that copy in step. A store expects to be the only writer
// of its file while open: changes another store or process commits to it afterwards may not be
// seen until reopen(), though a flush never overwrites them (it writes only this store's own
// changes). Long texts, and every value of an unusually large store, are read from the file on
// demand instead, so the memory stays bounded.
//
// Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {

class SettingsStore {
  public:
    static constexpr char kFileName[] = "settings.sqlite";

    // The store in the writable path, opened on first use.
    static SettingsStore& shared();

    // A store in `directory` (created when missing), opened at once.
    explicit SettingsStore(const std::string& directory);
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    bool getBoolForKey(const std::string& key, bool fallback = false);
    int getIntegerForKey(const std::string& key, int fallback = 0);
    float getFloatForKey(const std::string& key, float fallback = 0.0f);
    double getDoubleForKey(const std::string& key, double fallback = 0.0);
    std::string getStringForKey(const std::string& key, const std::string& fallback = {});

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setDoubleForKey(const std::string& key, double value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key);
    void removeKey(const std::string& key);

    // Commits the pending changes durably. False (changes kept for the next try, reason in
    // lastError()) when the commit fails.
    bool flush();

    // Flushes, closes, and opens the store in `directory` instead. False when the new file
    // could not be opened (the store then works in memory).
    bool reopen(const std::string& directory);

    // Full path of the database file ("" when working in memory).
    const std::string& path() const;
    const std::string& lastError() const;

    // Receives the damage report (a short text naming the moved-aside file).
    void setDamageHandler(std::function<void(const std::string&)> handler);
    std::optional<std::string> takeDamageReport();

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
