// The history's game-over write and the statistics screen's start, on a
// profile file that already holds 10,000 games; and how much the file grows.
#include <benchmark/benchmark.h>
#include <content/scenes.hpp>
#include <filesystem>
#include <history/keeper.hpp>
#include <platform/null_platform.hpp>
#include <platform/sqlite_store.hpp>
#include <shell/game.hpp>
#include <sqlite3.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A game as the play scene hands it over: `answers` tasks, the last one lost.
history::Game a_game(int n, int answers) {
    history::Game g;
    g.started = "2026-12-23 12:00:00";
    g.ended = "2026-12-23 12:01:00";
    g.mode = n % 2;
    // One right answer fewer than asked, since the lost one follows: 30 gives 29 passes. The
    // second value varies by answer and game but stays within 350 to 649: i = 10 in game 5 gives
    // 350 + 375 % 300 = 425.
    for (int i = 0; i + 1 < answers; ++i)
        g.answers.push_back({history::Outcome::Right, 350 + (i * 37 + n) % 300, 3000 - 10 * i,
                             g.mode == 1 ? std::optional<bool>(false) : std::nullopt});
    g.answers.push_back({history::Outcome::Wrong, 420, 2700, std::nullopt});
    // The totals must agree with the answers above: for 30 answers, 29 points, 29 right, 1 wrong
    // and 58 xp.
    g.points = g.right = answers - 1;
    g.wrong = 1;
    g.xp = 2.0 * g.points;
    return g;
}

struct Folder {
    fs::path path;
    explicit Folder(const char* what) {
        path = fs::temp_directory_path() /
               (std::string("edgewise-") + what + "-" + std::to_string(getpid()));
        // The process id can come round again, so a leftover folder of that name is cleared first.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
};

void fill(history::Database& db, int games, int answers) {
    for (int i = 0; i < games; ++i) {
        history::Game g = a_game(i, answers);
        db.save(g);
    }
}

// In WAL mode new rows can still sit in the log beside the file, where file_size does not count
// them. The truncating checkpoint, run over a second connection, moves them into the main file
// first.
std::uintmax_t checkpointed_size(const fs::path& p) {
    sqlite3* h = nullptr;
    sqlite3_open(p.c_str(), &h);
    sqlite3_exec(h, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_close(h);
    return fs::file_size(p);
}

// The profile and 10,000 games of 30 answers, made once for every benchmark.
struct Full {
    // Members are built in this order and destroyed in reverse, so the folder exists before the
    // store and keeper open the file and goes only after both are gone.
    Folder folder{"historybench"};
    fs::path file = folder.path / "profile.db";
    platform::NullPlatform null;
    platform::SqliteStore store{file, null.log};
    history::Keeper keeper{std::make_unique<history::Database>(file, null.log), null.clock};
    Full() {
        store.set_string("LASTMODE", "00");
        fill(keeper.database(), 10'000, 30);
        null.use_store(store);
        null.use_journal(keeper);
    }
};

// Filled on the first call, which each benchmark makes before its timed loop. Games saved by one
// benchmark stay in the file for the next.
Full& full() {
    static Full f;
    return f;
}

void BM_HistoryGameOverWrite(benchmark::State& state) {
    Full& f = full();
    int n = 0;
    for (auto _ : state) {
        // Building the answers is kept off the clock, so only the save is timed.
        state.PauseTiming();
        history::Game g = a_game(n++, static_cast<int>(state.range(0)));
        state.ResumeTiming();
        if (!f.keeper.database().save(g)) state.SkipWithError("the save failed");
    }
}
BENCHMARK(BM_HistoryGameOverWrite)->ArgName("answers")->Arg(30)->Arg(150);

void BM_StatsScreenStart(benchmark::State& state) {
    Full& f = full();
    shell::Game game(f.null.services());
    for (auto _ : state) {
        game.start(content::scene::stats.index);
        game.tick(1.0f / 60);
    }
}
BENCHMARK(BM_StatsScreenStart)->Unit(benchmark::kMillisecond);

// Bytes the file grows by per 1,000 games of this many answers.
void BM_HistoryFileGrowth(benchmark::State& state) {
    for (auto _ : state) {
        Folder folder("historygrowth");
        fs::path file = folder.path / "profile.db";
        platform::Log log;
        history::Database db(file, log);
        // Measured once the database is open, so what opening it wrote is not counted as growth.
        auto before = checkpointed_size(file);
        fill(db, 1000, static_cast<int>(state.range(0)));
        state.counters["bytes_per_1000_games"] =
            static_cast<double>(checkpointed_size(file) - before);
    }
}
// One iteration is enough: each starts from a new folder, and the counter keeps only the last
// result.
BENCHMARK(BM_HistoryFileGrowth)
    ->ArgName("answers")
    ->Arg(10)
    ->Arg(30)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
