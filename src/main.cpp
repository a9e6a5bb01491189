#include <shell/options.hpp>
#include <shell/session.hpp>

#ifdef EDGEWISE_HAS_DESKTOP
#include <desktop/desktop.hpp>
#endif

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = shell::parse_options(args);
    if (auto* err = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "edgewise: %s\n%s", err->c_str(), shell::usage());
        return 2;
    }
    const auto& options = std::get<shell::Options>(parsed);
    if (options.help) {
        std::fputs(shell::usage(), stdout);
        return 0;
    }
    try {
        if (options.headless) return shell::run_headless(options);
#ifdef EDGEWISE_HAS_DESKTOP
        return desktop::run(options);
#else
        std::fprintf(stderr, "edgewise: built without a window front end; use --headless\n");
        return 2;
#endif
    } catch (const shell::ProfileInUse& e) {
        std::fprintf(stderr, "edgewise: %s\n", e.what());
        return 3;
    }
}
