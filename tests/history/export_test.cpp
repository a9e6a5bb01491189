// `--export-history` against files that are not what they seem: it never
// blocks, never reports a file it could not read as an empty history, and
// never writes over the profile it reads.
#include "history_support.hpp"

#include <gtest/gtest.h>
#include <history/database.hpp>
#include <reliability/reliability_support.hpp>
#include <sys/stat.h>

namespace {

using namespace reliability;

// A profile with two games, its log copied back.
void make_history(const fs::path& p) {
    platform::Log log;
    history::Database db(p, log);
    for (int mode : {0, 1}) {
        history::Game g;
        g.started = "2026-12-23 12:00:00";
        g.ended = "2026-12-23 12:00:09";
        g.mode = mode;
        g.answers.push_back({history::Outcome::Right, 400, 3000, std::nullopt});
        g.right = g.points = 1;
        ASSERT_TRUE(db.save(g));
    }
}

Run export_history(const fs::path& dir, const std::string& profile, const std::string& target,
                   std::vector<std::string> wrapper = {}) {
    std::vector<std::string> argv = std::move(wrapper);
    for (std::string a : {std::string(EDGEWISE_BINARY), std::string("--profile"), profile,
                          std::string("--export-history"), target})
        argv.push_back(a);
    return run(argv, std::chrono::seconds(60), dir);
}

bool namespaces_work() {
    TempDir d("ns");
    Run r = run({"/usr/bin/unshare", "-m", "/bin/sh", "-c",
                 "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" \"$0\"",
                 d.path.string()},
                std::chrono::seconds(10), d.path);
    return r.exit_code == 0;
}

} // namespace

TEST(HistoryExport, AProfileThatCannotBeReadIsAnErrorNotAnEmptyHistory) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& profile)> make;
        const char* says;
    };
    const Case cases[] = {
        {"a FIFO as the profile", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
         "is not a regular file"},
        {"a FIFO as the profile's log",
         [](const fs::path& p) {
             make_history(p);
             fs::path wal = p;
             wal += "-wal";
             ASSERT_EQ(mkfifo(wal.c_str(), 0600), 0);
         },
         "is not a regular file"},
        {"a file of garbage", [](const fs::path& p) { write_file(p, std::string(8192, 'x')); },
         "file is not a database"},
        {"a folder", [](const fs::path& p) { fs::create_directories(p); }, "cannot read"},
        {"history tables of another program",
         [](const fs::path& p) { sql(p, "CREATE TABLE games(x); CREATE TABLE answers(y)"); },
         "its history tables are not the game's"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir("export-bad");
        fs::path profile = dir / "profile.db";
        c.make(profile);
        reliability::Run r = export_history(dir.path, profile.string(), (dir / "out.csv").string());
        EXPECT_FALSE(r.timed_out);
        EXPECT_EQ(r.exit_code, 1) << r.err;
        EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir / "out.csv"));
    }
}

// The export target is compared with the profile and its side files by
// name and by identity: a symlink or a hard link to them is the same file.
TEST(HistoryExport, RefusesToWriteOverTheProfileOrItsSideFiles) {
    struct Case {
        const char* what;
        std::function<std::string(const fs::path& dir)> target;
    };
    const Case cases[] = {
        {"the profile", [](const fs::path& d) { return (d / "profile.db").string(); }},
        {"the profile by another spelling",
         [](const fs::path& d) { return (d / "." / "sub" / ".." / "profile.db").string(); }},
        {"a symlink to the profile",
         [](const fs::path& d) {
             fs::create_symlink(d / "profile.db", d / "link.csv");
             return (d / "link.csv").string();
         }},
        {"a hard link to the profile",
         [](const fs::path& d) {
             fs::create_hard_link(d / "profile.db", d / "hard.csv");
             return (d / "hard.csv").string();
         }},
        {"the log, not there yet",
         [](const fs::path& d) { return (d / "profile.db-wal").string(); }},
        {"the shared memory file",
         [](const fs::path& d) { return (d / "profile.db-shm").string(); }},
        {"the lock file", [](const fs::path& d) { return (d / "profile.db-lock").string(); }},
        {"a rollback journal",
         [](const fs::path& d) { return (d / "profile.db-journal").string(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir("export-onto");
        fs::create_directories(dir / "sub");
        fs::path profile = dir / "profile.db";
        make_history(profile);
        std::string before = read_file(profile);
        reliability::Run r = export_history(dir.path, profile.string(), c.target(dir.path));
        EXPECT_EQ(r.exit_code, 2) << r.err;
        EXPECT_NE(r.err.find("will not export"), std::string::npos) << r.err;
        EXPECT_EQ(read_file(profile), before);
        EXPECT_FALSE(fs::exists(dir / "profile.db-wal") &&
                     fs::file_size(dir / "profile.db-wal") > 0);
        EXPECT_EQ(history_testing::one(profile, "SELECT count(*) FROM games"), "2");
    }
}

// A profile on a read-only disk: with no log beside it the file alone is
// the whole history and is read; with a log SQLite cannot open, the export
// fails rather than leave out what the log holds.
TEST(HistoryExport, AReadOnlyProfileIsReadWholeOrNotAtAll) {
    if (!namespaces_work()) GTEST_SKIP() << "unshare -m with mounts is not allowed here";
    struct Case {
        const char* what;
        bool log_beside;
        int exit_code;
        long lines;
    };
    const Case cases[] = {
        {"a WAL profile without its log", false, 0, 3},
        {"a WAL profile with a log it cannot read", true, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir("export-ro");
        fs::create_directories(dir / "ro");
        fs::path profile = dir / "ro" / "profile.db";
        make_history(profile);
        sql(profile, "PRAGMA journal_mode=WAL");
        if (c.log_beside) {
            // A copy taken while a writer had the file open: the log holds a game.
            sqlite3* h = nullptr;
            sqlite3_open(profile.c_str(), &h);
            sqlite3_exec(h,
                         "PRAGMA wal_autocheckpoint=0; INSERT INTO games(started, mode, time_run, "
                         "points, right, wrong, late, revives, xp) VALUES('x', 0, 0, 0, 0, 0, 0, "
                         "0, 0)",
                         nullptr, nullptr, nullptr);
            fs::path wal = profile;
            wal += "-wal";
            fs::copy_file(profile, dir / "copy.db");
            fs::copy_file(wal, dir / "copy.db-wal");
            sqlite3_close(h);
            fs::rename(dir / "copy.db", profile);
            fs::rename(dir / "copy.db-wal", wal);
        }
        reliability::Run r = export_history(
            dir.path, profile.string(), (dir / "out.csv").string(),
            {"/usr/bin/unshare", "-m", "/bin/sh", "-c",
             "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" \"$0\" && exec \"$@\"",
             (dir / "ro").string()});
        EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
        if (c.exit_code == 0) {
            std::string csv = read_file(dir / "out.csv");
            EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), c.lines);
        } else {
            EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
            EXPECT_FALSE(fs::exists(dir / "out.csv"));
        }
    }
}
