#pragma once

#include "history.hpp"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <platform/log.hpp>
#include <span>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace history {

// One step of the schema: the statements that bring the file from version
// `to` - 1 to `to`, run in one transaction with the new PRAGMA user_version.
struct Migration {
    int to;
    const char* sql;
};

// The steps of this build, from no history to the current version.
std::span<const Migration> migrations();

// Answers are kept for this many of the newest games; older games keep only
// their row, which already holds the counts.
inline constexpr int kept_games = 10'000;
// The statistics screen reads at most this many answers of one game, so a
// game of millions of answers cannot stall it.
inline constexpr int answers_read_per_game = 1'000;

// How long a write waits for another program that holds the file: a game
// over must not stall its frame, the last try at exit may wait a little.
inline constexpr int write_busy_ms = 3;
inline constexpr int last_try_busy_ms = 500;

// The history tables in the profile's file, on a connection of their own, so
// the profile store is never touched. Tables that are missing are made;
// tables that do not read as ours (other columns, a trigger another program
// added) are renamed aside as games_bad_N and answers_bad_N, the rows that
// read correctly copied into new ones. A file that cannot be opened leaves
// a history that keeps nothing and says so once in the log.
class Database {
public:
    // ReadOnly for a profile that cannot be written: the games in it are
    // shown, nothing is ever written.
    enum class Access { ReadWrite, ReadOnly };

    // `path` ":memory:" keeps the history for this run only.
    Database(std::filesystem::path path, platform::Log& log,
             std::span<const Migration> steps = migrations());
    Database(std::filesystem::path path, platform::Log& log, Access access,
             std::span<const Migration> steps = migrations());
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool open() const { return db_ != nullptr; }
    platform::Log& log() { return log_; }
    bool read_only() const { return read_only_; }
    int version() const;

    // The game's row and its answers not yet saved, in one transaction.
    // False when the file did not take it; the game is then unchanged and
    // error() tells why.
    bool save(Game& g);
    // The SQLite result code of the last failed save (0 before any), for
    // the player's notice.
    int error() const { return error_; }
    // How long the next writes wait for another program holding the file.
    void wait_for_writers(int ms);

    VariantHistory variant(int mode, bool time_run, int last_games);
    // Every game and answer gone, in one transaction: a player's fresh start.
    bool clear();

    // Daily results, in a table of their own made on first use, beside the
    // games: the games' schema and its version are not touched. The first
    // result of a date stays; false when the file did not take it.
    bool save_daily(const DailyResult& r);
    std::optional<DailyResult> daily(const std::string& date);
    std::vector<DailyResult> dailies();
    bool clear_daily();

    // Appends the games of another file (a profile moved aside, an imported
    // one) after the games here, oldest first, with their answers, in one
    // transaction; the other file is only read. The number of games copied,
    // or nothing with `why` set; a file without a history copies 0.
    std::optional<int> copy_games_from(const std::filesystem::path& other, std::string& why);

private:
    // A variant's counts: finished games, the best points, the answers.
    struct Counts {
        long long games = 0, best = 0, right = 0, wrong = 0, late = 0;
        void add(const Counts& c) {
            if (c.games) best = games ? std::max(best, c.best) : c.best;
            games += c.games;
            right += c.right;
            wrong += c.wrong;
            late += c.late;
        }
        // The best stays: a game's points only grow while it is saved again.
        void remove(const Counts& c) {
            games -= c.games;
            right -= c.right;
            wrong -= c.wrong;
            late -= c.late;
        }
    };
    void open_read_only(const std::filesystem::path& path);
    bool use_totals();
    bool refill_totals();
    bool count(const Game& g, std::int64_t id, const std::optional<Counts>& before);
    std::optional<Counts> counts_after(int mode, bool time_run, std::optional<std::int64_t> after,
                                       std::int64_t* last);
    std::optional<Counts> totals(int mode, bool time_run);
    bool prepare();
    void finalize();
    bool sound(std::string* why = nullptr);
    bool upgrade();
    bool make_tables(const std::string& why);
    bool run_steps(int from);
    bool make_fresh();
    bool write(Game& g);
    bool schema_checked();
    void failed(const char* what);
    void log_once(const std::string& what);
    bool daily_table();

    platform::Log& log_;
    std::span<const Migration> steps_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_game_ = nullptr;
    sqlite3_stmt* insert_answer_ = nullptr;
    sqlite3_stmt* fold_ = nullptr;
    bool read_only_ = false;
    // The file keeps totals this build can use.
    bool totals_ = false;
    // PRAGMA schema_version when the tables were last found sound.
    std::optional<int> schema_seen_;
    int error_ = 0;
    std::string last_why_;
    bool failure_logged_ = false;
};

// Every answer with its game's columns, one CSV line each after a header,
// oldest first, appended to `out`; a file without a history gives the header alone. Reads
// only. Fields are quoted as RFC 4180 asks; a text that a spreadsheet would
// take as a formula (starting with = + - @, a tab or a carriage return)
// gets a leading ' inside its quotes. Numbers stored as numbers are written
// as they are, a negative one too. False with `why` set when the profile
// cannot be read (not a regular file, not a database, damaged, unreadable).
bool export_csv(const std::filesystem::path& profile, std::string& out, std::string& why);

// Why `target` may not receive an export of `profile`'s history, or empty:
// it is the profile itself or one of its side files (-wal, -shm, -journal,
// -lock), by name or as the same file under another name.
std::string export_target_problem(const std::filesystem::path& profile,
                                  const std::filesystem::path& target);

} // namespace history
