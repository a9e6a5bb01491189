// The headless game on a real profile file that reports every write the
// profile acknowledged, for crash tests that kill it at random moments:
//
//   traced_autoplay --trace-writes FILE [any edgewise --headless options]
//
// Before a write goes to the file it appends "?KEY=VALUE"; once the write has
// returned, "KEY=VALUE". Each line is flushed at once, so whatever the file
// holds when the process dies was acknowledged (or is the one write in
// flight). Texts are written with \n and \\ escaped.
#include <app/autoplay.hpp>
#include <app/game.hpp>
#include <app/options.hpp>
#include <app/script.hpp>
#include <cstdio>
#include <platform/services.hpp>
#include <platform/sqlite_store.hpp>
#include <string>
#include <vector>

namespace {

std::string escaped(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else
            out += c;
    }
    return out;
}

std::string as_text(const platform::StoredValue& v) {
    if (const auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
    if (const auto* f = std::get_if<float>(&v)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(*f));
        return buf;
    }
    return escaped(std::get<std::string>(v));
}

// Hands every write on to the real profile and reports it around the call.
class TracingStore final : public platform::ProfileStore {
public:
    TracingStore(platform::SqliteStore& file, std::FILE* trace) : file_(file), trace_(trace) {
        for (const auto& [key, value] : file.values())
            load_value(key, value);
    }

protected:
    void persist(const std::string& key, const platform::StoredValue& v) override {
        std::string line = key + "=" + as_text(v) + "\n";
        std::fprintf(trace_, "?%s", line.c_str());
        std::fflush(trace_);
        if (const auto* i = std::get_if<std::int32_t>(&v))
            file_.set_int(key, *i);
        else if (const auto* f = std::get_if<float>(&v))
            file_.set_float(key, *f);
        else
            file_.set_string(key, std::get<std::string>(v));
        if (file_.unsaved() > 0) return; // kept in memory only: not acknowledged
        std::fputs(line.c_str(), trace_);
        std::fflush(trace_);
    }

private:
    platform::SqliteStore& file_;
    std::FILE* trace_;
};

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    std::string trace_path;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--trace-writes" && i + 1 < argc)
            trace_path = argv[++i];
        else
            args.emplace_back(argv[i]);
    }
    auto parsed = app::parse_options(args);
    if (auto* err = std::get_if<std::string>(&parsed); err || trace_path.empty()) {
        std::fprintf(stderr, "usage: traced_autoplay --trace-writes FILE --profile PATH [%s]\n",
                     err ? err->c_str() : "edgewise --headless options");
        return 2;
    }
    const auto& o = std::get<app::Options>(parsed);
    if (o.profile.empty() || o.profile == ":memory:") {
        std::fprintf(stderr, "traced_autoplay: needs a profile file\n");
        return 2;
    }
    std::FILE* trace = trace_path == "-" ? stdout : std::fopen(trace_path.c_str(), "a");
    if (!trace) {
        std::fprintf(stderr, "traced_autoplay: cannot open %s\n", trace_path.c_str());
        return 2;
    }

    platform::Log log([](std::string_view line) {
        std::fprintf(stderr, "edgewise: %.*s\n", static_cast<int>(line.size()), line.data());
    });
    std::filesystem::path profile(o.profile);
    platform::SqliteStore file(profile, log);
    TracingStore store(file, trace);
    platform::FakeClock clock(o.now.value_or(platform::DateTime::from_civil(2026, 12, 23, 12)));
    platform::SeededRandomSource random(o.seed.value_or(1));
    platform::FileAnalytics analytics(profile.parent_path() / "analytics.log");
    platform::Web web(log, [](const std::string&) { return true; });
    auto settings = platform::Settings::load(profile.parent_path());

    app::Game game({store, clock, random, analytics, web, log, settings});
    game.start();
    app::Driver driver(game, clock, o.dt);
    app::Autoplay bot(game, {o.reaction, o.mistakes}, o.seed.value_or(1));
    long n = o.frames.value_or(3600);
    for (long i = 0; i < n; ++i) {
        bot.before_frame(o.dt);
        driver.frame();
    }
    if (trace != stdout) std::fclose(trace);
    return 0;
}
