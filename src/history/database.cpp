#include "database.hpp"

#include <algorithm>
#include <array>
#include <limits>
#include <platform/files.hpp>
#include <platform/format.hpp>
#include <platform/sqlite_util.hpp>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unordered_map>

namespace history {

namespace fs = std::filesystem;

namespace {

constexpr Migration steps_of_this_build[] = {
    {1, "CREATE TABLE games(id INTEGER PRIMARY KEY, started TEXT NOT NULL, ended TEXT, "
        "mode INTEGER NOT NULL, time_run INTEGER NOT NULL, points INTEGER NOT NULL, "
        "right INTEGER NOT NULL, wrong INTEGER NOT NULL, late INTEGER NOT NULL, "
        "revives INTEGER NOT NULL, xp REAL NOT NULL);"
        "CREATE TABLE answers(game INTEGER NOT NULL REFERENCES games(id), n INTEGER NOT NULL, "
        "outcome TEXT NOT NULL CHECK (outcome IN ('right','wrong','late')), reaction_ms INTEGER, "
        "allowance_ms INTEGER NOT NULL, congruent INTEGER, PRIMARY KEY (game, n)) WITHOUT ROWID;"
        // The statistics screen reads one mode and variant, newest first.
        "CREATE INDEX games_by_variant ON games(mode, time_run, id);"},
    // Totals per mode and variant over the finished games up to `upto`, so
    // the statistics screen reads a row and the few games after it, not
    // every game ever played.
    {2, "CREATE TABLE game_totals(mode INTEGER NOT NULL, time_run INTEGER NOT NULL, "
        "games INTEGER NOT NULL, best INTEGER NOT NULL, right INTEGER NOT NULL, "
        "wrong INTEGER NOT NULL, late INTEGER NOT NULL, upto INTEGER NOT NULL, "
        "PRIMARY KEY (mode, time_run)) WITHOUT ROWID;"
        "INSERT INTO game_totals SELECT mode, time_run, count(*), max(points), sum(right), "
        "sum(wrong), sum(late), max(id) FROM games WHERE ended IS NOT NULL "
        "GROUP BY mode, time_run;"},
};
constexpr const char* fill_totals_sql =
    "DELETE FROM game_totals; INSERT INTO game_totals SELECT mode, time_run, count(*), "
    "max(points), sum(right), sum(wrong), sum(late), max(id) FROM games WHERE ended IS NOT NULL "
    "GROUP BY mode, time_run";
constexpr const char* totals_columns = "mode, time_run, games, best, right, wrong, late, upto";
// What tables that read as ours but carry no version (rebuilt by a tool
// from a text dump) lack of the current schema.
constexpr const char* adopt_sql =
    "CREATE INDEX IF NOT EXISTS games_by_variant ON games(mode, time_run, id)";

// The columns this build reads and writes; a table without them is not ours.
constexpr const char* game_columns =
    "id, started, ended, mode, time_run, points, right, wrong, late, revives, xp";
constexpr const char* answer_columns = "game, n, outcome, reaction_ms, allowance_ms, congruent";

// A connection waits this long at start for a tool that holds the file.
constexpr int open_busy_ms = 2000;

using platform::sqlite::Statement;

bool exec(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool prepares(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
    sqlite3_finalize(st);
    return ok;
}

bool reads_as_games(sqlite3* db, const std::string& table) {
    return prepares(db, platform::format("SELECT {} FROM \"{}\" LIMIT 0", game_columns, table));
}

bool reads_as_answers(sqlite3* db, const std::string& table) {
    return prepares(db, platform::format("SELECT {} FROM \"{}\" LIMIT 0", answer_columns, table));
}

bool reads_as_totals(sqlite3* db, const std::string& table) {
    return prepares(db, platform::format("SELECT {} FROM \"{}\" LIMIT 0", totals_columns, table));
}

// Whether the schema holds an object of that name, of that type or (with
// none) of any.
bool has(sqlite3* db, const std::string& name, const char* type = nullptr) {
    sqlite3_stmt* st = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db,
                           "SELECT 1 FROM sqlite_schema WHERE lower(name) = lower(?1) "
                           "AND (?2 IS NULL OR type = ?2)",
                           -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
        if (type) sqlite3_bind_text(st, 2, type, -1, SQLITE_STATIC);
        found = sqlite3_step(st) == SQLITE_ROW;
    }
    sqlite3_finalize(st);
    return found;
}

bool has_table(sqlite3* db, const std::string& name) {
    return has(db, name, "table");
}

// A trigger runs another program's statements inside our writes.
bool has_trigger_on(sqlite3* db, const std::string& table) {
    sqlite3_stmt* st = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db,
                           "SELECT 1 FROM sqlite_schema WHERE type = 'trigger' "
                           "AND lower(tbl_name) = lower(?1)",
                           -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, table.c_str(), -1, SQLITE_TRANSIENT);
        found = sqlite3_step(st) == SQLITE_ROW;
    }
    sqlite3_finalize(st);
    return found;
}

std::optional<long long> rows_in(sqlite3* db, const std::string& table) {
    sqlite3_stmt* st = nullptr;
    std::optional<long long> n;
    if (sqlite3_prepare_v2(db, platform::format("SELECT count(*) FROM \"{}\"", table).c_str(), -1,
                           &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
}

std::optional<int> int_pragma(sqlite3* db, const char* pragma) {
    sqlite3_stmt* st = nullptr;
    std::optional<int> v;
    if (sqlite3_prepare_v2(db, pragma, -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return v;
}

void bind_optional(sqlite3_stmt* st, int i, std::optional<int> v) {
    if (v)
        sqlite3_bind_int(st, i, *v);
    else
        sqlite3_bind_null(st, i);
}

Outcome outcome_of(const unsigned char* text) {
    std::string_view s = text ? reinterpret_cast<const char*>(text) : "";
    return s == "right" ? Outcome::Right : s == "wrong" ? Outcome::Wrong : Outcome::Late;
}

std::optional<int> optional_int(sqlite3_stmt* st, int col) {
    if (sqlite3_column_type(st, col) == SQLITE_NULL) return std::nullopt;
    return sqlite3_column_int(st, col);
}

using platform::sqlite::file_uri;

fs::path beside(const fs::path& p, const char* suffix) {
    fs::path s = p;
    s += suffix;
    return s;
}

// A connection that only reads the file, or null with `why` set. A FIFO or
// a device in the file's place (or its log's) is refused before SQLite
// could block on it. A folder that cannot be written may not let SQLite
// make the -shm it needs to read a log; with no log beside the file,
// reading it as immutable is exact.
sqlite3* open_to_read(const fs::path& p, std::string& why) {
    for (const char* side : {"", "-wal", "-shm"}) {
        if (!platform::absent_or_regular(beside(p, side))) {
            why = platform::format("{} is not a regular file", beside(p, side).string());
            return nullptr;
        }
    }
    std::error_code ec;
    fs::path wal = beside(p, "-wal");
    bool log_beside = fs::exists(wal, ec) && fs::file_size(wal, ec) > 0;
    for (const char* query : {"mode=ro", "immutable=1"}) {
        if (log_beside && std::string_view(query) == "immutable=1") break;
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(file_uri(p, query).c_str(), &db,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        sqlite3_stmt* st = nullptr;
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db, 1);
            sqlite3_busy_timeout(db, open_busy_ms);
            rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_schema", -1, &st, nullptr);
            if (rc == SQLITE_OK) rc = sqlite3_step(st) == SQLITE_ROW ? SQLITE_OK : SQLITE_ERROR;
        }
        if (rc == SQLITE_OK) {
            sqlite3_finalize(st);
            return db;
        }
        // The first reason is the one that counts; the immutable try is a fallback.
        if (std::string_view(query) == "mode=ro")
            why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_finalize(st);
        sqlite3_close_v2(db);
    }
    return nullptr;
}

// Writes one value as a CSV field (RFC 4180). Texts that a spreadsheet
// would run as a formula get a leading ' inside their quotes; numbers stored
// as numbers are never changed, so -3 stays a number.
void write_field(std::string& out, sqlite3_stmt* st, int c) {
    int type = sqlite3_column_type(st, c);
    if (type == SQLITE_NULL) return;
    auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
    std::string_view s(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
    if (type == SQLITE_INTEGER || type == SQLITE_FLOAT) {
        out += s;
        return;
    }
    bool formula = !s.empty() && std::string_view("=+-@\t\r").find(s[0]) != std::string_view::npos;
    if (!formula && s.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += s;
        return;
    }
    out += '"';
    if (formula) out += '\'';
    for (char ch : s) {
        if (ch == '"') out += '"';
        out += ch;
    }
    out += '"';
}

} // namespace

std::span<const Migration> migrations() {
    return steps_of_this_build;
}

Database::Database(fs::path path, platform::Log& log, std::span<const Migration> steps)
    : Database(std::move(path), log, Access::ReadWrite, steps) {}

Database::Database(fs::path path, platform::Log& log, Access access,
                   std::span<const Migration> steps)
    : log_(log), steps_(steps) {
    if (access == Access::ReadOnly) {
        open_read_only(path);
        return;
    }
    bool memory = path == ":memory:";
    for (const char* side : {"", "-wal", "-shm"}) {
        if (!memory && !platform::absent_or_regular(beside(path, side))) {
            log_once(platform::format("cannot open {}: it is not a regular file",
                                      beside(path, side).string()));
            error_ = SQLITE_CANTOPEN;
            return;
        }
    }
    int rc =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        log_once(platform::format("cannot open {}: {}", path.string(),
                                  db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)));
        error_ = rc;
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return;
    }
    // A file the system lets us read but not write opens without an error:
    // its games are still there to be shown.
    if (sqlite3_db_readonly(db_, "main") == 1) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
        open_read_only(path);
        return;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, open_busy_ms);
    // The journal is the profile store's choice for the file (a write-ahead
    // log on the desktop, a rollback journal in the browser): not set here.
    exec(db_, "PRAGMA synchronous=NORMAL");
    // The profile store copies the log back on a thread of its own, from
    // 1,000 pages at the most and by its writer at 1,500; this connection
    // does it only past that, or a game over would take its syncs.
    exec(db_, "PRAGMA wal_autocheckpoint=2000");
    if (!upgrade() || !prepare()) {
        if (last_why_.empty()) failed("cannot make the history tables");
        log_once(platform::format("{} keeps no history: {}", path.string(), last_why_));
        finalize();
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return;
    }
    schema_seen_ = int_pragma(db_, "PRAGMA schema_version");
    // Another program holding the file costs a game over a few
    // milliseconds at most; the game then waits in memory.
    sqlite3_busy_timeout(db_, write_busy_ms);
}

Database::~Database() {
    finalize();
    if (db_) sqlite3_close_v2(db_);
}

void Database::open_read_only(const fs::path& path) {
    read_only_ = true;
    error_ = SQLITE_READONLY;
    std::string why;
    db_ = open_to_read(path, why);
    if (!db_) log_once(platform::format("cannot read {}: {}", path.string(), why));
    totals_ = db_ && has_table(db_, "game_totals") && reads_as_totals(db_, "game_totals");
}

// Sound tables of ours: the totals are used if they read as ours, made if
// they are missing.
bool Database::use_totals() {
    if (has_table(db_, "game_totals")) {
        totals_ = reads_as_totals(db_, "game_totals");
        return true;
    }
    if (!exec(db_, "BEGIN IMMEDIATE")) return false;
    if (refill_totals() && exec(db_, "COMMIT")) return true;
    failed("cannot make the history tables");
    return false;
}

void Database::wait_for_writers(int ms) {
    if (db_) sqlite3_busy_timeout(db_, ms);
}

void Database::log_once(const std::string& what) {
    if (failure_logged_) return;
    failure_logged_ = true;
    log_.write("history: " + what);
}

int Database::version() const {
    if (!db_) return 0;
    return int_pragma(db_, "PRAGMA user_version").value_or(0);
}

bool Database::sound(std::string* why) {
    auto no = [&](const char* what) {
        if (why) *why = what;
        return false;
    };
    if (!has_table(db_, "games") || !has_table(db_, "answers")) return no("a table is missing");
    if (!reads_as_games(db_, "games") || !reads_as_answers(db_, "answers"))
        return no("they have other columns");
    if (has_trigger_on(db_, "games") || has_trigger_on(db_, "answers") ||
        has_trigger_on(db_, "game_totals"))
        return no("another program added a trigger to them");
    return true;
}

// The totals made again from the games, in the caller's transaction; a
// totals table that is not ours is left alone and not used.
bool Database::refill_totals() {
    totals_ = false;
    if (!has_table(db_, "game_totals")) {
        // Only this build's steps know the table.
        if (steps_.data() != migrations().data() || !exec(db_, steps_of_this_build[1].sql))
            return !has(db_, "game_totals");
    } else if (!reads_as_totals(db_, "game_totals")) {
        return true;
    } else if (!exec(db_, fill_totals_sql)) {
        return false;
    }
    totals_ = true;
    return true;
}

bool Database::run_steps(int from) {
    for (const Migration& m : steps_) {
        if (m.to <= from) continue;
        if (!exec(db_, "BEGIN IMMEDIATE")) return false;
        if (!exec(db_, m.sql) || !exec(db_, platform::format("PRAGMA user_version={}", m.to)) ||
            !exec(db_, "COMMIT")) {
            failed("cannot make the history tables");
            return false;
        }
    }
    return true;
}

// A file without a history gets every step at once: one commit, and a
// start killed in the middle leaves no history or the whole of it.
bool Database::make_fresh() {
    if (!exec(db_, "BEGIN IMMEDIATE")) return false;
    bool ok = true;
    for (const Migration& m : steps_)
        ok = ok && exec(db_, m.sql);
    int latest = steps_.empty() ? 0 : steps_.back().to;
    if (ok && exec(db_, platform::format("PRAGMA user_version={}", latest)) && exec(db_, "COMMIT"))
        return true;
    failed("cannot make the history tables");
    return false;
}

// Both tables anew, in the transaction the caller holds. Tables in their
// place are renamed aside, never dropped, and the games and answers in them
// that read correctly are copied over; an aside table left with nothing in
// it (no row, no trigger) goes. The profile table is never named here.
bool Database::make_tables(const std::string& why) {
    bool games = has_table(db_, "games"), answers = has_table(db_, "answers"),
         totals = has_table(db_, "game_totals");
    std::string games_aside, answers_aside, totals_aside;
    if (games || answers || totals) {
        int n = 1;
        while (has(db_, platform::format("games_bad_{}", n)) ||
               has(db_, platform::format("answers_bad_{}", n)) ||
               has(db_, platform::format("game_totals_bad_{}", n)))
            ++n;
        games_aside = platform::format("games_bad_{}", n);
        answers_aside = platform::format("answers_bad_{}", n);
        totals_aside = platform::format("game_totals_bad_{}", n);
        // Renamed as they are: a trigger or view elsewhere that names them
        // (broken or not) must not stop the rename.
        exec(db_, "PRAGMA legacy_alter_table=ON");
        bool ok =
            (!games ||
             exec(db_, platform::format("ALTER TABLE games RENAME TO {}", games_aside))) &&
            (!answers ||
             exec(db_, platform::format("ALTER TABLE answers RENAME TO {}", answers_aside))) &&
            (!totals ||
             exec(db_, platform::format("ALTER TABLE game_totals RENAME TO {}", totals_aside)));
        exec(db_, "PRAGMA legacy_alter_table=OFF");
        // An index holds nothing of its own; ours would not let the new one be made.
        if (!ok || !exec(db_, "DROP INDEX IF EXISTS games_by_variant")) return false;
    }
    for (const Migration& m : steps_)
        if (!exec(db_, m.sql)) return false;
    int latest = steps_.empty() ? 0 : steps_.back().to;
    if (!exec(db_, platform::format("PRAGMA user_version={}", latest))) return false;
    totals_ = has_table(db_, "game_totals");
    if (!games && !answers && !totals) return true;

    // Rows of each aside table that the new tables did not take.
    std::unordered_map<std::string, long long> left;
    for (const std::string& t : {games_aside, answers_aside})
        if (has_table(db_, t)) left[t] = rows_in(db_, t).value_or(-1);
    int copied = 0;
    if (games && reads_as_games(db_, games_aside)) {
        if (!exec(db_, platform::format(
                           "INSERT OR IGNORE INTO games({0}) SELECT {0} FROM {1} ORDER BY id",
                           game_columns, games_aside)))
            return false;
        copied = sqlite3_changes(db_);
        left[games_aside] -= copied;
        if (answers && reads_as_answers(db_, answers_aside)) {
            if (!exec(db_,
                      platform::format("INSERT OR IGNORE INTO answers({0}) SELECT {0} FROM {1} "
                                       "WHERE game IN (SELECT id FROM games)",
                                       answer_columns, answers_aside)))
                return false;
            left[answers_aside] -= sqlite3_changes(db_);
        }
    }
    if (!refill_totals()) return false;
    // Totals of ours are worked out from the games again: nothing is lost.
    if (totals && reads_as_totals(db_, totals_aside) && !has_trigger_on(db_, totals_aside) &&
        !exec(db_, platform::format("DROP TABLE {}", totals_aside)))
        return false;
    // An aside table whose every row was copied and that runs nothing holds
    // nothing the new tables lack.
    std::string kept;
    for (const std::string& t : {games_aside, answers_aside, totals_aside}) {
        if (!has_table(db_, t)) continue;
        if (t != totals_aside && left[t] == 0 && !has_trigger_on(db_, t)) {
            if (!exec(db_, platform::format("DROP TABLE {}", t))) return false;
        } else {
            kept += (kept.empty() ? "" : " and ") + t;
        }
    }
    log_.write(
        platform::format("history: the history tables did not read as ours ({}); {}made them "
                         "again with the {} games that read correctly",
                         why, kept.empty() ? "" : "kept the old ones as " + kept + ", ", copied));
    return true;
}

bool Database::upgrade() {
    int v = version();
    int latest = steps_.empty() ? 0 : steps_.back().to;
    bool any = has(db_, "games") || has(db_, "answers");
    if (v == 0 && !any) return make_fresh() && use_totals();
    std::string why;
    if (v == 0 && sound(&why)) {
        // A history rebuilt from a text dump loses its version, not its games.
        bool ok = exec(db_, "BEGIN IMMEDIATE") && exec(db_, adopt_sql) && refill_totals() &&
                  exec(db_, platform::format("PRAGMA user_version={}", latest)) &&
                  exec(db_, "COMMIT");
        if (ok) {
            log_.write("history: took the history tables of a file without a version as ours");
            return true;
        }
        failed("cannot make the history tables");
        return false;
    }
    if (v == 0)
        why = "no version, " + why;
    else if (v < latest && !run_steps(v))
        why = platform::format("the upgrade from version {} failed: {}", v, sqlite3_errmsg(db_));
    else if (sound(&why))
        return use_totals();
    if (!exec(db_, "BEGIN IMMEDIATE")) return false;
    if (make_tables(why) && exec(db_, "COMMIT")) return true;
    failed("cannot make the history tables");
    return false;
}

bool Database::prepare() {
    finalize();
    auto make = [&](const char* sql, sqlite3_stmt** st) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, st, nullptr) ==
               SQLITE_OK;
    };
    return make("INSERT OR REPLACE INTO games(id, started, ended, mode, time_run, points, right, "
                "wrong, late, revives, xp) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
                &insert_game_) &&
           make("INSERT OR IGNORE INTO answers(game, n, outcome, reaction_ms, allowance_ms, "
                "congruent) VALUES(?1, ?2, ?3, ?4, ?5, ?6)",
                &insert_answer_) &&
           // The newest games by their order in the file, whatever their ids
           // are (one crafted huge id must not fold the rest); the game just
           // written always keeps its answers.
           make("DELETE FROM answers WHERE game != ?2 AND game < (SELECT id FROM games "
                "ORDER BY id DESC LIMIT 1 OFFSET ?1)",
                &fold_);
}

void Database::finalize() {
    for (sqlite3_stmt** st : {&insert_game_, &insert_answer_, &fold_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
}

// Inside the write's transaction: another program may have changed the
// tables since the last write (dropped them, added a trigger). Read only
// when the schema's counter moved, so a write costs one header read.
bool Database::schema_checked() {
    std::optional<int> now = int_pragma(db_, "PRAGMA schema_version");
    if (!now) return false;
    if (schema_seen_ == now) return true;
    std::string why;
    if (!sound(&why) && !make_tables(why)) return false;
    schema_seen_ = int_pragma(db_, "PRAGMA schema_version");
    return true;
}

void Database::failed(const char* what) {
    error_ = sqlite3_extended_errcode(db_);
    if (error_ == SQLITE_OK) error_ = SQLITE_ERROR;
    std::string why = sqlite3_errmsg(db_);
    for (sqlite3_stmt* st : {insert_game_, insert_answer_, fold_})
        sqlite3_reset(st);
    // SQLite may have rolled back already (a full disk does): the reason
    // stays the real one.
    if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
    last_why_ = platform::format("{}: {}", what, why);
}

bool Database::write(Game& g) {
    if (!exec(db_, "BEGIN IMMEDIATE")) {
        failed("cannot begin");
        return false;
    }
    if (!schema_checked()) {
        failed("the history tables cannot be made again");
        return false;
    }
    // What the row held before, if the game was counted in the totals already.
    std::optional<Counts> before;
    if (g.id && g.ended && totals_) {
        Statement old(db_, "SELECT points, right, wrong, late FROM games WHERE id = ?1 AND ended "
                           "IS NOT NULL");
        sqlite3_bind_int64(old.st, 1, g.id);
        if (old.st && sqlite3_step(old.st) == SQLITE_ROW)
            before = Counts{1, sqlite3_column_int64(old.st, 0), sqlite3_column_int64(old.st, 1),
                            sqlite3_column_int64(old.st, 2), sqlite3_column_int64(old.st, 3)};
    }
    sqlite3_stmt* st = insert_game_;
    sqlite3_reset(st);
    if (g.id)
        sqlite3_bind_int64(st, 1, g.id);
    else
        sqlite3_bind_null(st, 1);
    sqlite3_bind_text(st, 2, g.started.data(), static_cast<int>(g.started.size()), SQLITE_STATIC);
    if (g.ended)
        sqlite3_bind_text(st, 3, g.ended->data(), static_cast<int>(g.ended->size()), SQLITE_STATIC);
    else
        sqlite3_bind_null(st, 3);
    sqlite3_bind_int(st, 4, g.mode);
    sqlite3_bind_int(st, 5, g.time_run ? 1 : 0);
    sqlite3_bind_int(st, 6, g.points);
    sqlite3_bind_int(st, 7, g.right);
    sqlite3_bind_int(st, 8, g.wrong);
    sqlite3_bind_int(st, 9, g.late);
    sqlite3_bind_int(st, 10, g.revives);
    sqlite3_bind_double(st, 11, g.xp);
    if (sqlite3_step(st) != SQLITE_DONE) {
        failed("cannot write the game");
        return false;
    }
    sqlite3_reset(st);
    std::int64_t id = sqlite3_last_insert_rowid(db_);

    // Answers already in the file are left as they are.
    for (std::size_t i = 0; i < g.answers.size(); ++i) {
        const Answer& a = g.answers[i];
        sqlite3_stmt* ins = insert_answer_;
        sqlite3_reset(ins);
        sqlite3_bind_int64(ins, 1, id);
        sqlite3_bind_int(ins, 2, static_cast<int>(i + 1));
        sqlite3_bind_text(ins, 3, outcome_text(a.outcome), -1, SQLITE_STATIC);
        bind_optional(ins, 4, a.reaction_ms);
        sqlite3_bind_int(ins, 5, a.allowance_ms);
        bind_optional(ins, 6,
                      a.congruent ? std::optional<int>(*a.congruent ? 1 : 0) : std::nullopt);
        if (sqlite3_step(ins) != SQLITE_DONE) {
            failed("cannot write an answer");
            return false;
        }
        sqlite3_reset(ins);
    }
    if (g.ended && totals_ && !count(g, id, before)) {
        failed("cannot count the game in the totals");
        return false;
    }
    sqlite3_reset(fold_);
    sqlite3_bind_int(fold_, 1, kept_games - 1);
    sqlite3_bind_int64(fold_, 2, id);
    if (sqlite3_step(fold_) != SQLITE_DONE) {
        failed("cannot fold old answers");
        return false;
    }
    sqlite3_reset(fold_);
    if (!exec(db_, "COMMIT")) {
        failed("cannot commit");
        return false;
    }
    g.id = id;
    return true;
}

// The finished game `g`, just written as `id`, in its variant's totals.
// A game after the row's `upto` comes in with any others after it that the
// row lacks (written by a build without totals); one at or before it
// replaces what the row counted of it.
bool Database::count(const Game& g, std::int64_t id, const std::optional<Counts>& before) {
    Counts row;
    std::int64_t upto = 0;
    {
        Statement st(db_, "SELECT games, best, right, wrong, late, upto FROM game_totals WHERE "
                          "mode = ?1 AND time_run = ?2");
        if (!st) return false;
        sqlite3_bind_int(st.st, 1, g.mode);
        sqlite3_bind_int(st.st, 2, g.time_run ? 1 : 0);
        int rc = sqlite3_step(st.st);
        if (rc == SQLITE_ROW) {
            row = {sqlite3_column_int64(st.st, 0), sqlite3_column_int64(st.st, 1),
                   sqlite3_column_int64(st.st, 2), sqlite3_column_int64(st.st, 3),
                   sqlite3_column_int64(st.st, 4)};
            upto = sqlite3_column_int64(st.st, 5);
        } else if (rc != SQLITE_DONE) {
            return false;
        }
    }
    if (id > upto) {
        std::optional<Counts> tail = counts_after(g.mode, g.time_run, upto, &upto);
        if (!tail) return false;
        row.add(*tail);
    } else {
        if (before) row.remove(*before);
        row.add({1, g.points, g.right, g.wrong, g.late});
    }
    Statement put(db_, "INSERT OR REPLACE INTO game_totals(mode, time_run, games, best, right, "
                       "wrong, late, upto) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
    if (!put) return false;
    sqlite3_bind_int(put.st, 1, g.mode);
    sqlite3_bind_int(put.st, 2, g.time_run ? 1 : 0);
    sqlite3_bind_int64(put.st, 3, row.games);
    sqlite3_bind_int64(put.st, 4, row.best);
    sqlite3_bind_int64(put.st, 5, row.right);
    sqlite3_bind_int64(put.st, 6, row.wrong);
    sqlite3_bind_int64(put.st, 7, row.late);
    sqlite3_bind_int64(put.st, 8, upto);
    return sqlite3_step(put.st) == SQLITE_DONE;
}

// The finished games of a variant after `after` (all of them without it),
// through the variant's index; `last` gets the newest one's id.
std::optional<Database::Counts> Database::counts_after(int mode, bool time_run,
                                                       std::optional<std::int64_t> after,
                                                       std::int64_t* last) {
    Statement st(db_, after ? "SELECT count(*), coalesce(max(points), 0), coalesce(sum(right), 0), "
                              "coalesce(sum(wrong), 0), coalesce(sum(late), 0), max(id) FROM games "
                              "WHERE mode = ?1 AND time_run = ?2 AND id > ?3 AND ended IS NOT NULL"
                            : "SELECT count(*), coalesce(max(points), 0), coalesce(sum(right), 0), "
                              "coalesce(sum(wrong), 0), coalesce(sum(late), 0), max(id) FROM games "
                              "WHERE mode = ?1 AND time_run = ?2 AND ended IS NOT NULL");
    if (!st) return std::nullopt;
    sqlite3_bind_int(st.st, 1, mode);
    sqlite3_bind_int(st.st, 2, time_run ? 1 : 0);
    if (after) sqlite3_bind_int64(st.st, 3, *after);
    if (sqlite3_step(st.st) != SQLITE_ROW) return std::nullopt;
    if (last && sqlite3_column_type(st.st, 5) != SQLITE_NULL)
        *last = sqlite3_column_int64(st.st, 5);
    return Counts{sqlite3_column_int64(st.st, 0), sqlite3_column_int64(st.st, 1),
                  sqlite3_column_int64(st.st, 2), sqlite3_column_int64(st.st, 3),
                  sqlite3_column_int64(st.st, 4)};
}

bool Database::save(Game& g) {
    if (!db_ || read_only_) {
        // Why the file could not be opened stays the reason.
        if (db_ || !error_) error_ = db_ ? SQLITE_READONLY : SQLITE_CANTOPEN;
        return false;
    }
    if (write(g)) return true;
    // A full disk may be full of the profile's own log: once it is copied
    // back and cut, the same room takes the game.
    if ((error_ & 0xff) == SQLITE_FULL &&
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) ==
            SQLITE_OK &&
        write(g))
        return true;
    log_once("a game could not be saved (" + last_why_ + "); it is kept for this run");
    return false;
}

bool Database::clear() {
    if (!db_ || read_only_) return false;
    bool ok = exec(db_, "BEGIN IMMEDIATE") && exec(db_, "DELETE FROM answers") &&
              exec(db_, "DELETE FROM games") &&
              (!totals_ || exec(db_, "DELETE FROM game_totals")) && exec(db_, "COMMIT");
    if (!ok) {
        std::string why = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
        log_once("the history could not be cleared (" + why + ")");
    }
    return ok;
}

VariantHistory Database::variant(int mode, bool time_run, int last_games) {
    VariantHistory h;
    if (!db_) return h;
    if (std::optional<Counts> c = totals(mode, time_run)) {
        h.games = static_cast<int>(std::min<long long>(c->games, std::numeric_limits<int>::max()));
        h.best = static_cast<int>(std::clamp<long long>(c->best, std::numeric_limits<int>::min(),
                                                        std::numeric_limits<int>::max()));
        h.right = c->right;
        h.wrong = c->wrong;
        h.late = c->late;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_,
                           "SELECT id, points FROM games WHERE mode = ?1 AND time_run = ?2 "
                           "AND ended IS NOT NULL ORDER BY id DESC LIMIT ?3",
                           -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_int(st, 1, mode);
        sqlite3_bind_int(st, 2, time_run ? 1 : 0);
        sqlite3_bind_int(st, 3, std::clamp(last_games, 0, kept_games));
        while (sqlite3_step(st) == SQLITE_ROW)
            h.last.push_back({sqlite3_column_int64(st, 0), sqlite3_column_int(st, 1), {}});
    }
    sqlite3_finalize(st);
    st = nullptr;
    std::reverse(h.last.begin(), h.last.end());
    if (sqlite3_prepare_v2(db_,
                           "SELECT outcome, reaction_ms, allowance_ms, congruent FROM answers "
                           "WHERE game = ?1 ORDER BY n LIMIT ?2",
                           -1, &st, nullptr) == SQLITE_OK) {
        for (PlayedGame& g : h.last) {
            sqlite3_reset(st);
            sqlite3_bind_int64(st, 1, g.id);
            sqlite3_bind_int(st, 2, answers_read_per_game);
            while (sqlite3_step(st) == SQLITE_ROW) {
                Answer a;
                a.outcome = outcome_of(sqlite3_column_text(st, 0));
                a.reaction_ms = optional_int(st, 1);
                a.allowance_ms = sqlite3_column_int(st, 2);
                if (auto c = optional_int(st, 3)) a.congruent = *c != 0;
                g.answers.push_back(a);
            }
        }
    }
    sqlite3_finalize(st);
    return h;
}

// A variant's totals: its row and the finished games after the row's
// `upto`, normally none or a few. Totals that cannot be trusted (none kept,
// or games gone that they count: an older build cleared the history) are
// worked out from every game.
std::optional<Database::Counts> Database::totals(int mode, bool time_run) {
    bool whole = !totals_;
    if (!whole) {
        Statement st(db_, "SELECT (SELECT max(upto) FROM game_totals) > "
                          "coalesce((SELECT max(id) FROM games), 0)");
        whole = !st || sqlite3_step(st.st) != SQLITE_ROW || sqlite3_column_int(st.st, 0) != 0;
        if (whole && !read_only_ && exec(db_, "BEGIN IMMEDIATE")) {
            bool ok = refill_totals() && exec(db_, "COMMIT");
            if (!ok && !sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
            whole = !ok;
        }
    }
    if (whole) return counts_after(mode, time_run, std::nullopt, nullptr);
    Counts row;
    std::int64_t upto = 0;
    Statement st(db_, "SELECT games, best, right, wrong, late, upto FROM game_totals WHERE "
                      "mode = ?1 AND time_run = ?2");
    if (!st) return std::nullopt;
    sqlite3_bind_int(st.st, 1, mode);
    sqlite3_bind_int(st.st, 2, time_run ? 1 : 0);
    if (sqlite3_step(st.st) == SQLITE_ROW) {
        row = {sqlite3_column_int64(st.st, 0), sqlite3_column_int64(st.st, 1),
               sqlite3_column_int64(st.st, 2), sqlite3_column_int64(st.st, 3),
               sqlite3_column_int64(st.st, 4)};
        upto = sqlite3_column_int64(st.st, 5);
    }
    std::optional<Counts> tail = counts_after(mode, time_run, upto, nullptr);
    if (!tail) return std::nullopt;
    row.add(*tail);
    return row;
}

std::optional<int> Database::copy_games_from(const fs::path& other, std::string& why) {
    if (!db_ || read_only_) {
        why = "the history here cannot be written";
        return std::nullopt;
    }
    sqlite3* from = open_to_read(other, why);
    if (!from) {
        why = platform::format("cannot read {}: {}", other.string(), why);
        return std::nullopt;
    }
    struct Closer {
        sqlite3* db;
        ~Closer() { sqlite3_close_v2(db); }
    } closer{from};
    if (!has_table(from, "games")) return 0;
    if (!reads_as_games(from, "games")) {
        why = platform::format("the games of {} do not read as the game's", other.string());
        return std::nullopt;
    }
    bool with_answers = has_table(from, "answers") && reads_as_answers(from, "answers");

    sqlite3_stmt *games = nullptr, *answers = nullptr, *put_game = nullptr, *put_answer = nullptr;
    auto done = [&](std::optional<int> r) {
        for (sqlite3_stmt* st : {games, answers, put_game, put_answer})
            sqlite3_finalize(st);
        if (!r) {
            why = sqlite3_errmsg(db_);
            if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
        }
        return r;
    };
    sqlite3_busy_timeout(db_, open_busy_ms);
    bool ok = exec(db_, "BEGIN IMMEDIATE") && schema_checked() &&
              sqlite3_prepare_v2(from,
                                 "SELECT id, started, ended, mode, time_run, points, right, wrong, "
                                 "late, revives, xp FROM games ORDER BY id",
                                 -1, &games, nullptr) == SQLITE_OK &&
              (!with_answers ||
               sqlite3_prepare_v2(from,
                                  "SELECT n, outcome, reaction_ms, allowance_ms, congruent FROM "
                                  "answers WHERE game = ?1 ORDER BY n",
                                  -1, &answers, nullptr) == SQLITE_OK) &&
              sqlite3_prepare_v2(db_,
                                 "INSERT OR IGNORE INTO games(started, ended, mode, time_run, "
                                 "points, right, wrong, late, revives, xp) "
                                 "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
                                 -1, &put_game, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db_,
                                 "INSERT OR IGNORE INTO answers(game, n, outcome, reaction_ms, "
                                 "allowance_ms, congruent) VALUES(?1, ?2, ?3, ?4, ?5, ?6)",
                                 -1, &put_answer, nullptr) == SQLITE_OK;
    sqlite3_busy_timeout(db_, write_busy_ms);
    if (!ok) return done(std::nullopt);
    int copied = 0;
    std::int64_t last = 0;
    int rc;
    while ((rc = sqlite3_step(games)) == SQLITE_ROW) {
        sqlite3_reset(put_game);
        for (int c = 1; c < 11; ++c)
            sqlite3_bind_value(put_game, c, sqlite3_column_value(games, c));
        if (sqlite3_step(put_game) != SQLITE_DONE) return done(std::nullopt);
        // A row the table's rules refuse (a NULL start, say) is left out.
        if (sqlite3_changes(db_) == 0) continue;
        ++copied;
        last = sqlite3_last_insert_rowid(db_);
        if (!answers) continue;
        sqlite3_reset(answers);
        sqlite3_bind_value(answers, 1, sqlite3_column_value(games, 0));
        int arc;
        while ((arc = sqlite3_step(answers)) == SQLITE_ROW) {
            sqlite3_reset(put_answer);
            sqlite3_bind_int64(put_answer, 1, last);
            for (int c = 0; c < 5; ++c)
                sqlite3_bind_value(put_answer, c + 2, sqlite3_column_value(answers, c));
            if (sqlite3_step(put_answer) != SQLITE_DONE) return done(std::nullopt);
        }
        if (arc != SQLITE_DONE) {
            why = sqlite3_errmsg(from);
            return done(std::nullopt);
        }
    }
    if (rc != SQLITE_DONE) return done(std::nullopt);
    sqlite3_reset(fold_);
    sqlite3_bind_int(fold_, 1, kept_games - 1);
    sqlite3_bind_int64(fold_, 2, last);
    ok = sqlite3_step(fold_) == SQLITE_DONE;
    sqlite3_reset(fold_);
    if (!ok || !refill_totals() || !exec(db_, "COMMIT")) return done(std::nullopt);
    return done(copied);
}

bool export_csv(const fs::path& profile, std::string& out, std::string& why) {
    out += "game,started,ended,mode,time_run,points,right,wrong,late,revives,xp,"
           "n,outcome,reaction_ms,allowance_ms,congruent\n";
    std::error_code ec;
    if (profile.empty() || !fs::exists(profile, ec)) return true;
    sqlite3* db = open_to_read(profile, why);
    if (!db) {
        why = platform::format("cannot read {}: {}", profile.string(), why);
        return false;
    }
    bool ok = true;
    sqlite3_stmt* st = nullptr;
    if (!has_table(db, "games") && !has_table(db, "answers")) {
        // A profile that never kept a game.
    } else if (!reads_as_games(db, "games") || !reads_as_answers(db, "answers")) {
        why = platform::format("cannot read {}: its history tables are not the game's",
                               profile.string());
        ok = false;
    } else if (sqlite3_prepare_v2(db,
                                  "SELECT g.id, g.started, g.ended, g.mode, g.time_run, g.points, "
                                  "g.right, g.wrong, g.late, g.revives, g.xp, a.n, a.outcome, "
                                  "a.reaction_ms, a.allowance_ms, a.congruent FROM answers a "
                                  "JOIN games g ON g.id = a.game ORDER BY a.game, a.n",
                                  -1, &st, nullptr) != SQLITE_OK) {
        why = platform::format("cannot read {}: {}", profile.string(), sqlite3_errmsg(db));
        ok = false;
    } else {
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            for (int c = 0; c < 16; ++c) {
                if (c) out += ',';
                write_field(out, st, c);
            }
            out += '\n';
        }
        if (rc != SQLITE_DONE) {
            why = platform::format("cannot read {}: {}", profile.string(), sqlite3_errmsg(db));
            ok = false;
        }
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return ok;
}

std::string export_target_problem(const fs::path& profile, const fs::path& target) {
    std::error_code ec;
    fs::path where = fs::weakly_canonical(fs::absolute(target, ec), ec);
    struct stat t {};
    bool target_exists = ::stat(target.c_str(), &t) == 0;
    for (const char* side : {"", "-wal", "-shm", "-journal", "-lock"}) {
        fs::path p = beside(profile, side);
        std::error_code pec;
        fs::path canonical = fs::weakly_canonical(fs::absolute(p, pec), pec);
        struct stat s {};
        bool same_file = target_exists && ::stat(p.c_str(), &s) == 0 && s.st_dev == t.st_dev &&
                         s.st_ino == t.st_ino;
        if (same_file || (!ec && !pec && canonical == where))
            return platform::format("it is {}, which the export only reads",
                                    *side ? platform::format("the profile's {} file", side + 1)
                                          : std::string("the profile itself"));
    }
    return {};
}

} // namespace history
