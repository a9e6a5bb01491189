// A replay is what a player sends with a bug report: any bytes at all. Each
// input is read as a replay; what reads must write back to the same text, and
// is then played for a few frames (a hostile profile, clock and touches).
// A crash, a sanitizer report, an exception or a text that does not read
// back is a finding.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <shell/replay.hpp>
#include <string_view>
#include <variant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = shell::parse_replay(text);
    auto* r = std::get_if<shell::Replay>(&parsed);
    if (!r) return 0;
    std::string written = shell::to_text(*r);
    auto again = shell::parse_replay(written);
    auto* back = std::get_if<shell::Replay>(&again);
    if (!back || shell::to_text(*back) != written) {
        std::fprintf(stderr, "a replay read does not read back the same:\n%s\n", written.c_str());
        std::abort();
    }
    // Enough frames for the first check; a longer run finds little more per second.
    r->frames = std::min(r->frames, 2 * shell::Replay::check_every);
    shell::ReplayRun run(*r);
    run.run();
    return 0;
}
