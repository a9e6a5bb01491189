#include <benchmark/benchmark.h>
#include <cstdint>
#include <sound/bank.hpp>
#include <sound/mixer.hpp>
#include <vector>

// Every sound of the game, made at start-up.
static void BM_SynthesiseSounds(benchmark::State& state) {
    for (auto _ : state) {
        auto bank = sound::Bank::synthesise(48000);
        benchmark::DoNotOptimize(bank.clips.data());
    }
}
BENCHMARK(BM_SynthesiseSounds)->Unit(benchmark::kMillisecond);

// One device buffer (1024 stereo frames, about 21 ms) with four sounds at once.
static void BM_MixBuffer_FourVoices(benchmark::State& state) {
    static const auto bank = sound::Bank::synthesise(48000);
    sound::Mixer mixer(bank);
    std::vector<std::int16_t> out(2 * 1024);
    for (auto _ : state) {
        if (mixer.active() < 4)
            for (auto s : {sound::Sound::LevelUp, sound::Sound::DailyBonus, sound::Sound::Purchase,
                           sound::Sound::Wrong})
                mixer.play(s);
        mixer.mix(out, 2);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_MixBuffer_FourVoices)->Unit(benchmark::kMicrosecond);
