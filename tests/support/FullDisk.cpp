/*
 * Puts a copy of SQLite's default VFS in front of the real one, so that files opened through it
 * get a patched method table. The table swaps write, truncate and sync for the functions here and
 * keeps the real entries for the rest. A replacement finds the real function by the address of the
 * patched table its file carries. The switch, the counter and the tables are globals, because
 * SQLite calls plain functions that know no FullDisk.
 */
#include "tests/support/FullDisk.h"

#include <sqlite3.h>

#include <array>

namespace {

bool full = false;
// Runs on across FullDisk objects, so a caller compares two readings.
int syncCount = 0;
sqlite3_vfs* real = nullptr;
sqlite3_vfs wrapped;

// The real file kinds' method tables, each with a copy whose write can fail.
struct Methods {
    const sqlite3_io_methods* real = nullptr;
    sqlite3_io_methods patched{};
};
std::array<Methods, 8> methods;

const sqlite3_io_methods* realMethodsOf(sqlite3_file* file) {
    for (const Methods& m : methods)
        if (&m.patched == file->pMethods) return m.real;
    return nullptr;
}

int failingWrite(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
    if (full) return SQLITE_FULL;
    return realMethodsOf(file)->xWrite(file, data, amount, offset);
}

int failingTruncate(sqlite3_file* file, sqlite3_int64 size) {
    if (full) return SQLITE_FULL;
    return realMethodsOf(file)->xTruncate(file, size);
}

int countedSync(sqlite3_file* file, int flags) {
    const int rc = realMethodsOf(file)->xSync(file, flags);
    if (rc == SQLITE_OK) ++syncCount;
    return rc;
}

// Files that share a real table share one slot. Slots fill from the front and are not freed, so
// the first empty one ends the search and a patched address stays valid for files still open.
const sqlite3_io_methods* patch(const sqlite3_io_methods* original) {
    for (Methods& m : methods) {
        if (m.real == original) return &m.patched;
        if (!m.real) {
            m.real = original;
            m.patched = *original;
            m.patched.xWrite = failingWrite;
            m.patched.xTruncate = failingTruncate;
            m.patched.xSync = countedSync;
            return &m.patched;
        }
    }
    return original;  // more kinds than expected: such files simply never fill up
}

int openFile(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    // The real open gets its own VFS, not the wrapper.
    const int rc = real->xOpen(real, name, file, flags, outFlags);
    if (rc == SQLITE_OK && file->pMethods) file->pMethods = patch(file->pMethods);
    return rc;
}

}  // namespace

FullDisk::FullDisk() : real_(sqlite3_vfs_find(nullptr)) {
    real = real_;
    wrapped = *real_;
    wrapped.zName = "mivo-full-disk";
    // The copied link belongs to SQLite's list of VFSs; registering sets a new one.
    wrapped.pNext = nullptr;
    wrapped.xOpen = openFile;
    full = false;
    sqlite3_vfs_register(&wrapped, 1);
}

FullDisk::~FullDisk() {
    full = false;
    sqlite3_vfs_unregister(&wrapped);
    sqlite3_vfs_register(real_, 1);
}

void FullDisk::setFull(bool value) {
    full = value;
}

int FullDisk::syncs() const {
    return syncCount;
}
