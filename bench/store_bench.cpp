#include <benchmark/benchmark.h>
#include <filesystem>
#include <platform/sqlite_store.hpp>
#include <unistd.h>

namespace {

void BM_ProfileWrite(benchmark::State& state) {
    auto dir =
        std::filesystem::temp_directory_path() / ("edgewise-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    platform::Log log;
    {
        platform::SqliteStore store(dir / "profile.db", log);
        int coins = 0;
        for (auto _ : state)
            store.set_int("COINS", ++coins);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ProfileWrite);

} // namespace
