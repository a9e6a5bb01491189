// Writes "COINS" 1, 2, 3 ... to a profile and prints each value once the
// file has taken its write, so a test can kill it at any moment and know
// what the file must hold.
#include <cstdio>
#include <cstdlib>
#include <platform/sqlite_store.hpp>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: profile_writer PROFILE [COUNT]\n");
        return 2;
    }
    long count = argc > 2 ? std::atol(argv[2]) : 1'000'000'000L;
    platform::Log log;
    platform::SqliteStore store(argv[1], log);
    if (!store.persistent()) return 1;
    int start = store.get_int("COINS", 0);
    for (long i = 1; i <= count; ++i) {
        int v = start + static_cast<int>(i);
        store.set_int("COINS", v);
        store.set_string("LASTMODE", std::to_string(v));
        if (!store.saved("COINS")) continue; // kept in memory for now, not acknowledged
        std::printf("%d\n", v);
        std::fflush(stdout);
    }
    return 0;
}
