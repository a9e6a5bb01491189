/*
 * Turns requested sounds into 16-bit samples in two halves that meet at a ring of requests. One
 * half queues a sound; the other drains the queue into voices, then adds up one sample from each
 * busy voice per frame. Voices point into the bank's clips, so the bank must outlive the mixer and
 * its clips must not change.
 */
#include "mixer.hpp"

#include <algorithm>
#include <cmath>

namespace sound {

void Mixer::play(Sound s) {
    if (muted()) return;
    std::size_t head = head_.load(std::memory_order_relaxed);
    std::size_t next = (head + 1) % ring_size;
    // One slot stays empty so that equal ends can mean an empty ring: 32 slots hold 31 requests.
    if (next == tail_.load(std::memory_order_acquire)) return; // full: drop
    ring_[head] = s;
    head_.store(next, std::memory_order_release);
}

void Mixer::start(Sound s) {
    const Clip& clip = bank_[s];
    if (clip.empty()) return;
    Voice* pick = nullptr;
    for (Voice& v : voices_) {
        if (!v.clip) {
            pick = &v;
            break;
        }
        std::size_t left = v.clip->size() - v.at;
        if (!pick || left < pick->clip->size() - pick->at) pick = &v;
    }
    *pick = {&clip, 0};
}

void Mixer::mix(std::span<std::int16_t> out, int channels) {
    std::size_t tail = tail_.load(std::memory_order_relaxed);
    std::size_t head = head_.load(std::memory_order_acquire);
    bool mute = muted();
    for (; tail != head; tail = (tail + 1) % ring_size)
        if (!mute) start(ring_[tail]);
    // Moves on even when muted, so requests queued before muting are discarded instead of sounding
    // later.
    tail_.store(tail, std::memory_order_release);
    if (mute)
        for (Voice& v : voices_)
            v = {};

    auto ch = static_cast<std::size_t>(std::max(channels, 1));
    std::size_t frames = out.size() / ch;
    for (std::size_t f = 0; f < frames; ++f) {
        float sum = 0;
        for (Voice& v : voices_) {
            if (!v.clip) continue;
            sum += (*v.clip)[v.at];
            // Freeing the voice here keeps `at` below the clip's size, which the subtraction in
            // start relies on.
            if (++v.at >= v.clip->size()) v = {};
        }
        float scaled = std::clamp(sum * master * 32767.0f, -32768.0f, 32767.0f);
        auto sample = static_cast<std::int16_t>(std::lround(scaled));
        std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(f * ch), ch, sample);
    }
    // A buffer that is not a whole number of frames gets silence at its end.
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(frames * ch), out.end(), 0);
}

std::size_t Mixer::active() const {
    return static_cast<std::size_t>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.clip; }));
}

} // namespace sound
