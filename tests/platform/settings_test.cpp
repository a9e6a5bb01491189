#include <cstdlib>
#include <gtest/gtest.h>
#include <platform/services.hpp>

namespace {

// Sets an environment variable for one scope.
struct Env {
    const char* name;
    Env(const char* n, const char* v) : name(n) { ::setenv(n, v, 1); }
    ~Env() { ::unsetenv(name); }
};

TEST(SettingsMuteAndMotion, OnlyTheEnvironmentsOneTurnsThemOn) {
    EXPECT_FALSE(platform::Settings::load({}).mute);
    EXPECT_FALSE(platform::Settings::load({}).reduced_motion);
    struct Case {
        const char* value;
        bool on;
    };
    for (Case c : {Case{"1", true}, Case{"0", false}, Case{"yes", false}}) {
        SCOPED_TRACE(c.value);
        Env mute("EDGEWISE_MUTE", c.value);
        Env motion("EDGEWISE_REDUCED_MOTION", c.value);
        auto s = platform::Settings::load({});
        EXPECT_EQ(s.mute, c.on);
        EXPECT_EQ(s.reduced_motion, c.on);
    }
}

} // namespace
