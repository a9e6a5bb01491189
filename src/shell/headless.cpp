// The headless runner: the game on the fake clock, driven by a script or the
// autoplay bot, with no window. Kept apart from the session so that front
// ends that never run headless (the browser) leave it out.
#include "autoplay.hpp"
#include "daily_record.hpp"
#include "data_folder.hpp"
#include "dump.hpp"
#include "replay.hpp"
#include "script.hpp"
#include "session.hpp"
#include "trace.hpp"

#include <cstdio>
#include <history/database.hpp>
#include <platform/files.hpp>
#include <platform/text.hpp>

namespace shell {

namespace {
void complain(const std::string& what) {
    std::fprintf(stderr, "edgewise: %s\n", what.c_str());
}
} // namespace

namespace {
// The history as CSV, written through a temporary file, so a failed export
// never leaves half a file.
int export_history(const Options& o) {
    if (o.profile == ":memory:") {
        complain("a memory profile has no history to export");
        return 2;
    }
    std::filesystem::path profile = o.profile;
    if (std::string problem = history::export_target_problem(profile, o.export_history);
        !problem.empty()) {
        complain("will not export the history to " + platform::printable(o.export_history) + ": " +
                 platform::printable(problem));
        return 2;
    }
    std::string csv;
    std::string why;
    if (history::export_csv(profile, csv, why))
        why = platform::write_file_atomically(o.export_history, csv);
    if (!why.empty()) {
        complain("cannot export the history to " + platform::printable(o.export_history) + ": " +
                 platform::printable(why));
        return 1;
    }
    return 0;
}

// One JSON object a line: the frame (counted from 1) and the event.
void write_events(std::FILE* out, Game& game, platform::EventQueue& queue) {
    for (const auto& e : queue.take())
        std::fprintf(out, "{\"frame\": %llu, \"name\": %s, \"value\": %d}\n",
                     static_cast<unsigned long long>(game.engine().frames()),
                     json_string(e.name).c_str(), e.value);
}
} // namespace

int run_headless(const Options& given) {
    const Options o = with_profile_named(given);
    if (!o.export_history.empty()) return export_history(o);
    std::vector<Command> commands;
    std::string script_name = platform::printable(o.script);
    if (!o.script.empty()) {
        std::string error;
        auto text =
            platform::read_file(o.script, max_script_bytes, error, platform::Readable::PipesToo);
        if (!text) {
            complain("cannot read script " + platform::printable(error));
            return 2;
        }
        auto parsed = parse_script(*text);
        if (auto* err = std::get_if<std::string>(&parsed)) {
            complain(script_name + ": " + *err);
            return 2;
        }
        commands = std::get<std::vector<Command>>(std::move(parsed));
        if (std::string err = check_waits(commands, o.dt); !err.empty()) {
            complain(script_name + ": " + err);
            return 2;
        }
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
            complain("--trace-writes needs a profile file and a writable " +
                     platform::printable(o.trace_writes));
            return 2;
        }
        traced = std::make_unique<TracingStore>(*file, trace.get());
        if (auto* files = session.file_profile_files()) files->use_store(*traced);
    }
    Game game(traced ? base.with_store(*traced) : base);
    RecordingFile recording(o, game);
    // Headless, a daily result's Share prints its line.
    DailyKeeper daily(game, session.presentation(), session.data_dir(), o.dt);
    daily.share = [](const std::string& line) { std::printf("share: %s\n", line.c_str()); };
    daily.save = [](const std::string& name, const std::string&,
                    const std::filesystem::path& kept) {
        std::printf("replay: %s\n", kept.empty() ? name.c_str() : kept.c_str());
    };
    daily.complain = [](const std::string& what) { complain(platform::printable(what)); };
    game.start();
    Driver driver(game, *session.fake_clock(), o.dt);
    driver.after_frame = [&] { daily.after_frame(); };
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> events(nullptr, std::fclose);
    if (!o.events.empty()) {
        events.reset(std::fopen(o.events.c_str(), "w"));
        if (!events) {
            complain("cannot write events " + platform::printable(o.events));
            return 2;
        }
        driver.after_frame = [&] {
            write_events(events.get(), game, session.presentation());
            daily.after_frame();
        };
    }

    int code = 0;
    if (!o.script.empty()) {
        if (std::string err = driver.run(commands); !err.empty()) {
            complain(script_name + ": " + err);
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
    if (std::string err = recording.finish(); !err.empty()) {
        complain("record: " + platform::printable(err));
        code = code ? code : 1;
    }
    if (!o.dump.empty()) {
        std::string notice = base.store.save_notice();
        if (notice.empty()) notice = session.history_notice();
        if (std::string err =
                platform::write_file_atomically(o.dump, dump_json(game.scenes(), notice));
            !err.empty()) {
            complain("dump: " + platform::printable(err));
            code = code ? code : 1;
        }
    }
    // Each trace line is flushed as it is written, so a target that takes
    // nothing (a full disk, /dev/full) shows here: a trace that was not kept
    // must not look like one that was.
    if (trace) {
        if (std::fflush(trace.get()) != 0 || std::ferror(trace.get())) {
            complain("cannot write the trace " + platform::printable(o.trace_writes));
            code = code ? code : 1;
        }
    }
    if (events && (std::fflush(events.get()) != 0 || std::ferror(events.get()))) {
        complain("cannot write events " + platform::printable(o.events));
        code = code ? code : 1;
    }
    return code;
}

} // namespace shell
