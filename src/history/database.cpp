#include "database.hpp"

#include <algorithm>
#include <array>
#include <fmt/format.h>
#include <ostream>
#include <sqlite3.h>

namespace history {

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
};

// The columns this build reads and writes; a table without them is not ours.
constexpr const char* games_probe = "SELECT id, started, ended, mode, time_run, points, right, "
                                    "wrong, late, revives, xp FROM games LIMIT 0";
constexpr const char* answers_probe =
    "SELECT game, n, outcome, reaction_ms, allowance_ms, congruent FROM answers LIMIT 0";

bool exec(sqlite3* db, const std::string& sql) {
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool prepares(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK;
    sqlite3_finalize(st);
    return ok;
}

bool has_table(sqlite3* db, const char* name) {
    sqlite3_stmt* st = nullptr;
    bool found = false;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_schema WHERE type='table' AND name=?1", -1,
                           &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, name, -1, SQLITE_STATIC);
        found = sqlite3_step(st) == SQLITE_ROW;
    }
    sqlite3_finalize(st);
    return found;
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

} // namespace

std::span<const Migration> migrations() {
    return steps_of_this_build;
}

Database::Database(std::filesystem::path path, platform::Log& log, std::span<const Migration> steps)
    : log_(log), steps_(steps) {
    int rc =
        sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        log_once(fmt::format("cannot open {}: {}", path.string(),
                             db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc)));
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return;
    }
    sqlite3_extended_result_codes(db_, 1);
    // A game over waits at most this long for another writer of the file.
    sqlite3_busy_timeout(db_, 250);
    // The journal is the profile store's choice for the file (a write-ahead
    // log on the desktop, a rollback journal in the browser): not set here.
    exec(db_, "PRAGMA synchronous=NORMAL");
    if (!upgrade() || !prepare()) {
        log_once(fmt::format("{} keeps no history: {}", path.string(), sqlite3_errmsg(db_)));
        finalize();
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

Database::~Database() {
    finalize();
    if (db_) sqlite3_close_v2(db_);
}

void Database::log_once(const std::string& what) {
    if (failure_logged_) return;
    failure_logged_ = true;
    log_.write("history: " + what);
}

int Database::version() const {
    if (!db_) return 0;
    sqlite3_stmt* st = nullptr;
    int v = 0;
    if (sqlite3_prepare_v2(db_, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return v;
}

bool Database::valid_tables() {
    return prepares(db_, games_probe) && prepares(db_, answers_probe);
}

bool Database::run_steps(int from) {
    for (const Migration& m : steps_) {
        if (m.to <= from) continue;
        if (!exec(db_, "BEGIN IMMEDIATE")) return false;
        if (!exec(db_, m.sql) || !exec(db_, fmt::format("PRAGMA user_version={}", m.to)) ||
            !exec(db_, "COMMIT")) {
            exec(db_, "ROLLBACK");
            return false;
        }
    }
    return true;
}

// Both tables from nothing; answers go with their games. The profile table
// is never named here.
bool Database::rebuild() {
    bool had = has_table(db_, "games") || has_table(db_, "answers");
    if (!exec(db_, "BEGIN IMMEDIATE")) return false;
    bool ok = exec(db_, "DROP TABLE IF EXISTS answers") && exec(db_, "DROP TABLE IF EXISTS games");
    for (const Migration& m : steps_)
        ok = ok && exec(db_, m.sql);
    int latest = steps_.empty() ? 0 : steps_.back().to;
    ok = ok && exec(db_, fmt::format("PRAGMA user_version={}", latest)) && exec(db_, "COMMIT");
    if (!ok) {
        exec(db_, "ROLLBACK");
        return false;
    }
    if (had) log_.write("history: the history tables did not read as ours; made them again");
    return true;
}

bool Database::upgrade() {
    int v = version();
    int latest = steps_.empty() ? 0 : steps_.back().to;
    if (v == 0) return rebuild();
    if (v < latest && !run_steps(v)) return rebuild();
    return valid_tables() || rebuild();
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
           // Game ids count up by one, so the newest games are the ids above this.
           make("DELETE FROM answers WHERE game <= ?1", &fold_);
}

void Database::finalize() {
    for (sqlite3_stmt** st : {&insert_game_, &insert_answer_, &fold_}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
}

bool Database::write(Game& g) {
    if (!exec(db_, "BEGIN IMMEDIATE")) return false;
    auto fail = [&] {
        sqlite3_reset(insert_game_);
        sqlite3_reset(insert_answer_);
        sqlite3_reset(fold_);
        exec(db_, "ROLLBACK");
        return false;
    };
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
    if (sqlite3_step(st) != SQLITE_DONE) return fail();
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
        if (sqlite3_step(ins) != SQLITE_DONE) return fail();
        sqlite3_reset(ins);
    }
    if (id > kept_games) {
        sqlite3_reset(fold_);
        sqlite3_bind_int64(fold_, 1, id - kept_games);
        if (sqlite3_step(fold_) != SQLITE_DONE) return fail();
        sqlite3_reset(fold_);
    }
    if (!exec(db_, "COMMIT")) return fail();
    g.id = id;
    return true;
}

bool Database::save(Game& g) {
    if (!db_) return false;
    if (write(g)) return true;
    std::string why = sqlite3_errmsg(db_);
    // Tables dropped or replaced behind our back: made again, this game first.
    if (!valid_tables() && rebuild() && prepare()) {
        g.id = 0;
        if (write(g)) return true;
        why = sqlite3_errmsg(db_);
    }
    log_once("a game could not be saved (" + why + "); it is kept for this run");
    return false;
}

bool Database::clear() {
    if (!db_) return false;
    bool ok = sqlite3_exec(db_, "BEGIN IMMEDIATE; DELETE FROM answers; DELETE FROM games; COMMIT",
                           nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        log_once(std::string("the history could not be cleared (") + sqlite3_errmsg(db_) + ")");
    }
    return ok;
}

VariantHistory Database::variant(int mode, bool time_run, int last_games) {
    VariantHistory h;
    if (!db_) return h;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_,
                           "SELECT count(*), coalesce(max(points), 0), coalesce(sum(right), 0), "
                           "coalesce(sum(wrong), 0), coalesce(sum(late), 0) FROM games "
                           "WHERE mode = ?1 AND time_run = ?2 AND ended IS NOT NULL",
                           -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_int(st, 1, mode);
        sqlite3_bind_int(st, 2, time_run ? 1 : 0);
        if (sqlite3_step(st) == SQLITE_ROW) {
            h.games = sqlite3_column_int(st, 0);
            h.best = sqlite3_column_int(st, 1);
            h.right = sqlite3_column_int64(st, 2);
            h.wrong = sqlite3_column_int64(st, 3);
            h.late = sqlite3_column_int64(st, 4);
        }
    }
    sqlite3_finalize(st);
    st = nullptr;
    if (sqlite3_prepare_v2(db_,
                           "SELECT id, points FROM games WHERE mode = ?1 AND time_run = ?2 "
                           "AND ended IS NOT NULL ORDER BY id DESC LIMIT ?3",
                           -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_int(st, 1, mode);
        sqlite3_bind_int(st, 2, time_run ? 1 : 0);
        sqlite3_bind_int(st, 3, last_games);
        while (sqlite3_step(st) == SQLITE_ROW)
            h.last.push_back({sqlite3_column_int64(st, 0), sqlite3_column_int(st, 1), {}});
    }
    sqlite3_finalize(st);
    st = nullptr;
    std::reverse(h.last.begin(), h.last.end());
    if (sqlite3_prepare_v2(db_,
                           "SELECT outcome, reaction_ms, allowance_ms, congruent FROM answers "
                           "WHERE game = ?1 ORDER BY n",
                           -1, &st, nullptr) == SQLITE_OK) {
        for (PlayedGame& g : h.last) {
            sqlite3_reset(st);
            sqlite3_bind_int64(st, 1, g.id);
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

bool export_csv(const std::filesystem::path& profile, std::ostream& out, std::string& why) {
    out << "game,started,ended,mode,time_run,points,right,wrong,late,revives,xp,"
           "n,outcome,reaction_ms,allowance_ms,congruent\n";
    std::error_code ec;
    if (profile.empty() || !std::filesystem::exists(profile, ec)) return static_cast<bool>(out);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(profile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : "cannot open the profile";
        sqlite3_close_v2(db);
        return false;
    }
    sqlite3_stmt* st = nullptr;
    bool ok = true;
    if (prepares(db, games_probe) && prepares(db, answers_probe) &&
        sqlite3_prepare_v2(db,
                           "SELECT g.id, g.started, g.ended, g.mode, g.time_run, g.points, "
                           "g.right, g.wrong, g.late, g.revives, g.xp, a.n, a.outcome, "
                           "a.reaction_ms, a.allowance_ms, a.congruent FROM answers a "
                           "JOIN games g ON g.id = a.game ORDER BY a.game, a.n",
                           -1, &st, nullptr) == SQLITE_OK) {
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            for (int c = 0; c < 16; ++c) {
                if (c) out << ',';
                // Dates, numbers and outcome words: nothing here needs quoting.
                if (auto* text = sqlite3_column_text(st, c)) out << text;
            }
            out << '\n';
        }
        if (rc != SQLITE_DONE) {
            why = sqlite3_errmsg(db);
            ok = false;
        }
    }
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return ok && static_cast<bool>(out);
}

} // namespace history
