#include "options.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <platform/text.hpp>

namespace shell {

const char* usage() {
    return "usage: edgewise [--headless] [--profile PATH] [--seed N] [--now \"YYYY-MM-DD "
           "HH:MM:SS\"]\n"
           "                [--dt SECONDS] [--script FILE] [--dump FILE] [--screenshot FILE]\n"
           "                [--frames N] [--software] [--autoplay [--reaction S] [--mistakes P]]\n"
           "                [--trace-writes FILE] [--events FILE]\n";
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
} // namespace

std::variant<Options, std::string> parse_options(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) return nullptr;
            return &args[++i];
        };
        auto need = [&](const char* what) { return a + " needs " + what; };
        if (a == "--headless")
            o.headless = true;
        else if (a == "--software")
            o.software = true;
        else if (a == "--autoplay")
            o.autoplay = true;
        else if (a == "--reaction" || a == "--mistakes") {
            const std::string* v = value();
            float f = v ? number(*v) : -1;
            if (!(f >= 0) || (a == "--mistakes" && f > 1))
                return need(a == "--mistakes" ? "a share from 0 to 1" : "a number of seconds");
            (a == "--reaction" ? o.reaction : o.mistakes) = f;
        } else if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--profile" || a == "--script" || a == "--dump" || a == "--screenshot" ||
                 a == "--trace-writes" || a == "--events") {
            const std::string* v = value();
            if (!v || v->empty()) return need("a path");
            (a == "--profile"      ? o.profile
             : a == "--script"     ? o.script
             : a == "--dump"       ? o.dump
             : a == "--screenshot" ? o.screenshot
             : a == "--events"     ? o.events
                                   : o.trace_writes) = *v;
        } else if (a == "--seed") {
            const std::string* v = value();
            std::uint64_t n = 0;
            if (!v ||
                std::from_chars(v->data(), v->data() + v->size(), n).ptr != v->data() + v->size() ||
                v->empty())
                return need("a whole number");
            o.seed = n;
        } else if (a == "--frames") {
            const std::string* v = value();
            long n = 0;
            if (!v || v->empty() ||
                std::from_chars(v->data(), v->data() + v->size(), n).ptr != v->data() + v->size() ||
                n < 0)
                return need("a whole number of frames");
            o.frames = n;
        } else if (a == "--dt") {
            const std::string* v = value();
            float d = v ? number(*v) : 0;
            if (!(d > 0)) return need("a positive number of seconds");
            o.dt = d;
        } else if (a == "--now") {
            const std::string* v = value();
            auto d = v ? platform::parse_date(*v) : std::nullopt;
            if (!d) return need("a date like \"2026-12-24 18:30:00\"");
            o.now = *d;
        } else {
            return "unknown option " + a;
        }
    }
    return o;
}

} // namespace shell
