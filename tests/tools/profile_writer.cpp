// Writes "COINS" 1, 2, 3 ... to a profile and prints each value once the
// file has taken its write, so a test can kill it at any moment and know
// what the file must hold. With "--describe" it only opens the profile and
// prints what the store made of it, for tests that run it where they cannot
// look themselves (a mount namespace).
#include <cstdio>
#include <cstdlib>
#include <platform/sqlite_store.hpp>
#include <string_view>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: profile_writer PROFILE [COUNT]\n");
        return 2;
    }
    platform::Log log;
    platform::SqliteStore store(argv[1], log);
    if (argc > 2 && std::string_view(argv[2]) == "--describe") {
        std::printf("persistent=%d\nnotice=%s\nmoved=%s\nCOINS=%d\n", store.persistent() ? 1 : 0,
                    store.notice().c_str(), store.moved_aside().filename().c_str(),
                    store.get_int("COINS", -1));
        return 0;
    }
    long count = argc > 2 ? std::atol(argv[2]) : 1'000'000'000L;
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
