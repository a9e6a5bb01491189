/*
 * Copies, imports and resets an SQLite profile, keeping its copies in the profile's own folder.
 * Export, import and reset share copy_profile, which backs the file up under a temporary name,
 * adds the values not saved yet and then gives it a free final name. An import is spread over
 * calls: import_copy picks the source, and poll then runs copy_import, check_copy and apply_import
 * in turn. The source path, scratch folder, checked values and current step carry it from one call
 * to the next, and end_import clears them. Import and reset replace nothing until the old profile
 * has been copied aside.
 */
#include "file_profile_files.hpp"

#include "session.hpp"

#include <cerrno>
#include <platform/files.hpp>
#include <platform/format.hpp>
#include <profile/options.hpp>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace shell {

namespace {
constexpr std::string_view export_prefix = "profile-export-";
constexpr std::string_view import_name = "profile-import.db";
// SQLite steps a read of another's file may take (a view may be endless),
// in units of the progress handler's period.
constexpr int progress_period = 1000;
constexpr int read_budget = 100'000;

// A file name for a moment: 2026-12-25-093012.
std::string file_stamp(platform::DateTime t) {
    // A text such as 2026-12-25 09:30:12 becomes 2026-12-25-093012, which is 17 characters. The
    // ordering in import_source counts on that length.
    std::string s = platform::to_text(t);
    for (char& c : s)
        if (c == ' ') c = '-';
    std::erase(s, ':');
    return s;
}

// What stands in the way, in the player's words where there are some.
std::string why_not(sqlite3* db, int rc) {
    // A full disk also shows as an I/O error of the shared-memory file.
    if ((rc & 0xff) == SQLITE_FULL || (db && sqlite3_system_errno(db) == ENOSPC))
        return "the disk is full";
    // Without a connection there is only the general text for the code. With one, the message must
    // be read before the connection closes or runs something else.
    return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
}

// Why the file is not an SQLite database with a profile table, or empty;
// read without changing it.
std::string profile_table_problem(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) {
        // Step now returns extended codes, which is why the result is masked with 0xff before it
        // is compared with a primary code.
        sqlite3_extended_result_codes(db, 1);
        rc = sqlite3_prepare_v2(db,
                                "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = "
                                "'profile'",
                                -1, &st, nullptr);
    }
    // SQLite opens files lazily, so a file that is no database is found out only by the statement,
    // not by the open.
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    std::string why;
    int primary = rc & 0xff;
    // SQLITE_DONE means the query ran and found no such table. A file of zero bytes ends here too,
    // since SQLite reads it as an empty database. Only SQLITE_ROW leaves the reason empty.
    if (rc == SQLITE_DONE || primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT)
        why = "it holds no profile";
    else if (rc != SQLITE_ROW)
        why = "it could not be read: " + why_not(db, rc);
    // The statement goes first, as sqlite3_close refuses a connection that still has one. Both
    // calls accept null, so every failure above can fall through to here.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return why;
}

// The whole database `from` as it reads now, with its write-ahead log,
// into a new file `to`; synced to the disk unless `durable` is false.
// Empty, or what went wrong.
std::string backup(const fs::path& from_path, const fs::path& to, bool durable = true) {
    sqlite3* from = nullptr;
    sqlite3* into = nullptr;
    std::string why;
    // The chain stops at the first stage that fails and keeps its reason. Both connections are
    // closed below whichever stage that was.
    int rc = sqlite3_open_v2(from_path.c_str(), &from, SQLITE_OPEN_READONLY, nullptr);
    if (rc != SQLITE_OK) {
        why = why_not(from, rc);
    } else if (rc = sqlite3_open_v2(to.c_str(), &into, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                    nullptr);
               rc != SQLITE_OK) {
        why = why_not(into, rc);
    } else if (!durable && sqlite3_exec(into, "PRAGMA synchronous=OFF; PRAGMA journal_mode=OFF",
                                        nullptr, nullptr, nullptr) != SQLITE_OK) {
        why = why_not(into, sqlite3_errcode(into));
    } else if (sqlite3_backup* b = sqlite3_backup_init(into, "main", from, "main"); !b) {
        why = why_not(into, sqlite3_errcode(into));
    } else {
        sqlite3_busy_timeout(from, 50);
        // The -1 copies all pages in one step, so no other writer can change the source between
        // two parts of the copy.
        rc = sqlite3_backup_step(b, -1);
        int finished = sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE)
            why = why_not(into, rc);
        else if (finished != SQLITE_OK)
            why = why_not(into, finished);
    }
    sqlite3_close(from);
    // A failure to close is reported only when nothing failed earlier, so it never hides the first
    // cause.
    if (sqlite3_close(into) != SQLITE_OK && why.empty()) why = "the copy could not be closed";
    return why;
}

// Writes the values the file has not taken yet into the copy at `part`.
std::string write_held(const fs::path& part, const platform::SqliteStore& store) {
    // These are pointers, not copies, and the texts are bound as SQLITE_STATIC below. The store's
    // values must stay unchanged until the statement is finalized.
    std::vector<const platform::ProfileStore::Values::value_type*> held;
    for (const auto& kv : store.values())
        if (!store.saved(kv.first)) held.push_back(&kv);
    if (held.empty()) return {};
    sqlite3* db = nullptr;
    std::string why;
    int rc = sqlite3_open_v2(part.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* st = nullptr;
    // One transaction for all held values: the copy gets every one or none. From here each step
    // runs only while rc is still SQLITE_OK.
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db,
                                "INSERT INTO profile(key, kind, value) VALUES(?1, ?2, ?3) ON "
                                "CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = "
                                "excluded.value",
                                -1, &st, nullptr);
    for (std::size_t i = 0; rc == SQLITE_OK && i < held.size(); ++i) {
        const auto& [key, v] = *held[i];
        // A statement that has been stepped must be reset before it takes new bindings; SQLite
        // rejects them otherwise.
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (const auto* n = std::get_if<std::int32_t>(&v)) {
            sqlite3_bind_text(st, 2, "int", 3, SQLITE_STATIC);
            sqlite3_bind_int(st, 3, *n);
        } else if (const auto* f = std::get_if<float>(&v)) {
            sqlite3_bind_text(st, 2, "float", 5, SQLITE_STATIC);
            sqlite3_bind_double(st, 3, static_cast<double>(*f));
        } else {
            const auto& s = std::get<std::string>(v);
            sqlite3_bind_text(st, 2, "text", 4, SQLITE_STATIC);
            sqlite3_bind_text(st, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        // A finished insert returns SQLITE_DONE, not SQLITE_OK, so it is mapped back to keep the
        // loop going.
        rc = sqlite3_step(st) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
    }
    sqlite3_finalize(st);
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // The reason is taken before the close. Closing without a COMMIT rolls the inserts back.
    if (rc != SQLITE_OK) why = why_not(db, rc);
    sqlite3_close(db);
    return why;
}

// Gives the whole file `part` the name `base` + `extension`, or with the
// first counter not taken after `base`, never replacing a file: a link fails where the name is
// taken, a rename would not.
std::string place(const fs::path& part, const fs::path& base, std::string_view extension,
                  fs::path& placed) {
    std::error_code ec;
    for (int n = 0; n < 10'000; ++n) {
        fs::path target = base;
        // With base profile-export-2026-12-25-093012 and extension .db, the first try has no
        // counter, the next ends in -093012-1.db, and the last possible one in -9999.db.
        if (n) target += platform::format("-{}", n);
        target += extension;
#ifdef __EMSCRIPTEN__
        // One tab, one thread: nobody takes the name between look and rename.
        if (fs::exists(target, ec)) continue;
        fs::rename(part, target, ec);
        if (ec) return ec.message();
#else
        if (::link(part.c_str(), target.c_str()) != 0) {
            if (errno == EEXIST) continue;
            return std::error_code(errno, std::generic_category()).message();
        }
        // After the link the file has two names. Removing the temporary one leaves the data under
        // the final name.
        fs::remove(part, ec);
#endif
        placed = target;
        return {};
    }
    return "every name for it is taken";
}

// SQLite calls this once per period, and a nonzero result interrupts the running statement. With a
// period of 1000 that comes at call 100,001, after roughly 100 million steps.
int stop_after_budget(void* steps) {
    return ++*static_cast<int*>(steps) > read_budget;
}
} // namespace

// Starts from the profile's own filter, drops its prefix rules and lists five option keys by exact
// name. The copy under check is opened with this filter.
platform::KeyFilter import_keys() {
    platform::KeyFilter k = profile_keys();
    k.prefixes.clear();
    for (std::string_view key : {profile::opt_sound, profile::opt_haptics, profile::opt_motion,
                                 profile::opt_cue, profile::opt_textsize})
        k.keys.emplace_back(key);
    return k;
}

// Replaces the games and answers of `into` with those of `from` in one transaction. Games are
// inserted before answers, and an answer comes over only if its game did. When `from` has no
// usable history tables the old rows are still deleted, so the history ends up empty. Returns the
// reason on failure, with the old rows rolled back into place.
std::string replace_history(const fs::path& from, const fs::path& into) {
    static constexpr const char* games_cols =
        "id, started, ended, mode, time_run, points, right, wrong, late, revives, xp";
    static constexpr const char* answers_cols =
        "game, n, outcome, reaction_ms, allowance_ms, congruent";
    sqlite3* db = nullptr;
    std::string why;
    auto exec = [&](const std::string& sql) {
        return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    // Only prepares the statement and never runs it: preparing already fails when a table or
    // column is missing.
    auto reads = [&](const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        bool ok = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
        sqlite3_finalize(st);
        return ok;
    };
    std::string uri = "file:";
    // These three characters have a meaning in a URI, so a path with a#b.db is written a%23b.db.
    // The URI form is needed for mode=ro, which attaches the other file read-only.
    for (char c : from.string()) {
        if (c == '%' || c == '?' || c == '#')
            uri += platform::format("%{:02x}", static_cast<unsigned char>(c));
        else
            uri += c;
    }
    uri += "?mode=ro";
    int rc = sqlite3_open_v2(into.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        why = why_not(db, rc);
        sqlite3_close(db);
        return why;
    }
    sqlite3_busy_timeout(db, 200);
    // Nothing sets this count back, so all statements on the connection draw on the same budget,
    // not one each.
    int steps = 0;
    sqlite3_progress_handler(db, progress_period, stop_after_budget, &steps);
    sqlite3_stmt* attach = nullptr;
    // Binding the name instead of pasting it into the SQL keeps a quote in a path from ending the
    // literal.
    bool ok = sqlite3_prepare_v2(db, "ATTACH ?1 AS theirs", -1, &attach, nullptr) == SQLITE_OK;
    if (ok) {
        sqlite3_bind_text(attach, 1, uri.c_str(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(attach) == SQLITE_DONE;
    }
    sqlite3_finalize(attach);
    if (!ok) {
        why = sqlite3_errmsg(db);
        sqlite3_close(db);
        return why;
    }
    // Their tables count as a history only with every column this build reads.
    bool theirs = reads(platform::format("SELECT {} FROM theirs.games LIMIT 0", games_cols)) &&
                  reads(platform::format("SELECT {} FROM theirs.answers LIMIT 0", answers_cols));
    ok = reads(platform::format("SELECT {} FROM main.games LIMIT 0", games_cols)) &&
         reads(platform::format("SELECT {} FROM main.answers LIMIT 0", answers_cols));
    if (!ok) why = "this profile has no history tables";
    // OR IGNORE leaves out a row that breaks a rule of the table (a wrong
    // outcome word, a missing value) and keeps the rest.
    ok = ok && exec("BEGIN IMMEDIATE") && exec("DELETE FROM main.answers") &&
         exec("DELETE FROM main.games") &&
         (!theirs ||
          (exec(platform::format(
               "INSERT OR IGNORE INTO main.games({0}) SELECT {0} FROM theirs.games "
               "WHERE typeof(id) = 'integer'",
               games_cols)) &&
           exec(platform::format("INSERT OR IGNORE INTO main.answers({0}) SELECT {0} FROM "
                                 "theirs.answers WHERE game IN (SELECT id FROM main.games)",
                                 answers_cols)))) &&
         exec("COMMIT");
    // The reason is read before ROLLBACK, which would overwrite the connection's last error. If no
    // transaction was open, ROLLBACK just fails and its result is ignored.
    if (!ok) {
        if (why.empty()) why = why_not(db, sqlite3_extended_errcode(db));
        exec("ROLLBACK");
    }
    sqlite3_close(db);
    return why;
}

// An import given up halfway would otherwise leave its scratch folder behind.
FileProfileFiles::~FileProfileFiles() {
    end_import();
}

// Keeping everything in the profile's folder also keeps it on one file system, which the hard link
// in place needs.
fs::path FileProfileFiles::beside(const std::string& name) const {
    return profile_.parent_path() / name;
}

std::string FileProfileFiles::stamp() const {
    return file_stamp(clock_.now());
}

// The final name appears only once the copy is complete. `placed` is set only on success, when the
// returned reason is empty.
std::string FileProfileFiles::copy_profile(const fs::path& base, std::string_view extension,
                                           fs::path& placed) const {
    if (before_copy) before_copy();
    fs::path part = base;
    // The process id keeps two running programs from writing the same temporary file. A leftover
    // with the same name is removed first, so the backup starts from a new file.
    part += platform::format("{}.part-{}", extension, getpid());
    std::error_code ec;
    fs::remove(part, ec);
    std::string why = backup(profile_, part);
    if (why.empty()) why = write_held(part, file_);
    if (why.empty()) why = place(part, base, extension, placed);
    // Runs on success and failure alike. Removing a file that is already gone is not an error.
    fs::remove(part, ec);
    return why;
}

platform::ProfileFiles::Result FileProfileFiles::export_copy() {
    fs::path to;
    if (std::string why = copy_profile(beside(std::string(export_prefix) + stamp()), ".db", to);
        !why.empty()) {
        log_.write("profile: export failed: " + why);
        return {false, "Could not export the profile: " + why};
    }
    last_export_ = to;
    log_.write("profile: exported to " + to.string());
    named_ = to;
    // Only key values not yet saved are written into the copy, not games, so waiting games are
    // named in the message. The export still counts as a success. Without a callback the number is
    // taken as 0.
    if (std::size_t n = games_waiting ? games_waiting() : 0; n > 0) {
        log_.write(
            platform::format("profile: the export lacks {} games the file has not taken yet", n));
        return {true, platform::format("Saved a copy as {}; it lacks the last {} {}, not saved yet",
                                       to.filename().string(), n, n == 1 ? "game" : "games")};
    }
    return {true, "Saved a copy as " + to.filename().string()};
}

fs::path FileProfileFiles::import_drop() const {
    return beside(std::string(import_name));
}

// A file dropped under the import name wins over any export. Otherwise the newest export is taken,
// and the path is empty when there is none.
fs::path FileProfileFiles::import_source() const {
    std::error_code ec;
    if (fs::path p = import_drop(); platform::is_regular_file(p.string())) return p;
    // profile-export-<stamp>[-<counter>].db: the stamps sort as the moments
    // do, the counter counts within one.
    auto order = [](std::string_view name) {
        name.remove_prefix(export_prefix.size());
        name.remove_suffix(3);
        // For profile-export-2026-12-25-093012-10.db the stripped name has its next dash at index
        // 17, which gives the pair (2026-12-25-093012, 10). Comparing the counter as a number puts
        // 10 after 2, which text order would not. The cap of 1,000,000 keeps a long run of digits
        // from overflowing.
        auto dash = name.size() > 17 ? name.find('-', 17) : std::string_view::npos;
        long counter = 0;
        if (dash != std::string_view::npos)
            for (char c : name.substr(dash + 1))
                counter = c >= '0' && c <= '9' ? std::min(counter * 10 + (c - '0'), 1'000'000L) : 0;
        return std::pair(std::string(name.substr(0, dash)), counter);
    };
    fs::path newest;
    // With the error code passed in, a folder that cannot be opened gives an empty loop instead of
    // an exception.
    for (const auto& e : fs::directory_iterator(profile_.parent_path(), ec)) {
        std::string name = e.path().filename().string();
        if (!name.starts_with(export_prefix) || !name.ends_with(".db")) continue;
        if (!platform::is_regular_file(e.path().string())) continue;
        if (newest.empty() || order(name) > order(newest.filename().string())) newest = e.path();
    }
    return newest;
}

// Only picks the source and checks its size; the work is left to poll. An ok result here means the
// import has begun, not that it succeeded.
platform::ProfileFiles::Result FileProfileFiles::import_copy() {
    if (importing()) return {false, "An import is under way"};
    fs::path source = import_source();
    if (source.empty())
        return {false, "Put a profile file named " + std::string(import_name) + " beside " +
                           profile_.filename().string() + " first"};
    struct stat st {};
    // A file of exactly the maximum size passes. If stat fails, the import goes on and the copy
    // step reports what is wrong with the file.
    if (::stat(source.c_str(), &st) == 0 &&
        static_cast<std::uintmax_t>(st.st_size) > max_import_bytes) {
        log_.write(
            platform::format("profile: did not import {}: {} bytes", source.string(), st.st_size));
        // The size is rounded up and the limit down, so a file over the limit never shows the same
        // number as the limit: 10,485,761 bytes, one more than 10 MB, show as 11.
        return {false,
                platform::format("{} was not imported: at {} MB it is larger than any profile "
                                 "({} MB at most); your profile is unchanged",
                                 source.filename().string(),
                                 (static_cast<std::uintmax_t>(st.st_size) + (1u << 20) - 1) >> 20,
                                 max_import_bytes >> 20)};
    }
    source_ = source;
    step_ = Step::Begun;
    return {true, "Importing " + source.filename().string() + "..."};
}

// Does at most one step per call. After import_copy the first call only moves on, the second
// copies, the third checks and the fourth applies and returns the result. A failed step returns
// its result at once and ends the import. No value means either that work remains or that no
// import is running.
std::optional<platform::ProfileFiles::Result> FileProfileFiles::poll() {
    // The frame that began it only shows the notice.
    if (step_ == Step::Begun) {
        step_ = Step::Copy;
        return std::nullopt;
    }
    if (step_ == Step::Copy || step_ == Step::Check) {
        Result r = step_ == Step::Copy ? copy_import() : check_copy();
        if (!r.ok) {
            end_import();
            return r;
        }
        step_ = step_ == Step::Copy ? Step::Check : Step::Apply;
        return std::nullopt;
    }
    if (step_ == Step::Apply) {
        Result r = apply_import();
        end_import();
        return r;
    }
    return std::nullopt;
}

// Runs all steps before returning. The loop ends because each poll after a successful start either
// moves to the next step or returns a result.
platform::ProfileFiles::Result FileProfileFiles::import_now() {
    Result r = import_copy();
    if (!r.ok) return r;
    for (;;)
        if (auto done = poll()) return *done;
}

// Harmless when no import is running. It must wait until apply_import is done, because the history
// is still read from the scratch copy.
void FileProfileFiles::end_import() {
    std::error_code ec;
    if (!scratch_.empty()) fs::remove_all(scratch_, ec);
    scratch_.clear();
    source_.clear();
    imported_.clear();
    step_ = Step::Idle;
}

// Checked the way a start checks the profile, on a copy, so the player's
// file is never moved or changed by the check.
platform::ProfileFiles::Result FileProfileFiles::copy_import() {
    std::string name = source_.filename().string();
    auto refuse = [&](const std::string& why) {
        log_.write("profile: did not import " + source_.string() + ": " + why);
        return Result{false, name + " was not imported: " + why + "; your profile is unchanged"};
    };
    // A start takes an empty file for a new profile; an import must bring one.
    if (std::string why = profile_table_problem(source_); !why.empty()) return refuse(why);
    std::error_code ec;
    scratch_ = beside(platform::format(".import-check-{}", getpid()));
    // Clears what an earlier import with the same process id may have left, so no old file mixes
    // with the new copy. The folder's creation then sets the error code anew, and only that one is
    // looked at.
    fs::remove_all(scratch_, ec);
    fs::create_directories(scratch_, ec);
    if (ec)
        return refuse("it could not be checked: " + (ec == std::errc::no_space_on_device
                                                         ? std::string("the disk is full")
                                                         : ec.message()));
    // The two later steps look for the copy under this same name in the scratch folder.
    fs::path copy = scratch_ / "profile.db";
    // A copy for the check alone: nothing is lost if it is lost, so it is not synced.
    if (std::string why = backup(source_, copy, false); !why.empty())
        return refuse("it could not be checked: " + why);
    return {true, {}};
}

platform::ProfileFiles::Result FileProfileFiles::check_copy() {
    platform::Log quiet;
    fs::path copy = scratch_ / "profile.db";
    auto refuse = [&](const std::string& why) {
        log_.write("profile: did not import " + source_.string() + ": " + why);
        return Result{false, source_.filename().string() + " was not imported: " + why +
                                 "; your profile is unchanged"};
    };
    // Opening the store may move an unreadable file aside, which here affects only the scratch
    // copy. It gets a log of its own, so its messages stay out of the main one.
    platform::SqliteStore check(copy, quiet, import_keys());
    if (!check.moved_aside().empty()) return refuse("it is not a readable profile");
    if (!check.persistent())
        return refuse("it could not be checked: " + check.unavailable_reason());
    // The key values are taken out now, before the store closes at the end of this method. The
    // history stays in the scratch file for the next step.
    imported_ = check.values();
    return {true, {}};
}

// The order protects the player's data: the current profile is copied aside first, then the values
// are replaced, then the history. A failure in either of the first two steps ends the import
// before the history is touched.
platform::ProfileFiles::Result FileProfileFiles::apply_import() {
    std::string name = source_.filename().string();
    fs::path aside;
    if (std::string why = copy_profile(
            beside(profile_.filename().string() + ".before-import-" + stamp()), "", aside);
        !why.empty())
        return {false, "Could not keep the current profile aside (" + why + "); nothing imported"};
    if (!store_->replace_all(std::move(imported_)))
        return {false, "Could not write the imported profile; your profile is unchanged"};
    log_.write("profile: imported " + source_.string() + "; the old profile is " + aside.string());
    named_ = aside;
    // By now the new values are in place, so a history that cannot be brought over does not fail
    // the import. The result stays ok and its message gives the reason.
    if (std::string why = replace_history(scratch_ / "profile.db", profile_); !why.empty()) {
        log_.write("profile: the history of " + source_.string() + " was not brought: " + why);
        return {true, "Imported " + name + " without its history (" + why +
                          "); the old profile is kept as " + aside.filename().string()};
    }
    return {true, "Imported " + name + "; the old profile is kept as " + aside.filename().string()};
}

// Copies the profile aside as an import does, to a name such as
// profile.db.reset-2026-12-25-093012, then replaces the stored values with none.
platform::ProfileFiles::Result FileProfileFiles::reset() {
    fs::path aside;
    if (std::string why =
            copy_profile(beside(profile_.filename().string() + ".reset-" + stamp()), "", aside);
        !why.empty())
        return {false, "Could not keep the profile aside (" + why + "); nothing was reset"};
    if (!store_->replace_all({})) return {false, "Could not reset the profile; it is unchanged"};
    // Runs only after the values have been replaced. This method itself clears nothing but those
    // values, so any further clearing is up to the callback.
    if (after_reset) after_reset();
    log_.write("profile: reset; the old profile is " + aside.string());
    named_ = aside;
    return {true, "Started afresh; the old profile is kept as " + aside.filename().string()};
}

} // namespace shell
