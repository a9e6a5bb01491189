/*
 * Tests the headless runner from two sides. The parsers for scripts and options are called
 * directly, and the variant they return tells success from an error text. The other tests start
 * the built program, mostly through run_binary, which writes a script, runs it against an
 * in-memory profile and hands back exit code, dump and stderr. Game runs that look at exact fields
 * or frames fix the seed and the date, so that their results repeat.
 */
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <shell/options.hpp>
#include <shell/script.hpp>
#include <sstream>
#include <support/temp_files.hpp>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

TEST(Script, ParsesEveryCommand) {
    auto parsed =
        shell::parse_script("# a comment\n\nwait 3\nwait 2.5s\ntap ColorPlay\ntap 10 -20\n"
                            "down 0 0\nmove 5 5  # trailing comment\nup\nswipe left\nback\n"
                            "dump out.json\nquit\n");
    ASSERT_TRUE(std::holds_alternative<std::vector<shell::Command>>(parsed))
        << std::get<std::string>(parsed);
    const auto& c = std::get<std::vector<shell::Command>>(parsed);
    // Thirteen lines of text give eleven commands, since the comment and the blank line yield
    // none. Asserting the size first keeps the indexing below within bounds.
    ASSERT_EQ(c.size(), 11u);
    using Op = shell::Command::Op;
    EXPECT_EQ(c[0].op, Op::WaitFrames);
    EXPECT_EQ(c[0].frames, 3);
    // Lines are counted in the text, not in commands: the first command stands after a comment and
    // a blank line.
    EXPECT_EQ(c[0].line, 3);
    EXPECT_EQ(c[1].op, Op::WaitSeconds);
    EXPECT_FLOAT_EQ(c[1].seconds, 2.5f);
    EXPECT_EQ(c[2].arg, "ColorPlay");
    EXPECT_EQ(c[3].op, Op::TapAt);
    EXPECT_FLOAT_EQ(c[3].y, -20);
    EXPECT_EQ(c[5].op, Op::Move);
    EXPECT_EQ(c[7].arg, "left");
    EXPECT_EQ(c[10].op, Op::Quit);
}

TEST(Script, ErrorsNameTheLine) {
    struct Case {
        const char* text;
        const char* starts;
    };
    // Frames are whole numbers, so "wait 1.5" needs the s suffix that "wait 2.5s" has. Of the long
    // waits, 1e30 fits a float and is refused for its size, while 1e39 is beyond the largest
    // float, about 3.4e38.
    const Case cases[] = {
        {"jump", "line 1:"},
        {"wait\n", "line 1:"},
        {"wait 3\nwait x\n", "line 2:"},
        {"wait -1", "line 1:"},
        {"\n\nswipe sideways", "line 3:"},
        {"tap 1", "line 1:"},
        {"down 1", "line 1:"},
        {"up now", "line 1:"},
        {"dump", "line 1:"},
        {"wait 1.5", "line 1:"},
        {"wait 99999999999999999999", "line 1:"},
        {"\nwait 1e30s", "line 2:"},
        {"wait 1e39s", "line 1:"},
    };
    for (const auto& c : cases) {
        auto parsed = shell::parse_script(c.text);
        // Converted to std::string because == on two char pointers would compare addresses instead
        // of text.
        if (std::string(c.text) == "tap 1") {
            // A single word after tap is an operation name; it fails only when run.
            EXPECT_TRUE(std::holds_alternative<std::vector<shell::Command>>(parsed));
            continue;
        }
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.text;
        EXPECT_EQ(std::get<std::string>(parsed).rfind(c.starts, 0), 0u)
            << std::get<std::string>(parsed);
    }
}

TEST(Options, ParseAndReject) {
    auto ok = shell::parse_options({"--headless", "--seed", "7", "--now", "2026-12-24 18:30:00",
                                    "--dt", "0.02", "--profile", ":memory:", "--frames", "10"});
    ASSERT_TRUE(std::holds_alternative<shell::Options>(ok));
    const auto& o = std::get<shell::Options>(ok);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(*o.seed, 7u);
    EXPECT_EQ(*o.now, platform::DateTime::from_civil(2026, 12, 24, 18, 30, 0));
    EXPECT_FLOAT_EQ(o.dt, 0.02f);
    EXPECT_EQ(*o.frames, 10);
    auto traced = shell::parse_options({"--headless", "--trace-writes", "writes.txt"});
    ASSERT_TRUE(std::holds_alternative<shell::Options>(traced));
    EXPECT_EQ(std::get<shell::Options>(traced).trace_writes, "writes.txt");
    auto events = shell::parse_options({"--headless", "--events", "events.jsonl"});
    ASSERT_TRUE(std::holds_alternative<shell::Options>(events));
    EXPECT_EQ(std::get<shell::Options>(events).events, "events.jsonl");
    // Covers options without their value, malformed values and values just out of range, such as
    // 2^64 for the seed. The last entry is refused for the combination: --replay does not go
    // together with --frames.
    for (std::vector<std::string> bad :
         std::vector<std::vector<std::string>>{{"--seed"},
                                               {"--seed", "x"},
                                               {"--dt", "0"},
                                               {"--dt", "-1"},
                                               {"--now", "tomorrow"},
                                               {"--frames", "-3"},
                                               {"--wat"},
                                               {"--profile"},
                                               {"--trace-writes"},
                                               {"--events"},
                                               {"--reaction", "-1"},
                                               {"--mistakes", "1.5"},
                                               {"--dt", "1.5"},
                                               {"--seed", "18446744073709551616"},
                                               {"--frames", "99999999999999999999"},
                                               {"--record"},
                                               {"--replay", "r.txt", "--frames", "3"}})
        EXPECT_TRUE(std::holds_alternative<std::string>(shell::parse_options(bad))) << bad[0];
}

namespace {
struct RunResult {
    int code;
    std::string dump;
    std::string err;
};

// args is pasted into a shell command as it stands, so a value with a blank needs its own quotes,
// as the callers write for --now. The dump and stderr go to files in the run's folder, while
// stdout is not captured.
RunResult run_binary(const std::string& args, const std::string& script) {
    // Process id and clock ticks together give a name that tests running side by side do not
    // share.
    fs::path dir = fs::temp_directory_path() /
                   ("edgewise-run-" + std::to_string(getpid()) + "-" +
                    std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the program starts.
    std::ofstream(dir / "script.txt") << script;
    std::string cmd = std::string(EDGEWISE_BINARY) + " --headless --profile :memory: " + args +
                      " --script " + (dir / "script.txt").string() + " --dump " +
                      (dir / "dump.json").string() + " 2>" + (dir / "err.txt").string();
    int status = std::system(cmd.c_str());
    // std::system returns a wait status, from which the exit code has to be extracted; on Linux
    // exit code 2 arrives as 512.
    RunResult r{WEXITSTATUS(status), {}, {}};
    std::stringstream d, e;
    // If the program wrote no dump, the stream fails to open and nothing is inserted, so dump
    // stays empty. The version test relies on this.
    d << std::ifstream(dir / "dump.json").rdbuf();
    e << std::ifstream(dir / "err.txt").rdbuf();
    r.dump = d.str();
    r.err = e.str();
    // Both files have been read into strings by now. Nothing a caller wants to read later may live
    // in this folder.
    fs::remove_all(dir);
    return r;
}
} // namespace

TEST(HeadlessRunner, RunsAScriptAndDumpsTheMenu) {
    RunResult r = run_binary("--seed 1 --now \"2026-12-23 12:00:00\"", "wait 3\nwait 0.5s\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.dump.find("\"name\": \"Menü\", \"index\": 0"), std::string::npos)
        << r.dump.substr(0, 300);
    EXPECT_NE(r.dump.find("\"fields\": {"), std::string::npos);
}

TEST(HeadlessRunner, VersionPrintsTheVersionAndRunsNoGame) {
    // The macro is a string literal and joins with the option at compile time. popen is used
    // because run_binary does not return stdout.
    FILE* p = popen(EDGEWISE_BINARY " --version", "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p))
        out += buf;
    int status = pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // regex_match must cover the whole output, so an extra line before or after the version fails
    // too.
    EXPECT_TRUE(std::regex_match(out, std::regex("edgewise [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << out;

    // Among the runner's options it still only prints: no game runs, no dump.
    RunResult r = run_binary("--version", "wait 1\n");
    EXPECT_EQ(r.code, 0) << r.err;
    // run_binary asked for a dump as well, so an empty one shows that --version took precedence.
    EXPECT_EQ(r.dump, "");
}

TEST(HeadlessRunner, BadScriptsStopWithTheLineNumber) {
    RunResult bad = run_binary("", "wait 1\nfly away\n");
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("line 2"), std::string::npos) << bad.err;

    // Unlike "fly away", this line parses, because a single word after tap is taken as an
    // operation name. The error arises during the run, yet it gives the same exit code and the
    // line number.
    RunResult missing = run_binary("", "wait 1\ntap NoSuchOperation\n");
    EXPECT_EQ(missing.code, 2);
    EXPECT_NE(missing.err.find("line 2"), std::string::npos) << missing.err;
    // The dump still tells where the run stood.
    EXPECT_NE(missing.dump.find("\"scenes\""), std::string::npos);
}

TEST(HeadlessRunner, AWobblingTapLosesNothingAndAFlickAnswers) {
    // A new player: the tutorial's first task is answered down.
    const std::string into_game = "wait 2\ntap ContinuePressed\nwait 2\ntap ColorPlay\nwait 2\n";
    // The pointer strays at most about 3.2 units from where it went down (3 and -1 in the last
    // move), too little to count as an answer, so direction and points stay 0 and the game is not
    // lost.
    RunResult wobble =
        run_binary("--seed 1 --now \"2026-12-23 12:00:00\"",
                   into_game + "down 0 0\nmove 2 1\nmove -1 3\nmove 3 -1\nup\nwait 3\n");
    EXPECT_EQ(wobble.code, 0) << wobble.err;
    EXPECT_NE(wobble.dump.find("\"RICHTUNG\": 0"), std::string::npos);
    EXPECT_NE(wobble.dump.find("\"Lost\": false"), std::string::npos);
    EXPECT_NE(wobble.dump.find("\"Punkte\": 0"), std::string::npos);

    // One move of 60 units downwards is enough for an answer. The longer wait leaves room for the
    // judgement, which comes some frames after the lift.
    RunResult flick = run_binary("--seed 1 --now \"2026-12-23 12:00:00\"",
                                 into_game + "down 0 0\nmove 0 -60\nup\nwait 6\n");
    EXPECT_EQ(flick.code, 0) << flick.err;
    EXPECT_NE(flick.dump.find("\"Punkte\": 1"), std::string::npos);
    EXPECT_NE(flick.dump.find("\"Lost\": false"), std::string::npos);
}

TEST(HeadlessRunner, EventsFileHasOneLinePerEventWithItsFrame) {
    // The events file needs a folder of its own, since run_binary deletes the one it works in
    // before it returns.
    testing_support::TempDir dir("events");
    std::string path = (dir / "events.jsonl").string();
    // Menu, tutorial game: a right swipe down, judged three frames after the
    // lift's frame, then a wrong one (the second task is answered up).
    RunResult r = run_binary("--seed 1 --now \"2026-12-23 12:00:00\" --events " + path,
                             "wait 2\ntap ContinuePressed\nwait 2\ntap ColorPlay\nwait 2\n"
                             "swipe down\nwait 4\nswipe down\nwait 4\n");
    EXPECT_EQ(r.code, 0) << r.err;
    std::stringstream ss;
    ss << std::ifstream(path).rdbuf();
    std::vector<std::string> lines;
    for (std::string line; std::getline(ss, line);)
        lines.push_back(line);
    // The frames follow from the script. After wait 2 a tap takes frames 3 and 4, and the next tap
    // ends at 8 in the same way. Two frames of waiting and six of swiping put the lift at 16,
    // judged at 19. Four more of waiting and another swipe give 26 and 29.
    const std::vector<std::string> expected{
        R"({"frame": 1, "name": "coins", "value": 50})",
        R"({"frame": 1, "name": "daily_bonus", "value": 1})",
        R"({"frame": 1, "name": "scene", "value": 0})",
        R"({"frame": 4, "name": "button", "value": 0})",
        R"({"frame": 8, "name": "button", "value": 0})",
        R"({"frame": 8, "name": "scene", "value": 1})",
        R"({"frame": 19, "name": "right", "value": 2})",
        R"({"frame": 19, "name": "coins", "value": 1})",
        R"({"frame": 29, "name": "wrong", "value": 1})",
    };
    // Comparing whole vectors also catches events that are extra, missing or out of order.
    EXPECT_EQ(lines, expected) << ss.str();

    RunResult bad = run_binary("--events /nonexistent-folder/events.jsonl", "wait 1\n");
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("cannot write events"), std::string::npos) << bad.err;
}
