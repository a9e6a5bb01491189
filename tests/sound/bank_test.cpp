/*
 * Checks the synthesised bank: each clip's length, loudness and quiet edges, that no two clips
 * hold the same samples, that a clip lasts equally long at two sample rates, and that names
 * convert both ways. The tests share one bank at 48000, built on first use and never changed; only
 * the rate test builds another.
 */
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <sound/bank.hpp>

using sound::Bank;
using sound::Sound;

namespace {

const Bank& bank() {
    static const Bank b = Bank::synthesise(48000);
    return b;
}

TEST(SoundBank, EverySoundIsShortAudibleAndEndsWithoutAClick) {
    for (std::size_t i = 0; i < sound::sound_count; ++i) {
        auto s = static_cast<Sound>(i);
        SCOPED_TRACE(std::string(sound::name(s)));
        const auto& clip = bank()[s];
        // Stops here on an empty clip, because front() and back() below would be undefined.
        ASSERT_FALSE(clip.empty());
        EXPECT_LE(clip.size(), 48000u * 8 / 10) << "under 0.8 s";
        float peak = 0;
        for (float v : clip)
            peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.05f);
        EXPECT_LE(peak, 1.0f);
        // First and last samples near zero: no click as a voice starts or stops.
        EXPECT_LT(std::fabs(clip.front()), 0.02f);
        EXPECT_LT(std::fabs(clip.back()), 0.02f);
    }
}

TEST(SoundBank, SoundsDifferFromEachOther) {
    for (std::size_t i = 0; i < sound::sound_count; ++i)
        for (std::size_t j = i + 1; j < sound::sound_count; ++j)
            EXPECT_NE(bank().clips[i], bank().clips[j])
                << sound::name(static_cast<Sound>(i)) << " " << sound::name(static_cast<Sound>(j));
}

TEST(SoundBank, LengthsFollowTheRate) {
    Bank low = Bank::synthesise(22050);
    const auto& a = low[Sound::LevelUp];
    const auto& b = bank()[Sound::LevelUp];
    // Sample counts differ between rates, so each is turned into seconds first. The 0.001 s margin
    // allows about 22 samples at 22050.
    EXPECT_NEAR(static_cast<double>(a.size()) / 22050, static_cast<double>(b.size()) / 48000,
                0.001);
}

TEST(SoundBank, NamesRoundTrip) {
    for (std::size_t i = 0; i < sound::sound_count; ++i) {
        auto s = static_cast<Sound>(i);
        EXPECT_EQ(sound::from_name(sound::name(s)), s);
    }
    EXPECT_EQ(sound::from_name("fanfare"), std::nullopt);
}

} // namespace
