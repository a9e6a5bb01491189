#pragma once

#include "history.hpp"

#include <filesystem>
#include <functional>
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

// The history tables in the profile's file, on a connection of their own, so
// the profile store is never touched. A table that is missing or does not
// read as ours is made again; a file that cannot be opened leaves a
// history that keeps nothing and says so once in the log.
class Database {
public:
    // `path` ":memory:" keeps the history for this run only.
    Database(std::filesystem::path path, platform::Log& log,
             std::span<const Migration> steps = migrations());
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    bool open() const { return db_ != nullptr; }
    int version() const;

    // The game's row and its answers not yet saved, in one transaction.
    // False when the file did not take it; the game is then unchanged.
    bool save(Game& g);

    VariantHistory variant(int mode, bool time_run, int last_games);

private:
    bool prepare();
    void finalize();
    bool valid_tables();
    bool upgrade();
    bool rebuild();
    bool run_steps(int from);
    bool write(Game& g);
    void log_once(const std::string& what);

    platform::Log& log_;
    std::span<const Migration> steps_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insert_game_ = nullptr;
    sqlite3_stmt* insert_answer_ = nullptr;
    sqlite3_stmt* fold_ = nullptr;
    bool failure_logged_ = false;
};

// Every answer with its game's columns, one CSV line each after a header,
// oldest first; a file without a history gives the header alone. Reads only.
bool export_csv(const std::filesystem::path& profile, std::ostream& out, std::string& why);

} // namespace history
