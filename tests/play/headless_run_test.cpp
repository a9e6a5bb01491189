// The real binary, headless: from the menu into a game, through the tutorial,
// to the summary and back, with a profile file the run keeps.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <platform/log.hpp>
#include <platform/sqlite_store.hpp>
#include <profile/keys.hpp>
#include <shell/registry.hpp>
#include <sstream>
#include <support/dump_reading.hpp>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using testing_support::object_line;
using testing_support::read;

// Each test gets an empty directory named after the process id, so test processes running side by
// side do not share files. Tests in one process reuse the same path, which is why SetUp clears it
// before creating it.
class PlayHeadlessRun : public testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() / ("edgewise-play-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
};

TEST_F(PlayHeadlessRun, MenuToGameOverAndBack) {
    fs::path db = dir / "profile.db";
    {
        // A new player whose first daily bonus is already booked.
        platform::Log log;
        // The store lives in its own block so that it is destroyed before the binary opens the
        // same profile file.
        platform::SqliteStore store(db, log);
        store.set_int(profile::COINS, 50);
        // One hour before the --now given below, on the same day. A bonus granted by the menu
        // would add coins and break the final count of 52.
        store.set_string(profile::LastBonus, "2026-12-23 11:00:00");
    }
    fs::path script = dir / "game.txt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // script before the binary reads it. A plain wait counts frames, while an "s" suffix means
    // seconds.
    std::ofstream(script) << "wait 2\n"
                             "tap ColorPlay\n"
                             "wait 2\n"
                             "# the two tutorial tasks: down, then up\n"
                             "swipe down\n"
                             "wait 4\n"
                             "swipe up\n"
                             "wait 4\n"
                             "# no answer: the task time and then the revive countdown run out\n"
                             "wait 3.5s\n"
                             "wait 2.6s\n"
                             "dump "
                          << (dir / "summary.json").string()
                          << "\n"
                             "tap ToMenü\n"
                             "wait 2\n"
                             "dump "
                          << (dir / "menu.json").string() << "\nquit\n";
    // The seed and the clock are fixed so that the run repeats exactly. std::system hands the line
    // to a shell, so the paths are quoted, and stderr goes to a file that the assertion below can
    // print.
    std::string cmd = std::string(EDGEWISE_BINARY) + " --headless --profile '" + db.string() +
                      "' --seed 1 --now '2026-12-23 12:00:00' --script '" + script.string() +
                      "' 2>'" + (dir / "stderr.txt").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << read(dir / "stderr.txt");

    std::string summary = read(dir / "summary.json");
    ASSERT_NE(summary, "");
    EXPECT_NE(object_line(summary, "StatusAnzeige").find("\"text\":\"Lost\""), std::string::npos);
    // Two right answers in this mode give 2 XP each, hence the total of 4 below.
    EXPECT_NE(object_line(summary, "single").find("\"text\":\"Singles: 2*2XP\""),
              std::string::npos);
    EXPECT_NE(object_line(summary, "total").find("\"text\":\"Total: 4XP\""), std::string::npos);
    EXPECT_NE(object_line(summary, "Highscore").find("New Highscore"), std::string::npos);
    EXPECT_NE(object_line(summary, "continue_B").find("\"local_scale\":[1,1,1]"),
              std::string::npos);
    // State fields have a space after the colon in the dump, while the fields on an object's line
    // have none; the search strings must match that spacing.
    EXPECT_NE(summary.find("\"Punkte\": 2"), std::string::npos);

    std::string menu = read(dir / "menu.json");
    EXPECT_NE(menu.find("\"index\": 0"), std::string::npos);
    EXPECT_EQ(menu.find("\"index\": 1"), std::string::npos) << "the play scene is gone";

    platform::Log log;
    // Opened again only after the process has ended, so these checks read what the run really
    // wrote to disk.
    platform::SqliteStore store(db, log);
    EXPECT_EQ(store.get_string(profile::LASTMODE), "00");
    EXPECT_EQ(store.get_int("SCORE00"), 2);
    // The 50 coins from the start plus one for each of the two points.
    EXPECT_EQ(store.get_int(profile::COINS), 52);
    EXPECT_EQ(store.get_float(profile::XP), 4);
    // XP and NBXP add up to 50 here: 4 earned, 46 left.
    EXPECT_EQ(store.get_float(profile::NBXP), 46);
    EXPECT_EQ(store.get_int(profile::TOTALPOINTS), 2);
}

// Through the dump, as a tool sees it: the first launch of each mode shows
// its card and the task's time waits under it; the second launch does not.
TEST_F(PlayHeadlessRun, FirstLaunchExplainsTheModeAndTheTaskWaits) {
    fs::path db = dir / "profile.db";
    {
        platform::Log log;
        platform::SqliteStore store(db, log);
        store.set_int(profile::COINS, 5000);
        store.set_string(profile::BUYEDMODES, "1111");
        store.set_string(profile::LASTMODE, "00");
        // Already booked for the day of --now, so no bonus comes up in the menu between the
        // scripted taps.
        store.set_string(profile::LastBonus, "2026-12-23 11:00:00");
        store.set_int(profile::BonusDay, 1);
    }
    // Each menu button is paired with the full task time its mode starts with, kept as text
    // because it is compared with the dump's text.
    const std::pair<const char*, const char*> modes[] = {
        {"FontColorPlay", "3.5"}, {"MathPlay", "4"}, {"ColorRemeberPlay", "3.5"}};
    // The lambda below appends to this stream by reference. Its 4.5 seconds outlast the longest
    // task time in the table, 4, so the same steps lose a game in every mode listed.
    std::ostringstream s;
    // A game with no answer: the task time and then the revive countdown run out.
    auto play_out = [&] { s << "wait 4.5s\nwait 2.6s\ntap ToMenü\nwait 2\n"; };
    for (const auto& [op, allowance] : modes) {
        // 120 frames are two seconds with the card up. The dump must come before the tap on
        // IntroPlay, which closes the card and lets the time run.
        s << "wait 2\ntap " << op << "\nwait 120\ndump "
          << (dir / (std::string(op) + "1.json")).string() << "\ntap IntroPlay\n";
        play_out();
        // No IntroPlay tap this time: the game is expected to run at once, so play_out can simply
        // let it time out.
        s << "tap " << op << "\nwait 2\ndump " << (dir / (std::string(op) + "2.json")).string()
          << "\n";
        play_out();
    }
    s << "quit\n";
    fs::path script = dir / "modes.txt";
    std::ofstream(script) << s.str();
    std::string cmd = std::string(EDGEWISE_BINARY) + " --headless --profile '" + db.string() +
                      "' --seed 2 --now '2026-12-23 12:00:00' --script '" + script.string() +
                      "' 2>'" + (dir / "stderr.txt").string() + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << read(dir / "stderr.txt");

    // One process plays all the modes in turn, and the dumps are compared only after it has quit.
    for (const auto& [op, allowance] : modes) {
        SCOPED_TRACE(op);
        std::string first = read(dir / (std::string(op) + "1.json"));
        std::string rule = object_line(first, "IntroCardRule");
        EXPECT_NE(rule.find("\"visible\":true"), std::string::npos) << rule;
        // The C++ escape yields a backslash and an n, the way JSON writes a line break inside a
        // string.
        EXPECT_NE(rule.find(".\\n"), std::string::npos) << "at least one sentence: " << rule;
        // The closing quote keeps TimeLeft2 from matching, and the trailing comma makes the whole
        // number count: 3.5 matches, 3.52 would not.
        EXPECT_NE(first.find(std::string("\"TimeLeft\": ") + allowance + ","), std::string::npos)
            << "two seconds under the card, and the task's time has not moved";
        std::string second = read(dir / (std::string(op) + "2.json"));
        EXPECT_NE(object_line(second, "IntroCardRule").find("\"visible\":false"),
                  std::string::npos);
    }
}

} // namespace
