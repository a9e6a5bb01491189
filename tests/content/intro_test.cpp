// Which intro card is due: each mode but Color once (Color has its
// tutorial), and the Time-Run once, whatever mode it is first played in.

#include <content/intro.hpp>
#include <gtest/gtest.h>
#include <platform/store.hpp>
#include <profile/keys.hpp>

namespace {

TEST(ContentIntro, EachModeAndTheTimeRunIsExplainedOnce) {
    struct Case {
        int mode;
        bool time_run;
        std::vector<std::pair<int, bool>> seen; // marked before
        bool due;
    };
    const Case cases[] = {
        {profile::ColorMode, false, {}, false},
        {profile::FontOrColorMode, false, {}, true},
        {profile::MathMode, false, {{profile::MathMode, false}}, false},
        {profile::ColorRememberMode, false, {{profile::MathMode, true}}, true},
        {profile::ColorMode, true, {}, true},
        {profile::ColorMode, true, {{profile::MathMode, true}}, false},
        {profile::MathMode, true, {{profile::MathMode, false}}, true},
        {4, false, {}, false},
        {-1, true, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.time_run ? " time-run" : ""));
        platform::MemoryStore store;
        for (auto [m, t] : c.seen)
            content::mark_intro_seen(store, m, t);
        EXPECT_EQ(content::intro_due(store, c.mode, c.time_run), c.due);
    }
}

TEST(ContentIntro, FlagsAreSettingsKeys) {
    platform::MemoryStore store;
    content::mark_intro_seen(store, profile::FontOrColorMode, true);
    EXPECT_EQ(store.get_int("opt.intro.1", 0), 1);
    EXPECT_EQ(store.get_int("opt.intro.timerun", 0), 1);
    EXPECT_FALSE(store.has("opt.intro.0")) << "Color mode has its tutorial";
    // A value the game never writes reads as unseen, like any setting.
    store.set_int("opt.intro.2", 7);
    EXPECT_TRUE(content::intro_due(store, profile::MathMode, false));
}

} // namespace
