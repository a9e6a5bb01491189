#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <sound/mixer.hpp>
#include <vector>

using sound::Bank;
using sound::Mixer;
using sound::Sound;

namespace {

const Bank& game_bank() {
    static const Bank b = Bank::synthesise(48000);
    return b;
}

// A bank whose sounds are steady levels, so sums are easy to tell.
Bank steady(float right, float wrong, std::size_t length = 64) {
    Bank b;
    b.rate = 8000;
    for (auto& c : b.clips)
        c.assign(length, 0.01f);
    b.clips[static_cast<std::size_t>(Sound::Right)].assign(length, right);
    b.clips[static_cast<std::size_t>(Sound::Wrong)].assign(length, wrong);
    return b;
}

int peak(const std::vector<std::int16_t>& v) {
    int p = 0;
    for (auto s : v)
        p = std::max(p, std::abs(static_cast<int>(s)));
    return p;
}

TEST(SoundMixer, SilentUntilASoundIsPlayedThenNot) {
    Mixer m(game_bank());
    std::vector<std::int16_t> out(2 * 1024, 7);
    m.mix(out, 2);
    EXPECT_EQ(peak(out), 0);
    m.play(Sound::Right);
    EXPECT_TRUE(m.pending());
    m.mix(out, 2);
    EXPECT_FALSE(m.pending());
    EXPECT_GT(peak(out), 1000);
    for (std::size_t i = 0; i < out.size(); i += 2)
        ASSERT_EQ(out[i], out[i + 1]) << "both channels carry the sound";
}

TEST(SoundMixer, MuteSilencesQueuedPlayingAndLaterSounds) {
    Mixer m(game_bank());
    std::vector<std::int16_t> out(512);
    m.play(Sound::LevelUp);
    m.mix(out, 1);
    ASSERT_GT(peak(out), 0);
    m.set_muted(true);
    m.play(Sound::Coins);
    m.mix(out, 1);
    EXPECT_EQ(peak(out), 0);
    EXPECT_EQ(m.active(), 0u);
    m.set_muted(false);
    m.mix(out, 1);
    EXPECT_EQ(peak(out), 0) << "what was cut by the mute does not come back";
}

TEST(SoundMixer, SeveralSoundsAddUp) {
    Bank b = steady(0.2f, 0.3f);
    Mixer m(b);
    std::vector<std::int16_t> out(16);
    m.play(Sound::Right);
    m.play(Sound::Wrong);
    m.mix(out, 1);
    int expected = static_cast<int>(std::lround(0.5f * Mixer::master * 32767));
    for (auto s : out)
        EXPECT_NEAR(s, expected, 1);
}

TEST(SoundMixer, SumsBeyondTheRangeClampInsteadOfWrapping) {
    struct Case {
        float level;
        std::int16_t limit;
    };
    for (Case c : {Case{0.9f, 32767}, Case{-0.9f, -32768}}) {
        SCOPED_TRACE(c.level);
        Bank b = steady(c.level, c.level);
        Mixer m(b);
        std::vector<std::int16_t> out(32);
        for (int i = 0; i < 4; ++i) {
            m.play(Sound::Right);
            m.play(Sound::Wrong);
        }
        m.mix(out, 1);
        for (auto s : out)
            EXPECT_EQ(s, c.limit);
    }
}

TEST(SoundMixer, AVoiceEndsWithItsClipAndTheRestIsSilence) {
    Bank b = steady(0.5f, 0.5f, 10);
    Mixer m(b);
    std::vector<std::int16_t> out(3 * 16);
    m.play(Sound::Right);
    m.mix(out, 3);
    EXPECT_NE(out[3 * 9], 0);
    EXPECT_EQ(out[3 * 10], 0);
    EXPECT_EQ(m.active(), 0u);
}

TEST(SoundMixer, MorePlaysThanVoicesOrRequestsNeverBlock) {
    Mixer busy(game_bank()), ticks_only(game_bank());
    // Far more than the ring holds between two mixes: the rest are dropped.
    for (int i = 0; i < 1000; ++i) {
        busy.play(Sound::Tick);
        ticks_only.play(Sound::Tick);
    }
    std::vector<std::int16_t> a(256), b(256);
    busy.mix(a, 1);
    ticks_only.mix(b, 1);
    EXPECT_EQ(busy.active(), Mixer::voice_count);
    // Every voice busy: a new sound still starts, in place of a tick.
    busy.play(Sound::Right);
    busy.mix(a, 1);
    ticks_only.mix(b, 1);
    EXPECT_EQ(busy.active(), Mixer::voice_count);
    EXPECT_NE(a, b);
}

// Every voice busy: a new sound takes the voice with the least left to play,
// wherever it sits, and the others play on. The result sounds the same as if
// that voice had never been there.
TEST(SoundMixer, ANewSoundReplacesTheVoiceNearestItsEnd) {
    // Steady levels that add up exactly in any order: Right plays long, Wrong
    // short, Tick (the newcomer) long.
    Bank b = steady(1.0f / 128, 1.0f / 16, 400);
    b.clips[static_cast<std::size_t>(Sound::Wrong)].resize(40);
    b.clips[static_cast<std::size_t>(Sound::Tick)].assign(400, 1.0f / 64);
    for (std::size_t short_at : {std::size_t{0}, std::size_t{5}, Mixer::voice_count - 1}) {
        SCOPED_TRACE(short_at);
        Mixer busy(b), without(b);
        for (std::size_t v = 0; v < Mixer::voice_count; ++v) {
            busy.play(v == short_at ? Sound::Wrong : Sound::Right);
            if (v != short_at) without.play(Sound::Right);
        }
        std::vector<std::int16_t> a(10), c(10);
        busy.mix(a, 1);
        without.mix(c, 1);
        ASSERT_EQ(busy.active(), Mixer::voice_count);
        busy.play(Sound::Tick);
        without.play(Sound::Tick);
        a.assign(100, 0);
        c.assign(100, 0);
        busy.mix(a, 1);
        without.mix(c, 1);
        EXPECT_EQ(a, c);
        EXPECT_EQ(busy.active(), Mixer::voice_count);
    }
}

// The device may ask for a buffer that ends inside a frame: the frames are
// mixed, the samples after the last whole frame are silence, not what the
// buffer held before.
TEST(SoundMixer, ABufferThatIsNotWholeFramesEndsInSilence) {
    struct Case {
        std::size_t samples;
        int channels;
    };
    const Case cases[] = {{7, 2}, {10, 3}, {11, 3}, {8, 2}, {2, 3}};
    Bank b = steady(0.5f, 0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.samples << " samples of " << c.channels);
        Mixer m(b);
        m.play(Sound::Right);
        std::vector<std::int16_t> out(c.samples, 1234);
        m.mix(out, c.channels);
        std::size_t whole =
            c.samples / static_cast<std::size_t>(c.channels) * static_cast<std::size_t>(c.channels);
        for (std::size_t i = 0; i < c.samples; ++i) {
            if (i < whole)
                EXPECT_EQ(out[i], out[0]) << i;
            else
                EXPECT_EQ(out[i], 0) << i;
        }
        if (whole) {
            EXPECT_NE(out[0], 1234);
            EXPECT_NE(out[0], 0);
        }
    }
}

TEST(SoundMixer, AudioByName) {
    Mixer m(game_bank());
    sound::MixerAudio audio(m);
    std::vector<std::int16_t> out(256);
    audio.play("no such sound");
    m.mix(out, 1);
    EXPECT_EQ(peak(out), 0);
    audio.play("wrong");
    m.mix(out, 1);
    EXPECT_GT(peak(out), 0);
}

} // namespace
