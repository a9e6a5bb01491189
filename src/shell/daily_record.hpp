#pragma once

#include "game.hpp"
#include "replay.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <platform/feedback.hpp>
#include <string>

namespace shell {

// The file a date's replay is kept in: daily-YYYY-MM-DD.replay in `folder`.
std::filesystem::path daily_replay_path(const std::filesystem::path& folder,
                                        const std::string& date);

// Keeps the day's replay of a daily game: a recording (the --record format)
// that starts at the play scene with the profile as the game found it and
// ends with the game over that made the date's result. Practice games of a
// date already played are not recorded. Its checksum is the short code of
// the line the summary's Share hands to the front end.
class DailyKeeper {
public:
    // `folder` beside the profile; empty (a memory profile) keeps the
    // replay for this run only. `dt` is the run's frame time.
    DailyKeeper(Game& game, platform::EventQueue& presentation, std::filesystem::path folder,
                float dt);
    ~DailyKeeper();
    DailyKeeper(const DailyKeeper&) = delete;
    DailyKeeper& operator=(const DailyKeeper&) = delete;

    // Called by the front end after every frame, outside the game's tick.
    void after_frame();

    // How the front end shares a line: the clipboard, a share sheet, stdout.
    std::function<void(const std::string&)> share;
    // How the front end hands over the day's replay when the player asks for
    // it: its file name, its text, and where it is kept (empty: nowhere).
    std::function<void(const std::string& name, const std::string& text,
                       const std::filesystem::path& kept)>
        save;
    // What went wrong keeping the last replay, for the log; empty when nothing did.
    std::function<void(const std::string&)> complain;

    // The last day's replay kept in this run, its file and its code.
    const std::string& replay_text() const { return text_; }
    const std::filesystem::path& file() const { return file_; }
    const std::string& code() const { return code_; }
    // The line Share hands on for the date kept last; empty before one.
    std::string share_line() const;

private:
    void finish();

    Game& game_;
    platform::EventQueue& presentation_;
    std::filesystem::path folder_;
    float dt_;
    std::unique_ptr<Recorder> recorder_;
    unsigned long watched_ = 0; // the play scene looked at last
    std::string date_;
    std::string text_, code_;
    std::filesystem::path file_;
    bool share_asked_ = false;
    bool save_asked_ = false;
};

} // namespace shell
