#pragma once

#include "log.hpp"
#include "store.hpp"

#include <filesystem>
#include <functional>
#include <set>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// The profile on disk: one SQLite file, one small transaction per write.
//
//   profile(key TEXT PRIMARY KEY NOT NULL,
//           kind TEXT NOT NULL CHECK (kind IN ('int','float','text')),
//           value NOT NULL) WITHOUT ROWID
//
// A file that is not a readable profile is moved aside (with its -wal and
// -shm files) and a fresh profile starts. A write that fails keeps the value
// in memory for this run and is retried with the next write.
class SqliteStore final : public ProfileStore {
public:
    // Wal everywhere but the browser, which copies the whole folder on every
    // save: with a rollback journal only the database file is there to copy.
    enum class Journal { Wal, Rollback };
    SqliteStore(std::filesystem::path path, Log& log, Journal journal = Journal::Wal);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // What the player should be told about this profile, or empty.
    const std::string& notice() const { return notice_; }
    // Where a bad file was moved, or empty.
    const std::filesystem::path& moved_aside() const { return moved_aside_; }
    bool persistent() const { return db_ != nullptr; }
    // Writes that could not reach the file yet.
    std::size_t unsaved() const { return unsaved_.size(); }
    // Called after every write that reached the file; the browser build
    // flushes its storage here.
    std::function<void()> on_saved;

protected:
    void persist(const std::string& key, const StoredValue& v) override;

private:
    enum class OpenResult { Ok, Bad, Unavailable };
    OpenResult open_rw(std::string& why);
    OpenResult check_existing(std::string& why);
    bool load_rows(sqlite3* db, std::string& why);
    void load_read_only();
    void move_aside();
    bool write_row(const std::string& key, const StoredValue& v);
    void close();

    std::filesystem::path path_;
    Log& log_;
    Journal journal_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::string notice_;
    std::filesystem::path moved_aside_;
    std::set<std::string, std::less<>> unsaved_;
    bool write_failure_logged_ = false;
};

} // namespace platform
