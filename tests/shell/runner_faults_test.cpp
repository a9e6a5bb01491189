// Faults found by attacking the headless runner, each pinned through the real
// binary: what once crashed, hung or ran on silently now stops with a message
// that names what is wrong, and what once showed wrong now shows right.

#include <gtest/gtest.h>
#include <platform/clock.hpp>
#include <platform/text.hpp>
#include <reliability/reliability_support.hpp>
#include <sys/stat.h>

namespace {

using namespace reliability;

struct Case {
    const char* name;
    std::vector<std::string> args; // {dir} stands for the scratch folder
    const char* script;            // written to {dir}/script.txt when not null
    int code;
    const char* err; // a part of stderr, or "" for none
};

std::string expand(std::string s, const fs::path& dir) {
    for (std::size_t at; (at = s.find("{dir}")) != std::string::npos;)
        s.replace(at, 5, dir.string());
    return s;
}

Run run_case(const Case& c, const TempDir& dir) {
    std::vector<std::string> argv{EDGEWISE_BINARY, "--headless"};
    for (const auto& a : c.args)
        argv.push_back(expand(a, dir.path));
    if (c.script) {
        write_file(dir / "script.txt", c.script);
        argv.push_back("--script");
        argv.push_back((dir / "script.txt").string());
    }
    return run(argv, std::chrono::seconds(60), dir.path);
}

void check(const Case& c, const Run& r) {
    EXPECT_FALSE(r.timed_out) << c.name << ": hung";
    EXPECT_EQ(r.exit_code, c.code) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << c.name << ": " << r.err;
}

} // namespace

TEST(RunnerFaults, CrashesAndHangsBecomeErrorsThatNameTheCause) {
    const Case cases[] = {
        // Frame times a float accumulator cannot count down, or that overflow.
        {"dt 1e14", {"--dt", "1e14"}, nullptr, 2, "--dt needs"},
        {"dt 2^20", {"--dt", "1048576"}, nullptr, 2, "--dt needs"},
        {"dt just over 1", {"--dt", "1.001"}, nullptr, 2, "--dt needs"},
        {"dt 1 is taken", {"--profile", ":memory:", "--dt", "1", "--frames", "5"}, nullptr, 0, ""},
        {"dt tiny is taken", {"--profile", ":memory:", "--dt", "1e-30"}, "wait 3\n", 0, ""},
        // Numbers out of range were read as 0.
        {"seed 2^64", {"--seed", "18446744073709551616"}, nullptr, 2, "--seed needs"},
        {"frames 1e20", {"--frames", "99999999999999999999"}, nullptr, 2, "--frames needs"},
        {"wait 1e20 frames",
         {"--profile", ":memory:"},
         "wait 1\nwait 99999999999999999999\n",
         2,
         "line 2: wait takes at most"},
        {"wait 1e30s", {"--profile", ":memory:"}, "wait 1e30s\n", 2, "line 1: wait 1e30s"},
        {"wait beyond the frames at a tiny dt",
         {"--profile", ":memory:", "--dt", "1e-12"},
         "wait 1\n\nwait 1e9s\n",
         2,
         "line 3: wait 1000000000s is more frames"},
        // A folder ran nothing and exited 0.
        {"script is a folder",
         {"--profile", ":memory:", "--script", "{dir}"},
         nullptr,
         2,
         "folder"},
        // A trace nobody could read was acknowledged with exit 0.
        {"trace to /dev/full",
         {"--profile", "{dir}/profile.db", "--trace-writes", "/dev/full"},
         "wait 3\n",
         1,
         "cannot write the trace /dev/full"},
        // Dates past 9999 could be written but not read back.
        {"now past 9999", {"--now", "10000-01-01 00:00:00"}, nullptr, 2, "years 1 to 9999"},
        {"now at year 0", {"--now", "0000-12-31 00:00:00"}, nullptr, 2, "years 1 to 9999"},
    };
    for (const Case& c : cases) {
        TempDir dir("faults");
        check(c, run_case(c, dir));
    }
}

TEST(RunnerFaults, AFifoAsSettingsFileDoesNotHangTheStart) {
    TempDir dir("faults");
    ASSERT_EQ(::mkfifo((dir / "settings.ini").c_str(), 0600), 0);
    Case c{"fifo settings",
           {"--profile", "{dir}/profile.db", "--frames", "3"},
           nullptr,
           0,
           "settings"};
    check(c, run_case(c, dir));
}

// The clock runs on from --now with frame time. A day later, in the year
// 10000, the menu granted the next bonus and wrote a date that did not read
// back, so the bonus came again on every start.
TEST(RunnerFaults, TheLastBonusWrittenAtTheEndOfTimeReadsBack) {
    TempDir dir("faults");
    Case c{"end of time",
           {"--profile", "{dir}/profile.db", "--now", "9999-12-31 00:00:00", "--dt", "1"},
           "wait 3\ntap ContinuePressed\nwait 2\ntap OpenShop\nwait 86405\nback\nwait 5\n",
           0,
           ""};
    check(c, run_case(c, dir));
    auto rows = profile_rows(dir / "profile.db");
    ASSERT_TRUE(rows);
    ASSERT_TRUE(rows->count("LastBonus"));
    EXPECT_TRUE(platform::parse_date(rows->at("LastBonus"))) << rows->at("LastBonus");
}

TEST(RunnerFaults, VisibleFaultsShowRight) {
    struct Visible {
        const char* name;
        const char* settings;    // settings.ini beside the profile, or null
        const char* buyed_modes; // stored BUYEDMODES text, or null
        const char* script;      // or null
        int code;
        const char* err_has;   // in stderr
        const char* err_lacks; // never in stderr
        const char* dump_has;  // in the dump
    };
    const Visible cases[] = {
        // The README's example and CRLF lines stopped the game from starting.
        {"readme settings",
         "# the shop's privacy-policy page (http or https only)\n"
         "privacy_url=https://example.org/privacy\n",
         nullptr, nullptr, 0, "", "settings", "\"scenes\""},
        {"crlf settings", "privacy_url=https://example.org/privacy\r\n; a comment\r\n", nullptr,
         nullptr, 0, "", "settings", "\"scenes\""},
        {"bad settings value", "privacy_url=https://example.org/privacy   # the page\n", nullptr,
         nullptr, 0, "using the default", "", "\"scenes\""},
        // A stored text that is not UTF-8 made the dump invalid.
        {"dump of a bad text", nullptr, "01\xff\xc3", nullptr, 0, "", "",
         "\"buyedModes\": \"01\xef\xbf\xbd\xef\xbf\xbd\""},
        // Error messages echoed raw control bytes to the terminal.
        {"control bytes in a script", nullptr, nullptr, "wait 1\nfly \x1b[2J\n", 2,
         "line 2: unknown command or wrong arguments: fly \\x1b[2J", "\x1b", ""},
    };
    for (const Visible& v : cases) {
        TempDir dir("faults");
        fs::path db = dir / "profile.db";
        if (v.settings) write_file(dir / "settings.ini", v.settings);
        if (v.buyed_modes) {
            sql(
                db, "CREATE TABLE profile(key TEXT PRIMARY KEY NOT NULL, kind TEXT NOT NULL CHECK "
                    "(kind IN ('int','float','text')), value NOT NULL) WITHOUT ROWID;"
                    "INSERT INTO profile VALUES ('BUYEDMODES','text',CAST(x'" +
                        [&] {
                            std::string hex;
                            for (unsigned char ch : std::string(v.buyed_modes))
                                hex += platform::format("{:02x}", ch);
                            return hex;
                        }() +
                        "' AS TEXT));");
        }
        Case c{v.name,
               {"--profile", db.string(), "--dump", "{dir}/dump.json"},
               v.script,
               v.code,
               v.err_has};
        reliability::Run r = run_case(c, dir);
        check(c, r);
        if (*v.err_lacks) {
            EXPECT_EQ(r.err.find(v.err_lacks), std::string::npos) << v.name << r.err;
        }
        std::string dump = read_file(dir / "dump.json");
        EXPECT_NE(dump.find(v.dump_has), std::string::npos) << v.name;
        EXPECT_EQ(platform::valid_utf8(dump), dump) << v.name;
    }
}
