#include "reliability_support.hpp"

#include <gtest/gtest.h>
#include <platform/sqlite_store.hpp>
#include <random>

using namespace reliability;

namespace {

// What a killed run acknowledged: the last saved value of every key, and the
// writes that were under way when the process died (two when it died inside
// a transaction that writes a pair of keys).
struct Trace {
    std::map<std::string, std::string> saved;
    std::map<std::string, std::string> in_flight;
    long writes = 0;
};

Trace read_trace(const fs::path& p) {
    Trace t;
    std::string text = read_file(p);
    std::size_t at = 0;
    for (std::size_t nl; (nl = text.find('\n', at)) != std::string::npos; at = nl + 1) {
        std::string line = text.substr(at, nl - at);
        bool pending = !line.empty() && line[0] == '?';
        if (pending) line.erase(0, 1);
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        std::string key = line.substr(0, eq), value = line.substr(eq + 1);
        if (pending) {
            t.in_flight[key] = value;
        } else {
            t.saved[key] = value;
            t.in_flight.erase(key);
            ++t.writes;
        }
    }
    return t;
}

// Plays on one profile file and kills the game at random moments. After each
// kill the file must open as it is, pass integrity_check, and hold exactly
// what was acknowledged so far: the writes in flight may or may not have landed.
void kill_at_random_moments(int rounds, unsigned seed) {
    TempDir dir("crash");
    fs::path profile = dir / "profile.db";
    std::mt19937 rng(seed);
    std::map<std::string, std::string> expected;
    long acknowledged = 0, coin_writes_seen = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::path trace = dir / "trace.txt";
        fs::remove(trace);
        pid_t pid =
            spawn({EDGEWISE_BINARY, "--headless", "--trace-writes", trace.string(), "--profile",
                   profile.string(), "--seed", std::to_string(seed + round), "--autoplay",
                   "--reaction", "0.2", "--mistakes", "0.3", "--frames", "100000000"},
                  dir / "stdout.txt", dir / "stderr.txt");
        ASSERT_GT(pid, 0);
        // Mostly mid-game, now and then while the profile is being opened. A
        // mid-game kill waits for the game's first write, so a slow start on a
        // busy machine (or under the sanitizers) cannot turn it into a kill
        // before the game began.
        bool opening = rng() % 8 == 0;
        int ms = opening ? static_cast<int>(rng() % 10) : 10 + static_cast<int>(rng() % 300);
        if (!opening) {
            auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            std::error_code ec;
            while (std::chrono::steady_clock::now() < give_up &&
                   !(fs::exists(trace, ec) && fs::file_size(trace, ec) > 0))
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the game stopped by itself: " << read_file(dir / "stderr.txt");

        Trace t = read_trace(trace);
        acknowledged += t.writes;
        if (t.saved.count("COINS")) ++coin_writes_seen;
        for (const auto& [k, v] : t.saved)
            expected[k] = v;

        ASSERT_EQ(integrity(profile), "ok");
        auto rows = profile_rows(profile);
        if (!rows && expected.empty() && !fs::exists(profile))
            continue; // killed before creating it
        ASSERT_TRUE(rows) << "the profile does not read as one";
        auto want = expected;
        std::string in_flight;
        for (const auto& [k, v] : t.in_flight) {
            in_flight += " " + k + "=" + v;
            auto it = rows->find(k);
            if (it != rows->end() && it->second == v) want[k] = v;
        }
        EXPECT_EQ(*rows, want) << "in flight:" << (in_flight.empty() ? " nothing" : in_flight);
        expected = *rows;

        // The game itself takes the file as it is, without moving it aside.
        platform::Log log;
        platform::SqliteStore reopened(profile, log);
        ASSERT_TRUE(reopened.persistent());
        ASSERT_TRUE(reopened.moved_aside().empty()) << reopened.notice();
    }
    // The kills landed while the game was saving, not only before it began.
    EXPECT_GT(acknowledged, rounds * 5L);
    EXPECT_GT(coin_writes_seen, rounds / 2);
    EXPECT_TRUE(expected.count("COINS"));
}

} // namespace

TEST(ReliabilityCrash, KilledGameKeepsEveryAcknowledgedWrite) {
    kill_at_random_moments(15, 2026);
}

TEST(ReliabilityLong, KilledGameKeepsEveryAcknowledgedWriteOverManyKills) {
    kill_at_random_moments(200, 77);
}
