#pragma once

// A disk that can be made full: while a FullDisk is alive, SQLite's default file system is one
// that refuses every write with "disk full" whenever setFull(true) is in force, and behaves as
// the real one otherwise. Real files, real SQLite; only the answer to a write is changed.
// It also counts the syncs that reach the disk: in the store's mode a commit is one (two when
// it starts a fresh log), so a test can tell one commit from several. One at a time, main thread only.

struct sqlite3_vfs;

class FullDisk {
  public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    void setFull(bool full);
    int syncs() const;

  private:
    sqlite3_vfs* real_;
};
