#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <platform/clock.hpp>
#include <platform/log.hpp>
#include <platform/profile_files.hpp>
#include <platform/sqlite_store.hpp>

namespace shell {

// The keys an import takes: every key the game reads, and of the settings
// only those the game knows.
platform::KeyFilter import_keys();

// An import refuses a file larger than this: no profile the game writes
// comes near it, and the check of one this size stays short.
inline constexpr std::uintmax_t max_import_bytes = 8u << 20;

// Copies the history (games and their answers) of the profile file `from`
// into the one at `into`, in place of the history there, in one
// transaction; rows that do not read correctly are left out. A file
// without history tables of ours gives an empty history. Empty, or what
// went wrong (then `into` is unchanged).
std::string replace_history(const std::filesystem::path& from, const std::filesystem::path& into);

// The player's profile file as a whole, beside it in its folder:
//   export  copies it to profile-export-<time>.db (SQLite's backup API, so a
//           copy taken while the game writes is whole), with every value the
//           game holds that the file has not taken yet;
//   import  takes profile-import.db, or else the newest export, checks it the
//           way a start checks the profile and keeps the old profile aside as
//           profile.db.before-import-<time>; the imported file's history
//           replaces the current one. It runs over frames: import_copy()
//           says it has begun, poll() does one step per call (the first
//           nothing, so the frame of the tap only shows that; then the copy,
//           its check, taking it) and brings the result with the last;
//   reset   keeps the old profile aside as profile.db.reset-<time> and starts
//           afresh.
// A name already taken gets a counter after the time (-1, -2, ...): nothing is ever
// overwritten or deleted. Each step says in one line what it did.
class FileProfileFiles final : public platform::ProfileFiles {
public:
    FileProfileFiles(platform::SqliteStore& store, std::filesystem::path profile,
                     const platform::Clock& clock, platform::Log& log)
        : file_(store), store_(&store), profile_(std::move(profile)), clock_(clock), log_(log) {}
    ~FileProfileFiles() override;

    bool available() const override { return file_.persistent(); }
    // The store the game reads, when it wraps the file's (a write trace).
    void use_store(platform::ProfileStore& s) { store_ = &s; }
    // Run after a reset has cleared the profile: whatever else the fresh start forgets.
    std::function<void()> after_reset;
    // The front end's clipboard, where it has one; true when the text is on it.
    std::function<bool(const std::string&)> clipboard;
    std::string named_path() const override { return named_.string(); }
    bool can_copy() const override { return static_cast<bool>(clipboard); }
    bool copy(const std::string& text) override { return clipboard && clipboard(text); }
    // Run before the profile is copied aside: whatever the game holds for
    // the file goes into it first (the games not saved yet).
    std::function<void()> before_copy;
    // The games that are still waiting for the file after that (it is
    // busy): an export without them says so.
    std::function<std::size_t()> games_waiting;
    Result export_copy() override;
    Result import_copy() override;
    Result reset() override;
    std::optional<Result> poll() override;
    // Whether an import is under way.
    bool importing() const { return step_ != Step::Idle; }
    // An import from its start to its end, in one call (tools, tests).
    Result import_now();

    // Where an import would come from now, or empty.
    std::filesystem::path import_source() const;
    // The file an import takes before any export: where a player (or a page) puts one.
    std::filesystem::path import_drop() const;
    // Where the last export went.
    const std::filesystem::path& last_export() const { return last_export_; }

private:
    enum class Step { Idle, Begun, Copy, Check, Apply };
    // Copies the profile as the game holds it now to a new file named `base`
    // + `extension` (with a counter after `base` where that is taken), through a
    // temporary file, so it is whole or absent. Empty, or what went wrong;
    // `placed` is where it went.
    std::string copy_profile(const std::filesystem::path& base, std::string_view extension,
                             std::filesystem::path& placed) const;
    // The steps of an import after the one that began it: a copy of the
    // file beside the profile, its check, then taking it.
    Result copy_import();
    Result check_copy();
    Result apply_import();
    void end_import();
    std::filesystem::path beside(const std::string& name) const;
    std::string stamp() const;

    platform::SqliteStore& file_;
    platform::ProfileStore* store_;
    std::filesystem::path profile_;
    const platform::Clock& clock_;
    platform::Log& log_;
    std::filesystem::path last_export_;
    std::filesystem::path named_;

    Step step_ = Step::Idle;
    std::filesystem::path source_, scratch_;
    platform::ProfileStore::Values imported_;
};

} // namespace shell
