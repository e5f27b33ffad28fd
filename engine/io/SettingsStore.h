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
// Changes that belong together (a saved puzzle and the count of puzzles in progress) go in one
// Transaction: they are committed together or not at all, whatever the moment the process dies.
//
// A damaged file (not a database, or failing the integrity check when opened) is moved aside as
// "settings.sqlite.damaged-<UTC time>" and a fresh store is started. A file that exists but
// cannot be written (a read-only directory or file system) is opened read-only: everything saved
// stays visible, changes are kept in memory for this run and every flush fails. When no file can
// be opened at all the store keeps working in memory. A commit that fails (disk full) keeps the
// changes, and every later flush tries them again.
//
// Each of these is reported once, with the reason, so the player can be told: to the report
// handler, or, when none is set yet, kept until a handler is set or takeReport() is called. A
// failing commit is reported again only after a commit has succeeded in between.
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
#include <vector>

namespace engine {

class SettingsStore {
  public:
    static constexpr char kFileName[] = "settings.sqlite";

    struct Report {
        enum class Kind {
            Damaged,   // the file was moved aside and a fresh store started
            ReadOnly,  // progress cannot be saved: the file is read-only, or there is no file
            Full,      // a commit failed for lack of space; every flush tries again
            Failed,    // a commit failed for another reason; every flush tries again
        };
        Kind kind;
        std::string text;  // short, names the file and the reason
    };

    // Scope of a transaction. Changes made while it is open are committed together by commit(),
    // or dropped when it ends without one (leaving what was pending before it began). Inside, a
    // flush() commits nothing and returns true: the outermost transaction commits. Transactions
    // opened inside another join it: only the outermost commit() writes, and a joined one that
    // ends without commit() drops the whole. Reads inside see the changes made so far. Must not
    // outlive its store.
    class Transaction {
      public:
        explicit Transaction(SettingsStore& store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;

        // The outermost one flushes (false as flush() is, the changes then stay pending as one
        // batch); a joined one only marks itself done. False when a joined one was dropped.
        bool commit();

      private:
        SettingsStore* store_;
        bool done_ = false;
    };

    // The store in the writable path, opened on first use.
    static SettingsStore& shared();

    // A store in `directory` (created when missing), opened at once. An empty directory (no place
    // for the player's data is known) gives a store in memory.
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
    // The keys that begin with `prefix`, pending changes included, sorted; at most `limit`.
    std::vector<std::string> keysWithPrefix(const std::string& prefix,
                                            std::size_t limit = kMaxListedKeys);
    static constexpr std::size_t kMaxListedKeys = 100000;

    // Commits the pending changes durably. False (changes kept for the next try, reason in
    // lastError()) when the commit fails.
    bool flush();
    // Whether changes can reach the file at all (false when read-only or in memory).
    bool isWritable() const;

    // Flushes, closes, and opens the store in `directory` instead. False when the new file
    // could not be opened (the store then works in memory); a file that can only be read opens
    // (isWritable() tells).
    bool reopen(const std::string& directory);

    // Full path of the database file ("" when working in memory).
    const std::string& path() const;
    const std::string& lastError() const;

    // Receives the reports, oldest first; those made before it was set are handed over at once.
    void setReportHandler(std::function<void(const Report&)> handler);
    // The oldest report not handed out yet.
    std::optional<Report> takeReport();

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
