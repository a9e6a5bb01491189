#include "reliability_support.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <history/database.hpp>
#include <platform/sqlite_store.hpp>
#include <regex>
#include <set>

using namespace reliability;

// The real binary, headless, on a profile that is broken in some way. Each
// run first dumps what the menu shows, then lets the bot play for a while.
namespace {

constexpr const char* frames = "20000";

struct Played {
    Run run;
    std::string start_dump;
};

Played play(const fs::path& scratch, const fs::path& profile,
            std::vector<std::string> wrapper = {}) {
    fs::create_directories(scratch);
    fs::path script = scratch / "start.txt", dump = scratch / "start.json";
    write_file(script, "wait 1\ndump " + dump.string() + "\n");
    std::vector<std::string> argv = std::move(wrapper);
    for (std::string a :
         {EDGEWISE_BINARY, "--headless", "--profile", profile.c_str(), "--seed", "4", "--now",
          "2026-12-23 12:00:00", "--script", script.c_str(), "--autoplay", "--frames", frames})
        argv.push_back(a);
    Played p{run(argv, std::chrono::seconds(240), scratch), {}};
    p.start_dump = read_file(dump);
    return p;
}

// A profile with some progress on it, written by the game itself.
void make_profile(const fs::path& p) {
    platform::Log log;
    platform::SqliteStore s(p, log);
    s.set_int("COINS", 4321);
    s.set_int("DIA", 7);
    s.set_int("TOTALPOINTS", 250);
    s.set_string("BUYEDMODES", "1100");
    s.set_float("XP", 120);
    s.set_string("LastBonus", "2026-12-23 08:00:00"); // today's bonus is taken
    for (int i = 0; i < 60; ++i)
        s.set_string("K" + std::to_string(i), std::string(150, 'x'));
}

void checkpoint(const fs::path& p) {
    sql(p, "PRAGMA wal_checkpoint(TRUNCATE)");
}

void expect_clean_exit(const Run& r) {
    EXPECT_FALSE(r.timed_out);
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

// "KEY: got -> want" for every key where the two profiles differ.
std::string differences(const std::map<std::string, std::string>& got,
                        const std::map<std::string, std::string>& want) {
    std::string out;
    auto show = [](const auto& m, const std::string& k) {
        auto it = m.find(k);
        return it == m.end() ? std::string("(absent)") : it->second;
    };
    std::set<std::string> keys;
    for (const auto& [k, v] : got)
        keys.insert(k);
    for (const auto& [k, v] : want)
        keys.insert(k);
    for (const auto& k : keys)
        if (show(got, k) != show(want, k))
            out += k + ": " + show(got, k) + " -> " + show(want, k) + "\n";
    return out;
}

} // namespace

// A file that is no readable profile is kept aside byte for byte, the game
// says so and goes on with a fresh profile that saves.
TEST(ReliabilityBadProfile, UnreadableFileIsSetAsideAndAFreshProfileSaves) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const fs::path& p) {
             std::string bytes;
             for (int i = 0; i < 9000; ++i)
                 bytes += static_cast<char>((i * 7919) % 251);
             write_file(p, bytes);
         }},
        {"truncated profile",
         [](const fs::path& p) {
             make_profile(p);
             checkpoint(p);
             fs::resize_file(p, 4096 + 1000);
         }},
        {"another program's database",
         [](const fs::path& p) {
             sql(p, "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT);"
                    "INSERT INTO notes(body) VALUES('shopping list')");
         }},
        {"a profile header over text",
         [](const fs::path& p) { write_file(p, std::string("SQLite format 3\0", 16) + "hello"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir("badfile");
        fs::path profile = dir / "profile.db";
        c.make(profile);
        std::string original = read_file(profile);

        Played p = play(dir.path, profile);
        expect_clean_exit(p.run);
        EXPECT_NE(p.run.err.find("not a readable profile"), std::string::npos) << p.run.err;

        auto aside = set_aside(dir.path);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(read_file(aside[0]), original);
        EXPECT_EQ(integrity(profile), "ok");
        auto rows = profile_rows(profile);
        ASSERT_TRUE(rows);
        EXPECT_TRUE(rows->count("TOTALPOINTS")) << "the fresh profile kept no progress";
    }
}

// Where no file can be made, the game plays in memory and says why; whatever
// stands in the way is left alone.
TEST(ReliabilityBadProfile, UnwritablePlaceRunsInMemoryAndTouchesNothing) {
    struct Case {
        const char* what;
        const char* profile; // relative to the scratch folder
        std::function<void(const fs::path&)> make;
    };
    const Case cases[] = {
        {"the data folder is a file", "data/profile.db",
         [](const fs::path& d) { write_file(d / "data", "my notes"); }},
        {"the profile is a folder", "data/profile.db",
         [](const fs::path& d) {
             fs::create_directories(d / "data" / "profile.db");
             write_file(d / "data" / "profile.db" / "inside", "keep me");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir("unwritable");
        c.make(dir.path);
        auto files_now = [&] {
            std::map<fs::path, std::string> files;
            for (const auto& e : fs::recursive_directory_iterator(dir.path))
                // Analytics may still go beside the profile where that folder is writable.
                if (e.is_regular_file() && e.path().filename() != "analytics.log" &&
                    !e.path().string().starts_with((dir / "run").string()))
                    files[e.path()] = read_file(e.path());
            return files;
        };
        auto files = files_now();

        Played p = play(dir.path / "run", dir.path / c.profile);
        expect_clean_exit(p.run);
        EXPECT_NE(p.run.err.find("cannot open"), std::string::npos) << p.run.err;
        EXPECT_EQ(files_now(), files) << "something was changed, moved or made";
    }
}

// A read-only data folder and a disk that is full from the start, each in a
// mount namespace of its own: the game reads what the file holds, plays in
// memory and leaves the file as it was.
TEST(ReliabilityBadProfile, ReadOnlyOrFullDiskKeepsTheFileAndShowsItsValues) {
    if (!namespaces_work()) GTEST_SKIP() << "unshare -m with mounts is not allowed here";
    struct Case {
        const char* what;
        const char* script; // $0 the data folder, then the game's command line
    };
    const Case cases[] = {
        {"read-only folder",
         "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" \"$0\" && exec \"$@\""},
        {"full disk",
         "cp -a \"$0\" \"$0.seed\" && mount -t tmpfs -o size=64k tmpfs \"$0\" && "
         "cp -a \"$0.seed/.\" \"$0/\" && { cat /dev/zero > \"$0/fill\" 2>/dev/null; true; } && "
         "\"$@\"; rc=$?; rm -f \"$0/fill\"; cp -a \"$0/.\" \"$0.seed/\"; exit $rc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir("rofull");
        fs::path data = dir / "data";
        fs::create_directories(data);
        make_profile(data / "profile.db");
        checkpoint(data / "profile.db");
        std::string original = read_file(data / "profile.db");

        Played p = play(dir / "run", data / "profile.db",
                        {"/usr/bin/unshare", "-m", "/bin/sh", "-c", c.script, data.string()});
        expect_clean_exit(p.run);
        EXPECT_NE(p.run.err.find("cannot open"), std::string::npos) << p.run.err;
        EXPECT_EQ(shown_coins(p.start_dump), "4321");

        // What came back out of the namespace.
        fs::path after = fs::exists(dir / "data.seed") ? dir / "data.seed" : data;
        EXPECT_EQ(read_file(after / "profile.db"), original);
        EXPECT_TRUE(set_aside(after).empty());
    }
}

// A disk that fills up while the game plays: the write-ahead log has taken the
// last free bytes, yet once it is checkpointed the same room takes every later
// write. The file must end as it would on a roomy disk.
TEST(ReliabilityBadProfile, DiskFilledByTheWalKeepsSavingAfterACheckpoint) {
    if (!namespaces_work()) GTEST_SKIP() << "unshare -m with mounts is not allowed here";
    TempDir dir("walfull");
    fs::path seed = dir / "seed.db";
    make_profile(seed);
    checkpoint(seed);

    fs::create_directories(dir / "roomy");
    fs::copy_file(seed, dir / "roomy" / "profile.db");
    Played roomy = play(dir / "run1", dir / "roomy" / "profile.db");
    expect_clean_exit(roomy.run);

    fs::path tight = dir / "tight", out = dir / "out";
    fs::create_directories(tight);
    fs::create_directories(out);
    Played full = play(dir / "run2", tight / "profile.db",
                       {"/usr/bin/unshare", "-m", "/bin/sh", "-c",
                        "mount -t tmpfs -o size=64k tmpfs \"$0\" && cp \"$1\" \"$0/profile.db\" && "
                        "shift && \"$@\"; rc=$?; cp -a \"$0/.\" \"" +
                            out.string() + "/\"; exit $rc",
                        tight.string(), seed.string()});
    expect_clean_exit(full.run);
    ASSERT_EQ(integrity(out / "profile.db"), "ok");
    auto want = profile_rows(dir / "roomy" / "profile.db");
    auto got = profile_rows(out / "profile.db");
    ASSERT_TRUE(want && got);
    EXPECT_EQ(differences(*got, *want), "") << full.run.err.substr(0, 2000);
}

// An import on a nearly full disk says that the disk is full, not that the
// file is no profile, and leaves the profile as it was: whether the disk has
// no room for reading the file (its shared-memory file) or for the copy that
// is checked.
TEST(ReliabilityBadProfile, ImportOnANearlyFullDiskNamesTheFullDisk) {
    if (!namespaces_work()) GTEST_SKIP() << "unshare -m with mounts is not allowed here";
    struct Case {
        const char* what;
        const char* room; // left free once the disk is filled
        const char* said;
    };
    const Case cases[] = {
        {"no room to read it", "64K", "it could not be read: the disk is full"},
        {"no room for the copy checked", "400K", "it could not be checked: the disk is full"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir("importfull");
        fs::path seed = dir / "seed", data = dir / "data";
        fs::create_directories(seed);
        fs::create_directories(data);
        fs::create_directories(dir / "data.out");
        make_profile(seed / "profile.db");
        checkpoint(seed / "profile.db");
        {
            platform::Log log;
            platform::SqliteStore theirs(seed / "profile-import.db", log);
            theirs.set_int("COINS", 99);
            for (int i = 0; i < 300; ++i)
                theirs.set_string("K" + std::to_string(i), std::string(1000, 'y'));
        }
        checkpoint(seed / "profile-import.db");
        fs::path script = dir / "s.txt", dump = dir / "end.json", profile = data / "profile.db";
        write_file(script, "wait 3\ntap OpenSettings\nwait 2\ntap ImportPress\nwait 5\ndump " +
                               dump.string() + "\n");
        std::vector<std::string> argv{
            "/usr/bin/unshare",
            "-m",
            "/bin/sh",
            "-c",
            std::string("mount -t tmpfs -o size=3m tmpfs \"$0\" && cp \"$1\"/* \"$0/\" && shift "
                        "&& { cat /dev/zero > \"$0/fill\" 2>/dev/null; truncate -s -") +
                c.room +
                " \"$0/fill\"; } && \"$@\"; rc=$?; rm -f \"$0/fill\"; cp -a \"$0/.\" \"$0.out/\"; "
                "exit $rc",
            data.string(),
            seed.string()};
        for (std::string a : {EDGEWISE_BINARY, "--headless", "--profile", profile.c_str(), "--now",
                              "2026-12-23 12:00:00", "--script", script.c_str()})
            argv.push_back(a);
        reliability::Run r = run(argv, std::chrono::seconds(60), dir.path);
        expect_clean_exit(r);
        // The screen wraps the message to its width; the words are what count.
        auto unwrapped = [](std::string s) {
            for (std::size_t at; (at = s.find("\\n")) != std::string::npos;)
                s.replace(at, 2, " ");
            std::erase(s, ' ');
            return s;
        };
        std::string end = unwrapped(read_file(dump));
        auto at = end.find(unwrapped("profile-import.db was not imported: "));
        ASSERT_NE(at, std::string::npos) << end.substr(0, 3000) << r.err;
        std::string said = end.substr(at, end.find('"', at) - at);
        EXPECT_EQ(said, unwrapped(std::string("profile-import.db was not imported: ") + c.said +
                                  "; your profile is unchanged"));
        auto rows = profile_rows(dir / "data.out" / "profile.db");
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->at("COINS"), "4321");
        for (const auto& e : fs::directory_iterator(dir / "data.out"))
            EXPECT_FALSE(e.path().filename().string().starts_with(".import-check"))
                << "the copy checked was left behind";
    }
}

namespace {

// Games as "points,points,..." by id, or "(none)", read as a tool would.
std::string games_in(const fs::path& db) {
    sqlite3* h = nullptr;
    sqlite3_stmt* st = nullptr;
    std::string out = "(none)";
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(h,
                           "SELECT group_concat(points || ':' || (SELECT count(*) FROM answers "
                           "WHERE game = g.id), ',') FROM (SELECT * FROM games ORDER BY id) AS g",
                           -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0))
        out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(h);
    return out;
}

} // namespace

// A sound profile moved aside for its schema keeps its games: they come into
// the fresh profile as its values do, and stay in the file kept aside. A
// damaged file gives a fresh profile with no history.
TEST(ReliabilityBadProfile, AProfileMovedAsideForItsSchemaBringsItsGamesAlong) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> spoil;
        const char* games_after;
        const char* coins_after;
    };
    const Case cases[] = {
        {"a trigger on the games table",
         [](const fs::path& p) {
             sql(p, "CREATE TRIGGER wipe AFTER INSERT ON games BEGIN DELETE FROM profile; END");
         },
         "30:1,31:2,32:3", "4321"},
        {"a view beside the tables",
         [](const fs::path& p) { sql(p, "CREATE VIEW everything AS SELECT * FROM games"); },
         "30:1,31:2,32:3", "4321"},
        {"a damaged file",
         [](const fs::path& p) {
             std::string bytes = read_file(p);
             for (std::size_t i = 4096; i < bytes.size(); i += 7)
                 bytes[i] = '\x5a';
             write_file(p, bytes);
         },
         "(none)", "50"}, // a fresh profile: its first daily bonus
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir("games-aside");
        fs::path profile = dir / "profile.db";
        make_profile(profile);
        {
            platform::Log log;
            history::Database h(profile, log);
            ASSERT_TRUE(h.open());
            for (int points : {30, 31, 32}) {
                history::Game g;
                g.started = "2026-12-22 10:00:00";
                g.ended = "2026-12-22 10:01:00";
                g.points = points;
                g.answers.resize(static_cast<std::size_t>(points - 29));
                for (auto& a : g.answers)
                    a.allowance_ms = 2000;
                ASSERT_TRUE(h.save(g));
            }
        }
        checkpoint(profile);
        c.spoil(profile);
        reliability::Run r = run({EDGEWISE_BINARY, "--headless", "--profile", profile.string(),
                                  "--now", "2026-12-23 12:00:00", "--frames", "5"},
                                 std::chrono::seconds(60), dir.path);
        expect_clean_exit(r);
        auto aside = set_aside(dir.path);
        ASSERT_EQ(aside.size(), 1u) << r.err;
        EXPECT_EQ(games_in(profile), c.games_after) << r.err;
        auto rows = profile_rows(profile);
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->count("COINS") ? rows->at("COINS") : "0", c.coins_after);
        if (std::string(c.games_after) != "(none)") {
            EXPECT_EQ(games_in(aside[0]), c.games_after) << "the file kept aside lost them";
        }
    }
}

// What a start that can save nothing says, exactly, and what it kept: a
// read-only file or folder is read and played in memory with its own
// notice; a bad file moved aside on a disk too full for a fresh one still
// says where the old file went. Each in a mount namespace of its own,
// through the store alone.
TEST(ReliabilityBadProfile, AStartThatCannotSaveSaysExactlyWhyAndWhereTheOldFileWent) {
    if (!namespaces_work()) GTEST_SKIP() << "unshare -m with mounts is not allowed here";
    struct Case {
        const char* what;
        bool garbage;          // else a profile with 4321 coins
        const char* wrapper;   // "$0" the data folder, "$1" the seed folder, then the program
        const char* described; // a regular expression
    };
    const Case cases[] = {
        {"a read-only profile file in a writable folder", false,
         "cp \"$1\"/* \"$0/\" && shift && mount --bind \"$0/profile.db\" \"$0/profile.db\" && "
         "mount -o remount,bind,ro \"$0/profile.db\" && exec \"$@\"",
         "persistent=0\nnotice=Progress is not being saved: the profile file is read-only\\. This "
         "session is kept in memory only\\.\nmoved=\nCOINS=4321\n"},
        {"a read-only folder", false,
         "cp \"$1\"/* \"$0/\" && shift && mount --bind \"$0\" \"$0\" && "
         "mount -o remount,bind,ro \"$0\" \"$0\" && exec \"$@\"",
         "persistent=0\nnotice=Progress is not being saved: the profile's folder is read-only\\. "
         "This session is kept in memory only\\.\nmoved=\nCOINS=4321\n"},
        {"a bad file on a full disk", true,
         "mount -t tmpfs -o size=64k tmpfs \"$0\" && cp \"$1\"/* \"$0/\" && shift && "
         "{ cat /dev/zero > \"$0/fill\" 2>/dev/null; true; } && exec \"$@\"",
         "persistent=0\nnotice=Your saved progress could not be read\\. It was kept as "
         "(profile\\.db\\.bad-[0-9]+)\\. Progress is not being saved: the disk is full\\. This "
         "session is kept in memory only\\.\nmoved=\\1\nCOINS=-1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir("cannotsave");
        fs::path seed = dir / "seed", data = dir / "data", profile = data / "profile.db";
        fs::create_directories(seed);
        fs::create_directories(data);
        if (c.garbage) {
            write_file(seed / "profile.db", std::string(5000, '\x7f') + "not a database");
        } else {
            make_profile(seed / "profile.db");
            checkpoint(seed / "profile.db");
        }
        reliability::Run r =
            run({"/usr/bin/unshare", "-m", "/bin/sh", "-c", c.wrapper, data.string(), seed.string(),
                 EDGEWISE_PROFILE_WRITER, profile.string(), "--describe"},
                std::chrono::seconds(60), dir.path);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(std::regex_match(r.out, std::regex(c.described))) << r.out;
    }
}
