#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace sound {

enum class Sound {
    Right,
    Wrong,
    Late,
    Tick,
    Penalty,
    LevelUp,
    Coins,
    Purchase,
    Button,
    DailyBonus,
};
inline constexpr std::size_t sound_count = 10;

// The name a sound is asked for by (platform::Audio::play).
std::string_view name(Sound s);
std::optional<Sound> from_name(std::string_view name);

// One sound as mono samples from -1 to 1 at the bank's rate.
using Clip = std::vector<float>;

// Every sound of the game, made at start-up from a few sine voices: nothing
// to download, and a few milliseconds of work.
struct Bank {
    int rate = 48000;
    std::array<Clip, sound_count> clips;

    const Clip& operator[](Sound s) const { return clips[static_cast<std::size_t>(s)]; }
    static Bank synthesise(int rate);
};

} // namespace sound
