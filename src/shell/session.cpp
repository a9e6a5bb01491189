#include "session.hpp"

#include "autoplay.hpp"
#include "dump.hpp"
#include "replay.hpp"
#include "script.hpp"
#include "trace.hpp"

#include <chrono>
#include <content/settings.hpp>
#include <cstdio>
#include <fmt/format.h>
#include <platform/files.hpp>
#include <platform/text.hpp>

namespace shell {

namespace {
// The clock the windowed game runs on: local time, or local time shifted so
// that it started at --now.
class ShiftedClock final : public platform::Clock {
public:
    explicit ShiftedClock(std::optional<platform::DateTime> start) {
        if (start) shift_ = *start - base_.now();
    }
    platform::DateTime now() const override { return base_.now() + shift_; }

private:
    platform::SystemClock base_;
    platform::TimeSpan shift_{};
};
} // namespace

Session::Session(const Options& o, bool fake_clock, platform::Web::Opener open_url)
    : log_([](std::string_view line) {
          std::fprintf(stderr, "edgewise: %.*s\n", static_cast<int>(line.size()), line.data());
      }) {
    bool memory = o.profile == ":memory:";
    std::filesystem::path profile_path = memory              ? std::filesystem::path()
                                         : o.profile.empty() ? default_data_dir() / "profile.db"
                                                             : std::filesystem::path(o.profile);
    data_dir_ = memory ? std::filesystem::path() : profile_path.parent_path();
    if (memory)
        store_ = std::make_unique<platform::MemoryStore>();
    else
        store_ = std::make_unique<platform::SqliteStore>(profile_path, log_);

    platform::SystemClock system;
    if (fake_clock) {
        fake_clock_ = std::make_unique<platform::FakeClock>(o.now.value_or(system.now()));
    } else {
        clock_ = std::make_unique<ShiftedClock>(o.now);
    }
    std::uint64_t seed = o.seed ? *o.seed : static_cast<std::uint64_t>(system.now().us);
    random_ = std::make_unique<platform::SeededRandomSource>(seed);
    if (memory)
        analytics_ = std::make_unique<platform::MemoryAnalytics>();
    else
        analytics_ = std::make_unique<platform::FileAnalytics>(data_dir_ / "analytics.log");
    web_ = std::make_unique<platform::Web>(log_, std::move(open_url));
    settings_ = content::load_settings(memory ? std::filesystem::path() : data_dir_, log_);
}

platform::Services Session::services() {
    const platform::Clock& c =
        fake_clock_ ? static_cast<const platform::Clock&>(*fake_clock_) : *clock_;
    return {*store_, c,         *random_, *analytics_, *web_,
            log_,    settings_, *audio_,  *haptics_,   presentation_};
}

std::string Session::notice() const {
    if (auto* s = dynamic_cast<const platform::SqliteStore*>(store_.get())) return s->notice();
    return {};
}

namespace {
void complain(const std::string& what) {
    std::fprintf(stderr, "edgewise: %s\n", what.c_str());
}

// Far above any script a person or a tool writes; it stops an endless
// device such as /dev/zero.
constexpr std::size_t max_script_bytes = std::size_t{1} << 30;
} // namespace

int run_headless(const Options& o) {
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
    }
    Game game(traced ? base.with_store(*traced) : base);
    RecordingFile recording(o, game);
    game.start();
    Driver driver(game, *session.fake_clock(), o.dt);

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
        if (std::string err = platform::write_file_atomically(o.dump, dump_json(game.scenes()));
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
    return code;
}

} // namespace shell
