#include "bank.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sound {

namespace {

constexpr std::array<std::string_view, sound_count> names{
    "right",    "wrong", "late",     "tick",   "penalty",
    "level_up", "coins", "purchase", "button", "daily_bonus"};

// One note: a sine with a few quiet overtones, a short attack so it does not
// click, and an exponential fade. `glide` bends the pitch over the note.
struct Note {
    float start;  // seconds into the clip
    float length; // seconds
    float hz;
    float gain = 0.5f;
    float decay = 8;  // per second; higher is shorter
    float glide = 1;  // frequency at the end / at the start
    float bright = 0; // share of the second and third harmonics
};

Clip render(int rate, std::initializer_list<Note> notes) {
    float end = 0;
    for (const Note& n : notes)
        end = std::max(end, n.start + n.length);
    Clip clip(static_cast<std::size_t>(std::ceil(end * static_cast<float>(rate))), 0.0f);
    const float dt = 1.0f / static_cast<float>(rate);
    constexpr float two_pi = 2 * std::numbers::pi_v<float>;
    for (const Note& n : notes) {
        auto first = static_cast<std::size_t>(n.start * static_cast<float>(rate));
        auto count = static_cast<std::size_t>(n.length * static_cast<float>(rate));
        // Pitch and fade change by a constant factor a sample: no pow or exp
        // in the loop.
        const float bend = std::pow(n.glide, dt / n.length);
        const float fade = std::exp(-n.decay * dt);
        const float attack = 0.004f;
        const float level = n.gain / (1 + 0.75f * n.bright);
        float phase = 0, hz = n.hz, env = 1;
        for (std::size_t i = 0; i < count && first + i < clip.size(); ++i) {
            float t = static_cast<float>(i) * dt;
            phase += two_pi * hz * dt;
            if (phase > two_pi) phase -= two_pi;
            hz *= bend;
            env *= fade;
            // The last few milliseconds fade to zero, so every note ends clean.
            float shape = std::min({1.0f, t / attack, (n.length - t) / 0.006f});
            float s = std::sin(phase), c = std::cos(phase);
            // The second and third harmonics from the first: 2sc and 3s - 4s^3.
            float v = s + n.bright * (0.5f * 2 * s * c + 0.25f * (3 * s - 4 * s * s * s));
            clip[first + i] += level * env * shape * v;
        }
    }
    return clip;
}

// Equal-tempered pitches of the notes used.
constexpr float C5 = 523.25f, E5 = 659.26f, G5 = 783.99f, B5 = 987.77f, C6 = 1046.5f, D6 = 1174.66f,
                E6 = 1318.51f, G6 = 1567.98f, B6 = 1975.53f;

} // namespace

std::string_view name(Sound s) {
    return names[static_cast<std::size_t>(s)];
}

std::optional<Sound> from_name(std::string_view n) {
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == n) return static_cast<Sound>(i);
    return std::nullopt;
}

Bank Bank::synthesise(int rate) {
    Bank b;
    b.rate = rate;
    auto set = [&](Sound s, Clip c) { b.clips[static_cast<std::size_t>(s)] = std::move(c); };
    // A bright rising pair: quick, so it never trails into the next task.
    set(Sound::Right,
        render(rate, {{0, 0.09f, E6, 0.35f, 30, 1, 0.3f}, {0.05f, 0.14f, B6, 0.3f, 22, 1, 0.2f}}));
    // A soft low fall.
    set(Sound::Wrong, render(rate, {{0, 0.28f, 233, 0.5f, 7, 0.7f, 0.6f},
                                    {0, 0.28f, 175, 0.25f, 7, 0.7f, 0.3f}}));
    // Two low beeps: the time is up.
    set(Sound::Late,
        render(rate, {{0, 0.1f, 392, 0.4f, 14, 1, 0.4f}, {0.14f, 0.14f, 330, 0.4f, 12, 1, 0.4f}}));
    // A short wooden tick, quiet under everything else.
    set(Sound::Tick, render(rate, {{0, 0.03f, 1800, 0.22f, 120, 0.8f, 0.1f}}));
    // Three falling steps: time taken away.
    set(Sound::Penalty, render(rate, {{0, 0.09f, 440, 0.35f, 12, 1, 0.4f},
                                      {0.08f, 0.09f, 370, 0.35f, 12, 1, 0.4f},
                                      {0.16f, 0.16f, 311, 0.35f, 9, 1, 0.4f}}));
    // A rising arpeggio that rings out.
    set(Sound::LevelUp, render(rate, {{0, 0.12f, C5, 0.3f, 10, 1, 0.3f},
                                      {0.08f, 0.12f, E5, 0.3f, 10, 1, 0.3f},
                                      {0.16f, 0.12f, G5, 0.3f, 10, 1, 0.3f},
                                      {0.24f, 0.45f, C6, 0.32f, 5, 1, 0.3f},
                                      {0.24f, 0.45f, G6, 0.1f, 6, 1, 0}}));
    // Two bell strikes.
    set(Sound::Coins, render(rate, {{0, 0.12f, B5 * 2, 0.2f, 25, 1, 0},
                                    {0, 0.12f, E6, 0.2f, 25, 1, 0},
                                    {0.06f, 0.2f, E6 * 1.5f, 0.2f, 18, 1, 0}}));
    // Bells, then a warm chord: bought.
    set(Sound::Purchase, render(rate, {{0, 0.1f, E6, 0.22f, 25, 1, 0},
                                       {0.06f, 0.12f, G6, 0.22f, 25, 1, 0},
                                       {0.14f, 0.3f, C5, 0.22f, 7, 1, 0.3f},
                                       {0.14f, 0.3f, E5, 0.18f, 7, 1, 0.3f},
                                       {0.14f, 0.3f, G5, 0.16f, 7, 1, 0.3f}}));
    // A soft click.
    set(Sound::Button, render(rate, {{0, 0.035f, 900, 0.25f, 80, 0.9f, 0.2f}}));
    // A sparkling rise.
    set(Sound::DailyBonus, render(rate, {{0, 0.12f, G5, 0.26f, 10, 1, 0.2f},
                                         {0.08f, 0.12f, B5, 0.26f, 10, 1, 0.2f},
                                         {0.16f, 0.12f, D6, 0.26f, 10, 1, 0.2f},
                                         {0.24f, 0.5f, G6, 0.26f, 5, 1, 0.1f},
                                         {0.3f, 0.3f, B6, 0.08f, 9, 1, 0}}));
    return b;
}

} // namespace sound
