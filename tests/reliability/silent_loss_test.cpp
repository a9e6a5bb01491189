#include "reliability_support.hpp"

#include <functional>
#include <gtest/gtest.h>
#include <platform/sqlite_store.hpp>
#include <profile/encodings.hpp>
#include <shell/session.hpp>
#include <sys/stat.h>

using namespace reliability;

// The real binary, headless, in states where progress could be lost without
// a word: no file to write, a file that changes what writes do, a second
// game on the same profile, a nearly full disk.
namespace {

const char* const now = "2026-12-23 12:00:00";

struct Played {
    Run run;
    std::string start_dump, end_dump;
    std::map<std::string, std::string> acknowledged;
    long attempted = 0, acknowledged_lines = 0;
};

// Plays `frames` autoplay frames on the profile with the write trace on;
// the menu is dumped after the first frame and everything at the end.
Played play(const fs::path& scratch, const fs::path& profile, const char* frames,
            std::vector<std::string> wrapper = {},
            std::chrono::seconds deadline = std::chrono::seconds(240)) {
    fs::create_directories(scratch);
    fs::path script = scratch / "start.txt", start = scratch / "start.json",
             end = scratch / "end.json", trace = scratch / "trace.txt";
    write_file(script, "wait 1\ndump " + start.string() + "\n");
    std::vector<std::string> argv = std::move(wrapper);
    for (std::string a : {EDGEWISE_BINARY, "--headless", "--profile", profile.c_str(), "--seed",
                          "4", "--now", now, "--script", script.c_str(), "--autoplay", "--frames",
                          frames, "--trace-writes", trace.c_str(), "--dump", end.c_str()})
        argv.push_back(a);
    Played p{run(argv, deadline, scratch), {}, {}, {}};
    p.start_dump = read_file(start);
    p.end_dump = read_file(end);
    std::istringstream lines(read_file(trace));
    for (std::string line; std::getline(lines, line);) {
        bool pending = line.starts_with("?");
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        if (pending) {
            ++p.attempted;
        } else {
            ++p.acknowledged_lines;
            p.acknowledged[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return p;
}

std::string profile_notice(const std::string& dump) {
    const std::string field = "\"profile_notice\": \"";
    auto at = dump.find(field);
    if (at == std::string::npos) return "(no profile_notice in the dump)";
    at += field.size();
    return dump.substr(at, dump.find('"', at) - at);
}

// A profile with some progress on it, written by the game's store.
void make_profile(const fs::path& p) {
    {
        platform::Log log;
        platform::SqliteStore s(p, log);
        s.set_int("COINS", 4321);
        s.set_int("DIA", 7);
        s.set_string("BUYEDMODES", "1100");
        s.set_float("XP", 120);
        s.set_string("LastBonus", "2026-12-23 08:00:00"); // today's bonus is taken
    }
    sql(p, "PRAGMA wal_checkpoint(TRUNCATE)");
}

// "KEY: file -> acknowledged" for every acknowledged write the file lacks.
std::string missing(const std::map<std::string, std::string>& file,
                    const std::map<std::string, std::string>& acknowledged) {
    std::string out;
    for (const auto& [k, v] : acknowledged) {
        auto it = file.find(k);
        std::string have = it == file.end() ? "(absent)" : it->second;
        if (have != v) out += k + ": " + have + " -> " + v + "\n";
    }
    return out;
}

} // namespace

// Wherever writes cannot reach the file, the player is told (the dump holds
// the notice the window and the page show) and the write trace acknowledges
// nothing, since nothing was saved.
TEST(ReliabilitySilentLoss, EveryStateThatSavesNothingShowsTheNoticeAndAcknowledgesNothing) {
    bool ns = namespaces_work();
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make; // in the data folder
        const char* wrapper; // "$0" the data folder, then the game's command line
        bool hold_write_lock;
        const char* notice;
    };
    const Case cases[] = {
        {"the profile is a FIFO",
         [](const fs::path& d) { mkfifo((d / "profile.db").c_str(), 0644); }, nullptr, false,
         "cannot be opened"},
        {"its write-ahead log is a FIFO",
         [](const fs::path& d) {
             make_profile(d / "profile.db");
             mkfifo((d / "profile.db-wal").c_str(), 0644);
         },
         nullptr, false, "cannot be opened"},
        {"analytics.log is a FIFO and the profile is locked by another program",
         [](const fs::path& d) {
             make_profile(d / "profile.db");
             mkfifo((d / "analytics.log").c_str(), 0644);
         },
         nullptr, true, "another program"},
        {"a read-only profile file in a writable folder",
         [](const fs::path& d) { make_profile(d / "profile.db"); },
         "mount --bind \"$0/profile.db\" \"$0/profile.db\" && "
         "mount -o remount,bind,ro \"$0/profile.db\" && exec \"$@\"",
         false, "read-only"},
        {"a read-only folder", [](const fs::path& d) { make_profile(d / "profile.db"); },
         "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" \"$0\" && exec \"$@\"",
         false, "not being saved"},
        {"a disk full from the start", [](const fs::path&) {},
         "mount -t tmpfs -o size=64k tmpfs \"$0\" && "
         "{ cat /dev/zero > \"$0/fill\" 2>/dev/null; true; } && exec \"$@\"",
         false, "not being saved"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.wrapper && !ns) {
            std::printf("skipped (no mount namespaces here): %s\n", c.what);
            continue;
        }
        TempDir dir("nosave");
        fs::path data = dir / "data";
        fs::create_directories(data);
        c.make(data);
        sqlite3* holder = nullptr;
        if (c.hold_write_lock) {
            ASSERT_EQ(sqlite3_open((data / "profile.db").c_str(), &holder), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr),
                      SQLITE_OK);
        }
        std::vector<std::string> wrapper;
        if (c.wrapper) wrapper = {"/usr/bin/unshare", "-m", "/bin/sh", "-c", c.wrapper, data};
        // A write never waits long for another program: 3000 frames take
        // well under a second, with a write waiting 2 s for a lock each of
        // their hundred-odd writes would take minutes.
        Played p =
            play(dir / "run", data / "profile.db", "3000", wrapper, std::chrono::seconds(30));
        if (holder) {
            sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(holder);
        }
        EXPECT_FALSE(p.run.timed_out);
        EXPECT_EQ(p.run.exit_code, 0) << p.run.err;
        EXPECT_NE(profile_notice(p.end_dump).find(c.notice), std::string::npos)
            << profile_notice(p.end_dump);
        EXPECT_GT(p.attempted, 20);
        EXPECT_EQ(p.acknowledged_lines, 0) << "acknowledged without saving";
    }
}

// Profiles a tool has worked on: SQLite's own statistics keep the file;
// triggers and views that change writes get it moved aside with its values
// copied, a key the game does not know is left unread. Every write the
// trace acknowledges is in the file at the end.
TEST(ReliabilitySilentLoss, ProfilesChangedByToolsKeepEveryAcknowledgedWrite) {
    struct Case {
        const char* what;
        const char* statement;
        bool moved_aside;
    };
    const Case cases[] = {
        {"ANALYZE", "ANALYZE", false},
        {"a trigger that deletes every row",
         "CREATE TRIGGER wipe AFTER UPDATE ON profile BEGIN DELETE FROM profile; END", true},
        {"a trigger that ignores every write",
         "CREATE TRIGGER keep BEFORE UPDATE ON profile BEGIN SELECT RAISE(IGNORE); END", true},
        {"a view named profile",
         "ALTER TABLE profile RENAME TO stash; CREATE VIEW profile AS SELECT * FROM stash", true},
        {"a large value under a key the game does not know",
         "INSERT INTO profile VALUES('NOTES','text',printf('%.*c',30000000,'x'))", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir("tools");
        fs::path profile = dir / "profile.db";
        make_profile(profile);
        sql(profile, c.statement);

        Played p = play(dir / "run", profile, "20000");
        EXPECT_FALSE(p.run.timed_out);
        EXPECT_EQ(p.run.exit_code, 0) << p.run.err;
        EXPECT_EQ(shown_coins(p.start_dump), "4321");
        EXPECT_EQ(set_aside(dir.path).size(), c.moved_aside ? 1u : 0u);
        EXPECT_EQ(profile_notice(p.end_dump), "");
        auto rows = profile_rows(profile);
        ASSERT_TRUE(rows);
        EXPECT_GT(p.acknowledged.size(), 5u);
        EXPECT_EQ(missing(*rows, p.acknowledged), "");
    }
}

// One game per profile: while one plays, a second headless run and a second
// window refuse the profile with a clear message and touch nothing; of four
// started at once exactly one plays; once the first is gone (even killed)
// the next one plays.
TEST(ReliabilitySilentLoss, ASecondGameRefusesAProfileInUse) {
    TempDir dir("twice");
    fs::path profile = dir / "profile.db", trace = dir / "trace.txt";
    auto game = [&](std::vector<std::string> extra) {
        std::vector<std::string> argv{EDGEWISE_BINARY, "--profile", profile.string(), "--seed",
                                      "3"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return argv;
    };
    pid_t first = spawn(game({"--headless", "--autoplay", "--frames", "100000000", "--trace-writes",
                              trace.string()}),
                        dir / "first.out", dir / "first.err");
    ASSERT_GT(first, 0);
    // Playing: the trace shows a write the file has taken.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (read_file(trace).find("\nCOINS=") == std::string::npos &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_NE(read_file(trace).find("\nCOINS="), std::string::npos) << read_file(dir / "first.err");

    struct Case {
        const char* what;
        std::vector<std::string> extra;
    };
    const Case cases[] = {
        {"headless", {"--headless", "--frames", "600"}},
        // Refused before any window opens, so no display is needed.
        {"window", {"--frames", "600"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reliability::Run second = run(game(c.extra), std::chrono::seconds(30), dir.path);
        if (second.err.find("built without a window front end") != std::string::npos) {
            std::printf("skipped (no window front end in this build): %s\n", c.what);
            continue;
        }
        EXPECT_EQ(second.exit_code, 3) << second.err;
        EXPECT_NE(second.err.find("Edgewise is already running"), std::string::npos) << second.err;
        EXPECT_NE(second.err.find(profile.string()), std::string::npos) << second.err;
    }

    kill(first, SIGKILL);
    waitpid(first, nullptr, 0);
    EXPECT_EQ(integrity(profile), "ok");

    std::vector<pid_t> four;
    for (int i = 0; i < 4; ++i)
        four.push_back(spawn(game({"--headless", "--autoplay", "--frames", "100000000"}),
                             dir / ("four" + std::to_string(i) + ".out"),
                             dir / ("four" + std::to_string(i) + ".err")));
    int refused = 0, playing = 0;
    until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::vector<pid_t> running = four;
    while (running.size() > 1 && std::chrono::steady_clock::now() < until) {
        for (auto it = running.begin(); it != running.end();) {
            int status = 0;
            if (waitpid(*it, &status, WNOHANG) == *it) {
                if (WIFEXITED(status) && WEXITSTATUS(status) == 3) ++refused;
                it = running.erase(it);
            } else {
                ++it;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (pid_t pid : running) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == 0) ++playing;
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    EXPECT_EQ(refused, 3);
    EXPECT_EQ(playing, 1);
}

// The lock is the profile file's own: a second game through any other name
// of it (a symlink, a hard link, a read-only view of its folder, the fresh
// file made after a bad one was moved aside) is refused while the first one
// plays; a name that leads to no file that can be locked is refused too.
TEST(ReliabilitySilentLoss, ASecondGameThroughAnotherNameOfTheProfileIsRefused) {
    bool ns = namespaces_work();
    struct Case {
        const char* what;
        // Makes the profile of the first game (may be left absent) and the
        // name the second one is given.
        std::function<fs::path(const fs::path& dir)> make;
        const char* wrapper; // for the second game: "$0" the data folder
        bool first_plays;
        const char* said;
    };
    const Case cases[] = {
        {"a symlink",
         [](const fs::path& d) {
             fs::create_symlink(d / "profile.db", d / "link.db");
             return d / "link.db";
         },
         nullptr, true, "Edgewise is already running"},
        {"a hard link",
         [](const fs::path& d) {
             make_profile(d / "profile.db");
             fs::create_hard_link(d / "profile.db", d / "hard.db");
             return d / "hard.db";
         },
         nullptr, true, "Edgewise is already running"},
        {"the fresh file after a bad one was moved aside",
         [](const fs::path& d) {
             write_file(d / "profile.db", std::string(4096, 'x'));
             return d / "profile.db";
         },
         nullptr, true, "Edgewise is already running"},
        {"a read-only view of the folder",
         [](const fs::path& d) {
             make_profile(d / "profile.db");
             return d / "profile.db";
         },
         "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" \"$0\" && exec \"$@\"",
         true, "Edgewise is already running"},
        {"a dangling symlink",
         [](const fs::path& d) {
             fs::create_symlink(d / "gone" / "profile.db", d / "dangling.db");
             return d / "dangling.db";
         },
         nullptr, false, "cannot be locked against a second game"},
        {"a symlink loop",
         [](const fs::path& d) {
             fs::create_symlink(d / "b.db", d / "a.db");
             fs::create_symlink(d / "a.db", d / "b.db");
             return d / "a.db";
         },
         nullptr, false, "cannot be locked against a second game"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.wrapper && !ns) {
            std::printf("skipped (no mount namespaces here): %s\n", c.what);
            continue;
        }
        TempDir dir("names");
        fs::path data = dir / "data";
        fs::create_directories(data);
        fs::path profile = data / "profile.db", trace = dir / "trace.txt";
        fs::path other = c.make(data);
        pid_t first = -1;
        if (c.first_plays) {
            first =
                spawn({EDGEWISE_BINARY, "--headless", "--profile", profile.string(), "--seed", "3",
                       "--autoplay", "--frames", "100000000", "--trace-writes", trace.string()},
                      dir / "first.out", dir / "first.err");
            ASSERT_GT(first, 0);
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (read_file(trace).find("\nCOINS=") == std::string::npos &&
                   std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ASSERT_NE(read_file(trace).find("\nCOINS="), std::string::npos)
                << read_file(dir / "first.err");
        }
        std::vector<std::string> argv;
        if (c.wrapper) argv = {"/usr/bin/unshare", "-m", "/bin/sh", "-c", c.wrapper, data.string()};
        for (std::string a : {EDGEWISE_BINARY, "--headless", "--profile", other.c_str(), "--seed",
                              "3", "--autoplay", "--frames", "600"})
            argv.push_back(a);
        reliability::Run second = run(argv, std::chrono::seconds(30), dir.path);
        EXPECT_EQ(second.exit_code, 3) << second.err;
        EXPECT_NE(second.err.find(c.said), std::string::npos) << second.err;
        EXPECT_NE(second.err.find(other.string()), std::string::npos) << second.err;
        if (first > 0) {
            kill(first, SIGKILL);
            waitpid(first, nullptr, 0);
            EXPECT_EQ(integrity(profile), "ok");
        }
    }
}

// A fresh profile on a nearly full disk saves every write: the write-ahead
// log is copied back early and kept small, so the file has its full size
// before the disk runs out and the log never eats the room it needs.
TEST(ReliabilitySilentLoss, NearlyFullDiskSavesEveryWriteOfAFreshProfile) {
    if (!namespaces_work()) GTEST_SKIP() << "unshare -m with mounts is not allowed here";
    struct Case {
        const char* what;
        const char* size;
    };
    const Case cases[] = {
        {"about 670 KB free", "700k"},
        {"about 170 KB free", "200k"},
    };
    TempDir dir("nearlyfull");
    fs::create_directories(dir / "roomy");
    Played roomy = play(dir / "run-roomy", dir / "roomy" / "profile.db", "20000");
    ASSERT_EQ(roomy.run.exit_code, 0) << roomy.run.err;
    auto want = profile_rows(dir / "roomy" / "profile.db");
    ASSERT_TRUE(want);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path tight = dir / (std::string("tight-") + c.size),
                 out = dir / (std::string("out-") + c.size);
        fs::create_directories(tight);
        fs::create_directories(out);
        Played p = play(dir / (std::string("run-") + c.size), tight / "profile.db", "20000",
                        {"/usr/bin/unshare", "-m", "/bin/sh", "-c",
                         std::string("mount -t tmpfs -o size=") + c.size +
                             " tmpfs \"$0\" && \"$@\"; rc=$?; cp -a \"$0/.\" \"" + out.string() +
                             "/\"; exit $rc",
                         tight.string()});
        EXPECT_FALSE(p.run.timed_out);
        EXPECT_EQ(p.run.exit_code, 0) << p.run.err;
        EXPECT_EQ(p.acknowledged_lines, p.attempted) << p.run.err.substr(0, 2000);
        EXPECT_EQ(profile_notice(p.end_dump), "");
        ASSERT_EQ(integrity(out / "profile.db"), "ok");
        auto got = profile_rows(out / "profile.db");
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, *want);
    }
}

// The store loads only the keys the shell names, so a key of the game left
// out of that list would be written and never read back: every key in the
// catalogue, and every record key, is on it.
TEST(ReliabilitySilentLoss, EveryKeyOfTheGameIsLoadedAtStart) {
    platform::KeyFilter keys = shell::profile_keys();
    auto loaded = [&](const std::string& key) {
        for (const auto& k : keys.keys)
            if (k == key) return true;
        for (const auto& p : keys.prefixes)
            if (key.starts_with(p)) return true;
        return false;
    };
    std::istringstream catalogue(read_file(fs::path(EDGEWISE_SOURCE_DIR) / "src/profile/keys.hpp"));
    int seen = 0;
    for (std::string line; std::getline(catalogue, line);) {
        if (line.starts_with("namespace defaults")) break;
        auto open = line.find("= \"");
        if (!line.starts_with("inline constexpr auto ") || open == std::string::npos) continue;
        std::string key = line.substr(open + 3, line.find('"', open + 3) - open - 3);
        EXPECT_TRUE(loaded(key)) << key;
        ++seen;
    }
    EXPECT_GT(seen, 0) << "no keys found in the catalogue";
    for (int mode = 0; mode < profile::mode_count; ++mode)
        for (bool time_run : {false, true}) {
            std::string key = profile::record_key(profile::mode_code(mode, time_run));
            EXPECT_TRUE(loaded(key)) << key;
        }
}
