// The real binary plays three scripted games; the file and the statistics
// screen's dump agree on them, and the export lists their answers.
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <history/history_support.hpp>
#include <sstream>
#include <support/temp_files.hpp>

namespace {

std::string read(const std::filesystem::path& p) {
    std::stringstream ss;
    ss << std::ifstream(p).rdbuf();
    return ss.str();
}

// One game: a wrong swipe after a while, the countdown, back to the menu.
std::string one_game(int wait) {
    return "tap ColorPlay\nwait " + std::to_string(wait) +
           "\nswipe up\nswipe left\nwait 10\nwait 4s\ntap ToMenü\nwait 2\n";
}

} // namespace

TEST(StatsHeadless, ThreeScriptedGamesAreInTheFileAndOnTheScreen) {
    testing_support::TempDir dir("stats-headless");
    std::ofstream(dir / "script.txt") << "wait 2\ntap ContinuePressed\nwait 2\n"
                                      << one_game(30) << one_game(20) << one_game(25)
                                      << "tap OpenScore\nwait 2\ntap statspressed\nwait 2\n"
                                         "dump stats.json\n";
    std::string cmd = "cd " + dir.path.string() + " && " + EDGEWISE_BINARY +
                      " --headless --seed 4 --now \"2026-12-23 12:00:00\" --profile profile.db"
                      " --script script.txt 2>err.txt && " +
                      EDGEWISE_BINARY + " --profile profile.db --export-history answers.csv";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << read(dir / "err.txt");

    auto db = dir / "profile.db";
    EXPECT_EQ(history_testing::one(db, "SELECT count(*) FROM games"), "3");
    std::string dump = read(dir / "stats.json");
    EXPECT_NE(dump.find("\"text\":\"Games played: 3\""), std::string::npos);
    EXPECT_NE(dump.find("\"Games\": 3"), std::string::npos);
    EXPECT_NE(dump.find("\"Charted\": 3"), std::string::npos);

    std::string csv = read(dir / "answers.csv");
    long answers = std::stol(history_testing::one(db, "SELECT count(*) FROM answers"));
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), answers + 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "answers.csv.part"));
}

// A profile on a disk that cannot be written is shown as it is: the games it
// holds are on the statistics screen, though nothing new can be kept.
TEST(StatsHeadless, AReadOnlyProfileShowsTheGamesItHolds) {
    testing_support::TempDir dir("stats-readonly");
    std::filesystem::create_directories(dir / "ro");
    std::ofstream(dir / "play.txt") << "wait 2\ntap ContinuePressed\nwait 2\n"
                                    << one_game(30) << one_game(20);
    std::ofstream(dir / "look.txt")
        << "wait 2\ntap OpenScore\nwait 2\ntap statspressed\nwait 2\ndump stats.json\n";
    std::string binary =
        std::string(EDGEWISE_BINARY) +
        " --headless --seed 4 --now \"2026-12-23 12:00:00\" --profile ro/profile.db";
    std::string cmd = "cd " + dir.path.string() + " && " + binary +
                      " --script play.txt 2>err.txt && "
                      "unshare -m /bin/sh -c 'mount --bind ro ro && mount -o remount,bind,ro ro ro "
                      "&& exec \"$0\" \"$@\"' " +
                      binary + " --script look.txt 2>>err.txt";
    int rc = std::system(cmd.c_str());
    if (read(dir / "err.txt").find("mount") != std::string::npos)
        GTEST_SKIP() << "no mount namespace here: " << read(dir / "err.txt");
    ASSERT_EQ(rc, 0) << read(dir / "err.txt");
    ASSERT_EQ(history_testing::one(dir / "ro" / "profile.db", "SELECT count(*) FROM games"), "2");
    std::string dump = read(dir / "stats.json");
    EXPECT_NE(dump.find("\"text\":\"Games played: 2\""), std::string::npos) << dump.substr(0, 500);
    EXPECT_NE(dump.find("\"Charted\": 2"), std::string::npos);
}
