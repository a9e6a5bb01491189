#include "session.hpp"

#include <chrono>
#include <content/settings.hpp>
#include <cstdio>
#include <history/database.hpp>
#include <platform/files.hpp>
#include <platform/format.hpp>
#include <profile/encodings.hpp>

namespace shell {

namespace {
// The clock the windowed game runs on: local time, or local time shifted so
// that it started at --now.
class ShiftedClock final : public platform::Clock {
public:
    explicit ShiftedClock(std::optional<platform::DateTime> start) {
        if (start) shift_ = *start - base_.now();
    }
    platform::DateTime now() const override { return base_.now() + shift_; }

private:
    platform::SystemClock base_;
    platform::TimeSpan shift_{};
};
} // namespace

platform::KeyFilter profile_keys() {
    using namespace profile;
    platform::KeyFilter k;
    for (std::string_view key : all_keys)
        k.keys.emplace_back(key);
    for (int mode = 0; mode < mode_count; ++mode)
        for (bool time_run : {false, true})
            k.keys.push_back(record_key(mode_code(mode, time_run)));
    // Settings keys are all named "opt.<setting>".
    k.prefixes.emplace_back("opt.");
    return k;
}

Session::Session(const Options& o, bool fake_clock, platform::Web::Opener open_url)
    : log_([](std::string_view line) {
          std::fprintf(stderr, "edgewise: %.*s\n", static_cast<int>(line.size()), line.data());
      }) {
    // Where the profile lives is the front end's to say (shell/data_folder.hpp
    // for the native ones); a session never guesses a folder of its own.
    if (o.profile.empty())
        throw std::invalid_argument("the session needs its profile named: a path or :memory:");
    bool memory = o.profile == ":memory:";
    std::filesystem::path profile_path =
        memory ? std::filesystem::path() : std::filesystem::path(o.profile);
    data_dir_ = memory ? std::filesystem::path() : profile_path.parent_path();
    if (memory) {
        store_ = std::make_unique<platform::MemoryStore>();
    } else {
        lock_ = std::make_unique<platform::InstanceLock>(profile_path);
        refuse_unless_locked(profile_path);
        auto sqlite = std::make_unique<platform::SqliteStore>(
            profile_path, log_, profile_keys(),
            o.rollback_journal ? platform::SqliteStore::Journal::Rollback
                               : platform::SqliteStore::Journal::Wal);
        sqlite_ = sqlite.get();
        store_ = std::move(sqlite);
        // A file moved aside leaves a fresh one under the name: that is the profile now.
        if (!sqlite_store()->moved_aside().empty() && !lock_->follow())
            refuse_unless_locked(profile_path);
    }

    platform::SystemClock system;
    if (fake_clock) {
        fake_clock_ = std::make_unique<platform::FakeClock>(o.now.value_or(system.now()));
    } else {
        clock_ = std::make_unique<ShiftedClock>(o.now);
    }
    std::uint64_t seed = o.seed ? *o.seed : static_cast<std::uint64_t>(system.now().us);
    random_ = std::make_unique<platform::SeededRandomSource>(seed);
    if (memory)
        analytics_ = std::make_unique<platform::MemoryAnalytics>();
    else
        analytics_ = std::make_unique<platform::FileAnalytics>(data_dir_ / "analytics.log");
    web_ = std::make_unique<platform::Web>(log_, std::move(open_url));
    settings_ = content::load_settings(memory ? std::filesystem::path() : data_dir_, log_);
    // The history goes where the profile goes: a file only if the profile has one.
    bool file = !memory && sqlite_store()->persistent();
    if (file) {
        file_profile_files_ = std::make_unique<FileProfileFiles>(
            *sqlite_store(), profile_path,
            fake_clock_ ? static_cast<const platform::Clock&>(*fake_clock_) : *clock_, log_);
        profile_files_ = file_profile_files_.get();
    }
    // A profile that cannot be written still shows the games it holds.
    bool readable = !memory && !file && platform::is_regular_file(profile_path);
    history_ = std::make_unique<history::Keeper>(
        std::make_unique<history::Database>(file || readable ? profile_path : ":memory:", log_,
                                            file ? history::Database::Access::ReadWrite
                                                 : history::Database::Access::ReadOnly),
        fake_clock_ ? static_cast<const platform::Clock&>(*fake_clock_) : *clock_);
    // A fresh start forgets the history too; the old file kept aside has it.
    if (file_profile_files_) {
        file_profile_files_->after_reset = [this] { history_->forget(); };
        file_profile_files_->before_copy = [this] { history_->flush(); };
        file_profile_files_->games_waiting = [this] { return history_->waiting(); };
    }
    // A sound file moved aside keeps its games: they come over as its values did.
    if (file && sqlite_store()->moved_file_sound()) {
        if (std::string why = replace_history(sqlite_store()->moved_aside(), profile_path);
            !why.empty())
            log_.write("history: kept no games of " + sqlite_store()->moved_aside().string() +
                       ": " + why);
    }
}

void Session::refuse_unless_locked(const std::filesystem::path& profile) const {
    if (lock_->in_use())
        throw ProfileInUse(
            platform::format("Edgewise is already running: the profile {} is in use by "
                             "another instance of the game",
                             profile.string()));
    if (!lock_->problem().empty())
        throw ProfileInUse(
            platform::format("Edgewise cannot start: the profile {} cannot be locked "
                             "against a second game ({})",
                             profile.string(), lock_->problem()));
}

platform::Services Session::services() {
    const platform::Clock& c =
        fake_clock_ ? static_cast<const platform::Clock&>(*fake_clock_) : *clock_;
    return {*store_,   c,       *random_,  *analytics_,   *web_,           log_,
            settings_, *audio_, *haptics_, presentation_, *profile_files_, history_.get()};
}

std::string Session::notice() const {
    if (sqlite_ && !sqlite_->notice().empty()) return sqlite_->notice();
    return history_notice();
}

std::string Session::history_notice() const {
    return history_ ? history_->notice() : std::string();
}

} // namespace shell
