// Frame steps, task generation, answer judging and scene starts, on the same
// platform the game runs on (a real profile file where writes are part of it).
#include <benchmark/benchmark.h>
#include <filesystem>
#include <platform/null_platform.hpp>
#include <platform/sqlite_store.hpp>
#include <play/controll.hpp>
#include <profile/keys.hpp>
#include <shell/game.hpp>
#include <shell/registry.hpp>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// One game on an in-memory profile (or a file), with a fixed seed.
struct Bench {
    platform::NullPlatform null;
    std::unique_ptr<platform::SqliteStore> file;
    platform::ProfileStore* store = &null.store;
    fs::path dir;
    std::unique_ptr<shell::Game> game;

    explicit Bench(bool on_disk = false) {
        if (on_disk) {
            dir = fs::temp_directory_path() / ("edgewise-gamebench-" + std::to_string(getpid()));
            fs::create_directories(dir);
            file = std::make_unique<platform::SqliteStore>(dir / "profile.db", null.log);
            store = file.get();
            null.use_store(*file);
        }
        null.seed(42);
        game = std::make_unique<shell::Game>(null.services());
    }
    ~Bench() {
        game.reset();
        file.reset();
        if (!dir.empty()) fs::remove_all(dir);
    }
    play::Controll& play(int mode) {
        store->set_int(profile::MODUS, mode);
        store->set_string(profile::LASTMODE, "00"); // no tutorial
        game->start(content::scene::play.index);
        game->tick(1.0f / 60);
        return dynamic_cast<play::Controll&>(
            *game->scene(content::scene::play.index)->controller());
    }
};

void BM_PlayFrame_TaskWaits(benchmark::State& state) {
    Bench b;
    auto& c = b.play(0);
    for (auto _ : state) {
        c.TimeLeft = 2; // never runs out
        c.frame();
    }
}
BENCHMARK(BM_PlayFrame_TaskWaits);

void BM_PlayFrame_CardFlies(benchmark::State& state) {
    Bench b;
    auto& c = b.play(0);
    for (auto _ : state) {
        c.TimeLeft = 2;
        c.RICHTUNG = 3;
        c.card->set_world_position({0, 0, 0}); // stays inside, so no judging
        c.frame();
    }
}
BENCHMARK(BM_PlayFrame_CardFlies);

void BM_COLORNEWCOLOR(benchmark::State& state) {
    Bench b;
    auto& c = b.play(static_cast<int>(state.range(0)));
    for (auto _ : state)
        c.COLORNEWCOLOR();
}
BENCHMARK(BM_COLORNEWCOLOR)->DenseRange(0, 3)->ArgName("mode");

// Right answers judged, with the two profile writes of each on a real file.
void BM_CheckInput_Right(benchmark::State& state) {
    Bench b(true);
    auto& c = b.play(0);
    platform::SpriteRenderer* edges[] = {c.spriteRenderer_TOP, c.spriteRenderer_DOWN,
                                         c.spriteRenderer_RIGHT, c.spriteRenderer_LEFT};
    for (auto _ : state) {
        state.PauseTiming();
        for (int d = 0; d < 4; ++d)
            if (edges[d]->color == c.AntwortFarbe) c.RICHTUNG = d + 1;
        state.ResumeTiming();
        c.CheckInput();
    }
    if (c.Lost) state.SkipWithError("an answer was judged wrong");
}
BENCHMARK(BM_CheckInput_Right);

void BM_SceneStart(benchmark::State& state) {
    Bench b;
    int index = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto scene = shell::build_scene(index, b.game->context());
        scene->controller()->scene_start();
        benchmark::DoNotOptimize(scene);
    }
}
BENCHMARK(BM_SceneStart)
    ->Arg(content::scene::menu.index)
    ->Arg(content::scene::shop.index)
    ->ArgName("scene");

} // namespace
