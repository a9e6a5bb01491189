#include "keeper.hpp"

#include <cmath>

namespace history {

namespace {
// A file that takes nothing must not grow the run's memory without end.
constexpr std::size_t max_waiting = 64;
} // namespace

Keeper::Keeper(std::unique_ptr<Database> db, const platform::Clock& clock)
    : db_(std::move(db)), clock_(clock) {}

Keeper::~Keeper() {
    scene_left();
}

void Keeper::save_waiting() {
    while (!waiting_.empty() && db_->save(waiting_.front()))
        waiting_.pop_front();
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
    // A finger that went down before the task was there did not react to it.
    if (o != Outcome::Late && decided_down_ && task_at_ && *decided_down_ >= *task_at_)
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
    save_waiting();
    if (!db_->save(*current_) && waiting_.size() < max_waiting)
        waiting_.push_back(std::move(*current_));
    current_.reset();
}

void Keeper::scene_left() {
    if (!current_) return;
    flush();
    current_.reset();
}

void Keeper::flush() {
    save_waiting();
    // A game without an answer is not worth a row.
    if (current_ && !current_->answers.empty()) db_->save(*current_);
}

VariantHistory Keeper::variant(int mode, bool time_run, int last_games) {
    return db_->variant(mode, time_run, last_games);
}

} // namespace history
