#pragma once

#include "database.hpp"
#include "history.hpp"

#include <deque>
#include <map>
#include <memory>
#include <platform/clock.hpp>
#include <string>

namespace history {

// A file that takes nothing must not grow the run's memory without end:
// games past this many waiting are not kept.
inline constexpr std::size_t max_waiting_games = 64;

// The history of a run: the game under way is held in memory and written in
// one transaction when it ends, when the play scene goes without an end, or
// when the run may end (flush, and the keeper's end, which waits a little
// longer for a file another program holds). Game time is the sum of the play frames'
// times, so reaction times are exact in a scripted run.
class Keeper final : public History {
public:
    Keeper(std::unique_ptr<Database> db, const platform::Clock& clock);
    ~Keeper() override;

    void game_started(int mode, bool time_run) override;
    void frame(float dt, const platform::Input& input) override;
    void task_shown(std::optional<bool> congruent) override;
    void swipe_decided() override;
    void answered(Outcome o, float allowance_s) override;
    void revived() override;
    void game_over(int points, float xp) override;
    void scene_left() override;
    void flush() override;
    VariantHistory variant(int mode, bool time_run, int last_games) override;
    std::optional<DailyOutcome> daily_over(const std::string& date) override;
    std::optional<DailyResult> daily(const std::string& date) override;
    std::vector<DailyResult> dailies() override;

    Database& database() { return *db_; }
    // Forgets every game, also the one under way: the player started afresh.
    void forget();
    // Games the file did not take yet; retried with the next write, the
    // next flush and at the end of the run.
    std::size_t waiting() const { return waiting_.size(); }
    // What the player should be told while games wait in memory, or empty.
    std::string notice() const;

private:
    // True when no game waits any more.
    bool save_waiting();
    void keep(Game&& g);
    void remember_for_daily(const Game& g);

    std::unique_ptr<Database> db_;
    const platform::Clock& clock_;
    std::optional<Game> current_;
    std::deque<Game> waiting_;
    double now_ = 0;
    std::optional<double> task_at_;
    bool task_pending_ = false;
    std::optional<bool> congruent_;
    std::optional<double> last_down_, decided_down_;
    bool dropped_logged_ = false;
    // The last game over, for a daily game's result.
    std::optional<DailyResult> last_over_;
    // Results of this run the file has not taken yet; they count all the same.
    std::map<std::string, DailyResult, std::less<>> unsaved_days_;
};

} // namespace history
