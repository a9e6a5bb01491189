// Whole games replayed from a fixed seed, start profile and input events, as
// `edgewise --replay` plays a recording. Each fixture under tests/play/replay/
// is such a recording (the format lives in src/shell/replay.hpp): seed, start
// profile, every touch with its frame, checksums of the game state and the
// profile the game must leave behind.
//
// To re-record after a deliberate change of the game:
//   EDGEWISE_RERECORD=1 edgewise_tests --gtest_filter='PlayReplay*'
// which plays each plan again, reading the right edge off the screen before
// every swipe, and rewrites the fixtures. Review the diff before committing.

#include "play_support.hpp"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <platform/files.hpp>
#include <platform/null_platform.hpp>
#include <shell/game.hpp>
#include <shell/replay.hpp>
#include <shell/script.hpp>
#include <sstream>

namespace {

using play_testing::right_swipe;
using play_testing::wrong_swipe;

const std::string fixture_dir = std::string(EDGEWISE_SOURCE_DIR) + "/tests/play/replay/";
constexpr float frame_time = 1.0f / 60.0f;

struct Scenario {
    const char* name;
    std::uint64_t seed;
    shell::Replay::Profile start;
    // R<n> n right answers, W a wrong one, T tap REVIVE, L wait for the task
    // time to run out, E let the game end and leave to the menu.
    const char* plan;
};

shell::Replay::Profile profile_with(int mode, bool time_run, float xp, float nbxp) {
    return {{"MODUS", mode},
            {"TIMERUN", std::string(time_run ? "true" : "false")},
            {"COINS", 120},
            {"TOTALCOINS", 400},
            {"DIA", 3},
            {"XP", xp},
            {"NBXP", nbxp},
            {"LEVEL", 1.0f},
            {"LASTMODE", std::string("00")},
            {"SCORE00", 14},
            {"SCORE30", 30},
            {"TOTALPOINTS", 77}};
}

const std::vector<Scenario>& scenarios() {
    static const std::vector<Scenario> all{
        {"color", 11, profile_with(0, false, 40, 10), "R12 W T R6 L E"},
        {"fontcolor", 12, profile_with(1, false, 40, 10), "R10 W T R4 W T R3 L E"},
        {"math", 13, profile_with(2, false, 40, 10), "R15 L T R3 W E"},
        // XP for three level-ups: one at game over, two on the way out.
        {"remember", 14, profile_with(3, false, 430, -380), "R9 W T R9 L E"},
        {"timerun_math", 15, profile_with(2, true, 40, 10), "R10 W R5 W R5 L E"},
    };
    return all;
}

// The play screen as it is now; empty once the game is left.
std::optional<content::PlayFace> play_face(shell::Game& game) {
    return content::play_face(game.scenes());
}

// Plays a plan, deciding each swipe from what the screen shows, through the
// script runner, and returns the recording of it.
shell::Replay record(const Scenario& sc) {
    platform::NullPlatform p;
    p.seed(sc.seed);
    shell::load_profile(p.store, sc.start);
    shell::Game game(p.services());
    shell::Recorder recorder(game, sc.seed, frame_time, content::scene::play.index);
    game.start(content::scene::play.index);
    shell::Driver driver(game, p.clock, frame_time);
    auto emit = [&](const std::string& line) {
        auto parsed = shell::parse_script(line);
        ASSERT_TRUE(std::holds_alternative<std::vector<shell::Command>>(parsed)) << line;
        ASSERT_EQ(driver.run(std::get<std::vector<shell::Command>>(parsed)), "") << line;
    };
    emit("wait 1");
    // A mode's first game opens with its card; the game waits for Play.
    if (auto f = play_face(game); f && f->holding) emit("tap IntroPlay");
    std::istringstream plan(sc.plan);
    for (std::string step; plan >> step;) {
        if (!play_face(game)) {
            ADD_FAILURE() << sc.name << ": the game ended before " << step;
            break;
        }
        switch (step[0]) {
        case 'R':
            for (int i = 0, n = std::stoi(step.substr(1)); i < n; ++i) {
                emit("swipe " + right_swipe(*play_face(game)));
                emit("wait 4");
                EXPECT_FALSE(play_face(game)->lost) << sc.name << ": right answer " << i + 1;
            }
            break;
        case 'W':
            emit("swipe " + wrong_swipe(*play_face(game)));
            emit("wait 4");
            EXPECT_TRUE(play_face(game)->lost || play_face(game)->time_run) << sc.name;
            break;
        case 'T':
            emit("tap REVIVE");
            EXPECT_FALSE(play_face(game)->lost) << sc.name;
            break;
        case 'L': {
            auto frames = static_cast<long>(std::ceil(play_face(game)->time_left * 60)) + 2;
            emit("wait " + std::to_string(frames));
            EXPECT_TRUE(play_face(game)->lost) << sc.name;
            break;
        }
        case 'E':
            emit("wait 2.6s");
            EXPECT_TRUE(play_face(game)->over) << sc.name;
            for (int i = 0; i < 10 && play_face(game); ++i)
                emit("tap ToMenü");
            break;
        }
    }
    EXPECT_FALSE(play_face(game)) << sc.name << ": the game should be left";
    shell::Replay r = recorder.replay();
    r.comments = {
        "Replay of a whole game; re-record with EDGEWISE_RERECORD=1 (see replay_test.cpp).",
        std::string("plan: ") + sc.plan};
    return r;
}

class PlayReplay : public testing::TestWithParam<Scenario> {};

TEST_P(PlayReplay, WholeGameEndsWithTheRecordedProfile) {
    const Scenario& sc = GetParam();
    std::string path = fixture_dir + sc.name + ".replay";
    const char* rerecord = std::getenv("EDGEWISE_RERECORD");
    if (rerecord && std::string(rerecord) == "1") {
        ASSERT_EQ(shell::write_replay(path, record(sc)), "");
    }
    std::string error;
    auto text = platform::read_file(path, 1 << 24, error);
    ASSERT_TRUE(text) << error << "; record it with EDGEWISE_RERECORD=1";
    auto parsed = shell::parse_replay(*text);
    ASSERT_TRUE(std::holds_alternative<shell::Replay>(parsed)) << std::get<std::string>(parsed);
    const shell::Replay& fixture = std::get<shell::Replay>(parsed);
    ASSERT_FALSE(fixture.expected.empty());
    EXPECT_EQ(fixture.seed, sc.seed);
    EXPECT_EQ(fixture.start, sc.start);

    shell::ReplayRun r(fixture);
    shell::ReplayRun::Result res = r.run();
    EXPECT_EQ(res.first_bad_frame, -1) << "the game state first differs at this frame";
    EXPECT_EQ(res.first_bad_key, "") << res.end_difference;
    EXPECT_FALSE(play_face(r.game())) << "the replay should end in the menu";
    EXPECT_NE(r.game().scene(content::scene::menu.index), nullptr);
    EXPECT_FALSE(r.platform().store.has(profile::Fehler));
    EXPECT_FALSE(r.platform().store.has(profile::Fehler2));
}

INSTANTIATE_TEST_SUITE_P(Games, PlayReplay, testing::ValuesIn(scenarios()),
                         [](const testing::TestParamInfo<Scenario>& i) {
                             return std::string(i.param.name);
                         });

} // namespace
