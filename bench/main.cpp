// Google Benchmark's main, with one flag of ours:
//   --game-sqlite   make the process-wide SQLite settings the game makes at start
// SQLite takes them once per process, so the store is measured in a process
// with them and the bare upsert in one without.
#include <benchmark/benchmark.h>
#include <cstring>
#include <platform/sqlite_setup.hpp>
#include <vector>

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::strcmp(argv[i], "--game-sqlite") == 0)
            platform::configure_sqlite();
        else
            args.push_back(argv[i]);
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
