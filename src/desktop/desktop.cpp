#include "desktop.hpp"

#include <cstdio>

namespace desktop {

int run(const app::Options&) {
    std::fprintf(stderr, "edgewise: the window front end is not built yet; use --headless\n");
    return 1;
}

} // namespace desktop
