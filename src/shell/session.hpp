#pragma once

#include "game.hpp"
#include "options.hpp"

#include <history/keeper.hpp>
#include <memory>
#include <platform/instance_lock.hpp>
#include <platform/sqlite_store.hpp>
#include <shell/file_profile_files.hpp>
#include <stdexcept>

namespace shell {

// Another running game holds the profile, or no lock can be had on it to
// keep a second one off; what() says so to the player.
struct ProfileInUse : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The rows the profile store loads: every key the game reads.
platform::KeyFilter profile_keys();

// The services of one run of the binary, made from its options: the profile
// file (or memory), the clock, the dice, analytics beside the profile, the
// settings and the log.
class Session {
public:
    // `o.profile` names the profile file, or ":memory:". `open_url` hands a
    // checked web address to the system browser. Throws ProfileInUse when
    // another game has the profile open.
    Session(const Options& o, bool fake_clock, platform::Web::Opener open_url);

    platform::Services services();
    // A front end's own sound and vibration in place of the silent ones.
    void use_audio(platform::Audio& a) { audio_ = &a; }
    void use_haptics(platform::Haptics& h) { haptics_ = &h; }
    // A front end's own way with the profile file (the browser's download and picker).
    void use_profile_files(platform::ProfileFiles& f) { profile_files_ = &f; }
    // What the controllers asked the front end to show since the last take.
    platform::EventQueue& presentation() { return presentation_; }
    // The profile file as a whole, when the profile is a file.
    FileProfileFiles* file_profile_files() { return file_profile_files_.get(); }
    platform::FakeClock* fake_clock() { return fake_clock_.get(); }
    // What the player should be told about the profile, or empty.
    std::string notice() const;
    // Set while finished games wait in memory for the file.
    std::string history_notice() const;
    platform::Log& log() { return log_; }
    const std::filesystem::path& data_dir() const { return data_dir_; }
    // The profile on disk, or nullptr when it is kept in memory.
    platform::SqliteStore* sqlite_store() { return sqlite_; }

private:
    void refuse_unless_locked(const std::filesystem::path& profile) const;

    platform::Log log_;
    std::filesystem::path data_dir_;
    // Outlives the store, so the file is closed before another game may open it.
    std::unique_ptr<platform::InstanceLock> lock_;
    std::unique_ptr<platform::ProfileStore> store_;
    platform::SqliteStore* sqlite_ = nullptr; // store_ when it is a file
    std::unique_ptr<platform::Clock> clock_;
    std::unique_ptr<platform::FakeClock> fake_clock_;
    std::unique_ptr<platform::RandomSource> random_;
    std::unique_ptr<platform::Analytics> analytics_;
    std::unique_ptr<platform::Web> web_;
    platform::Settings settings_;
    platform::SilentAudio silent_;
    platform::NoHaptics no_haptics_;
    platform::Audio* audio_ = &silent_;
    platform::Haptics* haptics_ = &no_haptics_;
    platform::EventQueue presentation_;
    platform::NoProfileFiles no_profile_files_;
    std::unique_ptr<FileProfileFiles> file_profile_files_;
    platform::ProfileFiles* profile_files_ = &no_profile_files_;
    std::unique_ptr<history::Keeper> history_; // beside the profile, in its file
};

// Runs without window or GPU; returns the process exit code.
int run_headless(const Options& o);

} // namespace shell
