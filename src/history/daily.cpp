// The daily results: one row per date, in a table of their own beside the
// games, so a file of any earlier build gains it on first use without a new
// schema version.
#include "database.hpp"

#include <platform/sqlite_util.hpp>
#include <sqlite3.h>

namespace history {

namespace {

constexpr const char* daily_sql =
    "CREATE TABLE IF NOT EXISTS daily(date TEXT PRIMARY KEY NOT NULL, mode INTEGER NOT NULL, "
    "points INTEGER NOT NULL, reaction_ms INTEGER) WITHOUT ROWID";

using platform::sqlite::Statement;

DailyResult read_row(sqlite3_stmt* st) {
    DailyResult r;
    if (auto* t = sqlite3_column_text(st, 0)) r.date = reinterpret_cast<const char*>(t);
    r.mode = sqlite3_column_int(st, 1);
    r.points = sqlite3_column_int(st, 2);
    if (sqlite3_column_type(st, 3) == SQLITE_INTEGER) r.reaction_ms = sqlite3_column_int(st, 3);
    return r;
}

} // namespace

bool Database::daily_table() {
    if (!db_ || read_only_) return false;
    return sqlite3_exec(db_, daily_sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool Database::save_daily(const DailyResult& r) {
    if (!daily_table()) return false;
    // OR IGNORE: the first result of a date is the date's, whoever comes later.
    Statement s(db_, "INSERT OR IGNORE INTO daily(date, mode, points, reaction_ms) "
                     "VALUES (?, ?, ?, ?)");
    if (!s.st) return false;
    sqlite3_bind_text(s.st, 1, r.date.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(s.st, 2, r.mode);
    sqlite3_bind_int(s.st, 3, r.points);
    if (r.reaction_ms)
        sqlite3_bind_int(s.st, 4, *r.reaction_ms);
    else
        sqlite3_bind_null(s.st, 4);
    return sqlite3_step(s.st) == SQLITE_DONE;
}

// Reads make nothing: without the table there is no result to read.
std::optional<DailyResult> Database::daily(const std::string& date) {
    if (!db_) return std::nullopt;
    Statement s(db_, "SELECT date, mode, points, reaction_ms FROM daily WHERE date = ?");
    if (!s.st) return std::nullopt;
    sqlite3_bind_text(s.st, 1, date.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(s.st) != SQLITE_ROW) return std::nullopt;
    return read_row(s.st);
}

std::vector<DailyResult> Database::dailies() {
    std::vector<DailyResult> all;
    if (!db_) return all;
    Statement s(db_, "SELECT date, mode, points, reaction_ms FROM daily ORDER BY date");
    if (!s.st) return all;
    while (sqlite3_step(s.st) == SQLITE_ROW)
        all.push_back(read_row(s.st));
    return all;
}

bool Database::clear_daily() {
    if (!db_ || read_only_) return false;
    // No table, nothing to forget.
    sqlite3_exec(db_, "DELETE FROM daily", nullptr, nullptr, nullptr);
    return true;
}

} // namespace history
