/*
 * Turns the arguments into Options in one pass from left to right and gives back a message at the
 * first one it cannot take. An option that needs a value pulls it from the list itself, which
 * moves the loop past it. The rule that ties options together, the one for replays, waits until
 * the pass is over, so the order of the arguments does not matter to it. The usage text is written
 * by hand and has to be kept in step with the loop.
 */
#include "options.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <platform/format.hpp>
#include <platform/text.hpp>

namespace shell {

const char* usage() {
    return "usage: edgewise [--headless] [--profile PATH] [--seed N] [--now \"YYYY-MM-DD "
           "HH:MM:SS\"]\n"
           "                [--dt SECONDS] [--script FILE] [--dump FILE] [--screenshot FILE]\n"
           "                [--frames N] [--software] [--autoplay [--reaction S] [--mistakes P]]\n"
           "                [--trace-writes FILE] [--events FILE] [--record FILE]\n"
           "                [--export-history FILE.csv] [--exit-after-first-frame]\n"
           "       edgewise --replay FILE [--dump FILE]\n"
           "       edgewise --version\n";
}

namespace {
// A number, or NaN for anything else, so the range checks below refuse it.
float number(const std::string& s) {
    try {
        return platform::parse_float(s);
    } catch (const platform::FormatError&) {
        return std::numeric_limits<float>::quiet_NaN();
    }
}

// Plain digits that fit in T; a number out of its range is no number.
template <class T> bool whole(const std::string* v, T& out) {
    if (!v || v->empty()) return false;
    // from_chars stops at the first character it cannot use, so "12x" parses as 12 but ends before
    // the end of the text and is refused. It takes no leading plus or space, and a minus only
    // where T is signed.
    auto r = std::from_chars(v->data(), v->data() + v->size(), out);
    return r.ec == std::errc() && r.ptr == v->data() + v->size();
}
} // namespace

std::variant<Options, std::string> parse_options(const std::vector<std::string>& args) {
    Options o;
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Just the option names land here, as value() skips the arguments it hands out: "--replay
        // a --dump b" leaves --replay and --dump for the check after the loop.
        seen.push_back(a);
        // Hands out the next argument whatever it looks like, even one that starts with a dash, or
        // nullptr at the end of the list. `a` still refers to the option afterwards, so need()
        // names the right one.
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) return nullptr;
            return &args[++i];
        };
        auto need = [&](const std::string& what) { return a + " needs " + what; };
        if (a == "--headless")
            o.headless = true;
        else if (a == "--software")
            o.software = true;
        else if (a == "--autoplay")
            o.autoplay = true;
        else if (a == "--exit-after-first-frame")
            o.exit_after_first_frame = true;
        else if (a == "--reaction" || a == "--mistakes") {
            const std::string* v = value();
            // A missing value becomes -1 and an unreadable one NaN. The test is written as !(f >=
            // 0) because each comparison with NaN is false, so f < 0 would let NaN through.
            float f = v ? number(*v) : -1;
            if (!(f >= 0) || (a == "--mistakes" && f > 1))
                return need(a == "--mistakes" ? "a share from 0 to 1" : "a number of seconds");
            (a == "--reaction" ? o.reaction : o.mistakes) = f;
        } else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--version")
            o.version = true;
        else if (a == "--export-history") {
            const std::string* v = value();
            if (!v || v->empty()) return need("a path");
            o.export_history = *v;
            o.headless = true; // an export never opens a window
        } else if (a == "--profile" || a == "--script" || a == "--dump" || a == "--screenshot" ||
                   a == "--trace-writes" || a == "--record" || a == "--replay" || a == "--events") {
            // The choice below falls through to trace_writes, so a new path option needs its own
            // branch there as well as in the condition above.
            const std::string* v = value();
            if (!v || v->empty()) return need("a path");
            (a == "--profile"      ? o.profile
             : a == "--script"     ? o.script
             : a == "--dump"       ? o.dump
             : a == "--screenshot" ? o.screenshot
             : a == "--events"     ? o.events
             : a == "--record"     ? o.record
             : a == "--replay"     ? o.replay
                                   : o.trace_writes) = *v;
        } else if (a == "--seed") {
            std::uint64_t n = 0;
            if (!whole(value(), n))
                return need(platform::format("a whole number from 0 to {}",
                                             std::numeric_limits<std::uint64_t>::max()));
            o.seed = n;
        } else if (a == "--frames") {
            long n = 0;
            // whole() accepts "-5" for a signed type, so the sign is checked here; the seed is
            // unsigned and needs no such test.
            if (!whole(value(), n) || n < 0)
                return need(platform::format("a whole number of frames from 0 to {}",
                                             std::numeric_limits<long>::max()));
            o.frames = n;
        } else if (a == "--dt") {
            // Longer frames than a second are no frame time a game runs at,
            // and far longer ones overflow the step counts.
            const std::string* v = value();
            // A missing value becomes 0, which the range refuses just as it does NaN.
            float d = v ? number(*v) : 0;
            if (!(d > 0 && d <= 1)) return need("a number of seconds above 0 and at most 1");
            o.dt = d;
        } else if (a == "--now") {
            const std::string* v = value();
            auto d = v ? platform::parse_date(*v) : std::nullopt;
            if (!d) return need("a date from the years 1 to 9999 like \"2026-12-24 18:30:00\"");
            o.now = *d;
        } else {
            return "unknown option " + platform::printable(a);
        }
    }
    // A replay brings its own seed, clock, profile and input.
    if (!o.replay.empty())
        for (const std::string& a : seen)
            if (a != "--replay" && a != "--dump" && a != "--headless")
                return "--replay takes only --dump besides the file, not " + a;
    // An option given twice keeps its last value.
    return o;
}

} // namespace shell
