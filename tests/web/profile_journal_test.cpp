// The browser saves by copying the profile folder to IndexedDB after each
// write. With a rollback journal that copy is the database file alone, and a
// copy taken between any two writes is a whole profile.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <platform/sqlite_store.hpp>
#include <sqlite3.h>
#include <support/temp_files.hpp>

namespace fs = std::filesystem;
using platform::SqliteStore;

namespace {

struct TempDir : testing_support::TempDir {
    TempDir() : testing_support::TempDir("journal") {}
};

std::vector<std::string> files_in(const fs::path& dir) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// 1 for a rollback journal, 2 for WAL: the file format bytes of the header.
int format_byte(const fs::path& db) {
    std::ifstream in(db, std::ios::binary);
    char header[20] = {};
    in.read(header, sizeof header);
    return header[18];
}

// What IDBFS stores: every file of the folder as it is at this moment.
void snapshot(const fs::path& from, const fs::path& to) {
    fs::remove_all(to);
    fs::create_directories(to);
    for (const auto& e : fs::directory_iterator(from))
        fs::copy_file(e.path(), to / e.path().filename());
}

TEST(BrowserProfileJournal, EveryCopyBetweenWritesIsOneWholeDatabaseFile) {
    TempDir dir, copy;
    platform::Log log;
    SqliteStore s(dir / "profile.db", log, platform::KeyFilter::everything(),
                  SqliteStore::Journal::Rollback);
    ASSERT_TRUE(s.persistent());
    for (int i = 1; i <= 30; ++i) {
        s.set_int("COINS", i * 10);
        s.set_string("LASTMODE", std::to_string(i));
        snapshot(dir.path, copy.path);
        ASSERT_EQ(files_in(copy.path), std::vector<std::string>{"profile.db"})
            << "after write " << i;
        EXPECT_EQ(testing_support::integrity(copy / "profile.db"), "ok");
        SqliteStore reopened(copy / "profile.db", log, platform::KeyFilter::everything(),
                             SqliteStore::Journal::Rollback);
        EXPECT_TRUE(reopened.notice().empty()) << reopened.notice();
        EXPECT_EQ(reopened.get_int("COINS", 0), i * 10);
        EXPECT_EQ(reopened.get_string("LASTMODE", ""), std::to_string(i));
    }
    EXPECT_EQ(format_byte(dir / "profile.db"), 1);
}

// Profiles the browser saved before were WAL files, copied with their log.
TEST(BrowserProfileJournal, AWalProfileWithUncheckpointedWritesOpensWithEveryValue) {
    TempDir dir, copy;
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open((dir / "profile.db").c_str(), &h), SQLITE_OK);
        const char* setup =
            "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
            "CREATE TABLE profile(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK (kind "
            "IN ('int','float','text')), value NOT NULL) WITHOUT ROWID;"
            "INSERT INTO profile VALUES ('COINS','int',1234), ('XP','float',55.5);";
        ASSERT_EQ(sqlite3_exec(h, setup, nullptr, nullptr, nullptr), SQLITE_OK);
        // Taken while the game still had it open: the rows are in the -wal.
        snapshot(dir.path, copy.path);
        sqlite3_close(h);
    }
    ASSERT_TRUE(fs::exists(copy / "profile.db-wal"));
    platform::Log log;
    {
        SqliteStore s(copy / "profile.db", log, platform::KeyFilter::everything(),
                      SqliteStore::Journal::Rollback);
        EXPECT_TRUE(s.notice().empty()) << s.notice();
        EXPECT_EQ(s.get_int("COINS", 0), 1234);
        EXPECT_FLOAT_EQ(s.get_float("XP", 0), 55.5f);
        s.set_int("COINS", 1300);
        EXPECT_EQ(files_in(copy.path), std::vector<std::string>{"profile.db"});
    }
    EXPECT_EQ(format_byte(copy / "profile.db"), 1);
    SqliteStore again(copy / "profile.db", log, platform::KeyFilter::everything(),
                      SqliteStore::Journal::Rollback);
    EXPECT_EQ(again.get_int("COINS", 0), 1300);
}

} // namespace
