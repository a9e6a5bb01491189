#pragma once

#include "bank.hpp"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <platform/feedback.hpp>
#include <span>

namespace sound {

// Mixes the bank's sounds into 16-bit PCM. `play` is called by the game's
// thread and `mix` by the audio device's: they share only a small ring of
// requests with atomic ends, so neither ever waits for the other. A request
// that finds the ring full is dropped; a play that finds every voice busy
// takes the one nearest its end.
class Mixer {
public:
    static constexpr std::size_t voice_count = 12;
    // Headroom: a few sounds at once stay clear of the limits.
    static constexpr float master = 0.7f;

    explicit Mixer(const Bank& bank) : bank_(bank) {}

    // Game thread.
    void play(Sound s);
    void set_muted(bool m) { muted_.store(m, std::memory_order_relaxed); }
    bool muted() const { return muted_.load(std::memory_order_relaxed); }

    // Audio thread: fills `out` (frames × channels, interleaved) with the
    // voices playing now, the same signal on every channel. Sums beyond the
    // 16-bit range are clamped, never wrapped.
    void mix(std::span<std::int16_t> out, int channels);

    int rate() const { return bank_.rate; }
    // Audio thread (or with the device locked): the voices sounding after the
    // last mix, and whether plays wait for the next one.
    std::size_t active() const;
    bool pending() const {
        return head_.load(std::memory_order_acquire) != tail_.load(std::memory_order_acquire);
    }

private:
    struct Voice {
        const Clip* clip = nullptr;
        std::size_t at = 0;
    };
    static constexpr std::size_t ring_size = 32;

    const Bank& bank_;
    std::array<Voice, voice_count> voices_{};
    std::array<Sound, ring_size> ring_{};
    std::atomic<std::size_t> head_{0}; // written by play
    std::atomic<std::size_t> tail_{0}; // written by mix
    std::atomic<bool> muted_{false};
    void start(Sound s);
};

// platform::Audio over a mixer: sounds by name, unknown names stay silent.
class MixerAudio final : public platform::Audio {
public:
    explicit MixerAudio(Mixer& m) : mixer_(m) {}
    void play(std::string_view sound) override {
        if (auto s = from_name(sound)) mixer_.play(*s);
    }

private:
    Mixer& mixer_;
};

} // namespace sound
