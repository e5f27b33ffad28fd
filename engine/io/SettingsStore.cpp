#include "engine/io/SettingsStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <deque>
#include <filesystem>
#include <set>
#include <unordered_map>
#include <utility>

#include "engine/base/Clock.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Value.h"

namespace engine {

namespace {

// Why opening failed decides what happens to the file: a damaged one is moved aside, while one
// that is merely unavailable (locked, unreadable, disk full) is left alone for the next start.
enum class OpenFailure { None, Damaged, Unavailable };

OpenFailure classify(int code) {
    switch (code & 0xff) {
        case SQLITE_OK:
            return OpenFailure::None;
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_READONLY:
        case SQLITE_IOERR:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_AUTH:
            return OpenFailure::Unavailable;
        default:
            return OpenFailure::Damaged;
    }
}

// The file or its directory cannot be written, as opposed to locked, damaged or out of space.
bool isPermissionProblem(int code) {
    switch (code & 0xff) {
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
            return true;
        default:
            return false;
    }
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The read cache: the whole table is read once when the store opens and reads are served from
// memory. Texts above kCachedTextMax stay in the file (the cache only knows the key exists),
// and a store whose cached part would pass kCacheBudget is not cached at all; both keep the
// memory bounded for a store that grew unexpectedly, at the price of per-key queries.
constexpr std::size_t kCachedTextMax = 4 * 1024;
constexpr std::size_t kCacheBudget = 8 * 1024 * 1024;
// Rough cost of one entry besides its bytes (node, hash slot, Value).
constexpr std::size_t kCacheEntryOverhead = 96;
// Reports kept while nobody listens (each kind is made at most once per opening or failure).
constexpr std::size_t kMaxKeptReports = 8;

// The value in column `col` of the current row, as the store hands it out.
Value columnValue(sqlite3_stmt* s, int col) {
    switch (sqlite3_column_type(s, col)) {
        case SQLITE_INTEGER:
            return Value(static_cast<long long>(sqlite3_column_int64(s, col)));
        case SQLITE_FLOAT:
            return Value(sqlite3_column_double(s, col));
        case SQLITE_TEXT:
        case SQLITE_BLOB: {
            const auto* text = static_cast<const char*>(sqlite3_column_blob(s, col));
            const int n = sqlite3_column_bytes(s, col);
            return Value(std::string(text ? text : "", text ? static_cast<std::size_t>(n) : 0));
        }
        default:
            return Value();
    }
}

// An SQLite URI for a file path: the characters URIs give a meaning are escaped.
std::string fileUri(const std::string& path) {
    std::string uri = "file:";
    for (const unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
            constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 0xf];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri;
}

std::string utcStamp() {
    const std::time_t now = static_cast<std::time_t>(clock::wallSecondsWhole());
    std::tm tm{};
    ::gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

}  // namespace

class SettingsStore::Impl {
  public:
    ~Impl() { close(); }

    bool open(const std::string& directory) {
        // Changes that never reached the old file do not belong in the new one.
        pending_.clear();
        undo_.clear();
        readOnly_ = false;
        failureReported_ = false;
        if (directory.empty()) {
            // Never a file relative to wherever the process happens to run.
            return openInMemory("(no data directory)", "no directory for the player's data");
        }
        std::string dir = directory;
        if (dir.back() != '/') dir += '/';
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        const std::string file = dir + kFileName;

        std::string why;
        OpenFailure failure = tryOpen(file, why, Mode::ReadWrite);
        if (failure == OpenFailure::Damaged) {
            const std::string aside = moveAside(file);
            if (!aside.empty()) {
                report(Report::Kind::Damaged, "The settings file was damaged (" + why +
                                                  ") and was moved to " + aside +
                                                  "; a fresh one was started.");
                failure = tryOpen(file, why, Mode::ReadWrite);
            } else {
                failure = OpenFailure::Unavailable;
                why = "cannot move the damaged file aside";
            }
        }
        if (failure == OpenFailure::None) {
            path_ = file;
            lastError_.clear();
            loadCache();
            return true;
        }
        // The progress saved so far is still worth showing when only writing is impossible. A
        // file locked by another process is not read around the lock.
        if (failure == OpenFailure::Unavailable && isPermissionProblem(openCode_) && exists(file)) {
            std::string readWhy;
            if (tryOpen(file, readWhy, Mode::ReadOnly) == OpenFailure::None ||
                tryOpen(file, readWhy, Mode::Immutable) == OpenFailure::None) {
                path_ = file;
                readOnly_ = true;
                lastError_ = file + ": " + why + "; opened read-only, changes are not saved";
                report(Report::Kind::ReadOnly, lastError_);
                loadCache();
                return true;
            }
        }
        return openInMemory(file, why);
    }

    bool openInMemory(const std::string& file, const std::string& why) {
        lastError_ = file + ": " + why + "; settings are kept in memory only";
        report(Report::Kind::ReadOnly, lastError_);
        std::string ignored;
        tryOpen(":memory:", ignored, Mode::ReadWrite);
        path_.clear();
        loadCache();
        return false;
    }

    void close() {
        dropCache();
        for (sqlite3_stmt** s : {&select_, &upsert_, &erase_}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    // Valid until the next call on the store.
    const Value& read(const std::string& key) {
        if (auto it = pending_.find(key); it != pending_.end()) return it->second;
        fetched_ = Value();
        if (cached_) {
            const auto it = cache_.find(key);
            if (it == cache_.end()) return fetched_;
            if (it->second) return *it->second;
            // A long text that stayed in the file.
        }
        if (!select_) return fetched_;
        sqlite3_reset(select_);
        sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (sqlite3_step(select_) == SQLITE_ROW) fetched_ = columnValue(select_, 0);
        sqlite3_reset(select_);
        sqlite3_clear_bindings(select_);
        return fetched_;
    }

    // A null value marks a removal.
    void write(const std::string& key, Value v) {
        if (depth_ > 0 && !undo_.contains(key)) {
            const auto it = pending_.find(key);
            undo_.emplace(key, it == pending_.end() ? std::nullopt : std::optional(it->second));
        }
        pending_[key] = std::move(v);
    }

    std::vector<std::string> keysWithPrefix(const std::string& prefix, std::size_t limit) {
        std::set<std::string> keys;
        // Keys are compared byte by byte: the prefix's range ends where its last byte goes up.
        std::string end = prefix;
        while (!end.empty() && static_cast<unsigned char>(end.back()) == 0xff)
            end.pop_back();
        if (!end.empty()) end.back() = static_cast<char>(end.back() + 1);
        sqlite3_stmt* s = nullptr;
        const char* sql = end.empty() ? "SELECT key FROM settings WHERE key >= ?1 ORDER BY key"
                                      : "SELECT key FROM settings WHERE key >= ?1 AND key < ?2 "
                                        "ORDER BY key";
        if (db_ && sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(s, 1, prefix.data(), static_cast<int>(prefix.size()), SQLITE_STATIC);
            if (!end.empty())
                sqlite3_bind_text(s, 2, end.data(), static_cast<int>(end.size()), SQLITE_STATIC);
            // Room for the pending removals that may still drop some of them.
            while (keys.size() < limit + pending_.size() && sqlite3_step(s) == SQLITE_ROW) {
                const auto* k = static_cast<const char*>(sqlite3_column_blob(s, 0));
                const auto n = static_cast<std::size_t>(sqlite3_column_bytes(s, 0));
                keys.emplace(k ? k : "", k ? n : 0);
            }
        }
        sqlite3_finalize(s);
        for (const auto& [key, v] : pending_) {
            if (key.compare(0, prefix.size(), prefix) != 0) continue;
            if (v.isNull()) {
                keys.erase(key);
            } else {
                keys.insert(key);
            }
        }
        std::vector<std::string> result(keys.begin(), keys.end());
        if (result.size() > limit) result.resize(limit);
        return result;
    }

    void begin() { ++depth_; }

    bool end(bool committed) {
        if (!committed) doomed_ = true;
        if (--depth_ > 0) return !doomed_;
        if (std::exchange(doomed_, false)) {
            for (auto& [key, before] : undo_) {
                if (before) {
                    pending_[key] = std::move(*before);
                } else {
                    pending_.erase(key);
                }
            }
            undo_.clear();
            return false;
        }
        undo_.clear();
        return flush();
    }

    bool flush() {
        // The outermost transaction commits everything at once.
        if (depth_ > 0) return true;
        if (pending_.empty()) return true;
        if (readOnly_) return fail(lastError_);
        if (!db_) return fail("no database");
        if (!exec("BEGIN IMMEDIATE")) return commitFailed(sqlite3_extended_errcode(db_));
        for (const auto& [key, v] : pending_) {
            sqlite3_stmt* s = v.isNull() ? erase_ : upsert_;
            sqlite3_reset(s);
            sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (const std::int64_t* i = v.integer()) {
                sqlite3_bind_int64(s, 2, *i);
            } else if (const double* d = v.real()) {
                sqlite3_bind_double(s, 2, *d);
            } else if (const std::string* text = v.string()) {
                sqlite3_bind_text64(s, 2, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
            }
            const int rc = sqlite3_step(s);
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
            if (rc != SQLITE_DONE) {
                fail(sqlite3_errmsg(db_));
                const int code = sqlite3_extended_errcode(db_);
                sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
                return commitFailed(code);
            }
        }
        if (!exec("COMMIT")) {
            const int code = sqlite3_extended_errcode(db_);
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return commitFailed(code);
        }
        failureReported_ = false;
        // Only a committed flush reaches the cache, so it always mirrors the file.
        for (auto& [key, v] : pending_)
            if (cached_) remember(key, std::move(v));  // a budget overrun stops the caching
        pending_.clear();
        return true;
    }

    void setReportHandler(std::function<void(const Report&)> handler) {
        handler_ = std::move(handler);
        while (handler_ && !reports_.empty()) {
            Report next = std::move(reports_.front());
            reports_.pop_front();
            handler_(next);
        }
    }

    std::optional<Report> takeReport() {
        if (reports_.empty()) return std::nullopt;
        Report next = std::move(reports_.front());
        reports_.pop_front();
        return next;
    }

    bool isWritable() const { return db_ && !readOnly_ && !path_.empty(); }
    const std::string& path() const { return path_; }
    const std::string& lastError() const { return lastError_; }

  private:
    // Read-only opening needs the log's index to be writable or creatable; immutable opening
    // (no locks, no log) is the last resort for a directory that cannot be written at all.
    enum class Mode { ReadWrite, ReadOnly, Immutable };

    OpenFailure tryOpen(const std::string& file, std::string& why, Mode mode) {
        close();
        int rc = SQLITE_OK;
        if (mode == Mode::ReadWrite) {
            rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                 nullptr);
        } else {
            const std::string uri = fileUri(file) + (mode == Mode::Immutable ? "?immutable=1" : "");
            rc =
                sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        }
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db_, 1);
            sqlite3_busy_timeout(db_, 2000);
            // SQLite quietly opens a write-protected file read-only; that is not a usable store.
            if (mode == Mode::ReadWrite && sqlite3_db_readonly(db_, "main") == 1) {
                why = "the file is read-only";
                rc = SQLITE_READONLY;
            } else {
                rc = mode == Mode::ReadWrite ? setUp(why) : setUpReadOnly(why);
            }
        } else {
            why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        }
        openCode_ = rc;
        const OpenFailure failure = classify(rc);
        if (failure != OpenFailure::None) close();
        return failure;
    }

    // Journal mode, integrity check, table and statements; an SQLite result code.
    int setUp(std::string& why) {
        auto step = [&](const char* sql, std::string* firstText) {
            sqlite3_stmt* s = nullptr;
            int rc = sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
            if (rc == SQLITE_OK) {
                rc = sqlite3_step(s);
                if (rc == SQLITE_ROW && firstText) {
                    const unsigned char* t = sqlite3_column_text(s, 0);
                    *firstText = t ? reinterpret_cast<const char*>(t) : "";
                }
                rc = (rc == SQLITE_ROW || rc == SQLITE_DONE) ? SQLITE_OK : rc;
            }
            if (rc != SQLITE_OK) why = sqlite3_errmsg(db_);
            sqlite3_finalize(s);
            return rc;
        };
        std::string result;
        if (int rc = step("PRAGMA journal_mode=WAL", &result); rc != SQLITE_OK) return rc;
        if (int rc = step("PRAGMA synchronous=FULL", nullptr); rc != SQLITE_OK) return rc;
        if (int rc = step("PRAGMA integrity_check(1)", &result); rc != SQLITE_OK) return rc;
        if (result != "ok") {
            why = "integrity check: " + result.substr(0, 200);
            return SQLITE_CORRUPT;
        }
        if (int rc = step("CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, "
                          "value) WITHOUT ROWID",
                          nullptr);
            rc != SQLITE_OK)
            return rc;
        const std::pair<sqlite3_stmt**, const char*> statements[] = {
            {&select_, "SELECT value FROM settings WHERE key = ?1"},
            {&upsert_,
             "INSERT INTO settings (key, value) VALUES (?1, ?2) "
             "ON CONFLICT (key) DO UPDATE SET value = excluded.value"},
            {&erase_, "DELETE FROM settings WHERE key = ?1"},
        };
        for (const auto& [stmt, sql] : statements) {
            if (int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
                rc != SQLITE_OK) {
                why = sqlite3_errmsg(db_);
                return rc;
            }
        }
        return SQLITE_OK;
    }

    // The integrity check and the lookup; a file without the table reads as empty.
    int setUpReadOnly(std::string& why) {
        sqlite3_stmt* s = nullptr;
        int rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check(1)", -1, &s, nullptr);
        std::string result;
        if (rc == SQLITE_OK && (rc = sqlite3_step(s)) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(s, 0);
            result = t ? reinterpret_cast<const char*>(t) : "";
            rc = SQLITE_OK;
        }
        if (rc != SQLITE_OK) why = sqlite3_errmsg(db_);
        sqlite3_finalize(s);
        if (rc != SQLITE_OK) return rc;
        if (result != "ok") {
            why = "integrity check: " + result.substr(0, 200);
            return SQLITE_CORRUPT;
        }
        sqlite3_prepare_v3(db_, "SELECT value FROM settings WHERE key = ?1", -1,
                           SQLITE_PREPARE_PERSISTENT, &select_, nullptr);
        return SQLITE_OK;
    }

    // Reads every row into the cache; leaves the store uncached when that fails or passes the
    // budget.
    void loadCache() {
        dropCache();
        sqlite3_stmt* s = nullptr;
        if (!db_ || sqlite3_prepare_v2(db_, "SELECT key, value FROM settings", -1, &s, nullptr) !=
                        SQLITE_OK) {
            sqlite3_finalize(s);
            return;
        }
        cached_ = true;
        int rc = SQLITE_DONE;
        while (cached_ && (rc = sqlite3_step(s)) == SQLITE_ROW) {
            const auto* k = static_cast<const char*>(sqlite3_column_blob(s, 0));
            const auto n = static_cast<std::size_t>(sqlite3_column_bytes(s, 0));
            remember(std::string(k ? k : "", k ? n : 0), columnValue(s, 1));
        }
        if (cached_ && rc != SQLITE_DONE) dropCache();
        sqlite3_finalize(s);
    }

    void dropCache() {
        cache_.clear();
        cacheBytes_ = 0;
        cached_ = false;
    }

    static std::size_t costOf(const std::string& key, const std::optional<Value>& v) {
        const std::string* text = v ? v->string() : nullptr;
        return kCacheEntryOverhead + key.size() + (text ? text->size() : 0);
    }

    // Puts a value that is now in the file (null: removed) into the cache.
    void remember(const std::string& key, Value v) {
        if (auto it = cache_.find(key); it != cache_.end()) {
            cacheBytes_ -= costOf(key, it->second);
            cache_.erase(it);
        }
        if (v.isNull()) return;
        std::optional<Value> entry;
        if (const std::string* text = v.string(); !text || text->size() <= kCachedTextMax)
            entry = std::move(v);
        cacheBytes_ += costOf(key, entry);
        if (cacheBytes_ > kCacheBudget) {
            dropCache();
            return;
        }
        cache_.emplace(key, std::move(entry));
    }

    // Renames the file and its log out of the way; the new name, or "" when that failed.
    static std::string moveAside(const std::string& file) {
        std::string aside = file + ".damaged-" + utcStamp();
        for (int n = 1; exists(aside) && n < 1000; ++n)
            aside = file + ".damaged-" + utcStamp() + "-" + std::to_string(n);
        if (::rename(file.c_str(), aside.c_str()) != 0) return {};
        for (const char* suffix : {"-wal", "-journal"}) {
            const std::string companion = file + suffix;
            if (exists(companion)) ::rename(companion.c_str(), (aside + suffix).c_str());
        }
        ::unlink((file + "-shm").c_str());  // shared-memory index, rebuilt from the log
        return aside;
    }

    void report(Report::Kind kind, std::string text) {
        Report r{kind, std::move(text)};
        if (handler_) {
            handler_(r);
        } else if (reports_.size() < kMaxKeptReports) {
            reports_.push_back(std::move(r));
        }
    }

    // The changes stay pending, so the next flush tries them again; said once per failing spell.
    bool commitFailed(int code) {
        if (!std::exchange(failureReported_, true)) {
            const bool full = (code & 0xff) == SQLITE_FULL;
            report(full ? Report::Kind::Full : Report::Kind::Failed,
                   path_ + ": " + lastError_ +
                       (full ? "; the disk is full, saving is tried again"
                             : "; saving is tried again"));
        }
        return false;
    }

    bool exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        return fail(sqlite3_errmsg(db_));
    }

    bool fail(std::string why) {
        lastError_ = std::move(why);
        return false;
    }

    sqlite3* db_ = nullptr;
    int openCode_ = SQLITE_OK;  // of the last opening attempt
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    std::unordered_map<std::string, Value> pending_;
    // While a transaction is open: what pending_ held for each key before it (empty: nothing).
    std::unordered_map<std::string, std::optional<Value>> undo_;
    int depth_ = 0;
    bool doomed_ = false;
    bool readOnly_ = false;
    bool failureReported_ = false;
    // What the file holds, when cached_; an empty entry is a text read from the file on demand.
    std::unordered_map<std::string, std::optional<Value>> cache_;
    std::size_t cacheBytes_ = 0;
    bool cached_ = false;
    Value fetched_;  // what read() hands out when the value is in neither map
    std::string path_;
    std::string lastError_;
    std::deque<Report> reports_;
    std::function<void(const Report&)> handler_;
};

// ---- public face ----------------------------------------------------------------------------

SettingsStore& SettingsStore::shared() {
    static SettingsStore instance(FileUtils::shared().writablePath());
    return instance;
}

SettingsStore::SettingsStore(const std::string& directory) : impl_(std::make_unique<Impl>()) {
    impl_->open(directory);
}

SettingsStore::~SettingsStore() {
    impl_->flush();
}

bool SettingsStore::getBoolForKey(const std::string& key, bool fallback) {
    return impl_->read(key).asBool(fallback);
}
int SettingsStore::getIntegerForKey(const std::string& key, int fallback) {
    return impl_->read(key).asInt(fallback);
}
float SettingsStore::getFloatForKey(const std::string& key, float fallback) {
    return impl_->read(key).asFloat(fallback);
}
double SettingsStore::getDoubleForKey(const std::string& key, double fallback) {
    return impl_->read(key).asDouble(fallback);
}
std::string SettingsStore::getStringForKey(const std::string& key, const std::string& fallback) {
    return impl_->read(key).asString(fallback);
}

// Values are normalised to what the database keeps, so a read before and after a flush agree.
void SettingsStore::setBoolForKey(const std::string& key, bool value) {
    impl_->write(key, Value(value ? 1 : 0));
}
void SettingsStore::setIntegerForKey(const std::string& key, int value) {
    impl_->write(key, Value(value));
}
void SettingsStore::setFloatForKey(const std::string& key, float value) {
    setDoubleForKey(key, static_cast<double>(value));
}
void SettingsStore::setDoubleForKey(const std::string& key, double value) {
    // SQLite turns a NaN into NULL; as text it survives and still reads back as a NaN.
    impl_->write(key, std::isnan(value) ? Value("nan") : Value(value));
}
void SettingsStore::setStringForKey(const std::string& key, const std::string& value) {
    impl_->write(key, Value(value));
}

bool SettingsStore::hasKey(const std::string& key) {
    return !impl_->read(key).isNull();
}
void SettingsStore::removeKey(const std::string& key) {
    impl_->write(key, Value());
}
std::vector<std::string> SettingsStore::keysWithPrefix(const std::string& prefix,
                                                       std::size_t limit) {
    return impl_->keysWithPrefix(prefix, limit);
}

bool SettingsStore::flush() {
    return impl_->flush();
}

bool SettingsStore::reopen(const std::string& directory) {
    impl_->flush();
    return impl_->open(directory);
}

const std::string& SettingsStore::path() const {
    return impl_->path();
}
const std::string& SettingsStore::lastError() const {
    return impl_->lastError();
}

bool SettingsStore::isWritable() const {
    return impl_->isWritable();
}

void SettingsStore::setReportHandler(std::function<void(const Report&)> handler) {
    impl_->setReportHandler(std::move(handler));
}
std::optional<SettingsStore::Report> SettingsStore::takeReport() {
    return impl_->takeReport();
}

// ---- transactions ---------------------------------------------------------------------------

SettingsStore::Transaction::Transaction(SettingsStore& store) : store_(&store) {
    store_->impl_->begin();
}

SettingsStore::Transaction::~Transaction() {
    if (!done_) store_->impl_->end(false);
}

bool SettingsStore::Transaction::commit() {
    if (std::exchange(done_, true)) return false;
    return store_->impl_->end(true);
}

}  // namespace engine
