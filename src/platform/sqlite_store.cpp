#include "sqlite_store.hpp"

#include <chrono>
#include <fmt/format.h>
#include <limits>
#include <sqlite3.h>
#include <system_error>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* schema = "CREATE TABLE IF NOT EXISTS profile("
                               "key TEXT PRIMARY KEY NOT NULL, "
                               "kind TEXT NOT NULL CHECK (kind IN ('int','float','text')), "
                               "value NOT NULL) WITHOUT ROWID";

bool is_bad_file(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

// The file holds tables, but not our table: another program's database.
// Tables beside a profile table are the game's own (its history).
bool foreign_schema(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    bool tables = false, profile = false;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_schema WHERE type='table'", -1, &st,
                           nullptr) != SQLITE_OK)
        return false;
    while (sqlite3_step(st) == SQLITE_ROW) {
        auto name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        tables = true;
        if (name && std::string_view(name) == "profile") profile = true;
    }
    sqlite3_finalize(st);
    return tables && !profile;
}

} // namespace

SqliteStore::SqliteStore(fs::path path, Log& log) : path_(std::move(path)), log_(log) {
    std::error_code ec;
    if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);

    std::string why;
    OpenResult r = open_rw(why);
    if (r == OpenResult::Bad) {
        close();
        move_aside();
        std::string why2;
        r = open_rw(why2);
        if (r != OpenResult::Ok) why = why2;
    }
    if (r == OpenResult::Unavailable) {
        close();
        load_read_only();
        notice_ =
            fmt::format("Progress can't be saved ({}); this session is kept in memory only.", why);
        log_.write(fmt::format("profile: cannot open {} for writing: {}", path_.string(), why));
    }
}

SqliteStore::~SqliteStore() {
    close();
}

void SqliteStore::close() {
    if (upsert_) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

SqliteStore::OpenResult SqliteStore::open_rw(std::string& why) {
    if (OpenResult r = check_existing(why); r != OpenResult::Ok) return r;
    int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code) {
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        return is_bad_file(code) ? OpenResult::Bad : OpenResult::Unavailable;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, 2000);

    rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, schema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    if (!load_rows(db_, why)) return OpenResult::Bad;

    rc = sqlite3_prepare_v3(
        db_,
        "INSERT INTO profile(key, kind, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
        -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    return OpenResult::Ok;
}

bool SqliteStore::load_rows(sqlite3* db, std::string& why) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM profile", -1, &st, nullptr) !=
        SQLITE_OK) {
        why = sqlite3_errmsg(db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        auto key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        auto kind = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
        if (!key || !kind) continue;
        std::string_view k(kind);
        int type = sqlite3_column_type(st, 2);
        // A row whose value does not have the type its kind names is absent.
        if (k == "int" && type == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(st, 2);
            if (v >= std::numeric_limits<std::int32_t>::min() &&
                v <= std::numeric_limits<std::int32_t>::max())
                load_value(key, static_cast<std::int32_t>(v));
        } else if (k == "float" && type == SQLITE_FLOAT) {
            load_value(key, static_cast<float>(sqlite3_column_double(st, 2)));
        } else if (k == "text" && type == SQLITE_TEXT) {
            auto text = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
            load_value(key,
                       std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, 2))));
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        why = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

// Looks at an existing file through a connection of its own that changes
// nothing, so a file that is no profile is moved aside exactly as it was.
SqliteStore::OpenResult SqliteStore::check_existing(std::string& why) {
    std::error_code ec;
    if (!fs::exists(path_, ec) || fs::file_size(path_, ec) == 0) return OpenResult::Ok;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    OpenResult result = OpenResult::Ok;
    sqlite3_stmt* st = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        bool ok =
            rc == SQLITE_ROW &&
            std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
        if (!ok) {
            why = rc == SQLITE_ROW ? "the file is damaged" : sqlite3_errmsg(db);
            result = (rc == SQLITE_ROW || is_bad_file(sqlite3_extended_errcode(db)))
                         ? OpenResult::Bad
                         : OpenResult::Unavailable;
        }
    } else {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        result = is_bad_file(db ? sqlite3_extended_errcode(db) : rc) ? OpenResult::Bad
                                                                     : OpenResult::Unavailable;
    }
    sqlite3_finalize(st);
    if (result == OpenResult::Ok && foreign_schema(db)) {
        why = "the file belongs to another program";
        result = OpenResult::Bad;
    }
    sqlite3_close_v2(db);
    return result;
}

void SqliteStore::load_read_only() {
    // Keep what the file holds even when it cannot be written (read-only folder).
    std::error_code ec;
    if (!fs::exists(path_, ec)) return;
    sqlite3* db = nullptr;
    std::string uri = "file:" + path_.string() + "?immutable=1";
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
        SQLITE_OK) {
        std::string why;
        load_rows(db, why);
    }
    sqlite3_close_v2(db);
}

void SqliteStore::move_aside() {
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    std::error_code ec;
    fs::path target;
    for (int n = 0;; ++n) {
        target = path_;
        target += fmt::format(".bad-{}{}", stamp, n ? fmt::format("-{}", n) : "");
        if (!fs::exists(target, ec)) break;
    }
    fs::rename(path_, target, ec);
    if (ec) {
        log_.write(fmt::format("profile: could not move the bad file {} aside: {}", path_.string(),
                               ec.message()));
        return;
    }
    for (const char* side : {"-wal", "-shm"}) {
        fs::path from = path_;
        from += side;
        fs::path to = target;
        to += side;
        if (fs::exists(from, ec)) fs::rename(from, to, ec);
    }
    moved_aside_ = target;
    notice_ = fmt::format("Your saved progress could not be read. It was kept as {} and a new "
                          "profile was started.",
                          target.filename().string());
    log_.write(
        fmt::format("profile: {} is not a readable profile; moved it to {} and started afresh",
                    path_.string(), target.string()));
}

bool SqliteStore::write_row(const std::string& key, const StoredValue& v) {
    sqlite3_reset(upsert_);
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const auto* i = std::get_if<std::int32_t>(&v)) {
        sqlite3_bind_text(upsert_, 2, "int", 3, SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 3, *i);
    } else if (const auto* f = std::get_if<float>(&v)) {
        sqlite3_bind_text(upsert_, 2, "float", 5, SQLITE_STATIC);
        sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
    } else {
        const auto& s = std::get<std::string>(v);
        sqlite3_bind_text(upsert_, 2, "text", 4, SQLITE_STATIC);
        sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    // A full disk may be full of our own log: once checkpointed and cut
    // back, the same room takes this write.
    if ((rc & 0xff) == SQLITE_FULL &&
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) ==
            SQLITE_OK) {
        rc = sqlite3_step(upsert_);
        sqlite3_reset(upsert_);
    }
    if (rc == SQLITE_DONE) return true;
    if (!write_failure_logged_) {
        write_failure_logged_ = true;
        log_.write(fmt::format("profile: could not save '{}' ({}); values are kept for this run",
                               key, sqlite3_errmsg(db_)));
    }
    return false;
}

void SqliteStore::persist(const std::string& key, const StoredValue& v) {
    if (!db_) return;
    if (!write_row(key, v)) {
        unsaved_.insert(key);
        return;
    }
    unsaved_.erase(key);
    // The file takes writes again: catch up on what it missed.
    for (auto it = unsaved_.begin(); it != unsaved_.end();) {
        auto found = values().find(*it);
        if (found == values().end() || write_row(found->first, found->second))
            it = unsaved_.erase(it);
        else
            break;
    }
    if (on_saved) on_saved();
}

} // namespace platform
