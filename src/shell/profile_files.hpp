#pragma once

#include <filesystem>
#include <functional>
#include <platform/clock.hpp>
#include <platform/log.hpp>
#include <platform/profile_files.hpp>
#include <platform/sqlite_store.hpp>

namespace shell {

// The player's profile file as a whole, beside it in its folder:
//   export  copies it to profile-export-<time>.db (SQLite's backup API, so a
//           copy taken while the game writes is whole);
//   import  takes profile-import.db, or else the newest export, checks it the
//           way a start checks the profile and keeps the old profile aside as
//           profile.db.before-import-<time>;
//   reset   keeps the old profile aside as profile.db.reset-<time> and starts
//           afresh.
// Nothing is ever deleted. Each step says in one line what it did.
class FileProfileFiles final : public platform::ProfileFiles {
public:
    FileProfileFiles(platform::SqliteStore& store, std::filesystem::path profile,
                     const platform::Clock& clock, platform::Log& log)
        : file_(store), store_(&store), profile_(std::move(profile)), clock_(clock), log_(log) {}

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
    Result export_copy() override;
    Result import_copy() override;
    Result reset() override;

    // Where an import would come from now, or empty.
    std::filesystem::path import_source() const;
    // The file an import takes before any export: where a player (or a page) puts one.
    std::filesystem::path import_drop() const;
    // Where the last export went.
    const std::filesystem::path& last_export() const { return last_export_; }

private:
    // Copies the profile as the file holds it now to `to`, through a temporary
    // file, so `to` is whole or absent. Empty, or what went wrong.
    std::string copy_profile(const std::filesystem::path& to) const;
    std::filesystem::path beside(const std::string& name) const;
    std::string stamp() const;

    platform::SqliteStore& file_;
    platform::ProfileStore* store_;
    std::filesystem::path profile_;
    const platform::Clock& clock_;
    platform::Log& log_;
    std::filesystem::path last_export_;
    std::filesystem::path named_;
};

} // namespace shell
