/*
 * Turns the command line into one run and its exit code: 0 for help or version, 2 for options that
 * do not parse or a build without a window, 3 when the profile is in use. The order decides: a
 * replay wins over a headless run, and that wins over the window.
 */
#include <platform/sqlite_setup.hpp>
#include <shell/options.hpp>
#include <shell/replay.hpp>
#include <shell/session.hpp>

#ifdef EDGEWISE_HAS_DESKTOP
#include <desktop/desktop.hpp>
#endif

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    // Comes before any branch below that could open a database.
    platform::configure_sqlite();
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = shell::parse_options(args);
    if (auto* err = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "edgewise: %s\n%s", err->c_str(), shell::usage());
        return 2;
    }
    auto options = std::get<shell::Options>(parsed);
    if (options.help) {
        std::fputs(shell::usage(), stdout);
        return 0;
    }
    if (options.version) {
        std::puts("edgewise " EDGEWISE_VERSION);
        return 0;
    }
    try {
        // A replay returns here, so the seed chosen below touches only live runs; a seed given by
        // the caller is kept.
        if (!options.replay.empty()) return shell::run_replay(options.replay, options.dump);
        // A recording names its seed, so the run it holds can be played again.
        if (!options.record.empty() && !options.seed)
            options.seed = std::random_device{}() ^
                           static_cast<std::uint64_t>(
                               std::chrono::steady_clock::now().time_since_epoch().count());
        if (options.headless) return shell::run_headless(options);
#ifdef EDGEWISE_HAS_DESKTOP
        return desktop::run(options);
#else
        std::fprintf(stderr, "edgewise: built without a window front end; use --headless\n");
        return 2;
#endif
    } catch (const shell::ProfileInUse& e) {
        std::fprintf(stderr, "edgewise: %s\n", e.what());
#ifdef EDGEWISE_HAS_DESKTOP
        // A headless run has only the line on stderr.
        if (!options.headless) desktop::tell_player(options, e.what());
#endif
        return 3;
    }
}
