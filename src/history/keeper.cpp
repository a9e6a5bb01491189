#include "keeper.hpp"

#include <cmath>
#include <fmt/format.h>
#include <sqlite3.h>

namespace history {

namespace {

// What stands in the way, in the player's words.
const char* reason(int rc) {
    switch (rc & 0xff) {
    case SQLITE_FULL:
        return "the disk is full";
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "another program is using the profile file";
    case SQLITE_READONLY:
        return "the profile file is read-only";
    case SQLITE_CANTOPEN:
        return "the profile file cannot be opened";
    default:
        return "the profile file cannot be written";
    }
}

} // namespace

Keeper::Keeper(std::unique_ptr<Database> db, const platform::Clock& clock)
    : db_(std::move(db)), clock_(clock) {}

Keeper::~Keeper() {
    // The last chance for the games that wait: a tool holding the file for
    // a moment must not cost them.
    db_->wait_for_writers(last_try_busy_ms);
    flush();
}

std::string Keeper::notice() const {
    if (waiting_.empty()) return {};
    return fmt::format("Games are not being added to the statistics: {}. They are kept and saved "
                       "as soon as the file takes them.",
                       reason(db_->error()));
}

bool Keeper::save_waiting() {
    while (!waiting_.empty() && db_->save(waiting_.front()))
        waiting_.pop_front();
    return waiting_.empty();
}

void Keeper::keep(Game&& g) {
    if (waiting_.size() < max_waiting_games) {
        waiting_.push_back(std::move(g));
        return;
    }
    if (!dropped_logged_) {
        dropped_logged_ = true;
        db_->log().write(
            fmt::format("history: {} games wait for the file already; this one and later "
                        "ones are not kept",
                        max_waiting_games));
    }
}

void Keeper::game_started(int mode, bool time_run) {
    scene_left();
    if (mode < 0 || mode > 3) return;
    current_.emplace();
    current_->started = platform::to_text(clock_.now());
    current_->mode = mode;
    current_->time_run = time_run;
    // The first task was shown before this call; its stamp is still to come.
    now_ = 0;
    last_down_.reset();
}

void Keeper::frame(float dt, const platform::Input& input) {
    now_ += static_cast<double>(dt);
    for (int i = 0; i < input.touch_count(); ++i)
        if (input.touch(i).phase == platform::TouchPhase::Began) last_down_ = now_;
    if (task_pending_) {
        task_at_ = now_;
        task_pending_ = false;
    }
}

void Keeper::task_shown(std::optional<bool> congruent) {
    task_pending_ = true;
    task_at_.reset();
    congruent_ = congruent;
    decided_down_.reset();
}

void Keeper::swipe_decided() {
    decided_down_ = last_down_;
}

void Keeper::answered(Outcome o, float allowance_s) {
    if (!current_) return;
    Answer a;
    a.outcome = o;
    a.allowance_ms = static_cast<int>(std::lround(static_cast<double>(allowance_s) * 1000));
    a.congruent = congruent_;
    // A finger that went down before the task was there did not react to
    // it; one down in the frame the task appeared in went down before that
    // frame was shown, so it did not either.
    if (o != Outcome::Late && decided_down_ && task_at_ && *decided_down_ > *task_at_)
        a.reaction_ms = static_cast<int>(std::lround((*decided_down_ - *task_at_) * 1000));
    current_->answers.push_back(a);
    (o == Outcome::Right   ? current_->right
     : o == Outcome::Wrong ? current_->wrong
                           : current_->late)++;
    current_->points = current_->right;
}

void Keeper::revived() {
    if (current_) ++current_->revives;
}

void Keeper::game_over(int points, float xp) {
    if (!current_) return;
    current_->points = points;
    current_->xp = static_cast<double>(xp);
    current_->ended = platform::to_text(clock_.now());
    // Behind games the file did not take, this one waits without a try of
    // its own: one game over costs at most one short wait.
    if (!save_waiting() || !db_->save(*current_)) keep(std::move(*current_));
    current_.reset();
}

void Keeper::scene_left() {
    if (!current_) return;
    flush();
    current_.reset();
}

void Keeper::flush() {
    // A game without an answer is not worth a row.
    if (save_waiting() && current_ && !current_->answers.empty()) db_->save(*current_);
}

void Keeper::forget() {
    current_.reset();
    waiting_.clear();
    db_->clear();
}

VariantHistory Keeper::variant(int mode, bool time_run, int last_games) {
    return db_->variant(mode, time_run, last_games);
}

} // namespace history
