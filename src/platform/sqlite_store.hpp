#pragma once

#include "log.hpp"
#include "store.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

// Which stored rows a store loads when it opens: the keys named and the keys
// that start with one of the prefixes. Other rows stay in the file unread. A
// text longer than max_value_bytes is left unread too, with a log line.
struct KeyFilter {
    std::vector<std::string> keys;
    std::vector<std::string> prefixes;
    std::size_t max_value_bytes = 64 * 1024;
    // Every key, for tools and tests that know no key names.
    static KeyFilter everything() { return {{}, {""}}; }
};

// The profile on disk: one SQLite file, one small transaction per write.
//
//   profile(key TEXT PRIMARY KEY NOT NULL,
//           kind TEXT NOT NULL CHECK (kind IN ('int','float','text')),
//           value NOT NULL) WITHOUT ROWID
//
// A file that is not a readable profile (damaged, another program's tables,
// a profile table of another shape, triggers or views) is moved aside with
// its -wal and -shm files and a fresh profile starts; from a sound file the
// rows that read correctly are copied over. A write that fails keeps the
// value in memory for this run and is retried with the next write; a write
// never waits more than a few milliseconds for another process.
class SqliteStore final : public ProfileStore {
public:
    // Wal everywhere but the browser, which copies the whole folder on every
    // save: with a rollback journal only the database file is there to copy.
    enum class Journal { Wal, Rollback };
    SqliteStore(std::filesystem::path path, Log& log, KeyFilter keys = KeyFilter::everything(),
                Journal journal = Journal::Wal);
    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    // What the player should be told once, at start, about this profile, or
    // empty: the file was moved aside, or nothing can be saved this session.
    const std::string& notice() const { return notice_; }
    // The state of saving now (see ProfileStore): set while writes do not
    // reach the file (memory only from the start, disk full, file busy or
    // read-only), empty again once a write and every missed one have landed.
    const std::string& save_notice() const override { return save_notice_; }
    // Where a bad file was moved, or empty.
    const std::filesystem::path& moved_aside() const { return moved_aside_; }
    bool persistent() const { return db_ != nullptr; }
    // Why the file cannot be written this session, in the player's words
    // ("the disk is full"), or empty while it is persistent.
    std::string unavailable_reason() const;
    // The file moved aside was sound (its schema was not ours alone): rows
    // of it that read correctly may be copied, as its values were.
    bool moved_file_sound() const { return foreign_ && !moved_aside_.empty(); }
    // Writes that could not reach the file yet.
    std::size_t unsaved() const { return unsaved_.size(); }
    // Whether the file holds the value last written to this key.
    bool saved(std::string_view key) const {
        return db_ != nullptr && unsaved_.find(key) == unsaved_.end();
    }
    // Called after every write that reached the file; the browser build
    // flushes its storage here.
    std::function<void()> on_saved;

protected:
    void persist(const std::string& key, const StoredValue& v) override;
    bool persist_all(const Values& values) override;
    void persist_together(const Written& written) override;

private:
    enum class OpenResult { Ok, Bad, Unavailable };
    using Rows = std::vector<std::pair<std::string, StoredValue>>;
    OpenResult open_rw(std::string& why);
    OpenResult check_existing(std::string& why);
    bool read_rows(sqlite3* db, Rows& out, std::string& why) const;
    void load_read_only();
    void move_aside(const std::string& why);
    Rows rescue(const std::filesystem::path& file) const;
    void bind_row(const std::string& key, const StoredValue& v);
    bool write_row(const std::string& key, const StoredValue& v);
    void catch_up();
    void close();

    class Checkpointer;
    std::filesystem::path path_;
    Log& log_;
    KeyFilter keys_;
    Journal journal_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::unique_ptr<Checkpointer> checkpointer_;
    std::string notice_;
    std::string save_notice_;
    std::filesystem::path moved_aside_;
    std::set<std::string, std::less<>> unsaved_;
    // The last open failure, for the player's notice.
    int open_error_ = 0;
    // The file is sound but its schema is not the profile's alone.
    bool foreign_ = false;
    bool loaded_ = false;
    bool write_failure_logged_ = false;
};

} // namespace platform
