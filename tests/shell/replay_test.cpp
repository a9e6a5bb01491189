/*
 * Tests recording and playing back game runs, from the text form up to the real program. The
 * format tests turn a Replay into text and parse it back, or parse faulty text and look for the
 * line named in the message. The recorder test drives a game on NullPlatform, sends the recording
 * through the text form and plays it in a ReplayRun. The binary tests start the program in a
 * scratch folder and judge its exit code and output. Parsing yields either a Replay or an error
 * text, so the tests check which one they hold before they take it.
 */
#include <gtest/gtest.h>
#include <limits>
#include <platform/null_platform.hpp>
#include <reliability/reliability_support.hpp>
#include <shell/replay.hpp>
#include <shell/script.hpp>

namespace {

using reliability::read_file;
using reliability::TempDir;
using reliability::write_file;
using Kind = shell::Replay::Event::Kind;

// Fields other than frame and kind keep their defaults; a test sets those its event needs, and
// same_events compares the rest too.
shell::Replay::Event event(long frame, Kind kind) {
    shell::Replay::Event e;
    e.frame = frame;
    e.kind = kind;
    return e;
}

// Compares in order and field by field, including fields the event's kind does not use, so a
// reader that leaves a stray value in one of them is noticed. Floats must match exactly. The loop
// indexes b by a's size and relies on the size check before it.
bool same_events(const shell::Replay& a, const shell::Replay& b) {
    if (a.events.size() != b.events.size()) return false;
    for (std::size_t i = 0; i < a.events.size(); ++i) {
        const auto &x = a.events[i], &y = b.events[i];
        if (x.frame != y.frame || x.kind != y.kind || x.id != y.id || x.x != y.x || x.y != y.y ||
            x.dt != y.dt || x.clock_us != y.clock_us || x.check != y.check)
            return false;
    }
    return true;
}

} // namespace

TEST(ReplayFormat, EverythingReadsBackExactly) {
    shell::Replay r;
    r.comments = {"a bug report", "tab\there"};
    // 2^64 - 1, the largest 64-bit seed; a reader going through a signed number or a double could
    // not give it back.
    r.seed = 18446744073709551615u;
    r.now = platform::DateTime::from_civil(2026, 12, 24, 18, 30, 5) + platform::TimeSpan{123};
    // A third of 0.1f has no short decimal form. The comparison below is exact, so the text must
    // carry enough digits to restore the same float.
    r.dt = 0.1f / 3;
    r.scene = 2;
    // The values differ in type as well as content: 50 is an int, 0.1f and the two extremes are
    // floats, the rest are texts. The last two entries hold what a line-based format could easily
    // lose: a line feed, a backslash, a trailing blank, a blank inside a key and an empty text.
    r.start = {{"COINS", 50},
               {"XP", 0.1f},
               {"NBXP", -3.4028235e38f},
               {"LEVEL", std::numeric_limits<float>::infinity()}, // stored by no game, but read
               {"Fehler", std::string("line 1\nline 2 \\ end ")},
               {"odd key", std::string("")}};
    auto down = event(0, Kind::Down);
    down.id = 3;
    down.x = 1.0f / 3;
    down.y = -711;
    auto move = event(2, Kind::Move);
    // Written with six fixed decimals this would become 0.000000 and read back as zero.
    move.x = 1e-7f;
    auto up = event(2, Kind::Up);
    up.id = 3;
    auto dt = event(3, Kind::Dt);
    dt.dt = 0.0999f;
    auto clock = event(3, Kind::Clock);
    clock.clock_us = 63'900'000'000'000'123; // in 2025: a clock past 9999 is refused
    auto check = event(59, Kind::Check);
    // The top bit is set, so the value does not fit a signed 64-bit number.
    check.check = 0xfedcba9876543210u;
    // The frames run 0, 2, 2, 3, 3, 3, 59. They may repeat but not fall, or the reader refuses the
    // text, and events sharing a frame must come back in this order.
    r.events = {down, move, up, event(3, Kind::Back), dt, clock, check};
    r.frames = 61;
    r.expected = {{"COINS", 60}, {"LastBonus", std::string("2026-12-24 18:30:05")}};

    std::string text = shell::to_text(r);
    // With position 0, rfind can match at the very start alone, which makes this a starts-with
    // test.
    EXPECT_EQ(text.rfind("edgewise-replay 1\n", 0), 0u);
    auto parsed = shell::parse_replay(text);
    // The message is evaluated when the assertion fails, which is when the variant holds the error
    // text; on success this std::get does not run.
    ASSERT_TRUE(std::holds_alternative<shell::Replay>(parsed)) << std::get<std::string>(parsed);
    const auto& back = std::get<shell::Replay>(parsed);
    EXPECT_EQ(back.comments, r.comments);
    EXPECT_EQ(back.seed, r.seed);
    EXPECT_EQ(back.now, r.now);
    EXPECT_EQ(back.dt, r.dt);
    EXPECT_EQ(back.scene, r.scene);
    EXPECT_EQ(back.start, r.start);
    EXPECT_TRUE(same_events(back, r)) << text;
    EXPECT_EQ(back.frames, r.frames);
    EXPECT_EQ(back.expected, r.expected);
    // CRLF, as a mail program may leave it, reads the same.
    std::string crlf;
    // Each line feed gains a carriage return. Comparing the start values afterwards would show one
    // left behind at the end of a text value.
    for (char c : text)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    auto again = shell::parse_replay(crlf);
    ASSERT_TRUE(std::holds_alternative<shell::Replay>(again)) << std::get<std::string>(again);
    EXPECT_EQ(std::get<shell::Replay>(again).start, r.start);
}

TEST(ReplayFormat, ErrorsNameTheLine) {
    const std::string head = "edgewise-replay 1\nseed 1\nnow 2026-01-01 00:00:00.000000\n";
    struct Case {
        std::string text;
        const char* starts;
    };
    const Case cases[] = {
        {"seed 1\n", "line 1: not a replay"},
        {"edgewise-replay 2\n", "line 1: a replay of version 2"},
        {head + "dt 5\nevents\nend 0\n", "line 4:"},
        {head + "start COINS number 5\n", "line 4:"},
        {head + "events\n3 down 0 1 2\n2 up 0\nend 5\n", "line 6:"},
        {head + "events\n3 jump\nend 5\n", "line 5:"},
        {head + "events\n3 down 0 1\nend 5\n", "line 5:"},
        {head + "events\n9 up 0\nend 5\n", "line 6:"},
        {head + "events\n", "line 4: the replay ends"},
        {head + "events\nend 5\nexpect COINS int x\n", "line 6:"},
    };
    for (const auto& c : cases) {
        auto parsed = shell::parse_replay(c.text);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << c.text;
        EXPECT_EQ(std::get<std::string>(parsed).rfind(c.starts, 0), 0u)
            << std::get<std::string>(parsed);
    }
}

// A window run: frame times that vary, and a real clock that jumps while the
// window is paused. The recording says so and plays back the same.
TEST(ReplayRecorder, FramesOfAnyLengthAndAClockThatJumpsPlayBackTheSame) {
    platform::NullPlatform p;
    p.seed(99);
    shell::Game game(p.services());
    // The recorder is given the same seed as the platform and is in place before the game starts,
    // so the recording can cover the run from its first frame.
    shell::Recorder recorder(game, 99, 1.0f / 60);
    game.start();
    // Frames 1 and 2 of every four differ from the recorder's 1/60 s, so 400 frames give 100 * 2 =
    // 200 Dt events.
    float dts[] = {1.0f / 60, 0.021f, 0.1f, 1.0f / 60};
    for (int f = 0; f < 400; ++f) {
        float dt = dts[f % 4];
        if (f == 30) game.input().pointer_down(0, {0, -580.5908f});
        if (f == 31) game.input().pointer_up(0);
        if (f == 200) p.clock.advance(platform::TimeSpan::hours(5)); // away for a while
        if (f == 300) game.input().press_back();
        // The clock moves by the frame's own time before each tick. Such steps follow from the
        // frame times and leave no Clock event; the five hours added at frame 200 do, and account
        // for the single one counted below.
        p.clock.advance(platform::TimeSpan::seconds(dt));
        game.tick(dt);
    }
    shell::Replay r = recorder.replay();
    auto count = [&](Kind k) {
        return std::count_if(r.events.begin(), r.events.end(),
                             [&](const auto& e) { return e.kind == k; });
    };
    EXPECT_EQ(count(Kind::Dt), 200); // the frames not 1/60 s long
    EXPECT_EQ(count(Kind::Clock), 1);
    EXPECT_EQ(count(Kind::Check), 6);
    EXPECT_EQ(count(Kind::Back), 1);

    auto parsed = shell::parse_replay(shell::to_text(r));
    ASSERT_TRUE(std::holds_alternative<shell::Replay>(parsed)) << std::get<std::string>(parsed);
    shell::ReplayRun run(std::get<shell::Replay>(parsed));
    auto res = run.run();
    EXPECT_TRUE(res.ok()) << res.first_bad_frame << " " << res.first_bad_key;
    // Both clocks must end at the same instant, which takes the frame times and the five-hour jump
    // together.
    EXPECT_EQ(run.platform().clock.now(), p.clock.now());

    // Without the jump the clock-driven state (the bonus countdown) differs.
    shell::Replay no_jump = std::get<shell::Replay>(parsed);
    std::erase_if(no_jump.events, [](const auto& e) { return e.kind == Kind::Clock; });
    shell::ReplayRun other(no_jump);
    auto diff = other.run();
    // The runs part at frame 200, but a difference shows at the next check. Checks fall on frames
    // 59, 119, 179, 239 and so on, so 239 is the first one after the jump.
    EXPECT_EQ(diff.first_bad_frame, 239);
}

namespace {

struct Binary {
    TempDir dir{"replay"};
    // Takes the arguments by value, so putting the program's path in front changes this copy and
    // not the caller's list. A run that hangs is cut off after 120 seconds.
    reliability::Run run(std::vector<std::string> args) {
        args.insert(args.begin(), EDGEWISE_BINARY);
        return reliability::run(args, std::chrono::seconds(120), dir.path);
    }
};

// The recording with the first event line matching `from` moved one frame later.
std::string moved(const std::string& text, const std::string& from) {
    // The leading line feed ties the match to the start of a line, so "7 move" is not found inside
    // "57 move". Without a match the text comes back unchanged, which the caller has to check for.
    std::size_t at = text.find("\n" + from);
    if (at == std::string::npos) return text;
    // at points to the line feed, so the number lies between at + 1 and the next blank: "57 move"
    // gives 57 and is written back as "58 move".
    std::size_t sp = text.find(' ', at + 1);
    long frame = std::stol(text.substr(at + 1, sp - at - 1));
    return text.substr(0, at + 1) + std::to_string(frame + 1) + text.substr(sp);
}

} // namespace

// A player's bug report is one file: what --record wrote, --replay plays back
// and checks, and it says where a run that differs goes another way.
TEST(ReplayBinary, RecordThenReplayMatchesAndAMovedEventIsFound) {
    Binary b;
    write_file(b.dir / "s.txt", "wait 30\ntap ContinuePressed\nwait 5\ntap ColorPlay\nwait 30\n"
                                "swipe left\nwait 20\nswipe up\nwait 100\n");
    std::string rec = (b.dir / "r.txt").string();
    auto recorded = b.run({"--headless", "--profile", (b.dir / "p.db").string(), "--seed", "4",
                           "--record", rec, "--script", (b.dir / "s.txt").string()});
    ASSERT_EQ(recorded.exit_code, 0) << recorded.err;
    std::string text = read_file(rec);
    ASSERT_EQ(text.rfind("edgewise-replay 1\n", 0), 0u) << text.substr(0, 200);

    // The recording is the sole input: no seed, script or profile is passed again.
    auto same = b.run({"--replay", rec});
    EXPECT_EQ(same.exit_code, 0) << same.err;
    EXPECT_NE(same.out.find("frames match"), std::string::npos) << same.out;

    // The first swipe of the game, a frame later.
    std::size_t events = text.find("\nevents\n");
    ASSERT_NE(events, std::string::npos);
    // The search starts at the events section, so a " move " in the head cannot match, and then
    // goes back to the start of that line.
    std::size_t line_start = text.rfind('\n', text.find(" move ", events));
    // The length counts from the line feed, so the blank after the number is included: "57 move"
    // yields "57 ", and adding "move" below gives the prefix that moved looks for.
    std::string frame_of_move =
        text.substr(line_start + 1, text.find(' ', line_start) - line_start);
    write_file(b.dir / "moved.txt", moved(text, frame_of_move + "move"));
    // Had moved found nothing, the next run would replay the unchanged recording and prove
    // nothing.
    ASSERT_NE(read_file(b.dir / "moved.txt"), text);
    auto off = b.run({"--replay", (b.dir / "moved.txt").string()});
    // 1 means the file was read and played but came out differently; a file that cannot be read
    // ends with 2.
    EXPECT_EQ(off.exit_code, 1) << off.err;
    EXPECT_NE(off.err.find("first differs at frame "), std::string::npos) << off.err;

    // A profile that ends otherwise names the key.
    std::string changed = text;
    std::size_t coins = changed.find("expect COINS int ");
    ASSERT_NE(coins, std::string::npos);
    // "expect COINS int " is 17 characters long, so the digit lands right before the number and
    // turns 60 into 960. The events stay as they were, which leaves the comparison at the end as
    // the place to fail.
    changed.insert(coins + 17, "9");
    write_file(b.dir / "coins.txt", changed);
    auto key = b.run({"--replay", (b.dir / "coins.txt").string()});
    EXPECT_EQ(key.exit_code, 1);
    EXPECT_NE(key.err.find("at the end COINS is int"), std::string::npos) << key.err;
}

TEST(ReplayBinary, BadUsesAreErrors) {
    Binary b;
    write_file(b.dir / "bad.txt", "edgewise-replay 7\n");
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* err;
    };
    // The last case records into a folder "no" that was not created. It ends with 1, unlike the
    // wrong arguments and unreadable files, which end with 2.
    const Case cases[] = {
        {{"--replay", (b.dir / "bad.txt").string()}, 2, "line 1: a replay of version 7"},
        {{"--replay", b.dir.path.string()}, 2, "folder"},
        {{"--replay", (b.dir / "bad.txt").string(), "--seed", "3"}, 2, "--replay takes only"},
        {{"--headless", "--profile", ":memory:", "--record", (b.dir / "no" / "r.txt").string()},
         1,
         "record:"},
    };
    for (const auto& c : cases) {
        auto r = b.run(c.args);
        // Names the case by its second argument, so a case needs at least two.
        EXPECT_EQ(r.exit_code, c.code) << c.args[1] << ": " << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

// A replay comes with a bug report: whatever its bytes, --replay ends with
// exit 2 and the line at fault, never a crash, an abort or a run without end.
TEST(ReplayBinary, HostileFilesAreRefusedNamingTheLine) {
    Binary b;
    const std::string head = "edgewise-replay 1\nseed 1\nnow 2026-01-01 00:00:00.000000\n";
    struct Case {
        const char* name;
        std::string text;
        const char* err;
    };
    // The distance cases sit one frame past the limit of 3600 between an event and what follows
    // it: 3611 - 10 and 3660 - 59 are both 3601. The limit keeps a short file from asking for an
    // endless run.
    const Case cases[] = {
        {"scene 9", head + "scene 9\nevents\nend 5\n", "line 4: there is no scene 9"},
        {"scene -1", head + "scene -1\nevents\nend 5\n", "line 4: there is no scene -1"},
        {"scene 2^31-1", head + "scene 2147483647\nevents\nend 5\n", "line 4: there is no scene"},
        {"blanks in the head", head + "   \nevents\nend 5\n", "line 4: a line of blanks"},
        {"blanks and CRLF in the events", head + "events\r\n \r\nend 5\r\n",
         "line 5: a line of blanks"},
        {"blanks in the tail", head + "events\nend 5\n \n", "line 6: a line of blanks"},
        {"blanks before the version", "  \nedgewise-replay 1\n", "line 1: a line of blanks"},
        {"expect alone", head + "events\nend 5\nexpect\n", "line 6: not an expected value"},
        {"end 2^63-1", head + "events\nend 9223372036854775807\n",
         "line 5: end 9223372036854775807 lies"},
        {"end far past the last check", head + "events\n59 check 0\nend 3660\n",
         "line 6: end 3660 lies"},
        {"an event far past the one before", head + "events\n10 back\n3611 back\nend 3611\n",
         "line 6: frame 3611 lies"},
        {"frames past a day",
         head + "events\n" +
             [] {
                 std::string lines;
                 // Steps of 3600 stay within the allowed distance, so the limit on the total has
                 // to stop this one. The last line is 5184000 + 3600 = 5187600, the frame named in
                 // the expected message.
                 for (long f = 3600; f <= shell::Replay::max_frames + 3600; f += 3600)
                     lines += std::to_string(f) + " back\n";
                 return lines;
             }() +
             "end 5184000\n",
         "frame 5187600 lies"},
        {"a touch at NaN", head + "events\n1 down 0 NaN 0\nend 5\n", "line 5: not an event"},
        {"a touch at infinity", head + "events\n1 move 0 0 -Infinity\nend 5\n",
         "line 5: not an event"},
        {"a clock before the first day", head + "events\n1 clock -1\nend 5\n",
         "line 5: not an event"},
        {"a clock past the last day", head + "events\n1 clock 9223372036854775807\nend 5\n",
         "line 5: not an event"},
        {"a negative microsecond", "edgewise-replay 1\nnow 2026-01-01 00:00:00.-00001\n",
         "line 2: not a replay line"},
    };
    for (const auto& c : cases) {
        write_file(b.dir / "hostile.txt", c.text);
        auto r = b.run({"--replay", (b.dir / "hostile.txt").string()});
        // Checked apart from the exit code, so that a hang is reported as a hang.
        EXPECT_FALSE(r.timed_out) << c.name;
        EXPECT_EQ(r.exit_code, 2) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
    }
}

// The bound refuses no recording: a file the recorder wrote, whose end lies
// a whole check interval past its last check, reads.
TEST(ReplayFormat, ARecordingOfADayReadsAndOneFrameMoreDoesNot) {
    shell::Replay r;
    // The checks lie close together, so the limit on the distance between events plays no part and
    // the total length alone decides.
    for (long f = shell::Replay::check_every - 1; f < shell::Replay::max_frames;
         f += shell::Replay::check_every)
        r.events.push_back(event(f, Kind::Check));
    r.frames = shell::Replay::max_frames;
    EXPECT_TRUE(std::holds_alternative<shell::Replay>(shell::parse_replay(shell::to_text(r))));
    // The end becomes 5184001, two frames after the last check at 5183999, so the refusal comes
    // from the day's limit.
    r.frames += 1;
    auto parsed = shell::parse_replay(shell::to_text(r));
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
    EXPECT_NE(std::get<std::string>(parsed).find("end 5184001 lies"), std::string::npos)
        << std::get<std::string>(parsed);
}
