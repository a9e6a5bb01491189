#pragma once

#include <cstdint>
#include <optional>
#include <platform/clock.hpp>
#include <string>
#include <variant>
#include <vector>

namespace shell {

// Command line of the edgewise binary. Every option keeps its meaning for
// good: scripts, tools and bug reports rely on them.
struct Options {
    bool headless = false;
    std::string profile; // path of profile.db; ":memory:" keeps nothing
    std::optional<std::uint64_t> seed;
    std::optional<platform::DateTime> now;
    float dt = 1.0f / 60.0f; // headless frame time
    std::string script;
    std::string dump;
    std::string screenshot;
    std::string trace_writes; // headless: report each profile write to this file
    std::string events;       // headless: write every presentation event to this file
    std::string record;       // write a replay of the run to this file
    std::string replay;       // play a recorded run headless and compare
    // Write the history as CSV here and end, without a window.
    std::string export_history;
    std::optional<long> frames;
    bool software = false;  // desktop: software renderer
    bool autoplay = false;  // a bot plays, after the script if there is one
    float reaction = 0.35f; // autoplay: seconds to answer a task
    float mistakes = 0.05f; // autoplay: share of wrong answers
    bool help = false;
    bool version = false; // print the version and end
    // Desktop: end once the first frame is on screen (start benchmarks).
    bool exit_after_first_frame = false;
    bool rollback_journal = false; // the browser's profile: no WAL (not an option)
};

// Options, or the message that says what is wrong with them.
std::variant<Options, std::string> parse_options(const std::vector<std::string>& args);
const char* usage();

} // namespace shell
