// Whole journeys through the real binary, as a player's bug report would
// script them: menu, shop, game and back, checked in the dump and the profile.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Journey {
    fs::path dir;
    Journey() {
        dir = fs::temp_directory_path() /
              ("edgewise-journey-" + std::to_string(getpid()) + "-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(dir);
    }
    ~Journey() { fs::remove_all(dir); }

    void prepare(const std::string& sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "profile.db").c_str(), &db), SQLITE_OK);
        std::string all = "PRAGMA journal_mode=WAL; CREATE TABLE IF NOT EXISTS profile(key TEXT "
                          "PRIMARY KEY NOT NULL, "
                          "kind TEXT NOT NULL CHECK (kind IN ('int','float','text')), value NOT "
                          "NULL) WITHOUT ROWID;" +
                          sql;
        char* err = nullptr;
        EXPECT_EQ(sqlite3_exec(db, all.c_str(), nullptr, nullptr, &err), SQLITE_OK)
            << (err ? err : "");
        sqlite3_free(err);
        sqlite3_close(db);
    }
    // Runs the script; returns the exit code. Dumps named in it land in dir.
    int run(const std::string& script) {
        std::ofstream(dir / "script.txt") << script;
        std::string cmd = "cd " + dir.string() + " && " + EDGEWISE_BINARY +
                          " --headless --seed 4 --now \"2026-12-23 12:00:00\" --profile profile.db"
                          " --script script.txt 2>err.txt";
        return WEXITSTATUS(std::system(cmd.c_str()));
    }
    std::string file(const char* name) const {
        std::stringstream ss;
        ss << std::ifstream(dir / name).rdbuf();
        return ss.str();
    }
    // The JSON object of one named object in a dump, as text.
    static std::string object(const std::string& dump, const std::string& name) {
        auto at = dump.find("{\"name\":\"" + name + "\"");
        if (at == std::string::npos) return {};
        return dump.substr(at, dump.find('}', at) - at + 1);
    }
};

} // namespace

// A locked mode leads to the shop's mode page; buying it unlocks the button.
TEST(Journeys, BuyAModeAndFindItUnlocked) {
    Journey j;
    j.prepare(
        "INSERT INTO profile VALUES('COINS','int',1600),('LastBonus','text','2026-12-23 08:00:00'),"
        "('BonusDay','int',1),('LASTMODE','text','00')");
    ASSERT_EQ(
        j.run(
            "wait 2\ndump before.json\ntap MathPlay\nwait 2\ndump shop.json\ntap Mode2Buy\nwait 1\n"
            "tap backpressed\nwait 2\ndump after.json\ntap MathPlay\nwait 2\ndump game.json\n"),
        0)
        << j.file("err.txt");
    EXPECT_NE(Journey::object(j.file("before.json"), "Math").find("\"picture\":\"MathLocked\""),
              std::string::npos);
    EXPECT_NE(j.file("shop.json").find("\"Seite\": 2"), std::string::npos);
    std::string after = Journey::object(j.file("after.json"), "Math");
    EXPECT_EQ(after.find("Locked"), std::string::npos) << after;
    EXPECT_NE(Journey::object(j.file("after.json"), "COINS").find("\"text\":\"100\""),
              std::string::npos);
    std::string game = j.file("game.json");
    EXPECT_NE(game.find("\"index\": 1"), std::string::npos);
    EXPECT_NE(game.find("\"Modus\": 2"), std::string::npos);
}

// Without diamonds, revive opens the shop over the game on its last page;
// going back returns to the same revive offer with its countdown where it stood.
TEST(Journeys, ReviveWithoutDiamondsOpensTheShopOverTheGame) {
    Journey j;
    j.prepare(
        "INSERT INTO profile VALUES('LastBonus','text','2026-12-23 08:00:00'),('BonusDay','int',1),"
        "('LASTMODE','text','00'),('DIA','int',0)");
    ASSERT_EQ(
        j.run(
            "wait 2\ntap ColorPlay\nwait 4s\ndump offer.json\ntap REVIVE\nwait 30\ndump shop.json\n"
            "tap backpressed\nwait 1\ndump back.json\n"),
        0)
        << j.file("err.txt");
    std::string offer = j.file("offer.json"), shop = j.file("shop.json"),
                back = j.file("back.json");
    EXPECT_NE(offer.find("\"Lost\": true"), std::string::npos);
    // Two scenes: the game below, the shop on top at page 3.
    EXPECT_NE(shop.find("\"name\": \"Play\", \"index\": 1"), std::string::npos);
    EXPECT_NE(shop.find("\"name\": \"Shop\", \"index\": 2"), std::string::npos);
    EXPECT_NE(shop.find("\"Seite\": 3"), std::string::npos);
    EXPECT_EQ(back.find("\"name\": \"Shop\""), std::string::npos);
    auto countdown = [](const std::string& dump) {
        auto at = dump.find("\"TimeLeft2\": ");
        return at == std::string::npos ? -1.0f : std::stof(dump.substr(at + 13));
    };
    EXPECT_GT(countdown(offer), 0);
    // It ran only in the frames without the shop: the tap's first frame and
    // the two after the shop went; the 30 frames over the shop stood still.
    EXPECT_NEAR(countdown(back), countdown(offer) - 3 / 60.0f, 0.02f);
    EXPECT_NE(Journey::object(back, "Revive_BB").find("\"visible\":true"), std::string::npos);
}
