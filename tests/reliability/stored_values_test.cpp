#include <cmath>
#include <content/look.hpp>
#include <gtest/gtest.h>
#include <limits>
#include <platform/random.hpp>
#include <platform/text.hpp>
#include <profile/encodings.hpp>
#include <profile/keys.hpp>
#include <set>
#include <shell/autoplay.hpp>
#include <support/test_game.hpp>

// Found by fuzz/profile_fuzz: totals read from the profile were added to
// without a bound, so a profile at the top of the int range wrapped to a
// large negative number (undefined behaviour, caught by UBSan).
TEST(ReliabilityStoredValues, TotalsAtTheIntLimitStayThereInsteadOfWrapping) {
    constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
    testing_support::TestGame g;
    for (auto key : {profile::COINS, profile::TOTALCOINS, profile::TOTALPOINTS, profile::DIA})
        g.store.set_int(key, top);
    g.store.set_int(profile::MODUS, profile::ColorRememberMode);
    g.store.set_string(profile::TIMERUN, "true");
    g.store.set_string(profile::LASTMODE, "00");
    g.seed(3);
    g.game = std::make_unique<shell::Game>(g.services());
    g.driver = std::make_unique<shell::Driver>(*g.game, g.clock, g.dt);
    g.game->start(content::scene::play.index);
    shell::Autoplay bot(*g.game, {0.3f, 0}, 7);
    for (int i = 0; i < 60 * 40 && !g.play_face().over; ++i) {
        bot.before_frame(g.dt);
        g.frame();
    }
    ASSERT_TRUE(g.play_face().over);
    ASSERT_GT(g.play_face().score, 0);
    for (auto key : {profile::COINS, profile::TOTALCOINS, profile::TOTALPOINTS})
        EXPECT_EQ(g.store.get_int(key), top) << key;
    EXPECT_FALSE(g.store.has(profile::Fehler2));
}

namespace {

using platform::StoredValue;

struct NeverWritten {
    const char* key;
    StoredValue value;
};

std::ostream& operator<<(std::ostream& os, const NeverWritten& c) {
    return os << c.key << " = "
              << std::visit([](const auto& v) { return ::testing::PrintToString(v); }, c.value);
}

class ReliabilityNeverWritten : public testing::TestWithParam<NeverWritten> {};

void put(platform::ProfileStore& store, const NeverWritten& c) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int32_t>)
                store.set_int(c.key, v);
            else if constexpr (std::is_same_v<T, float>)
                store.set_float(c.key, v);
            else
                store.set_string(c.key, v);
        },
        c.value);
}

bool unchanged(const platform::ProfileStore& store, const NeverWritten& c) {
    const StoredValue& now = store.values().at(c.key);
    const auto* a = std::get_if<float>(&now);
    const auto* b = std::get_if<float>(&c.value);
    if (a && b && std::isnan(*a) && std::isnan(*b)) return true;
    return now == c.value;
}

// Each of these once soft-locked the game: a play scene that never judged and
// had no button, a summary that levelled up on every press, colours that were
// all transparent so that any swipe scored, or a NaN that wedged saving.
TEST_P(ReliabilityNeverWritten, ReadsAsTheDefaultAndTheGameCanBeLeft) {
    testing_support::TestGame g;
    g.store.set_string(profile::LastBonus, platform::to_text(g.clock.now()));
    put(g.store, GetParam());
    g.start(content::scene::menu.index);
    g.frame();
    ASSERT_TRUE(g.tap("AgainPlay"));
    g.frames(2);
    ASSERT_NE(g.scene(content::scene::play.index), nullptr);
    EXPECT_EQ(g.play_face().mode, profile::ColorMode);
    EXPECT_FALSE(g.play_face().time_run);
    EXPECT_EQ(g.play_face().palette, 0);
    const auto& palette = look::palettes()[0].colours;
    std::set<std::string> edges;
    for (const platform::Color& e : g.play_face().edge_colours) {
        bool of_palette = false;
        for (const auto& colour : palette)
            of_palette = of_palette || e == platform::Color(colour.ink);
        EXPECT_TRUE(of_palette) << "edge " << edges.size() + 1;
        edges.insert(platform::to_text(e.r) + platform::to_text(e.g) + platform::to_text(e.b));
    }
    EXPECT_EQ(edges.size(), 4u);

    // No swipe: the time runs out, then the revive countdown.
    for (int i = 0; i < 60 * 10 && !g.play_face().over; ++i)
        g.frame();
    ASSERT_TRUE(g.play_face().over);
    // Each press levels up once while the XP allows; a bounded XP ends that.
    int presses = 0;
    while (g.scene(content::scene::play.index) && presses < 3000) {
        ASSERT_TRUE(g.tap("ToMenü"));
        g.frame();
        ++presses;
    }
    EXPECT_EQ(g.scene(content::scene::play.index), nullptr) << presses << " presses";
    EXPECT_NE(g.scene(content::scene::menu.index), nullptr);
    ASSERT_TRUE(g.store.has(profile::XP));
    ASSERT_TRUE(g.store.has(profile::NBXP));
    // What the game wrote is finite and exact; a value it only read may stay.
    for (auto key : {profile::XP, profile::NBXP, profile::LEVEL}) {
        if (!g.store.has(key)) continue;
        if (key == GetParam().key && unchanged(g.store, GetParam())) continue;
        float v = g.store.get_float(key, NAN);
        EXPECT_TRUE(std::isfinite(v)) << key;
        EXPECT_LE(std::fabs(v), profile::exact_limit) << key;
    }
    EXPECT_FALSE(g.store.has(profile::Fehler));
    EXPECT_FALSE(g.store.has(profile::Fehler2));
}

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    Cases, ReliabilityNeverWritten,
    testing::Values(NeverWritten{"MODUS", 4}, NeverWritten{"MODUS", -1},
                    NeverWritten{"MODUS", std::numeric_limits<std::int32_t>::min()},
                    NeverWritten{"TIMERUN", std::string("yes")},
                    NeverWritten{"TIMERUN", std::string("")},
                    NeverWritten{"TIMERUN", std::string("1")}, NeverWritten{"SelectetColor", 5},
                    NeverWritten{"SelectetColor", -1}, NeverWritten{"XP", inf},
                    NeverWritten{"XP", -inf}, NeverWritten{"XP", nan}, NeverWritten{"XP", 1.3e11f},
                    NeverWritten{"XP", 3e38f}, NeverWritten{"LEVEL", inf},
                    NeverWritten{"LEVEL", nan}, NeverWritten{"LEVEL", 1e30f},
                    NeverWritten{"LEVEL", -1e30f}, NeverWritten{"NBXP", inf},
                    NeverWritten{"NBXP", -inf}, NeverWritten{"NBXP", nan}));

} // namespace
