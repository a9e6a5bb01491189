// The headless runner: the game on the fake clock, driven by a script or the
// autoplay bot, with no window. Kept apart from the session so that front
// ends that never run headless (the browser) leave it out.
#include "autoplay.hpp"
#include "dump.hpp"
#include "script.hpp"
#include "session.hpp"
#include "trace.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace shell {

namespace {
bool write_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    return static_cast<bool>(out);
}

// One JSON object a line: the frame (counted from 1) and the event.
void write_events(std::FILE* out, Game& game, platform::EventQueue& queue) {
    for (const auto& e : queue.take())
        std::fprintf(out, "{\"frame\": %llu, \"name\": %s, \"value\": %d}\n",
                     static_cast<unsigned long long>(game.engine().frames()),
                     json_string(e.name).c_str(), e.value);
}
} // namespace

int run_headless(const Options& o) {
    std::vector<Command> commands;
    if (!o.script.empty()) {
        std::ifstream in(o.script, std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "edgewise: cannot read script %s\n", o.script.c_str());
            return 2;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        auto parsed = parse_script(ss.str());
        if (auto* err = std::get_if<std::string>(&parsed)) {
            std::fprintf(stderr, "edgewise: %s: %s\n", o.script.c_str(), err->c_str());
            return 2;
        }
        commands = std::get<std::vector<Command>>(std::move(parsed));
    }

    Session session(o, true, [](const std::string&) { return true; });
    platform::Services base = session.services();
    // With --trace-writes every write the profile file acknowledges is reported.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> trace(nullptr, std::fclose);
    std::unique_ptr<TracingStore> traced;
    if (!o.trace_writes.empty()) {
        platform::SqliteStore* file = session.sqlite_store();
        trace.reset(std::fopen(o.trace_writes.c_str(), "a"));
        if (!file || !trace) {
            std::fprintf(stderr,
                         "edgewise: --trace-writes needs a profile file and a writable %s\n",
                         o.trace_writes.c_str());
            return 2;
        }
        traced = std::make_unique<TracingStore>(*file, trace.get());
    }
    Game game(traced ? base.with_store(*traced) : base);
    game.start();
    Driver driver(game, *session.fake_clock(), o.dt);
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> events(nullptr, std::fclose);
    if (!o.events.empty()) {
        events.reset(std::fopen(o.events.c_str(), "w"));
        if (!events) {
            std::fprintf(stderr, "edgewise: cannot write events %s\n", o.events.c_str());
            return 2;
        }
        driver.after_frame = [&] { write_events(events.get(), game, session.presentation()); };
    }

    int code = 0;
    if (!o.script.empty()) {
        if (std::string err = driver.run(commands); !err.empty()) {
            std::fprintf(stderr, "edgewise: %s: %s\n", o.script.c_str(), err.c_str());
            code = 2;
        }
    }
    if (o.autoplay) {
        Autoplay bot(game, {o.reaction, o.mistakes}, o.seed.value_or(1));
        long n = o.frames.value_or(3600);
        for (long i = 0; i < n && !driver.quit(); ++i) {
            bot.before_frame(o.dt);
            driver.frame();
        }
    } else if (o.script.empty()) {
        driver.frames(o.frames.value_or(1));
    }
    if (!o.dump.empty() && !write_file(o.dump, dump_json(game.scenes()))) {
        std::fprintf(stderr, "edgewise: cannot write dump %s\n", o.dump.c_str());
        code = code ? code : 1;
    }
    if (events && (std::fflush(events.get()) != 0 || std::ferror(events.get()))) {
        std::fprintf(stderr, "edgewise: cannot write events %s\n", o.events.c_str());
        code = code ? code : 1;
    }
    return code;
}

} // namespace shell
