// The daily game through the real binary, headless: the same tasks for every
// seed on one date, its result kept once a date, the kept replay and the
// code of the shared line, and the menu's refusal when the clock went back.

#include <algorithm>
#include <array>
#include <content/daily.hpp>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <platform/log.hpp>
#include <platform/sqlite_store.hpp>
#include <profile/keys.hpp>
#include <sqlite3.h>
#include <sstream>
#include <string>
#include <support/dump_reading.hpp>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using testing_support::object_line;
using testing_support::read;

// A quoted value after `"key": ` or `"key":` in the dump, up to its end.
std::string value_after(const std::string& text, const std::string& key) {
    for (const char* sep : {"\": ", "\":"}) {
        auto at = text.find("\"" + key + sep);
        if (at == std::string::npos) continue;
        at += key.size() + 1 + std::string(sep).size();
        std::size_t end = text[at] == '"'   ? text.find('"', at + 1) + 1
                          : text[at] == '[' ? text.find(']', at) + 1
                                            : text.find_first_of(",}", at);
        return text.substr(at, end - at);
    }
    return {};
}

std::string text_of(const std::string& dump, const std::string& name) {
    return value_after(object_line(dump, name), "text");
}

// What one task shows: the card, the word or sum, the four edges.
std::string task_of(const std::string& dump) {
    std::string t;
    for (const char* name : {"Rend", "ColorText", "ABCtext", "spriteRenderer_TOP",
                             "spriteRenderer_DOWN", "spriteRenderer_LEFT", "spriteRenderer_RIGHT",
                             "TopText", "DownText", "LeftText", "RightText"})
        t += object_line(dump, name) + "\n";
    return t;
}

// The swipe to the edge whose colour is the right one (colour modes).
std::string right_swipe(const std::string& dump) {
    std::string right = "[" + value_after(dump, "AntwortFarbe") + "]";
    right.erase(std::remove(right.begin(), right.end(), '"'), right.end());
    const std::array<std::pair<const char*, const char*>, 4> edges{
        {{"spriteRenderer_TOP", "up"},
         {"spriteRenderer_DOWN", "down"},
         {"spriteRenderer_LEFT", "left"},
         {"spriteRenderer_RIGHT", "right"}}};
    for (const auto& [name, way] : edges)
        if (value_after(object_line(dump, name), "color") == right) return way;
    return {};
}

std::uint64_t fnv1a(const std::string& s) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ULL;
    }
    return h;
}

std::string sql_one(const fs::path& db, const std::string& sql) {
    sqlite3* h = nullptr;
    std::string out;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int i = 0; i < sqlite3_column_count(st); ++i) {
                    auto* t = sqlite3_column_text(st, i);
                    out += (i ? "|" : "") + std::string(t ? reinterpret_cast<const char*>(t) : "");
                }
                out += "\n";
            }
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return out;
}

class DailyRun : public testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("edgewise-daily-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    struct Result {
        int code = -1;
        std::string out, err;
    };
    // One headless run of `script`; `dumps` names the files its dump lines write.
    Result run(const std::string& profile, const std::string& now, int seed,
               const std::string& script, const std::string& extra = "") {
        fs::path s = dir / "script.txt";
        std::ofstream(s) << script;
        std::string cmd = std::string(EDGEWISE_BINARY) + " --headless --profile '" + profile +
                          "' --seed " + std::to_string(seed) + " --now '" + now + "' " + extra +
                          " --script '" + s.string() + "' >'" + (dir / "out.txt").string() +
                          "' 2>'" + (dir / "err.txt").string() + "'";
        Result r;
        int status = std::system(cmd.c_str());
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = read(dir / "out.txt");
        r.err = read(dir / "err.txt");
        return r;
    }
    int replay(const fs::path& file) {
        std::string cmd = std::string(EDGEWISE_BINARY) + " --replay '" + file.string() +
                          "' >/dev/null 2>'" + (dir / "err.txt").string() + "'";
        int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string dump(const std::string& name) { return "dump " + (dir / name).string() + "\n"; }
    // The menu after its first start: the bonus panel closed.
    static constexpr const char* menu_ready = "wait 2\ntap ContinuePressed\nwait 2\n";
};

TEST_F(DailyRun, SameDateSameTasksWhateverTheSeedAndHourOtherDateOthers) {
    struct Case {
        const char* now;
        int seed;
        const char* play;
    };
    // The first two are one date; the third is the next day with the same
    // mode (four days on); the last two are ordinary games of two seeds.
    const Case cases[] = {{"2026-12-26 08:00:00", 1, "DailyPlay"},
                          {"2026-12-26 23:30:00", 99, "DailyPlay"},
                          {"2026-12-30 08:00:00", 1, "DailyPlay"},
                          {"2026-12-26 08:00:00", 1, "ColorPlay"},
                          {"2026-12-26 08:00:00", 99, "ColorPlay"}};
    // An ordinary first game would be the tutorial's fixed tasks.
    fs::path db = dir / "played.db";
    {
        platform::Log log;
        platform::SqliteStore store(db, log);
        store.set_int(profile::COINS, 50);
        store.set_string(profile::LASTMODE, "00");
    }
    std::vector<std::string> tasks;
    for (const Case& c : cases) {
        fs::path copy = dir / "profile.db";
        fs::remove(copy);
        fs::copy_file(db, copy);
        std::string script =
            std::string(menu_ready) + "tap " + c.play + "\nwait 3\n" + dump("task.json");
        Result r = run(copy.string(), c.now, c.seed, script);
        ASSERT_EQ(r.code, 0) << r.err;
        std::string d = read(dir / "task.json");
        EXPECT_EQ(value_after(d, "Daily"), std::string(c.play) == "DailyPlay" ? "true" : "false");
        EXPECT_EQ(value_after(d, "Modus"), "0") << c.now;
        tasks.push_back(task_of(d));
    }
    EXPECT_EQ(tasks[0], tasks[1]) << "one date, two seeds and hours: one game";
    EXPECT_NE(tasks[0], tasks[2]) << "another date: other tasks";
    EXPECT_NE(tasks[3], tasks[4]) << "an ordinary game still follows the seed";
}

TEST_F(DailyRun, FirstResultStaysSharedCodeIsTheKeptReplaysAndReplayProvesIt) {
    const std::string now = "2026-12-26 10:00:00";
    // The first task, learnt from a run that keeps nothing.
    ASSERT_EQ(run(":memory:", now, 5,
                  std::string(menu_ready) + "tap DailyPlay\nwait 3\n" + dump("first.json"))
                  .code,
              0);
    std::string way = right_swipe(read(dir / "first.json"));
    ASSERT_NE(way, "");

    fs::path db = dir / "profile.db";
    // One right answer, then no more: the next task runs out, and without a
    // revive the game is over. Share, Continue; a second (practice) game of
    // no right answer; then an ordinary game.
    std::string script = std::string(menu_ready) + "tap DailyPlay\nwait 3\nswipe " + way +
                         "\nwait 5s\n" + dump("summary.json") +
                         "tap DailyShare\nwait 2\ntap DailySaveReplay\nwait 2\n" +
                         "tap ToMenü\nwait 2\n" + dump("menu.json") + "tap DailyPlay\nwait 7s\n" +
                         dump("practice.json") + "tap ToMenü\nwait 2\n" + dump("menu2.json") +
                         "tap ColorPlay\nwait 3\n" + dump("normal.json");
    // Recorded as a whole as well: the day's replay is kept inside a --record run.
    fs::path whole = dir / "whole.replay";
    Result r = run(db.string(), now, 7, script, "--record '" + whole.string() + "'");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(replay(whole), 0) << read(dir / "err.txt");

    std::string summary = read(dir / "summary.json");
    EXPECT_EQ(value_after(summary, "Gameover"), "true");
    EXPECT_EQ(value_after(object_line(summary, "Revive_BB"), "local_scale"), "[0,0,0]")
        << "no revive is offered in a daily game";
    EXPECT_EQ(value_after(object_line(summary, "Share_B"), "local_scale"), "[1,1,1]");
    EXPECT_EQ(value_after(summary, "Punkte"), "1");

    EXPECT_EQ(sql_one(db, "SELECT date, mode, points FROM daily"), "2026-12-26|0|1\n");
    EXPECT_NE(text_of(read(dir / "menu.json"), "DailyResult").find("Today: 1 point"),
              std::string::npos);
    std::string practice = read(dir / "practice.json");
    EXPECT_EQ(value_after(practice, "Punkte"), "0");
    EXPECT_NE(text_of(practice, "DailyLine").find("Practice"), std::string::npos);
    EXPECT_EQ(value_after(object_line(practice, "Share_B"), "local_scale"), "[0,0,0]");
    EXPECT_EQ(value_after(object_line(practice, "SaveReplay_B"), "local_scale"), "[0,0,0]");
    EXPECT_EQ(sql_one(db, "SELECT date, mode, points FROM daily"), "2026-12-26|0|1\n")
        << "a second game that day does not replace the result";
    EXPECT_NE(text_of(read(dir / "menu2.json"), "DailyResult").find("Today: 1 point"),
              std::string::npos);
    EXPECT_EQ(value_after(read(dir / "normal.json"), "Daily"), "false")
        << "a game after a daily one is an ordinary one";

    // The shared line ends with the code of the replay kept beside the profile.
    fs::path kept = dir / "daily-2026-12-26.replay";
    std::string replay_text = read(kept);
    ASSERT_NE(replay_text, "");
    char code[8];
    std::snprintf(code, sizeof code, "%06llX",
                  static_cast<unsigned long long>(fnv1a(replay_text) >> 40));
    EXPECT_NE(r.out.find("share: Edgewise daily 2026-12-26 \u00B7 Color \u00B7 1 point \u00B7 "),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find(std::string(" \u00B7 #") + code + "\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("share:", r.out.find("share:") + 1), std::string::npos)
        << "one line per press";
    // Asked for, the replay is handed over where it is kept.
    EXPECT_NE(r.out.find("replay: " + kept.string() + "\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("replay:", r.out.find("replay:") + 1), std::string::npos)
        << "one replay per press";

    EXPECT_EQ(replay(kept), 0) << read(dir / "err.txt");
    // The same replay with the swipe's finger never lifted: another game.
    std::string edited = replay_text;
    auto up = edited.find(" up ");
    ASSERT_NE(up, std::string::npos);
    edited.erase(edited.rfind('\n', up) + 1, edited.find('\n', up) - edited.rfind('\n', up));
    std::ofstream(dir / "edited.replay", std::ios::binary) << edited;
    EXPECT_EQ(replay(dir / "edited.replay"), 1);
}

TEST_F(DailyRun, ClockSetBackCannotPlayBeforeTheLastPlayedDate) {
    fs::path db = dir / "profile.db";
    // A Font-or-Color day: its card explains the mode first.
    std::string play = std::string(menu_ready) +
                       "tap DailyPlay\nwait 2\ntap IntroPlay\nwait 7s\ntap ToMenü\nwait 2\n";
    ASSERT_EQ(run(db.string(), "2026-12-27 10:00:00", 1, play).code, 0);
    // A day earlier: the played date stays played, and the earlier day is shut.
    // The bonus, a day behind, is banned: no panel to close.
    Result r = run(db.string(), "2026-12-26 10:00:00", 1,
                   "wait 2\n" + dump("menu.json") + "tap DailyPlay\nwait 2\n" + dump("after.json"));
    ASSERT_EQ(r.code, 0) << r.err;
    std::string menu = read(dir / "menu.json");
    EXPECT_EQ(value_after(menu, "DailyClosed"), "true");
    EXPECT_NE(text_of(menu, "DailyResult").find("2026-12-27"), std::string::npos);
    EXPECT_NE(object_line(read(dir / "after.json"), "Daily_B"), "") << "still in the menu";
    EXPECT_EQ(sql_one(db, "SELECT date FROM daily"), "2026-12-27\n");
}

TEST_F(DailyRun, LockedModeOfTheDayBooksAsAnOwnedOne) {
    // 2026-12-27 is a Font-or-Color day; a fresh profile has not bought it.
    fs::path db = dir / "profile.db";
    Result r = run(db.string(), "2026-12-27 10:00:00", 1,
                   std::string(menu_ready) + "tap DailyPlay\nwait 2\n" + dump("play.json") +
                       "tap IntroPlay\nwait 7s\n" + dump("over.json"));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(value_after(read(dir / "play.json"), "Modus"), "1");
    EXPECT_EQ(value_after(read(dir / "over.json"), "Gameover"), "true");
    EXPECT_EQ(sql_one(db, "SELECT value FROM profile WHERE key = 'LASTMODE'"), "10\n");
    EXPECT_EQ(sql_one(db, "SELECT mode FROM games"), "1\n");
}

} // namespace

TEST_F(DailyRun, DailyGameLeftMidwayDoesNotMakeTheNextGameDaily) {
    fs::path db = dir / "profile.db";
    // The run ends in the middle of the daily game: its request stays in the file.
    ASSERT_EQ(run(db.string(), "2026-12-26 10:00:00", 1,
                  std::string(menu_ready) + "tap DailyPlay\nwait 10\nquit\n")
                  .code,
              0);
    ASSERT_EQ(sql_one(db, "SELECT value FROM profile WHERE key = 'opt.daily'"), "2026-12-26\n");
    Result r = run(db.string(), "2026-12-26 11:00:00", 1,
                   "wait 2\ntap ColorPlay\nwait 3\n" + dump("next.json"));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(value_after(read(dir / "next.json"), "Daily"), "false");
    EXPECT_EQ(sql_one(db, "SELECT count(*) FROM sqlite_master WHERE name = 'daily'"), "0\n")
        << "a game left before its end is no result: nothing was kept";
}

TEST_F(DailyRun, GameUnderWayAtMidnightBelongsToTheDateItStartedOn) {
    fs::path db = dir / "profile.db";
    Result r = run(db.string(), "2026-12-26 23:59:58", 1,
                   std::string(menu_ready) + "tap DailyPlay\nwait 8s\ntap ToMenü\nwait 2\n" +
                       dump("menu.json"));
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(sql_one(db, "SELECT date FROM daily"), "2026-12-26\n");
    std::string menu = read(dir / "menu.json");
    EXPECT_EQ(value_after(menu, "DailyToday"), "\"2026-12-27\"");
    EXPECT_NE(text_of(menu, "DailyResult").find("Not played yet"), std::string::npos);
}
