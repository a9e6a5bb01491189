#include "sqlite_store.hpp"

#include "files.hpp"
#include "sqlite_util.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <platform/format.hpp>
#include <sqlite3.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

constexpr const char* table_sql = "CREATE TABLE profile("
                                  "key TEXT PRIMARY KEY NOT NULL, "
                                  "kind TEXT NOT NULL CHECK (kind IN ('int','float','text')), "
                                  "value NOT NULL) WITHOUT ROWID";
constexpr const char* schema = "CREATE TABLE IF NOT EXISTS profile("
                               "key TEXT PRIMARY KEY NOT NULL, "
                               "kind TEXT NOT NULL CHECK (kind IN ('int','float','text')), "
                               "value NOT NULL) WITHOUT ROWID";

// Opening may wait for a tool that holds the file; a write in the middle of
// a frame must not.
constexpr int open_busy_ms = 2000;
constexpr int write_busy_ms = 3;
// A last try for writes still missing when the game closes.
constexpr int close_busy_ms = 500;
// The write-ahead log is copied back into the file once it holds a quarter
// of the room the disk has for it (its own size and the free space), from
// 16 pages (about 66 KB) up to SQLite's own 1,000: each round costs three
// syncs (the log, the file, the new log's header, the last in the writer),
// so a roomy disk takes them rarely, and a nearly full one still gets a
// file of its full size early and a log that never eats the room the file
// needs to take it back. Writes in a burst keep a checkpoint on the side
// from catching up (and so does a busy machine that lets its thread wait);
// the writer itself copies the log back at half as much again, after the
// checkpoint on the side, so however late that thread runs the log never
// grows past what the disk has room for.
constexpr int wal_pages = 16;
[[maybe_unused]] constexpr int wal_cap_pages = 1000;
[[maybe_unused]] constexpr int wal_room_share = 4;
// How long a commit waits for the sync of the log that makes it outlast a
// power cut.
[[maybe_unused]] constexpr std::chrono::milliseconds log_sync_delay{1000};
// Between rounds the log's file is cut back to this, or to the longest the
// log may grow where that is more.
constexpr int wal_limit_bytes = 160 * 1024;
// A frame of the log is a page and this header.
[[maybe_unused]] constexpr std::uintmax_t frame_header_bytes = 24;
// SQLite steps a salvage read of a foreign file may take (a view may be
// endless), counted in units of the progress handler's period.
constexpr int progress_period = 1000;
constexpr int rescue_budget = 100'000;

bool is_bad_file(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

using platform::sqlite::reason;

using platform::sqlite::Statement;

std::string_view column_text(sqlite3_stmt* st, int i) {
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
    return p ? std::string_view(p, static_cast<std::size_t>(sqlite3_column_bytes(st, i)))
             : std::string_view();
}

// The words of an SQL text with case, blanks and comments of no meaning
// taken out, so two spellings of one statement compare equal.
std::vector<std::string> sql_words(std::string_view s) {
    auto lower = [](std::string_view w) {
        std::string out(w);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    };
    auto word_char = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '$' || static_cast<unsigned char>(c) >= 0x80;
    };
    std::vector<std::string> out;
    std::size_t i = 0, n = s.size();
    while (i < n) {
        char c = s[i];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
            ++i;
        } else if (s.substr(i, 2) == "--") {
            i = s.find('\n', i);
            if (i == std::string_view::npos) i = n;
        } else if (s.substr(i, 2) == "/*") {
            i = s.find("*/", i + 2);
            i = i == std::string_view::npos ? n : i + 2;
        } else if (c == '\'') {
            std::size_t j = i + 1;
            while (j < n && !(s[j] == '\'' && (j + 1 >= n || s[j + 1] != '\'')))
                j += s[j] == '\'' ? 2 : 1;
            out.emplace_back(s.substr(i, j + 1 - i));
            i = j + 1;
        } else if (c == '"' || c == '`' || c == '[') {
            char close = c == '[' ? ']' : c;
            std::size_t j = s.find(close, i + 1);
            if (j == std::string_view::npos) j = n;
            out.push_back(lower(s.substr(i + 1, j - i - 1)));
            i = j + 1;
        } else if (word_char(c)) {
            std::size_t j = i;
            while (j < n && word_char(s[j]))
                ++j;
            out.push_back(lower(s.substr(i, j - i)));
            i = j;
        } else {
            out.emplace_back(1, c);
            ++i;
        }
    }
    return out;
}

// Why the file's schema is not a profile's, or empty. SQLite's own tables
// (statistics, sequences) belong to any file, and tables beside a profile
// table are the game's own (its history); triggers and views change what a
// write does, so they make a file as foreign as another program's tables
// without a profile or a profile table of another shape.
std::string schema_problem(sqlite3* db) {
    static const std::vector<std::string> profile_words = sql_words(table_sql);
    Statement st(db, "SELECT type, name, sql FROM sqlite_schema");
    if (!st) return {};
    bool profile = false, others = false;
    while (sqlite3_step(st.st) == SQLITE_ROW) {
        std::string_view type = column_text(st.st, 0);
        std::string name(column_text(st.st, 1));
        for (char& c : name)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (type == "index") continue;
        if (type == "table" && name.starts_with("sqlite_")) continue;
        if (type == "table" && name == "profile") {
            if (sql_words(column_text(st.st, 2)) != profile_words)
                return "its profile table has another shape";
            profile = true;
        } else if (type == "table") {
            others = true;
        } else {
            return platform::format("the file holds a {}", type);
        }
    }
    return others && !profile ? "the file belongs to another program" : "";
}

int stop_after_budget(void* steps) {
    return ++*static_cast<int*>(steps) > rescue_budget;
}

using platform::sqlite::file_uri;

} // namespace

// Copies the write-ahead log back into the file on a thread of its own, so
// the two syncs of a checkpoint never fall into a frame. Without threads
// (the browser) SQLite checkpoints after the commit that fills the log.
// The thread and its connection start with the first checkpoint the log
// needs, not at the game's start: with a second thread alive every getc
// takes the stdio lock, and the window's start reads files with getc.
class SqliteStore::Checkpointer {
public:
#ifdef __EMSCRIPTEN__
    static std::unique_ptr<Checkpointer> start(sqlite3*, const fs::path&) {
        return nullptr;
    }
    int checkpoint(sqlite3* writer, int mode) {
        return sqlite3_wal_checkpoint_v2(writer, nullptr, mode, nullptr, nullptr);
    }
#else
    static std::unique_ptr<Checkpointer> start(sqlite3* writer, const fs::path& path) {
        auto c = std::unique_ptr<Checkpointer>(new Checkpointer(path));
        Statement page(writer, "PRAGMA page_size");
        if (page && sqlite3_step(page.st) == SQLITE_ROW && sqlite3_column_int(page.st, 0) > 0)
            c->page_bytes_ = static_cast<std::uintmax_t>(sqlite3_column_int(page.st, 0));
        sqlite3_wal_hook(writer, &Checkpointer::committed, c.get());
        return c;
    }

    // A checkpoint by the writer, once the one on the side (if any) is done.
    int checkpoint(sqlite3* writer, int mode) {
        std::lock_guard<std::mutex> running(running_);
        return sqlite3_wal_checkpoint_v2(writer, nullptr, mode, nullptr, nullptr);
    }

    ~Checkpointer() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

private:
    explicit Checkpointer(fs::path path) : path_(std::move(path)) {}

    // Runs in the writer after each commit. One checkpoint on the side per
    // round of the log: writes in a burst never let it catch up, so more
    // would only compete with them for the disk; only a log copied back in
    // full starts over, which the writer does itself at the latest. The
    // room is looked at again each time the log starts over.
    static int committed(void* self, sqlite3* writer, const char*, int pages) {
        auto* c = static_cast<Checkpointer*>(self);
        if (pages < c->last_pages_) c->resize(writer);
        c->last_pages_ = pages;
        if (pages < c->side_at_) {
            c->asked_ = false;
        } else if (pages >= c->side_at_ * 3 / 2 || (!c->asked_ && !c->ask())) {
            c->checkpoint(writer, SQLITE_CHECKPOINT_PASSIVE);
        }
        c->sync_soon();
        return SQLITE_OK;
    }

    // A commit is in the log, which is synced only when it is copied back:
    // it survives the game's crash, not the system's. The side thread syncs
    // the log a second after a commit, so a power cut loses at most that
    // last second of writes, for one sync a second at most. It starts for
    // that only with a commit a second after the first one waiting.
    void sync_soon() {
        auto now = std::chrono::steady_clock::now();
        bool wake = false, start = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (failed_) return;
            if (!sync_pending_) {
                sync_pending_ = true;
                sync_due_ = now + log_sync_delay;
                wake = thread_.joinable();
            }
            start = !thread_.joinable() && now >= sync_due_;
        }
        if (wake) wake_.notify_one();
        if (start) start_thread();
    }

    // The log's length for this round, and the size its file is cut back
    // to when it starts over: the longest it may grow, so that a roomy
    // disk rewrites the same blocks instead of growing the file again.
    void resize(sqlite3* writer) {
        side_at_ = log_pages();
        std::uintmax_t longest = (static_cast<std::uintmax_t>(side_at_) * 3 / 2 + 1) *
                                 (page_bytes_ + frame_header_bytes);
        std::uintmax_t limit = std::max<std::uintmax_t>(wal_limit_bytes, longest);
        if (limit == limit_bytes_) return;
        limit_bytes_ = limit;
        sqlite3_exec(writer, platform::format("PRAGMA journal_size_limit={}", limit).c_str(),
                     nullptr, nullptr, nullptr);
    }

    // A quarter of the room the disk has for the log, in pages.
    int log_pages() const {
        std::error_code ec;
        fs::path folder = path_.parent_path();
        std::uintmax_t room = fs::space(folder.empty() ? fs::path(".") : folder, ec).available;
        if (ec) return wal_pages;
        fs::path wal = path_;
        wal += "-wal";
        if (std::uintmax_t log = fs::file_size(wal, ec); !ec) room += log;
        std::uintmax_t pages = room / wal_room_share / (page_bytes_ + frame_header_bytes);
        return static_cast<int>(std::clamp<std::uintmax_t>(pages, wal_pages, wal_cap_pages));
    }

    void start_thread() {
        try {
            thread_ = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            std::lock_guard<std::mutex> lock(mutex_);
            failed_ = true;
        }
    }

    // False when there is no side thread to ask: the writer copies back.
    bool ask() {
        asked_ = true;
        if (!thread_.joinable()) start_thread();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (failed_) return false;
            wanted_ = true;
        }
        wake_.notify_one();
        return true;
    }

    void run() {
        sqlite3* db = nullptr;
        // A connection sees the log only once it has read the file.
        if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db);
            std::lock_guard<std::mutex> lock(mutex_);
            failed_ = true;
            return;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        while (!stop_) {
            if (wanted_) {
                wanted_ = false;
                lock.unlock();
                {
                    std::lock_guard<std::mutex> running(running_);
                    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                              nullptr);
                }
                lock.lock();
            } else if (sync_pending_ && std::chrono::steady_clock::now() >= sync_due_) {
                sync_pending_ = false;
                lock.unlock();
                sqlite3_file* log = nullptr;
                if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) ==
                        SQLITE_OK &&
                    log && log->pMethods)
                    log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
                lock.lock();
            } else if (sync_pending_) {
                wake_.wait_until(lock, sync_due_);
            } else {
                wake_.wait(lock);
            }
        }
        lock.unlock();
        sqlite3_close_v2(db);
    }

    fs::path path_;
    std::mutex mutex_;
    // Held while the thread checkpoints: a checkpoint never gives way to
    // another one under way, it waits for it.
    std::mutex running_;
    std::condition_variable wake_;
    bool wanted_ = false;
    bool stop_ = false;
    bool failed_ = false;
    bool sync_pending_ = false;
    std::chrono::steady_clock::time_point sync_due_;
    bool asked_ = false; // the writer's alone
    // The writer's alone too: the log's length at the last commit (none
    // yet) and the length at which the side thread is asked to copy it back.
    int last_pages_ = std::numeric_limits<int>::max();
    int side_at_ = wal_pages;
    std::uintmax_t page_bytes_ = 4096;
    std::uintmax_t limit_bytes_ = wal_limit_bytes;
    std::thread thread_;
#endif
};

SqliteStore::SqliteStore(fs::path path, Log& log, KeyFilter keys, Journal journal)
    : path_(std::move(path)), log_(log), keys_(std::move(keys)), journal_(journal) {
    std::error_code ec;
    if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);

    std::string why;
    Rows rescued;
    OpenResult r = open_rw(why);
    if (r == OpenResult::Bad) {
        close();
        move_aside(why);
        if (foreign_ && !moved_aside_.empty()) rescued = rescue(moved_aside_);
        r = open_rw(why);
        // A file that could not be moved aside is still in the way.
        if (r == OpenResult::Bad) open_error_ = SQLITE_CANTOPEN;
    }
    if (r != OpenResult::Ok) {
        close();
        if (!loaded_) load_read_only();
        save_notice_ = platform::format("Progress is not being saved: {}. This session is kept in "
                                        "memory only.",
                                        unavailable_reason());
        if (moved_aside_.empty())
            notice_ = save_notice_;
        else
            // Where the old file went, and that the fresh one saves nothing either.
            notice_ = platform::format("Your saved progress could not be read. It was kept as {}. "
                                       "{}",
                                       moved_aside_.filename().string(), save_notice_);
        log_.write(
            platform::format("profile: cannot open {} for writing: {}", path_.string(), why));
    }
    for (auto& [key, value] : rescued) {
        load_value(key, value);
        persist(key, value);
    }
    if (!rescued.empty()) {
        notice_ =
            platform::format("Your saved progress could not be read as it was. It was kept as "
                             "{}; {} saved values from it were copied into a new profile.",
                             moved_aside_.filename().string(), rescued.size());
        log_.write(platform::format("profile: copied {} values from {}", rescued.size(),
                                    moved_aside_.string()));
    }
}

std::string SqliteStore::unavailable_reason() const {
    if (db_) return {};
    // SQLite cannot make its side files in a folder that takes no writes:
    // that is the reason, not the file.
    int primary = open_error_ & 0xff;
    if ((primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY) && path_.has_parent_path() &&
        ::access(path_.parent_path().c_str(), W_OK) != 0 && (errno == EROFS || errno == EACCES))
        return "the profile's folder is read-only";
    return reason(open_error_);
}

SqliteStore::~SqliteStore() {
    if (db_ && !unsaved_.empty()) {
        sqlite3_busy_timeout(db_, close_busy_ms);
        catch_up();
    }
    close();
}

void SqliteStore::close() {
    checkpointer_.reset();
    if (upsert_) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

SqliteStore::OpenResult SqliteStore::open_rw(std::string& why) {
    if (OpenResult r = check_existing(why); r != OpenResult::Ok) return r;
    // No file yet, or one with nothing in it, and no journal or log beside it.
    auto absent_or_empty = [](const fs::path& p) {
        std::error_code ec;
        if (!fs::exists(p, ec)) return !ec;
        return fs::file_size(p, ec) == 0 && !ec;
    };
    auto absent = [](fs::path p, const char* side) {
        std::error_code ec;
        return !fs::exists(p += side, ec) && !ec;
    };
    bool fresh = journal_ == Journal::Wal && absent_or_empty(path_) && absent(path_, "-journal") &&
                 absent(path_, "-wal");
    int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code) {
        why = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        open_error_ = code;
        return is_bad_file(code) ? OpenResult::Bad : OpenResult::Unavailable;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, open_busy_ms);
    // A file the system lets us read but not write opens without an error;
    // every write would then fail.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        why = "the file is read-only";
        open_error_ = SQLITE_READONLY;
        return OpenResult::Unavailable;
    }

    // A new file's switch to the log writes its first page through a
    // rollback journal. The journal guards nothing there, the file being
    // empty (a crash leaves it empty or switched), so it goes without its
    // two syncs; the page itself is synced once, before the log takes a
    // commit, which a file without that page would lose.
    std::string pragmas = platform::format("PRAGMA synchronous={}; PRAGMA journal_size_limit={}; "
                                           "PRAGMA wal_autocheckpoint={}",
                                           fresh ? "OFF" : "NORMAL", wal_limit_bytes, wal_pages);
    rc = sqlite3_exec(db_, pragmas.c_str(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db_,
                          journal_ == Journal::Wal ? "PRAGMA journal_mode=WAL"
                                                   : "PRAGMA journal_mode=DELETE",
                          nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && fresh) {
        sqlite3_file* file = nullptr;
        rc = sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file);
        if (rc == SQLITE_OK && file && file->pMethods)
            rc = file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, schema, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    Rows rows;
    if (!read_rows(db_, rows, why)) return OpenResult::Bad;
    for (auto& [key, value] : rows)
        load_value(std::move(key), std::move(value));
    loaded_ = true;

    rc = sqlite3_prepare_v3(
        db_,
        "INSERT INTO profile(key, kind, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
        -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_busy_timeout(db_, write_busy_ms);
    // A rollback journal has no log to copy back.
    if (journal_ == Journal::Wal) checkpointer_ = Checkpointer::start(db_, path_);
    return OpenResult::Ok;
}

bool SqliteStore::read_rows(sqlite3* db, Rows& out, std::string& why) const {
    auto failed = [&] {
        why = sqlite3_errmsg(db);
        return false;
    };
    std::set<std::string, std::less<>> wanted(keys_.keys.begin(), keys_.keys.end());
    for (const std::string& prefix : keys_.prefixes) {
        // Keys with the prefix sort between it and the prefix with its last
        // byte raised.
        std::string upper = prefix;
        while (!upper.empty() && static_cast<unsigned char>(upper.back()) == 0xff)
            upper.pop_back();
        if (!upper.empty()) upper.back() = static_cast<char>(upper.back() + 1);
        Statement st(db, upper.empty() ? "SELECT key FROM profile WHERE key >= ?1"
                                       : "SELECT key FROM profile WHERE key >= ?1 AND key < ?2");
        if (!st) return failed();
        sqlite3_bind_text(st.st, 1, prefix.data(), static_cast<int>(prefix.size()), SQLITE_STATIC);
        sqlite3_bind_text(st.st, 2, upper.data(), static_cast<int>(upper.size()), SQLITE_STATIC);
        int rc;
        while ((rc = sqlite3_step(st.st)) == SQLITE_ROW)
            if (sqlite3_column_type(st.st, 0) == SQLITE_TEXT) wanted.emplace(column_text(st.st, 0));
        if (rc != SQLITE_DONE) return failed();
    }

    Statement get(db, "SELECT kind, value FROM profile WHERE key = ?1");
    if (!get) return failed();
    for (const std::string& key : wanted) {
        sqlite3_reset(get.st);
        sqlite3_bind_text(get.st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        int rc = sqlite3_step(get.st);
        if (rc == SQLITE_DONE) continue;
        // Longer than the connection allows (a rescue's bound): only this value is lost.
        if ((rc & 0xff) == SQLITE_TOOBIG) {
            log_.write(
                platform::format("profile: left '{}' unread: its value is more than the game "
                                 "ever writes",
                                 key));
            sqlite3_reset(get.st);
            continue;
        }
        if (rc != SQLITE_ROW) return failed();
        std::string_view kind = column_text(get.st, 0);
        int type = sqlite3_column_type(get.st, 1);
        // A row whose value does not have the type its kind names is absent.
        if (kind == "int" && type == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(get.st, 1);
            if (v >= std::numeric_limits<std::int32_t>::min() &&
                v <= std::numeric_limits<std::int32_t>::max())
                out.emplace_back(key, static_cast<std::int32_t>(v));
        } else if (kind == "float" && type == SQLITE_FLOAT) {
            out.emplace_back(key, static_cast<float>(sqlite3_column_double(get.st, 1)));
        } else if (kind == "text" && type == SQLITE_TEXT) {
            std::string_view text = column_text(get.st, 1);
            if (text.size() > keys_.max_value_bytes)
                log_.write(
                    platform::format("profile: left '{}' unread: its {} bytes are more than the "
                                     "game ever writes",
                                     key, text.size()));
            else
                out.emplace_back(key, std::string(text));
        }
    }
    sqlite3_reset(get.st);
    return true;
}

// Looks at an existing file through a connection of its own that changes
// nothing, so a file that is no profile is moved aside exactly as it was.
SqliteStore::OpenResult SqliteStore::check_existing(std::string& why) {
    for (const char* side : {"", "-wal", "-shm"}) {
        fs::path p = path_;
        p += side;
        if (!absent_or_regular(p)) {
            why = platform::format("{} is not a regular file", p.string());
            open_error_ = SQLITE_CANTOPEN;
            return OpenResult::Unavailable;
        }
    }
    std::error_code ec;
    if (!fs::exists(path_, ec) || fs::file_size(path_, ec) == 0) return OpenResult::Ok;
    // A journal left by a writer killed in the middle of a commit makes the
    // file unreadable for a reader; a writer's first read rolls it back and
    // so puts the file as it was before that commit, as any tool would.
    fs::path journal = path_;
    journal += "-journal";
    if (fs::exists(journal, ec)) {
        sqlite3* writer = nullptr;
        if (sqlite3_open_v2(path_.c_str(), &writer, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
            sqlite3_busy_timeout(writer, open_busy_ms);
            sqlite3_exec(writer, "SELECT 1 FROM sqlite_schema LIMIT 1", nullptr, nullptr, nullptr);
        }
        sqlite3_close_v2(writer);
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (db) sqlite3_busy_timeout(db, open_busy_ms);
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
            open_error_ = sqlite3_extended_errcode(db);
            result = (rc == SQLITE_ROW || is_bad_file(sqlite3_extended_errcode(db)))
                         ? OpenResult::Bad
                         : OpenResult::Unavailable;
        }
    } else {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        open_error_ = db ? sqlite3_extended_errcode(db) : rc;
        result = is_bad_file(open_error_) ? OpenResult::Bad : OpenResult::Unavailable;
    }
    sqlite3_finalize(st);
    if (result == OpenResult::Ok) {
        if (std::string problem = schema_problem(db); !problem.empty()) {
            why = problem;
            foreign_ = true;
            result = OpenResult::Bad;
        }
    }
    sqlite3_close_v2(db);
    return result;
}

void SqliteStore::load_read_only() {
    // Keep what the file holds even when it cannot be written (read-only
    // folder or file). A read-only folder may not let SQLite read the log
    // beside the file; then the file alone is read.
    std::error_code ec;
    if (!fs::exists(path_, ec) || !absent_or_regular(path_)) return;
    fs::path wal = path_, shm = path_;
    wal += "-wal";
    shm += "-shm";
    bool sides_ok = absent_or_regular(wal) && absent_or_regular(shm);
    for (const char* query : {"mode=ro", "immutable=1"}) {
        if (!sides_ok && std::string_view(query) == "mode=ro") continue;
        sqlite3* db = nullptr;
        std::string uri = file_uri(path_, query);
        Rows rows;
        std::string why;
        bool ok = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                  nullptr) == SQLITE_OK &&
                  read_rows(db, rows, why);
        sqlite3_close_v2(db);
        if (!ok) continue;
        for (auto& [key, value] : rows)
            load_value(std::move(key), std::move(value));
        return;
    }
}

// Reads what reads correctly from a sound file that was moved aside for its
// schema, through its own read-only connection: nothing in it runs (a
// trigger fires only on writes) and a view gets a bounded number of steps.
SqliteStore::Rows SqliteStore::rescue(const fs::path& file) const {
    Rows rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        int steps = 0;
        sqlite3_progress_handler(db, progress_period, stop_after_budget, &steps);
        sqlite3_limit(db, SQLITE_LIMIT_LENGTH,
                      static_cast<int>(std::min<std::size_t>(keys_.max_value_bytes + 1,
                                                             std::numeric_limits<int>::max())));
        std::string why;
        if (!read_rows(db, rows, why)) {
            log_.write(
                platform::format("profile: could not copy values from {}: {}", file.string(), why));
            rows.clear();
        }
    }
    sqlite3_close_v2(db);
    return rows;
}

void SqliteStore::move_aside(const std::string& why) {
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    std::error_code ec;
    fs::path target;
    for (int n = 0;; ++n) {
        target = path_;
        target += platform::format(".bad-{}{}", stamp, n ? platform::format("-{}", n) : "");
        if (!fs::exists(target, ec)) break;
    }
    fs::rename(path_, target, ec);
    if (ec) {
        log_.write(platform::format("profile: could not move the bad file {} aside: {}",
                                    path_.string(), ec.message()));
        return;
    }
    for (const char* side : {"-wal", "-shm"}) {
        fs::path from = path_;
        from += side;
        fs::path to = target;
        to += side;
        // A symlink goes with it too, also one that leads nowhere.
        if (fs::exists(fs::symlink_status(from, ec))) fs::rename(from, to, ec);
    }
    moved_aside_ = target;
    notice_ = platform::format("Your saved progress could not be read. It was kept as {} and a new "
                               "profile was started.",
                               target.filename().string());
    log_.write(platform::format(
        "profile: {} is not a readable profile ({}); moved it to {} and started afresh",
        path_.string(), why, target.string()));
}

void SqliteStore::bind_row(const std::string& key, const StoredValue& v) {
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
}

bool SqliteStore::write_row(const std::string& key, const StoredValue& v) {
    bind_row(key, v);
    int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    // A full disk may be full of our own log: once checkpointed and cut
    // back, the same room takes this write.
    if ((rc & 0xff) == SQLITE_FULL &&
        (checkpointer_ ? checkpointer_->checkpoint(db_, SQLITE_CHECKPOINT_TRUNCATE)
                       : sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE,
                                                   nullptr, nullptr)) == SQLITE_OK) {
        rc = sqlite3_step(upsert_);
        sqlite3_reset(upsert_);
    }
    if (rc == SQLITE_DONE) return true;
    save_notice_ =
        platform::format("Progress is not being saved: {}. It is kept and saved as soon as "
                         "the file takes it.",
                         reason(rc));
    if (!write_failure_logged_) {
        write_failure_logged_ = true;
        log_.write(
            platform::format("profile: could not save '{}' ({}); values are kept for this run", key,
                             sqlite3_errmsg(db_)));
    }
    return false;
}

bool SqliteStore::persist_all(const Values& values) {
    if (!db_) return false;
    auto exec = [&](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); };
    if (exec("BEGIN IMMEDIATE") != SQLITE_OK) return false;
    bool ok = exec("DELETE FROM profile") == SQLITE_OK;
    for (auto it = values.begin(); ok && it != values.end(); ++it)
        ok = write_row(it->first, it->second);
    if (!ok || exec("COMMIT") != SQLITE_OK) {
        exec("ROLLBACK");
        log_.write("profile: could not replace the whole profile; kept it as it was");
        return false;
    }
    unsaved_.clear();
    save_notice_.clear();
    if (on_saved) on_saved();
    return true;
}

void SqliteStore::persist_together(const Written& written) {
    // One transaction while the file takes every write. Otherwise, or if any
    // step of it fails, each goes alone, with a single write's retry and
    // reports; the transaction left nothing behind.
    auto exec = [&](const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); };
    if (db_ && unsaved_.empty() && exec("BEGIN IMMEDIATE") == SQLITE_OK) {
        bool ok = true;
        for (auto it = written.begin(); ok && it != written.end(); ++it) {
            bind_row((*it)->first, (*it)->second);
            ok = sqlite3_step(upsert_) == SQLITE_DONE;
            sqlite3_reset(upsert_);
        }
        if (ok && exec("COMMIT") == SQLITE_OK) {
            if (on_saved) on_saved();
            return;
        }
        if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
    }
    ProfileStore::persist_together(written);
}

void SqliteStore::catch_up() {
    for (auto it = unsaved_.begin(); it != unsaved_.end();) {
        auto found = values().find(*it);
        if (found == values().end() || write_row(found->first, found->second))
            it = unsaved_.erase(it);
        else
            break;
    }
}

void SqliteStore::persist(const std::string& key, const StoredValue& v) {
    if (!db_) {
        unsaved_.insert(key);
        return;
    }
    if (!write_row(key, v)) {
        unsaved_.insert(key);
        return;
    }
    if (!unsaved_.empty()) {
        unsaved_.erase(key);
        // The file takes writes again: catch up on what it missed.
        catch_up();
        if (unsaved_.empty()) {
            save_notice_.clear();
            write_failure_logged_ = false;
            log_.write("profile: saving works again; every kept value is saved");
        }
    }
    if (on_saved) on_saved();
}

} // namespace platform
