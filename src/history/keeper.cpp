#include "keeper.hpp"

#include <algorithm>
#include <cmath>
#include <platform/format.hpp>
#include <platform/sqlite_util.hpp>
#include <sqlite3.h>

namespace history {

namespace {

using platform::sqlite::reason;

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
    return platform::format(
        "Games are not being added to the statistics: {}. They are kept and saved "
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
            platform::format("history: {} games wait for the file already; this one and later "
                             "ones are not kept",
                             max_waiting_games));
    }
}

void Keeper::game_started(int mode, bool time_run) {
    scene_left();
    last_over_.reset();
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
    remember_for_daily(*current_);
    // Behind games the file did not take, this one waits without a try of
    // its own: one game over costs at most one short wait.
    if (!save_waiting() || !db_->save(*current_)) keep(std::move(*current_));
    current_.reset();
}

void Keeper::remember_for_daily(const Game& g) {
    std::vector<int> times;
    for (const Answer& a : g.answers)
        if (a.outcome == Outcome::Right && a.reaction_ms) times.push_back(*a.reaction_ms);
    DailyResult r;
    r.mode = g.mode;
    r.points = g.points;
    if (!times.empty()) {
        // The lower middle of an even count: a time some answer really took.
        auto mid = times.begin() + static_cast<std::ptrdiff_t>((times.size() - 1) / 2);
        std::nth_element(times.begin(), mid, times.end());
        r.reaction_ms = *mid;
    }
    last_over_ = r;
}

std::optional<DailyOutcome> Keeper::daily_over(const std::string& date) {
    if (!last_over_) return std::nullopt;
    DailyResult r = *last_over_;
    last_over_.reset();
    if (auto day = daily(date)) return DailyOutcome{*day, false};
    r.date = date;
    if (!db_->save_daily(r)) unsaved_days_[date] = r;
    return DailyOutcome{r, true};
}

std::optional<DailyResult> Keeper::daily(const std::string& date) {
    if (auto it = unsaved_days_.find(date); it != unsaved_days_.end()) return it->second;
    return db_->daily(date);
}

std::vector<DailyResult> Keeper::dailies() {
    std::vector<DailyResult> all = db_->dailies();
    for (const auto& kept : unsaved_days_)
        if (std::none_of(all.begin(), all.end(),
                         [&](const DailyResult& d) { return d.date == kept.first; }))
            all.push_back(kept.second);
    std::sort(all.begin(), all.end(),
              [](const DailyResult& a, const DailyResult& b) { return a.date < b.date; });
    return all;
}

void Keeper::scene_left() {
    if (!current_) return;
    flush();
    current_.reset();
}

void Keeper::flush() {
    for (auto it = unsaved_days_.begin(); it != unsaved_days_.end();)
        it = db_->save_daily(it->second) ? unsaved_days_.erase(it) : std::next(it);
    // A game without an answer is not worth a row.
    if (save_waiting() && current_ && !current_->answers.empty()) db_->save(*current_);
}

void Keeper::forget() {
    current_.reset();
    waiting_.clear();
    db_->clear();
    unsaved_days_.clear();
    last_over_.reset();
    db_->clear_daily();
}

VariantHistory Keeper::variant(int mode, bool time_run, int last_games) {
    return db_->variant(mode, time_run, last_games);
}

} // namespace history
