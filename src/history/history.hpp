#pragma once

#include <cstdint>
#include <optional>
#include <platform/context.hpp>
#include <platform/input.hpp>
#include <string>
#include <vector>

// Every game the player finishes (or leaves), with one row per answered task,
// kept in the profile's file beside the profile table. Nothing here feeds
// back into the rules: the play scene tells the history what happened and
// the statistics screen reads it.
namespace history {

enum class Outcome { Right, Wrong, Late };

const char* outcome_text(Outcome o);

struct Answer {
    Outcome outcome = Outcome::Right;
    std::optional<int> reaction_ms; // finger down minus the task's first frame
    int allowance_ms = 0;
    std::optional<bool> congruent; // Font-or-Color tasks only
};

struct Game {
    std::int64_t id = 0; // 0 until the first write
    std::string started; // dates in the profile's text form
    std::optional<std::string> ended;
    int mode = 0;
    bool time_run = false;
    int points = 0;
    int right = 0, wrong = 0, late = 0;
    int revives = 0;
    double xp = 0;
    std::vector<Answer> answers;
};

// One finished game as the statistics screen reads it.
struct PlayedGame {
    std::int64_t id = 0;
    int points = 0;
    std::vector<Answer> answers; // empty once folded away
};

// What one mode and variant's history holds: totals over every finished game
// and the newest games with their answers, oldest first.
struct VariantHistory {
    int games = 0;
    int best = 0;
    long long right = 0, wrong = 0, late = 0;
    std::vector<PlayedGame> last;
};

// The result of a daily game's date: the first daily game finished on it.
struct DailyResult {
    std::string date; // "YYYY-MM-DD"
    int mode = 0;
    int points = 0;
    std::optional<int> reaction_ms; // the median of the right answers
};

// What a daily game's end did: the date's result, and whether it is this game's.
struct DailyOutcome {
    DailyResult day;
    bool first = false;
};

// What the play scene tells the history, and what the statistics screen asks
// of it. Calls never fail and never write inside a frame that ends nothing.
class History : public platform::Journal {
public:
    static constexpr char journal_kind = 0;
    const void* kind() const final { return &journal_kind; }

    virtual void game_started(int mode, bool time_run) = 0;
    // At the end of each play frame: game time goes on; touches that went down.
    virtual void frame(float dt, const platform::Input& input) = 0;
    // A new task is on screen from the end of this frame.
    virtual void task_shown(std::optional<bool> congruent) = 0;
    virtual void swipe_decided() = 0;
    virtual void answered(Outcome o, float allowance_s) = 0;
    virtual void revived() = 0;
    virtual void game_over(int points, float xp) = 0;
    // The play scene goes: a game that did not end is kept as it stands.
    virtual void scene_left() = 0;

    virtual VariantHistory variant(int mode, bool time_run, int last_games) = 0;

    // Daily games, by date. Right after game_over of a daily game: the game
    // becomes its date's result unless the date has one. Nothing without a
    // history to keep it.
    virtual std::optional<DailyOutcome> daily_over(const std::string&) { return std::nullopt; }
    virtual std::optional<DailyResult> daily(const std::string&) { return std::nullopt; }
    // Every date's result, oldest first.
    virtual std::vector<DailyResult> dailies() { return {}; }
};

// Records nothing and has nothing to show: the game without a history.
class NullHistory final : public History {
public:
    void game_started(int, bool) override {}
    void frame(float, const platform::Input&) override {}
    void task_shown(std::optional<bool>) override {}
    void swipe_decided() override {}
    void answered(Outcome, float) override {}
    void revived() override {}
    void game_over(int, float) override {}
    void scene_left() override {}
    VariantHistory variant(int, bool, int) override { return {}; }
};

// The history these services carry, or the null one.
History& of(const platform::Services& s);

} // namespace history
