// Fills a profile with values in forms the game never writes, then starts
// every scene on it and lets the bot play a little. Any crash, sanitizer
// report or exception that escapes the game is a finding.
//
// Input: one byte picks the bot's seed, then records of
//   key byte (index into the game's keys and a few near misses),
//   kind byte (int, float or text; the high bits pick a chosen value or raw bytes),
//   value bytes.
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <platform/null_platform.hpp>
#include <platform/store.hpp>
#include <profile/keys.hpp>
#include <shell/autoplay.hpp>
#include <shell/game.hpp>
#include <shell/registry.hpp>
#include <shell/script.hpp>
#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;

constexpr std::array keys{
    profile::COINS, profile::DIA, profile::TOTALCOINS, profile::TOTALPOINTS, profile::MODUS,
    profile::SelectetColor, profile::SELECTEDBACKGROUND, profile::BonusDay, profile::XP,
    profile::NBXP, profile::LEVEL, profile::LASTMODE, profile::TIMERUN, profile::BUYEDMODES,
    profile::BUYEDBACKGROUNDS, profile::COLORS, profile::INGAME, profile::LastBonus,
    profile::Banned, profile::Fehler, profile::Fehler2, "SCORE00"sv, "SCORE01"sv, "SCORE10"sv,
    "SCORE11"sv, "SCORE20"sv, "SCORE21"sv, "SCORE30"sv, "SCORE31"sv,
    // Near misses: the game must not mistake these for its own keys.
    "SCORE"sv, "SCORE99"sv, "SCORE-1"sv, "coins"sv, "COINS "sv, ""sv};

constexpr std::int32_t int_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t int_min = std::numeric_limits<std::int32_t>::min();
constexpr std::array<std::int32_t, 16> chosen_ints{
    {0, -1, 1, 3, 4, 5, 7, 11, 12, 40, 99, 1000000, -1000000, int_max, int_min, int_max - 1}};

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float float_max = std::numeric_limits<float>::max();
constexpr std::array<float, 16> chosen_floats{{nan, inf, -inf, 1e30f, -1e30f, 0.0f, -0.0f, 1.0f,
                                               80.0f, 81.0f, 79.999f, 1e-40f, -1.0f, 2.5e9f,
                                               float_max, -float_max}};

// clang-format off
constexpr std::array<std::string_view, 32> chosen_texts{{
    ""sv, "yes"sv, "true"sv, "false"sv, "True"sv, "1"sv, "0"sv, "11"sv, "111"sv, "1111"sv,
    "11111111111"sv, "2"sv, ".|.|.|."sv, "_|_|_|_"sv, "____"sv, "||||||||"sv, "_"sv, "|"sv,
    "-1"sv, "99"sv, "31"sv, "41"sv, "0a"sv, "2026-12-23 12:00:00"sv, "2026-13-45 99:99:99"sv,
    "9999-12-31 23:59:59"sv, "0001-01-01 00:00:00"sv, "yesterday"sv, "2026-12-22"sv,
    "\xff\xfe"sv, "1e30"sv, "2147483648"sv}};
// clang-format on

struct Reader {
    const std::uint8_t* p;
    std::size_t n;
    bool empty() const { return n == 0; }
    std::uint8_t byte() {
        if (!n) return 0;
        --n;
        return *p++;
    }
    template <class T> T raw() {
        std::array<std::uint8_t, sizeof(T)> b{};
        for (auto& x : b)
            x = byte();
        T v;
        std::memcpy(&v, b.data(), sizeof v);
        return v;
    }
};

void fill(platform::ProfileStore& store, Reader in) {
    while (!in.empty()) {
        std::string key(keys[in.byte() % keys.size()]);
        std::uint8_t kind = in.byte();
        bool pick = kind & 0x80;
        switch (kind % 3) {
        case 0:
            store.set_int(key, pick ? chosen_ints[in.byte() % chosen_ints.size()]
                                    : in.raw<std::int32_t>());
            break;
        case 1:
            store.set_float(key, pick ? chosen_floats[in.byte() % chosen_floats.size()]
                                      : in.raw<float>());
            break;
        default:
            if (pick) {
                store.set_string(key, chosen_texts[in.byte() % chosen_texts.size()]);
            } else {
                std::string text;
                for (int len = in.byte() % 24; len > 0 && !in.empty(); --len)
                    text += static_cast<char>(in.byte());
                store.set_string(key, text);
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Reader in{data, size};
    std::uint8_t seed = in.byte();
    for (int scene : {content::scene::menu.index, content::scene::play.index,
                      content::scene::shop.index, content::scene::records.index}) {
        platform::NullPlatform null;
        fill(null.store, in);
        null.seed(seed);
        shell::Game game(null.services());
        game.start(scene);
        const float dt = 1.0f / 30.0f;
        shell::Driver driver(game, null.clock, dt);
        shell::Autoplay bot(game, {0.1f, 0.3f}, seed);
        for (int i = 0; i < 240; ++i) {
            bot.before_frame(dt);
            driver.frame();
        }
    }
    return 0;
}
