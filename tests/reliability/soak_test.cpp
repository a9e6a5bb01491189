#include "reliability_support.hpp"

#include <gtest/gtest.h>
#include <platform/null_platform.hpp>
#include <platform/sqlite_store.hpp>
#include <profile/keys.hpp>
#include <shell/autoplay.hpp>
#include <shell/game.hpp>
#include <shell/script.hpp>

#if defined(__SANITIZE_ADDRESS__)
// From the sanitizer runtime (sanitizer/allocator_interface.h, which gcc does not ship).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

using namespace reliability;

namespace {

long rss_kb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
    return -1;
}

// Bytes the program holds on the heap right now. Under ASan the allocator's
// own count, which leaves out the quarantine of freed blocks.
long long heap_bytes() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<long long>(mallinfo2().uordblks);
#endif
}

} // namespace

// The bot plays a million frames (four and a half hours of game time) on a
// real profile file. After warm-up the heap and the resident size stay put:
// nothing piles up per frame, per game or per scene load.
TEST(ReliabilityLong, MillionAutoplayFramesKeepMemoryFlat) {
    constexpr long warm_up = 100'000, total = 1'000'000;
    TempDir dir("soak");
    platform::NullPlatform null;
    platform::SqliteStore store(dir / "profile.db", null.log);
    ASSERT_TRUE(store.persistent());
    platform::FileAnalytics analytics(dir / "analytics.log");
    null.use_store(store);
    null.use_analytics(analytics);
    null.seed(31);
    shell::Game game(null.services());
    game.start();
    const float dt = 1.0f / 60.0f;
    shell::Driver driver(game, null.clock, dt);
    shell::Autoplay bot(game, {0.3f, 0.15f}, 5);

    long kb_after_warm_up = 0;
    long long heap_after_warm_up = 0;
    for (long i = 1; i <= total; ++i) {
        bot.before_frame(dt);
        driver.frame();
        if (i == warm_up) {
            kb_after_warm_up = rss_kb();
            heap_after_warm_up = heap_bytes();
        }
    }
    long kb_end = rss_kb();
    long long heap_end = heap_bytes();
    std::printf("soak: rss %ld -> %ld kB, heap %lld -> %lld bytes, %ld games, %ld answers\n",
                kb_after_warm_up, kb_end, heap_after_warm_up, heap_end, bot.games_started(),
                bot.answers());

    EXPECT_GT(bot.games_started(), 100) << "the bot did not get around";
    EXPECT_GT(store.get_int(profile::TOTALPOINTS), 0);
    EXPECT_EQ(store.unsaved(), 0u);
    EXPECT_LT(heap_end - heap_after_warm_up, 256 * 1024) << "the heap grew";
    EXPECT_LT(kb_end - kb_after_warm_up, 2048) << "the resident size grew";
}
