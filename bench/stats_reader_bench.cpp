// The statistics screen's read of histories far larger than a player's:
// 3,000,000 games in one variant, one game of 2,000,000 answers; and a game
// over while another program holds the file.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <history/database.hpp>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Scratch {
    fs::path dir;
    explicit Scratch(const char* what) {
        dir = fs::temp_directory_path() /
              (std::string("edgewise-") + what + "-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Scratch() { fs::remove_all(dir); }
};

void sql(const fs::path& p, const std::string& statements) {
    sqlite3* h = nullptr;
    sqlite3_open(p.c_str(), &h);
    sqlite3_exec(h, statements.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(h);
}

// A file as a tool would fill it: the first build's tables, then `games`
// games of mode 0 and `answers` answers for the newest; the game's own
// upgrade then makes the totals.
struct Filled {
    Scratch scratch;
    fs::path file = scratch.dir / "profile.db";
    platform::Log log;
    std::unique_ptr<history::Database> db;
    Filled(const char* what, long games, long answers) : scratch(what) {
        { history::Database v1(file, log, history::migrations().first(1)); }
        sql(file,
            "BEGIN; WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " +
                std::to_string(games) +
                ") INSERT INTO games SELECT i, '2026-12-24 00:00:00', '2026-12-24 00:00:09', "
                "0, 0, i % 40, i % 40, 1, 0, 0, 2.0 FROM k;"
                "WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < " +
                std::to_string(answers) + ") INSERT INTO answers SELECT " + std::to_string(games) +
                ", i, 'right', 300 + i % 400, 3000, NULL FROM k;"
                "COMMIT;");
        db = std::make_unique<history::Database>(file, log);
    }
};

void BM_StatsReadThreeMillionGames(benchmark::State& state) {
    static Filled f("stats3m", 3'000'000, 30);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.db->variant(0, false, 50));
}
BENCHMARK(BM_StatsReadThreeMillionGames)->Unit(benchmark::kMillisecond);

void BM_StatsReadTwoMillionAnswerGame(benchmark::State& state) {
    static Filled f("stats2ma", 50, 2'000'000);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.db->variant(0, false, 50));
}
BENCHMARK(BM_StatsReadTwoMillionAnswerGame)->Unit(benchmark::kMillisecond);

// How long a game over stalls its frame while another program is in the
// middle of a write: the game then waits in memory.
void BM_GameOverWhileTheFileIsHeld(benchmark::State& state) {
    static Filled f("statsheld", 10, 30);
    sqlite3* other = nullptr;
    sqlite3_open(f.file.c_str(), &other);
    sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (auto _ : state) {
        history::Game g;
        g.started = "2026-12-23 12:00:00";
        g.ended = "2026-12-23 12:00:09";
        g.answers.push_back({history::Outcome::Right, 400, 3000, std::nullopt});
        g.right = g.points = 1;
        if (f.db->save(g)) state.SkipWithError("the held file took the game");
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}
BENCHMARK(BM_GameOverWhileTheFileIsHeld)->Unit(benchmark::kMillisecond);

} // namespace
