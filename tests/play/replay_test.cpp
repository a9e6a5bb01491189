// Whole games replayed from a fixed seed, start profile and swipe script,
// through the same script runner as `edgewise --headless --script`. Each
// fixture under tests/play/replay/ holds the seed, the start profile, the
// script and the profile the game must leave behind.
//
// To re-record after a deliberate change of the game:
//   EDGEWISE_RERECORD=1 edgewise_tests --gtest_filter='PlayReplay*'
// which plays each plan again, reading the right edge off the screen before
// every swipe, and rewrites the fixtures. Review the diff before committing.

#include "play_support.hpp"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <platform/null_platform.hpp>
#include <shell/game.hpp>
#include <shell/script.hpp>
#include <sstream>

namespace {

using play_testing::right_swipe;
using play_testing::wrong_swipe;

const std::string fixture_dir = std::string(EDGEWISE_SOURCE_DIR) + "/tests/play/replay/";

struct StartValue {
    std::string key, kind, value;
};

struct Scenario {
    const char* name;
    std::uint64_t seed;
    std::vector<StartValue> start;
    // R<n> n right answers, W a wrong one, T tap REVIVE, L wait for the task
    // time to run out, E let the game end and leave to the menu.
    const char* plan;
};

std::vector<StartValue> profile_with(int mode, bool time_run, float xp, float nbxp) {
    return {{"MODUS", "int", std::to_string(mode)},
            {"TIMERUN", "text", time_run ? "true" : "false"},
            {"COINS", "int", "120"},
            {"TOTALCOINS", "int", "400"},
            {"DIA", "int", "3"},
            {"XP", "float", platform::to_text(xp)},
            {"NBXP", "float", platform::to_text(nbxp)},
            {"LEVEL", "float", "1"},
            {"LASTMODE", "text", "00"},
            {"SCORE00", "int", "14"},
            {"SCORE30", "int", "30"},
            {"TOTALPOINTS", "int", "77"}};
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

// The services of a deterministic run: like the binary with --seed and --now.
struct ReplayRun : platform::NullPlatform {
    std::unique_ptr<shell::Game> game;
    std::unique_ptr<shell::Driver> driver;

    ReplayRun(std::uint64_t seed, const std::vector<StartValue>& start) {
        this->seed(seed);
        for (const auto& v : start) {
            if (v.kind == "int")
                store.set_int(v.key, std::stoi(v.value));
            else if (v.kind == "float")
                store.set_float(v.key, std::stof(v.value));
            else
                store.set_string(v.key, v.value);
        }
        game = std::make_unique<shell::Game>(services());
        driver = std::make_unique<shell::Driver>(*game, clock, 1.0f / 60.0f);
        game->start(content::scene::play.index);
    }

    // Runs script lines through the script parser and runner.
    void run(const std::string& lines) {
        auto parsed = shell::parse_script(lines);
        ASSERT_TRUE(std::holds_alternative<std::vector<shell::Command>>(parsed))
            << std::get<std::string>(parsed);
        std::string err = driver->run(std::get<std::vector<shell::Command>>(parsed));
        ASSERT_EQ(err, "");
    }

    play::Controll* controll() const {
        auto* s = game->scene(content::scene::play.index);
        return s ? dynamic_cast<play::Controll*>(s->controller()) : nullptr;
    }

    std::vector<std::string> profile_lines() const {
        std::vector<std::string> out;
        for (const auto& [key, value] : store.values()) {
            std::string line = "expect " + key + " ";
            if (auto* i = std::get_if<std::int32_t>(&value))
                line += "int " + std::to_string(*i);
            else if (auto* f = std::get_if<float>(&value))
                line += "float " + platform::to_text(*f);
            else
                line += "text " + std::get<std::string>(value);
            out.push_back(line);
        }
        return out;
    }
};

// Plays a plan, deciding each swipe from what the screen shows, and returns
// the script that does the same.
std::string record(const Scenario& sc) {
    ReplayRun r(sc.seed, sc.start);
    std::string script;
    auto emit = [&](const std::string& line) {
        script += line + "\n";
        r.run(line);
    };
    emit("wait 1");
    std::istringstream plan(sc.plan);
    for (std::string step; plan >> step;) {
        play::Controll* c = r.controll();
        if (!c) {
            ADD_FAILURE() << sc.name << ": the game ended before " << step;
            break;
        }
        switch (step[0]) {
        case 'R':
            for (int i = 0, n = std::stoi(step.substr(1)); i < n; ++i) {
                emit("swipe " + right_swipe(*c));
                emit("wait 4");
                EXPECT_FALSE(c->Lost) << sc.name << ": right answer " << i + 1;
            }
            break;
        case 'W':
            emit("swipe " + wrong_swipe(*c));
            emit("wait 4");
            EXPECT_TRUE(c->Lost || c->TimeRun) << sc.name;
            break;
        case 'T':
            emit("tap REVIVE");
            EXPECT_FALSE(c->Lost) << sc.name;
            break;
        case 'L': {
            auto frames = static_cast<long>(std::ceil(c->TimeLeft * 60)) + 2;
            emit("wait " + std::to_string(frames));
            EXPECT_TRUE(c->Lost) << sc.name;
            break;
        }
        case 'E':
            emit("wait 2.6s");
            EXPECT_TRUE(c->Gameover) << sc.name;
            for (int i = 0; i < 10 && r.controll(); ++i)
                emit("tap ToMenü");
            break;
        }
    }
    EXPECT_EQ(r.controll(), nullptr) << sc.name << ": the game should be left";

    std::ostringstream out;
    out << "# Replay of a whole game; re-record with EDGEWISE_RERECORD=1 (see replay_test.cpp).\n";
    out << "# plan: " << sc.plan << "\n";
    out << "seed " << sc.seed << "\n";
    for (const auto& v : sc.start)
        out << "start " << v.key << " " << v.kind << " " << v.value << "\n";
    out << "script\n" << script << "end\n";
    for (const auto& line : r.profile_lines())
        out << line << "\n";
    return out.str();
}

struct Fixture {
    std::uint64_t seed = 0;
    std::vector<StartValue> start;
    std::string script;
    std::vector<std::string> expected;
};

Fixture read_fixture(const std::string& path) {
    std::ifstream in(path);
    Fixture f;
    bool in_script = false;
    for (std::string line; std::getline(in, line);) {
        if (in_script) {
            if (line == "end")
                in_script = false;
            else
                f.script += line + "\n";
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string head;
        words >> head;
        if (head == "seed") {
            words >> f.seed;
        } else if (head == "start") {
            StartValue v;
            words >> v.key >> v.kind;
            std::getline(words >> std::ws, v.value);
            f.start.push_back(v);
        } else if (head == "script") {
            in_script = true;
        } else if (head == "expect") {
            f.expected.push_back(line);
        }
    }
    return f;
}

class PlayReplay : public testing::TestWithParam<Scenario> {};

TEST_P(PlayReplay, WholeGameEndsWithTheRecordedProfile) {
    const Scenario& sc = GetParam();
    std::string path = fixture_dir + sc.name + ".replay";
    const char* rerecord = std::getenv("EDGEWISE_RERECORD");
    if (rerecord && std::string(rerecord) == "1") {
        std::string text = record(sc);
        std::ofstream(path, std::ios::trunc) << text;
    }
    std::ifstream probe(path);
    ASSERT_TRUE(probe.good()) << path << " is missing; record it with EDGEWISE_RERECORD=1";
    Fixture f = read_fixture(path);
    ASSERT_FALSE(f.expected.empty());

    ReplayRun r(f.seed, f.start);
    r.run(f.script);
    EXPECT_EQ(r.controll(), nullptr) << "the script should end in the menu";
    EXPECT_NE(r.game->scene(content::scene::menu.index), nullptr);
    EXPECT_EQ(r.profile_lines(), f.expected);
    EXPECT_FALSE(r.store.has(profile::Fehler));
    EXPECT_FALSE(r.store.has(profile::Fehler2));
}

INSTANTIATE_TEST_SUITE_P(Games, PlayReplay, testing::ValuesIn(scenarios()),
                         [](const testing::TestParamInfo<Scenario>& i) {
                             return std::string(i.param.name);
                         });

} // namespace
