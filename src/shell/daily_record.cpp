#include "daily_record.hpp"

#include <content/daily.hpp>
#include <content/events.hpp>
#include <content/scenes.hpp>
#include <history/history.hpp>
#include <platform/files.hpp>

namespace shell {

std::filesystem::path daily_replay_path(const std::filesystem::path& folder,
                                        const std::string& date) {
    return folder / ("daily-" + date + ".replay");
}

DailyKeeper::DailyKeeper(Game& game, platform::EventQueue& presentation,
                         std::filesystem::path folder, float dt)
    : game_(game), presentation_(presentation), folder_(std::move(folder)), dt_(dt) {
    // Only a flag here: the line is made after the frame, outside the game.
    presentation_.on_emit = [this](const platform::PresentationEvent& e) {
        if (e.name == content::event::share) share_asked_ = true;
        if (e.name == content::event::save_replay) save_asked_ = true;
    };
}

DailyKeeper::~DailyKeeper() {
    presentation_.on_emit = nullptr;
}

void DailyKeeper::after_frame() {
    const auto& loaded = game_.scenes().loaded();
    const platform::Scene* play = nullptr;
    for (const auto& s : loaded)
        if (s->build_index() == content::scene::play.index) play = s.get();
    auto& store = game_.context().store;

    if (recorder_) {
        if (!play || play->serial != watched_) {
            recorder_.reset(); // left before its end: no result, nothing to keep
        } else if (!content::daily::requested(store)) {
            finish();
        }
    } else if (play && play->serial != watched_) {
        watched_ = play->serial;
        auto date = content::daily::requested(store);
        // Made after the frame that loaded the scene and before its start:
        // the replay's start profile is the one the game reads.
        if (date && !history::of(game_.context()).daily(*date)) {
            date_ = *date;
            recorder_ = std::make_unique<Recorder>(game_, 0, dt_, content::scene::play.index);
        }
    }

    if (std::exchange(share_asked_, false) && share) {
        std::string line = share_line();
        if (!line.empty()) share(line);
    }
    if (std::exchange(save_asked_, false) && save && !text_.empty())
        save(daily_replay_path({}, date_).string(), text_, file_);
}

void DailyKeeper::finish() {
    Replay r = recorder_->replay();
    recorder_.reset();
    // A game over that did not make the date's result (another run of the
    // same profile was first) keeps nothing.
    if (!history::of(game_.context()).daily(date_)) return;
    r.comments.push_back("the daily game of " + date_);
    text_ = to_text(r);
    code_ = content::daily::short_code(text_);
    file_.clear();
    if (folder_.empty()) return;
    std::filesystem::path path = daily_replay_path(folder_, date_);
    if (std::string err = platform::write_file_atomically(path, text_); !err.empty()) {
        if (complain) complain("cannot keep the daily replay " + path.string() + ": " + err);
        return;
    }
    file_ = path;
}

std::string DailyKeeper::share_line() const {
    if (date_.empty()) return {};
    auto day = history::of(game_.context()).daily(date_);
    if (!day) return {};
    return content::daily::share_line(day->date, day->mode, day->points, day->reaction_ms, code_);
}

} // namespace shell
