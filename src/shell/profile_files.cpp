/*
 * Exports, imports and resets the profile, working on two levels. Whole files are copied through
 * SQLite's backup calls in copy_profile(), while the values the game uses are replaced through
 * store_. Import and reset share one order: first a copy of the current profile is put aside, then
 * the store is overwritten, so a failed copy stops them before anything has changed. The outcome
 * goes back as a Result whose text is meant for the player, and named_ remembers the file that a
 * success speaks of.
 */
#include "profile_files.hpp"

#include <fmt/format.h>
#include <platform/files.hpp>
#include <sqlite3.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace shell {

namespace {
constexpr std::string_view export_prefix = "profile-export-";
constexpr std::string_view import_name = "profile-import.db";

// A file name for a moment: 2026-12-25-093012.
std::string file_stamp(platform::DateTime t) {
    // import_source() compares names with this stamp as text, so a new layout must still sort
    // later moments after earlier ones.
    std::string s = platform::to_text(t);
    for (char& c : s)
        if (c == ' ') c = '-';
    std::erase(s, ':');
    return s;
}
// Whether the file is an SQLite database with a profile table, read without
// changing it.
bool has_profile_table(const fs::path& file) {
    sqlite3* db = nullptr;
    bool found = false;
    // SQLite reads the file lazily: one that is no database can pass the open and fails at the
    // prepare, which needs the schema. An empty file counts as an empty database, so it has no
    // such table and gives false.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db,
                               "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = "
                               "'profile'",
                               -1, &st, nullptr) == SQLITE_OK)
            found = sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
    }
    // A failed open can still leave a handle behind, so the close runs on both paths; closing
    // nullptr does nothing.
    sqlite3_close(db);
    return found;
}
} // namespace

fs::path FileProfileFiles::beside(const std::string& name) const {
    return profile_.parent_path() / name;
}

std::string FileProfileFiles::stamp() const {
    return file_stamp(clock_.now());
}

std::string FileProfileFiles::copy_profile(const fs::path& to) const {
    // The temporary file sits in the same folder as the target, so the rename stays within one
    // file system. The process id keeps two running games from writing to the same one.
    fs::path part = to;
    part += fmt::format(".part-{}", getpid());
    sqlite3* from = nullptr;
    sqlite3* into = nullptr;
    std::string why;
    // The first step that fails fills `why` and skips the rest; the closing and clearing up below
    // run in either case.
    if (sqlite3_open_v2(profile_.c_str(), &from, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        why = sqlite3_errmsg(from);
    else if (sqlite3_open_v2(part.c_str(), &into, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr) != SQLITE_OK)
        why = sqlite3_errmsg(into);
    else if (sqlite3_backup* b = sqlite3_backup_init(into, "main", from, "main"); !b)
        why = sqlite3_errmsg(into);
    else {
        sqlite3_busy_timeout(from, 50);
        // -1 copies all pages in one call. Both results are needed: a busy or locked source shows
        // in rc but not in what finish returns. Finish stands first in the test so that it runs
        // every time, as the handles cannot be closed properly before it.
        int rc = sqlite3_backup_step(b, -1);
        if (sqlite3_backup_finish(b) != SQLITE_OK || rc != SQLITE_DONE) why = sqlite3_errmsg(into);
    }
    sqlite3_close(from);
    if (sqlite3_close(into) != SQLITE_OK && why.empty()) why = "the copy could not be closed";
    std::error_code ec;
    if (why.empty()) fs::rename(part, to, ec);
    if (ec) why = ec.message();
    // Reached with a message after a failed rename too, so no failure leaves the temporary file as
    // the result.
    if (!why.empty()) fs::remove(part, ec);
    return why;
}

platform::ProfileFiles::Result FileProfileFiles::export_copy() {
    fs::path to = beside(std::string(export_prefix) + stamp() + ".db");
    if (std::string why = copy_profile(to); !why.empty()) {
        log_.write("profile: export failed: " + why);
        return {false, "Could not export the profile: " + why};
    }
    // Set on success alone: after a failed export both paths still name the earlier file.
    last_export_ = to;
    log_.write("profile: exported to " + to.string());
    named_ = to;
    return {true, "Saved a copy as " + to.filename().string()};
}

fs::path FileProfileFiles::import_drop() const {
    return beside(std::string(import_name));
}

fs::path FileProfileFiles::import_source() const {
    std::error_code ec;
    if (fs::path p = import_drop(); platform::is_regular_file(p.string())) return p;
    fs::path newest;
    for (const auto& e : fs::directory_iterator(profile_.parent_path(), ec)) {
        std::string name = e.path().filename().string();
        // The ending also rules out an unfinished copy, whose name goes on after ".db" with
        // ".part-" and a number.
        if (!name.starts_with(export_prefix) || !name.ends_with(".db")) continue;
        if (!platform::is_regular_file(e.path().string())) continue;
        // The stamps sort as the moments do.
        if (newest.empty() || name > newest.filename().string()) newest = e.path();
    }
    return newest;
}

platform::ProfileFiles::Result FileProfileFiles::import_copy() {
    fs::path source = import_source();
    if (source.empty())
        return {false, "Put a profile file named " + std::string(import_name) + " beside " +
                           profile_.filename().string() + " first"};

    // A start takes an empty file for a new profile; an import must bring one.
    if (!has_profile_table(source)) {
        log_.write("profile: did not import " + source.string() + ": no profile in it");
        return {false, source.filename().string() +
                           " was not imported: it holds no profile; your profile is unchanged"};
    }
    // Checked the way a start checks the profile, on a copy, so the player's
    // file is never moved or changed by the check.
    std::error_code ec;
    // A folder of its own, because the check may move the file it opens. Leftovers under the same
    // name are cleared first, as copy_file refuses to replace an existing file.
    fs::path scratch = beside(fmt::format(".import-check-{}", getpid()));
    fs::remove_all(scratch, ec);
    fs::create_directories(scratch, ec);
    fs::copy_file(source, scratch / "profile.db", ec);
    platform::ProfileStore::Values values;
    std::string bad;
    if (ec) {
        bad = ec.message();
    } else {
        platform::Log quiet;
        // The store lives in this block so that it is gone before its folder is removed. It gets a
        // log of its own, which keeps messages about the scratch copy out of the player's log. A
        // file it moved aside, or a store that is not persistent, counts as unreadable.
        platform::SqliteStore check(scratch / "profile.db", quiet);
        if (!check.moved_aside().empty() || !check.persistent())
            bad = "it is not a readable profile";
        else
            values = check.values();
    }
    fs::remove_all(scratch, ec);
    if (!bad.empty()) {
        log_.write("profile: did not import " + source.string() + ": " + bad);
        return {false, source.filename().string() + " was not imported: " + bad +
                           "; your profile is unchanged"};
    }

    fs::path aside = beside(profile_.filename().string() + ".before-import-" + stamp());
    if (std::string why = copy_profile(aside); !why.empty())
        return {false, "Could not keep the current profile aside (" + why + "); nothing imported"};
    // The values go through store_, the store the game reads, instead of swapping the file under
    // an open database.
    if (!store_->replace_all(std::move(values)))
        return {false, "Could not write the imported profile; your profile is unchanged"};
    log_.write("profile: imported " + source.string() + "; the old profile is " + aside.string());
    named_ = aside;
    return {true, "Imported " + source.filename().string() + "; the old profile is kept as " +
                      aside.filename().string()};
}

platform::ProfileFiles::Result FileProfileFiles::reset() {
    fs::path aside = beside(profile_.filename().string() + ".reset-" + stamp());
    if (std::string why = copy_profile(aside); !why.empty())
        return {false, "Could not keep the profile aside (" + why + "); nothing was reset"};
    // An empty set of values clears the store. after_reset runs only once that has worked, so a
    // failed reset forgets nothing else.
    if (!store_->replace_all({})) return {false, "Could not reset the profile; it is unchanged"};
    if (after_reset) after_reset();
    log_.write("profile: reset; the old profile is " + aside.string());
    named_ = aside;
    return {true, "Started afresh; the old profile is kept as " + aside.filename().string()};
}

} // namespace shell
